#include "platform/web/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using zk::FrameClock;

namespace {

struct Display {
    const char* name;
    double hz;
    double jitter_ms;  // each callback comes up to this much early or late
    int frames;        // the game frames of ten seconds
};

}  // namespace

// Ten seconds of callbacks: a display within 1 % of 60 Hz runs a game frame
// at every refresh; any other at most one a 60 Hz slot, never two closer
// than a slot less the callbacks' slack on both sides, and a slow display
// slows the game down rather than running two frames at once.
TEST(FrameClock, OneFrameARefreshAtSixtyHertzAndOneASlotElsewhere) {
    const Display displays[] = {
        {"60 Hz", 60, 0, 600},       {"60 Hz, uneven", 60, 1.5, 600},
        {"59.94 Hz", 59.94, 0, 599}, {"60.5 Hz", 60.5, 0.5, 605},
        {"62 Hz", 62, 0, 600},       {"75 Hz", 75, 0, 600},
        {"120 Hz", 120, 0, 600},     {"120 Hz, uneven", 120, 0.8, 600},
        {"144 Hz", 144, 0.5, 600},   {"240 Hz", 240, 0, 600},
        {"50 Hz", 50, 0, 500},       {"30 Hz", 30, 0, 300},
    };
    for (const Display& d : displays) {
        FrameClock clock;
        int frames = 0;
        double last = -1, closest = 1000;
        for (int i = 0; i < int(10 * d.hz); ++i) {
            double t = 1000.0 + i * 1000.0 / d.hz + d.jitter_ms * std::sin(i * 2.3);
            int n = clock.due(t);
            ASSERT_TRUE(n == 0 || n == 1) << d.name;
            if (n == 0) continue;
            frames++;
            if (last >= 0) closest = std::min(closest, t - last);
            last = t;
        }
        // The first second, while the rate is judged, runs on the grid.
        EXPECT_NEAR(frames, d.frames, 3) << d.name;
        if (std::abs(d.hz - 60) > 0.6) {
            EXPECT_GE(closest, FrameClock::step_ms - 2 * FrameClock::slack_ms) << d.name;
        }
    }
}

// A late callback is not made up: on a 120 Hz display whose callbacks now
// and then come 6 ms late, no two frames come closer than the slack allows,
// and the frames lost are lost.
TEST(FrameClock, LateCallbacksAreNotMadeUp) {
    FrameClock clock;
    int frames = 0;
    double last = -1, closest = 1000;
    for (int i = 0; i < 1200; ++i) {
        double t = 1000.0 + i * 1000.0 / 120 + (i % 30 == 7 ? 6.0 : 0.0);
        if (clock.due(t) == 0) continue;
        frames++;
        if (last >= 0) closest = std::min(closest, t - last);
        last = t;
    }
    EXPECT_GE(closest, FrameClock::step_ms - 2 * FrameClock::slack_ms);
    EXPECT_LE(frames, 600);
    EXPECT_GE(frames, 560);
}

// After a hidden page or a stall the game runs on with one frame, not the
// frames the gap would have held; so does a game the page held.
TEST(FrameClock, NoCatchUpAfterAGap) {
    FrameClock clock;
    double t = 0;
    for (int i = 0; i < 60; ++i) clock.due(t += 1000.0 / 60);
    EXPECT_EQ(clock.due(t += 5000), 1);
    EXPECT_EQ(clock.due(t += 1000.0 / 60), 1);
    clock.restart();
    EXPECT_EQ(clock.due(t += 3000), 1);
    EXPECT_EQ(clock.due(t += 4), 0);
}
