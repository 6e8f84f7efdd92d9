// Keyboard by DirectInput scan code, joypad 1 as bits, and the override used
// by the runner.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/common/key_edges.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {

struct KeyRow {
    SDL_Scancode sdl;
    unsigned char dik;
};

// SDL scancode to DirectInput scan code, a standard 104/106-key keyboard and
// its common media keys.
constexpr KeyRow key_rows[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},          // Escape
    {SDL_SCANCODE_1, 0x02},               // 1
    {SDL_SCANCODE_2, 0x03},               // 2
    {SDL_SCANCODE_3, 0x04},               // 3
    {SDL_SCANCODE_4, 0x05},               // 4
    {SDL_SCANCODE_5, 0x06},               // 5
    {SDL_SCANCODE_6, 0x07},               // 6
    {SDL_SCANCODE_7, 0x08},               // 7
    {SDL_SCANCODE_8, 0x09},               // 8
    {SDL_SCANCODE_9, 0x0A},               // 9
    {SDL_SCANCODE_0, 0x0B},               // 0
    {SDL_SCANCODE_MINUS, 0x0C},           // minus
    {SDL_SCANCODE_EQUALS, 0x0D},          // equals (JP: ^)
    {SDL_SCANCODE_BACKSPACE, 0x0E},       // Backspace
    {SDL_SCANCODE_TAB, 0x0F},             // Tab
    {SDL_SCANCODE_Q, 0x10},               // Q
    {SDL_SCANCODE_W, 0x11},               // W
    {SDL_SCANCODE_E, 0x12},               // E
    {SDL_SCANCODE_R, 0x13},               // R
    {SDL_SCANCODE_T, 0x14},               // T
    {SDL_SCANCODE_Y, 0x15},               // Y
    {SDL_SCANCODE_U, 0x16},               // U
    {SDL_SCANCODE_I, 0x17},               // I
    {SDL_SCANCODE_O, 0x18},               // O
    {SDL_SCANCODE_P, 0x19},               // P
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},     // [ (JP: @)
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},    // ] (JP: [)
    {SDL_SCANCODE_RETURN, 0x1C},          // Return
    {SDL_SCANCODE_LCTRL, 0x1D},           // left Control
    {SDL_SCANCODE_A, 0x1E},               // A
    {SDL_SCANCODE_S, 0x1F},               // S
    {SDL_SCANCODE_D, 0x20},               // D
    {SDL_SCANCODE_F, 0x21},               // F
    {SDL_SCANCODE_G, 0x22},               // G
    {SDL_SCANCODE_H, 0x23},               // H
    {SDL_SCANCODE_J, 0x24},               // J
    {SDL_SCANCODE_K, 0x25},               // K
    {SDL_SCANCODE_L, 0x26},               // L
    {SDL_SCANCODE_SEMICOLON, 0x27},       // semicolon
    {SDL_SCANCODE_APOSTROPHE, 0x28},      // apostrophe (JP: :)
    {SDL_SCANCODE_GRAVE, 0x29},           // grave (JP: hankaku/zenkaku)
    {SDL_SCANCODE_LSHIFT, 0x2A},          // left Shift
    {SDL_SCANCODE_BACKSLASH, 0x2B},       // backslash (JP: ])
    {SDL_SCANCODE_NONUSHASH, 0x2B},       // ISO # beside Return
    {SDL_SCANCODE_Z, 0x2C},               // Z
    {SDL_SCANCODE_X, 0x2D},               // X
    {SDL_SCANCODE_C, 0x2E},               // C
    {SDL_SCANCODE_V, 0x2F},               // V
    {SDL_SCANCODE_B, 0x30},               // B
    {SDL_SCANCODE_N, 0x31},               // N
    {SDL_SCANCODE_M, 0x32},               // M
    {SDL_SCANCODE_COMMA, 0x33},           // comma
    {SDL_SCANCODE_PERIOD, 0x34},          // period
    {SDL_SCANCODE_SLASH, 0x35},           // slash
    {SDL_SCANCODE_RSHIFT, 0x36},          // right Shift
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},     // keypad *
    {SDL_SCANCODE_LALT, 0x38},            // left Alt
    {SDL_SCANCODE_SPACE, 0x39},           // Space
    {SDL_SCANCODE_CAPSLOCK, 0x3A},        // Caps Lock
    {SDL_SCANCODE_F1, 0x3B},              // F1
    {SDL_SCANCODE_F2, 0x3C},              // F2
    {SDL_SCANCODE_F3, 0x3D},              // F3
    {SDL_SCANCODE_F4, 0x3E},              // F4
    {SDL_SCANCODE_F5, 0x3F},              // F5
    {SDL_SCANCODE_F6, 0x40},              // F6
    {SDL_SCANCODE_F7, 0x41},              // F7
    {SDL_SCANCODE_F8, 0x42},              // F8
    {SDL_SCANCODE_F9, 0x43},              // F9
    {SDL_SCANCODE_F10, 0x44},             // F10
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},    // Num Lock
    {SDL_SCANCODE_SCROLLLOCK, 0x46},      // Scroll Lock
    {SDL_SCANCODE_KP_7, 0x47},            // keypad 7
    {SDL_SCANCODE_KP_8, 0x48},            // keypad 8
    {SDL_SCANCODE_KP_9, 0x49},            // keypad 9
    {SDL_SCANCODE_KP_MINUS, 0x4A},        // keypad -
    {SDL_SCANCODE_KP_4, 0x4B},            // keypad 4
    {SDL_SCANCODE_KP_5, 0x4C},            // keypad 5
    {SDL_SCANCODE_KP_6, 0x4D},            // keypad 6
    {SDL_SCANCODE_KP_PLUS, 0x4E},         // keypad +
    {SDL_SCANCODE_KP_1, 0x4F},            // keypad 1
    {SDL_SCANCODE_KP_2, 0x50},            // keypad 2
    {SDL_SCANCODE_KP_3, 0x51},            // keypad 3
    {SDL_SCANCODE_KP_0, 0x52},            // keypad 0
    {SDL_SCANCODE_KP_PERIOD, 0x53},       // keypad .
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},  // ISO < > beside left Shift
    {SDL_SCANCODE_F11, 0x57},             // F11
    {SDL_SCANCODE_F12, 0x58},             // F12
    {SDL_SCANCODE_F13, 0x64},             // F13
    {SDL_SCANCODE_F14, 0x65},             // F14
    {SDL_SCANCODE_F15, 0x66},             // F15
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // JP: katakana/hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // JP: ro (backslash, underscore)
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // JP: henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // JP: muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // JP: yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D},       // keypad =
    {SDL_SCANCODE_AUDIOPREV, 0x90},       // previous track
    {SDL_SCANCODE_STOP, 0x95},            // Stop
    {SDL_SCANCODE_AUDIONEXT, 0x99},       // next track
    {SDL_SCANCODE_KP_ENTER, 0x9C},        // keypad Enter
    {SDL_SCANCODE_RCTRL, 0x9D},           // right Control
    {SDL_SCANCODE_MUTE, 0xA0},            // mute
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},       // mute (media keys)
    {SDL_SCANCODE_CALCULATOR, 0xA1},      // calculator
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},       // play/pause
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},       // media stop
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},      // volume down
    {SDL_SCANCODE_VOLUMEUP, 0xB0},        // volume up
    {SDL_SCANCODE_AC_HOME, 0xB2},         // web home
    {SDL_SCANCODE_KP_COMMA, 0xB3},        // keypad comma
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},       // keypad /
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},     // Print Screen / SysRq
    {SDL_SCANCODE_RALT, 0xB8},            // right Alt
    {SDL_SCANCODE_PAUSE, 0xC5},           // Pause
    {SDL_SCANCODE_HOME, 0xC7},            // Home
    {SDL_SCANCODE_UP, 0xC8},              // up arrow
    {SDL_SCANCODE_PAGEUP, 0xC9},          // Page Up
    {SDL_SCANCODE_LEFT, 0xCB},            // left arrow
    {SDL_SCANCODE_RIGHT, 0xCD},           // right arrow
    {SDL_SCANCODE_END, 0xCF},             // End
    {SDL_SCANCODE_DOWN, 0xD0},            // down arrow
    {SDL_SCANCODE_PAGEDOWN, 0xD1},        // Page Down
    {SDL_SCANCODE_INSERT, 0xD2},          // Insert
    {SDL_SCANCODE_DELETE, 0xD3},          // Delete
    {SDL_SCANCODE_LGUI, 0xDB},            // left Windows
    {SDL_SCANCODE_RGUI, 0xDC},            // right Windows
    {SDL_SCANCODE_APPLICATION, 0xDD},     // menu
    {SDL_SCANCODE_POWER, 0xDE},           // power
    {SDL_SCANCODE_SLEEP, 0xDF},           // sleep
    {SDL_SCANCODE_AC_SEARCH, 0xE5},       // web search
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},    // web favourites
    {SDL_SCANCODE_AC_REFRESH, 0xE7},      // web refresh
    {SDL_SCANCODE_AC_STOP, 0xE8},         // web stop
    {SDL_SCANCODE_AC_FORWARD, 0xE9},      // web forward
    {SDL_SCANCODE_AC_BACK, 0xEA},         // web back
    {SDL_SCANCODE_COMPUTER, 0xEB},        // my computer
    {SDL_SCANCODE_MAIL, 0xEC},            // mail
    {SDL_SCANCODE_MEDIASELECT, 0xED},     // media select
};
static_assert(sizeof key_rows / sizeof key_rows[0] == 138, "one row per key");

