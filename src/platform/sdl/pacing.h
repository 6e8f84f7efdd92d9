// Frame pacing at 60 frames per second, independent of the display's rate.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// now_ns and sleep_until, the limiter's clock and sleep.
#include "platform/os/os.h"

namespace zk {

constexpr int64_t frame_ns = 16'666'667;

// A limiter on an absolute schedule: frame k is due at start + k * frame_ns,
// so neither rounding nor a late wake-up accumulates into drift. A frame that
// comes in late is shown at once, and the frames after it are shown a little
// sooner than a frame apart (never closer than min_gap_ns) until they are back
// on the schedule: the game keeps 60 frames a second on average through the
// short delays of a busy machine, and never shows two frames in a burst. A
// frame more than resync_ns late follows a real stall (the machine was
// suspended, the game loaded its files): the schedule restarts from it, as
// making that time up would race the game.
class Limiter {
  public:
    static constexpr int64_t min_gap_ns = frame_ns * 4 / 5;
    static constexpr int64_t resync_ns = 6 * frame_ns;

    void reset() { due_ = 0; }
    // Sleeps until the next frame is due.
    void wait();
    // The time at which a frame ready at t is shown, advancing the schedule.
    int64_t plan(int64_t t);
    // The frame planned last was really shown at t: a late wake-up or a
    // slow present moves the earliest time of the next frame with it.
    void shown_at(int64_t t) { shown_ = std::max(shown_, t); }

  private:
    int64_t due_ = 0;    // 0: no schedule yet
    int64_t shown_ = 0;  // when the last frame was planned to show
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
