// Inside the web kit: what its files share. The game never includes this;
// the page's entry (main_web.cpp) does.
#pragma once

#include <cstdint>

namespace zk {

constexpr int screen_w = 640;
constexpr int screen_h = 480;

// Between a successful sys_init and sys_end.
extern bool kit_up;

// Lifetimes of the parts, in the order sys_init starts them.
bool text_start();
void text_stop();
void sound_start();
void sound_stop();
void input_start();
void input_stop();

// Called by sys_present on the picture before it is shown.
void text_draw_log();
// Called after each present: ages the cache of rendered texts.
void text_frame_done(uint64_t frame);

// Blends a premultiplied w x h picture of a text onto the picture being drawn
// with its top-left at (x, y): with the game's current blend and brightness,
// or, for the debug log (plain), opaque over and unchanged.
void paint_text(const uint32_t* px, int w, int h, int x, int y, bool plain);

// Whether the page is out of sight or out of focus: sys_pump holds the game
// then, as the desktop's does for an inactive window.
bool page_inactive();

// The DirectInput scan code of a KeyboardEvent code ("KeyZ", "ArrowLeft"),
// 0 for keys the kit has no code for.
int dik_from_code(const char* code);

}  // namespace zk
