// The deep-space backdrop: a violet and teal nebula over near-black, dust
// and a field of stars. The game shows it at a quarter to a half of its
// strength, so it may be rich here and still leave the bullets on top.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "generators.h"

using namespace art;

cairo_surface_t* paint_space() {
    const int w = 640, h = 480;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            double u = x / 160.0, v = y / 160.0;
            // Warp the cloud a little so it swirls rather than blobs.
            double wx = fbm(u * 0.8, v * 0.8, 3, 11) * 1.6,
                   wy = fbm(u * 0.8 + 5, v * 0.8, 3, 12) * 1.6;
            double cloud = fbm(u + wx, v + wy, 5, 21);
            double veil = fbm(u * 1.7 - wy, v * 1.7 + wx, 4, 33);
            // A diagonal band where the nebula gathers.
            double band = std::exp(-std::pow((x * 0.6 - y * 0.8 + 60) / 210.0, 2));
            double n = std::clamp((cloud - 0.33) * 2.6, 0.0, 1.0) * (0.3 + 0.7 * band);
            double t = std::clamp((veil - 0.35) * 2.0, 0.0, 1.0);
            Rgb base = mix({0.02, 0.015, 0.05}, {0.03, 0.02, 0.08}, double(y) / h);
            Rgb violet{0.42, 0.14, 0.55}, teal{0.08, 0.32, 0.48}, rose{0.6, 0.18, 0.35};
            Rgb neb = mix(mix(violet, teal, t), rose, std::clamp(band * n * 0.8, 0.0, 1.0) * 0.5);
            double dark = fbm(u * 2.5 + 9, v * 2.5, 4, 45);  // dust lanes
            double k =
                std::pow(n, 1.4) * 0.95 * (0.45 + 0.55 * std::clamp((dark - 0.3) * 2.5, 0.0, 1.0));
            Rgb c = mix(base, neb, k);
            auto ch = [](double f) { return uint32_t(std::clamp(f, 0.0, 1.0) * 255.0 + 0.5); };
            row[x] = 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    Rng rng(0x57A25);
    // Faint dust stars, then brighter ones with halos, then a few with spikes.
    for (int i = 0; i < 1400; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), b = rng.range(0.08, 0.35);
        Rgb c = mix({0.8, 0.85, 1}, {1, 0.9, 0.75}, rng.uni());
        set(cr, c, b);
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        cairo_fill(cr);
    }
    for (int i = 0; i < 160; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(1.2, 2.6);
        Rgb c = mix({0.7, 0.8, 1}, {1, 0.85, 0.7}, rng.uni());
        glow(cr, x, y, r * 2.2, c, 0.35);
        set(cr, {1, 1, 1}, 0.8);
        cairo_arc(cr, x, y, r * 0.45, 0, 2 * kPi);
        cairo_fill(cr);
    }
    for (int i = 0; i < 9; ++i) {
        double x = rng.range(20, w - 20), y = rng.range(20, h - 20), len = rng.range(7, 14);
        Rgb c = mix({0.6, 0.75, 1}, {1, 0.8, 0.9}, rng.uni());
        glow(cr, x, y, len * 0.9, c, 0.5);
        for (int k = 0; k < 2; ++k) {
            cairo_pattern_t* p = k ? cairo_pattern_create_linear(x - len, y, x + len, y)
                                   : cairo_pattern_create_linear(x, y - len, x, y + len);
            stop(p, 0, c, 0);
            stop(p, 0.5, {1, 1, 1}, 0.9);
            stop(p, 1, c, 0);
            cairo_set_source(cr, p);
            if (k)
                cairo_rectangle(cr, x - len, y - 0.6, 2 * len, 1.2);
            else
                cairo_rectangle(cr, x - 0.6, y - len, 1.2, 2 * len);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}
