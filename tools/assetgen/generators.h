// Every picture and sound of the game, one routine each. Pictures come back
// as cairo image surfaces the caller owns; sounds as 16-bit PCM.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

struct Sound {
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved when stereo
};

// Bullets and small sprites (bullets.cpp, sprites.cpp).
cairo_surface_t* paint_bullet_sheet(int kind);
cairo_surface_t* paint_player_shot();
cairo_surface_t* paint_hit_marker();
cairo_surface_t* paint_death_piece();
cairo_surface_t* paint_effects();

// Ships and creatures (ships.cpp).
cairo_surface_t* paint_hero_ship();
cairo_surface_t* paint_enemy_fighter();
cairo_surface_t* paint_imp();

// Characters for the title and the boss (characters.cpp).
cairo_surface_t* paint_hero_anim();
cairo_surface_t* paint_witch_anim();
cairo_surface_t* paint_hero_portrait();
cairo_surface_t* paint_witch_portrait();

// The same figures drawn onto a caller's context, for the desktop icon and
// the preview: the witch's bust with her head centre at (cx, cy), and the
// level ship (its 32x43 cell) centred on (cx, cy), k times its size.
void draw_witch_bust(cairo_t* cr, double cx, double cy, double u);
void draw_hero_ship(cairo_t* cr, double cx, double cy, double k);

// The desktop icon, size x size pixels (icon.cpp).
cairo_surface_t* paint_icon(int size);
// The icon for launchers that crop it to a shape of their own: opaque to the
// edge, its picture within the middle four fifths.
cairo_surface_t* paint_maskable_icon(int size);

// The web page's picture for links shared in chats, 1200 x 630 (preview.cpp).
cairo_surface_t* paint_preview();

// Board, gauges and the background (board.cpp, space.cpp).
cairo_surface_t* paint_board_top();
cairo_surface_t* paint_board_side();
cairo_surface_t* paint_board_bottom();
cairo_surface_t* paint_board_right();
cairo_surface_t* paint_boss_marker();
cairo_surface_t* paint_hp_label();
cairo_surface_t* paint_hp_gauge();
cairo_surface_t* paint_hp_gauge_alt();
cairo_surface_t* paint_howto_card();
cairo_surface_t* paint_space();  // opaque, for the JPEG

// Sound effects (sfx.cpp) and music (music.cpp).
Sound sfx_enemy_shot();
Sound sfx_cursor();
Sound sfx_player_shot();
Sound sfx_player_death();
Sound sfx_boss_defeated();
Sound sfx_decide();
Sound sfx_flash();
Sound sfx_cancel();
Sound music_menu();
Sound music_play();
