// How many game frames each of the browser's animation frames runs: 60 game
// frames a second whatever the display's rate, and no burst of catch-up
// frames after a hidden page or a stall.
#pragma once

namespace zk {

class FrameClock {
  public:
    static constexpr double step_ms = 1000.0 / 60.0;
    // A 60 Hz display's callbacks come a little early or late; within this
    // much of a step each still runs one frame.
    static constexpr double slack_ms = 2.0;
    // A longer gap between two callbacks (a hidden page, a stall) counts as
    // one step: the game runs on from now.
    static constexpr double stall_ms = 100.0;
    // A slower display's callbacks run two frames at most.
    static constexpr int most_per_callback = 2;

    // The frames to run at an animation frame of time `now` (milliseconds).
    int due(double now);
    // The game was held: the next callback starts afresh.
    void restart() { last_ = -1; }

  private:
    double last_ = -1;
    double owed_ = 0;
};

}  // namespace zk
