// 螺旋: an emitter runs out along a spiral, leaving still bullets that scatter.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "platform/kit.h"

constexpr int SPIRAL_PERIOD = 590;
constexpr double SPIRAL_START_RADIUS = 10;
constexpr double SPIRAL_GROWTH = 0.7;    // pixels of radius per frame
constexpr double SPIRAL_TURN = PI / 60;  // the emitter's turn per frame
constexpr double EMITTER_SPEED = 2;      // overwritten every frame, so only a 2-pixel nudge
constexpr int EMITTER_KIND = 4;
constexpr int EMITTER_COLOUR = 1;
constexpr int SPIRAL_LAYING = 380;  // frames of a period that lay still bullets
constexpr int STILL_KIND = 0;
constexpr int STILL_COLOUR = 6;
constexpr int SPIRAL_FLASH = 420;  // the still bullets scatter
constexpr double FLASH_SPREAD = PI;
constexpr int FLASH_COLOURS = 5;  // highest colour cell after the flash
constexpr double SCATTER_ACCEL = 0.01;
constexpr double SCATTER_TOP_SPEED = 3;
constexpr int SPIRAL_MOVE_FRAME = 500;
constexpr spell_move SPIRAL_MOVE = {50, 50, 334, 150, 100, 60};

void spell_spiral() {
    const int p = spell_work.count % SPIRAL_PERIOD;
    if (p == 0) {
        spell_saved.spiral_radius = SPIRAL_START_RADIUS;
        spell_saved.spiral_cx = boss.x;
        spell_saved.spiral_cy = boss.y;
        spawn_second_ring({.x = boss.x,
                           .y = boss.y,
                           .speed = EMITTER_SPEED,
                           .kind = EMITTER_KIND,
                           .colour = EMITTER_COLOUR});
    }
    if (p == SPIRAL_MOVE_FRAME) spell_move_boss(SPIRAL_MOVE);
    for (bullet& e : spell_work.second_pool) {
        if (e.flag <= 0) continue;
        const double a = p * SPIRAL_TURN;
        e.x = spell_saved.spiral_cx + cos(a) * spell_saved.spiral_radius;
        e.y = spell_saved.spiral_cy + sin(a) * spell_saved.spiral_radius;
        if (p < SPIRAL_LAYING)
            spawn_boss_ring({.x = e.x, .y = e.y, .kind = STILL_KIND, .colour = STILL_COLOUR});
        else
            e.flag = 0;
    }
    if (p == SPIRAL_FLASH) {
        se_request[SE_FLASH] = 1;
        for (bullet& b : spell_work.boss_bullets) {
            if (b.flag <= 0) continue;
            b.angle = random_spread(FLASH_SPREAD);
            b.colour = rand_upto(FLASH_COLOURS);
        }
    }
    if (p > SPIRAL_FLASH) {
        for (bullet& b : spell_work.boss_bullets)
            if (b.flag > 0 && b.speed < SCATTER_TOP_SPEED) b.speed += SCATTER_ACCEL;
    }
    spell_saved.spiral_radius += SPIRAL_GROWTH;
}
