#include "field/collision.h"

int swept_hit(double, double, double, double, double, double, double, double) {
    return 0;
}
void damage_enemy(int, int) {}
void enemy_death_check(int) {}
void damage_boss(int) {}

void hit_player_shots() {}
void hit_player() {}
