// Shared set-up of the play-field tests: a fresh game as the spell select
// leaves it, with the buttons at their defaults and no sound requested.
#pragma once

#include <gtest/gtest.h>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/assets.h"
#include "core/reset.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/collision.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/geometry.h"
#include "field/player.h"
#include "field/shots.h"
#include "game_fixture.h"
#include "input/buttons.h"

class FieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_world();
        init_settings();
        new_game_reset();
        se_reset();
        tk_log.clear();  // only the calls of the routine under test
    }
};

// Holds a virtual button (one of button_config's) for the routines that read
// CheckStatePad; 0 releases it.
inline void set_button(int button, int hold_count) {
    pad_hold[button] = hold_count;
}

// An active bullet of a group, as a pattern leaves it after its first move.
inline bullet& put_bullet(bullet& b, double x, double y, double speed, double angle, int kind) {
    b = bullet{};
    b.flag = 1;
    b.count = 1;
    b.kind = kind;
    b.x = x;
    b.y = y;
    b.speed = speed;
    b.angle = angle;
    return b;
}

// A living enemy holding a firing group, so the group is neither retired nor
// freed while a test moves its bullets.
inline shot_group& firing_group(int g, int e) {
    enemies[e].flag = 1;
    enemies[e].x = 192;
    enemies[e].y = 100;
    shot_groups[g].flag = 1;
    shot_groups[g].enemy = e;
    return shot_groups[g];
}
