// Drawing images into the kit's picture: state, plain, stretched, mirrored and
// turned draws, and the cache of pre-turned small images.
#include "platform/canvas/draw.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/images.h"
#include "platform/canvas/paint.h"
#include "platform/canvas/rotate.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"

namespace zk {

namespace {

bool up = false;
const DrawRoutes* routes = nullptr;
bool clock_on = true;
uint64_t draw_ns_total = 0;
int clock_depth = 0;

uint64_t now_ns() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

bool rotation_cache_on = true;
// Bullets are at most 63 pixels; the long thin lasers and the scaled flares
// are few and go through the mapped path.
constexpr int cache_max_side = 64;
constexpr int turn_steps = 256;  // per turn; a 64 px image moves < 1 px a step
constexpr size_t cache_budget_bytes = size_t(64) << 20;
size_t cache_bytes = 0;

// Pre-turned cells of one image, by filter, mirror, opacity and angle step.
using TurnSet = std::array<std::unique_ptr<Turned>, 2 * 2 * 2 * turn_steps>;
std::vector<std::unique_ptr<TurnSet>> turn_sets;  // by handle

void forget_turns() {
    turn_sets.clear();
    turn_sets.shrink_to_fit();
    cache_bytes = 0;
}

// The cell turned to the angle's step, made on first use; null if there is
// no memory for it (the caller then samples the source directly).
const Turned* turned(int handle, const Image& image, double angle, int trans, int turn) {
    int step = angle_step(angle, turn_steps);
    int bilinear = draw_state.filter ? 1 : 0, mirror = turn ? 1 : 0, opaque = trans ? 0 : 1;
    size_t slot = size_t(((bilinear * 2 + mirror) * 2 + opaque) * turn_steps + step);
    if (turn_sets.size() > size_t(handle) && turn_sets[size_t(handle)] &&
        (*turn_sets[size_t(handle)])[slot])
        return (*turn_sets[size_t(handle)])[slot].get();
    try {
        double quantised = step * (6.283185307179586 / turn_steps);
        auto t = std::make_unique<Turned>(
            turn_cell(source_of(image, trans), quantised, bilinear, mirror));
        if (cache_bytes + t->bytes() > cache_budget_bytes) forget_turns();
        if (turn_sets.size() <= size_t(handle)) turn_sets.resize(size_t(handle) + 1);
        std::unique_ptr<TurnSet>& set = turn_sets[size_t(handle)];
        if (!set) set = std::make_unique<TurnSet>();
        cache_bytes += t->bytes();
        (*set)[slot] = std::move(t);
        return (*set)[slot].get();
    } catch (const std::bad_alloc&) {
        forget_turns();
        return nullptr;
    }
}

// A coordinate far off the picture stays far off it, without overflowing int.
int whole(double v) {
    return int(std::clamp(std::floor(v), -100000.0, 100000.0));
}

Quad plain_quad(const Image& image, int x, int y, bool mirror) {
    float l = float(x), t = float(y), r = float(x + image.w), b = float(y + image.h);
    float w = float(image.w);
    return Quad{
        {l, r, l, r}, {t, t, b, b}, {mirror ? w : 0.0f, mirror ? 0.0f : w}, {0.0f, float(image.h)}};
}

// The cell and one pixel of its clear frame all round, turned clockwise by
// `angle` about its centre, scaled, its centre at (x, y): the same mapping
// as the canvas's, run forwards.
Quad turned_quad(const Image& image, float x, float y, double scale, double angle, int turn) {
    double c = std::cos(angle) * scale, n = std::sin(angle) * scale;
    double w = image.w, h = image.h;
    Quad q{};
    for (int k = 0; k < 4; ++k) {
        double du = (k & 1 ? w + 1 : -1.0) - w / 2, dv = (k & 2 ? h + 1 : -1.0) - h / 2;
        q.x[k] = float(x + c * du - n * dv);
        q.y[k] = float(y + n * du + c * dv);
    }
    q.u[0] = float(turn ? w + 1 : -1.0);
    q.u[1] = float(turn ? -1.0 : w + 1);
    q.v[0] = -1.0f;
    q.v[1] = float(h + 1);
    return q;
}

}  // namespace

void set_draw_clock(bool on) {
    clock_on = on;
}

DrawClock::DrawClock() {
    start_ = clock_depth++ == 0 && clock_on ? now_ns() : 0;
}

DrawClock::~DrawClock() {
    if (--clock_depth == 0 && start_ != 0) draw_ns_total += now_ns() - start_;
}

bool draw_start() {
    up = true;
    return true;
}

void draw_stop() {
    // The turned cells are kept by handle: they go with the images, or a
    // later image of the same handle would read them.
    forget_turns();
    forget_images();
    up = false;
}

void set_draw_routes(const DrawRoutes* r) {
    routes = r;
}

const DrawRoutes* draw_routes() {
    return routes;
}

void draw_picture(const Source& source, uint64_t serial, int x, int y, const Ink& ink) {
    if (routes)
        routes->picture(source, serial, x, y, ink);
    else
        paint_plain(source, x, y, false, ink);
}

bool drawing_up() {
    return up;
}

void set_rotation_cache(bool enabled) {
    rotation_cache_on = enabled;
}

void opaque_copy(const uint32_t* picture, std::vector<uint32_t>& out) {
    out.assign(picture, picture + size_t(screen_w) * screen_h);
    // The picture is opaque whatever alpha the blending left behind.
    for (uint32_t& p : out) p |= 0xff000000u;
}

}  // namespace zk

