// The running spell's record and the boss's two bullet pools.
#pragma once

#include "field/bullet.h"

enum { BOSS_BULLET_MAX = 3000, SECOND_POOL_MAX = 1000 };

struct spell_work_t {
    int flag;      // 1 once a spell has started
    int count;     // frames of the running spell
    double angle;  // accumulated by the whirl
    bullet boss_bullets[BOSS_BULLET_MAX];
    bullet second_pool[SECOND_POOL_MAX];
};

extern spell_work_t spell_work;

int find_boss_bullet();
int find_second_slot();
int spawn_boss_ring(double x, double y, int count, double angle, double step, double speed,
                    int kind, int colour, int state);
int spawn_second_ring(double x, double y, int count, double angle, double step, double speed,
                      int kind, int colour, int state, int keep_frames);
int spawn_boss_fan(int count, int kind, int colour, double x, double y, double angle, double step,
                   double speed, int state, int keep_frames, int additive, int sound);
void move_boss_bullets();
void clear_boss_bullets();
