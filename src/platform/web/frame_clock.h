// Which of the browser's animation frames run a game frame. On a display
// that refreshes at 60 Hz (within 1 %), every one: one game frame per
// refresh. On any other, a 60 Hz grid of slots, and a game frame in the first
// animation frame of each slot: at most one game frame a slot. A slot without
// an animation frame (a slow display, a late callback) is lost, never made
// up, so the game runs slower rather than in bursts, as on the desktop.
#pragma once

namespace zk {

class FrameClock {
  public:
    static constexpr double step_ms = 1000.0 / 60.0;
    // An animation frame this much before a slot begins still counts in it:
    // a 60 Hz display's callbacks come a little early or late.
    static constexpr double slack_ms = 2.0;
    // A longer gap between two callbacks (a hidden page, a stall) restarts
    // the grid from now.
    static constexpr double stall_ms = 100.0;
    // The display's rate is judged on this many gaps between callbacks.
    static constexpr int gaps_judged = 60;

    // 1 if the animation frame at `now` (milliseconds) runs a game frame, 0
    // if not.
    int due(double now);
    // The game was held: the next callback starts afresh.
    void restart() { last_ = -1; }

  private:
    bool display_is_60hz() const;

    double last_ = -1;  // the last callback
    double ran_ = 0;    // the last that ran a game frame
    double next_ = 0;   // where the next slot begins
    double gaps_[gaps_judged] = {};
    int gap_next_ = 0;
    int gaps_seen_ = 0;
};

}  // namespace zk