// Joypad 1 on a game controller. Bits 4.. are the pad buttons 1, 2, ...; the
// game's defaults read button 1 (bit 4) as back, 2 (bit 5) as shot, 8 (bit
// 11) as slow and 10 (bit 13) as enter. So the face button players shoot
// with, A (south), is button 2 and the one they go back with, B (east), is
// button 1; slow sits on X (west) and on the right shoulder, under the
// index finger while the thumb shoots; Start is enter.
//
//   bit  pad button  game role  controller
//   0    -           down       d-pad down, left stick down
//   1    -           left       d-pad left, left stick left
//   2    -           right      d-pad right, left stick right
//   3    -           up         d-pad up, left stick up
//   4    1           back       B (east)
//   5    2           shot       A (south)
//   6    3                      Y (north)
//   7    4                      left shoulder
//   8    5                      left trigger
//   9    6                      right trigger
//   10   7                      Back / Select
//   11   8           slow       X (west), right shoulder
//   12   9                      left stick press
//   13   10          enter      Start
//   14   11                     right stick press
//   15   12                     Guide
//
// A pad SDL has no mapping for reports its raw buttons 0..11 on bits 4..15,
// its first hat and its first two axes as the directions.
struct PadRow {
    SDL_GameControllerButton button;
    int bit;
};
constexpr PadRow pad_rows[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0},       // down
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1},       // left
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 2},      // right
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 3},         // up
    {SDL_CONTROLLER_BUTTON_B, 4},               // pad button 1: back
    {SDL_CONTROLLER_BUTTON_A, 5},               // pad button 2: shot
    {SDL_CONTROLLER_BUTTON_Y, 6},               // pad button 3
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 7},    // pad button 4
    {SDL_CONTROLLER_BUTTON_BACK, 10},           // pad button 7
    {SDL_CONTROLLER_BUTTON_X, 11},              // pad button 8: slow
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 11},  // pad button 8: slow
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 12},      // pad button 9
    {SDL_CONTROLLER_BUTTON_START, 13},          // pad button 10: enter
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 14},     // pad button 11
    {SDL_CONTROLLER_BUTTON_GUIDE, 15},          // pad button 12
};
constexpr int trigger_bits[2] = {8, 9};  // left, right trigger: pad buttons 5, 6

