/*
 * Paints a source into the picture being drawn, either one to one or through a linear mapping that
 * leads from each picture pixel back to a point in the source. Both ways clip to the picture
 * first, then hand runs of pixels to blend_span, which applies the ink. Mirrored and mapped runs
 * are gathered in a row buffer one picture wide; plain ones are read straight from the source.
 */
#include "platform/canvas/paint.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

uint32_t texel(const Source& s, int x, int y, bool clamp) {
    if (clamp) {
        x = std::clamp(x, 0, s.w - 1);
        y = std::clamp(y, 0, s.h - 1);
    } else if (x < 0 || y < 0 || x >= s.w || y >= s.h) {
        return 0;
    }
    return s.px[size_t(y) * size_t(s.pitch) + size_t(x)];
}

// a and b weighted by (256 - w) and w, w in 0..256, two channels at a time.
uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
    // Each channel has 16 bits to grow into. The weights add up to 256, so the largest sum is 255
    // * 256 + 128 = 65408 and never carries into its neighbour.
    uint32_t rb = ((a & 0xff00ffu) * (256 - w) + (b & 0xff00ffu) * w + 0x800080u) >> 8 & 0xff00ffu;
    uint32_t ag =
        (((a >> 8) & 0xff00ffu) * (256 - w) + ((b >> 8) & 0xff00ffu) * w + 0x800080u) & 0xff00ff00u;
    return rb | ag;
}

}  // namespace

// Floor, not truncation: u = -0.5 must become -1, outside the cell, and not pixel 0.
uint32_t sample_nearest(const Source& s, double u, double v, bool clamp) {
    return texel(s, int(std::floor(u)), int(std::floor(v)), clamp);
}

uint32_t sample_bilinear(const Source& s, double u, double v, bool clamp) {
    // Pixel centres lie at halves: u = 10.5 gives pixel 10 alone, and 10.75 gives a weight of 64
    // in 256 to pixel 11. Rounding can make a weight 256, which lerp allows.
    double fx = u - 0.5, fy = v - 0.5;
    double x0 = std::floor(fx), y0 = std::floor(fy);
    uint32_t wx = uint32_t(std::lround((fx - x0) * 256)),
             wy = uint32_t(std::lround((fy - y0) * 256));
    int x = int(x0), y = int(y0);
    uint32_t top = lerp(texel(s, x, y, clamp), texel(s, x + 1, y, clamp), wx);
    uint32_t bottom = lerp(texel(s, x, y + 1, clamp), texel(s, x + 1, y + 1, clamp), wx);
    return lerp(top, bottom, wy);
}

void paint_plain(const Source& s, int x, int y, bool mirror, const Ink& ink) {
    int left = std::max(x, 0), right = std::min(x + s.w, screen_w);
    int top = std::max(y, 0), bottom = std::min(y + s.h, screen_h);
    if (left >= right || top >= bottom) return;
    uint32_t* picture = canvas_drawing();
    uint32_t row[screen_w];
    for (int py = top; py < bottom; ++py) {
        const uint32_t* from = s.px + size_t(py - y) * size_t(s.pitch);
        uint32_t* to = picture + size_t(py) * screen_w + left;
        if (!mirror) {
            blend_span(to, from + (left - x), right - left, ink);
            continue;
        }
        for (int px = left; px < right; ++px) row[px - left] = from[s.w - 1 - (px - x)];
        blend_span(to, row, right - left, ink);
    }
}

void paint_mapped(const Source& s, const Mapping& m, bool bilinear, bool clamp, const Ink& ink) {
    if (s.w <= 0 || s.h <= 0) return;
    int left = std::max(m.x0, 0), right = std::min(m.x1, screen_w);
    int top = std::max(m.y0, 0), bottom = std::min(m.y1, screen_h);
    // Unclamped bilinear samples still catch the edge pixel up to half a pixel outside, which
    // fades the rim: at width 10, u = 10.25 takes a quarter of pixel 9.
    double margin = bilinear && !clamp ? 0.5 : 0.0;
    double u_lo = -margin, u_hi = s.w + margin, v_lo = -margin, v_hi = s.h + margin;
    uint32_t* picture = canvas_drawing();
    uint32_t row[screen_w];
    for (int py = top; py < bottom; ++py) {
        uint32_t* line = picture + size_t(py) * screen_w;
        // Worked out anew for each row, at the pixel's centre, so rounding from the repeated
        // additions does not build up down the picture.
        double u = m.u0 + m.du_dx * (left + 0.5) + m.du_dy * (py + 0.5);
        double v = m.v0 + m.dv_dx * (left + 0.5) + m.dv_dy * (py + 0.5);
        int run = -1;  // where the current run of covered pixels began
        // Goes one step past the last pixel, where inside is false, so that a run touching the
        // right edge is blended too.
        for (int px = left; px <= right; ++px, u += m.du_dx, v += m.dv_dx) {
            bool inside = px < right && u >= u_lo && u < u_hi && v >= v_lo && v < v_hi;
            if (inside) {
                if (run < 0) run = px;
                row[px - run] =
                    bilinear ? sample_bilinear(s, u, v, clamp) : sample_nearest(s, u, v, clamp);
            } else if (run >= 0) {
                blend_span(line + run, row, px - run, ink);
                run = -1;
            }
        }
    }
}

}  // namespace zk
