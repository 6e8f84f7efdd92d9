// The spell select screen.
#pragma once

#include "boss/spells.h"

extern int spell_cursor;  // highlighted entry, an index of spell_table, never reset

// The spells' labels, top to bottom: their size, their left edge, the first
// one's top and the rows' step.
enum {
    SPELL_FONT_SIZE = 15,
    SPELL_LABEL_X = 200,
    SPELL_LABEL_Y = 100,
    SPELL_LABEL_STEP = 30,
};

void spell_select();