constexpr int stick_dead_zone = 10000;  // of 32767: a worn stick rests off centre

const std::array<unsigned char, SDL_NUM_SCANCODES>& dik_of() {
    static const auto table = [] {
        std::array<unsigned char, SDL_NUM_SCANCODES> t{};
        for (const KeyRow& row : key_rows) t[row.sdl] = row.dik;
        return t;
    }();
    return table;
}
SDL_GameController* controller = nullptr;
SDL_Joystick* joystick = nullptr;  // the controller's, or a raw one

void close_pad() {
    if (controller)
        SDL_GameControllerClose(controller);
    else if (joystick)
        SDL_JoystickClose(joystick);
    controller = nullptr;
    joystick = nullptr;
}

void open_pad(int index) {
    close_pad();
    if (SDL_IsGameController(index)) {
        controller = SDL_GameControllerOpen(index);
        joystick = controller ? SDL_GameControllerGetJoystick(controller) : nullptr;
    } else {
        joystick = SDL_JoystickOpen(index);
    }
}

int stick_bits(int x, int y) {
    return (y > stick_dead_zone ? 1 : 0) | (x < -stick_dead_zone ? 2 : 0) |
           (x > stick_dead_zone ? 4 : 0) | (y < -stick_dead_zone ? 8 : 0);
}

