#include "field/bullet.h"

bullet_kind bullet_kinds[BULLET_KINDS];
const bullet_kind bullet_kind_table[BULLET_KINDS] = {};
shot_group shot_groups[SHOT_GROUP_MAX];
void (*const group_patterns[GROUP_PATTERNS])(int) = {aimed_single};

void aimed_single(int) {}
void move_group_bullets(int) {}
int find_free_group_bullet(int) {
    return -1;
}
double aim_from_enemy(int) {
    return 0;
}
double aim_from_boss() {
    return 0;
}
double random_spread(double) {
    return 0;
}

void update_shot_groups() {}
void clear_second_pool() {}
void graph_bullets() {}
