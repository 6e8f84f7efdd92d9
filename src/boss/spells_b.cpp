// Spells 3 to 5: 握りつぶし, 雪, スーパーボール.
#include <cmath>

#include "boss/spell_common.h"
#include "boss/spells.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "field/player.h"
#include "platform/kit.h"

// ---- 握りつぶし: nine bullets appear round the player's spot, then close in ----

constexpr int CRUSH_PERIOD = 60;
constexpr int CRUSH_PLACE_EVERY = 5;
constexpr int CRUSH_PLACING = 45;  // bullets come at p = 0, 5, ..., 40
constexpr double CRUSH_STEP = 2 * PI / 45;
constexpr double CRUSH_RADIUS = 200;
constexpr int CRUSH_KIND = 1;
constexpr int CRUSH_COLOUR = 1;
// Outlives the removal box for a while: the circle may reach far outside the field.
constexpr int CRUSH_KEEP = 60;
constexpr int CRUSH_LAUNCH = 55;
constexpr double CRUSH_SPEED = 2.5;
enum { CRUSH_WAITING = 0, CRUSH_LAUNCHED = 1 };
constexpr spell_move CRUSH_MOVE = {40, 50, 344, 150, 100, 30};

void spell_crush() {
    const int p = spell_work.count % CRUSH_PERIOD;
    if (p == 0) {
        crush_x = player.x;
        crush_y = player.y;
        spell_move_boss(CRUSH_MOVE);
    }
    if (p % CRUSH_PLACE_EVERY == 0 && p < CRUSH_PLACING) {
        // Clockwise on screen from straight above the spot, each pointing at it.
        const double a = CRUSH_STEP * p;
        if (bullet* b = take_boss_bullet()) {
            b->colour = CRUSH_COLOUR;
            b->x = crush_x + CRUSH_RADIUS * sin(a);
            b->y = crush_y - CRUSH_RADIUS * cos(a);
            b->kind = CRUSH_KIND;
            b->angle = a + PI / 2;
            b->speed = 0;
            b->state = CRUSH_WAITING;
            b->keep_frames = CRUSH_KEEP;
            se_request[SE_ENEMY_SHOT] = 1;
        }
    }
    if (p == CRUSH_LAUNCH) {
        // Free slots are swept too; they stay free, and a placement rewrites all three fields.
        for (bullet& b : spell_work.boss_bullets) {
            if (b.state != CRUSH_WAITING) continue;
            b.count = 0;  // the keep frames run from the launch
            b.speed = CRUSH_SPEED;
            b.state = CRUSH_LAUNCHED;
        }
    }
}

// ---- 雪: flakes fall and pile up from the bottom ----

constexpr int SNOW_MOVE_EVERY = 180;
constexpr int SNOW_FLAKE_EVERY = 2;
constexpr int SNOW_KIND = 0;
constexpr int SNOW_COLOURS = 7;         // highest colour cell
constexpr int SNOW_SETTLED_COLOUR = 6;  // kept for settled flakes only
constexpr int SNOW_X_CELLS = 384;
constexpr double SNOW_X_SPREAD = 0.5;
constexpr double SNOW_START_Y = -30;
constexpr double SNOW_DRIFT = PI / 9;  // within 20 degrees of straight down
constexpr double SNOW_SPEED = 2;
constexpr double SNOW_SPEED_SPREAD = 1;
constexpr int SNOW_RISE_EVERY = 10;
constexpr spell_move SNOW_MOVE = {50, 50, 334, 150, 100, 60};

void spell_snow() {
    const int t = spell_work.count;
    if (t % SNOW_MOVE_EVERY == 0) spell_move_boss(SNOW_MOVE);
    if (t % SNOW_FLAKE_EVERY == 0) {
        if (bullet* b = take_boss_bullet()) {
            int colour = rand_upto(SNOW_COLOURS);
            while (colour == SNOW_SETTLED_COLOUR) colour = rand_upto(SNOW_COLOURS);
            b->kind = SNOW_KIND;
            b->colour = colour;
            const int cell = rand_upto(SNOW_X_CELLS);  // drawn before the spread
            b->x = cell + random_spread(SNOW_X_SPREAD);
            b->y = SNOW_START_Y;
            b->angle = random_spread(SNOW_DRIFT) + PI / 2;
            b->speed = SNOW_SPEED - random_spread(SNOW_SPEED_SPREAD);
        }
    }
    // Free slots are tested too; they stay free, so only the pile changes.
    for (bullet& b : spell_work.boss_bullets) {
        if (b.y < snow_line) continue;
        b.colour = SNOW_SETTLED_COLOUR;
        b.speed = 0;
    }
    if (t % SNOW_RISE_EVERY == 0) snow_line -= 1;
}

// ---- スーパーボール: aimed triple shots, and balls that bounce ever higher ----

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
