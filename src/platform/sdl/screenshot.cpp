// The picture last shown as a PNG, for the runner's screenshots.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <new>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/draw.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"

using namespace zk;

namespace {

std::vector<uint32_t> read_back;

// An SDL stream that appends to a byte vector: the picture is encoded in
// memory, so that whoever writes it out can check every step through close.
size_t SDLCALL append_bytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const unsigned char*>(data);
    try {
        out->insert(out->end(), bytes, bytes + size * count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return count;
}
Sint64 SDLCALL appended_size(SDL_RWops* rw) {
    return static_cast<Sint64>(
        static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
}
Sint64 SDLCALL append_only_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only "where am I" is answered: the end.
    if (offset != 0 || whence == RW_SEEK_SET) return SDL_SetError("append-only stream");
    return appended_size(rw);
}

}  // namespace

int kit_shown_png(std::vector<unsigned char>& png) {
    png.clear();
    if (!core.up || !core.shown_any) return -1;
    opaque_copy(canvas_shown(), read_back);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(read_back.data(), screen_w, screen_h, 32,
                                                        screen_w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_RWops* rw = SDL_AllocRW();
    int result = -1;
    if (s && rw) {
        rw->hidden.unknown.data1 = &png;
        rw->write = append_bytes;
        rw->size = appended_size;
        rw->seek = append_only_seek;
        result = IMG_SavePNG_RW(s, rw, 0) == 0 && !png.empty() ? 0 : -1;
    }
    if (rw) SDL_FreeRW(rw);
    if (s) SDL_FreeSurface(s);
    if (result != 0) png.clear();
    return result;
}

int kit_save_shown_png(const char* path) {
    std::vector<unsigned char> png;
    if (!path || kit_shown_png(png) != 0) return -1;
    FILE* file = fopen(path, "wb");
    if (!file) return -1;
    bool whole = fwrite(png.data(), 1, png.size(), file) == png.size();
    // A full disk may only tell at the flush of close.
    if (fclose(file) != 0) whole = false;
    return whole ? 0 : -1;
}
