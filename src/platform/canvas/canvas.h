// The kit's own 640 x 480 pictures and the loops that blend into them.
//
// Every draw of the kit lands here, on the processor, in one pass per pixel;
// the finished picture is handed to the platform once per frame. Sources are
// premultiplied 0xAARRGGBB: the colour already carries its own alpha, so
// filtering never darkens the rims of shapes and one formula serves every
// blend mode.
#pragma once

#include <cstdint>

namespace zk {

constexpr int screen_w = 640;
constexpr int screen_h = 480;

// Colour, blend and filter of later draws, shared by images and text.
struct DrawState {
    int blend_mode = 0;  // 0 opaque, 1 alpha, 2 additive
    int blend_alpha = 255;
    uint8_t bright[3] = {255, 255, 255};
    int filter = 0;  // 0 nearest, 1 bilinear
};
extern DrawState draw_state;

// How a run of source pixels meets the picture. mul holds, per channel in
// 0xAARRGGBB order, the factor 0..255 the source is scaled by: the global
// alpha in the alpha channel and alpha times brightness in the colours.
struct Ink {
    enum Kind : uint8_t {
        copy,  // dst = src * mul (the source is opaque)
        over,  // dst = src * mul + dst * (1 - its scaled alpha)
        add,   // dst = dst + src * mul, saturating
    };
    Kind kind = over;
    bool plain = true;                      // mul is all 255: the multiply can be skipped
    uint8_t mul[4] = {255, 255, 255, 255};  // b, g, r, a (memory order)
};

// The ink for the kit's current blend mode, global alpha and brightness.
// honour_alpha false means the source's alpha is 255 everywhere (the caller
// passes an opaque source).
Ink ink_now(bool honour_alpha);

// Blends n premultiplied source pixels onto n picture pixels.
void blend_span(uint32_t* dst, const uint32_t* src, int n, const Ink& ink);

// The same for many runs with one ink, which is looked at once: a bullet's
// rows are short, and choosing the loop for each would cost a good part of
// drawing it.
struct Span {
    uint32_t* dst;
    const uint32_t* src;
    int n;
};
void blend_spans(const Span* spans, int count, const Ink& ink);

// x / 255 rounded, for x in 0..65025: the same in the vector loops and here.
inline uint32_t div255(uint32_t x) {
    return ((x + 128) * 257) >> 16;
}

// The premultiplied form of a straight-alpha 0xAARRGGBB pixel.
inline uint32_t premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    return a << 24 | div255(((p >> 16) & 0xff) * a) << 16 | div255(((p >> 8) & 0xff) * a) << 8 |
           div255((p & 0xff) * a);
}

// The picture being drawn (0xXXRRGGBB; the top byte means nothing) and the
// one shown last.
uint32_t* canvas_drawing();
const uint32_t* canvas_shown();
// Makes the drawn picture the shown one; the next frame draws into the other.
void canvas_swap();
void canvas_fill(uint32_t rgb);

}  // namespace zk
