#include "input/buttons.h"

#include "platform/kit.h"

char GetHitKeyStateAll_Key[256];
int key_hold[256];
int pad_hold[16];
button_roles button_config;

// The key that feeds each role's virtual button, in role order.
struct role_key {
    int button_roles::*role;
    int scan_code;
};

static const role_key role_keys[] = {
    {&button_roles::left, KEY_LEFT},     // Left arrow
    {&button_roles::up, KEY_UP},         // Up arrow
    {&button_roles::right, KEY_RIGHT},   // Right arrow
    {&button_roles::down, KEY_DOWN},     // Down arrow
    {&button_roles::shot, KEY_Z},        // Z
    {&button_roles::back, KEY_X},        // X
    {&button_roles::slow, KEY_LSHIFT},   // Left Shift
    {&button_roles::enter, KEY_RETURN},  // Return
};
static_assert(sizeof role_keys / sizeof role_keys[0] == 8, "one key per role");

void read_keyboard() {
    inp_keyboard(GetHitKeyStateAll_Key);
    for (int k = 0; k < 256; k++) key_hold[k] = GetHitKeyStateAll_Key[k] == 1 ? key_hold[k] + 1 : 0;
}

void read_pad() {
    int bits = inp_pad(1);
    for (int i = 0; i < 16; i++) pad_hold[i] = (bits >> i) & 1 ? pad_hold[i] + 1 : 0;
    for (const role_key& rk : role_keys) {
        int button = button_config.*rk.role;
        // A role set to a button outside the pad's 16 is fed by nothing.
        if (button < 0 || button > 15) continue;
        if (key_hold[rk.scan_code] > pad_hold[button]) pad_hold[button] = key_hold[rk.scan_code];
    }
}

int CheckStateKey(int code) {
    return key_hold[code & 0xFF];
}

int CheckStatePad(int index) {
    if (index < 0 || index > 15) {
        dbg_print("CheckStatePadに渡した値が不正です\n");
        return -1;
    }
    return pad_hold[index];
}
