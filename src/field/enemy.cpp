#include "field/enemy.h"

#include <cstring>

#include "boss/boss.h"
#include "core/assets.h"
#include "core/frame.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "field/player.h"

enemy enemies[ENEMY_MAX];
const int enemy_radius[4] = {16, 30, 16, 50};

// The one scheduled enemy: it comes in the same play frame as the boss.
enum { SPAWN_PLAY_FRAME = 100, SPAWN_HP = 1000, SPAWN_FIRE_FRAME = 150, SPAWN_FIRE_KIND = 1 };
constexpr double SPAWN_X = 192, SPAWN_Y = -20;

// Its flight: down for the first 60 frames, up again after 300.
enum { DESCEND_UNTIL = 60, RETREAT_AFTER = 300 };
constexpr double ENEMY_STEP = 2;

void update_enemies() {
    spawn_enemy();
    for (int i = 0; i < ENEMY_MAX; i++) {
        enemy& e = enemies[i];
        if (e.flag != 1) continue;
        move_enemy(i);
        e.count++;
        if (outside_bullet_box(e.x, e.y)) e.flag = 0;
        // Tested even for an enemy that has just left: its group then retires
        // on its first move.
        if (e.fire_frame == e.count) start_shot_group(i);
    }
}

void spawn_enemy() {
    if (boss.flag != 0 || play_count != SPAWN_PLAY_FRAME) return;
    // Always record 0, whatever it holds; shot_pattern keeps its old value.
    enemy& e = enemies[0];
    e.count = 0;
    e.flag = 1;
    e.radius_class = 0;
    e.hp = SPAWN_HP;
    e.x = SPAWN_X;
    e.y = SPAWN_Y;
    e.fire_frame = SPAWN_FIRE_FRAME;
    e.fire_kind = SPAWN_FIRE_KIND;
    e.fire_colour = 0;
    e.effect_cell = 0;
}

void move_enemy(int index) {
    enemy& e = enemies[index];
    if (e.count < DESCEND_UNTIL) e.y += ENEMY_STEP;
    if (e.count > RETREAT_AFTER) e.y -= ENEMY_STEP;
}

void start_shot_group(int index) {
    for (int g = 0; g < SHOT_GROUP_MAX; g++) {
        if (shot_groups[g].flag != 0) continue;
        memset(&shot_groups[g], 0, sizeof shot_groups[g]);
        shot_groups[g].flag = 1;
        shot_groups[g].pattern = enemies[index].shot_pattern;
        shot_groups[g].enemy = index;
        shot_groups[g].count = 0;
        return;
    }
}

void graph_enemies() {
    for (const enemy& e : enemies) {
        if (e.flag != 1) continue;
        draw_sprite_f(e.x + FIELD_X, e.y + FIELD_Y, 1.0, 0, img_enemy, 1, 0);
    }
}
