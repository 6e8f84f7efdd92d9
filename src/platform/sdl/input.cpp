// Keyboard by DirectInput scan code and joypad 1 as bits, through the
// shared key table and pad layout, and the override used by the runner.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/common/key_edges.h"
#include "platform/common/key_table.h"
#include "platform/common/pad_layout.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {

// SDL's game controller buttons at their places on the pad.
struct PadRow {
    SDL_GameControllerButton button;
    // Indexes pad_bit, so the shared layout decides which bit a button sets and this table only
    // says where the button sits.
    PadPlace place;
};
constexpr PadRow pad_rows[] = {
    {SDL_CONTROLLER_BUTTON_A, pad_south},
    {SDL_CONTROLLER_BUTTON_B, pad_east},
    {SDL_CONTROLLER_BUTTON_X, pad_west},
    {SDL_CONTROLLER_BUTTON_Y, pad_north},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, pad_left_shoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, pad_right_shoulder},
    {SDL_CONTROLLER_BUTTON_BACK, pad_back},
    {SDL_CONTROLLER_BUTTON_START, pad_start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, pad_left_stick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, pad_right_stick},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, pad_up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, pad_down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, pad_left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, pad_right},
    {SDL_CONTROLLER_BUTTON_GUIDE, pad_guide},
};
// The table's SDL column is SDL's numbering.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_AUDIONEXT == 258 && SDL_SCANCODE_SLEEP == 282);

// The layout gives the dead zone as a fraction of full travel; adding 0.5 rounds to the nearest
// axis unit, so a fraction of 0.25 would become 8192.
constexpr int stick_dead_zone = int(pad_stick_dead_zone * 32767.0 + 0.5);

// Turns the key table round on the first call, so that later lookups are one array read. Scancodes
// without a row stay 0, which callers take as no key.
const std::array<unsigned char, SDL_NUM_SCANCODES>& dik_of() {
    static const auto table = [] {
        std::array<unsigned char, SDL_NUM_SCANCODES> t{};
        for (const KeyRow& row : key_rows) t[size_t(row.sdl)] = row.dik;
        return t;
    }();
    return table;
}
SDL_GameController* controller = nullptr;
SDL_Joystick* joystick = nullptr;  // the controller's, or a raw one

// A joystick got from a controller is borrowed from it, so only the controller is closed then; a
// raw joystick is closed itself. Both pointers end null, which makes a second call harmless.
void close_pad() {
    if (controller)
        SDL_GameControllerClose(controller);
    else if (joystick)
        SDL_JoystickClose(joystick);
    controller = nullptr;
    joystick = nullptr;
}

// Takes a device index, not an instance id. If opening fails both pointers stay null and the pad
// reads as 0.
void open_pad(int index) {
    close_pad();
    if (SDL_IsGameController(index)) {
        controller = SDL_GameControllerOpen(index);
        joystick = controller ? SDL_GameControllerGetJoystick(controller) : nullptr;
    } else {
        joystick = SDL_JoystickOpen(index);
    }
}

// Down is 1, left 2, right 4 and up 8; SDL's y axis grows downwards. The axes are tested apart, so
// a stick pushed fully down and left gives 1 | 2 = 3.
int stick_bits(int x, int y) {
    return (y > stick_dead_zone ? 1 : 0) | (x < -stick_dead_zone ? 2 : 0) |
           (x > stick_dead_zone ? 4 : 0) | (y < -stick_dead_zone ? 8 : 0);
}

int read_pad_bits() {
    int bits = 0;
    if (controller) {
        for (const PadRow& row : pad_rows)
            if (SDL_GameControllerGetButton(controller, row.button))
                bits |= 1 << pad_bit[row.place];
        bits |= stick_bits(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                           SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        const SDL_GameControllerAxis triggers[2] = {SDL_CONTROLLER_AXIS_TRIGGERLEFT,
                                                    SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
        // Triggers are axes running from 0 to 32767, so one counts as pressed from just past half
        // way.
        for (int i = 0; i < 2; ++i)
            if (SDL_GameControllerGetAxis(controller, triggers[i]) > 16384)
                bits |= 1 << pad_bit[i == 0 ? pad_left_trigger : pad_right_trigger];
    } else if (joystick) {
        // The cap keeps a device with many buttons from setting bits beyond those the layout sets
        // aside for raw buttons.
        int buttons = std::min(SDL_JoystickNumButtons(joystick), pad_raw_buttons);
        for (int i = 0; i < buttons; ++i)
            if (SDL_JoystickGetButton(joystick, i)) bits |= 1 << (pad_raw_first_bit + i);
        if (SDL_JoystickNumAxes(joystick) >= 2)
            bits |= stick_bits(SDL_JoystickGetAxis(joystick, 0), SDL_JoystickGetAxis(joystick, 1));
        if (SDL_JoystickNumHats(joystick) >= 1) {
            Uint8 hat = SDL_JoystickGetHat(joystick, 0);
            // Same bits as stick_bits, so hat and stick merge; a hat held up and right gives 8 | 4
            // = 12.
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
    // Left in the queue, these would reach input_event, which opens each added pad in turn, and
    // the last one announced would end up as joypad 1.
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
        // For an added device `which` is a device index, as open_pad wants; for a removed one it
        // is an instance id, hence the different test below.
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
        // Several scancodes may share one code: any of them held sets it, and one that is up never
        // clears it.
        if (down && dik_of()[size_t(sc)]) keys[dik_of()[size_t(sc)]] = 1;
    }
}

int read_device_pad() {
    return read_pad_bits();
}

}  // namespace zk
