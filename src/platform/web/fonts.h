// The two faces the page ships and the pictures of texts drawn in them, on
// stb_truetype.
#pragma once

#include "platform/kit_impl.h"

namespace zk {

// Where the page puts its faces: the pop face of the title and menus, and the
// kit's own plain Japanese gothic for every other face name.
constexpr const char* pop_face_file = "/fonts/pop.ttf";
constexpr const char* gothic_face_file = "/fonts/gothic.ttf";

bool fonts_start();
void fonts_stop();

// render_text, text_width and line_height of platform/kit_impl.h are the
// page's, in fonts.cpp.

}  // namespace zk
