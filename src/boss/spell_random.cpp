// ランダムネス: one bullet a frame, sprayed around a turning direction.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "platform/kit.h"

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
