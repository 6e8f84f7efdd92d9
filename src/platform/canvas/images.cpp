// Loading images within the kit's budgets and cutting them into cells.
#include "platform/canvas/images.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "platform/canvas/draw.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/media/image_file.h"
#include "platform/media/media_file.h"
#include "platform/os/os.h"

namespace zk {

namespace {

// Image::sheet is an index into this list. Sheets are only added at the end or all dropped
// together, so an index holds until forget_images.
std::vector<Sheet> sheets;
std::vector<Image> images;
// Counts both copies of each kept sheet, in pixels: keep_sheet raises it and forget_images sets it
// to zero.
uint64_t pixels_held = 0;

// Handles count from 1: the game's handle variables start at 0 and a sheet
// that fails to load leaves its cells there, so 0 must draw nothing.
constexpr int first_handle = 1;

// Allocates nothing: it also says that memory ran out.
void refuse(const char* path, const char* why) {
    kit_log("cannot load image %s: %s", path ? path : "(null)", why);
}

std::string over_store(uint64_t more) {
    return "its " + megabytes(more * 4) + " of pixels would pass the kit's budget for all " +
           "pictures (" + megabytes(store_pixels_max * 4) + ", of which " +
           megabytes(pixels_held * 4) + " are in use)";
}

// The file as a sheet, or false with the reason. Nothing is kept on failure.
bool read_sheet(const char* path, Sheet& sheet, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!read_media_file(path, image_file_max, bytes, why)) return false;
    ImageHeader header;
    if (!inspect_image(bytes.data(), bytes.size(), header, why)) return false;
    // Multiplied in 64 bits and checked before the resize below, so an oversized header is refused
    // before its pixels are allocated.
    uint64_t pixels = uint64_t(header.w) * header.h;
    if (pixels > picture_pixels_max) {
        why = std::to_string(header.w) + " x " + std::to_string(header.h) +
              " pixels, more than the kit takes for one picture (" +
              std::to_string(picture_pixels_max) + " pixels, such as 2048 x 2048)";
        return false;
    }
    // Counts one copy only, as the need for a second shows after decoding. With 12582912 pixels
    // held, an opaque 2048 x 2048 picture (4194304) just fits, while a translucent one needs
    // 8388608 and is refused further down.
    if (pixels_held + pixels > store_pixels_max) {
        why = over_store(pixels);
        return false;
    }
    sheet.w = int(header.w);
    sheet.h = int(header.h);
    sheet.premultiplied.resize(size_t(pixels));
    // The decoder leaves straight alpha here, despite the vector's name; the loop below converts
    // it when some pixel is not opaque.
    if (!decode_image(header, bytes.data(), bytes.size(), sheet.premultiplied.data(), why))
        return false;
    bytes = {};
    bool translucent = false;
    for (uint32_t p : sheet.premultiplied) translucent |= (p >> 24) != 0xff;
    if (translucent) {
        if (pixels_held + 2 * pixels > store_pixels_max) {
            why = over_store(2 * pixels);
            return false;
        }
        sheet.solid.resize(size_t(pixels));
        for (size_t i = 0; i < sheet.solid.size(); ++i) {
            uint32_t p = sheet.premultiplied[i];
            // The solid copy takes the straight colour, so p is read before the premultiplied form
            // overwrites it: 0x80ff0000 gives 0xffff0000 here and 0x80800000 below.
            sheet.solid[i] = p | 0xff000000u;
            sheet.premultiplied[i] = premultiply(p);
        }
    }
    return true;
}

int add_image(int sheet, int x, int y, int w, int h, int bx, int by) {
    images.push_back(Image{sheet, x, y, w, h, bx, by});
    return int(images.size()) - 1 + first_handle;
}

// Keeps the sheet; its index. Room for `cells` more images is made first,
// so nothing after this can fail.
int keep_sheet(Sheet& sheet, int cells) {
    sheets.reserve(sheets.size() + 1);
    images.reserve(images.size() + size_t(cells));
    // Counted before the move, which empties the caller's sheet.
    pixels_held += sheet.pixels();
    sheets.push_back(std::move(sheet));
    return int(sheets.size()) - 1;
}

// Loads the named file and keeps it as `count` cells of w x h, `across` to a
// row, into handles; w 0 keeps the whole picture as one cell. 0, or -1 with a
// line on stderr.
int load_cells(const char* name, int count, int across, int down, int w, int h, int* handles) {
    try {
        std::string file = data_path(name);
        const char* path = name ? file.c_str() : nullptr;
        Sheet sheet;
        std::string why;
        if (!read_sheet(path, sheet, why)) {
            refuse(path, why.c_str());
            return -1;
        }
        if (w == 0) {
            w = sheet.w;
            h = sheet.h;
        }
        // The whole grid must lie within the sheet, since source_of checks no bounds. The products
        // are 64-bit so that large values cannot wrap past the test.
        if (int64_t(across) * w > sheet.w || int64_t(down) * h > sheet.h) {
            kit_log("image %s (%d x %d) is smaller than %d x %d cells of %d x %d", path, sheet.w,
                    sheet.h, across, down, w, h);
            return -1;
        }
        sheet.across = across;
        sheet.cells = count;
        sheet.cell_w = w;
        sheet.cell_h = h;
        int kept = keep_sheet(sheet, count);
        // Cells run left to right, then down. With across 4 and 32 x 32 cells, cell 5 is at column
        // 1, row 1: (32, 32) in the sheet and (35, 35) in the bordered picture, where cells stand
        // 34 apart.
        for (int i = 0; i < count; ++i)
            handles[i] = add_image(kept, (i % across) * w, (i / across) * h, w, h,
                                   (i % across) * (w + 2) + 1, (i / across) * (h + 2) + 1);
        if (const DrawRoutes* routes = draw_routes()) routes->sheet_kept(kept);
        return 0;
    } catch (const std::bad_alloc&) {
        refuse(name, "not enough memory to load it");
        return -1;
    }
}

}  // namespace

