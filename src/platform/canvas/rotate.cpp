#include "platform/canvas/rotate.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {
constexpr double two_pi = 6.283185307179586;
}

int angle_step(double radians, int steps) {
    if (!std::isfinite(radians)) return 0;
    // Every turned draw asks for its step. The fraction of a turn and the
    // rounding half away from zero are made with trunc, exactly as fmod and
    // lround make them, without their calls into the C library, which cost
    // WebAssembly a good part of a small bullet's draw.
    double turns = radians / two_pi;
    turns -= std::trunc(turns);
    double v = turns * steps, r = std::trunc(v);
    if (std::fabs(v - r) >= 0.5) r += v < 0 ? -1.0 : 1.0;
    int q = int(r) % steps;
    return q < 0 ? q + steps : q;
}

int rotation_pad(int w, int h) {
    double diagonal = std::sqrt(double(w) * w + double(h) * h);
    return int(std::ceil((diagonal - std::min(w, h)) / 2)) + 1;
}

Turned turn_cell(const Source& cell, double radians, bool bilinear, bool mirror) {
    int pad = rotation_pad(cell.w, cell.h);
    Turned t;
    t.w = cell.w + 2 * pad;
    t.h = cell.h + 2 * pad;
    t.rows.resize(size_t(t.h));
    double c = std::cos(radians), s = std::sin(radians);
    double half_w = cell.w / 2.0, half_h = cell.h / 2.0;
    std::vector<uint32_t> line(size_t(t.w) + 3, 0);
    for (int j = 0; j < t.h; ++j) {
        double dy = j + 0.5 - t.h / 2.0;
        for (int i = 0; i < t.w; ++i) {
            double dx = i + 0.5 - t.w / 2.0;
            // Undo the clockwise turn (y points down the screen).
            double sx = c * dx + s * dy + half_w;
            double sy = -s * dx + c * dy + half_h;
            if (mirror) sx = cell.w - sx;
            line[size_t(i)] = bilinear ? sample_bilinear(cell, sx, sy, false)
                                       : sample_nearest(cell, sx, sy, false);
        }
        int first = 0, last = t.w;
        while (first < last && line[size_t(first)] == 0) ++first;
        while (last > first && line[size_t(last - 1)] == 0) --last;
        // Transparent pixels change nothing, so runs are padded to whole
        // groups of four for the vector loop.
        last = first + (last - first + 3) / 4 * 4;
        Turned::Run& run = t.rows[size_t(j)];
        run.x = int16_t(first);
        run.n = int16_t(last - first);
        run.at = uint32_t(t.px.size());
        t.px.insert(t.px.end(), line.begin() + first, line.begin() + last);
    }
    t.px.shrink_to_fit();
    return t;
}

void paint_turned(const Turned& t, int x, int y, const Ink& ink) {
    uint32_t* picture = canvas_drawing();
    int top = std::max(y, 0), bottom = std::min(y + t.h, screen_h);
    Span spans[128];
    int count = 0;
    for (int py = top; py < bottom; ++py) {
        const Turned::Run& run = t.rows[size_t(py - y)];
        int from = x + run.x, to = from + run.n;
        int left = std::max(from, 0), right = std::min(to, screen_w);
        if (left >= right) continue;
        spans[count++] = {picture + size_t(py) * screen_w + left,
                          t.px.data() + run.at + (left - from), right - left};
        if (count == 128) {
            blend_spans(spans, count, ink);
            count = 0;
        }
    }
    blend_spans(spans, count, ink);
}

}  // namespace zk
