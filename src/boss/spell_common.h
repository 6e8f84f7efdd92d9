// What the spell routines share: their random boss moves and the taking of a
// fresh boss bullet.
#pragma once

#include "boss/boss.h"
#include "boss/boss_bullets.h"

// A random move of the boss: a point `distance` away inside the box, reached in `frames`.
struct spell_move {
    double x_min, y_min, x_max, y_max;
    double distance;
    int frames;
};

inline void spell_move_boss(const spell_move& m) {
    boss_move_random(m.x_min, m.y_min, m.x_max, m.y_max, m.distance, m.frames);
}

// The lowest free boss bullet, already active with its count at 0; null when the
// pool is full, in which case the caller skips that bullet's whole step.
inline bullet* take_boss_bullet() {
    const int slot = find_boss_bullet();
    if (slot == -1) return nullptr;
    bullet& b = spell_work.boss_bullets[slot];
    b.flag = 1;
    b.count = 0;
    return &b;
}
