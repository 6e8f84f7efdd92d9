// Extra services of the kits for tools and tests: never used by the game.
//
// Both kits implement the ones marked "both"; the rest belong to the SDL kit
// and serve the headless runner (tools/sim) and the kit's own tests.
#pragma once

#include <cstdint>
#include <vector>

// both: seeds rand_upto; the same seed gives the same numbers.
void kit_seed(uint64_t seed);

// SDL kit: set before sys_init. paced 0 runs frames as fast as they come
// (the runner); hold_inactive 0 never holds sys_pump for lost focus.
void kit_set_pacing(int paced);
void kit_set_hold_inactive(int hold);

// SDL kit: while enabled, inp_keyboard and inp_pad report these in place of
// the devices (keys as in inp_keyboard, pad as in inp_pad).
void kit_override_input(int enabled, const unsigned char keys[256], int pad);

// SDL kit: what the devices themselves held at the last inp_keyboard and
// inp_pad, whether or not an override was in force.
void kit_device_input(unsigned char keys[256], int* pad);

// SDL kit: waits until every long sound still decoding beside the game is
// ready or refused, so that what snd_play answers says whether it loaded.
void kit_wait_sounds();

// SDL kit: the picture last shown by sys_present as the bytes of a PNG file.
// 0 on success, -1 on failure (nothing shown yet, or no memory): png empty.
int kit_shown_png(std::vector<unsigned char>& png);

// SDL kit: writes the picture last shown by sys_present as a PNG, checked
// through close. 0 on success, -1 on failure.
int kit_save_shown_png(const char* path);

// SDL kit: the 640 x 480 back buffer as 0xAARRGGBB pixels, row by row
// (for pixel tests); valid until the next kit call.
const uint32_t* kit_back_buffer();

// SDL kit (the shared canvas's): nanoseconds spent inside the drawing, text
// and present operations since the start (the runner's draw time).
uint64_t kit_draw_ns();
