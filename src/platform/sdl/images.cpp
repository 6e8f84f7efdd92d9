// Loading images and cutting them into cells.
#include "platform/sdl/images.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/data_folder.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {

std::vector<Sheet> sheets;
std::vector<Image> images;

// Handles count from 1: the game's handle variables start at 0 and a sheet
// that fails to load leaves its cells there, so 0 must draw nothing.
constexpr int first_handle = 1;

// Larger images are refused before decoding: a damaged header must not make
// the kit allocate gigabytes.
constexpr uint32_t max_side = 8192;

bool is_regular_file(const char* path) {
    struct stat st {};
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

uint32_t big_endian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// The size a PNG or JPEG header claims, or false if the header is not one of
// those (the decoder then decides alone).
bool header_size(FILE* f, uint32_t& w, uint32_t& h) {
    unsigned char b[24];
    if (std::fread(b, 1, 24, f) != 24) return false;
    if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        w = big_endian(b + 16, 4);
        h = big_endian(b + 20, 4);
        return true;
    }
    if (b[0] != 0xff || b[1] != 0xd8) return false;
    long at = 2;
    for (int markers = 0; markers < 1000; ++markers) {
        unsigned char m[9];
        if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(m, 1, 4, f) != 4 || m[0] != 0xff)
            return false;
        int kind = m[1];
        bool frame = kind >= 0xc0 && kind <= 0xcf && kind != 0xc4 && kind != 0xc8 && kind != 0xcc;
        if (frame) {
            if (std::fread(m + 4, 1, 5, f) != 5) return false;
            h = big_endian(m + 5, 2);
            w = big_endian(m + 7, 2);
            return true;
        }
        at += 2 + long(big_endian(m + 2, 2));
    }
    return false;
}

// False for a PNG whose chunks do not fit in the file or that has no end
// chunk: SDL_image ignores a failed read, so the decoder would go on past
// the end of the file on stale bytes, and can loop there for ever.
bool png_chunks_fit(FILE* f) {
    unsigned char b[12];
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    long size = std::ftell(f);
    for (long at = 8; at + 12 <= size;) {
        if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(b, 1, 8, f) != 8) return false;
        uint32_t length = big_endian(b, 4);
        if (length > uint64_t(size - at - 12)) return false;
        if (std::memcmp(b + 4, "IEND", 4) == 0) return true;
        at += 12 + long(length);
    }
    return false;
}

bool size_acceptable(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint32_t w = 0, h = 0;
    bool known = header_size(f, w, h);
    unsigned char signature[4] = {};
    bool png = std::fseek(f, 0, SEEK_SET) == 0 && std::fread(signature, 1, 4, f) == 4 &&
               std::memcmp(signature, "\x89PNG", 4) == 0;
    bool whole = !png || png_chunks_fit(f);
    std::fclose(f);
    return whole && (!known || (w > 0 && h > 0 && w <= max_side && h <= max_side));
}

// The whole file as ARGB8888 pixels, or null.
SDL_Surface* decode(const char* path) {
    const char* refusal = !is_regular_file(path)   ? "no such file"
                          : !size_acceptable(path) ? "damaged, too large or not a picture"
                                                   : nullptr;
    if (refusal) {
        std::fprintf(stderr, "zanverk: cannot load image %s: %s\n", path ? path : "(null)",
                     refusal);
        return nullptr;
    }
    // PNG and JPEG only: SDL_image would also take SVG, TGA and more, whose
    // decoders a damaged file reaches too (its SVG parser leaks on some).
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    SDL_Surface* raw = nullptr;
    if (file && IMG_isPNG(file))
        raw = IMG_LoadPNG_RW(file);
    else if (file && IMG_isJPG(file))
        raw = IMG_LoadJPG_RW(file);
    else
        IMG_SetError("not a PNG or JPEG file");
    if (file) SDL_RWclose(file);
    if (!raw || raw->w > int(max_side) || raw->h > int(max_side)) {
        std::fprintf(stderr, "zanverk: cannot load image %s: %s\n", path,
                     raw ? "too large" : IMG_GetError());
        if (raw) SDL_FreeSurface(raw);
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argb;
}

bool any_translucent(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                     size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return true;
    }
    return false;
}

