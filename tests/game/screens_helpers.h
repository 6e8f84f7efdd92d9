// Shared set-up and log readers of the screen tests.
#pragma once

#include <string>
#include <vector>

#include "core/assets.h"
#include "core/reset.h"
#include "game_fixture.h"
#include "input/buttons.h"

// One image draw as the kit saw it: its operation, position and handle.
struct seen_draw {
    std::string op;
    int x, y;
    int handle;
    bool operator==(const seen_draw&) const = default;
};

// One text draw: position, colour, the font size in force, and the text.
struct seen_text {
    int x, y;
    unsigned colour;
    int size;
    std::string text;
    bool operator==(const seen_text&) const = default;
};

inline bool is_image_draw(const tk_call& c) {
    return c.op == "gfx_draw" || c.op == "gfx_draw_stretched" || c.op == "gfx_draw_mirrored" ||
           c.op == "gfx_draw_rotated" || c.op == "gfx_draw_rotated_f";
}

inline int handle_of(const tk_call& c) {
    if (c.op == "gfx_draw" || c.op == "gfx_draw_mirrored") return (int)c.args[2];
    return (int)c.args[4];
}

inline seen_draw as_draw(const tk_call& c) {
    return {c.op, (int)c.args[0], (int)c.args[1], handle_of(c)};
}

inline std::vector<seen_draw> image_draws(const std::vector<tk_call>& log = tk_log) {
    std::vector<seen_draw> out;
    for (const tk_call& c : log)
        if (is_image_draw(c)) out.push_back(as_draw(c));
    return out;
}

inline std::vector<seen_text> text_draws(int frame = -1) {
    std::vector<seen_text> out;
    for (const tk_call& c : tk_log) {
        if (frame >= 0 && c.frame != frame) continue;
        if (c.op == "txt_draw")
            out.push_back(
                {(int)c.args[0], (int)c.args[1], (unsigned)c.args[2], (int)c.args[4], c.text});
        if (c.op == "txt_draw_format")
            out.push_back(
                {(int)c.args[0], (int)c.args[1], (unsigned)c.args[2], (int)c.args[3], c.text});
    }
    return out;
}

inline int count_text(const std::string& text, int frame = -1) {
    int n = 0;
    for (const seen_text& t : text_draws(frame)) n += t.text == text;
    return n;
}

// A world as after start-up, with every image loaded under its own handle, and
// an empty log; for tests that call the screens' routines directly.
inline void loaded_world() {
    reset_game_world();
    load_assets();
    init_settings();
    new_game_reset();
    tk_log.clear();
}

// Sets a virtual button's held count as read_pad would have left it.
inline void set_held(int button, int count) {
    pad_hold[button] = count;
}

// Times the sound of a request slot was started in the frame last run.
inline int sounds_last_frame(int slot) {
    int n = 0;
    for (const tk_call& c : tk_log)
        if (c.op == "snd_play" && c.frame == tk_frame - 1 && (int)c.args[0] == se_handle[slot]) n++;
    return n;
}

// The texts drawn in the frame last run.
inline std::vector<seen_text> texts_last_frame() {
    return text_draws(tk_frame - 1);
}
