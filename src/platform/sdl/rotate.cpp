/*
 * Builds a turned copy of one sheet cell by walking the output pixels and mapping each centre back
 * into the cell, so the turn leaves no holes. The padding sets the output size, and the texel
 * reader answers transparent black outside the cell, which fills the corners and keeps
 * neighbouring cells out. Angle quantising is separate arithmetic, and nothing here keeps state
 * between calls.
 */
#include "platform/sdl/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zk {

namespace {

constexpr double two_pi = 6.283185307179586;

struct Texels {
    const uint8_t* base;
    int pitch;
    SDL_Rect cell;
    bool opaque;

    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= cell.w || y >= cell.h) return 0;
        auto row = reinterpret_cast<const uint32_t*>(base + size_t(cell.y + y) * pitch);
        uint32_t p = row[cell.x + x];
        // Alpha is forced only inside the cell; the surroundings stay transparent even for an
        // opaque one.
        return opaque ? p | 0xff000000u : p;
    }
};

// Bilinear on premultiplied colour, so the transparent texels around a shape
// do not darken its rim.
uint32_t bilinear(const Texels& t, double sx, double sy) {
    // Texel centres lie at halves: sx = 0.5 gives fx = 0, all weight on texel 0.
    double fx = sx - 0.5, fy = sy - 0.5;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    double ax = fx - x0, ay = fy - y0;
    double weight[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    uint32_t px[4] = {t.at(x0, y0), t.at(x0 + 1, y0), t.at(x0, y0 + 1), t.at(x0 + 1, y0 + 1)};
    double a = 0, r = 0, g = 0, b = 0;
    for (int k = 0; k < 4; ++k) {
        double pa = double(px[k] >> 24) * weight[k];
        a += pa;
        r += pa * double((px[k] >> 16) & 0xff);
        g += pa * double((px[k] >> 8) & 0xff);
        b += pa * double(px[k] & 0xff);
    }
    // Such an alpha would round to 0, and returning here also keeps the division below from
    // meeting zero.
    if (a < 0.5) return 0;
    auto channel = [a](double v) { return uint32_t(std::clamp(v / a + 0.5, 0.0, 255.0)); };
    return uint32_t(a + 0.5) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace

int angle_step(double radians, int steps) {
    if (!std::isfinite(radians)) return 0;
    double turns = std::fmod(radians / two_pi, 1.0);
    // The remainder folds a round-up to `steps` back to 0. With 64 steps, -pi/2 gives -16,
    // returned as 48.
    int q = int(std::lround(turns * steps)) % steps;
    return q < 0 ? q + steps : q;
}

int rotation_pad(int w, int h) {
    // A 30 x 40 cell has diagonal 50, so pad is 10 + 1 and the box 52 x 62.
    double diagonal = std::sqrt(double(w) * w + double(h) * h);
    return int(std::ceil((diagonal - std::min(w, h)) / 2)) + 1;
}

SDL_Surface* rotate_cell(SDL_Surface* sheet, const SDL_Rect& cell, double radians, bool bilinear_on,
                         bool mirror, bool opaque) {
    if (!sheet || sheet->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    int pad = rotation_pad(cell.w, cell.h);
    int out_w = cell.w + 2 * pad, out_h = cell.h + 2 * pad;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    Texels texels{static_cast<const uint8_t*>(sheet->pixels), sheet->pitch, cell, opaque};
    double c = std::cos(radians), s = std::sin(radians);
    double half_w = cell.w / 2.0, half_h = cell.h / 2.0;
    for (int j = 0; j < out_h; ++j) {
        auto row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                               size_t(j) * out->pitch);
        double dy = j + 0.5 - out_h / 2.0;
        for (int i = 0; i < out_w; ++i) {
            double dx = i + 0.5 - out_w / 2.0;
            // Undo the clockwise turn (y points down the screen).
            double sx = c * dx + s * dy + half_w;
            double sy = -s * dx + c * dy + half_h;
            // Flipped in the cell's own coordinates, after the turn is undone, so the mirror comes
            // before the turn.
            if (mirror) sx = cell.w - sx;
            // Floor, since a bare cast would pull -0.3 to texel 0 and widen the edge.
            row[i] = bilinear_on ? bilinear(texels, sx, sy)
                                 : texels.at(int(std::floor(sx)), int(std::floor(sy)));
        }
    }
    return out;
}

}  // namespace zk
