// Frame pacing at 60 frames per second, independent of the display's rate.
#pragma once

#include <cstdint>
#include <vector>

// now_ns and sleep_until, the limiter's clock and sleep.
#include "platform/os/os.h"

namespace zk {

constexpr int64_t frame_ns = 16'666'667;

// A limiter on a 60 Hz grid of slots, start + k * frame_ns: each frame is
// shown in the first slot at or after the end of its work, and never in the
// slot of the frame before it. A frame that misses its slot takes the next
// one: the time lost is lost, and the game runs slower while the machine
// cannot keep up, as it would on a display's vsync. Nothing is made up
// afterwards, so no two frames are shown closer together than a slot, less
// at most late_ns: a frame that was really shown more than late_ns after its
// slot (a late wake-up, a slow present) counts as shown in the next one. A
// frame more than resync_ns after its slot follows a real stall (the process
// stopped, the files loading): the grid restarts from it and it shows at once.
class Limiter {
  public:
    static constexpr int64_t late_ns = 1'500'000;
    static constexpr int64_t resync_ns = 6 * frame_ns;

    void reset() { slot_ = 0; }
    // Sleeps until the next frame's slot.
    void wait();
    // The slot in which a frame whose work ended at t is shown.
    int64_t plan(int64_t t);
    // The frame planned last was really shown at t.
    void shown_at(int64_t t);

  private:
    int64_t slot_ = 0;  // the slot of the frame planned last; 0: no grid yet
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
