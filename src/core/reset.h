// The resets that put the game's records into a known shape.
#pragma once

void init_settings();
void new_game_reset();
void spell_prepare();
