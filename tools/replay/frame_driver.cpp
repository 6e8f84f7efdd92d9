/*
 * Plays the game one frame at a time, with the tools' hooks around the two halves of each frame. A
 * step feeds the input, runs frame_update, lets a hook see the state, then runs frame_finish and
 * reports the times. Whatever ends the run goes through finish, which keeps the reason in end_;
 * later steps then do nothing.
 */
#include "replay/frame_driver.h"

#include <chrono>

#include "core/frame.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "replay/state_dump.h"
#include "replay/state_hash.h"

namespace {

uint64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

frame_driver::frame_driver(frame_hooks hooks, int frame_limit)
    : hooks_(std::move(hooks)), frame_limit_(frame_limit > 0 ? frame_limit : -1) {}

bool frame_driver::finish(run_end end, bool shut_down) {
    end_ = end;
    // The quit state shuts the kit down itself.
    if (shut_down) sys_end();
    return false;
}

bool frame_driver::step() {
    if (end_ != run_end::running) return false;
    frame_ = frame_count + 1;
    if (frame_limit_ >= 0 && frame_ > frame_limit_) {
        // The frame past the limit never began, so it is not counted among those to replay.
        frame_ = frame_limit_;
        return finish(run_end::frame_limit, true);
    }
    if (hooks_.before && !hooks_.before(frame_)) return finish(run_end::closed, true);
    if (hooks_.input) {
        if (std::optional<held_input> held = hooks_.input(frame_)) {
            unsigned char keys[256];
            held_to_keys(*held, keys);
            kit_override_input(1, keys, static_cast<int>(held->pad));
        }
    }

    frame_times times{};
    times.state = func_state;
    // Both clocks only run on, so each half is measured as a difference.
    uint64_t start = now_ns(), draw_start = kit_draw_ns();
    int result = frame_update();
    times.update_ns = now_ns() - start;
    times.update_draw_ns = kit_draw_ns() - draw_start;
    if (result == FRAME_QUIT) return finish(run_end::quit, false);
    if (result == FRAME_END) return finish(run_end::closed, true);
    // Until frame_finish has run, frame_count still belongs to this frame, and last_frame_line
    // must not take one off.
    shown_ = false;
    if (hooks_.between && !hooks_.between(frame_)) return finish(run_end::halted, true);

    start = now_ns(), draw_start = kit_draw_ns();
    int escape = frame_finish();
    times.finish_ns = now_ns() - start;
    times.finish_draw_ns = kit_draw_ns() - draw_start;
    if (escape != 0) return finish(run_end::escape, true);
    shown_ = true;
    if (hooks_.after) hooks_.after(frame_, times);
    return true;
}

std::string frame_driver::last_frame_line() const {
    // Once a frame is shown, its second half has moved frame_count on and
    // changed nothing else the dump reads.
    int shown = shown_ ? frame_count - 1 : frame_count;
    return dump_line(count_active(), game_state_hash_at(shown), shown + 1);
}
