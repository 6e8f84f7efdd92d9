// Shared set-up of the boss tests: a fresh game, and a spell already running
// with the boss at a known point.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "boss/spells.h"
#include "core/reset.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "field/player.h"
#include "game_fixture.h"
#include "screens/spell_select.h"

class BossTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_world();
        init_settings();
        new_game_reset();
        se_reset();
    }
};

// The spell's first frame is next, the boss standing still at (x, y).
inline void start_spell_at(int spell, double x = 192, double y = 100) {
    spell_choice = spell;
    boss_arrive();
    boss.x = x;
    boss.y = y;
    boss.move = {};
    spell_start();
}

// One play frame's boss step, with the frame's sound requests fresh.
inline void boss_frame() {
    se_reset();
    boss_step();
}

inline int active_boss_bullets() {
    int n = 0;
    for (const bullet& b : spell_work.boss_bullets) n += b.flag > 0;
    return n;
}

inline int active_second_pool() {
    int n = 0;
    for (const bullet& b : spell_work.second_pool) n += b.flag > 0;
    return n;
}

// Bullets placed in the frame just run: set up with count 0, moved once since.
inline int fresh_boss_bullets(int state_wanted = 0, bool any_state = true) {
    int n = 0;
    for (const bullet& b : spell_work.boss_bullets)
        n += b.flag > 0 && b.count == 1 && (any_state || b.state == state_wanted);
    return n;
}

// A movement that the spell routine started in the frame just run.
inline bool boss_move_started() {
    return boss.move.flag == 1 && boss.move.count == 0;
}

// Fills every boss bullet slot.
inline void fill_boss_pool() {
    for (bullet& b : spell_work.boss_bullets) {
        b = bullet{};
        b.flag = 1;
        b.x = b.y = 100;
    }
}
