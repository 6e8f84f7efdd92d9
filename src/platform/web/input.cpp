// Keyboard by DirectInput scan code and joypad 1 as bits, from the browser's
// key events and Gamepad API, with the desktop kit's layout; and the override
// the page's test mode plays scripts through.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/common/key_edges.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/web/kit_web.h"

namespace zk {

namespace {

struct KeyRow {
    const char* code;  // KeyboardEvent.code
    unsigned char dik;
};

// A standard 104/106-key keyboard, as the desktop kit reads it.
constexpr KeyRow key_rows[] = {
    {"Escape", 0x01},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"ControlLeft", 0x1D},
    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},
    {"Space", 0x39},
    {"CapsLock", 0x3A},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"NumLock", 0x45},
    {"ScrollLock", 0x46},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56},
    {"F11", 0x57},
    {"F12", 0x58},
    {"KanaMode", 0x70},
    {"IntlRo", 0x73},
    {"Convert", 0x79},
    {"NonConvert", 0x7B},
    {"IntlYen", 0x7D},
    {"NumpadEqual", 0x8D},
    {"NumpadEnter", 0x9C},
    {"ControlRight", 0x9D},
    {"NumpadDivide", 0xB5},
    {"PrintScreen", 0xB7},
    {"AltRight", 0xB8},
    {"Pause", 0xC5},
    {"Home", 0xC7},
    {"ArrowUp", 0xC8},
    {"PageUp", 0xC9},
    {"ArrowLeft", 0xCB},
    {"ArrowRight", 0xCD},
    {"End", 0xCF},
    {"ArrowDown", 0xD0},
    {"PageDown", 0xD1},
    {"Insert", 0xD2},
    {"Delete", 0xD3},
    {"MetaLeft", 0xDB},
    {"MetaRight", 0xDC},
    {"ContextMenu", 0xDD},
};
static_assert(sizeof key_rows / sizeof key_rows[0] == 111, "one row per key");

// Keys whose browser default (scrolling, going back, leaving the page's
// focus) would get in the way of play; other keys keep their default.
constexpr unsigned char kept_from_page[] = {
    0xC8, 0xD0, 0xCB, 0xCD,  // arrows
    0x39, 0xC9, 0xD1,        // Space, Page Up, Page Down
    0xC7, 0xCF, 0x0E,        // Home, End, Backspace
    0x2C, 0x2D, 0x2A, 0x1C,  // Z, X, left Shift, Return
    0x57,                    // F11: the kit's fullscreen
};

// Joypad 1 with the desktop's layout: bit 4 back on B (east), 5 shot on A
// (south), 11 slow on X (west) and the right shoulder, 13 enter on Start.
// Indices are the browser's standard mapping.
struct PadRow {
    int button;
    int bit;
};
constexpr PadRow pad_rows[] = {
    {13, 0},   // d-pad down
    {14, 1},   // d-pad left
    {15, 2},   // d-pad right
    {12, 3},   // d-pad up
    {1, 4},    // B (east): pad button 1, back
    {0, 5},    // A (south): pad button 2, shot
    {3, 6},    // Y (north): pad button 3
    {4, 7},    // left shoulder: pad button 4
    {6, 8},    // left trigger: pad button 5
    {7, 9},    // right trigger: pad button 6
    {8, 10},   // Back / Select: pad button 7
    {2, 11},   // X (west): pad button 8, slow
    {5, 11},   // right shoulder: pad button 8, slow
    {10, 12},  // left stick press: pad button 9
    {9, 13},   // Start: pad button 10, enter
    {11, 14},  // right stick press: pad button 11
    {16, 15},  // Guide: pad button 12
};
// The desktop's dead zone, 10000 of 32767: a worn stick rests off centre.
constexpr double stick_dead_zone = 10000.0 / 32767.0;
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
        for (const PadRow& row : pad_rows)
            if (pressed(row.button)) bits |= 1 << row.bit;
    } else {
        // A pad the browser has no layout for reports its raw buttons 1 to 12
        // on the game's pad buttons in order, as on the desktop.
        for (int i = 0; i < 12; ++i)
            if (pressed(i)) bits |= 1 << (4 + i);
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