using namespace zk;

uint64_t kit_draw_ns() {
    return draw_ns_total;
}

const uint32_t* kit_back_buffer() {
    static std::vector<uint32_t> read_back;
    if (!up) return nullptr;
    if (routes) return routes->back_buffer();
    opaque_copy(canvas_drawing(), read_back);
    return read_back.data();
}

int gfx_set_draw_target(int target) {
    return up && target == -2 ? 0 : -1;
}

int gfx_clear() {
    DrawClock clock;
    if (!up) return -1;
    if (routes)
        routes->clear();
    else
        canvas_fill(0);
    return 0;
}

unsigned gfx_color(int r, int g, int b) {
    auto c = [](int v) { return unsigned(std::clamp(v, 0, 255)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

int gfx_set_bright(int r, int g, int b) {
    draw_state.bright[0] = uint8_t(std::clamp(r, 0, 255));
    draw_state.bright[1] = uint8_t(std::clamp(g, 0, 255));
    draw_state.bright[2] = uint8_t(std::clamp(b, 0, 255));
    return 0;
}

int gfx_set_blend(int mode, int a) {
    draw_state.blend_mode = mode == 1 || mode == 2 ? mode : 0;
    draw_state.blend_alpha = std::clamp(a, 0, 255);
    return 0;
}

int gfx_set_filter(int mode) {
    draw_state.filter = mode ? 1 : 0;
    return 0;
}

int gfx_draw(int x, int y, int handle, int trans) {
    DrawClock clock;
    const Image* image = image_at(handle);
    if (!up || !image) return -1;
    if (routes) {
        routes->cell(*image, trans, plain_quad(*image, x, y, false), false, false,
                     ink_now(trans != 0));
        return 0;
    }
    paint_plain(source_of(*image, trans), x, y, false, ink_now(trans != 0));
    return 0;
}

int gfx_draw_mirrored(int x, int y, int handle, int trans) {
    DrawClock clock;
    const Image* image = image_at(handle);
    if (!up || !image) return -1;
    if (routes) {
        routes->cell(*image, trans, plain_quad(*image, x, y, true), false, false,
                     ink_now(trans != 0));
        return 0;
    }
    paint_plain(source_of(*image, trans), x, y, true, ink_now(trans != 0));
    return 0;
}

int gfx_draw_stretched(int x1, int y1, int x2, int y2, int handle, int trans) {
    DrawClock clock;
    const Image* image = image_at(handle);
    if (!up || !image) return -1;
    if (x1 == x2 || y1 == y2) return 0;
    if (routes) {
        // Corner for corner: a rectangle given right to left mirrors the cell.
        Quad q{{float(x1), float(x2), float(x1), float(x2)},
               {float(y1), float(y1), float(y2), float(y2)},
               {0.0f, float(image->w)},
               {0.0f, float(image->h)}};
        routes->cell(*image, trans, q, draw_state.filter != 0, true, ink_now(trans != 0));
        return 0;
    }
    Source s = source_of(*image, trans);
    // A rectangle given right to left or bottom to top draws the image mirrored.
    double ku = double(s.w) / double(x2 - x1), kv = double(s.h) / double(y2 - y1);
    Mapping m{std::min(x1, x2),
              std::min(y1, y2),
              std::max(x1, x2),
              std::max(y1, y2),
              -x1 * ku,
              ku,
              0.0,
              -y1 * kv,
              0.0,
              kv};
    paint_mapped(s, m, draw_state.filter != 0, true, ink_now(trans != 0));
    return 0;
}

int gfx_draw_rotated_f(float x, float y, double scale, double angle, int handle, int trans,
                       int turn) {
    DrawClock clock;
    const Image* image = image_at(handle);
    if (!up || !image) return -1;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle) || !(scale > 0) ||
        !std::isfinite(scale))
        return 0;
    // Turned cells fade out across their edge, so every turned draw honours
    // alpha whatever trans says.
    Ink ink = ink_now(true);
    bool cached = rotation_cache_on && scale == 1.0 && image->w <= cache_max_side &&
                  image->h <= cache_max_side;
    if (routes) {
        if (cached) {
            // Where and how far the canvas's pre-turned cells would turn it:
            // the two pictures agree to the pixel.
            angle = angle_step(angle, turn_steps) * (6.283185307179586 / turn_steps);
            double half = image->w / 2.0 + rotation_pad(image->w, image->h);
            double half_v = image->h / 2.0 + rotation_pad(image->w, image->h);
            x = float(whole(x - half + 0.5) + half);
            y = float(whole(y - half_v + 0.5) + half_v);
        }
        routes->cell(*image, trans, turned_quad(*image, x, y, scale, angle, turn),
                     draw_state.filter != 0, false, ink);
        return 0;
    }
    if (cached) {
        if (const Turned* t = turned(handle, *image, angle, trans, turn)) {
            paint_turned(*t, whole(x - t->w / 2.0 + 0.5), whole(y - t->h / 2.0 + 0.5), ink);
            return 0;
        }
    }
    Source s = source_of(*image, trans);
    double c = std::cos(angle) / scale, n = std::sin(angle) / scale;
    // Undo the clockwise turn about (x, y), then the scale; mirror last.
    Mapping m{};
    m.du_dx = c;
    m.du_dy = n;
    m.u0 = -(c * x + n * y) + s.w / 2.0;
    m.dv_dx = -n;
    m.dv_dy = c;
    m.v0 = (n * x - c * y) + s.h / 2.0;
    if (turn) {
        m.u0 = s.w - m.u0;
        m.du_dx = -m.du_dx;
        m.du_dy = -m.du_dy;
    }
    double ac = std::abs(std::cos(angle)) * scale, as = std::abs(std::sin(angle)) * scale;
    double half_w = (ac * s.w + as * s.h) / 2 + 1, half_h = (as * s.w + ac * s.h) / 2 + 1;
    m.x0 = whole(x - half_w);
    m.x1 = whole(x + half_w) + 1;
    m.y0 = whole(y - half_h);
    m.y1 = whole(y + half_h) + 1;
    paint_mapped(s, m, draw_state.filter != 0, false, ink);
    return 0;
}

int gfx_draw_rotated(int x, int y, double scale, double angle, int handle, int trans, int turn) {
    return gfx_draw_rotated_f(float(x), float(y), scale, angle, handle, trans, turn);
}
