// The player's fighter in three banks, the enemy fighter and the imp.
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

namespace {

// Outline colour shared by the wings, engine pods and fuselage of the hero ship, so its parts read
// as one drawing.
const Rgb kInk{0.06, 0.08, 0.18};

// One wing (sign -1 left, +1 right), foreshortened by k when the ship banks.
void wing(cairo_t* cr, double cx, double sign, double k, Rgb hull, Rgb accent) {
    // Maps a distance outward from the centre line to an x. The sign mirrors it and k shrinks it,
    // while heights stay as written. Banking left, cx is 15.2 in the first cell's terms, so the
    // left tip at dx 13.5 lands at 15.2 - 0.68 * 13.5 = 6.02.
    auto X = [&](double dx) { return cx + sign * k * dx; };
    cairo_move_to(cr, X(2.5), 13);
    cairo_line_to(cr, X(13.5), 27);
    cairo_line_to(cr, X(13.5), 31.5);
    cairo_line_to(cr, X(9), 30.5);
    cairo_line_to(cr, X(3.5), 31);
    cairo_close_path(cr);
    // The gradient's ends go through X as well, so the shading is mirrored and squeezed with the
    // wing and still darkens towards the tip.
    cairo_pattern_t* p = cairo_pattern_create_linear(X(0), 14, X(14), 30);
    stop(p, 0, hull);
    stop(p, 1, scale(hull, 0.62));
    cairo_set_source(cr, p);
    // The path has to survive this fill, because the ink outline below strokes the same shape; a
    // plain fill would clear it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, kInk);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // Accent stripe and a red tip light.
    set(cr, accent);
    cairo_move_to(cr, X(5), 21);
    cairo_line_to(cr, X(12), 28.5);
    cairo_line_to(cr, X(12), 30);
    cairo_line_to(cr, X(5), 24);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, {1, 0.3, 0.3});
    // Only the light's centre goes through X. Its width stays 1.6 on a foreshortened wing, and
    // taking off 0.8 centres it for either sign.
    cairo_rectangle(cr, X(13.5) - 0.8, 27.2, 1.6, 2.4);
    cairo_fill(cr);
}

