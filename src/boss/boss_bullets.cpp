// The boss's two bullet pools: free-slot searches, the shared spawn forms,
// the per-frame step and the clearing.
#include "boss/boss_bullets.h"

#include "boss/boss.h"
#include "core/sound.h"

spell_work_t spell_work;

int find_boss_bullet() {
    return find_free_bullet(spell_work.boss_bullets, BOSS_BULLET_MAX);
}

int find_second_slot() {
    return find_free_bullet(spell_work.second_pool, SECOND_POOL_MAX);
}

// A ring's angles: angle - (count / 2) * step + i * step. A fan's are
// written (i - count / 2) * step + angle, which rounds otherwise; each form
// keeps its own, since a recording's frames hang on the last bit.
static double ring_angle(const bullet_spawn& s, int i) {
    return s.angle - (s.count / 2) * s.step + i * s.step;
}

// The fields both rings write; the rest of a reused slot stays as it was.
static void place_ring_bullet(bullet& b, const bullet_spawn& s, int i) {
    b.flag = 1;
    b.count = 0;
    b.x = s.x;
    b.y = s.y;
    b.angle = ring_angle(s, i);
    b.kind = s.kind;
    b.speed = s.speed;
    b.colour = s.colour;
    b.state = s.state;
}

int spawn_boss_ring(const bullet_spawn& s) {
    int slot = -1;
    for (int i = 0; i < s.count; i++) {
        slot = find_boss_bullet();
        if (slot == -1) continue;
        place_ring_bullet(spell_work.boss_bullets[slot], s, i);
    }
    se_request[SE_ENEMY_SHOT] = 1;
    return slot;
}

int spawn_second_ring(const bullet_spawn& s) {
    int slot = -1;
    for (int i = 0; i < s.count; i++) {
        slot = find_second_slot();
        if (slot == -1) continue;
        bullet& b = spell_work.second_pool[slot];
        place_ring_bullet(b, s, i);
        b.keep_frames = s.keep_frames;
    }
    se_request[SE_ENEMY_SHOT] = 1;
    return slot;
}

int spawn_boss_fan(const bullet_spawn& s) {
    for (int i = 0; i < s.count; i++) {
        const int slot = find_boss_bullet();
        if (slot == -1) continue;
        bullet& b = spell_work.boss_bullets[slot];
        b.kind = s.kind;
        b.colour = s.colour;
        b.flag = 1;
        b.count = 0;
        b.x = s.x;
        b.y = s.y;
        b.angle = (i - s.count / 2) * s.step + s.angle;
        b.speed = s.speed;
        b.state = s.state;
        b.keep_frames = s.keep_frames;
        b.additive = s.additive;
        if (s.sound == 1) se_request[SE_ENEMY_SHOT] = 1;
    }
    return s.count;
}

void move_boss_bullets() {
    if (boss.time_limit < 0) boss.hp = 0;
    move_pool_bullets(spell_work.boss_bullets, BOSS_BULLET_MAX);
    // The second pool holds emitters that their spell places itself, wherever they drift.
    for (bullet& b : spell_work.second_pool)
        if (b.flag > 0) move_bullet(b);
    spell_work.count++;
}

void clear_boss_bullets() {
    for (bullet& b : spell_work.boss_bullets) b.flag = 0;
}
