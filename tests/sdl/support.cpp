/*
 * Gives tests scratch files to load, a known drawing state, and ways to measure what was drawn.
 * PNGs land in the folder temp_path makes. Pictures are read as rows of 640 pixels, with no bounds
 * checks.
 */
#include "support.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/kit.h"
#include "platform/kit_impl.h"

std::string temp_path(const std::string& name) {
    // Runs on the first call only; the process id keeps test programs running side by side out of
    // each other's files.
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("zanverk-kit-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir + "/" + name;
}

std::string write_png(const std::string& name, int w, int h,
                      const std::function<uint32_t(int, int)>& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may exceed w * 4, so the row is found on a byte pointer
        // before the cast.
        auto row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = pixel(x, y);
    }
    std::string path = temp_path(name);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

uint32_t pixel_at(int x, int y) {
    return kit_back_buffer()[y * 640 + x] & 0xffffff;
}

void fresh_frame() {
    gfx_set_blend(0, 255);
    gfx_set_bright(255, 255, 255);
    gfx_set_filter(0);
    gfx_clear();
}

Ink ink_around(const std::vector<uint32_t>& picture, const std::vector<uint32_t>& background,
               int cx, int cy, int half) {
    Ink ink;
    double total = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            size_t i = size_t(y) * 640 + size_t(x);
            double sum = 0;
            for (int c = 0; c < 3; ++c) {
                int shift = 16 - 8 * c;
                double d =
                    std::abs(int(picture[i] >> shift & 0xff) - int(background[i] >> shift & 0xff));
                ink.channel[c] += d;
                sum += d;
            }
            // Weighs pixel centres: a lone changed pixel at (10, 20) gives 10.5, 20.5.
            ink.x += sum * (x + 0.5);
            ink.y += sum * (y + 0.5);
            total += sum;
        }
    // Identical pictures leave total at 0, making x and y NaN.
    ink.x /= total;
    ink.y /= total;
    return ink;
}
