// Shared toolbox of the picture generators: a seeded random source, colours
// and the cairo helpers that give every sprite the same soft, glowing look.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace art {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: tiny, portable and fully determined by its seed, so every run
// paints the same stars and noise.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uni(); }
};

struct Rgb {
    double r, g, b;
};

Rgb hsv(double hue_deg, double s, double v);
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double k);
void set(cairo_t* cr, Rgb c, double a = 1.0);
void stop(cairo_pattern_t* p, double at, Rgb c, double a = 1.0);

// The eight bullet colours, one per colour cell, shared by every bullet kind.
Rgb bullet_hue(int cell);

// Blank transparent ARGB surface and a context on it.
cairo_surface_t* new_image(int w, int h);

// Radial glow: colour c at alpha a in the middle fading to nothing at r.
void glow(cairo_t* cr, double x, double y, double r, Rgb c, double a);

// A round bullet of colour c in its glow, white at the heart, for the
// pictures outside the game (the icon, the preview).
void glowing_bullet(cairo_t* cr, double x, double y, double r, Rgb c);

// Rounded rectangle path.
void round_rect(cairo_t* cr, double x, double y, double w, double h, double r);

// Smooth value noise in [0, 1] with a lattice of the given seed; fbm sums octaves.
double value_noise(double x, double y, uint32_t seed);
double fbm(double x, double y, int octaves, uint32_t seed);

}  // namespace art
