#include "field/shots.h"

player_shot player_shots[PLAYER_SHOT_MAX];
const int shot_count_by_power[2] = {2, 4};
const int shot_offset_x[4] = {-10, 10, -30, 30};
const int shot_offset_y[4] = {-30, -30, -10, -10};
const double shot_radius[1] = {6};

int find_free_shot() {
    return -1;
}

void update_player_shots() {}
void move_player_shots() {}
void fire_player_shots() {}
void spawn_volley_normal() {}
void spawn_volley_slow() {}
void graph_player_shots() {}
