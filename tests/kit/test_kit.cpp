/*
 * Replaces the platform layer with a recorder: operations append their name, arguments and frame
 * number to tk_log and answer with values the test has scripted, without a screen, sound device or
 * keyboard. sys_present moves tk_frame on, which stamps later records and decides when sys_pump
 * reports a scripted close. Loads hand out numbered handles whose paths and playing states are
 * kept in maps, and the font setters keep the style that later text calls record. This state is
 * global, so tk_reset has to run before a test relies on it.
 */
#include "test_kit.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

std::vector<tk_call> tk_log;
int tk_frame;
unsigned char tk_keys[256];
int tk_pad;
int tk_sys_init_result;
int tk_draw_target_result;
int tk_pump_result;
// Static storage starts this at 0, which would make the very first sys_pump report a close;
// tk_reset sets it to -1, which turns the scripted close off.
int tk_close_at_frame;
int tk_clear_result;
std::set<std::string> tk_missing_files;
bool tk_all_files_missing;
int tk_font_size, tk_font_thickness, tk_font_type;
std::string tk_font_face;

// Images and sounds draw from this one counter, so a number stands for one resource only until
// tk_reset starts again at 1.
static int next_handle;
static std::map<int, std::string> handle_paths;
// Holds only handles from snd_load; being absent here is what makes a handle unknown as a sound.
static std::map<int, int> sound_playing;

bool tk_log_calls = true;

// Turning the log off skips only the entry. The callers still change font, sound and frame state,
// so a long run behaves the same without it.
static void record(const char* op, std::vector<double> args = {}, std::string text = "") {
    if (!tk_log_calls) return;
    tk_log.push_back({tk_frame, op, std::move(args), std::move(text)});
}

void tk_reset() {
    tk_log.clear();
    tk_log_calls = true;
    tk_frame = 0;
    memset(tk_keys, 0, sizeof tk_keys);
    tk_pad = 0;
    tk_sys_init_result = tk_draw_target_result = tk_pump_result = tk_clear_result = 0;
    // A negative value means no scripted close.
    tk_close_at_frame = -1;
    tk_missing_files.clear();
    tk_all_files_missing = false;
    tk_font_size = 16;
    tk_font_thickness = 6;
    tk_font_type = 0;
    tk_font_face.clear();
    // Handles kept from before a reset may come to name other resources, because numbering starts
    // over.
    next_handle = 1;
    handle_paths.clear();
    sound_playing.clear();
    kit_seed(1);
}

// Returns copies, so a result stays as it was when later calls are logged or the log is cleared.
std::vector<tk_call> tk_calls(const std::string& op) {
    std::vector<tk_call> out;
    for (const tk_call& c : tk_log)
        if (c.op == op) out.push_back(c);
    return out;
}

int tk_count(const std::string& op) {
    return (int)tk_calls(op).size();
}

std::string tk_path_of(int handle) {
    auto it = handle_paths.find(handle);
    return it == handle_paths.end() ? "" : it->second;
}

// Gives -1 for a handle that is no loaded sound, such as an image or a failed load, to tell it
// from a stopped one.
int tk_sound_playing(int handle) {
    auto it = sound_playing.find(handle);
    return it == sound_playing.end() ? -1 : it->second;
}

void tk_set_sound_playing(int handle, int playing) {
    // The check keeps operator[] from adding an entry, which would turn an unknown handle into a
    // known sound.
    if (sound_playing.count(handle)) sound_playing[handle] = playing;
}

static bool load_fails(const char* path) {
    // Paths are compared as exact strings, so a missing file must be listed just as the game
    // spells it.
    return tk_all_files_missing || tk_missing_files.count(path) > 0;
}

static int new_handle(const char* path) {
    int h = next_handle++;
    handle_paths[h] = path;
    return h;
}

// ---- System

int ChangeWindowMode(int windowed) {
    record("ChangeWindowMode", {(double)windowed});
    return 0;
}
int sys_init() {
    record("sys_init");
    return tk_sys_init_result;
}
int sys_end() {
    record("sys_end");
    return 0;
}
int sys_pump() {
    record("sys_pump");
    // With tk_close_at_frame 3, pumps made after zero, one or two presents give tk_pump_result,
    // and those after the third give 1 from then on.
    if (tk_close_at_frame >= 0 && tk_frame >= tk_close_at_frame) return 1;
    return tk_pump_result;
}
int sys_present() {
    record("sys_present");
    // Raised after recording, so the present itself still belongs to the frame it ends.
    tk_frame++;
    return 0;
}

// ---- Drawing

