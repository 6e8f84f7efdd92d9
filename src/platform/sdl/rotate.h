// Turning small images on the processor, for the cache of pre-rotated cells.
#pragma once

#include <SDL.h>

namespace zk {

// The quantised step of an angle in radians (clockwise), 0..steps-1.
int angle_step(double radians, int steps);

// Side padding so any turn of a w x h cell fits a (w + 2 pad) x (h + 2 pad)
// square-ish box with the cell's centre on the box's centre.
int rotation_pad(int w, int h);

// The cell `cell` of `sheet` (ARGB8888) mirrored left to right if `mirror`,
// then turned clockwise by `radians` about its centre, sampled bilinearly or
// nearest, into a new ARGB8888 surface padded by rotation_pad. `opaque`
// treats every pixel of the cell as fully opaque. Null on failure.
SDL_Surface* rotate_cell(SDL_Surface* sheet, const SDL_Rect& cell, double radians, bool bilinear,
                         bool mirror, bool opaque);

}  // namespace zk
