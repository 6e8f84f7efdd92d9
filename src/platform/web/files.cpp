// Where the page keeps the files the game names, and its two faces. The page
// writes dat/ and fonts/ into the root of its file system, where the program
// starts; the faces are cut to the game's characters (web/fonts.py).
#include "platform/kit_impl.h"
#include "platform/stb/faces.h"

namespace zk {

std::string data_path(const char* path) {
    return path ? path : "";
}

bool fonts_start() {
    return faces_open("/fonts/pop.ttf", "/fonts/gothic.ttf");
}

void fonts_stop() {
    faces_close();
}

}  // namespace zk
