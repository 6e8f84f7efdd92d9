// The two characters: the pilot (hero) and the witch (the boss). Each has a
// three-cell idle animation, shown in the order 0 1 2 1, and a title portrait
// drawn facing right (the title mirrors the witch's so the two face each other).
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

namespace {

// Draws the pilot and the witch as vector shapes, back to front, so the order of the steps decides
// what hides what. Each figure takes a head centre and a unit u, with offsets in multiples of u,
// so one routine serves the small animation cells and the large busts. Most shapes are filled with
// the path preserved and then stroked by outline, which empties the path for the next one. The
// paint functions choose size and pose, and hand the finished surface to the caller.
const Rgb kSkin{1.0, 0.86, 0.76};
const Rgb kLine{0.12, 0.07, 0.14};

// Stroking also clears the path, so this comes last for a shape. A fill before it must preserve
// the path, or nothing is left to stroke.
void outline(cairo_t* cr, double w) {
    set(cr, kLine);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// Keeps the path for a following outline. Above y0 and below y1 cairo extends the end colours, so
// the range need not match the shape exactly. The context holds its own reference to p, so it can
// be destroyed here.
void fill_v(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    stop(p, 0, top);
    stop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// A round face with big eyes, u = face radius; look shifts the eyes sideways.
void face(cairo_t* cr, double cx, double cy, double u, Rgb iris, double look, bool smile) {
    // The path must be empty on entry, or cairo_arc would join the disc to the last point by a
    // line.
    cairo_arc(cr, cx, cy, u, 0, 2 * kPi);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - u * 0.3, cy - u * 0.3, u * 0.1, cx, cy, u);
    stop(p, 0, {1, 0.95, 0.9});
    stop(p, 1, kSkin);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, u * 0.08);
    for (double sg : {-1.0, 1.0}) {
        // sg picks the eye, while look moves both the same way: with u = 7 and look = 0.4 they
        // stand 2.66 either side of the centre, each shifted 0.34 to the right.
        double ex = cx + sg * u * 0.38 + look * u * 0.12, ey = cy + u * 0.12;
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        // An ellipse is a unit circle under a scale. The path survives the restore, and the
        // gradient below is then set in unscaled coordinates.
        cairo_scale(cr, u * 0.2, u * 0.28);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_pattern_t* e = cairo_pattern_create_linear(0, ey - u * 0.28, 0, ey + u * 0.28);
        stop(e, 0, scale(iris, 0.35));
        stop(e, 1, mix(iris, {1, 1, 1}, 0.3));
        cairo_set_source(cr, e);
        cairo_fill(cr);
        cairo_pattern_destroy(e);
        set(cr, {1, 1, 1});
        cairo_arc(cr, ex - u * 0.06, ey - u * 0.1, u * 0.07, 0, 2 * kPi);
        cairo_fill(cr);
        // Blush.
        set(cr, {1, 0.5, 0.55}, 0.35);
        cairo_arc(cr, cx + sg * u * 0.55, cy + u * 0.45, u * 0.12, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // The round cap outlives this function, so later strokes on the same context, such as the
    // witch's hat band, get rounded ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (smile) {
        cairo_arc(cr, cx + look * u * 0.1, cy + u * 0.5, u * 0.15, 0.4, kPi - 0.4);
    } else {
        cairo_move_to(cr, cx - u * 0.1 + look * u * 0.1, cy + u * 0.6);
        cairo_line_to(cr, cx + u * 0.12 + look * u * 0.1, cy + u * 0.58);
    }
    set(cr, {0.55, 0.15, 0.2});
    cairo_set_line_width(cr, u * 0.07);
    cairo_stroke(cr);
}

// ---------- the pilot ----------

const Rgb kPilotHair{0.98, 0.62, 0.18};
const Rgb kPilotSuit{0.2, 0.42, 0.9};

// The pilot at unit scale u (1 for the 32 x 42 cell), head centre (cx, cy);
// sway moves her scarf, bust draws only down to the chest.
void pilot(cairo_t* cr, double cx, double cy, double u, double sway, double look, bool bust) {
    // Scarf tails streaming behind.
    cairo_move_to(cr, cx - 3 * u, cy + 8 * u);
    // Only the free end follows sway: its tip goes from cy + 6.5u at sway -1 to cy + 9.5u at sway
    // 1, while the end at the neck stays put.
    cairo_curve_to(cr, cx - 9 * u, cy + (9 + sway) * u, cx - 12 * u, cy + (6 - sway) * u,
                   cx - 15 * u, cy + (8 + sway * 1.5) * u);
    cairo_line_to(cr, cx - 14 * u, cy + (11 + sway) * u);
    cairo_curve_to(cr, cx - 10 * u, cy + (11 - sway) * u, cx - 7 * u, cy + 12 * u, cx - 2 * u,
                   cy + 11 * u);
    cairo_close_path(cr);
    set(cr, {0.95, 0.2, 0.25});
    cairo_fill_preserve(cr);
    outline(cr, 0.7 * u);
    // Body in a flight jacket; the bust gets real shoulders and sleeves.
    double bottom = bust ? cy + 40 * u : cy + 27 * u;
    // In units of u. It places the control points, which only pull the curve; the hem itself lands
    // at sh - 1, so 8u or 12u either side.
    double sh = bust ? 13 : 9;
    cairo_move_to(cr, cx - 5 * u, cy + 8 * u);
    cairo_curve_to(cr, cx - sh * u, cy + 9 * u, cx - (sh + 1) * u, cy + 14 * u, cx - (sh - 1) * u,
                   bottom);
    cairo_line_to(cr, cx + (sh - 1) * u, bottom);
    cairo_curve_to(cr, cx + (sh + 1) * u, cy + 14 * u, cx + sh * u, cy + 9 * u, cx + 5 * u,
                   cy + 8 * u);
    cairo_close_path(cr);
    fill_v(cr, cy + 8 * u, bottom, mix(kPilotSuit, {1, 1, 1}, 0.25), scale(kPilotSuit, 0.6));
    outline(cr, 0.8 * u);
    if (bust) {
        // Sleeve seams, a white collar and the zip.
        for (double sg : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + sg * 8 * u, cy + 11 * u);
            cairo_curve_to(cr, cx + sg * 7 * u, cy + 20 * u, cx + sg * 8 * u, cy + 30 * u,
                           cx + sg * 8.5 * u, bottom);
            set(cr, scale(kPilotSuit, 0.45));
            cairo_set_line_width(cr, 0.5 * u);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + sg * 1 * u, cy + 9 * u);
            cairo_line_to(cr, cx + sg * 6 * u, cy + 9.5 * u);
            cairo_line_to(cr, cx + sg * 2 * u, cy + 15 * u);
            cairo_close_path(cr);
            set(cr, {0.95, 0.95, 1});
            cairo_fill_preserve(cr);
            outline(cr, 0.4 * u);
            // Shoulder patch.
            round_rect(cr, cx + sg * 11 * u - 1.6 * u, cy + 16 * u, 3.2 * u, 4 * u, 0.8 * u);
            set(cr, {0.95, 0.3, 0.3});
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx, cy + 14 * u);
        cairo_line_to(cr, cx, bottom);
        set(cr, {0.85, 0.85, 0.95});
        cairo_set_line_width(cr, 0.5 * u);
        cairo_stroke(cr);
    }
    // Belt and chest emblem.
    set(cr, {0.95, 0.85, 0.4});
    cairo_rectangle(cr, cx - 8 * u, cy + (bust ? 30 : 20) * u, 16 * u, 1.6 * u);
    cairo_fill(cr);
    // The emblem takes the belt's colour, because none is set between the two.
    double ex = bust ? cx + 5 * u : cx + 3 * u, ey = bust ? cy + 19 * u : cy + 15 * u;
    cairo_move_to(cr, ex, ey - 3 * u);
    cairo_line_to(cr, ex + 2 * u, ey);
    cairo_line_to(cr, ex, ey + 3 * u);
    cairo_line_to(cr, ex - 2 * u, ey);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (!bust) {  // boots
        set(cr, {0.25, 0.18, 0.2});
        cairo_rectangle(cr, cx - 6 * u, cy + 26 * u, 4.5 * u, 2.5 * u);
        cairo_rectangle(cr, cx + 1.5 * u, cy + 26 * u, 4.5 * u, 2.5 * u);
        cairo_fill(cr);
    }
    // Scarf knot.
    cairo_arc(cr, cx, cy + 8.5 * u, 3.2 * u, 0, 2 * kPi);
    set(cr, {1.0, 0.28, 0.3});
    cairo_fill_preserve(cr);
    outline(cr, 0.7 * u);
    // Back hair, face, fringe.
    cairo_arc(cr, cx, cy - 0.5 * u, 8.8 * u, kPi * 0.85, kPi * 2.15);
    cairo_curve_to(cr, cx + 9 * u, cy + 4 * u, cx + 8 * u, cy + 6 * u, cx + 6 * u, cy + 7 * u);
    cairo_line_to(cr, cx - 6 * u, cy + 7 * u);
    cairo_close_path(cr);
    set(cr, scale(kPilotHair, 0.8));
    cairo_fill_preserve(cr);
    outline(cr, 0.7 * u);
    face(cr, cx, cy + 0.5 * u, 7 * u, {0.1, 0.55, 0.3}, look, true);
    cairo_move_to(cr, cx - 8.5 * u, cy + 1 * u);
    // The control points at cy - 9u lift the middle of the curve to cy - 6.5u, which is also the
    // top of the face (0.5u - 7u), so the fringe starts right at the crown.
    cairo_curve_to(cr, cx - 8 * u, cy - 9 * u, cx + 8 * u, cy - 9 * u, cx + 8.5 * u, cy + 1 * u);
    cairo_line_to(cr, cx + 5 * u, cy - 2 * u);
    cairo_line_to(cr, cx + 3 * u, cy + 0.5 * u);
    cairo_line_to(cr, cx + 1 * u, cy - 2.5 * u);
    cairo_line_to(cr, cx - 2 * u, cy + 0.5 * u);
    cairo_line_to(cr, cx - 4 * u, cy - 2 * u);
    cairo_line_to(cr, cx - 6 * u, cy + 1.5 * u);
    cairo_close_path(cr);
    fill_v(cr, cy - 8 * u, cy + 1 * u, mix(kPilotHair, {1, 1, 0.8}, 0.35), kPilotHair);
    outline(cr, 0.7 * u);
    // Goggles on the forehead.
    set(cr, {0.3, 0.25, 0.3});
    cairo_rectangle(cr, cx - 8 * u, cy - 4.6 * u, 16 * u, 1.3 * u);
    cairo_fill(cr);
    for (double sg : {-1.0, 1.0}) {
        cairo_arc(cr, cx + sg * 3.3 * u, cy - 4 * u, 2.3 * u, 0, 2 * kPi);
        set(cr, {0.55, 0.9, 1.0});
        cairo_fill_preserve(cr);
        outline(cr, 0.6 * u);
        set(cr, {1, 1, 1}, 0.9);
        cairo_arc(cr, cx + sg * 3.3 * u - 0.7 * u, cy - 4.7 * u, 0.6 * u, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

// ---------- the witch ----------

const Rgb kCloak{0.33, 0.14, 0.55};
const Rgb kWitchHair{0.86, 0.88, 0.98};

// The witch at unit scale u, head centre (cx, cy); flap moves her cloak hem,
// pulse brightens her staff's orb.
void witch(cairo_t* cr, double cx, double cy, double u, double flap, double pulse, bool bust) {
    // The bust's hem lies beyond the portrait's lower edge: 62 + 44 * 3 = 194 on an image 164
    // high.
    double hem = bust ? cy + 44 * u : cy + 27 * u;
    // Staff behind her right hand.
    double sx = cx + 11 * u;
    cairo_move_to(cr, sx, cy - 4 * u);
    cairo_line_to(cr, sx + (bust ? 0 : -0.5 * u), hem + (bust ? 0 : 1 * u));
    set(cr, {0.45, 0.28, 0.15});
    cairo_set_line_width(cr, 1.6 * u);
    cairo_stroke(cr);
    // Long silver hair, behind the cloak so it frames the face.
    cairo_move_to(cr, cx - 7 * u, cy - 2 * u);
    cairo_curve_to(cr, cx - 9 * u, cy + 6 * u, cx - (9 + flap * 0.5) * u, cy + 12 * u,
                   cx - (8 + flap * 0.5) * u, cy + 17 * u);
    cairo_line_to(cr, cx + 8 * u, cy + 17 * u);
    cairo_curve_to(cr, cx + 9 * u, cy + 10 * u, cx + 9 * u, cy + 4 * u, cx + 7 * u, cy - 2 * u);
    cairo_close_path(cr);
    fill_v(cr, cy - 2 * u, cy + 15 * u, kWitchHair, {0.6, 0.62, 0.85});
    outline(cr, 0.7 * u);
    // Cloak.
    cairo_move_to(cr, cx - 4 * u, cy + 6 * u);
    // The hem swings sideways rather than widening. At flap 1.2 its corners stand 15.2u left and
    // 12.28u right of cx; at -0.8 they stand 13.2u and 13.48u away.
    cairo_curve_to(cr, cx - 10 * u, cy + 12 * u, cx - (13 + flap) * u, hem - 6 * u,
                   cx - (14 + flap) * u, hem);
    cairo_curve_to(cr, cx - 7 * u, hem - (1.5 - flap * 0.5) * u, cx - 2 * u, hem + 0.5 * u, cx,
                   hem - 1 * u);
    cairo_curve_to(cr, cx + 4 * u, hem + 0.5 * u, cx + 9 * u, hem - (1.5 + flap * 0.5) * u,
                   cx + (13 - flap * 0.6) * u, hem);
    cairo_curve_to(cr, cx + 12 * u, hem - 6 * u, cx + 10 * u, cy + 12 * u, cx + 4 * u, cy + 6 * u);
    cairo_close_path(cr);
    fill_v(cr, cy + 6 * u, hem, mix(kCloak, {1, 1, 1}, 0.15), scale(kCloak, 0.45));
    outline(cr, 0.8 * u);
    // Dress front with a gold trim.
    cairo_move_to(cr, cx - 3 * u, cy + 8 * u);
    cairo_line_to(cr, cx - 5.5 * u, hem - 1 * u);
    cairo_line_to(cr, cx + 5.5 * u, hem - 1 * u);
    cairo_line_to(cr, cx + 3 * u, cy + 8 * u);
    cairo_close_path(cr);
    fill_v(cr, cy + 8 * u, hem, {0.15, 0.1, 0.25}, {0.06, 0.03, 0.1});
    set(cr, {0.95, 0.78, 0.3});
    // fill_v kept the path, so this stroke runs round the whole front. outline would set the dark
    // line colour instead.
    cairo_set_line_width(cr, 0.7 * u);
    cairo_stroke(cr);
    // Hands on the staff.
    set(cr, kSkin);
    cairo_arc(cr, sx, cy + 12 * u, 1.7 * u, 0, 2 * kPi);
    cairo_fill_preserve(cr);
    outline(cr, 0.5 * u);
    face(cr, cx, cy + 1 * u, 6.5 * u, {0.85, 0.1, 0.25}, 0.6, false);
    // Fringe.
    cairo_move_to(cr, cx - 7 * u, cy + 1 * u);
    // This curve peaks at cy - 4.25u, below the top of the face at cy - 5.5u. The hat's brim, from
    // cy - 6.6u to cy - 1.4u at the middle, covers the gap, so it must be drawn later.
    cairo_curve_to(cr, cx - 6 * u, cy - 6 * u, cx + 6 * u, cy - 6 * u, cx + 7 * u, cy + 1 * u);
    cairo_line_to(cr, cx + 3 * u, cy - 1.5 * u);
    cairo_line_to(cr, cx, cy + 0.5 * u);
    cairo_line_to(cr, cx - 3 * u, cy - 1.5 * u);
    cairo_close_path(cr);
    set(cr, kWitchHair);
    cairo_fill_preserve(cr);
    outline(cr, 0.6 * u);
    // Pointed hat with a bent tip and a crimson band.
    cairo_save(cr);
    // The brim is a unit circle stretched to 13u by 2.6u. Restoring before the outline keeps the
    // line even; under the stretch it would be far thicker at the sides.
    cairo_translate(cr, cx, cy - 4 * u);
    cairo_scale(cr, 13 * u, 2.6 * u);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    set(cr, scale(kCloak, 0.7));
    cairo_fill_preserve(cr);
    outline(cr, 0.7 * u);
    cairo_move_to(cr, cx - 7 * u, cy - 4.5 * u);
    cairo_curve_to(cr, cx - 4 * u, cy - 10 * u, cx - 1 * u, cy - 14 * u, cx + (2 - flap * 0.3) * u,
                   cy - 17 * u);
    cairo_curve_to(cr, cx + 4 * u, cy - 16 * u, cx + 6 * u, cy - 14 * u, cx + (8 + flap * 0.4) * u,
                   cy - 15 * u);
    cairo_curve_to(cr, cx + 5 * u, cy - 12 * u, cx + 4 * u, cy - 9 * u, cx + 7 * u, cy - 4.5 * u);
    cairo_close_path(cr);
    fill_v(cr, cy - 17 * u, cy - 4 * u, mix(kCloak, {1, 1, 1}, 0.2), scale(kCloak, 0.6));
    outline(cr, 0.7 * u);
    cairo_move_to(cr, cx - 6.5 * u, cy - 6.5 * u);
    cairo_line_to(cr, cx + 6.5 * u, cy - 6.5 * u);
    set(cr, {0.9, 0.15, 0.3});
    cairo_set_line_width(cr, 1.6 * u);
    cairo_stroke(cr);
    // The staff's orb.
    glow(cr, sx, cy - 6 * u, (5 + pulse * 2) * u, {1.0, 0.35, 0.75}, 0.6 + pulse * 0.3);
    // The orb's lower edge at cy - 3.9u just overlaps the staff's top at cy - 4u. It comes after
    // the hat because the brim reaches 13u, past the staff at 11u.
    cairo_arc(cr, sx, cy - 6 * u, 2.1 * u, 0, 2 * kPi);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(sx - 0.7 * u, cy - 6.7 * u, 0, sx, cy - 6 * u, 2.1 * u);
    stop(p, 0, {1, 1, 1});
    stop(p, 1, {1.0, 0.3, 0.7});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Paints three cells side by side, calling draw with the context, the cell's left edge and its
// index. Destroying the context leaves the surface alive for the caller, who owns it.
cairo_surface_t* sheet(int w, int h, auto&& draw) {
    cairo_surface_t* s = new_image(3 * w, h);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, i * w, 0, w, h);
        // Keeps a figure inside its cell: the witch's cloak reaches 15.2 left of a centre at 15
        // and would mark the cell before. Clips intersect, so without the save and restore the
        // second cell would come out empty.
        cairo_clip(cr);
        draw(cr, i * w, i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}

}  // namespace

// Cell 1 is the halfway pose, so the order 0 1 2 1 swings back and forth without a jump. At bob 0
// the boots end at 12.5 + 28.5 = 41, within the 42 rows.
cairo_surface_t* paint_hero_anim() {
    return sheet(32, 42, [](cairo_t* cr, double ox, int i) {
        const double bob[3] = {0, -0.7, -1.4}, sway[3] = {-1, 0, 1};
        pilot(cr, ox + 17, 12.5 + bob[i], 1.0, sway[i], 0.4, false);
    });
}

// The head sits at 15 to leave room for the staff at 26. The hem meets the cell's bottom at 19 +
// 27 = 46 when bob is 0, and the hat's tip reaches 0.5 at the highest bob.
cairo_surface_t* paint_witch_anim() {
    return sheet(32, 46, [](cairo_t* cr, double ox, int i) {
        const double bob[3] = {0, -0.8, -1.5}, flap[3] = {-0.8, 0.2, 1.2};
        witch(cr, ox + 15, 19 + bob[i], 1.0, flap[i], i * 0.5, false);
    });
}

// At u = 3.3 the jacket runs to 48 + 132 = 180, past the 164 rows, so its flat lower end stays out
// of sight. The scarf's tip ends 2.5 from the left edge.
cairo_surface_t* paint_hero_portrait() {
    cairo_surface_t* s = new_image(100, 164);
    cairo_t* cr = cairo_create(s);
    pilot(cr, 52, 48, 3.3, 0.5, 0.6, true);
    cairo_destroy(cr);
    return s;
}

// The head is left of the middle so that the staff, at 46 + 33 = 79, has room for the orb's glow.
cairo_surface_t* paint_witch_portrait() {
    cairo_surface_t* s = new_image(100, 164);
    cairo_t* cr = cairo_create(s);
    witch(cr, 46, 62, 3.0, 0.4, 0.6, true);
    cairo_destroy(cr);
    return s;
}

// Same pose as the portrait. The context comes back with its line cap, line width and source
// changed, so a caller that goes on drawing must set its own or save and restore around the call.
void draw_witch_bust(cairo_t* cr, double cx, double cy, double u) {
    witch(cr, cx, cy, u, 0.4, 0.6, true);
}
