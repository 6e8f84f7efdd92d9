#include "platform/web/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>

using zk::FrameClock;

namespace {

struct Display {
    const char* name;
    double hz;
    double jitter_ms;  // each callback comes up to this much early or late
};

}  // namespace

// Ten seconds of callbacks on displays of every common rate give the game
// its 600 frames, a faster display never two in one callback.
TEST(FrameClock, SixtyFramesASecondOnEveryDisplay) {
    const Display displays[] = {
        {"60 Hz", 60, 0},     {"60 Hz, uneven", 60, 1.5}, {"59.94 Hz", 59.94, 0},
        {"75 Hz", 75, 0},     {"120 Hz", 120, 0},         {"120 Hz, uneven", 120, 0.8},
        {"144 Hz", 144, 0.5}, {"240 Hz", 240, 0},         {"50 Hz", 50, 0},
        {"30 Hz", 30, 0},
    };
    for (const Display& d : displays) {
        FrameClock clock;
        int frames = 0, most = 0;
        int callbacks = int(10 * d.hz);
        for (int i = 0; i < callbacks; ++i) {
            double t = 1000.0 + i * 1000.0 / d.hz + d.jitter_ms * std::sin(i * 2.3);
            int n = clock.due(t);
            frames += n;
            most = std::max(most, n);
        }
        EXPECT_NEAR(frames, 600, 2) << d.name;
        if (d.hz >= 59.9) {
            EXPECT_EQ(most, 1) << d.name;
        }
        EXPECT_LE(most, FrameClock::most_per_callback) << d.name;
    }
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
}
