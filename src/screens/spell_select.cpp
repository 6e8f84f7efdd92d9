#include "screens/spell_select.h"

int spell_cursor;
int spell_choice;
const char* const spell_labels[SPELL_COUNT] = {};
const char* const spell_names[SPELL_COUNT] = {};
const char* const spell_descriptions[SPELL_COUNT] = {};

void spell_select() {}
