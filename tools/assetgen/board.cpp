// The board around the play field and its small plaques. Every piece paints
// the same screen-wide design clipped to its own rectangle, so the pieces
// meet without seams when the game lays them out; all are opaque.
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

namespace {

// The field on screen, which the frame's bevel surrounds.
constexpr double kFx0 = 32, kFy0 = 16, kFx1 = 416, kFy1 = 464;
const Rgb kGold{0.95, 0.76, 0.36};

// Dark violet-blue plating with a faint diagonal weave and soft mottling.
void plating(cairo_t* cr, double x, double y, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 480);
    stop(p, 0, {0.1, 0.08, 0.2});
    stop(p, 0.5, {0.07, 0.06, 0.15});
    stop(p, 1, {0.11, 0.07, 0.18});
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    for (double d = -480; d < 640; d += 6) {
        set(cr, {0.55, 0.5, 0.9}, 0.045);
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + 480, 480);
        cairo_stroke(cr);
        set(cr, {0.55, 0.5, 0.9}, 0.025);
        cairo_move_to(cr, d + 480, 0);
        cairo_line_to(cr, d, 480);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Bevel round the field: a lit outer edge, a shadowed groove and a gold lip.
void field_bevel(cairo_t* cr) {
    struct Line {
        double inset, width;
        Rgb c;
        double a;
    };
    const Line lines[] = {{-6.5, 1, {0.5, 0.45, 0.8}, 0.8},
                          {-5, 2, {0.02, 0.01, 0.05}, 0.9},
                          {-3, 1.2, {0.35, 0.3, 0.6}, 0.9},
                          {-1.5, 1.2, kGold, 1.0},
                          {-0.5, 1, {0.02, 0.01, 0.04}, 1.0}};
    for (const Line& l : lines) {
        set(cr, l.c, l.a);
        cairo_set_line_width(cr, l.width);
        cairo_rectangle(cr, kFx0 + l.inset, kFy0 + l.inset, (kFx1 - kFx0) - 2 * l.inset,
                        (kFy1 - kFy0) - 2 * l.inset);
        cairo_stroke(cr);
    }
}

// A thin rim round the whole window, so the strips read as framed on both
// sides also where the menus reuse the left strip on the right.
void window_rim(cairo_t* cr) {
    set(cr, {0.5, 0.45, 0.8}, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 2.5, 2.5, 635, 475);
    cairo_stroke(cr);
    set(cr, {0.02, 0.01, 0.05}, 0.9);
    cairo_rectangle(cr, 0.5, 0.5, 639, 479);
    cairo_stroke(cr);
}

void rivet(cairo_t* cr, double x, double y) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x - 0.6, y - 0.6, 0, x, y, 2.2);
    stop(p, 0, {0.85, 0.8, 1});
    stop(p, 1, {0.2, 0.17, 0.35});
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, 2.0, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Recessed panel with a lit lower-right edge and a dark upper-left one.
void recess(cairo_t* cr, double x, double y, double w, double h) {
    round_rect(cr, x, y, w, h, 4);
    set(cr, {0.03, 0.02, 0.07}, 0.85);
    cairo_fill(cr);
    round_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 4);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
    stop(p, 0, {0, 0, 0}, 0.9);
    stop(p, 1, {0.5, 0.45, 0.85}, 0.7);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// Crest: an eight-pointed star in a gold ring, with swept wings.
void crest(cairo_t* cr, double cx, double cy) {
    glow(cr, cx, cy, 44, {0.9, 0.15, 0.3}, 0.45);
    for (double sg : {-1.0, 1.0}) {
        for (int f = 0; f < 4; ++f) {
            double y0 = cy - 10 + f * 6;
            cairo_move_to(cr, cx + sg * 20, y0);
            cairo_curve_to(cr, cx + sg * (40 + f * 4), y0 - 14 + f * 4, cx + sg * (70 - f * 8),
                           y0 - 10 + f * 5, cx + sg * (82 - f * 10), y0 - 16 + f * 6);
            cairo_curve_to(cr, cx + sg * (60 - f * 8), y0 + 2, cx + sg * 40, y0 + 4, cx + sg * 20,
                           y0 + 5);
            cairo_close_path(cr);
            set(cr, mix(kGold, {0.5, 0.3, 0.15}, f * 0.18), 0.95);
            cairo_fill(cr);
        }
    }
    cairo_arc(cr, cx, cy, 22, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 6, cy - 6, 2, cx, cy, 22);
    stop(p, 0, {0.35, 0.1, 0.25});
    stop(p, 1, {0.08, 0.02, 0.08});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    set(cr, kGold);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, cx, cy, 22, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    cairo_arc(cr, cx, cy, 18.5, 0, 2 * kPi);
    cairo_stroke(cr);
    for (int i = 0; i < 16; ++i) {
        double a = i * kPi / 8 - kPi / 2, r = (i % 2) ? 6.0 : (i % 4 ? 12.0 : 16.0);
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_pattern_t* s = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 16);
    stop(s, 0, {1, 1, 1});
    stop(s, 0.5, {1, 0.5, 0.55});
    stop(s, 1, {0.9, 0.1, 0.25});
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
}

