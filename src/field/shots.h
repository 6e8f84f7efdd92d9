// The player's shots.
#pragma once

enum { PLAYER_SHOT_MAX = 200 };

struct player_shot {
    int flag;    // 0 free, 1 flying
    int damage;  // 23
    int count;   // frames moved
    int image;   // index into img_player_shot and shot_radius
    double x, y;
    double angle;  // -PI/2, straight up
    double speed;  // 20
};

extern player_shot player_shots[PLAYER_SHOT_MAX];
extern const int shot_count_by_power[2];
extern const int shot_offset_x[4];
extern const int shot_offset_y[4];
extern const double shot_radius[1];

void update_player_shots();
void move_player_shots();
void fire_player_shots();
void spawn_volley_normal();
void spawn_volley_slow();
int find_free_shot();
void graph_player_shots();
