// スーパーボール: aimed triple shots, and balls that bounce ever higher.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "platform/kit.h"

constexpr int BALL_PERIOD = 200;
constexpr int BALL_MOVE_FRAME = 20;  // and at t = 0
constexpr int TRIPLE_EVERY = 10;
constexpr int TRIPLE_FIRING = 50;  // triple shots at p = 0, 10, ..., 40
constexpr int TRIPLE_KIND = 1;
constexpr int TRIPLE_COLOUR = 2;
constexpr double TRIPLE_SPEED = 3;
constexpr double TRIPLE_SPREAD = PI / 10;
constexpr int BALL_EVERY = 50;
constexpr int AIMED_BALL_EVERY = 120;
constexpr int BALL_X_CELLS = 384;
constexpr double BALL_X_SPREAD = 1;
constexpr double AIMED_BALL_X_SPREAD = 0.5;
constexpr double BALL_START_Y = 10;
constexpr double BALL_DRIFT = PI / 3;
constexpr int BALL_KIND = 2;
constexpr int BALL_COLOUR = 1;
constexpr double BALL_SPEED = 3;
constexpr double BALL_GRAVITY = 0.06;
constexpr double BALL_FALL_LIMIT = 2;  // no more gravity once falling this fast
constexpr double BALL_BOUNCE = 1.2;    // the walls add energy
constexpr int BALL_BOUNCES = 4;
constexpr double WALL_LEFT = 9;
constexpr double WALL_RIGHT = 375;
constexpr double WALL_TOP = 9;
constexpr double WALL_BOTTOM = 439;
enum { BALL = 1, TRIPLE_SHOT = 10 };
constexpr spell_move BALL_MOVE = {40, 50, 344, 150, 100, 80};

static void fire_triple_shot() {
    const double aim = aim_from_boss();
    const double offsets[3] = {0, TRIPLE_SPREAD, -TRIPLE_SPREAD};
    for (double offset : offsets) {
        bullet* b = take_boss_bullet();
        if (!b) continue;
        b->x = boss.x;
        b->y = boss.y;
        b->colour = TRIPLE_COLOUR;
        b->kind = TRIPLE_KIND;
        b->speed = TRIPLE_SPEED;
        b->additive = 0;
        b->state = TRIPLE_SHOT;
        b->angle = aim + offset;
        se_request[SE_ENEMY_SHOT] = 1;
    }
}

// A ball moves by its own velocity; speed 0 keeps the boss-bullet step off it.
static void launch_ball(bullet& b, double x, double angle) {
    b.colour = BALL_COLOUR;
    b.x = x;
    b.y = BALL_START_Y;
    b.kind = BALL_KIND;
    b.angle = angle;
    b.vx = BALL_SPEED * cos(angle);
    b.vy = BALL_SPEED * sin(angle);
    b.speed_saved = BALL_SPEED;
    b.speed = 0;
    b.additive = 0;
    b.state = BALL;
    b.bounces = 0;
    se_request[SE_ENEMY_SHOT] = 1;
}

static void drop_ball() {
    bullet* b = take_boss_bullet();
    if (!b) return;
    const int cell = rand_upto(BALL_X_CELLS);  // the draws: x cell, x spread, angle
    const double x = cell + random_spread(BALL_X_SPREAD);
    launch_ball(*b, x, random_spread(BALL_DRIFT) + PI / 2);
}

// Aimed from the boss's position, though the ball starts at the top of the field.
static void drop_aimed_ball() {
    bullet* b = take_boss_bullet();
    if (!b) return;
    const int cell = rand_upto(BALL_X_CELLS);
    const double x = cell + random_spread(AIMED_BALL_X_SPREAD);
    launch_ball(*b, x, aim_from_boss());
}

static void bounce(bullet& b, double angle_base, double fx, double fy) {
    b.angle = angle_base - b.angle;
    b.vx = fx * b.vx;
    b.vy = fy * b.vy;
    b.bounces++;
    b.colour++;
}

static void move_ball(bullet& b) {
    if (b.vy < BALL_FALL_LIMIT) b.vy += BALL_GRAVITY;
    b.x += b.vx;
    b.y += b.vy;
    b.angle = atan2(b.vy, b.vx);
    if (b.bounces >= BALL_BOUNCES) return;
    // All three tests run: a corner counts as two bounces.
    if (b.x < WALL_LEFT || b.x > WALL_RIGHT) bounce(b, PI, -BALL_BOUNCE, BALL_BOUNCE);
    if (b.y < WALL_TOP) bounce(b, 2 * PI, BALL_BOUNCE, -BALL_BOUNCE);
    if (b.y > WALL_BOTTOM) bounce(b, 2 * PI, BALL_BOUNCE, -BALL_BOUNCE);
}

void spell_superball() {
    const int t = spell_work.count;
    const int p = t % BALL_PERIOD;
    if (t == 0 || p == BALL_MOVE_FRAME) spell_move_boss(BALL_MOVE);
    if (p % TRIPLE_EVERY == 0 && p < TRIPLE_FIRING) fire_triple_shot();
    if (t % BALL_EVERY == 0) drop_ball();
    if (t % AIMED_BALL_EVERY == 0) drop_aimed_ball();
    for (bullet& b : spell_work.boss_bullets)
        if (b.flag > 0 && b.state != TRIPLE_SHOT) move_ball(b);
}
