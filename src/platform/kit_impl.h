// A kit's side of the contract: what a kit defines beside the operations of
// kit.h, and what it calls of the parts every kit shares, with who calls
// each and when.
//
// The game calls kit.h and nothing else. The link picks one kit, with no
// dispatch at run time:
//   src/platform/sdl/   the desktop: the game and the runner (zanverk-sim);
//   src/platform/web/   the page, built with Emscripten (web/);
//   src/platform/null/  no window, no sound, no files written: headless
//                       runs, and the template of a new kit;
//   tests/kit/          the unit tests' kit, recording every call.
//
// Who defines what. A kit on the shared parts defines only the rows marked
// "kit"; linking a shared part defines the rest:
//   ChangeWindowMode, sys_*, snd_*          kit
//   gfx_*, kit_draw_ns, kit_back_buffer     platform/canvas (images, drawing)
//   txt_*, dbg_print                        platform/common/text_front.cpp
//   inp_*, kit_override_input,
//   kit_device_input                        platform/common/input_front.cpp
//   rand_upto, kit_seed                     platform/common/random.cpp
//   everything below marked "kit"           kit
// A kit's own files call the operating system only through platform/os/os.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/image_file.h"

// ---- For the runner, the page and the tests (never the game) ----------

// Seeds rand_upto; the same seed gives the same numbers. Called before
// sys_init by the runner, the page's test mode and the tests; without it
// sys_init seeds from the clock.
void kit_seed(uint64_t seed);

// kit: set before sys_init by the runner. paced 0 runs frames as fast as
// they come; hold_inactive 0 never holds sys_pump for lost focus. A kit that
// never paces or holds takes them and does nothing.
void kit_set_pacing(int paced);
void kit_set_hold_inactive(int hold);

// While enabled, inp_keyboard and inp_pad report these in place of the
// devices (keys as in inp_keyboard, pad as in inp_pad). Set before each
// frame by whoever plays a script: the runner, the page's test mode.
void kit_override_input(int enabled, const unsigned char keys[256], int pad);

// What the devices themselves held at the last inp_keyboard and inp_pad,
// whether or not an override was in force: what the runner records.
void kit_device_input(unsigned char keys[256], int* pad);

// kit: waits until every sound still decoding beside the game is ready or
// refused, so that what snd_play answers says whether it loaded. Called by
// the runner before its first frame. A kit that loads sounds whole at
// snd_load returns at once.
void kit_wait_sounds();

// kit: the picture last shown by sys_present as the bytes of a PNG file.
// 0 on success, -1 on failure (nothing shown yet, no encoder, no memory):
// png empty. The runner's screenshots.
int kit_shown_png(std::vector<unsigned char>& png);

// kit: writes the picture last shown by sys_present as a PNG, checked
// through close. 0 on success, -1 on failure.
int kit_save_shown_png(const char* path);

// The 640 x 480 picture being drawn as 0xAARRGGBB pixels, row by row,
// valid until the next kit call; null when the kit is not up. The kits'
// pixel tests.
const uint32_t* kit_back_buffer();

// Nanoseconds spent inside the drawing, text and present operations since
// the start: the runner's and the page's draw time.
uint64_t kit_draw_ns();

namespace zk {

// ---- What a kit defines for the shared parts ----------------------------

// For the canvas's gfx_load: the path to read for a file the game names
// ("./dat/img/..."). platform/common/data_folder.cpp defines it for kits
// that read dat/ from the current folder or from beside the program.
std::string data_path(const char* path);

// For the canvas's gfx_load: decodes a whole PNG or JPEG file, already read
// and inspected (`header`), into straight-alpha 0xAARRGGBB pixels, row by row
// with no gaps, into `out`, which holds header.w * header.h. false with `why`
// if the file does not decode, or decodes to another size than its header
// gives. platform/stb/ defines it on stb_image for a kit without a decoder
// of its own.
bool decode_image(const ImageHeader& header, const uint8_t* data, size_t size, uint32_t* out,
                  std::string& why);

// The face, size, thickness (0..9) and type (bit 0 edged, bit 1 smooth) of a
// text.
struct TextStyle {
    std::string face;  // empty: the kit's own
    int size = 16;
    int thickness = 6;
    int type = 0;
};

// A text's picture, premultiplied 0xAARRGGBB, w x h. Its body's top-left is
// at (left, top) inside it: the edge and glyphs reaching left of the pen lie
// before that.
struct TextPicture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    int left = 0, top = 0;
    // Set by the text front: a number of its own for each text rendered, by
    // which a GPU keeps the text's texture.
    uint64_t serial = 0;
};

// For the text front: opens and closes the kit's faces (from text_start and
// text_stop). false if the text part cannot start at all. A kit without a
// rasteriser of its own opens its face files with platform/stb/faces.h,
// which defines render_text, text_width and line_height on stb_truetype.
bool fonts_start();
void fonts_stop();
// Whether the kit is up and may draw (every txt_ operation asks first).
bool text_can_draw();
// The picture of a text: empty when no face could be opened or the text has
// nothing to draw. Called by txt_draw for a text not in the cache.
TextPicture render_text(const TextStyle& style, const char* text, unsigned colour,
                        unsigned edge_colour);
// The width in pixels of the first `length` bytes, as the pen moves (txt_width).
int text_width(const TextStyle& style, const char* text, size_t length);
// The distance from one line of the debug log to the next.
int line_height(const TextStyle& style);

// For the input front: the keys down for this frame's sample, as
// inp_keyboard reports them, and joypad 1's buttons, as inp_pad reports
// them. Called once a frame each, by inp_keyboard and inp_pad.
void read_device_keys(unsigned char keys[256]);
int read_device_pad();

// ---- What a kit calls of the shared parts, and when ---------------------

// sys_init, once its window is up: data_folder_start() if it links the data
// folder, then kit_start with its own devices; sys_end: kit_stop
// (platform/common/kit_life.h, which keeps the one order of the parts below).
// sys_present: inside a DrawClock (platform/canvas/draw.h), text_draw_log()
// and the show of canvas_drawing(); then kit_frame_shown.

// Until draw_start and after draw_stop every gfx_ operation fails. Stopping
// forgets every image with its pixel copies and turned cells.
bool draw_start();
void draw_stop();

// The text part's lifetime: the faces, and every rendered text and the log
// forgotten at the end.
bool text_start();
void text_stop();
// Draws the debug log over the picture before it is shown.
void text_draw_log();
// After each present, with the presents so far: ages the cache of texts.
void text_frame_done(uint64_t frame);

// Seeds rand_upto from the clock, unless kit_seed has seeded it.
void random_start();

}  // namespace zk
