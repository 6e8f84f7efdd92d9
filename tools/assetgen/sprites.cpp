// The ship's shot, its hit marker and death pieces, and the flares that
// bloom where an enemy dies (drawn additively, so black means nothing).
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

// A soft halo with a sharp needle over it, pointing up the image.
cairo_surface_t* paint_player_shot() {
    const int w = 10, h = 28;
    cairo_surface_t* s = new_image(w, h);
    cairo_t* cr = cairo_create(s);
    Rgb tint{0.45, 0.85, 1.0};
    cairo_save(cr);
    // Moving to the centre before scaling squeezes the halo about the middle of the image. Its
    // radius of 14 becomes 5.32 across and 14 down, close to the half size of 5 by 14.
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, 0.38, 1.0);
    glow(cr, 0, 0, 14, tint, 0.6);
    cairo_restore(cr);
    // Needle: pointed head at the top, a fading tail below.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, h - 1);
    stop(p, 0, {1, 1, 1}, 1);
    stop(p, 0.45, {0.8, 0.95, 1}, 1);
    stop(p, 1, tint, 0);
    cairo_set_source(cr, p);
    // The tail is cut at y 26, one pixel before the gradient ends, where alpha is down to about
    // 0.07, so the blunt end hardly shows.
    cairo_move_to(cr, w / 2.0, 1);
    cairo_line_to(cr, w / 2.0 + 2.6, 7);
    cairo_line_to(cr, w / 2.0 + 1.6, h - 2);
    cairo_line_to(cr, w / 2.0 - 1.6, h - 2);
    cairo_line_to(cr, w / 2.0 - 2.6, 7);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return s;
}

