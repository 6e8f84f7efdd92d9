// How the finished picture reaches the screen: the presenter's choice at
// start (a GPU renderer, the renderer SDL_RENDER_DRIVER names, or the
// window's own surface), and sys_present, which shows each frame at the time
// the pacing sets.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/canvas/canvas.h"
#include "platform/common/kit_life.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/os/os.h"
#include "platform/sdl/kit_sdl.h"
#include "platform/sdl/pacing.h"

using namespace zk;

namespace {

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
    if (!r) sdl_fail("cannot start the renderer SDL_RENDER_DRIVER names");
    return r;
}

// Picks how the finished picture reaches the screen, and writes the line that
// says so at start: SDL's renderer on a GPU (or the renderer SDL_RENDER_DRIVER
// names), else the window's own surface, which costs one copy (or one
// scaling) per frame.
void open_presenter() {
    presenter = Presenter::surface;
    core.renderer = nullptr;
    // SDL's own variable: a renderer asked for by name skips the GPU probe.
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    if (asked && *asked && presenter_choice == PresenterChoice::automatic) {
        core.renderer = open_asked_renderer(core.window, asked);
        if (core.renderer) {
            presenter = Presenter::renderer;
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(core.renderer, &info);
            std::snprintf(presenter_line, sizeof presenter_line,
                          "showing the picture through SDL's %s renderer (SDL_RENDER_DRIVER)",
                          info.name);
            return;
        }
    }
    const char* why = presenter_choice == PresenterChoice::surface ? "as asked" : "no GPU found";
    // Without a graphics device, SDL's accelerated renderer would be a
    // software rasteriser that takes a third of a second to start and tens of
    // MB, so it is not even tried.
    bool try_gpu = presenter_choice == PresenterChoice::try_gpu ||
                   (presenter_choice == PresenterChoice::automatic && os_gpu_device_present());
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

}  // namespace

namespace zk {

bool presenter_start() {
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
    return presenter == Presenter::renderer ? core.shown != nullptr
                                            : picture && SDL_GetWindowSurface(core.window);
}

void presenter_stop() {
    if (core.shown) SDL_DestroyTexture(core.shown);
    if (core.renderer) SDL_DestroyRenderer(core.renderer);
    if (picture) SDL_FreeSurface(picture);
    picture = nullptr;
}

const char* presenter_said() {
    return presenter_line;
}

void presenter_window_stale() {
    window_stale = true;
}

}  // namespace zk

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
    pacing_wait();
    {
        DrawClock clock;
        if (presenter == Presenter::renderer)
            SDL_RenderPresent(core.renderer);
        else
            surface_show(shown);
    }
    pacing_shown(now_ns());
    sounds_frame_shown();
    core.shown_any = true;
    kit_frame_shown(core.frame);
    return 0;
}

namespace zk {
void set_presenter(PresenterChoice choice) {
    presenter_choice = choice;
}
bool presenting_by_renderer() {
    return core.up && presenter == Presenter::renderer;
}
}  // namespace zk
