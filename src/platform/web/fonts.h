// The two faces the page ships and the pictures of texts drawn in them, on
// stb_truetype.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk {

// Where the page puts its faces: the pop face of the title and menus, and the
// kit's own plain Japanese gothic for every other face name.
constexpr const char* pop_face_file = "/fonts/pop.ttf";
constexpr const char* gothic_face_file = "/fonts/gothic.ttf";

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

bool fonts_start();
void fonts_stop();

// Empty when the face could not be read or the text has nothing to draw.
TextPicture render_text(const TextStyle& style, const char* text, unsigned colour,
                        unsigned edge_colour);

// The width in pixels the text takes, as the pen moves.
int text_width(const TextStyle& style, const char* text, size_t length);

// The distance from one line of the log to the next.
int line_height(const TextStyle& style);

}  // namespace zk
