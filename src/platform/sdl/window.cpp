// The window: its start and end, and the message pump with its events.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/canvas/canvas.h"
#include "platform/common/data_folder.h"
#include "platform/common/kit_life.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/os/os.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {
Core core;

void sdl_fail(const char* what) {
    kit_log("%s: %s", what, SDL_GetError());
}
}  // namespace zk

using namespace zk;

namespace {

bool start_windowed = true;
bool hold_inactive = true;

void devices_start() {
    sound_start();
    input_start();
}
void devices_stop() {
    sound_stop();
    input_stop();
}
constexpr KitDevices devices{devices_start, devices_stop};

bool focus_lost = false;
bool minimised = false;
bool closed = false;

// The offscreen and dummy drivers show nothing: SDL falls back to them when
// there is no display, and a game nobody can see must not start unasked.
bool invisible_driver_unasked() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current) return true;
    if (std::strcmp(current, "offscreen") != 0 && std::strcmp(current, "dummy") != 0) return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || !std::strstr(asked, current);
}

// The window is kept within the bounds of its display: a larger one shows
// nothing more, and its surface costs width x height x 4 bytes, scaled into
// every frame (a 16000 x 16000 window took a gigabyte and froze the game).
// A window manager honours the maximum size; without one, a resize from
// outside reaches us as an event and is undone.
SDL_Rect display_bounds{};

void hold_to_display() {
    SDL_Rect bounds{};
    int display = SDL_GetWindowDisplayIndex(core.window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 ||
        bounds.h <= 0)
        return;
    if (bounds.w != display_bounds.w || bounds.h != display_bounds.h) {
        display_bounds = bounds;
        SDL_SetWindowMaximumSize(core.window, bounds.w, bounds.h);
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(core.window, &w, &h);
    if (w > bounds.w || h > bounds.h)
        SDL_SetWindowSize(core.window, std::min(w, bounds.w), std::min(h, bounds.h));
}

// F11 asks for a change; the change is made after the events are read, at
// most once every toggle_gap frames, however many presses came meanwhile.
// Without a window manager SDL waits 100 ms for each change that never
// comes, so a burst of presses made at once would freeze the game for as
// many tenths of a second.
constexpr uint64_t toggle_gap = 15;
bool toggle_asked = false;
uint64_t toggled_at = 0;
bool toggled_ever = false;

void toggle_fullscreen_when_due() {
    if (!toggle_asked || (toggled_ever && core.frame - toggled_at < toggle_gap)) return;
    toggle_asked = false;
    toggled_ever = true;
    toggled_at = core.frame;
    bool full = SDL_GetWindowFlags(core.window) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(core.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) toggle_asked = true;
            input_event(e);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focus_lost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focus_lost = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised = false;
                    presenter_window_stale();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    hold_to_display();
                    presenter_window_stale();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    presenter_window_stale();
                    break;
            }
            break;
        case SDL_DISPLAYEVENT:
            hold_to_display();
            break;
        default:
            input_event(e);
            break;
    }
}

}  // namespace

int ChangeWindowMode(int windowed) {
    start_windowed = windowed != 0;
    if (core.up) SDL_SetWindowFullscreen(core.window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return 0;
}

int sys_init() {
    if (core.up) return 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        sdl_fail("cannot start SDL's video");
        return -1;
    }
    if (invisible_driver_unasked()) {
        kit_log(
            "no display to open the window on (SDL offers only its \"%s\" "
            "driver); run it on a desktop, or set SDL_VIDEODRIVER=offscreen to run "
            "it unseen",
            SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        SDL_Quit();
        return -1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (start_windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    core.window = SDL_CreateWindow("ザンヴェルク", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   screen_w, screen_h, flags);
    if (!core.window) {
        sdl_fail("cannot open the window");
        SDL_Quit();
        return -1;
    }
    display_bounds = SDL_Rect{};
    hold_to_display();
    toggle_asked = toggled_ever = false;
    if (!presenter_start()) {
        sdl_fail("cannot start drawing into the window");
        sys_end();
        SDL_Quit();
        return -1;
    }
    core.up = true;
    core.shown_any = false;
    core.frame = 0;
    closed = focus_lost = minimised = false;
    data_folder_start();
    kit_start(devices);
    pacing_start();
    // After the kit's notes on missing data, which come first.
    kit_log("%s", presenter_said());
    return 0;
}

int sys_end() {
    if (!core.window && !core.up) return 0;
    kit_stop(devices);
    presenter_stop();
    if (core.window) SDL_DestroyWindow(core.window);
    core = Core{};
    IMG_Quit();
    SDL_Quit();
    return 0;
}

int sys_pump() {
    if (!core.up || closed) return -1;
    bool held = false;
    SDL_Event e;
    pacing_sample();
    for (;;) {
        while (SDL_PollEvent(&e)) handle(e);
        if (closed) return -1;
        if (!hold_inactive || (!focus_lost && !minimised)) break;
        held = true;
        if (SDL_WaitEvent(&e)) handle(e);
    }
    if (held) pacing_restart();
    toggle_fullscreen_when_due();
    settle_sounds(false);
    return 0;
}

void kit_set_hold_inactive(int hold) {
    hold_inactive = hold != 0;
}
