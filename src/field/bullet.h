// The bullet record, the bullet kinds, the enemy shot groups and the drawing
// of every bullet.
#pragma once

enum { BULLET_KINDS = 6, SHOT_GROUP_MAX = 30, GROUP_BULLET_MAX = 1000, GROUP_PATTERNS = 1 };

struct bullet {
    int flag;         // 0 free, 1 active
    int kind;         // row of bullet_kinds and img_bullet
    int count;        // frames since set-up
    int colour;       // colour cell 0..7
    int state;        // owned by the firing pattern
    int keep_frames;  // not removed outside the box while count <= keep_frames
    int additive;     // 1: drawn additively
    double x, y;
    double angle;
    double speed;
    double vx, vy;       // owned by patterns that move bullets themselves
    double speed_saved;  // owned by such patterns
    int bounces;         // owned by such patterns
};

struct bullet_kind {
    int width, height;
    int colours;
    double radius;  // hit radius
};

struct shot_group {
    int flag;     // 0 free, 1 firing, 2 retired
    int pattern;  // index into group_patterns
    int count;    // frames run
    int enemy;    // the enemy that started it
    bullet bullets[GROUP_BULLET_MAX];
};

extern bullet_kind bullet_kinds[BULLET_KINDS];
extern const bullet_kind bullet_kind_table[BULLET_KINDS];  // what init_settings copies
extern shot_group shot_groups[SHOT_GROUP_MAX];
extern void (*const group_patterns[GROUP_PATTERNS])(int group);

// Every pool of bullets (the groups', the boss's two) is a fixed array of
// these records, searched, moved and cleared by the same routines.

// The lowest free slot of a pool, -1 when it is full.
int find_free_bullet(const bullet* pool, int size);
// One frame of a bullet along its angle at its speed.
void move_bullet(bullet& b);
// True outside the field widened by 50 on every side (strict: the edge is
// inside): where bullets and enemies go.
bool outside_bullet_box(double x, double y);
// Moves every active bullet of a pool a frame and frees those outside the
// box once their count is past keep_frames. Returns how many are left.
int move_pool_bullets(bullet* pool, int size);

void aimed_single(int group);
void update_shot_groups();
void move_group_bullets(int group);
double aim_from_enemy(int group);
double aim_from_boss();
double random_spread(double v);
void clear_second_pool();
void graph_bullets();
