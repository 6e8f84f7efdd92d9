// Keyboard and joypad hold counts, and the virtual buttons read through them.
#pragma once

// The virtual button of each role; init_settings sets the defaults.
struct button_roles {
    int left, up, right, down, shot, back, slow, enter;
};

extern char GetHitKeyStateAll_Key[256];  // this frame's keyboard snapshot
extern int key_hold[256];                // frames each scan code has been down
extern int pad_hold[16];                 // frames each virtual button has been down
extern button_roles button_config;

// Scan codes of the keys the game reads.
enum {
    KEY_ESCAPE = 1,
    KEY_RETURN = 28,
    KEY_LSHIFT = 42,
    KEY_Z = 44,
    KEY_X = 45,
    KEY_UP = 200,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_DOWN = 208,
};

void read_keyboard();
void read_pad();
int CheckStateKey(int code);
int CheckStatePad(int index);
