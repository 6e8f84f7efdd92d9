// The spell select screen.
#pragma once

#include "boss/spells.h"

extern int spell_cursor;  // highlighted entry, an index of spell_table, never reset

void spell_select();
