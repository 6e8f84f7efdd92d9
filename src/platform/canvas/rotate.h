// Small images turned ahead of time, for the cache of pre-turned cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/canvas/paint.h"

namespace zk {

// The quantised step of an angle in radians (clockwise), 0..steps-1.
int angle_step(double radians, int steps);

// Side padding so any turn of a w x h cell fits a (w + 2 pad) x (h + 2 pad)
// box with the cell's centre on the box's centre.
int rotation_pad(int w, int h);

// A turned cell, premultiplied, keeping only the pixels it covers: a bullet
// is round, and its box's corners would cost as much to skip as to draw.
struct Turned {
    struct Run {
        int16_t x = 0, n = 0;  // first covered pixel of the row and how many
        uint32_t at = 0;       // where they start in px
    };
    int w = 0, h = 0;  // the padded box
    std::vector<Run> rows;
    std::vector<uint32_t> px;
    size_t bytes() const { return px.size() * 4 + rows.size() * sizeof(Run) + sizeof(Turned); }
};

// The source mirrored left to right if `mirror`, then turned clockwise by
// `radians` about its centre, sampled bilinearly or nearest, padded by
// rotation_pad.
Turned turn_cell(const Source& cell, double radians, bool bilinear, bool mirror);

// Draws a turned cell with its box's top-left at (x, y), clipped.
void paint_turned(const Turned& t, int x, int y, const Ink& ink);

}  // namespace zk
