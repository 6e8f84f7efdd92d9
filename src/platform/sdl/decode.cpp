// Decoding image files for the shared canvas, on SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/kit_impl.h"

namespace zk {

bool decode_image(const ImageHeader& header, const uint8_t* data, size_t size, uint32_t* out,
                  std::string& why) {
    // PNG and JPEG only: SDL_image would also take SVG, TGA and more, whose
    // decoders a damaged file reaches too (its SVG parser leaks on some).
    SDL_RWops* bytes = SDL_RWFromConstMem(data, int(size));
    if (!bytes) {
        why = SDL_GetError();
        return false;
    }
    SDL_Surface* raw =
        header.kind == ImageKind::png ? IMG_LoadPNG_RW(bytes) : IMG_LoadJPG_RW(bytes);
    SDL_RWclose(bytes);
    if (!raw) {
        why = std::string("damaged: ") + IMG_GetError();
        return false;
    }
    bool ok = uint32_t(raw->w) == header.w && uint32_t(raw->h) == header.h;
    if (!ok) why = "damaged: it decodes to another size than its header gives";
    if (ok && header.kind == ImageKind::jpeg && header.components == 4) {
        // SDL_image hands over libjpeg's CMYK values as they come, four bytes
        // a pixel, which it calls ARGB: the inks, inverted as Adobe writes
        // them, are turned into light here.
        ok = raw->format->BytesPerPixel == 4 && SDL_LockSurface(raw) == 0;
        for (int y = 0; ok && y < raw->h; ++y) {
            const uint8_t* p =
                static_cast<const uint8_t*>(raw->pixels) + size_t(y) * size_t(raw->pitch);
            for (int x = 0; x < raw->w; ++x, p += 4) {
                auto light = [&](int ink) { return uint32_t((p[ink] * p[3] + 127) / 255); };
                out[size_t(y) * size_t(raw->w) + size_t(x)] =
                    0xff000000u | light(0) << 16 | light(1) << 8 | light(2);
            }
        }
        if (ok) SDL_UnlockSurface(raw);
        if (!ok) why = "cannot read its CMYK pixels";
        SDL_FreeSurface(raw);
        return ok;
    }
    // Straight into the sheet where SDL can; palettes and colour keys go
    // through a converted copy, which turns the key into transparency.
    const int pitch = raw->w * 4;
    if (ok && !SDL_ISPIXELFORMAT_INDEXED(raw->format->format) && !SDL_HasColorKey(raw)) {
        ok = SDL_ConvertPixels(raw->w, raw->h, raw->format->format, raw->pixels, raw->pitch,
                               SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
    } else if (ok) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        ok = argb != nullptr;
        for (int y = 0; ok && y < argb->h; ++y)
            std::memcpy(reinterpret_cast<uint8_t*>(out) + size_t(y) * size_t(pitch),
                        static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch),
                        size_t(pitch));
        if (argb) SDL_FreeSurface(argb);
    }
    if (!ok && why.empty()) why = std::string("cannot convert its pixels: ") + SDL_GetError();
    SDL_FreeSurface(raw);
    return ok;
}

}  // namespace zk
