// The kit's start and end, the message pump, and the present into the
// page's canvas.
#include <emscripten/emscripten.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/draw.h"
#include "platform/common/kit_life.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/web/gpu_draw.h"
#include "platform/web/kit_web.h"

namespace zk {
bool kit_up = false;

bool text_can_draw() {
    return kit_up;
}
}  // namespace zk

using namespace zk;

namespace {

uint64_t presents = 0;
bool shown_any = false;
bool page_every_frame = true;
std::vector<uint32_t> page_pixels;  // RGBA bytes, as the canvas takes them

// The page's side (present.js): which way the picture goes to the canvas, and
// the present itself.
extern "C" {
int zk_present_start();
void zk_present(const uint32_t* pixels);
}

enum { no_canvas = 0, through_webgl = 1, through_2d = 2 };
int presenter = no_canvas;
// The pictures are drawn by the GPU (gpu_draw.h); the last one stays shown
// after sys_end.
bool drawn_by_gpu = false;

void devices_start() {
    sound_start();
    input_start();
}
void devices_stop() {
    gpu_draw_stop();
    sound_stop();
    input_stop();
}
constexpr KitDevices devices{devices_start, devices_stop};

// 0xXXRRGGBB words are B, G, R, X in memory; a 2D canvas wants R, G, B, 255.
void to_page(const uint32_t* picture) {
    page_pixels.resize(size_t(screen_w) * screen_h);
    uint32_t* out = page_pixels.data();
    size_t n = page_pixels.size(), i = 0;
#if defined(__wasm_simd128__)
    const v128_t opaque = wasm_i32x4_splat(int32_t(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        v128_t p = wasm_v128_load(picture + i);
        p = wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(out + i, wasm_v128_or(p, opaque));
    }
#endif
    for (; i < n; ++i) {
        uint32_t p = picture[i];
        out[i] = 0xff000000u | (p & 0x0000ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
    }
}

void show(const uint32_t* picture) {
    if (drawn_by_gpu) {
        gpu_show_again();
    } else if (presenter == through_webgl) {
        zk_present(picture);
    } else if (presenter == through_2d) {
        to_page(picture);
        zk_present(page_pixels.data());
    }
}

}  // namespace

int ChangeWindowMode(int /*windowed*/) {
    // The page decides its own size; F11 or the browser's fullscreen fills
    // the screen.
    return 0;
}

int sys_init() {
    if (kit_up) return 0;
    int was = presenter;
    presenter = zk_present_start();
    if (presenter == no_canvas) return -1;
    // Through WebGL the GPU draws the picture too, where it can.
    bool gpu = presenter == through_webgl && gpu_draw_start();
    drawn_by_gpu = gpu;
    if (presenter != was)
        std::printf("zanverk: showing the picture %s\n",
                    presenter == through_2d ? "on a 2D canvas"
                    : gpu                   ? "through WebGL"
                                            : "through WebGL, drawn on the processor");
    kit_up = true;
    presents = 0;
    shown_any = false;
    kit_start(devices);
    return 0;
}

int sys_end() {
    if (!kit_up) return 0;
    kit_stop(devices);
    kit_up = false;
    return 0;
}

int sys_pump() {
    // The page's loop holds the game while the page is hidden or out of
    // focus; nothing here can wait.
    return kit_up ? 0 : -1;
}

int sys_present() {
    if (!kit_up) return -1;
    {
        DrawClock clock;
        text_draw_log();
        if (gpu_drawing())
            gpu_frame_end(page_every_frame);
        else if (page_every_frame)
            show(canvas_drawing());
    }
    shown_any = true;
    kit_frame_shown(presents);
    return 0;
}

namespace zk {

void set_page_every_frame(bool every) {
    page_every_frame = every;
}

void show_last_picture() {
    if (shown_any) show(canvas_shown());
}

// clang-format off
EM_JS(int, page_hidden_or_unfocused, (), {
    return document.hidden || !document.hasFocus() ? 1 : 0;
});
// clang-format on

bool page_inactive() {
    return page_hidden_or_unfocused() != 0;
}

}  // namespace zk