// The pointer is good only until the next load or forget_images, as either may move or free the
// list.
const Image* image_at(int handle) {
    if (handle < first_handle || size_t(handle - first_handle) >= images.size()) return nullptr;
    return &images[size_t(handle - first_handle)];
}

// A sheet without a solid copy is opaque throughout, so both readings share the premultiplied one.
// The pitch is the sheet's width, not the cell's, to step over neighbouring cells.
Source source_of(const Image& image, int trans) {
    const Sheet& s = sheets[size_t(image.sheet)];
    const std::vector<uint32_t>& px = trans || s.solid.empty() ? s.premultiplied : s.solid;
    return Source{px.data() + size_t(image.y) * size_t(s.w) + size_t(image.x), s.w, image.w,
                  image.h};
}

const Sheet* sheet_at(int sheet) {
    return sheet >= 0 && size_t(sheet) < sheets.size() ? &sheets[size_t(sheet)] : nullptr;
}

void bordered_cells(const Sheet& sheet, bool solid, std::vector<uint32_t>& out, int& w, int& h) {
    // Rounded up for a part-filled last row: 10 cells at 4 across make 3 rows.
    int rows = (sheet.cells + sheet.across - 1) / sheet.across;
    w = sheet.across * (sheet.cell_w + 2);
    h = rows * (sheet.cell_h + 2);
    // The zero fill is what makes the frames and any unused places in the last row clear; the loop
    // writes only cell pixels.
    out.assign(size_t(w) * size_t(h), 0);
    const std::vector<uint32_t>& px =
        solid && !sheet.solid.empty() ? sheet.solid : sheet.premultiplied;
    for (int i = 0; i < sheet.cells; ++i) {
        int cx = i % sheet.across, cy = i / sheet.across;
        for (int y = 0; y < sheet.cell_h; ++y) {
            const uint32_t* from = px.data() + size_t(cy * sheet.cell_h + y) * size_t(sheet.w) +
                                   size_t(cx * sheet.cell_w);
            uint32_t* to = out.data() + size_t(cy * (sheet.cell_h + 2) + 1 + y) * size_t(w) +
                           size_t(cx * (sheet.cell_w + 2) + 1);
            std::copy(from, from + sheet.cell_w, to);
        }
    }
}

void forget_images() {
    // The routes are told while the sheets still exist. Afterwards numbering starts afresh, with
    // sheet index 0 and handle 1.
    if (const DrawRoutes* routes = draw_routes()) routes->forget();
    sheets.clear();
    sheets.shrink_to_fit();
    images.clear();
    images.shrink_to_fit();
    pixels_held = 0;
}

}  // namespace zk

using namespace zk;

int gfx_load(const char* name, int /*flag*/) {
    DrawClock clock;
    int handle = -1;
    if (!drawing_up() || load_cells(name, 1, 1, 1, 0, 0, &handle) != 0) return -1;
    return handle;
}

int gfx_load_cells(const char* name, int count, int across, int down, int w, int h, int* handles,
                   int /*flag*/) {
    DrawClock clock;
    // Zeros are stopped here, as load_cells takes w 0 for the whole picture and divides by across.
    // With count no larger than the grid, its check of the grid covers each cell.
    if (!drawing_up() || !handles || count <= 0 || across <= 0 || down <= 0 || w <= 0 || h <= 0 ||
        int64_t(count) > int64_t(across) * down)
        return -1;
    return load_cells(name, count, across, down, w, h, handles);
}
