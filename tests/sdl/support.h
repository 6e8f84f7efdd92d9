// Shared helpers of the kit's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A folder of its own for files the tests write.
std::string temp_path(const std::string& name);

// Writes a w x h PNG whose pixel (x, y) is pixel(x, y) as 0xAARRGGBB.
std::string write_png(const std::string& name, int w, int h,
                      const std::function<uint32_t(int, int)>& pixel);

// The back buffer's pixel (x, y) as 0xRRGGBB. Reading the back buffer costs a
// whole copy of it: in a loop, take kit_back_buffer() once and use rgb_at.
uint32_t pixel_at(int x, int y);
inline uint32_t rgb_at(const uint32_t* back, int x, int y) {
    return back[y * 640 + x] & 0xffffff;
}

// Channels of 0xRRGGBB.
inline int red(uint32_t c) {
    return int(c >> 16 & 0xff);
}
inline int green(uint32_t c) {
    return int(c >> 8 & 0xff);
}
inline int blue(uint32_t c) {
    return int(c & 0xff);
}

// Resets the drawing state and clears the back buffer.
void fresh_frame();

// What one sprite added to a background: per channel, and where its weight
// lies, over the square of half-side `half` about (cx, cy).
struct Ink {
    double channel[3] = {};
    double x = 0, y = 0;
};
Ink ink_around(const std::vector<uint32_t>& picture, const std::vector<uint32_t>& background,
               int cx, int cy, int half);
