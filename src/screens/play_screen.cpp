// The play picture, the board that frames the field and the menus, and the
// standard text style every screen returns to.
#include "screens/play_screen.h"

#include "boss/boss.h"
#include "core/assets.h"
#include "field/bullet.h"
#include "field/effects.h"
#include "field/enemy.h"
#include "field/geometry.h"
#include "field/player.h"
#include "field/shots.h"
#include "platform/kit.h"
#include "screens/gameover.h"

enum {
    BRIGHT_FULL = 255,
    BRIGHT_DIM = 64,     // the field while the player is dead
    BACK_OPACITY = 64,   // the background behind the field and the menus
    OPAQUE_ALPHA = 255,  // alpha blending that covers what lies beneath
    BLEND_ALPHA = 1,
    TRANS_OFF = 0,
    WINDOW_W = 640,
    WINDOW_H = 480,
    BOARD_STRIP_H = 16,    // top and bottom strips
    BOARD_RIGHT_X = 416,   // the right-hand board starts where the field ends
    BOARD_BOTTOM_Y = 464,  // the bottom strip starts where the field ends
    MENU_RIGHT_STRIP_X = 608,
    HP_LABEL_Y = 10,
};

void graph_bright() {
    int level = player.state == PLAYER_DEAD ? BRIGHT_DIM : BRIGHT_FULL;
    gfx_set_bright(level, level, level);
}

void graph_back() {
    gfx_set_blend(BLEND_ALPHA, BACK_OPACITY);
    gfx_draw(0, 0, img_back, TRANS_OFF);
    gfx_set_blend(BLEND_ALPHA, OPAQUE_ALPHA);
}

void graph_board() {
    gfx_draw(0, 0, img_board_top, TRANS_OFF);
    gfx_draw(0, FIELD_Y, img_board_side, TRANS_OFF);
    gfx_draw(0, BOARD_BOTTOM_Y, img_board_bottom, TRANS_OFF);
    gfx_draw(BOARD_RIGHT_X, 0, img_board_right, TRANS_OFF);
    if (boss.flag > 0) {
        // During the arrival the boss has no hit points yet: no label then.
        if (boss.hp != 0) gfx_draw(0, HP_LABEL_Y, img_hp_label, TRANS_OFF);
        // The marker sits on the bottom strip in field x, without the
        // field's screen offset, so it runs 32 pixels left of the boss.
        gfx_draw((int)boss.x, BOARD_BOTTOM_Y, img_boss_marker, TRANS_OFF);
    }
}

void graph_frame() {
    gfx_set_bright(BRIGHT_FULL, BRIGHT_FULL, BRIGHT_FULL);
    gfx_draw_stretched(0, 0, WINDOW_W, BOARD_STRIP_H, img_board_top, TRANS_OFF);
    gfx_draw(0, FIELD_Y, img_board_side, TRANS_OFF);
    gfx_draw_stretched(0, BOARD_BOTTOM_Y, WINDOW_W, WINDOW_H, img_board_bottom, TRANS_OFF);
    gfx_draw(MENU_RIGHT_STRIP_X, FIELD_Y, img_board_side, TRANS_OFF);
}

// Bullets go over the ship and the board over the whole field; the two
// overlays come last because they read buttons and may change the screen.
void graph_play() {
    graph_bright();
    graph_back();
    graph_boss();
    graph_effects();
    graph_enemies();
    graph_player_shots();
    graph_player();
    graph_bullets();
    graph_board();
    gameover_menu();
    victory_screen();
}
