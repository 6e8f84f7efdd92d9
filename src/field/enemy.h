// The enemies.
#pragma once

enum { ENEMY_MAX = 30 };

struct enemy {
    int flag;          // 0 free, 1 alive
    int count;         // frames since spawn
    int radius_class;  // index into enemy_radius
    int hp;
    double x, y;
    int fire_frame;    // count at which its shot group starts
    int shot_pattern;  // index into group_patterns
    int fire_kind;     // bullet kind of its group
    int fire_colour;   // bullet colour of its group
    int effect_cell;   // cell of img_effect for its death
};

extern enemy enemies[ENEMY_MAX];
extern const int enemy_radius[4];

void update_enemies();
void spawn_enemy();
void move_enemy(int index);
void start_shot_group(int index);
void graph_enemies();
