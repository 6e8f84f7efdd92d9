// Finding font files by face name through fontconfig, and opening them.
#pragma once

#include <SDL_ttf.h>

#include <string>

#include "platform/kit_impl.h"

namespace zk {

// The kit's own face: a plain Japanese gothic.
constexpr const char* default_face = "IPAGothic";

// fonts_start (platform/kit_impl.h) starts SDL_ttf and fontconfig and loads
// the game's face aliases.

// The face (empty: the kit's own) at a pixel size and a thickness 0..9, its
// glyphs grown by `outline` pixels for edges. Null if no font could be opened.
// Given the text to draw, and the face lacks some of its letters (or is not
// installed), the installed face nearest to it that has them all stands in;
// a note on stderr says so once.
TTF_Font* font_for(const std::string& face, int size, int thickness, int outline,
                   const char* text = nullptr);

}  // namespace zk
