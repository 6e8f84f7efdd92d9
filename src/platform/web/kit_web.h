// Inside the web kit: what its files share. The game never includes this;
// the page's program (web/main.cpp) does.
#pragma once

#include <cstdint>

#include "platform/canvas/canvas.h"

namespace zk {

// Between a successful sys_init and sys_end.
extern bool kit_up;

// Lifetimes of the parts, in the order sys_init starts them (the text's,
// text_start and text_stop: platform/kit_impl.h).
void sound_start();
void sound_stop();
void input_start();
void input_stop();

// text_draw_log and text_frame_done: platform/kit_impl.h.

// Whether sys_present puts every picture on the page (the default), or only
// show_last_picture does (the test mode, which runs faster than any display).
void set_page_every_frame(bool every);
void show_last_picture();

// Whether the page is out of sight or out of focus: sys_pump holds the game
// then, as the desktop's does for an inactive window.
bool page_inactive();

// Keys the page's touch controls hold in the coming frame (by scan code,
// 1: held), as if they were down on the keyboard too.
void hold_page_keys(const unsigned char keys[256]);

// The DirectInput scan code of a KeyboardEvent code ("KeyZ", "ArrowLeft"),
// 0 for keys the kit has no code for.
int dik_from_code(const char* code);

}  // namespace zk
