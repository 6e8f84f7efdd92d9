// Inside the SDL kit: what its files share. The game never includes this;
// the kit's own tests and benchmarks may, for the seams at the bottom.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/canvas/draw.h"

namespace zk {

// The window, the renderer, and the texture the kit's finished picture
// (canvas.h) is copied into once per frame to be shown.
struct Core {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* shown = nullptr;
    bool software = false;  // SDL's software renderer
    bool up = false;        // between a successful sys_init and sys_end
    bool shown_any = false;
    uint64_t frame = 0;  // presents so far
};
extern Core core;

// Lifetimes of the parts, in the order sys_init starts them (the drawing's,
// draw_start and draw_stop, are the shared canvas's: platform/canvas/draw.h).
bool text_start();
void text_stop();
void sound_start();
void sound_stop();
void input_start();
void input_stop();
void input_event(const SDL_Event& event);
void random_start();

// Called by sys_present on the back buffer before it is shown.
void text_draw_log();
// Called after each present: ages the cache of rendered texts.
void text_frame_done();

// ---- Seams for the kit's tests and benchmarks ----

// false keeps vsync off, so the kit's own limiter paces (set before sys_init).
void set_vsync_allowed(bool allowed);
// Whether the current run paces by vsync (after its probe) or by the limiter.
bool pacing_by_vsync();
// The DirectInput scan code inp_keyboard reports for an SDL scancode (0: none).
int dik_from_scancode(SDL_Scancode scancode);
// Stops and frees every sound, keeping the device open (handles play
// nothing after).
void forget_sounds();

}  // namespace zk
