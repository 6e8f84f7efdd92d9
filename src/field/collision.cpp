#include "field/collision.h"

#include <cmath>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/sound.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/geometry.h"
#include "field/player.h"
#include "field/shots.h"

constexpr double PLAYER_RADIUS = 2;
constexpr double BOSS_RADIUS = 40;

int rule_invincible;

// A mover faster than the two radii together could step over the target
// between frames, so its last frame's path is walked in steps of R from where
// it was one frame ago. Touching circles do not hit.
int swept_hit(double x, double y, double tx, double ty, double r1, double r2, double speed,
              double angle) {
    double r = r1 + r2;
    if (r < speed) {
        double px = x + cos(angle + PI) * speed;
        double py = y + sin(angle + PI) * speed;
        for (int i = 0; i < speed / r; i++) {
            if (r * r > (px - tx) * (px - tx) + (py - ty) * (py - ty)) return 1;
            px += cos(angle) * r;
            py += sin(angle) * r;
        }
    }
    return r * r > (x - tx) * (x - tx) + (y - ty) * (y - ty) ? 1 : 0;
}

// Radii come from table indexes in the records; an index outside its table
// makes the body untestable rather than reading a stray radius.
static bool shot_radius_of(const player_shot& shot, double* radius) {
    if (shot.image < 0 || shot.image >= (int)(sizeof shot_radius / sizeof shot_radius[0])) {
        return false;
    }
    *radius = shot_radius[shot.image];
    return true;
}

static bool enemy_radius_of(const enemy& e, double* radius) {
    if (e.radius_class < 0 ||
        e.radius_class >= (int)(sizeof enemy_radius / sizeof enemy_radius[0])) {
        return false;
    }
    *radius = enemy_radius[e.radius_class];
    return true;
}

static bool shot_hits(const player_shot& shot, double tx, double ty, double target_radius) {
    double radius;
    if (!shot_radius_of(shot, &radius)) return false;
    return swept_hit(shot.x, shot.y, tx, ty, radius, target_radius, shot.speed, shot.angle) == 1;
}

void hit_player_shots() {
    for (player_shot& shot : player_shots) {
        // A shot in its spawn frame has not moved yet and is not tested.
        if (shot.flag <= 0 || shot.count <= 0) continue;
        for (int j = 0; j < ENEMY_MAX; j++) {
            const enemy& e = enemies[j];
            double radius;
            if (e.flag <= 0 || !enemy_radius_of(e, &radius)) continue;
            if (shot_hits(shot, e.x, e.y, radius)) {
                shot.flag = 0;
                damage_enemy(j, shot.damage);
                break;
            }
        }
        // Shots pass through the boss until its spell has begun.
        if (shot.flag <= 0 || boss.flag != 1 || boss.state != BOSS_SPELL) continue;
        if (shot_hits(shot, boss.x, boss.y, BOSS_RADIUS)) {
            shot.flag = 0;
            damage_boss(shot.damage);
        }
    }
}

static void kill_player() {
    player.state = PLAYER_DYING;
    se_request[SE_PLAYER_HIT] = 1;
    start_death_burst();
}

// Every bullet touching the ship goes, but only the first one of a life kills.
static void hit_player_with(bullet* pool, int size) {
    for (int i = 0; i < size; i++) {
        bullet& b = pool[i];
        if (b.flag != 1 || b.count <= 0) continue;
        if (b.kind < 0 || b.kind >= BULLET_KINDS) continue;
        if (swept_hit(b.x, b.y, player.x, player.y, bullet_kinds[b.kind].radius, PLAYER_RADIUS,
                      b.speed, b.angle) == 0) {
            continue;
        }
        b.flag = 0;
        if (player.state == PLAYER_ALIVE && !rule_invincible) kill_player();
    }
}

void hit_player() {
    for (shot_group& g : shot_groups) {
        if (g.flag > 0) hit_player_with(g.bullets, GROUP_BULLET_MAX);
    }
    if (spell_work.flag > 0) {
        hit_player_with(spell_work.boss_bullets, BOSS_BULLET_MAX);
        hit_player_with(spell_work.second_pool, SECOND_POOL_MAX);
    }
}

void damage_enemy(int index, int damage) {
    enemies[index].hp -= damage;
    enemy_death_check(index);
}

void enemy_death_check(int index) {
    se_request[SE_CANCEL] = 1;  // the hit sound, on every hit
    enemy& e = enemies[index];
    // Zero hit points still stand: only a negative count kills.
    if (e.hp >= 0) return;
    e.flag = 0;
    se_request[SE_CURSOR] = 1;  // the destruction sound
    start_effect_emitter(index);
    for (shot_group& g : shot_groups) {
        if (g.flag != 0 && g.enemy == index) {
            g.flag = 2;
            break;
        }
    }
}

void damage_boss(int damage) {
    boss.hp -= damage;
}
