// The page's watch mode: a replay link (the address's "#r=..."), played in
// the game's own picture at the display's pace from its recorded input,
// checked against its hashes as it goes, with the page's controls outside
// the picture (watch.js): play and pause, 1x, 2x or 4x, one frame forward,
// the frame count. The controls only decide how many frames run in each of
// the display's frames, never what a frame does; the player's own keys, pad
// and touches never reach the game.
//
// And "play that spell": a game that walks the menus into one spell by
// itself, for the page that the watch mode's end offers.
#pragma once

#include <string>

#include "replay/frame_driver.h"
#include "replay/input_script.h"

// Reads what the page was opened with: a link to watch (the address's
// fragment), which the page is told in words if it holds no replay, or a
// spell to play.
void watch_read_page();
bool watching();
// The options the linked game was recorded with.
recorded_options watch_options();
// The link's input, its check and the page's frame count, for `driver`,
// which ends where the link does.
frame_hooks watch_hooks(frame_driver& driver);
// Runs the game frames of a display frame the clock gave `due` (0 or 1):
// none while paused but a step, `due` times the speed otherwise, the page
// shown only the last. false once `run_frame` says the run is over.
bool watch_run_due(int due, bool (*run_frame)());
// After the last frame: the verdict, in words, to the page.
void watch_ended(const frame_driver& driver);

// A game opened to play one spell goes into it on its own: the menu keys it
// presses by itself before the player's take over. Overwrites `keys` with
// the prelude's for `frame`, while it lasts.
void prelude_keys(int frame, unsigned char keys[256]);
