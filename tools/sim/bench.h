// Timings of the play frames, summed up after the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class frame_bench {
  public:
    // One play frame: its whole time and the part of it spent drawing, in
    // nanoseconds, and the active enemy and boss bullets after its routines.
    void add(uint64_t frame_ns, uint64_t draw_ns, int bullets);
    // {"frames": N, "logic_ms": {...}, "draw_ms": {...}, "frame_ms": {...},
    //  "peak_bullets": B}
    std::string summary() const;

  private:
    std::vector<uint64_t> logic_, draw_, frame_;
    int peak_bullets_ = 0;
};
