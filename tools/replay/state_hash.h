// One 64-bit fingerprint of every game record, so two runs can be compared
// frame by frame.
#pragma once

#include <cstdint>
#include <string>

uint64_t game_state_hash();
// The same, with frame_count taken as `frames_shown`: the hash the state had
// before the last frame's second half moved the count on.
uint64_t game_state_hash_at(int frames_shown);

// 16 lower-case hex digits.
std::string hash_hex(uint64_t hash);
