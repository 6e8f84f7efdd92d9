// The window, its start and end, the message pump and the present with its
// pacing.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_tools.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/data_folder.h"
#include "platform/sdl/kit_sdl.h"
#include "platform/sdl/pacing.h"

namespace zk {
Core core;
}

using namespace zk;

namespace {

bool start_windowed = true;
bool paced = true;
bool hold_inactive = true;
bool vsync_allowed = true;

enum class Pacing { none, probing_vsync, vsync, limiter };
Pacing pacing = Pacing::none;
Limiter limiter;
VsyncProbe probe;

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

void fail(const char* what) {
    std::fprintf(stderr, "zanverk: %s: %s\n", what, SDL_GetError());
}

SDL_Renderer* open_renderer(SDL_Window* window) {
    // SDL_RENDERDRIVER is this kit's name for SDL's own SDL_RENDER_DRIVER.
    if (const char* name = std::getenv("SDL_RENDERDRIVER"); name && *name)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, name);
    // SDL turns batching off when a renderer is picked by name unless asked.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The software renderer would otherwise hand its finished picture to an
    // OpenGL texture to show it, which without a GPU is one more software
    // copy and filter per frame; the window's own framebuffer is cheaper.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && SDL_strcasecmp(asked, "software") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return r;
}

void start_pacing() {
    limiter.reset();
    probe.restart();
    if (!paced) {
        pacing = Pacing::none;
        return;
    }
    // Software presents never wait for the display; SDL would only simulate it.
    bool try_vsync = vsync_allowed && !core.software;
    if (try_vsync && SDL_RenderSetVSync(core.renderer, 1) == 0) {
        pacing = Pacing::probing_vsync;
    } else {
        if (try_vsync) SDL_RenderSetVSync(core.renderer, 0);
        pacing = Pacing::limiter;
    }
}

void after_present(int64_t t) {
    if (pacing != Pacing::probing_vsync && pacing != Pacing::vsync) return;
    VsyncProbe::Verdict verdict = probe.record(t);
    if (verdict == VsyncProbe::Verdict::keep) pacing = Pacing::vsync;
    if (verdict == VsyncProbe::Verdict::reject) {
        SDL_RenderSetVSync(core.renderer, 0);
        limiter.reset();
        pacing = Pacing::limiter;
    }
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
                    break;
            }
            break;
        default:
            input_event(e);
            break;
    }
}

// Where the 640 x 480 picture goes in the window: as large as fits, aspect
// kept, centred between black bars.
SDL_Rect letterbox() {
    int w = screen_w, h = screen_h;
    SDL_GetRendererOutputSize(core.renderer, &w, &h);
    SDL_Rect r{0, 0, w, h};
    if (w * screen_h > h * screen_w) {
        r.w = h * screen_w / screen_h;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * screen_h / screen_w;
        r.y = (h - r.h) / 2;
    }
    return r;
}

std::vector<uint32_t> read_back;

void read_picture(const uint32_t* picture) {
    read_back.assign(picture, picture + size_t(screen_w) * screen_h);
    // The picture is opaque whatever alpha the blending left behind.
    for (uint32_t& p : read_back) p |= 0xff000000u;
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
        fail("cannot start SDL's video");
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
        fail("cannot open the window");
        SDL_Quit();
        return -1;
    }
    core.renderer = open_renderer(core.window);
    SDL_RendererInfo info{};
    if (core.renderer) SDL_GetRendererInfo(core.renderer, &info);
    core.software = core.renderer && ((info.flags & SDL_RENDERER_SOFTWARE) ||
                                      std::strcmp(info.name, "software") == 0);
    // RGB888 ignores the top byte, which the kit's blending leaves undefined.
    if (core.renderer)
        core.shown = SDL_CreateTexture(core.renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, screen_w, screen_h);
    if (core.shown) SDL_SetTextureBlendMode(core.shown, SDL_BLENDMODE_NONE);
    if (core.shown) SDL_SetTextureScaleMode(core.shown, SDL_ScaleModeLinear);
    if (!core.renderer || !core.shown) {
        fail("cannot start drawing into the window");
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
    start_pacing();
    return 0;
}

int sys_end() {
    if (!core.window && !core.up) return 0;
    text_stop();
    draw_stop();
    sound_stop();
    input_stop();
    if (core.shown) SDL_DestroyTexture(core.shown);
    if (core.renderer) SDL_DestroyRenderer(core.renderer);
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
    if (held) {
        limiter.reset();
        probe.restart();
    }
    return 0;
}

int sys_present() {
    if (!core.up) return -1;
    {
        DrawClock clock;
        text_draw_log();
        SDL_UpdateTexture(core.shown, nullptr, canvas_drawing(), screen_w * 4);
        SDL_Rect box = letterbox();
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(core.renderer, &out_w, &out_h);
        // Bars only where the picture leaves room for them.
        if (box.w != out_w || box.h != out_h) {
            SDL_SetRenderDrawColor(core.renderer, 0, 0, 0, 255);
            SDL_RenderClear(core.renderer);
        }
        SDL_RenderCopy(core.renderer, core.shown, nullptr, &box);
        // The software renderer draws the whole frame here, before the wait,
        // so the wait ends on time and not a frame's drawing later.
        SDL_RenderFlush(core.renderer);
    }
    if (pacing == Pacing::limiter) limiter.wait();
    {
        DrawClock clock;
        SDL_RenderPresent(core.renderer);
    }
    after_present(now_ns());
    canvas_swap();
    core.shown_any = true;
    core.frame++;
    text_frame_done();
    return 0;
}

void kit_set_pacing(int on) {
    paced = on != 0;
}
void kit_set_hold_inactive(int hold) {
    hold_inactive = hold != 0;
}

int kit_save_shown_png(const char* path) {
    if (!core.up || !core.shown_any || !path) return -1;
    read_picture(canvas_shown());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(read_back.data(), screen_w, screen_h, 32,
                                                        screen_w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return -1;
    int result = IMG_SavePNG(s, path) == 0 ? 0 : -1;
    SDL_FreeSurface(s);
    return result;
}

const uint32_t* kit_back_buffer() {
    if (!core.up) return nullptr;
    read_picture(canvas_drawing());
    return read_back.data();
}

namespace zk {
void set_vsync_allowed(bool allowed) {
    vsync_allowed = allowed;
}
bool pacing_by_vsync() {
    return pacing == Pacing::vsync || pacing == Pacing::probing_vsync;
}
}  // namespace zk
