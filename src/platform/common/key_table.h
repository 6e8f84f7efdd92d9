// The keyboard, one row per key of a standard 104/106-key keyboard and its
// common media keys: the number the game knows the key by (the DirectInput
// scan code its key constants use), SDL's scancode for it (the key's USB
// usage, or SDL's own number past 256 for the media keys) and the browser's
// KeyboardEvent.code ("" where the browser has none). Every kit reads its
// keys through this one table; a new kit adds a column.
#pragma once

namespace zk {

struct KeyRow {
    int sdl;
    const char* code;
    unsigned char dik;
};

inline constexpr KeyRow key_rows[] = {
    {41, "Escape", 0x01},               // Escape
    {30, "Digit1", 0x02},               // 1
    {31, "Digit2", 0x03},               // 2
    {32, "Digit3", 0x04},               // 3
    {33, "Digit4", 0x05},               // 4
    {34, "Digit5", 0x06},               // 5
    {35, "Digit6", 0x07},               // 6
    {36, "Digit7", 0x08},               // 7
    {37, "Digit8", 0x09},               // 8
    {38, "Digit9", 0x0A},               // 9
    {39, "Digit0", 0x0B},               // 0
    {45, "Minus", 0x0C},                // minus
    {46, "Equal", 0x0D},                // equals (JP: ^)
    {42, "Backspace", 0x0E},            // Backspace
    {43, "Tab", 0x0F},                  // Tab
    {20, "KeyQ", 0x10},                 // Q
    {26, "KeyW", 0x11},                 // W
    {8, "KeyE", 0x12},                  // E
    {21, "KeyR", 0x13},                 // R
    {23, "KeyT", 0x14},                 // T
    {28, "KeyY", 0x15},                 // Y
    {24, "KeyU", 0x16},                 // U
    {12, "KeyI", 0x17},                 // I
    {18, "KeyO", 0x18},                 // O
    {19, "KeyP", 0x19},                 // P
    {47, "BracketLeft", 0x1A},          // [ (JP: @)
    {48, "BracketRight", 0x1B},         // ] (JP: [)
    {40, "Enter", 0x1C},                // Return
    {224, "ControlLeft", 0x1D},         // left Control
    {4, "KeyA", 0x1E},                  // A
    {22, "KeyS", 0x1F},                 // S
    {7, "KeyD", 0x20},                  // D
    {9, "KeyF", 0x21},                  // F
    {10, "KeyG", 0x22},                 // G
    {11, "KeyH", 0x23},                 // H
    {13, "KeyJ", 0x24},                 // J
    {14, "KeyK", 0x25},                 // K
    {15, "KeyL", 0x26},                 // L
    {51, "Semicolon", 0x27},            // semicolon
    {52, "Quote", 0x28},                // apostrophe (JP: :)
    {53, "Backquote", 0x29},            // grave (JP: hankaku/zenkaku)
    {225, "ShiftLeft", 0x2A},           // left Shift
    {49, "Backslash", 0x2B},            // backslash (JP: ])
    {50, "", 0x2B},                     // ISO # beside Return
    {29, "KeyZ", 0x2C},                 // Z
    {27, "KeyX", 0x2D},                 // X
    {6, "KeyC", 0x2E},                  // C
    {25, "KeyV", 0x2F},                 // V
    {5, "KeyB", 0x30},                  // B
    {17, "KeyN", 0x31},                 // N
    {16, "KeyM", 0x32},                 // M
    {54, "Comma", 0x33},                // comma
    {55, "Period", 0x34},               // period
    {56, "Slash", 0x35},                // slash
    {229, "ShiftRight", 0x36},          // right Shift
    {85, "NumpadMultiply", 0x37},       // keypad *
    {226, "AltLeft", 0x38},             // left Alt
    {44, "Space", 0x39},                // Space
    {57, "CapsLock", 0x3A},             // Caps Lock
    {58, "F1", 0x3B},                   // F1
    {59, "F2", 0x3C},                   // F2
    {60, "F3", 0x3D},                   // F3
    {61, "F4", 0x3E},                   // F4
    {62, "F5", 0x3F},                   // F5
    {63, "F6", 0x40},                   // F6
    {64, "F7", 0x41},                   // F7
    {65, "F8", 0x42},                   // F8
    {66, "F9", 0x43},                   // F9
    {67, "F10", 0x44},                  // F10
    {83, "NumLock", 0x45},              // Num Lock
    {71, "ScrollLock", 0x46},           // Scroll Lock
    {95, "Numpad7", 0x47},              // keypad 7
    {96, "Numpad8", 0x48},              // keypad 8
    {97, "Numpad9", 0x49},              // keypad 9
    {86, "NumpadSubtract", 0x4A},       // keypad -
    {92, "Numpad4", 0x4B},              // keypad 4
    {93, "Numpad5", 0x4C},              // keypad 5
    {94, "Numpad6", 0x4D},              // keypad 6
    {87, "NumpadAdd", 0x4E},            // keypad +
    {89, "Numpad1", 0x4F},              // keypad 1
    {90, "Numpad2", 0x50},              // keypad 2
    {91, "Numpad3", 0x51},              // keypad 3
    {98, "Numpad0", 0x52},              // keypad 0
    {99, "NumpadDecimal", 0x53},        // keypad .
    {100, "IntlBackslash", 0x56},       // ISO < > beside left Shift
    {68, "F11", 0x57},                  // F11
    {69, "F12", 0x58},                  // F12
    {104, "F13", 0x64},                 // F13
    {105, "F14", 0x65},                 // F14
    {106, "F15", 0x66},                 // F15
    {136, "KanaMode", 0x70},            // JP: katakana/hiragana
    {135, "IntlRo", 0x73},              // JP: ro (backslash, underscore)
    {138, "Convert", 0x79},             // JP: henkan
    {139, "NonConvert", 0x7B},          // JP: muhenkan
    {137, "IntlYen", 0x7D},             // JP: yen
    {103, "NumpadEqual", 0x8D},         // keypad =
    {259, "MediaTrackPrevious", 0x90},  // previous track
    {120, "", 0x95},                    // Stop
    {258, "MediaTrackNext", 0x99},      // next track
    {88, "NumpadEnter", 0x9C},          // keypad Enter
    {228, "ControlRight", 0x9D},        // right Control
    {127, "", 0xA0},                    // mute
    {262, "AudioVolumeMute", 0xA0},     // mute (media keys)
    {266, "LaunchApp2", 0xA1},          // calculator
    {261, "MediaPlayPause", 0xA2},      // play/pause
    {260, "MediaStop", 0xA4},           // media stop
    {129, "AudioVolumeDown", 0xAE},     // volume down
    {128, "AudioVolumeUp", 0xB0},       // volume up
    {269, "BrowserHome", 0xB2},         // web home
    {133, "NumpadComma", 0xB3},         // keypad comma
    {84, "NumpadDivide", 0xB5},         // keypad /
    {70, "PrintScreen", 0xB7},          // Print Screen / SysRq
    {230, "AltRight", 0xB8},            // right Alt
    {72, "Pause", 0xC5},                // Pause
    {74, "Home", 0xC7},                 // Home
    {82, "ArrowUp", 0xC8},              // up arrow
    {75, "PageUp", 0xC9},               // Page Up
    {80, "ArrowLeft", 0xCB},            // left arrow
    {79, "ArrowRight", 0xCD},           // right arrow
    {77, "End", 0xCF},                  // End
    {81, "ArrowDown", 0xD0},            // down arrow
    {78, "PageDown", 0xD1},             // Page Down
    {73, "Insert", 0xD2},               // Insert
    {76, "Delete", 0xD3},               // Delete
    {227, "MetaLeft", 0xDB},            // left Windows
    {231, "MetaRight", 0xDC},           // right Windows
    {101, "ContextMenu", 0xDD},         // menu
    {102, "Power", 0xDE},               // power
    {282, "Sleep", 0xDF},               // sleep
    {268, "BrowserSearch", 0xE5},       // web search
    {274, "BrowserFavorites", 0xE6},    // web favourites
    {273, "BrowserRefresh", 0xE7},      // web refresh
    {272, "BrowserStop", 0xE8},         // web stop
    {271, "BrowserForward", 0xE9},      // web forward
    {270, "BrowserBack", 0xEA},         // web back
    {267, "LaunchApp1", 0xEB},          // my computer
    {265, "LaunchMail", 0xEC},          // mail
    {263, "MediaSelect", 0xED},         // media select
};

}  // namespace zk
