#include "field/enemy.h"

enemy enemies[ENEMY_MAX];
const int enemy_radius[4] = {16, 30, 16, 50};

void move_enemy(int) {}
void start_shot_group(int) {}

void update_enemies() {}
void spawn_enemy() {}
void graph_enemies() {}
