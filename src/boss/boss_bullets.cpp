// The boss's two bullet pools: free-slot searches, the shared spawn forms,
// the per-frame step and the clearing.
#include "boss/boss_bullets.h"

#include <cmath>

#include "boss/boss.h"
#include "core/sound.h"

spell_work_t spell_work;

// The field widened by 50 pixels on every side; its edges themselves are inside.
constexpr double BOX_LEFT = -50;
constexpr double BOX_RIGHT = 434;
constexpr double BOX_TOP = -50;
constexpr double BOX_BOTTOM = 498;

static int find_free(const bullet* pool, int size) {
    for (int i = 0; i < size; i++)
        if (pool[i].flag == 0) return i;
    return -1;
}

int find_boss_bullet() {
    return find_free(spell_work.boss_bullets, BOSS_BULLET_MAX);
}

int find_second_slot() {
    return find_free(spell_work.second_pool, SECOND_POOL_MAX);
}

// A ring is centred on `angle`: with an even count the extra bullet goes to the low side.
static double ring_angle(int count, double angle, double step, int i) {
    return angle - (count / 2) * step + i * step;
}

// The fields both rings write; the rest of a reused slot stays as it was.
static void place_ring_bullet(bullet& b, double x, double y, double angle, double speed, int kind,
                              int colour, int state) {
    b.flag = 1;
    b.count = 0;
    b.x = x;
    b.y = y;
    b.angle = angle;
    b.kind = kind;
    b.speed = speed;
    b.colour = colour;
    b.state = state;
}

int spawn_boss_ring(double x, double y, int count, double angle, double step, double speed,
                    int kind, int colour, int state) {
    int slot = -1;
    for (int i = 0; i < count; i++) {
        slot = find_boss_bullet();
        if (slot == -1) continue;
        place_ring_bullet(spell_work.boss_bullets[slot], x, y, ring_angle(count, angle, step, i),
                          speed, kind, colour, state);
    }
    se_request[SE_ENEMY_SHOT] = 1;
    return slot;
}

int spawn_second_ring(double x, double y, int count, double angle, double step, double speed,
                      int kind, int colour, int state, int keep_frames) {
    int slot = -1;
    for (int i = 0; i < count; i++) {
        slot = find_second_slot();
        if (slot == -1) continue;
        bullet& b = spell_work.second_pool[slot];
        place_ring_bullet(b, x, y, ring_angle(count, angle, step, i), speed, kind, colour, state);
        b.keep_frames = keep_frames;
    }
    se_request[SE_ENEMY_SHOT] = 1;
    return slot;
}

int spawn_boss_fan(int count, int kind, int colour, double x, double y, double angle, double step,
                   double speed, int state, int keep_frames, int additive, int sound) {
    for (int i = 0; i < count; i++) {
        const int slot = find_boss_bullet();
        if (slot == -1) continue;
        bullet& b = spell_work.boss_bullets[slot];
        b.kind = kind;
        b.colour = colour;
        b.flag = 1;
        b.count = 0;
        b.x = x;
        b.y = y;
        b.angle = (i - count / 2) * step + angle;
        b.speed = speed;
        b.state = state;
        b.keep_frames = keep_frames;
        b.additive = additive;
        if (sound == 1) se_request[SE_ENEMY_SHOT] = 1;
    }
    return count;
}

static void move_bullet(bullet& b) {
    b.x += cos(b.angle) * b.speed;
    b.y += sin(b.angle) * b.speed;
    b.count++;
}

static bool outside_box(const bullet& b) {
    return b.x < BOX_LEFT || b.x > BOX_RIGHT || b.y < BOX_TOP || b.y > BOX_BOTTOM;
}

void move_boss_bullets() {
    if (boss.time_limit < 0) boss.hp = 0;
    for (bullet& b : spell_work.boss_bullets) {
        if (b.flag <= 0) continue;
        move_bullet(b);
        if (b.count > b.keep_frames && outside_box(b)) b.flag = 0;
    }
    // The second pool holds emitters that their spell places itself, wherever they drift.
    for (bullet& b : spell_work.second_pool)
        if (b.flag > 0) move_bullet(b);
    spell_work.count++;
}

void clear_boss_bullets() {
    for (bullet& b : spell_work.boss_bullets) b.flag = 0;
}
