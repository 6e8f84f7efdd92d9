// Drawing premultiplied pixels into the kit's picture: plain copies, and
// copies through a mapping (stretched, scaled, turned) with nearest or
// bilinear sampling.
#pragma once

#include <cstdint>

#include "platform/canvas/canvas.h"

namespace zk {

// A w x h block of premultiplied pixels, `pitch` pixels from row to row.
struct Source {
    const uint32_t* px = nullptr;
    int pitch = 0;
    int w = 0, h = 0;
};

// The source pixel at (u, v) in source pixels (pixel i covers i..i+1).
// Outside the block: the nearest edge pixel if clamp, else transparent.
uint32_t sample_nearest(const Source& s, double u, double v, bool clamp);
uint32_t sample_bilinear(const Source& s, double u, double v, bool clamp);

// Top-left at (x, y), clipped to the picture; mirror flips it left to right.
void paint_plain(const Source& s, int x, int y, bool mirror, const Ink& ink);

// Where each picture pixel of a box takes its source point: the centre of
// picture pixel (x, y) maps to u = u0 + du_dx (x + 0.5) + du_dy (y + 0.5), and
// v likewise.
struct Mapping {
    int x0, y0, x1, y1;  // the box, x1 and y1 exclusive
    double u0, du_dx, du_dy;
    double v0, dv_dx, dv_dy;
};

// Fills the pixels of the box whose source point lies on the source. With
// clamp (stretching) the source's edge pixels reach the edge of the box;
// without it (turning) the source fades out across its edge when bilinear.
void paint_mapped(const Source& s, const Mapping& m, bool bilinear, bool clamp, const Ink& ink);

}  // namespace zk