int read_pad_bits() {
    int bits = 0;
    if (controller) {
        for (const PadRow& row : pad_rows)
            if (SDL_GameControllerGetButton(controller, row.button)) bits |= 1 << row.bit;
        bits |= stick_bits(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                           SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        const SDL_GameControllerAxis triggers[2] = {SDL_CONTROLLER_AXIS_TRIGGERLEFT,
                                                    SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
        for (int i = 0; i < 2; ++i)
            if (SDL_GameControllerGetAxis(controller, triggers[i]) > 16384)
                bits |= 1 << trigger_bits[i];
    } else if (joystick) {
        int buttons = std::min(SDL_JoystickNumButtons(joystick), 12);
        for (int i = 0; i < buttons; ++i)
            if (SDL_JoystickGetButton(joystick, i)) bits |= 1 << (4 + i);
        if (SDL_JoystickNumAxes(joystick) >= 2)
            bits |= stick_bits(SDL_JoystickGetAxis(joystick, 0), SDL_JoystickGetAxis(joystick, 1));
        if (SDL_JoystickNumHats(joystick) >= 1) {
            Uint8 hat = SDL_JoystickGetHat(joystick, 0);
            bits |= (hat & SDL_HAT_DOWN ? 1 : 0) | (hat & SDL_HAT_LEFT ? 2 : 0) |
                    (hat & SDL_HAT_RIGHT ? 4 : 0) | (hat & SDL_HAT_UP ? 8 : 0);
        }
    }
    return bits;
}

}  // namespace

int dik_from_scancode(SDL_Scancode sc) {
    return sc >= 0 && sc < SDL_NUM_SCANCODES ? dik_of()[size_t(sc)] : 0;
}

// Keys by scancode: a physical key, whichever layout names it.
static KeyEdges key_edges;
static_assert(SDL_NUM_SCANCODES <= key_edge_slots);

void input_start() {
    key_edges_clear(key_edges);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no pads: keyboard only
    // The pads present at the start announce themselves as if just plugged
    // in; the first one is joypad 1.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_JOYDEVICEADDED, SDL_CONTROLLERDEVICEREMAPPED);
    if (SDL_NumJoysticks() > 0) open_pad(0);
}

void input_stop() {
    close_pad();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void input_event(const SDL_Event& e) {
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
        key_edges_event(key_edges, int(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
    } else if (e.type == SDL_JOYDEVICEADDED) {
        open_pad(e.jdevice.which);  // the pad just plugged in becomes joypad 1
    } else if (e.type == SDL_JOYDEVICEREMOVED && joystick &&
               e.jdevice.which == SDL_JoystickInstanceID(joystick)) {
        close_pad();
        if (SDL_NumJoysticks() > 0) open_pad(0);
    }
}

void read_device_keys(unsigned char keys[256]) {
    std::memset(keys, 0, 256);
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        bool down = key_edges_sample(key_edges, sc);
        if (down && dik_of()[size_t(sc)]) keys[dik_of()[size_t(sc)]] = 1;
    }
}

int read_device_pad() {
    return read_pad_bits();
}

}  // namespace zk
