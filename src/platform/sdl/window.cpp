// The window: its start and end, and the message pump with its events.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/canvas/canvas.h"
#include "platform/common/data_folder.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {
Core core;

void sdl_fail(const char* what) {
    std::fprintf(stderr, "zanverk: %s: %s\n", what, SDL_GetError());
}
}  // namespace zk

using namespace zk;

namespace {

bool start_windowed = true;
bool hold_inactive = true;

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

void toggle_fullscreen() {
    bool full = SDL_GetWindowFlags(core.window) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(core.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) toggle_fullscreen();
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
                case SDL_WINDOWEVENT_EXPOSED:
                    presenter_window_stale();
                    break;
            }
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
        std::fprintf(stderr,
                     "zanverk: no display to open the window on (SDL offers only its \"%s\" "
                     "driver); run it on a desktop, or set SDL_VIDEODRIVER=offscreen to run "
                     "it unseen\n",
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
    canvas_fill(0);
    data_folder_start();
    draw_start();
    text_start();
    sound_start();
    input_start();
    random_start();
    pacing_start();
    // After the kit's notes on missing data, which come first.
    std::fprintf(stderr, "zanverk: %s\n", presenter_said());
    return 0;
}

int sys_end() {
    if (!core.window && !core.up) return 0;
    text_stop();
    draw_stop();
    sound_stop();
    input_stop();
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
    for (;;) {
        while (SDL_PollEvent(&e)) handle(e);
        if (closed) return -1;
        if (!hold_inactive || (!focus_lost && !minimised)) break;
        held = true;
        if (SDL_WaitEvent(&e)) handle(e);
    }
    if (held) pacing_restart();
    settle_sounds(false);
    return 0;
}

void kit_set_hold_inactive(int hold) {
    hold_inactive = hold != 0;
}
