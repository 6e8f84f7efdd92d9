// The pictures of the game's texts, drawn with stb_truetype in two faces
// read from files: any kit without a rasteriser of its own can take them.
// They define render_text, text_width and line_height (platform/kit_impl.h);
// the kit's fonts_start and fonts_stop open and close the faces.
#pragma once

#include "platform/kit_impl.h"

namespace zk {

// Reads the faces: the pop face the game names for its title and menus, and
// the plain face that stands for every other name (a Japanese gothic). A face
// that cannot be read is said in the log and its texts are not drawn; false
// then.
bool faces_open(const char* pop_file, const char* plain_file);
void faces_close();

}  // namespace zk