int add_sheet(SDL_Surface* pixels) {
    // Without a GPU the window shows the kit's own picture and there is no
    // renderer to hold textures.
    SDL_Texture* texture =
        core.renderer ? SDL_CreateTextureFromSurface(core.renderer, pixels) : nullptr;
    if (core.renderer && !texture) {
        std::fprintf(stderr, "zanverk: cannot make a texture: %s\n", SDL_GetError());
        SDL_FreeSurface(pixels);
        return -1;
    }
    Sheet sheet;
    sheet.pixels = pixels;
    sheet.texture = texture;
    sheet.has_alpha = any_translucent(pixels);
    sheets.push_back(sheet);
    return int(sheets.size()) - 1;
}

int add_image(int sheet, SDL_Rect cell) {
    Image image;
    image.sheet = sheet;
    image.cell = cell;
    images.push_back(std::move(image));
    return int(images.size()) - 1 + first_handle;
}

}  // namespace

Image* image_at(int handle) {
    if (handle < first_handle || size_t(handle - first_handle) >= images.size()) return nullptr;
    return &images[size_t(handle - first_handle)];
}

Sheet& sheet_of(const Image& image) {
    return sheets[size_t(image.sheet)];
}

SDL_Texture* texture_for(Sheet& sheet, bool ignore_alpha) {
    if (!ignore_alpha || !sheet.has_alpha) return sheet.texture;
    if (!sheet.opaque && core.renderer) {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(sheet.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!copy) return sheet.texture;
        for (int y = 0; y < copy->h; ++y) {
            auto row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) +
                                                   size_t(y) * copy->pitch);
            for (int x = 0; x < copy->w; ++x) row[x] |= 0xff000000u;
        }
        sheet.opaque = SDL_CreateTextureFromSurface(core.renderer, copy);
        SDL_FreeSurface(copy);
        if (!sheet.opaque) return sheet.texture;
    }
    return sheet.opaque;
}

void drop_rotations() {
    for (Image& image : images) {
        if (!image.rotations) continue;
        for (SDL_Texture* t : *image.rotations)
            if (t) SDL_DestroyTexture(t);
        image.rotations.reset();
    }
}

bool draw_start() {
    return true;
}

void draw_stop() {
    // The pixel copies and turned cells are kept by handle: they go with the
    // images, or a later image of the same handle would read them.
    paint_stop();
    drop_rotations();
    for (Sheet& sheet : sheets) {
        if (sheet.texture) SDL_DestroyTexture(sheet.texture);
        if (sheet.opaque) SDL_DestroyTexture(sheet.opaque);
        if (sheet.pixels) SDL_FreeSurface(sheet.pixels);
    }
    sheets.clear();
    images.clear();
}

}  // namespace zk

using namespace zk;

int gfx_load(const char* path, int /*flag*/) {
    DrawClock clock;
    if (!core.up) return -1;
    std::string file = data_path(path);
    SDL_Surface* pixels = decode(path ? file.c_str() : nullptr);
    if (!pixels) return -1;
    int sheet = add_sheet(pixels);
    if (sheet < 0) return -1;
    return add_image(sheet, SDL_Rect{0, 0, pixels->w, pixels->h});
}

int gfx_load_cells(const char* path, int count, int across, int down, int w, int h, int* handles,
                   int /*flag*/) {
    DrawClock clock;
    if (!core.up || !handles || count <= 0 || across <= 0 || down <= 0 || w <= 0 || h <= 0 ||
        int64_t(count) > int64_t(across) * down)
        return -1;
    std::string file = data_path(path);
    SDL_Surface* pixels = decode(path ? file.c_str() : nullptr);
    if (!pixels) return -1;
    if (int64_t(across) * w > pixels->w || int64_t(down) * h > pixels->h) {
        std::fprintf(stderr,
                     "zanverk: image %s (%d x %d) is smaller than %d x %d cells of %d x %d\n", path,
                     pixels->w, pixels->h, across, down, w, h);
        SDL_FreeSurface(pixels);
        return -1;
    }
    int sheet = add_sheet(pixels);
    if (sheet < 0) return -1;
    for (int i = 0; i < count; ++i)
        handles[i] = add_image(sheet, SDL_Rect{(i % across) * w, (i / across) * h, w, h});
    return 0;
}
