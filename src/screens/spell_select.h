// The spell select screen.
#pragma once

enum { SPELL_COUNT = 9 };

extern int spell_cursor;  // highlighted entry, 0..8, never reset
extern int spell_choice;  // the spell of the game, 0..8

// The list as the screen shows it.
extern const char* const spell_labels[SPELL_COUNT];
extern const char* const spell_names[SPELL_COUNT];
extern const char* const spell_descriptions[SPELL_COUNT];

void spell_select();
