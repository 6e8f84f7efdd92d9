// The boss's movements: a uniform deceleration towards a target.
#include <cmath>

#include "boss/boss.h"
#include "field/bullet.h"
#include "field/geometry.h"

// Starting a movement stores its origin and two terms per axis in boss.move, and each step
// computes the position afresh from these and the count, so a new start replaces a running one
// from wherever the boss stands.
constexpr double HOME_X = 192;  // the field's centre
constexpr double HOME_Y = 224;
constexpr int RANDOM_MOVE_TRIES = 1000;

void boss_move_to(double x, double y, int frames) {
    // Both terms divide by the length.
    if (frames == 0) frames = 1;
    boss.move.flag = 1;
    boss.move.count = 0;
    boss.move.frames = frames;
    // An int product: movements last at most a few hundred frames, far from overflow.
    const int frames_squared = frames * frames;
    const double dx = boss.x - x;
    boss.move.vx = 2 * dx / frames;
    boss.move.ax = 2 * dx / frames_squared;
    boss.move.x0 = boss.x;
    const double dy = boss.y - y;
    boss.move.vy = 2 * dy / frames;
    boss.move.ay = 2 * dy / frames_squared;
    boss.move.y0 = boss.y;
}

void boss_move_home(int frames) {
    boss_move_to(HOME_X, HOME_Y, frames);
}

void boss_move_step() {
    const double t = boss.move.count;
    // The distance left is dx * (1 - t / frames)^2: with 60 frames, t = 30 leaves a quarter and
    // the last step, t = 59, leaves 1/3600.
    boss.x = boss.move.x0 - (boss.move.vx * t - 0.5 * boss.move.ax * t * t);
    boss.y = boss.move.y0 - (boss.move.vy * t - 0.5 * boss.move.ay * t * t);
    boss.move.count++;
    if (boss.move.count >= boss.move.frames) boss.move.flag = 0;
}

// Draws directions until the point at that distance lies inside the box; if every try misses, it
// returns -1 and boss.move stays as it was.
int boss_move_random(double x_min, double y_min, double x_max, double y_max, double distance,
                     int frames) {
    for (int i = 0; i < RANDOM_MOVE_TRIES; i++) {
        const double a = random_spread(PI);
        const double cx = boss.x + cos(a) * distance;
        const double cy = boss.y + sin(a) * distance;
        if (x_min <= cx && cx <= x_max && y_min <= cy && cy <= y_max) {
            boss_move_to(cx, cy, frames);
            return 0;
        }
    }
    return -1;
}
