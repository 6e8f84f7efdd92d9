// The game's frame loop for the tools: the runner, the page, the tests and
// the headless driver all run the game through it, one frame at a time, with
// their own work hooked in before a frame (the input to feed), between its
// two halves (the dump, the bench's counts, the recording) and after it was
// shown (pictures, progress). The game's own loop is game_main; this one runs
// the same two halves in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "replay/input_script.h"

// How a run ended.
enum class run_end {
    running,
    frame_limit,  // the frames asked for were all shown
    closed,       // the window closed, or the tool stopped the run, before a frame began
    escape,       // Escape ended a frame before it was shown
    quit,         // the game quit through its title menu
    halted,       // a hook ended the run between the halves of a frame
};

// What one frame cost, in nanoseconds: each half, and the part of it the
// kit spent drawing.
struct frame_times {
    int state;  // func_state when the frame began
    uint64_t update_ns, update_draw_ns, finish_ns, finish_draw_ns;
};

struct frame_hooks {
    // Before a frame: false ends the run there, as a closed window does.
    std::function<bool(int frame)> before;
    // The keys and pad bits the frame reads in place of the devices, or
    // nothing to leave the devices to the kit.
    std::function<std::optional<held_input>(int frame)> input;
    // Between the halves: false ends the run there, the frame not shown.
    std::function<bool(int frame)> between;
    // After the frame was shown.
    std::function<void(int frame, const frame_times&)> after;
};

class frame_driver {
  public:
    // frame_limit 0: until the game ends by itself. The kit must be started.
    explicit frame_driver(frame_hooks hooks, int frame_limit = 0);
    explicit frame_driver(int frame_limit = 0) : frame_driver(frame_hooks{}, frame_limit) {}
    // The hooks, set before the first frame (they may use the driver).
    void set_hooks(frame_hooks hooks) { hooks_ = std::move(hooks); }

    // Ends the run after `frames` frames (0: before the first), or sooner if
    // the limit given before was lower.
    void set_frame_limit(int frames) {
        if (frame_limit_ < 0 || frames < frame_limit_) frame_limit_ = frames;
    }

    // Runs one frame; false once the run is over, the kit shut down.
    bool step();
    // Runs frames until the run is over.
    void run() {
        while (step()) {
        }
    }

    run_end end() const { return end_; }
    // The frame last begun (1 is the boot frame), or the frame limit.
    int frame() const { return frame_; }
    // The frames a replay of this run must run to end in the same state: a
    // closed window ends before its frame reads any input.
    int frames_to_replay() const { return end_ == run_end::closed ? frame_ - 1 : frame_; }

    // The dump's line of the last frame the game ran: the state as the dump
    // saw it between that frame's halves, whenever it is asked for.
    std::string last_frame_line() const;

  private:
    bool finish(run_end end, bool shut_down);

    frame_hooks hooks_;
    int frame_limit_;
    int frame_ = 0;
    run_end end_ = run_end::running;
    bool shown_ = false;  // the last frame went through its second half
};
