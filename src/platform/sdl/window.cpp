// The window, its start and end, the message pump and the present with its
// pacing.
#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/common/text_front.h"
#include "platform/kit.h"
#include "platform/kit_tools.h"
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

// How the picture reaches the screen: SDL's renderer (a streaming texture
// scaled by the GPU), or the window's own surface.
enum class Presenter { renderer, surface };
Presenter presenter = Presenter::surface;
PresenterChoice presenter_choice = PresenterChoice::automatic;
// The surface presenter's view of the picture being drawn (its pixels are
// pointed at the canvas each frame), and whether the window's surface must
// be cleared and shown whole: it is new, or the window was uncovered.
SDL_Surface* picture = nullptr;
bool window_stale = true;
char presenter_line[256];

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

// True when a GL renderer string names a software rasteriser: Mesa's
// llvmpipe, softpipe and swrast, or the stand-in of a machine without a
// graphics driver. A GPU's renderer is kept; these only cost processor time.
bool software_rasteriser(const char* gl_renderer) {
    if (!gl_renderer) return false;
    static const char* const names[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                        "basic render driver"};
    for (const char* name : names)
        if (SDL_strcasestr(gl_renderer, name)) return true;
    return false;
}

// Whether the machine has a graphics device a GPU renderer could run on: a
// DRM render node, or NVIDIA's own device. Without one, SDL's accelerated
// renderer would be a software rasteriser that takes a third of a second to
// start and tens of MB, so it is not even tried.
bool gpu_device_present() {
    if (access("/dev/nvidia0", F_OK) == 0) return true;
    DIR* dri = opendir("/dev/dri");
    if (!dri) return false;
    bool found = false;
    while (dirent* e = readdir(dri))
        if (std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
    closedir(dri);
    return found;
}

// The GL renderer string of an OpenGL renderer just created (its context is
// current), or null for other renderers.
const char* gl_renderer_name(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6))
        return nullptr;
    using get_string = const unsigned char* (*)(unsigned);
    auto gl_get_string = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned gl_renderer = 0x1F01;
    return gl_get_string ? reinterpret_cast<const char*>(gl_get_string(gl_renderer)) : nullptr;
}

SDL_Renderer* open_asked_renderer(SDL_Window* window, const char* asked) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, asked);
    // SDL turns batching off when a renderer is picked by name unless asked.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The software renderer would otherwise hand its finished picture to an
    // OpenGL texture to show it, which without a GPU is one more software
    // copy and filter per frame; the window's own framebuffer is cheaper.
    if (SDL_strcasecmp(asked, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
    if (!r) fail("cannot start the renderer SDL_RENDERDRIVER names");
    return r;
}

// Picks how the finished picture reaches the screen, and writes the line that
// says so at start: SDL's renderer on a GPU (or the renderer SDL_RENDERDRIVER
// names), else the window's own surface, which costs one copy (or one
// scaling) per frame.
void open_presenter() {
    presenter = Presenter::surface;
    core.renderer = nullptr;
    // SDL_RENDERDRIVER is this kit's name for SDL's own SDL_RENDER_DRIVER.
    const char* asked = std::getenv("SDL_RENDERDRIVER");
    if (asked && *asked && presenter_choice == PresenterChoice::automatic) {
        core.renderer = open_asked_renderer(core.window, asked);
        if (core.renderer) {
            presenter = Presenter::renderer;
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(core.renderer, &info);
            std::snprintf(presenter_line, sizeof presenter_line,
                          "showing the picture through SDL's %s renderer (SDL_RENDERDRIVER)",
                          info.name);
            return;
        }
    }
    const char* why = presenter_choice == PresenterChoice::surface ? "as asked" : "no GPU found";
    bool try_gpu = presenter_choice == PresenterChoice::try_gpu ||
                   (presenter_choice == PresenterChoice::automatic && gpu_device_present());
    if (try_gpu) {
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        core.renderer = SDL_CreateRenderer(core.window, -1, SDL_RENDERER_ACCELERATED);
        const char* gl = core.renderer ? gl_renderer_name(core.renderer) : nullptr;
        if (core.renderer && !software_rasteriser(gl)) {
            presenter = Presenter::renderer;
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(core.renderer, &info);
            std::snprintf(presenter_line, sizeof presenter_line,
                          "showing the picture through the GPU (%s%s%s)", info.name, gl ? ": " : "",
                          gl ? gl : "");
            return;
        }
        why = core.renderer ? "OpenGL here is a software rasteriser" : "no GPU renderer";
        if (core.renderer) SDL_DestroyRenderer(core.renderer);
        core.renderer = nullptr;
    }
    // SDL would otherwise put the window's surface on an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::snprintf(presenter_line, sizeof presenter_line,
                  "showing the picture straight into the window (%s)", why);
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
                    window_stale = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                    window_stale = true;
                    break;
            }
            break;
        default:
            input_event(e);
            break;
    }
}

