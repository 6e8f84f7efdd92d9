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

// What a spawn form places: `count` bullets from (x, y), spread `step` apart
// around `angle` (with an even count the extra one goes to the low side).
// Callers name the fields they set: spawn_boss_fan({.x = ..., .count = 3}).
struct bullet_spawn {
    double x = 0, y = 0;
    int count = 1;
    double angle = 0, step = 0;
    double speed = 0;
    int kind = 0, colour = 0;
    int state = 0;
    int keep_frames = 0;  // the second ring and the fan only
    int additive = 0;     // the fan only
    int sound = 1;        // the fan only: 1 asks for the shot sound with each bullet placed
};

int find_boss_bullet();
int find_second_slot();
// The rings write the fields they share and leave a reused slot's others
// (the boss ring's keep_frames, both rings' additive) as they were; they ask
// for the shot sound even when nothing fits. They return the last slot
// taken, -1 if none.
int spawn_boss_ring(const bullet_spawn& s);
int spawn_second_ring(const bullet_spawn& s);
// The fan writes keep_frames and additive too; it returns the count asked.
int spawn_boss_fan(const bullet_spawn& s);
void move_boss_bullets();
void clear_boss_bullets();
