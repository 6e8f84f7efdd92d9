// The per-frame dump: one JSON object per line.
#pragma once

#include <cstdint>
#include <string>

// Active records (flag != 0) of every pool.
struct active_counts {
    int boss_bullets = 0;
    int second_pool = 0;
    int group_bullets = 0;  // the bullets of groups that are not free
    int shot_groups = 0;
    int player_shots = 0;
    int enemies = 0;
    int effects = 0;
    int effect_emitters = 0;

    int bullets() const { return boss_bullets + second_pool + group_bullets; }
};

active_counts count_active();

// The line for the frame now between its routines and its Escape test,
// without the newline.
std::string dump_line(const active_counts& counts, uint64_t hash);
// The same for the given frame number.
std::string dump_line(const active_counts& counts, uint64_t hash, int frame);
