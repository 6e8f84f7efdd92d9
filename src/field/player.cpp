/*
 * Moves and draws the ship and runs its death sequence. While the state is dying,
 * update_player_state flies eight pieces outward; when the burst runs out the state turns dead,
 * and the next call clears the boss's bullets and halts play. move_player tries the held
 * directions one after another against the field's bounds. The pieces share one counter, kept in
 * piece 0.
 */
#include "field/player.h"

#include <cmath>

#include "boss/boss.h"
#include "boss/boss_bullets.h"
#include "core/assets.h"
#include "core/frame.h"
#include "field/bullet.h"
#include "field/geometry.h"
#include "input/buttons.h"
#include "platform/kit.h"

player_t player;
death_piece death_pieces[8];

enum { DEATH_BURST_FRAMES = 80 };
constexpr int MARKER_TURN_FRAMES = 120;  // one turn of the hit marker

// Directions in the order the steps are taken: left, right, down, up.
enum { DIR_LEFT, DIR_RIGHT, DIR_DOWN, DIR_UP, DIRECTIONS };
static const int move_x[DIRECTIONS] = {-PLAYER_STEP, PLAYER_STEP, 0, 0};
static const int move_y[DIRECTIONS] = {0, 0, PLAYER_STEP, -PLAYER_STEP};

void draw_sprite_f(double x, double y, double scale, double angle, int handle, int trans,
                   int turn) {
    gfx_draw_rotated_f((float)x, (float)y, scale, angle, handle, trans, turn);
}

void update_player_state() {
    if (player.state == PLAYER_DEAD) {
        clear_boss_bullets();
        func_state = STATE_PLAY_HALTED;
    }
    update_death_burst();
}

void update_death_burst() {
    if (player.state == PLAYER_DYING) {
        death_pieces[0].count++;
        // Eight pieces 45 degrees apart, piece 0 flying right, piece 2 down.
        double angle = 0;
        for (death_piece& piece : death_pieces) {
            piece.x += cos(angle);
            piece.y += sin(angle);
            angle += PI / 4;
        }
    }
    // The burst lasts for counts 1 to 80 and the 81st step ends it. start_death_burst then zeroes
    // the count; otherwise this test would set the state to dead again on later calls.
    if (death_pieces[0].count > DEATH_BURST_FRAMES) {
        player.state = PLAYER_DEAD;
        start_death_burst();
    }
}

// Runs at the hit and again when the burst ends, so the victory timer and the second pool are
// reset both times.
void start_death_burst() {
    for (death_piece& piece : death_pieces) {
        piece.x = player.x;
        piece.y = player.y;
    }
    death_pieces[0].count = 0;
    victory_timer = 0;
    clear_second_pool();
}

void move_player() {
    int inputpad[DIRECTIONS] = {
        CheckStatePad(button_config.left),
        CheckStatePad(button_config.right),
        CheckStatePad(button_config.down),
        CheckStatePad(button_config.up),
    };
    // CheckStatePad gives -1 for a button outside 0..15, so held means above 0, not merely
    // nonzero.
    bool left = inputpad[DIR_LEFT] > 0, right = inputpad[DIR_RIGHT] > 0;
    bool down = inputpad[DIR_DOWN] > 0, up = inputpad[DIR_UP] > 0;
    bool slow = CheckStatePad(button_config.slow) > 0;

    player.ship_cell = left ? 1 : right ? 2 : 0;
    // A diagonal is two steps of 4 / sqrt(2) = 2.83, which together cover a length of 4.
    double divisor = (left || right) && (down || up) ? sqrt(2.0) : 1;

    for (int d = 0; d < DIRECTIONS; d++) {
        if (inputpad[d] <= 0) continue;
        double step_x = move_x[d], step_y = move_y[d];
        if (slow) {
            step_x /= PLAYER_SLOW_DIVISOR;
            step_y /= PLAYER_SLOW_DIVISOR;
        }
        // The axes are tested apart. With left and up held at x = 12, 12 - 2.83 = 9.17 is below 10
        // and dropped, yet the up step still counts.
        double x = player.x + step_x / divisor;
        double y = player.y + step_y / divisor;
        // No sliding up to the wall: the step is taken whole or not at all.
        if (x >= PLAYER_MIN_X && x <= PLAYER_MAX_X && y >= PLAYER_MIN_Y && y <= PLAYER_MAX_Y) {
            player.x = x;
            player.y = y;
        }
    }
}

void graph_player() {
    if (player.state == PLAYER_ALIVE) {
        double x = player.x + FIELD_X, y = player.y + FIELD_Y;
        draw_sprite_f(x, y, 1.0, 0, img_player[player.ship_cell], 1, 0);
        if (CheckStatePad(button_config.slow) > 0) {
            // The marker turns 3 degrees a frame: a remainder of 30 gives PI / 2.
            double angle = (frame_count % MARKER_TURN_FRAMES) * 2 * PI / MARKER_TURN_FRAMES;
            draw_sprite_f(x, y, 1.0, angle, img_hit_marker, 1, 0);
        }
    } else if (player.state == PLAYER_DYING) {
        for (const death_piece& piece : death_pieces) {
            gfx_draw_rotated((int)(piece.x + FIELD_X), (int)(piece.y + FIELD_Y), 1.0, 0,
                             img_player_death, 1, 0);
        }
    }
}
