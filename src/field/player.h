// The player's ship: its record, movement, death burst and drawing.
#pragma once

enum { PLAYER_ALIVE = 0, PLAYER_DYING = 1, PLAYER_DEAD = 2 };

// The ship's bounds in the field: a candidate step outside them is dropped
// whole.
constexpr double PLAYER_MIN_X = 10, PLAYER_MAX_X = 374;
constexpr double PLAYER_MIN_Y = 5, PLAYER_MAX_Y = 443;

// A frame's step along an axis, and what slow flight divides it by.
constexpr int PLAYER_STEP = 4, PLAYER_SLOW_DIVISOR = 3;

struct player_t {
    int state;       // 0 alive, 1 dying, 2 dead
    int power;       // shot power, 50
    int ship_cell;   // 0 level, 1 left, 2 right
    double x, y;     // centre in the field
    int fire_count;  // frames the shot button has been held
};

struct death_piece {
    double x, y;
    int count;  // the burst's frame count, kept in piece 0 only
};

extern player_t player;
extern death_piece death_pieces[8];

void update_player_state();
void update_death_burst();
void start_death_burst();
void move_player();
void graph_player();
void draw_sprite_f(double x, double y, double scale, double angle, int handle, int trans, int turn);
