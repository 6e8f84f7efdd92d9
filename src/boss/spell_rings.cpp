// わっか: rigid rings of nine that fly off whole, two sets turning opposite ways.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"

constexpr int RINGS_PERIOD = 240;
constexpr int RINGS_MOVE_FRAME = 210;
constexpr int RINGS_EVERY = 10;
constexpr int RINGS_PER_SET = 15;  // pairs at p = 0, 10, ..., 140
constexpr int RING_POINTS = 9;
constexpr int RING_START_RADIUS = 35;
constexpr int RING_GROWTH = 3;
constexpr int RING_KIND = 0;
constexpr int RING_A_COLOUR = 2;
constexpr double RING_A_STEP = 2 * PI / 15 * 1.5;  // 36 degrees clockwise per ring
constexpr double RING_A_SPEED = 3;
constexpr int RING_B_COLOUR = 0;
constexpr double RING_B_STEP = -(2 * PI / 15) * 2;  // 48 degrees the other way
constexpr double RING_B_SPEED = 4;
constexpr spell_move RINGS_MOVE = {40, 50, 344, 150, 100, 30};

// Every bullet of a ring shares one direction and speed, so the ring keeps its shape.
static void fire_ring(int colour, double angle, double speed) {
    for (int i = 0; i < RING_POINTS; i++) {
        const double a = 2 * PI / RING_POINTS * i;
        bullet* b = take_boss_bullet();
        if (!b) continue;
        b->x = boss.x + cos(a) * spell_saved.ring_radius;
        b->y = boss.y + sin(a) * spell_saved.ring_radius;
        b->colour = colour;
        b->kind = RING_KIND;
        b->angle = angle;
        b->speed = speed;
        se_request[SE_ENEMY_SHOT] = 1;
    }
}

void spell_rings() {
    const int p = spell_work.count % RINGS_PERIOD;
    if (p == 0) {
        spell_saved.ring_count_a = 0;
        spell_saved.ring_count_b = 0;
        spell_saved.ring_radius = RING_START_RADIUS;
    }
    if (p == RINGS_MOVE_FRAME) spell_move_boss(RINGS_MOVE);
    if (p % RINGS_EVERY != 0 || spell_saved.ring_count_a >= RINGS_PER_SET) return;
    fire_ring(RING_A_COLOUR, RING_A_STEP * spell_saved.ring_count_a, RING_A_SPEED);
    spell_saved.ring_count_a++;
    fire_ring(RING_B_COLOUR, RING_B_STEP * spell_saved.ring_count_b, RING_B_SPEED);
    spell_saved.ring_count_b++;
    spell_saved.ring_radius += RING_GROWTH;
}
