// Frame pacing at 60 frames per second, independent of the display's rate.
#pragma once

#include <cstdint>
#include <vector>

namespace zk {

constexpr int64_t frame_ns = 16'666'667;

int64_t now_ns();

// A limiter on an absolute schedule: frame k is due at start + k * frame_ns,
// so rounding never accumulates into drift. A frame that comes in late by
// less than a frame is shown at once and the next one is due on the old
// schedule; after a longer stall the schedule restarts from now, so there is
// never a burst of catch-up frames.
class Limiter {
  public:
    void reset() { due_ = 0; }
    // Sleeps, then spins, until the next frame is due.
    void wait();
    // The time at which a frame ready at t is shown, advancing the schedule.
    int64_t plan(int64_t t);

  private:
    int64_t due_ = 0;  // 0: no schedule yet
};

// Decides whether vsync paces at 60 Hz by measuring the intervals between
// presents, since the reported refresh rate is often 0 or wrong (Xvfb, remote
// desktops) and vsync at 75 or 144 Hz would run the game too fast.
class VsyncProbe {
  public:
    enum class Verdict { undecided, keep, reject };
    // Records a present at time t; the verdict after enough samples.
    Verdict record(int64_t t);
    void restart();

  private:
    std::vector<int64_t> intervals_;
    int64_t last_ = 0;
    int skipped_ = 0;
    bool decided_ = false;
};

// True when the median interval is within 1 % of a 60 Hz frame.
bool median_is_60hz(std::vector<int64_t> intervals);

}  // namespace zk
