#include "field/shots.h"

#include <cmath>

#include "core/assets.h"
#include "core/sound.h"
#include "field/geometry.h"
#include "field/player.h"
#include "input/buttons.h"
#include "platform/kit.h"

player_shot player_shots[PLAYER_SHOT_MAX];
const int shot_count_by_power[2] = {2, 4};
const int shot_offset_x[4] = {-10, 10, -30, 30};
const int shot_offset_y[4] = {-30, -30, -10, -10};
const double shot_radius[1] = {6};

enum { FIRE_EVERY = 3, FULL_POWER = 200, SHOT_DAMAGE = 23 };
constexpr double SHOT_SPEED = 20;

// The slow layout packs the volley closer to the ship's nose.
enum { SLOW_SPREAD_X = 3, SLOW_SPREAD_Y = 2 };

int find_free_shot() {
    for (int i = 0; i < PLAYER_SHOT_MAX; i++) {
        if (player_shots[i].flag == 0) return i;
    }
    return -1;
}

void update_player_shots() {
    move_player_shots();
    fire_player_shots();
}

void move_player_shots() {
    for (player_shot& shot : player_shots) {
        if (shot.flag != 1) continue;
        // The margins follow the speed the shot had before this move.
        int w = (int)(shot.speed + 5);
        int h = (int)(shot.speed + 27);
        shot.x += cos(shot.angle) * shot.speed;
        shot.y += sin(shot.angle) * shot.speed;
        shot.count++;
        if (shot.x < -w || shot.x > FIELD_W + w || shot.y < -h || shot.y > FIELD_H + h) {
            shot.flag = 0;
        }
    }
}

void fire_player_shots() {
    if (CheckStatePad(button_config.shot) <= 0) {
        player.fire_count = 0;
        return;
    }
    player.fire_count++;
    if (player.fire_count % FIRE_EVERY != 0) return;
    if (CheckStatePad(button_config.slow) > 0) {
        spawn_volley_slow();
    } else {
        spawn_volley_normal();
    }
}

// The offsets are divided as integers, so the slow layout truncates toward
// zero (-10 / 3 is -3).
static void spawn_volley(int spread_x, int spread_y) {
    int n = shot_count_by_power[player.power < FULL_POWER ? 0 : 1];
    for (int i = 0; i < n; i++) {
        int s = find_free_shot();
        if (s == -1) continue;
        player_shot& shot = player_shots[s];
        shot.flag = 1;
        shot.count = 0;
        shot.angle = -PI / 2;
        shot.speed = SHOT_SPEED;
        shot.damage = SHOT_DAMAGE;
        shot.image = 0;
        shot.x = player.x + shot_offset_x[i] / spread_x;
        shot.y = player.y + shot_offset_y[i] / spread_y;
    }
    // The sound goes with the trigger, not with the shots that found a slot.
    se_request[SE_PLAYER_SHOT] = 1;
}

void spawn_volley_normal() {
    spawn_volley(1, 1);
}

void spawn_volley_slow() {
    spawn_volley(SLOW_SPREAD_X, SLOW_SPREAD_Y);
}

void graph_player_shots() {
    for (const player_shot& shot : player_shots) {
        if (shot.flag <= 0) continue;
        // A stray image index draws nothing rather than reading past the handles.
        if (shot.image < 0 || shot.image >= 2) continue;
        gfx_draw_rotated((int)(shot.x + FIELD_X), (int)(shot.y + FIELD_Y), 1.0, 0,
                         img_player_shot[shot.image], 1, 0);
    }
}
