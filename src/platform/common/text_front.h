// The text operations of the kit over each kit's own rasteriser: the font
// the game has set, the cache of rendered texts, formatting, and the debug
// log drawn over the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk {

// The face, size, thickness (0..9) and type (bit 0 edged, bit 1 smooth) of a
// text.
struct TextStyle {
    std::string face;  // empty: the kit's own
    int size = 16;
    int thickness = 6;
    int type = 0;
};

// A text's picture, premultiplied 0xAARRGGBB, w x h. Its body's top-left is
// at (left, top) inside it: the edge and glyphs reaching left of the pen lie
// before that.
struct TextPicture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    int left = 0, top = 0;
};

// ---- What each kit provides ----

// Opens and closes the kit's faces.
bool fonts_start();
void fonts_stop();
// Whether the kit is up and may draw.
bool text_can_draw();
// Empty when no face could be opened or the text has nothing to draw.
TextPicture render_text(const TextStyle& style, const char* text, unsigned colour,
                        unsigned edge_colour);
// The width in pixels of the first `length` bytes, as the pen moves.
int text_width(const TextStyle& style, const char* text, size_t length);
// The distance from one line of the log to the next.
int line_height(const TextStyle& style);

// ---- Shared ----

// The text part's lifetime, in the kit's start and end: the faces, and
// every rendered text and the log forgotten at the end.
bool text_start();
void text_stop();
// Called by the kit on the picture before it is shown.
void text_draw_log();
// Called after each present with the presents so far: ages the cache.
void text_frame_done(uint64_t frame);

}  // namespace zk
