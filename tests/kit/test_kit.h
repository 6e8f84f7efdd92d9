// The test kit: the kit's operations for unit tests. Every call is recorded
// with its arguments and the frame it came in; input, load results and the
// failure paths are scripted by the test; random numbers are seeded.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_impl.h"

struct tk_call {
    int frame;                 // presents before this call
    std::string op;            // the operation's name, e.g. "gfx_draw"
    std::vector<double> args;  // numeric arguments in order (handles, coordinates...)
    std::string text;          // the path, text or formatted line, if any
};

extern std::vector<tk_call> tk_log;  // every call since tk_reset
extern int tk_frame;                 // sys_present calls since tk_reset
// false: nothing is logged (a whole game's run would fill the memory).
extern bool tk_log_calls;

// Scripted input: what inp_keyboard and inp_pad report.
extern unsigned char tk_keys[256];
extern int tk_pad;

// Scripted results of the failure paths (0 = success unless noted).
extern int tk_sys_init_result;     // -1 fails the start
extern int tk_draw_target_result;  // non-zero fails the start
extern int tk_pump_result;         // non-zero: the window was closed
extern int tk_close_at_frame;      // >= 0: sys_pump reports a close once tk_frame reaches it
extern int tk_clear_result;        // non-zero: the screen failed
extern std::set<std::string> tk_missing_files;  // loads of these paths fail
extern bool tk_all_files_missing;               // every load fails

// Sound state as the kit reports it: 1 playing, 0 not. A test sets a handle
// to 0 to stand for a piece that has ended.
int tk_sound_playing(int handle);
void tk_set_sound_playing(int handle, int playing);

// Font state in force.
extern int tk_font_size, tk_font_thickness, tk_font_type;
extern std::string tk_font_face;

// The tool services the replay library's frame driver calls, so that a
// script can be played on this kit (tools/headless): kit_override_input sets
// tk_keys and tk_pad, and kit_draw_ns is always 0.

// Back to a fresh kit: log (on), input, results, handles and seed (1).
void tk_reset();

// The recorded calls of one operation, in order.
std::vector<tk_call> tk_calls(const std::string& op);
int tk_count(const std::string& op);
// The path a handle was loaded from, or "" for an unknown handle.
std::string tk_path_of(int handle);