// A tiny constellation chart for the middle window.
void star_chart(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    round_rect(cr, x + 2, y + 2, w - 4, h - 4, 3);
    cairo_clip(cr);
    Rng rng(0xC4A27);
    set(cr, {0.4, 0.45, 0.9}, 0.18);
    cairo_set_line_width(cr, 0.6);
    for (double gx = x + 12; gx < x + w; gx += 16) {
        cairo_move_to(cr, gx, y);
        cairo_line_to(cr, gx, y + h);
    }
    for (double gy = y + 12; gy < y + h; gy += 16) {
        cairo_move_to(cr, x, gy);
        cairo_line_to(cr, x + w, gy);
    }
    cairo_stroke(cr);
    double px = 0, py = 0;
    for (int i = 0; i < 9; ++i) {
        double sx = x + 14 + (w - 28) * (i / 8.0), sy = y + 14 + rng.uni() * (h - 28);
        if (i) {
            set(cr, {0.6, 0.75, 1}, 0.5);
            cairo_set_line_width(cr, 0.8);
            cairo_move_to(cr, px, py);
            cairo_line_to(cr, sx, sy);
            cairo_stroke(cr);
        }
        glow(cr, sx, sy, 4.5, {0.7, 0.85, 1}, 0.9);
        px = sx;
        py = sy;
    }
    cairo_restore(cr);
}

void right_board_ornaments(cairo_t* cr) {
    const double x0 = 416, w = 224;
    // Outer frame of the right board.
    set(cr, {0.5, 0.45, 0.8}, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x0 + 8.5, 8.5, w - 17, 463);
    cairo_stroke(cr);
    set(cr, kGold, 0.55);
    cairo_rectangle(cr, x0 + 11.5, 11.5, w - 23, 457);
    cairo_stroke(cr);
    for (double rx : {x0 + 17, x0 + w - 17})
        for (double ry : {17.0, 463.0}) rivet(cr, rx, ry);
    double cx = x0 + w / 2;
    crest(cr, cx, 78);
    // Divider with a diamond.
    for (double dy : {142.0, 404.0}) {
        set(cr, kGold, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x0 + 28, dy + 0.5);
        cairo_line_to(cr, x0 + w - 28, dy + 0.5);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, dy - 5);
        cairo_line_to(cr, cx + 5, dy);
        cairo_line_to(cr, cx, dy + 5);
        cairo_line_to(cr, cx - 5, dy);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Three plaques with emblems of the bullet colours, then the chart.
    for (int i = 0; i < 3; ++i) {
        double py = 160 + i * 38;
        recess(cr, x0 + 28, py, w - 56, 28);
        for (int k = 0; k < 8; ++k) {
            double bx = x0 + 44 + k * 19.5, by = py + 14;
            glow(cr, bx, by, 6, bullet_hue(k), 0.5 * (i == 1 ? 1.0 : 0.45));
            set(cr, mix(bullet_hue(k), {1, 1, 1}, 0.4), i == 1 ? 0.9 : 0.3);
            cairo_arc(cr, bx, by, 2.2, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }
    recess(cr, x0 + 28, 280, w - 56, 110);
    star_chart(cr, x0 + 28, 280, w - 56, 110);
    // Pilot's diamond and witch's moon face each other at the foot.
    glow(cr, cx - 36, 436, 14, {0.3, 0.55, 1}, 0.6);
    cairo_move_to(cr, cx - 36, 426);
    cairo_line_to(cr, cx - 29, 436);
    cairo_line_to(cr, cx - 36, 446);
    cairo_line_to(cr, cx - 43, 436);
    cairo_close_path(cr);
    set(cr, {0.7, 0.85, 1});
    cairo_fill(cr);
    glow(cr, cx + 36, 436, 14, {0.95, 0.3, 0.7}, 0.6);
    // Crescent: the disc minus an offset disc.
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, cx + 36, 436, 8, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + 40, 433, 7, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_arc(cr, cx + 36, 436, 8, 0, 2 * kPi);
    set(cr, {1, 0.8, 0.9});
    cairo_fill(cr);
    cairo_restore(cr);
    set(cr, kGold);
    cairo_arc(cr, cx, 436, 2.5, 0, 2 * kPi);
    cairo_fill(cr);
}

// Paint the whole-screen board design and keep only (x, y, w, h) of it.
cairo_surface_t* board_piece(int x, int y, int w, int h) {
    cairo_surface_t* s = new_image(w, h);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, -x, -y);
    plating(cr, x, y, w, h);
    field_bevel(cr);
    window_rim(cr);
    if (x + w > 416) right_board_ornaments(cr);
    cairo_destroy(cr);
    return s;
}

}  // namespace

