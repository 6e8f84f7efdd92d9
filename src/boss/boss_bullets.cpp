#include "boss/boss_bullets.h"

spell_work_t spell_work;

int find_boss_bullet() {
    return -1;
}
int find_second_slot() {
    return -1;
}
int spawn_boss_ring(double, double, int, double, double, double, int, int, int) {
    return -1;
}
int spawn_second_ring(double, double, int, double, double, double, int, int, int, int) {
    return -1;
}
int spawn_boss_fan(int count, int, int, double, double, double, double, double, int, int, int,
                   int) {
    return count;
}

void move_boss_bullets() {}
void clear_boss_bullets() {}