int gfx_set_draw_target(int target) {
    record("gfx_set_draw_target", {(double)target});
    return tk_draw_target_result;
}
int gfx_clear() {
    record("gfx_clear");
    return tk_clear_result;
}
unsigned gfx_color(int r, int g, int b) {
    // Packs the channels as 0xRRGGBB, so (255, 128, 0) gives 0xFF8000. Only the low eight bits of
    // a channel count, which makes 256 the same as 0. This call is not logged.
    return (unsigned)((r & 255) << 16 | (g & 255) << 8 | (b & 255));
}
int gfx_set_bright(int r, int g, int b) {
    record("gfx_set_bright", {(double)r, (double)g, (double)b});
    return 0;
}
int gfx_set_blend(int mode, int a) {
    record("gfx_set_blend", {(double)mode, (double)a});
    return 0;
}
int gfx_set_filter(int mode) {
    record("gfx_set_filter", {(double)mode});
    return 0;
}
int gfx_load(const char* path, int flag) {
    // Logged before the outcome is decided, so a test can also see the loads that fail.
    record("gfx_load", {(double)flag}, path);
    return load_fails(path) ? -1 : new_handle(path);
}
int gfx_load_cells(const char* path, int count, int across, int down, int w, int h, int* handles,
                   int flag) {
    record("gfx_load_cells",
           {(double)count, (double)across, (double)down, (double)w, (double)h, (double)flag}, path);
    // A failure leaves the caller's array untouched and uses up no handle numbers.
    if (load_fails(path)) return -1;
    // Cells get consecutive handles that share one path: with 5 next and a count of 3, the array
    // receives 5, 6 and 7. The array must have room for count entries, and the return value is a
    // status, not a handle.
    for (int i = 0; i < count; i++) handles[i] = new_handle(path);
    return 0;
}
int gfx_draw(int x, int y, int handle, int trans) {
    record("gfx_draw", {(double)x, (double)y, (double)handle, (double)trans});
    return 0;
}
int gfx_draw_stretched(int x1, int y1, int x2, int y2, int handle, int trans) {
    record("gfx_draw_stretched",
           {(double)x1, (double)y1, (double)x2, (double)y2, (double)handle, (double)trans});
    return 0;
}
int gfx_draw_mirrored(int x, int y, int handle, int trans) {
    record("gfx_draw_mirrored", {(double)x, (double)y, (double)handle, (double)trans});
    return 0;
}
int gfx_draw_rotated(int x, int y, double scale, double angle, int handle, int trans, int turn) {
    record("gfx_draw_rotated",
           {(double)x, (double)y, scale, angle, (double)handle, (double)trans, (double)turn});
    return 0;
}
int gfx_draw_rotated_f(float x, float y, double scale, double angle, int handle, int trans,
                       int turn) {
    record("gfx_draw_rotated_f",
           {(double)x, (double)y, scale, angle, (double)handle, (double)trans, (double)turn});
    return 0;
}

// ---- Text

int txt_set_size(int size) {
    record("txt_set_size", {(double)size});
    tk_font_size = size;
    return 0;
}
int txt_set_thickness(int thickness) {
    record("txt_set_thickness", {(double)thickness});
    tk_font_thickness = thickness;
    return 0;
}
int txt_set_face(const char* face, int charset) {
    record("txt_set_face", {(double)charset}, face);
    tk_font_face = face;
    return 0;
}
int txt_set_style(int type) {
    record("txt_set_style", {(double)type});
    tk_font_type = type;
    return 0;
}
int txt_draw(int x, int y, const char* text, unsigned colour, unsigned edge_colour) {
    // Adds the size and thickness in force as arguments 4 and 5, so a test can check the style of
    // a text even after the screen has changed it again.
    record("txt_draw",
           {(double)x, (double)y, (double)colour, (double)edge_colour, (double)tk_font_size,
            (double)tk_font_thickness},
           text);
    return 0;
}
int txt_draw_format(int x, int y, unsigned colour, const char* format, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, format);
    // Cuts a line to 1023 bytes plus the terminator, so longer text is logged shortened.
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    record("txt_draw_format",
           {(double)x, (double)y, (double)colour, (double)tk_font_size, (double)tk_font_thickness},
           line);
    return 0;
}
// Half the font size per byte: enough for layout tests to see the text's length.
int txt_width(const char* text, int length, int flag) {
    record("txt_width", {(double)length, (double)flag}, text);
    // Trusts the length passed in and does not measure the text. Multiplying first keeps odd sizes
    // close: 3 bytes at size 15 give 45 / 2 = 22, not 3 * 7 = 21.
    return length * tk_font_size / 2;
}
int dbg_print(const char* format, ...) {
    char line[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    record("dbg_print", {}, line);
    return 0;
}

// ---- Sound

int snd_load(const char* path, int buffers, int flag) {
    record("snd_load", {(double)buffers, (double)flag}, path);
    if (load_fails(path)) return -1;
    int h = new_handle(path);
    // Registers the handle as a stopped sound, which is what lets the play, stop and query calls
    // recognise it.
    sound_playing[h] = 0;
    return h;
}
int snd_set_volume(int volume, int handle) {
    record("snd_set_volume", {(double)volume, (double)handle});
    return 0;
}
int snd_play(int handle, int type, int from_start) {
    record("snd_play", {(double)handle, (double)type, (double)from_start});
    // Nothing ends by itself here: a sound stays at 1 until snd_stop or tk_set_sound_playing
    // changes it, whatever the play type.
    if (sound_playing.count(handle)) sound_playing[handle] = 1;
    return 0;
}
int snd_is_playing(int handle) {
    record("snd_is_playing", {(double)handle});
    // Asking is logged too, so polling each frame adds an entry each time.
    return tk_sound_playing(handle);
}
int snd_stop(int handle) {
    record("snd_stop", {(double)handle});
    if (sound_playing.count(handle)) sound_playing[handle] = 0;
    return 0;
}

// ---- Input

int inp_keyboard(char keys[256]) {
    record("inp_keyboard");
    // Where char is signed, a value above 127 comes out negative, but a pressed key stays
    // non-zero.
    for (int i = 0; i < 256; i++) keys[i] = (char)tk_keys[i];
    return 0;
}
int inp_pad(int pad) {
    record("inp_pad", {(double)pad});
    return tk_pad;
}

// ---- For the frame driver

void kit_override_input(int enabled, const unsigned char keys[256], int pad) {
    // When not enabled, the keys and pad set earlier stay in force instead of being cleared.
    if (!enabled) return;
    memcpy(tk_keys, keys, sizeof tk_keys);
    tk_pad = pad;
}
uint64_t kit_draw_ns() {
    // A constant keeps time measurements from varying between runs.
    return 0;
}
