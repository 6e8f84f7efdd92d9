// Helpers for tests that run the game on the test kit.
#pragma once

#include "core/frame.h"
#include "test_kit.h"

// Resets the kit and every game record, as at program start.
void reset_game_world();

// Runs one whole frame (both halves); returns false once the loop would end.
bool run_frame();

// Runs frames until func_state has been the title for one frame (frame 4).
void boot_to_title();

// Holds exactly these keys (scan codes) from now on.
void hold_keys(std::initializer_list<int> keys);