// Where the 640 x 480 picture goes in a w x h window: as large as fits,
// aspect kept, centred between black bars.
SDL_Rect letterbox(int w, int h) {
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

// The renderer's half of a present: the picture handed to the GPU, drawn
// into the window with bars, ready to be shown.
void renderer_prepare() {
    SDL_UpdateTexture(core.shown, nullptr, canvas_drawing(), screen_w * 4);
    int out_w = screen_w, out_h = screen_h;
    SDL_GetRendererOutputSize(core.renderer, &out_w, &out_h);
    SDL_Rect box = letterbox(out_w, out_h);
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

// The surface's half: the picture copied into the window's surface, or
// scaled into it by whole source pixels (nearest), which costs a fraction of
// a filtered scaling on the processor. Returns the part of the window to
// show, or an empty rectangle when there is nothing to show.
SDL_Rect surface_prepare() {
    SDL_Surface* out = SDL_GetWindowSurface(core.window);
    if (!out) return SDL_Rect{};
    if (window_stale) SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    SDL_Rect box = letterbox(out->w, out->h);
    if (box.w <= 0 || box.h <= 0) return SDL_Rect{};
    picture->pixels = canvas_drawing();
    if (box.w == screen_w && box.h == screen_h)
        SDL_BlitSurface(picture, nullptr, out, &box);
    else
        SDL_BlitScaled(picture, nullptr, out, &box);
    if (window_stale) box = SDL_Rect{0, 0, out->w, out->h};
    return box;
}

void surface_show(const SDL_Rect& box) {
    if (box.w <= 0) return;
    if (SDL_UpdateWindowSurfaceRects(core.window, &box, 1) == 0) window_stale = false;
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
    open_presenter();
    if (presenter == Presenter::renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(core.renderer, &info);
        core.software =
            (info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0;
        // RGB888 ignores the top byte, which the kit's blending leaves undefined.
        core.shown = SDL_CreateTexture(core.renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, screen_w, screen_h);
        if (core.shown) SDL_SetTextureBlendMode(core.shown, SDL_BLENDMODE_NONE);
        if (core.shown) SDL_SetTextureScaleMode(core.shown, SDL_ScaleModeLinear);
    } else {
        core.software = true;
        picture = SDL_CreateRGBSurfaceWithFormatFrom(canvas_drawing(), screen_w, screen_h, 32,
                                                     screen_w * 4, SDL_PIXELFORMAT_RGB888);
        window_stale = true;
    }
    bool ready = presenter == Presenter::renderer ? core.shown != nullptr
                                                  : picture && SDL_GetWindowSurface(core.window);
    if (!ready) {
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
    // After the kit's notes on missing data, which come first.
    std::fprintf(stderr, "zanverk: %s\n", presenter_line);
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
    if (picture) SDL_FreeSurface(picture);
    picture = nullptr;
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
    settle_sounds(false);
    return 0;
}

int sys_present() {
    if (!core.up) return -1;
    SDL_Rect shown{};
    {
        DrawClock clock;
        text_draw_log();
        if (presenter == Presenter::renderer)
            renderer_prepare();
        else
            shown = surface_prepare();
    }
    if (pacing == Pacing::limiter) limiter.wait();
    {
        DrawClock clock;
        if (presenter == Presenter::renderer)
            SDL_RenderPresent(core.renderer);
        else
            surface_show(shown);
    }
    int64_t shown_at = now_ns();
    if (pacing == Pacing::limiter) limiter.shown_at(shown_at);
    after_present(shown_at);
    canvas_swap();
    core.shown_any = true;
    core.frame++;
    text_frame_done(core.frame);
    return 0;
}

void kit_set_pacing(int on) {
    paced = on != 0;
}
void kit_set_hold_inactive(int hold) {
    hold_inactive = hold != 0;
}

// An SDL stream that appends to a byte vector: the picture is encoded in
// memory, so that whoever writes it out can check every step through close.
static size_t SDLCALL append_bytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const unsigned char*>(data);
    try {
        out->insert(out->end(), bytes, bytes + size * count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return count;
}
static Sint64 SDLCALL appended_size(SDL_RWops* rw) {
    return static_cast<Sint64>(
        static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
}
static Sint64 SDLCALL append_only_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only "where am I" is answered: the end.
    if (offset != 0 || whence == RW_SEEK_SET) return SDL_SetError("append-only stream");
    return appended_size(rw);
}

int kit_shown_png(std::vector<unsigned char>& png) {
    png.clear();
    if (!core.up || !core.shown_any) return -1;
    read_picture(canvas_shown());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(read_back.data(), screen_w, screen_h, 32,
                                                        screen_w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_RWops* rw = SDL_AllocRW();
    int result = -1;
    if (s && rw) {
        rw->hidden.unknown.data1 = &png;
        rw->write = append_bytes;
        rw->size = appended_size;
        rw->seek = append_only_seek;
        result = IMG_SavePNG_RW(s, rw, 0) == 0 && !png.empty() ? 0 : -1;
    }
    if (rw) SDL_FreeRW(rw);
    if (s) SDL_FreeSurface(s);
    if (result != 0) png.clear();
    return result;
}

int kit_save_shown_png(const char* path) {
    std::vector<unsigned char> png;
    if (!path || kit_shown_png(png) != 0) return -1;
    FILE* file = fopen(path, "wb");
    if (!file) return -1;
    bool whole = fwrite(png.data(), 1, png.size(), file) == png.size();
    // A full disk may only tell at the flush of close.
    if (fclose(file) != 0) whole = false;
    return whole ? 0 : -1;
}

const uint32_t* kit_back_buffer() {
    if (!core.up) return nullptr;
    read_picture(canvas_drawing());
    return read_back.data();
}

namespace zk {
void set_presenter(PresenterChoice choice) {
    presenter_choice = choice;
}
bool presenting_by_renderer() {
    return core.up && presenter == Presenter::renderer;
}
void set_vsync_allowed(bool allowed) {
    vsync_allowed = allowed;
}
bool pacing_by_vsync() {
    return pacing == Pacing::vsync || pacing == Pacing::probing_vsync;
}
}  // namespace zk
