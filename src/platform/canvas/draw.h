// The drawing's clock and the seams the kits' tests use. The gfx_
// operations of kit.h themselves are defined here (draw.cpp and images.cpp)
// for every kit that draws on the shared canvas; its lifetime, draw_start
// and draw_stop, is part of the kit's contract (platform/kit_impl.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/images.h"
#include "platform/canvas/paint.h"
#include "platform/kit_impl.h"

namespace zk {

// Between draw_start and draw_stop.
bool drawing_up();

// A copy of a whole picture (canvas_drawing or canvas_shown) with every
// pixel's alpha 255.
void opaque_copy(const uint32_t* picture, std::vector<uint32_t>& out);

// Counts the time spent in the drawing operations into kit_draw_ns; nested
// clocks count once. Off, kit_draw_ns stands still and a draw reads no clock:
// a page reads the time through a call out to the browser, which costs more
// than drawing a small bullet.
void set_draw_clock(bool on);
class DrawClock {
  public:
    DrawClock();
    ~DrawClock();
    DrawClock(const DrawClock&) = delete;
    DrawClock& operator=(const DrawClock&) = delete;

  private:
    uint64_t start_ = 0;
};

// ---- Drawing elsewhere ----

// A kit whose picture is drawn on a GPU (the page, through WebGL) takes the
// draws here instead of the canvas: each is one quad of a cell, in the
// order the game draws them. The geometry is worked out here, the same for
// every such kit.
struct Quad {
    // Where the corners land on the picture: top-left, top-right,
    // bottom-left and bottom-right of the cell as it is stored.
    float x[4], y[4];
    // The cell's pixel coordinates at the quad's left and right edges (the
    // left greater when mirrored) and at its top and bottom. A turned quad
    // reaches one pixel past the cell all round, into its clear frame.
    float u[2], v[2];
};
struct DrawRoutes {
    void (*clear)();
    // bilinear: the filter samples between pixels; clamp: samples past the
    // cell's edge read the edge pixel (stretching) rather than clear.
    void (*cell)(const Image& image, int trans, const Quad& quad, bool bilinear, bool clamp,
                 const Ink& ink);
    // A picture the caller keeps, drawn one to one with its top-left at
    // (x, y); `serial` names its pixels (texts): another picture has another.
    void (*picture)(const Source& source, uint64_t serial, int x, int y, const Ink& ink);
    // A sheet just loaded (images.h), and every sheet forgotten.
    void (*sheet_kept)(int sheet);
    void (*forget)();
    // kit_back_buffer's picture.
    const uint32_t* (*back_buffer)();
};
// Null, the default, draws on the canvas. Set while drawing is down.
void set_draw_routes(const DrawRoutes* routes);
const DrawRoutes* draw_routes();

// A picture the caller keeps (a text), one to one at (x, y), wherever the
// draws go.
void draw_picture(const Source& source, uint64_t serial, int x, int y, const Ink& ink);

// ---- Seams for the kits' tests and benchmarks ----

// The cache of pre-turned small images; on by default. Off, every turned draw
// samples its source pixel by pixel.
void set_rotation_cache(bool enabled);

}  // namespace zk
