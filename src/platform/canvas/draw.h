// The drawing's lifetime, its clock, and the seams the kits' tests use.
// The gfx_ operations of kit.h themselves are defined here (draw.cpp and
// images.cpp) for every kit that draws on the shared canvas.
#pragma once

#include <cstdint>

#include "platform/canvas/canvas.h"

namespace zk {

// Called by the kit's sys_init once its window is up, and by sys_end: until
// the one and after the other every gfx_ operation fails. Stopping forgets
// every image with its pixel copies and turned cells.
bool draw_start();
void draw_stop();
bool drawing_up();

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
// Fills the picture being drawn with one colour (0xRRGGBB).
void fill_back_buffer(uint32_t rgb);

}  // namespace zk
