// The loaded images: sheets of pixels in the forms the drawing reads, and the
// handles cut from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/canvas/paint.h"

namespace zk {

// What the kit keeps of the pictures, counted in pixels of 4 bytes: one
// picture may be this large ...
constexpr uint64_t picture_pixels_max = uint64_t(4) << 20;  // 2048 x 2048
// ... and every copy of every picture together this many (64 MB). The
// game's own pictures take about a million; the screen is 640 x 480.
constexpr uint64_t store_pixels_max = uint64_t(16) << 20;
// The largest image file read at all.
constexpr size_t image_file_max = size_t(32) << 20;

// One decoded file, w x h, row by row.
struct Sheet {
    int w = 0, h = 0;
    // Premultiplied 0xAARRGGBB, what the loops blend.
    std::vector<uint32_t> premultiplied;
    // The straight colours with the alpha forced to 255, for draws that
    // ignore transparency. Kept only where a pixel is not fully opaque:
    // elsewhere the premultiplied copy is the same.
    std::vector<uint32_t> solid;
    // How it was cut: `across` cells of cell_w x cell_h to a row, `cells` in
    // all (a whole picture is one cell).
    int across = 1, cells = 1, cell_w = 0, cell_h = 0;
    uint64_t pixels() const { return premultiplied.size() + solid.size(); }
};

struct Image {
    int sheet = -1;
    int x = 0, y = 0, w = 0, h = 0;  // the cell within its sheet
    int bx = 0, by = 0;              // the cell within the sheet's bordered_cells
};

// The image of a handle, or null for -1 and unknown handles.
const Image* image_at(int handle);

// The image's cell as the loops read it; trans 0 reads it as fully opaque.
Source source_of(const Image& image, int trans);

// The sheet of an image, or null.
const Sheet* sheet_at(int sheet);

// The sheet's cells each in a frame of one clear pixel, `across` to a row:
// (across (cell_w + 2)) x (rows (cell_h + 2)) pixels, w x h. A GPU samples
// a cell from it as the canvas does, clear outside the cell, without
// reaching into its neighbours. solid reads the cells as fully opaque.
void bordered_cells(const Sheet& sheet, bool solid, std::vector<uint32_t>& out, int& w, int& h);

// Forgets every image (their handles draw nothing after).
void forget_images();

}  // namespace zk
