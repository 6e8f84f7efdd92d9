// The picture a chat or a social site shows beside a link to the page, 1200 x
// 630 (the size they crop to): the space backdrop, the witch of the flower
// spell among its eight spirals of bullets, the player's ship below her, and
// a play mark, for a link that is a game to watch.
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

namespace {

constexpr int kWidth = 1200, kHeight = 630;

// Eight spirals turning out of the witch, as the flower spell draws them.
void flower(cairo_t* cr, double cx, double cy) {
    for (int arm = 0; arm < 8; ++arm) {
        for (int i = 0; i < 26; ++i) {
            double t = i / 25.0;
            double radius = 70 + t * 520;
            double a = arm * kPi / 4 + t * 2.4;
            double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a) * 0.82;
            if (x < -20 || x > kWidth + 20 || y < -20 || y > kHeight + 20) continue;
            glowing_bullet(cr, x, y, 7 + 5 * (1 - t), bullet_hue(arm % 8));
        }
    }
}

void play_mark(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    set(cr, {0, 0, 0}, 0.55);
    cairo_fill_preserve(cr);
    set(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r * 0.32, cy - r * 0.48);
    cairo_line_to(cr, cx + r * 0.52, cy);
    cairo_line_to(cr, cx - r * 0.32, cy + r * 0.48);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

cairo_surface_t* paint_preview() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(s);
    cairo_surface_t* space = paint_space();
    // The 640 x 480 backdrop across the width, its middle band kept.
    const double k = kWidth / 640.0;
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, space, 0, -(480 - kHeight / k) / 2);
    cairo_paint_with_alpha(cr, 0.8);
    cairo_identity_matrix(cr);
    cairo_surface_destroy(space);

    const double witch_x = 600, witch_y = 215;
    flower(cr, witch_x, witch_y);
    glow(cr, witch_x, witch_y, 170, {1.0, 0.35, 0.75}, 0.4);
    draw_witch_bust(cr, witch_x, witch_y - 10, 3.6);

    // The ship, low on the field, in a blue glow.
    glow(cr, 600, 540, 70, {0.3, 0.7, 1.0}, 0.5);
    draw_hero_ship(cr, 600, 540, 2.2);

    play_mark(cr, 1080, 520, 62);
    cairo_destroy(cr);
    return s;
}
