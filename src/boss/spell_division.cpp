// 細胞分裂: bursts of mothers that slow down and split into ten children.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "platform/kit.h"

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
