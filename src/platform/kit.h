// The kit: every service the game takes from the platform, and nothing else.
//
// The game includes this header and no other platform header. Each kit
// implements all of it, and the link picks one kit with no dispatch at run
// time: the SDL kit for the desktop, the web kit for the page, the null kit
// for headless runs, the test kit for unit tests. What a kit implements
// beside these, and what it calls of the parts the kits share, is in
// platform/kit_impl.h.
//
// Conventions: image and sound handles are ints; -1 is a failed load, and
// drawing or playing -1 (or any handle the kit does not know) does nothing.
// Coordinates are window pixels of the 640 x 480 picture; angles are radians,
// clockwise on screen. Texts are UTF-8.
#pragma once

// ---- System -------------------------------------------------------------

// Windowed (1) or fullscreen (0). The entry calls it once, before sys_init.
int ChangeWindowMode(int windowed);

// Opens the 640 x 480 window, the renderer and the sound device, and seeds
// rand_upto from the clock. Called once by the entry. -1 on failure.
int sys_init();

// Shuts the kit down: frees every image, sound and font, closes the window.
// Called once after the frame loop, or by the quit state.
int sys_end();

// Handles window messages. Called first in every frame. Holds (waiting on
// events, not spinning) while the window is inactive. Non-zero once the
// window has been closed.
int sys_pump();

// Shows the back buffer, paced to 60 frames per second. Called last in every
// frame; the only pacing the game sees.
int sys_present();

// ---- Drawing --------------------------------------------------------------
// The loads are called once, by the boot state's asset loader; the rest by
// each frame's drawing, between gfx_clear and sys_present.

// -2 selects the back buffer. Called once by the entry. Non-zero on failure.
int gfx_set_draw_target(int target);

// Clears the back buffer to black. Called after sys_pump in every frame.
// Non-zero on failure.
int gfx_clear();

// A colour value for the text routines.
unsigned gfx_color(int r, int g, int b);

// Later draws are multiplied by r/255, g/255, b/255 (0..255 each).
int gfx_set_bright(int r, int g, int b);

// Blend mode of later draws: 0 opaque; 1 alpha, src*a/255 + dst*(1 - a/255);
// 2 additive, dst + src*a/255. a is 0..255.
int gfx_set_blend(int mode, int a);

// Texture filtering of later scaled or rotated draws: 0 nearest, 1 bilinear.
int gfx_set_filter(int mode);

// Loads a PNG or JPEG image. flag is 0. A handle, or -1: a file that is not
// a whole PNG or JPEG, or whose pixels pass the kit's budgets, is refused
// with a line on stderr saying why.
int gfx_load(const char* path, int flag);

// Loads an image and cuts it into `count` cells of w x h, `across` per row and
// `down` rows, numbered row by row, into handles[0..count-1]. flag is 0.
// 0 on success; -1 on failure, leaving handles untouched.
int gfx_load_cells(const char* path, int count, int across, int down, int w, int h, int* handles,
                   int flag);

// Top-left at (x, y). trans 1 honours the image's transparency; 0 draws it
// opaque.
int gfx_draw(int x, int y, int handle, int trans);

// Stretched to fill the rectangle from (x1, y1) to (x2, y2), exclusive.
int gfx_draw_stretched(int x1, int y1, int x2, int y2, int handle, int trans);

// Top-left at (x, y), mirrored left to right.
int gfx_draw_mirrored(int x, int y, int handle, int trans);

// Centred on (x, y), scaled, turned clockwise by `angle`; turn 1 mirrors the
// image left to right first.
int gfx_draw_rotated(int x, int y, double scale, double angle, int handle, int trans, int turn);
int gfx_draw_rotated_f(float x, float y, double scale, double angle, int handle, int trans,
                       int turn);

// ---- Text -------------------------------------------------------------------
// Called by each frame's drawing; the screens set the font before they draw.

// The default font's size, thickness (0..9, mapped to weight), face and type.
// At start 16, 6, the kit's own face, type 0. charset -1 is the system's.
// Type 3 is anti-aliased with an edge drawn in the edge colour.
int txt_set_size(int size);
int txt_set_thickness(int thickness);
int txt_set_face(const char* face, int charset);
int txt_set_style(int type);

// Draws text with its top-left at (x, y) in the default font.
int txt_draw(int x, int y, const char* text, unsigned colour, unsigned edge_colour);

// printf-style txt_draw with edge colour 0.
int txt_draw_format(int x, int y, unsigned colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Width in pixels of the first `length` bytes of text in the default font.
// flag is 0.
int txt_width(const char* text, int length, int flag);

// Adds a line to the on-screen debug log, drawn over every shown picture.
int dbg_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Sound ------------------------------------------------------------------
// snd_load and snd_set_volume are called once per sound by the boot state's
// asset loader; the rest once a frame by the sound requests' update.

// Loads a WAV or MP3 whole, with `buffers` play buffers (3). flag is -1.
// A handle, or -1: a file that is not a whole WAV or MP3, has WAV format
// fields out of range, or would decode past the kit's budgets, is refused
// with a line on stderr saying why.
int snd_load(const char* path, int buffers, int flag);

// Volume 0..255 of every play buffer of the sound.
int snd_set_volume(int volume, int handle);

// Plays once (type 1, in the background), from the start (1), on the sound's
// next play buffer.
int snd_play(int handle, int type, int from_start);

// 1 while any play buffer plays, 0 if none does, -1 for a bad handle.
int snd_is_playing(int handle);

// Stops every play buffer of the sound.
int snd_stop(int handle);

// ---- Input ------------------------------------------------------------------
// Each called once a frame, after sys_pump and gfx_clear.

// Fills keys[k] with 1 while DirectInput scan code k is down, else 0.
int inp_keyboard(char keys[256]);

// The bits of joypad `pad` (1): bit 0 down, 1 left, 2 right, 3 up, 4.. the
// buttons 1, 2, ...; 0 without a pad.
int inp_pad(int pad);

// ---- Random numbers -----------------------------------------------------------
// Called by the game's routines any time during a frame's update.

// A uniform integer 0..n inclusive.
int rand_upto(int n);
