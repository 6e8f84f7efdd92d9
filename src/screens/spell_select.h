// The spell select screen.
#pragma once

#include "boss/boss.h"

// One entry per spell of the boss, in the order of its table.
enum { SPELL_COUNT = SPELL_TABLE_SIZE };

extern int spell_cursor;  // highlighted entry, 0..8, never reset

// The list as the screen shows it.
extern const char* const spell_labels[SPELL_COUNT];
extern const char* const spell_names[SPELL_COUNT];
extern const char* const spell_descriptions[SPELL_COUNT];

void spell_select();
