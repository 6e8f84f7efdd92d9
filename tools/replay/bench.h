// Timings of the play frames, summed up after the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class frame_bench {
  public:
    // The bullets at which the boss's pool is full.
    static constexpr int full_pool = 3000;

    // One play frame: its whole time and the part of it spent drawing, in
    // nanoseconds, and the active enemy and boss bullets after its routines.
    // The processor time of the whole process (all threads) since the last
    // play frame is read here.
    void add(uint64_t frame_ns, uint64_t draw_ns, int bullets);
    // {"frames": N, "logic_ms": {...}, "draw_ms": {...}, "frame_ms": {...},
    //  "cpu_ms": {...}, "peak_bullets": B,
    //  "full_pool": {"frames": F, "frame_ms": {...}, "cpu_ms": {...}}}
    std::string summary() const;
    // Without the kit's draw clock (a page's costs more than the drawing of a
    // small bullet) logic and drawing are not told apart: both print null.
    void set_drawing_timed(bool timed) { drawing_timed_ = timed; }

  private:
    std::vector<uint64_t> logic_, draw_, frame_, cpu_;
    std::vector<uint64_t> full_frame_, full_cpu_;  // frames with a full pool
    uint64_t last_cpu_ = 0;
    int peak_bullets_ = 0;
    bool drawing_timed_ = true;
};
