// Frame pacing at 60 frames per second, independent of the display's rate.
#pragma once

#include <cstdint>
#include <vector>

// now_ns and sleep_until, the limiter's clock and sleep.
#include "platform/os/os.h"

namespace zk {

constexpr int64_t frame_ns = 16'666'667;

// A limiter on a 60 Hz grid of slots: each frame is shown at its slot, one
// frame after the one before it, or as soon as its work ends if that is
// later. A frame shown late (a late wake-up, a slow present, work that ran
// past its slot) loses only its lateness: the grid moves to the time it was
// really shown, less late_ns, the timer's usual error, which is forgiven so
// that the grid does not drift with every wake-up; the next slot is one frame
// after that. A late frame never counts as shown in a later slot, so a 2 ms
// hiccup costs 0.5 ms, not a frame. Nothing is made up afterwards either: no
// two frames come closer together than a slot less late_ns, so work longer
// than a slot slows the game down. A frame more than resync_ns after its slot
// follows a real stall (the process stopped, the files loading): the grid
// restarts from it and it shows at once.
//
// The events of a frame are read as late as the grid allows (sample_at): at
// its slot less the longest work of the latest frames and a margin, so that
// a key pressed meanwhile is in the very next picture.
class Limiter {
  public:
    static constexpr int64_t late_ns = 1'500'000;
    static constexpr int64_t resync_ns = 6 * frame_ns;
    // Between reading the events and the slot, beyond the recent frames'
    // work: a late wake-up from that sleep, a frame a little slower.
    static constexpr int64_t sample_margin_ns = 2'000'000;
    // The frames whose work foretells the next one's.
    static constexpr int work_frames = 60;

    Limiter() { reset(); }
    void reset();
    // Sleeps until the next frame should read the events (sample_at).
    void sample();
    // Sleeps until the next frame's slot.
    void wait();
    // The time at which a frame whose work ended at t is shown.
    int64_t plan(int64_t t);
    // The frame planned last was really shown at t.
    void shown_at(int64_t t);
    // When the next frame should read the events (0: at once); `began`
    // says that its work starts: the time it was due to read them, so that
    // a late wake-up counts as work.
    int64_t sample_at() const;
    void began(int64_t t) { began_ = t; }

  private:
    int64_t slot_ = 0;  // the slot of the frame planned last, moved if it was late; 0: no grid
    int64_t began_ = 0;
    int64_t work_[work_frames] = {};  // the latest frames' work, each at most a slot
    int work_next_ = 0;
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
