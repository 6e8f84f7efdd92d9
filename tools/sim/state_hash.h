// One 64-bit fingerprint of every game record, so two runs can be compared
// frame by frame.
#pragma once

#include <cstdint>
#include <string>

uint64_t game_state_hash();

// 16 lower-case hex digits.
std::string hash_hex(uint64_t hash);
