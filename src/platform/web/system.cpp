// The kit's start and end, the message pump, and the present into the
// page's canvas.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/draw.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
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

// clang-format off
EM_JS(int, page_canvas_ready, (), {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    var context = canvas.getContext('2d', {alpha : false});
    if (!context) return 0;
    Module['zkPresent'] = {context : context, image : null, heap : null, at : 0};
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, page_show, (const uint32_t* pixels, int w, int h), {
    var p = Module['zkPresent'];
    // The picture is a view on the heap: built again only when the heap grows.
    if (!p.image || p.heap !== HEAPU8.buffer || p.at !== pixels) {
        p.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
        p.heap = HEAPU8.buffer;
        p.at = pixels;
    }
    p.context.putImageData(p.image, 0, 0);
});
// clang-format on

// 0xXXRRGGBB words are B, G, R, X in memory; the canvas wants R, G, B, 255.
void to_page(const uint32_t* picture) {
    page_pixels.resize(size_t(screen_w) * screen_h);
    for (size_t i = 0; i < page_pixels.size(); ++i) {
        uint32_t p = picture[i];
        page_pixels[i] = 0xff000000u | (p & 0x0000ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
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
    if (!page_canvas_ready()) return -1;
    kit_up = true;
    presents = 0;
    shown_any = false;
    canvas_fill(0);
    draw_start();
    text_start();
    sound_start();
    input_start();
    random_start();
    return 0;
}

int sys_end() {
    if (!kit_up) return 0;
    text_stop();
    draw_stop();
    sound_stop();
    input_stop();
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
        if (page_every_frame) {
            to_page(canvas_drawing());
            page_show(page_pixels.data(), screen_w, screen_h);
        }
    }
    canvas_swap();
    shown_any = true;
    presents++;
    text_frame_done(presents);
    return 0;
}

namespace zk {

void set_page_every_frame(bool every) {
    page_every_frame = every;
}

void show_last_picture() {
    if (!shown_any) return;
    to_page(canvas_shown());
    page_show(page_pixels.data(), screen_w, screen_h);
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
