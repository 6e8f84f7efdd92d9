// Inside the SDL kit: what its files share. The game never includes this;
// the kit's own tests and benchmarks may, for the seams at the bottom.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/canvas/draw.h"

namespace zk {

// The window and, on a GPU, the renderer and the texture the kit's finished
// picture (canvas.h) is copied into once per frame to be shown. Without a
// GPU there is no renderer: the picture goes into the window's own surface.
struct Core {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* shown = nullptr;
    bool software = false;  // shown without a GPU
    bool up = false;        // between a successful sys_init and sys_end
    bool shown_any = false;
    uint64_t frame = 0;  // presents so far
};
extern Core core;

// Lifetimes of the kit's own parts, in the order sys_init starts them
// between the shared parts' (platform/kit_impl.h).
void sound_start();
void sound_stop();
// Takes over the sounds whose decode has finished (all of them, waiting,
// if `wait`): once a frame, so that music asked for meanwhile starts.
void settle_sounds(bool wait);
// A frame's picture is shown: music asked for in the frame before is heard
// from now.
void sounds_frame_shown();
void input_start();
void input_stop();
void input_event(const SDL_Event& event);

// The presenter (presenter.cpp): presenter_start picks how the picture is
// shown once the window is open (false if it cannot be shown at all);
// presenter_said is its line for stderr; presenter_window_stale asks for the
// whole window to be redrawn at the next present (it was uncovered, resized).
bool presenter_start();
void presenter_stop();
const char* presenter_said();
void presenter_window_stale();

// The pacing (pacing.cpp): pacing_start once the presenter is up;
// pacing_restart after the window was held inactive; pacing_sample just
// before the events are read, pacing_wait just before a frame is shown and
// pacing_shown(now_ns()) just after.
void pacing_start();
void pacing_restart();
void pacing_sample();
void pacing_wait();
void pacing_shown(int64_t t);

// "zanverk: what: SDL's error" on stderr.
void sdl_fail(const char* what);

// ---- Seams for the kit's tests and benchmarks ----

// How the next sys_init shows the picture: its own choice (a GPU renderer
// where there is a GPU, else the window's surface; SDL_RENDER_DRIVER names a
// renderer to use), the window's surface whatever the environment says, or
// the GPU renderer tried even without a GPU device (it is then judged by its
// GL renderer string).
enum class PresenterChoice { automatic, surface, try_gpu };
void set_presenter(PresenterChoice choice);
// Whether the running kit shows the picture through an SDL renderer.
bool presenting_by_renderer();
// false keeps vsync off, so the kit's own limiter paces (set before sys_init).
void set_vsync_allowed(bool allowed);
// The DirectInput scan code inp_keyboard reports for an SDL scancode (0: none).
int dik_from_scancode(SDL_Scancode scancode);
// Stops and frees every sound, keeping the device open (handles play
// nothing after).
void forget_sounds();

}  // namespace zk