cairo_surface_t* paint_hit_marker() {
    const int n = 28;
    const double c = n / 2.0;
    cairo_surface_t* s = new_image(n, n);
    cairo_t* cr = cairo_create(s);
    // Outer ring of four arcs with ticks: turning it reads as a spinning sight.
    Rgb ring{1.0, 0.35, 0.45};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        // Each arc stops 0.25 radians short of its quarter at both ends. That leaves gaps of about
        // 5.5 pixels at radius 11, centred on the angle a, where the tick is drawn.
        double a = i * kPi / 2;
        set(cr, ring, 0.35);
        cairo_set_line_width(cr, 3.0);
        // Stroked twice, wide and faint and then thin and bright, for a soft edge. A stroke clears
        // the path, so the arc is given again.
        cairo_arc(cr, c, c, 11.0, a + 0.25, a + kPi / 2 - 0.25);
        cairo_stroke(cr);
        set(cr, mix(ring, {1, 1, 1}, 0.45), 0.95);
        cairo_set_line_width(cr, 1.2);
        cairo_arc(cr, c, c, 11.0, a + 0.25, a + kPi / 2 - 0.25);
        cairo_stroke(cr);
        cairo_move_to(cr, c + std::cos(a) * 8.0, c + std::sin(a) * 8.0);
        cairo_line_to(cr, c + std::cos(a) * 5.5, c + std::sin(a) * 5.5);
        cairo_stroke(cr);
    }
    // The true hitbox: a small white dot with a red rim.
    glow(cr, c, c, 5.5, {1, 0.3, 0.35}, 0.7);
    set(cr, {0.9, 0.1, 0.2});
    // The white disc of radius 2 on top leaves a one pixel rim of this one.
    cairo_arc(cr, c, c, 3.0, 0, 2 * kPi);
    cairo_fill(cr);
    set(cr, {1, 1, 1});
    cairo_arc(cr, c, c, 2.0, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

cairo_surface_t* paint_death_piece() {
    const int n = 16;
    cairo_surface_t* s = new_image(n, n);
    cairo_t* cr = cairo_create(s);
    glow(cr, 8, 8, 8, {1.0, 0.55, 0.2}, 0.8);
    // Four-pointed spark.
    set(cr, {1.0, 0.85, 0.55});
    cairo_move_to(cr, 8, 1);
    // Both control points coincide near the centre and pull the edge inwards: its middle passes
    // (9.6, 6.4) where a straight edge would pass (11.5, 4.5).
    cairo_curve_to(cr, 9, 7, 9, 7, 15, 8);
    cairo_curve_to(cr, 9, 9, 9, 9, 8, 15);
    cairo_curve_to(cr, 7, 9, 7, 9, 1, 8);
    cairo_curve_to(cr, 7, 7, 7, 7, 8, 1);
    cairo_fill(cr);
    set(cr, {1, 1, 1});
    cairo_arc(cr, 8, 8, 2.0, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

namespace {

// Draws count wedges, evenly spaced but for the jitter, each fading from alpha a to nothing at its
// point. A ray may be as short as 0.55 * r_out, so r_in has to stay below that or the wedge would
// point inwards.
void rays(cairo_t* cr, double cx, double cy, int count, double r_in, double r_out, double width,
          Rgb c, double a, Rng& rng, double jitter) {
    for (int i = 0; i < count; ++i) {
        // Jitter should stay under half the spacing to keep rays in order: 16 rays are 0.39
        // radians apart, so 0.12 either way leaves at least 0.15.
        double ang = 2 * kPi * i / count + rng.range(-jitter, jitter);
        double len = r_out * rng.range(0.55, 1.0);
        double ca = std::cos(ang), sa = std::sin(ang);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx + ca * r_in, cy + sa * r_in,
                                                         cx + ca * len, cy + sa * len);
        stop(p, 0, c, a);
        stop(p, 1, c, 0);
        cairo_set_source(cr, p);
        // A vector at right angles to the ray, so width is half the base: 3.2 gives a wedge 6.4
        // across.
        double px = -sa * width, py = ca * width;
        cairo_move_to(cr, cx + ca * r_in + px, cy + sa * r_in + py);
        cairo_line_to(cr, cx + ca * len, cy + sa * len);
        cairo_line_to(cr, cx + ca * r_in - px, cy + sa * r_in - py);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

}  // namespace

// Paints four flares in a row of 128 pixel cells. One generator with a fixed seed serves them in
// turn, so adding or removing a random draw in one cell can alter the cells after it.
cairo_surface_t* paint_effects() {
    const int n = 128;
    cairo_surface_t* s = new_image(4 * n, n);
    cairo_t* cr = cairo_create(s);
    Rng rng(0xF1A2E);
    for (int cell = 0; cell < 4; ++cell) {
        double cx = cell * n + n / 2.0, cy = n / 2.0;
        cairo_save(cr);
        cairo_rectangle(cr, cell * n, 0, n, n);
        cairo_clip(cr);
        switch (cell) {
            case 0:  // hot starburst
                glow(cr, cx, cy, 60, {1.0, 0.45, 0.12}, 0.55);
                rays(cr, cx, cy, 16, 4, 60, 3.2, {1.0, 0.8, 0.4}, 0.9, rng, 0.12);
                glow(cr, cx, cy, 22, {1, 0.95, 0.8}, 1.0);
                break;
            case 1: {  // shock ring
                glow(cr, cx, cy, 30, {0.4, 0.7, 1.0}, 0.35);
                // Bands at radii 40, 46 and 52 get thinner (7, 5, 3) and fainter (0.55, 0.40,
                // 0.25) outwards, so the wave seems to trail off.
                for (int k = 0; k < 3; ++k) {
                    double r = 40 + k * 6;
                    set(cr, {0.55, 0.85, 1.0}, 0.55 - k * 0.15);
                    cairo_set_line_width(cr, 7 - k * 2);
                    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
                    cairo_stroke(cr);
                }
                set(cr, {0.95, 1, 1}, 0.9);
                cairo_set_line_width(cr, 2);
                cairo_arc(cr, cx, cy, 41, 0, 2 * kPi);
                cairo_stroke(cr);
                break;
            }
            case 2:  // soft green-gold puff with scattered embers
                glow(cr, cx, cy, 58, {0.5, 1.0, 0.45}, 0.5);
                for (int k = 0; k < 28; ++k) {
                    // Declarators run left to right, so the angle is drawn before the radius; as
                    // arguments of one call their order would be unspecified. Even radii crowd the
                    // embers towards the centre, and the furthest reaches 50 + 7 = 57, inside the
                    // 64 of the cell.
                    double a = rng.range(0, 2 * kPi), r = rng.range(8, 50);
                    glow(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, rng.range(3, 7),
                         {1.0, 0.95, 0.55}, 0.9);
                }
                glow(cr, cx, cy, 18, {1, 1, 0.85}, 0.9);
                break;
            default:  // violet cross sparkle
                glow(cr, cx, cy, 56, {0.75, 0.35, 1.0}, 0.45);
                // No jitter keeps the arms on the axes, though their lengths still vary.
                rays(cr, cx, cy, 4, 2, 62, 5, {1, 0.85, 1}, 1.0, rng, 0.0);
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, kPi / 4);
                // Drawn about the origin because the translation already stands at the cell's
                // centre; the rotation puts this shorter cross on the diagonals.
                rays(cr, 0, 0, 4, 2, 34, 3, {0.9, 0.7, 1}, 0.8, rng, 0.0);
                cairo_restore(cr);
                glow(cr, cx, cy, 16, {1, 1, 1}, 1.0);
                break;
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}
