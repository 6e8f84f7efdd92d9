#include "platform/web/frame_clock.h"

namespace zk {

int FrameClock::due(double now) {
    double gap = last_ < 0 ? step_ms : now - last_;
    last_ = now;
    if (gap > stall_ms || gap < 0) gap = step_ms;
    owed_ += gap;
    int n = 0;
    while (n < most_per_callback && owed_ >= step_ms - slack_ms) {
        owed_ -= step_ms;
        n++;
    }
    // What a slow display could not run is dropped, not run later.
    if (owed_ > step_ms) owed_ = step_ms;
    return n;
}

}  // namespace zk
