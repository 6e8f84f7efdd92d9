#include "field/player.h"

player_t player;
death_piece death_pieces[8];

void draw_sprite_f(double, double, double, double, int, int, int) {}

void update_player_state() {}
void update_death_burst() {}
void start_death_burst() {}
void move_player() {}
void graph_player() {}
