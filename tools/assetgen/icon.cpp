// The desktop icon: the boss witch over a ring of her bullets on a dark
// rounded square. It is drawn as vectors at each size rather than scaled
// from one bitmap, and the smallest sizes trade the witch for the player's
// ship, whose outline still reads at 16 pixels where her face does not.
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

namespace {

// The seven bullet colours but snow white, which would read as a hole in the ring.
constexpr int kRingCells[7] = {0, 1, 2, 3, 4, 5, 7};

void backdrop(cairo_t* cr, bool stars) {
    round_rect(cr, 8, 8, 240, 240, 44);
    cairo_pattern_t* p = cairo_pattern_create_radial(128, 118, 10, 128, 128, 170);
    stop(p, 0, {0.24, 0.10, 0.36});
    stop(p, 0.55, {0.09, 0.05, 0.20});
    stop(p, 1, {0.02, 0.02, 0.07});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_clip(cr);
    if (stars) {
        Rng rng(0x5A4E564B);  // fixed, so every run scatters the same stars
        for (int i = 0; i < 40; ++i) {
            double x = rng.range(12, 244), y = rng.range(12, 244), r = rng.range(0.6, 1.6);
            set(cr, {0.85, 0.88, 1.0}, rng.range(0.35, 0.8));
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            cairo_fill(cr);
        }
    }
    // A faint rim so the square keeps its edge on a dark panel.
    round_rect(cr, 9, 9, 238, 238, 43);
    set(cr, {0.70, 0.55, 1.0}, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void bullet_ring(cairo_t* cr, int count, double radius, double r) {
    // A soft halo along the ring first, so the bullets sit in a glow.
    cairo_pattern_t* halo =
        cairo_pattern_create_radial(128, 128, radius - r * 2.5, 128, 128, radius + r * 2.5);
    stop(halo, 0, {1.0, 0.3, 0.6}, 0);
    stop(halo, 0.5, {1.0, 0.3, 0.6}, 0.35);
    stop(halo, 1, {1.0, 0.3, 0.6}, 0);
    cairo_set_source(cr, halo);
    cairo_arc(cr, 128, 128, radius + r * 2.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    for (int i = 0; i < count; ++i) {
        double a = -kPi / 2 + 2 * kPi * i / count;
        glowing_bullet(cr, 128 + radius * std::cos(a), 128 + radius * std::sin(a), r,
                       bullet_hue(kRingCells[i % 7]));
    }
}

}  // namespace

cairo_surface_t* paint_icon(int size) {
    cairo_surface_t* s = new_image(size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / 256.0, size / 256.0);
    bool small = size <= 32;
    backdrop(cr, !small);
    if (small) {
        bullet_ring(cr, 7, 86, 20);
        // The ship fills the middle: its 32x43 cell scaled to 120 high.
        glow(cr, 128, 136, 70, {0.3, 0.7, 1.0}, 0.45);
        draw_hero_ship(cr, 128, 134, 2.8);
    } else {
        bullet_ring(cr, 14, 90, 11);
        glow(cr, 128, 118, 80, {1.0, 0.35, 0.75}, 0.35);
        draw_witch_bust(cr, 124, 108, 2.7);
    }
    cairo_destroy(cr);
    return s;
}

cairo_surface_t* paint_maskable_icon(int size) {
    // A launcher crops this to a circle or a squircle of its own: the dark
    // sky fills every pixel, and the icon shrinks into the middle four fifths
    // that every crop keeps.
    cairo_surface_t* s = new_image(size, size);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.07);
    cairo_paint(cr);
    cairo_surface_t* icon = paint_icon(size);
    cairo_translate(cr, size * 0.125, size * 0.125);
    cairo_scale(cr, 0.75, 0.75);
    cairo_set_source_surface(cr, icon, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_surface_destroy(icon);
    cairo_destroy(cr);
    return s;
}