// Paints one 32 x 43 cell with its left edge at ox, back to front: flames, wings, pods, fuselage,
// canopy. A bank of -1, 0 or 1 shifts the centre line by 0.8 towards the banked side. Nothing here
// clips, so a caller with neighbouring cells must do that itself.
void hero_cell(cairo_t* cr, double ox, int bank) {
    double cx = ox + 16 + bank * 0.8;
    // The wing on the banked side is the shortened one: a bank of -1 gives kl 0.68 and kr 1.
    double kl = bank < 0 ? 0.68 : 1.0, kr = bank > 0 ? 0.68 : 1.0;
    Rgb hull{0.86, 0.9, 0.97}, accent{0.18, 0.42, 0.98};
    // Engine flames first, under the hull.
    for (double e : {-4.5, 4.5}) {
        // Each engine takes the factor of the wing on its side, so it moves in with that wing. The
        // pod loop below repeats this sum, and the two must agree or the flames leave their pods.
        double ex = cx + e * (e < 0 ? kl : kr);
        glow(cr, ex, 36, 6, {0.3, 0.7, 1.0}, 0.7);
        // Runs exactly the length of the flame, so it reaches zero alpha at the tip, half a pixel
        // above the cell's lower edge.
        cairo_pattern_t* f = cairo_pattern_create_linear(0, 32, 0, 42.5);
        stop(f, 0, {1, 1, 1});
        stop(f, 0.4, {0.45, 0.85, 1});
        stop(f, 1, {0.2, 0.4, 1}, 0);
        cairo_set_source(cr, f);
        cairo_move_to(cr, ex - 1.8, 32);
        cairo_line_to(cr, ex + 1.8, 32);
        cairo_line_to(cr, ex, 42.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(f);
    }
    // The shortened wing is also dimmed to 80%, which makes it seem to turn away.
    wing(cr, cx, -1, kl, bank < 0 ? scale(hull, 0.8) : hull, accent);
    wing(cr, cx, 1, kr, bank > 0 ? scale(hull, 0.8) : hull, accent);
    // Engine pods.
    for (double e : {-4.5, 4.5}) {
        double ex = cx + e * (e < 0 ? kl : kr);
        round_rect(cr, ex - 2, 25, 4, 8, 1.5);
        set(cr, {0.45, 0.5, 0.62});
        cairo_fill_preserve(cr);
        set(cr, kInk);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    // Fuselage: a slim hull from the nose down to the tail.
    double sx = 1.0 - 0.12 * std::abs(bank);
    // From here x counts from the centre line, and a bank narrows the hull to 0.88 of its width
    // without changing its length.
    cairo_save(cr);
    cairo_translate(cr, cx, 0);
    cairo_scale(cr, sx, 1);
    cairo_move_to(cr, 0, 2);
    cairo_curve_to(cr, 2.5, 6, 4.5, 14, 4.2, 22);
    cairo_line_to(cr, 3.4, 33);
    cairo_line_to(cr, -3.4, 33);
    cairo_line_to(cr, -4.2, 22);
    cairo_curve_to(cr, -4.5, 14, -2.5, 6, 0, 2);
    cairo_close_path(cr);
    // Sliding both ends by the bank moves the white highlight across the hull as if it rolled: it
    // lies at x -0.45 when level and 1.55 when banked right.
    cairo_pattern_t* p = cairo_pattern_create_linear(-4.5 + bank * 2, 0, 4.5 + bank * 2, 0);
    stop(p, 0, scale(hull, 0.7));
    stop(p, 0.45, {1, 1, 1});
    stop(p, 1, scale(hull, 0.6));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, kInk);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // Spine stripe and the canopy.
    set(cr, accent);
    cairo_rectangle(cr, -0.8, 21, 1.6, 10);
    cairo_fill(cr);
    // Cairo fixes path points as they are added, so the scaled circle stays an ellipse, 2.1 by
    // 4.62 in radius, after the restore. The gradient that fills it is then laid out in unscaled
    // units.
    cairo_save(cr);
    cairo_translate(cr, bank * 0.6, 13);
    cairo_scale(cr, 1.0, 2.2);
    cairo_arc(cr, 0, 0, 2.1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 9, 0, 17);
    stop(g, 0, {0.85, 1, 1});
    stop(g, 1, {0.05, 0.45, 0.75});
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

}  // namespace

// Lays the three banks side by side in one strip, in the order of the array below. The caller owns
// the surface returned; destroying the context drops only the context's own reference.
cairo_surface_t* paint_hero_ship() {
    cairo_surface_t* s = new_image(96, 43);
    cairo_t* cr = cairo_create(s);
    const int banks[3] = {0, -1, 1};  // level, left, right
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // Keeps glows out of the next cell. A clip can only shrink, so without the restore the
        // second cell would be cut against the first and come out empty.
        cairo_rectangle(cr, i * 32, 0, 32, 43);
        cairo_clip(cr);
        hero_cell(cr, i * 32, banks[i]);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}

// A crimson interceptor flying down the screen towards the player.
cairo_surface_t* paint_enemy_fighter() {
    const int w = 40, h = 36;
    cairo_surface_t* s = new_image(w, h);
    cairo_t* cr = cairo_create(s);
    double cx = w / 2.0;
    Rgb hull{0.78, 0.16, 0.3}, dark{0.35, 0.05, 0.15};
    // Painted before the wings and hull, which then cover the inner part of the glows.
    for (double e : {-6.0, 6.0}) glow(cr, cx + e, 5, 6, {1.0, 0.45, 0.8}, 0.8);
    // Forward-swept wings.
    for (double sg : {-1.0, 1.0}) {
        cairo_move_to(cr, cx + sg * 3, 8);
        cairo_line_to(cr, cx + sg * 19, 4);
        cairo_line_to(cr, cx + sg * 17, 10);
        cairo_line_to(cr, cx + sg * 8, 24);
        cairo_line_to(cr, cx + sg * 3, 24);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx, 6, cx + sg * 18, 14);
        stop(p, 0, hull);
        stop(p, 1, dark);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        set(cr, {0.12, 0.02, 0.06});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        set(cr, {1.0, 0.8, 0.3});
        cairo_rectangle(cr, cx + sg * 16 - 1, 5, 2, 2);
        cairo_fill(cr);
    }
    // Hull pointing down, with a glowing eye.
    cairo_move_to(cr, cx, 34);
    cairo_curve_to(cr, cx + 5, 26, cx + 6, 12, cx + 4, 2);
    cairo_line_to(cr, cx - 4, 2);
    cairo_curve_to(cr, cx - 6, 12, cx - 5, 26, cx, 34);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - 6, 0, cx + 6, 0);
    stop(p, 0, dark);
    stop(p, 0.45, {1.0, 0.55, 0.6});
    stop(p, 1, dark);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, {0.12, 0.02, 0.06});
    // Uses the line width of 1 left over from the wing loop, since no restore has undone it.
    cairo_stroke(cr);
    glow(cr, cx, 22, 5, {1, 0.9, 0.3}, 0.9);
    set(cr, {1, 1, 0.8});
    cairo_arc(cr, cx, 22, 1.6, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// A little bat-winged familiar.
cairo_surface_t* paint_imp() {
    cairo_surface_t* s = new_image(32, 32);
    cairo_t* cr = cairo_create(s);
    Rgb skin{0.45, 0.2, 0.6};
    // Wings go down before the body, whose disc of radius 8 then hides their inner ends.
    for (double sg : {-1.0, 1.0}) {
        cairo_move_to(cr, 16 + sg * 4, 14);
        cairo_curve_to(cr, 16 + sg * 10, 4, 16 + sg * 15, 8, 16 + sg * 15.5, 10);
        cairo_curve_to(cr, 16 + sg * 13, 13, 16 + sg * 12, 17, 16 + sg * 12, 20);
        cairo_curve_to(cr, 16 + sg * 10, 18, 16 + sg * 8, 19, 16 + sg * 5, 20);
        cairo_close_path(cr);
        set(cr, scale(skin, 0.7));
        cairo_fill(cr);
        // Horn.
        cairo_move_to(cr, 16 + sg * 3, 9);
        cairo_line_to(cr, 16 + sg * 6.5, 3);
        cairo_line_to(cr, 16 + sg * 5.5, 10);
        set(cr, {0.95, 0.85, 0.7});
        cairo_fill(cr);
    }
    // The inner circle sits up and to the left of the outer one, which puts the highlight off
    // centre and makes the disc look round.
    cairo_pattern_t* p = cairo_pattern_create_radial(14, 13, 1, 16, 17, 9);
    stop(p, 0, mix(skin, {1, 1, 1}, 0.4));
    stop(p, 1, skin);
    cairo_set_source(cr, p);
    cairo_arc(cr, 16, 17, 8, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (double sg : {-1.0, 1.0}) {
        set(cr, {1, 0.85, 0.2});
        cairo_arc(cr, 16 + sg * 3, 16, 1.8, 0, 2 * kPi);
        cairo_fill(cr);
    }
    set(cr, {0.2, 0.02, 0.1});
    cairo_set_line_width(cr, 1);
    // With y growing downwards, these angles sweep through the bottom of the circle, so the mouth
    // curves up into a grin.
    cairo_arc(cr, 16, 19.5, 3, 0.3, kPi - 0.3);
    cairo_stroke(cr);
    // Tail.
    cairo_move_to(cr, 16, 25);
    cairo_curve_to(cr, 17, 29, 21, 29, 22, 26);
    set(cr, scale(skin, 0.7));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

// Draws the level ship centred on (cx, cy) and leaves the caller's transform as it was. The
// offsets are half the cell, 16 and 21.5, times k because the translation comes before the scale:
// at (600, 540) with k 2.2 the cell starts at (564.8, 492.7).
void draw_hero_ship(cairo_t* cr, double cx, double cy, double k) {
    cairo_save(cr);
    cairo_translate(cr, cx - 16 * k, cy - 21.5 * k);
    cairo_scale(cr, k, k);
    hero_cell(cr, 0, 0);
    cairo_restore(cr);
}
