// The drawing's clock and the seams the kits' tests use. The gfx_
// operations of kit.h themselves are defined here (draw.cpp and images.cpp)
// for every kit that draws on the shared canvas; its lifetime, draw_start
// and draw_stop, is part of the kit's contract (platform/kit_impl.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas/canvas.h"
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

// ---- Seams for the kits' tests and benchmarks ----

// The cache of pre-turned small images; on by default. Off, every turned draw
// samples its source pixel by pixel.
void set_rotation_cache(bool enabled);

}  // namespace zk
