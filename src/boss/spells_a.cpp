// Spells 0 to 2: ランダムネス, 渦巻き, 螺旋.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "platform/kit.h"

// ---- ランダムネス: one bullet a frame, sprayed around a turning direction ----

constexpr int RANDOM_PERIOD = 200;
constexpr int RANDOM_FIRING = 190;      // frames 190..199 of a period are a pause
constexpr int RANDOM_SOUND_EVERY = 10;  // one sound for a whole turn of the spray
constexpr double RANDOM_TURN = PI / 5;  // a full turn every 10 frames
constexpr double RANDOM_AIM_SPREAD = PI / 10;
constexpr double RANDOM_SPEED = 3;
constexpr double RANDOM_SPEED_SPREAD = 2.5;
constexpr int RANDOM_COLOURS = 7;  // highest colour cell
constexpr int RANDOM_KINDS = 4;    // highest kind: the long kind 5 never comes
constexpr spell_move RANDOM_MOVE = {40, 50, 344, 150, 100, 80};

void spell_random() {
    const int p = spell_work.count % RANDOM_PERIOD;
    if (p == 0 || p == RANDOM_FIRING) spell_move_boss(RANDOM_MOVE);
    if (p >= RANDOM_FIRING) return;
    if (bullet* b = take_boss_bullet()) {
        b->x = boss.x;
        b->y = boss.y;
        // The draws come in this order: colour, kind, angle, speed.
        b->colour = rand_upto(RANDOM_COLOURS);
        b->kind = rand_upto(RANDOM_KINDS);
        b->angle = random_spread(RANDOM_AIM_SPREAD) + p * RANDOM_TURN;
        b->speed = random_spread(RANDOM_SPEED_SPREAD) + RANDOM_SPEED;
        b->state = 0;
    }
    if (p % RANDOM_SOUND_EVERY == 0) se_request[SE_ENEMY_SHOT] = 1;
}

// ---- 渦巻き: two opposite streams from a point turning ever faster ----

constexpr double WHIRL_X = 192;  // the field's centre
constexpr double WHIRL_Y = 224;
constexpr double WHIRL_TURN_GROWTH = PI / 1500;  // added to the turn per frame, every frame
constexpr double WHIRL_OFFSET = 5;
constexpr int WHIRL_KIND = 1;
constexpr int WHIRL_COLOUR_A = 2;
constexpr int WHIRL_COLOUR_B = 5;
constexpr double WHIRL_SPEED = 2;

void spell_whirl() {
    const int t = spell_work.count;
    if (t == 0) {
        boss.x = WHIRL_X;
        boss.y = WHIRL_Y;
    }
    spell_work.angle += t * WHIRL_TURN_GROWTH;
    const double a = spell_work.angle;
    // Both offsets take cos(a), so the two streams start on the diagonal through the boss.
    const double off = WHIRL_OFFSET * cos(a);
    spawn_boss_fan(1, WHIRL_KIND, WHIRL_COLOUR_A, boss.x + off, boss.y + off, a, 0, WHIRL_SPEED, 0,
                   0, 0, 1);
    spawn_boss_fan(1, WHIRL_KIND, WHIRL_COLOUR_B, boss.x - off, boss.y - off, a + PI, 0,
                   WHIRL_SPEED, 0, 0, 0, 1);
}

// ---- 螺旋: an emitter runs out along a spiral, leaving still bullets that scatter ----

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
        spiral_radius = SPIRAL_START_RADIUS;
        spiral_cx = boss.x;
        spiral_cy = boss.y;
        spawn_second_ring(boss.x, boss.y, 1, 0, 0, EMITTER_SPEED, EMITTER_KIND, EMITTER_COLOUR, 0,
                          0);
    }
    if (p == SPIRAL_MOVE_FRAME) spell_move_boss(SPIRAL_MOVE);
    for (bullet& e : spell_work.second_pool) {
        if (e.flag <= 0) continue;
        const double a = p * SPIRAL_TURN;
        e.x = spiral_cx + cos(a) * spiral_radius;
        e.y = spiral_cy + sin(a) * spiral_radius;
        if (p < SPIRAL_LAYING)
            spawn_boss_ring(e.x, e.y, 1, 0, 0, 0, STILL_KIND, STILL_COLOUR, 0);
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
    spiral_radius += SPIRAL_GROWTH;
}
