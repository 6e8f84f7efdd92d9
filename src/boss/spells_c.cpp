// Spells 6 to 8: 花, わっか, 細胞分裂.
#include <cmath>
#include <iterator>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "platform/kit.h"

// ---- 花: eight arms, four turning each way, from a centre tracing a figure eight ----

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
            flower_core = slot;
        }
    }
    // Whatever holds the slot now is pinned to the centre; a stray value must not reach past
    // the pool.
    if (flower_core >= 0 && flower_core < BOSS_BULLET_MAX) {
        spell_work.boss_bullets[flower_core].x = cx;
        spell_work.boss_bullets[flower_core].y = cy;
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

// ---- わっか: rigid rings of nine that fly off whole, two sets turning opposite ways ----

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
        b->x = boss.x + cos(a) * ring_radius;
        b->y = boss.y + sin(a) * ring_radius;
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
        ring_count_a = 0;
        ring_count_b = 0;
        ring_radius = RING_START_RADIUS;
    }
    if (p == RINGS_MOVE_FRAME) spell_move_boss(RINGS_MOVE);
    if (p % RINGS_EVERY != 0 || ring_count_a >= RINGS_PER_SET) return;
    fire_ring(RING_A_COLOUR, RING_A_STEP * ring_count_a, RING_A_SPEED);
    ring_count_a++;
    fire_ring(RING_B_COLOUR, RING_B_STEP * ring_count_b, RING_B_SPEED);
    ring_count_b++;
    ring_radius += RING_GROWTH;
}

// ---- 細胞分裂: bursts of mothers that slow down and split into ten children ----

constexpr int DIVISION_PERIOD = 260;
constexpr int BURST_EVERY = 20;
constexpr int BURST_FIRST = 40;  // bursts at p = 40, 60, 80, 100
constexpr int BURST_LAST = 100;
constexpr int BURST_TURNS = 4;  // a burst is turned by 0..4 times PI/32
constexpr double BURST_TURN = PI / 32;
constexpr int BURST_SIZE = 10;
constexpr double BURST_STEP = 2 * PI / 10;
constexpr int MOTHER_KIND = 2;
constexpr double MOTHER_SPEED = 5;
constexpr double MOTHER_BRAKE = 0.1;
constexpr int MOTHER_LIFE = 50;  // moves before the split
constexpr int DIVISION_KEEP = 240;
constexpr int CHILDREN = 10;
constexpr double CHILD_STEP = 2 * PI / 10;
constexpr double CHILD_TURN = 0.2;
constexpr int CHILD_KIND = 1;
constexpr double CHILD_SPEED = 1.5;
constexpr double CHILD_SPEED_PER_STATE = 0.15;
constexpr int CHILD_STATE = -1;  // below the mothers' states, so never split again
constexpr int DIVISION_RETURN = 140;
constexpr spell_move DIVISION_DIVE = {50, 40, 334, 398, 110, 20};
constexpr spell_move DIVISION_RETURN_MOVE = {50, 40, 334, 110, 150, 60};

static void fire_burst(int p) {
    const int e = rand_upto(BURST_TURNS);
    const int generation = p / BURST_EVERY;  // 2..5: colour, and the children's speed
    for (int i = 0; i < BURST_SIZE; i++) {
        bullet* b = take_boss_bullet();
        if (!b) continue;
        b->x = boss.x;
        b->y = boss.y;
        b->kind = MOTHER_KIND;
        b->colour = generation;
        b->angle = e * BURST_TURN + BURST_STEP * i;
        b->speed = MOTHER_SPEED;
        b->state = generation;
        b->keep_frames = DIVISION_KEEP;
    }
    se_request[SE_ENEMY_SHOT] = 1;
}

static void split(bullet& mother) {
    for (int j = 0; j < CHILDREN; j++) {
        bullet* b = take_boss_bullet();
        if (!b) continue;
        b->x = mother.x;
        b->y = mother.y;
        b->kind = CHILD_KIND;
        b->colour = mother.colour;
        b->angle = CHILD_STEP * j + mother.angle + CHILD_TURN;
        b->speed = mother.state * CHILD_SPEED_PER_STATE + CHILD_SPEED;
        b->state = CHILD_STATE;
        b->keep_frames = DIVISION_KEEP;
    }
    mother.flag = 0;
}

void spell_division() {
    const int p = spell_work.count % DIVISION_PERIOD;
    if (p == 0) spell_move_boss(DIVISION_DIVE);
    if (p % BURST_EVERY == 0 && BURST_FIRST <= p && p <= BURST_LAST)
        fire_burst(p);
    else if (p == DIVISION_RETURN)
        spell_move_boss(DIVISION_RETURN_MOVE);
    // Children land in free slots, some later in this pass; their state keeps them out.
    for (bullet& b : spell_work.boss_bullets) {
        if (b.flag <= 0 || b.state < 0) continue;
        if (b.count < MOTHER_LIFE)
            b.speed -= MOTHER_BRAKE;
        else
            split(b);
    }
}
