/*
 * Computes colours and noise and draws the small cairo shapes that the painters share. Colours
 * travel as plain Rgb values until set or stop hands them to cairo, and the two bullet and glow
 * painters build their radial gradients through stop. The noise is layered: fbm sums octaves of
 * value_noise, which blends hashed values from lattice. No function keeps changing state of its
 * own, but the drawing ones alter the source and path of the caller's context.
 */
#include "art.h"

#include <cmath>

namespace art {

// Each 60 degree sector has one full, one rising or falling and one empty channel, and m lifts all
// three to the value. For hsv(210, 1, 1) the sector is 3 and x is 0.5, giving (0, 0.5, 1).
Rgb hsv(double h, double s, double v) {
    h = std::fmod(h, 360.0);
    // fmod keeps the sign of its input, so -30 has to be turned into 330.
    if (h < 0) h += 360.0;
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
    Rgb o{0, 0, 0};
    switch (int(h / 60.0)) {
        case 0:
            o = {c, x, 0};
            break;
        case 1:
            o = {x, c, 0};
            break;
        case 2:
            o = {0, c, x};
            break;
        case 3:
            o = {0, x, c};
            break;
        case 4:
            o = {x, 0, c};
            break;
        default:
            o = {c, 0, x};
            break;
    }
    return {o.r + m, o.g + m, o.b + m};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

void set(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void stop(cairo_pattern_t* p, double at, Rgb c, double a) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, a);
}

// Warm to cool round the wheel, with white as cell 6 (the snow pattern
// settles its flakes in it) and violet last: red, orange, yellow, green,
// cyan, blue, white, violet.
Rgb bullet_hue(int cell) {
    static const Rgb table[8] = {
        {1.00, 0.16, 0.16},  // red
        {1.00, 0.52, 0.08},  // orange
        {1.00, 0.90, 0.12},  // yellow
        {0.22, 0.95, 0.25},  // green
        {0.10, 0.88, 1.00},  // cyan
        {0.20, 0.35, 1.00},  // blue
        {0.86, 0.92, 1.00},  // snow white
        {0.78, 0.22, 1.00},  // violet
    };
    // The mask wraps the index into the table: 8 gives red again and -1 gives violet.
    return table[cell & 7];
}

cairo_surface_t* new_image(int w, int h) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

// The arc joins whatever path is still pending on the context, so callers must have filled,
// stroked or cleared theirs first.
void glow(cairo_t* cr, double x, double y, double r, Rgb c, double a) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    stop(p, 0, c, a);
    stop(p, 0.35, c, a * 0.55);
    stop(p, 0.7, c, a * 0.18);
    stop(p, 1, c, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this drops only ours.
    cairo_pattern_destroy(p);
}

void glowing_bullet(cairo_t* cr, double x, double y, double r, Rgb c) {
    glow(cr, x, y, r * 2.0, c, 0.75);
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    stop(p, 0, {1, 1, 1});
    stop(p, 0.45, mix({1, 1, 1}, c, 0.2));
    stop(p, 0.85, c);
    stop(p, 1, scale(c, 0.7));
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void round_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the first arc from being joined by a line to an earlier current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// Unsigned arithmetic wraps, so negative coordinates hash as well as positive ones.
static double lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double value_noise(double x, double y, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // The smoothing curve is flat at both ends of a cell, which hides creases along the lattice
    // lines; 0.25 becomes about 0.156.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * value_noise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the result in [0, 1]; octaves
    // must be at least 1.
    return sum / norm;
}

}  // namespace art
