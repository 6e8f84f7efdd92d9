/*
 * Moves bullets held in fixed pools, runs the groups of bullets that enemies fire, and works out
 * aiming angles. For a group in use, update_shot_groups calls its pattern, moves its bullets and
 * then advances its count, so the pattern sees 0 on the group's first frame. A flag of 0 marks a
 * slot as free, for groups and bullets alike.
 */
#include "field/bullet.h"

#include <cmath>
#include <cstring>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/sound.h"
#include "field/enemy.h"
#include "field/geometry.h"
#include "field/player.h"
#include "platform/kit.h"

bullet_kind bullet_kinds[BULLET_KINDS];

const bullet_kind bullet_kind_table[BULLET_KINDS] = {
    {20, 20, 8, 4.0},   // 0: small round
    {14, 20, 8, 2.5},   // 1: grain
    {28, 29, 8, 9.0},   // 2: large round
    {11, 10, 8, 2.0},   // 3: pellet
    {63, 63, 8, 15.0},  // 4: giant orb
    {5, 120, 10, 2.5},  // 5: laser strip
};
static_assert(sizeof bullet_kind_table / sizeof bullet_kind_table[0] == BULLET_KINDS,
              "one row per bullet kind");

shot_group shot_groups[SHOT_GROUP_MAX];

void (*const group_patterns[GROUP_PATTERNS])(int) = {
    aimed_single,  // 0: one bullet at the ship on the group's first frame
};
static_assert(sizeof group_patterns / sizeof group_patterns[0] == GROUP_PATTERNS,
              "one routine per group pattern");

// A retired group has lost its enemy; its bullets fly on, and the slot is freed once none are
// left.
enum { GROUP_FREE = 0, GROUP_FIRING = 1, GROUP_RETIRED = 2 };
constexpr double AIMED_SPEED = 3;

// Bullets and enemies may wander this far outside the field before they go.
constexpr double BOX_MARGIN = 50;

// The enemy that started the group, or null for an index no enemy has; a
// group without its enemy behaves as one whose enemy is gone.
static const enemy* group_enemy(int group) {
    int e = shot_groups[group].enemy;
    if (e < 0 || e >= ENEMY_MAX) return nullptr;
    return &enemies[e];
}

static bool group_enemy_alive(int group) {
    const enemy* e = group_enemy(group);
    return e != nullptr && e->flag == 1;
}

void aimed_single(int group) {
    shot_group& g = shot_groups[group];
    // A full pool or a missing enemy on frame 0 means no shot at all, because later frames stop
    // here.
    if (g.count != 0 || g.flag == GROUP_RETIRED) return;
    const enemy* e = group_enemy(group);
    if (e == nullptr) return;
    int b = find_free_bullet(g.bullets, GROUP_BULLET_MAX);
    if (b == -1) return;
    bullet& shot = g.bullets[b];
    shot.kind = e->fire_kind;
    shot.angle = aim_from_enemy(group);
    shot.flag = 1;
    shot.x = e->x;
    shot.y = e->y;
    shot.colour = e->fire_colour;
    shot.count = 0;
    shot.speed = AIMED_SPEED;
    se_request[SE_ENEMY_SHOT] = 1;
}

void update_shot_groups() {
    for (int i = 0; i < SHOT_GROUP_MAX; i++) {
        shot_group& g = shot_groups[i];
        if (g.flag == GROUP_FREE) continue;
        // A pattern outside the table skips the whole group: its bullets stay put and its count
        // does not advance.
        if (g.pattern < 0 || g.pattern >= GROUP_PATTERNS) continue;
        group_patterns[g.pattern](i);
        move_group_bullets(i);
        g.count++;
    }
}

int find_free_bullet(const bullet* pool, int size) {
    for (int i = 0; i < size; i++)
        if (pool[i].flag == 0) return i;
    return -1;
}

void move_bullet(bullet& b) {
    b.x += cos(b.angle) * b.speed;
    b.y += sin(b.angle) * b.speed;
    b.count++;
}

bool outside_bullet_box(double x, double y) {
    return x < -BOX_MARGIN || x > FIELD_W + BOX_MARGIN || y < -BOX_MARGIN ||
           y > FIELD_H + BOX_MARGIN;
}

int move_pool_bullets(bullet* pool, int size) {
    int left = 0;
    for (int i = 0; i < size; i++) {
        bullet& b = pool[i];
        if (b.flag <= 0) continue;
        move_bullet(b);
        // move_bullet has already raised the count, so with keep_frames at 240 the 241st move is
        // the first that can free the bullet; with 0, the very first can.
        if (b.count > b.keep_frames && outside_bullet_box(b.x, b.y))
            b.flag = 0;
        else
            left++;
    }
    return left;
}

void move_group_bullets(int group) {
    shot_group& g = shot_groups[group];
    bool enemy_alive = group_enemy_alive(group);
    if (!enemy_alive) g.flag = GROUP_RETIRED;
    int left = move_pool_bullets(g.bullets, GROUP_BULLET_MAX);
    // A living enemy keeps its group in use even with no bullets in flight.
    if (left == 0 && !enemy_alive) g.flag = GROUP_FREE;
}

// The angle suits move_bullet, which adds its cosine to x and its sine to y. Without an enemy, PI
// / 2 sends the bullet straight along increasing y.
double aim_from_enemy(int group) {
    const enemy* e = group_enemy(group);
    if (e == nullptr) return PI / 2;
    return atan2(player.y - e->y, player.x - e->x);
}

double aim_from_boss() {
    return atan2(player.y - boss.y, player.x - boss.x);
}

// rand_upto is inclusive, so both ends of [-v, v] can come up.
double random_spread(double v) {
    // With v = 2, a draw of 0 gives -2, 5000 gives 0, 7500 gives 1 and 10000 gives 2.
    int r = rand_upto(10000);
    return r * 2 * v / 10000 - v;
}

// Clearing the flag is enough to free a slot; the other fields keep their old values.
void clear_second_pool() {
    for (bullet& b : spell_work.second_pool) b.flag = 0;
}
