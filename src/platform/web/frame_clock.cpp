#include "platform/web/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace zk {

// The mean of the gaps, which the callbacks' own jitter hardly moves, as
// each callback's earliness counts once against the gap before and once for
// the gap after it. Gaps of a missed refresh or of two callbacks in one are
// left out.
bool FrameClock::display_is_60hz() const {
    if (gaps_seen_ < gaps_judged) return false;
    double sum = 0;
    int n = 0;
    for (double gap : gaps_) {
        if (gap <= step_ms / 2 || gap >= step_ms * 1.5) continue;
        sum += gap;
        n++;
    }
    if (n < gaps_judged * 3 / 4) return false;
    double ratio = sum / n / step_ms;
    return ratio > 0.99 && ratio < 1.01;
}

int FrameClock::due(double now) {
    double gap = now - last_;
    if (last_ < 0 || gap > stall_ms || gap < 0) {
        // The first frame, or the first after a stall: at once, on a new grid.
        if (last_ >= 0) gaps_seen_ = 0;
        last_ = ran_ = now;
        next_ = now + step_ms;
        return 1;
    }
    last_ = now;
    gaps_[gap_next_] = gap;
    gap_next_ = (gap_next_ + 1) % gaps_judged;
    gaps_seen_ = std::min(gaps_seen_ + 1, gaps_judged);
    // One frame a refresh on a 60 Hz display, two callbacks in one refresh
    // running one; elsewhere at most one a slot, and none close behind a frame
    // run late in its slot.
    bool run = display_is_60hz() ? now - ran_ >= step_ms / 2
                                 : now + slack_ms >= next_ && now - ran_ >= step_ms - 2 * slack_ms;
    if (!run) return 0;
    // The slots passed over since the last frame are lost.
    next_ = std::max(next_, next_ + step_ms * (1 + std::floor((now + slack_ms - next_) / step_ms)));
    ran_ = now;
    return 1;
}

}  // namespace zk
