// 花: eight arms, four turning each way, from a centre tracing a figure eight.
#include <cmath>
#include <iterator>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"

constexpr double FLOWER_X = 192;  // the field's centre
constexpr double FLOWER_Y = 224;
constexpr double FLOWER_SWING = 35;
constexpr double FLOWER_X_RATE = PI / 360;  // one figure eight every 720 frames
constexpr double FLOWER_Y_RATE = PI / 180;
constexpr int FLOWER_MOVE_EVERY = 200;
constexpr int FLOWER_MOVE_FRAME = 20;  // and at t = 0
constexpr int CORE_KIND = 4;
constexpr int CORE_COLOUR = 1;
constexpr int CORE_STATE = 2;
constexpr int PETAL_EVERY = 4;
constexpr int PETAL_KIND = 1;
constexpr double PETAL_SPEED = 4;
constexpr double PETAL_TURN = PI / 180;
constexpr spell_move FLOWER_MOVE = {40, 50, 344, 150, 100, 80};

// One arm per colour: a cross turning clockwise, and its mirror turning the other way.
struct petal_arm {
    double turn;    // +1 or -1 times the flower's turn
    double offset;  // added after the turn
};
constexpr petal_arm PETAL_ARMS[] = {
    {1, 0},             // colour 0
    {1, PI / 2},        // colour 1
    {1, PI},            // colour 2
    {1, 3 * PI / 2},    // colour 3
    {-1, 0},            // colour 4
    {-1, -PI / 2},      // colour 5
    {-1, -PI},          // colour 6
    {-1, -3 * PI / 2},  // colour 7
};
static_assert(std::size(PETAL_ARMS) == 8, "eight arms, one per colour cell");

void spell_flower() {
    const int t = spell_work.count;
    const double cx = FLOWER_X + FLOWER_SWING * sin(t * FLOWER_X_RATE);
    const double cy = FLOWER_Y + FLOWER_SWING * sin(t * FLOWER_Y_RATE);
    if (t == 0 || t % FLOWER_MOVE_EVERY == FLOWER_MOVE_FRAME) spell_move_boss(FLOWER_MOVE);
    if (t == 0) {
        const int slot = find_boss_bullet();
        if (slot != -1) {
            bullet& core = spell_work.boss_bullets[slot];
            core.flag = 1;
            core.count = 0;
            core.x = cx;
            core.y = cy;
            core.colour = CORE_COLOUR;
            core.kind = CORE_KIND;
            core.angle = 0;
            core.speed = 0;
            core.additive = 0;
            core.state = CORE_STATE;
            se_request[SE_ENEMY_SHOT] = 1;
            spell_saved.flower_core = slot;
        }
    }
    // Whatever holds the slot now is pinned to the centre; a stray value must not reach past
    // the pool.
    if (spell_saved.flower_core >= 0 && spell_saved.flower_core < BOSS_BULLET_MAX) {
        spell_work.boss_bullets[spell_saved.flower_core].x = cx;
        spell_work.boss_bullets[spell_saved.flower_core].y = cy;
    }
    if (t % PETAL_EVERY != 0) return;
    const double d = t * PETAL_TURN;
    for (int colour = 0; colour < 8; colour++) {
        bullet* b = take_boss_bullet();
        if (!b) continue;
        b->x = cx;
        b->y = cy;
        b->kind = PETAL_KIND;
        b->speed = PETAL_SPEED;
        b->additive = 0;
        b->colour = colour;
        b->angle = PETAL_ARMS[colour].turn * d + PETAL_ARMS[colour].offset;
        se_request[SE_ENEMY_SHOT] = 1;
    }
}