cairo_surface_t* paint_board_top() {
    return board_piece(0, 0, 416, 16);
}
cairo_surface_t* paint_board_side() {
    return board_piece(0, 16, 32, 448);
}
cairo_surface_t* paint_board_bottom() {
    return board_piece(0, 464, 416, 16);
}
cairo_surface_t* paint_board_right() {
    return board_piece(416, 0, 224, 480);
}

// Boss marker on the bottom strip: 64 wide, so drawn at the boss's field x
// its middle sits right under the boss on screen.
cairo_surface_t* paint_boss_marker() {
    cairo_surface_t* s = board_piece(0, 464, 64, 16);
    cairo_t* cr = cairo_create(s);
    glow(cr, 32, 8, 18, {1, 0.2, 0.35}, 0.55);
    cairo_move_to(cr, 32, 2);
    cairo_line_to(cr, 40, 13);
    cairo_line_to(cr, 24, 13);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, 13);
    stop(p, 0, {1, 1, 1});
    stop(p, 1, {1, 0.25, 0.35});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, {0.3, 0.02, 0.08});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    for (double sg : {-1.0, 1.0}) {
        set(cr, {1, 0.4, 0.5}, 0.8);
        cairo_rectangle(cr, 32 + sg * 14 - (sg < 0 ? 10 : 0), 7.5, 10, 1.2);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return s;
}

// "HP" plaque over the top-left corner, where the gauge begins.
cairo_surface_t* paint_hp_label() {
    cairo_surface_t* s = board_piece(0, 10, 32, 16);
    cairo_t* cr = cairo_create(s);
    round_rect(cr, 1.5, 1.5, 29, 13, 3);
    set(cr, {0.35, 0.04, 0.12});
    cairo_fill_preserve(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The letters H and P in strokes.
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, {1, 0.92, 0.85});
    cairo_move_to(cr, 8, 4.5);
    cairo_line_to(cr, 8, 11.5);
    cairo_move_to(cr, 13, 4.5);
    cairo_line_to(cr, 13, 11.5);
    cairo_move_to(cr, 8, 8);
    cairo_line_to(cr, 13, 8);
    cairo_move_to(cr, 18, 11.5);
    cairo_line_to(cr, 18, 4.5);
    cairo_line_to(cr, 21.5, 4.5);
    cairo_arc(cr, 21.5, 6.5, 2, -kPi / 2, kPi / 2);
    cairo_line_to(cr, 18, 8.5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

// One column of the boss gauge: bright top, crimson body, dark lower edge.
cairo_surface_t* paint_hp_gauge() {
    cairo_surface_t* s = new_image(1, 7);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 7);
    stop(p, 0, {1, 0.85, 0.85});
    stop(p, 0.25, {1, 0.35, 0.4});
    stop(p, 0.7, {0.8, 0.08, 0.2});
    stop(p, 1, {0.35, 0.02, 0.08});
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return s;
}

// A framed gauge bar, kept for a boss-status display.
cairo_surface_t* paint_hp_gauge_alt() {
    cairo_surface_t* s = new_image(128, 12);
    cairo_t* cr = cairo_create(s);
    round_rect(cr, 0.5, 0.5, 127, 11, 3);
    set(cr, {0.05, 0.02, 0.08});
    cairo_fill_preserve(cr);
    set(cr, kGold);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, 10);
    stop(p, 0, {1, 0.8, 0.6});
    stop(p, 0.4, {1, 0.4, 0.2});
    stop(p, 1, {0.6, 0.1, 0.05});
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 3, 3, 122, 6);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return s;
}

// A key card: the arrow cross, the shot key and the slow key as keycaps.
cairo_surface_t* paint_howto_card() {
    cairo_surface_t* s = board_piece(416, 150, 160, 96);
    cairo_t* cr = cairo_create(s);
    recess(cr, 4, 4, 152, 88);
    auto key = [&](double x, double y, double w, Rgb c) {
        round_rect(cr, x, y, w, 18, 3);
        set(cr, {0.22, 0.2, 0.35});
        cairo_fill_preserve(cr);
        set(cr, {0.6, 0.55, 0.9});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        glow(cr, x + w / 2, y + 9, 6, c, 0.9);
    };
    key(31, 20, 18, {1, 1, 1});
    key(11, 42, 18, {1, 1, 1});
    key(31, 42, 18, {1, 1, 1});
    key(51, 42, 18, {1, 1, 1});
    key(84, 20, 24, {0.45, 0.85, 1});
    key(84, 52, 50, {1, 0.35, 0.45});
    cairo_destroy(cr);
    return s;
}
