// Keyboard by DirectInput scan code and joypad 1 as bits, from the browser's
// key events and Gamepad API, through the shared key table and pad layout;
// and the override the page's test mode plays scripts through.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/common/key_edges.h"
#include "platform/common/key_table.h"
#include "platform/common/pad_layout.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/web/kit_web.h"

namespace zk {

namespace {

// Keys whose browser default (scrolling, going back, leaving the page's
// focus) would get in the way of play; other keys keep their default.
constexpr unsigned char kept_from_page[] = {
    0xC8, 0xD0, 0xCB, 0xCD,  // arrows
    0x39, 0xC9, 0xD1,        // Space, Page Up, Page Down
    0xC7, 0xCF, 0x0E,        // Home, End, Backspace
    0x2C, 0x2D, 0x2A, 0x1C,  // Z, X, left Shift, Return
    0x57,                    // F11: the kit's fullscreen
};

constexpr double stick_dead_zone = pad_stick_dead_zone;
constexpr double trigger_down = 0.5;

KeyEdges key_edges;
unsigned char page_keys[256];
int last_pad_bits = 0;

extern "C" void zk_sound_pad_pressed();

int pad_index = -1;  // the browser's index of joypad 1, -1 for none
bool listening = false;

bool kept(int dik) {
    for (unsigned char k : kept_from_page)
        if (k == dik) return true;
    return false;
}

// clang-format off
EM_JS(void, toggle_fullscreen, (), {
    // Inside the key event, so the browser lets the page go fullscreen.
    var stage = document.getElementById('stage') || Module['canvas'];
    if (document.fullscreenElement) {
        document.exitFullscreen();
    } else if (stage && stage.requestFullscreen) {
        stage.requestFullscreen().catch(function(){});
    }
});
// clang-format on

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*) {
    int dik = dik_from_code(e->code);
    // Shortcuts of the browser (reload, close, history) keep working.
    if (e->ctrlKey || e->altKey || e->metaKey) {
        if (type == EMSCRIPTEN_EVENT_KEYUP && dik) key_edges_event(key_edges, dik, false);
        return EM_FALSE;
    }
    if (!dik) return EM_FALSE;
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down && !e->repeat && dik == 0x57) toggle_fullscreen();
    key_edges_event(key_edges, dik, down);
    return kept(dik) ? EM_TRUE : EM_FALSE;
}

// Key releases that happen while the page has no focus never arrive.
EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
    key_edges_release_all(key_edges);
    return EM_FALSE;
}

EM_BOOL on_pad_connected(int, const EmscriptenGamepadEvent* e, void*) {
    pad_index = int(e->index);  // the pad just connected becomes joypad 1
    return EM_FALSE;
}

EM_BOOL on_pad_disconnected(int, const EmscriptenGamepadEvent* e, void*) {
    if (int(e->index) == pad_index) pad_index = -1;
    return EM_FALSE;
}

int stick_bits(double x, double y) {
    return (y > stick_dead_zone ? 1 : 0) | (x < -stick_dead_zone ? 2 : 0) |
           (x > stick_dead_zone ? 4 : 0) | (y < -stick_dead_zone ? 8 : 0);
}

int bits_of(const EmscriptenGamepadEvent& pad) {
    int bits = 0;
    auto pressed = [&](int i) {
        if (i >= pad.numButtons) return false;
        return bool(pad.digitalButton[i]) || pad.analogButton[i] > trigger_down;
    };
    if (std::strcmp(pad.mapping, "standard") == 0) {
        // The browser's standard layout numbers its buttons as the places.
        for (int place = 0; place < pad_place_count; ++place)
            if (pressed(place)) bits |= 1 << pad_bit[place];
    } else {
        // A pad the browser has no layout for reports its raw buttons 1 to 12
        // on the game's pad buttons in order, as on the desktop.
        for (int i = 0; i < pad_raw_buttons; ++i)
            if (pressed(i)) bits |= 1 << (pad_raw_first_bit + i);
    }
    if (pad.numAxes >= 2) bits |= stick_bits(pad.axis[0], pad.axis[1]);
    return bits;
}

int read_pad_bits() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return 0;
    int count = emscripten_get_num_gamepads();
    EmscriptenGamepadEvent pad;
    if (pad_index >= 0 && pad_index < count &&
        emscripten_get_gamepad_status(pad_index, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
        pad.connected)
        return bits_of(pad);
    // Pads present before the page opened announce themselves only once
    // used; the first one connected is joypad 1.
    for (int i = 0; i < count; ++i) {
        if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected) {
            pad_index = i;
            return bits_of(pad);
        }
    }
    pad_index = -1;
    return 0;
}

}  // namespace

int dik_from_code(const char* code) {
    if (!code) return 0;
    if (!*code) return 0;
    for (const KeyRow& row : key_rows)
        if (std::strcmp(row.code, code) == 0) return row.dik;
    return 0;
}

// Hands the page's key, focus and pad events to the kit, or takes them away.
static void listen(bool on) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, on ? on_key : nullptr);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, on ? on_key : nullptr);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, on ? on_blur : nullptr);
    emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, on ? on_pad_connected : nullptr);
    emscripten_set_gamepaddisconnected_callback(nullptr, EM_TRUE,
                                                on ? on_pad_disconnected : nullptr);
    listening = on;
}

void input_start() {
    if (!listening) listen(true);
}

void input_stop() {
    if (!listening) return;
    listen(false);
    key_edges_clear(key_edges);
    std::memset(page_keys, 0, sizeof page_keys);
}

void read_device_keys(unsigned char keys[256]) {
    for (int k = 0; k < 256; ++k)
        keys[k] = (key_edges_sample(key_edges, k) || page_keys[k]) ? 1 : 0;
}

int read_device_pad() {
    int bits = read_pad_bits();
    // A pad press starts the sound where the browser lets it; the page
    // says what to do where it does not.
    if (bits != 0 && last_pad_bits == 0) zk_sound_pad_pressed();
    last_pad_bits = bits;
    return bits;
}

void hold_page_keys(const unsigned char keys[256]) {
    std::memcpy(page_keys, keys, sizeof page_keys);
}

}  // namespace zk
