// Recordings: an input script that also says how the game was started, the
// state hash of every frame and how the run ended, so that a replay on any
// machine, desktop or browser, can tell whether it plays the same frames and
// name the first frame that differs.
//
//   # zanverk-sim recording ... (the replay command)
//   options --seed 42 --invincible
//   1
//   5 Z
//   hashes 1 HASH HASH ...      (the hashes of 60 frames a line)
//   end 2345 HASH
//
// The hash of a frame is the one its dump line shows, taken between the
// frame's two halves; the end's is the final hash after the last frame. A
// hash per frame rather than one now and then: a replay that differs must
// be able to say where, and a recording played live costs about 1 KB a
// second for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "replay/frame_driver.h"
#include "replay/input_script.h"
#include "replay/replay_link.h"

// The "options ..." words of a recording, which are also the options a
// replay command needs: "--seed 42 --invincible".
std::string recorded_option_words(const recorded_options& options);

// Writes a recording as the game runs: each line as soon as it is known, and
// flushed, so that a run that is killed loses at most its last second (the
// line of hashes under way: 60 frames, or a second's worth once
// flush_hashes_within is set).
class recording_writer {
  public:
    static constexpr int hashes_per_line = 60;

    // Writes the header: `replay_command` and `verify_command` shown as they
    // can be pasted, and the options line.
    recording_writer(FILE* out, const recorded_options& options, const std::string& replay_command,
                     const std::string& verify_command);

    // The input of `frame`, before its first half. The first frame's is
    // always written, changes after it.
    void input(int frame, const held_input& held);
    // The state hash of `frame`, between its halves.
    void hash(int frame, uint64_t hash);
    // The state hash after `frame` was shown, which the end line takes if the
    // run ends before the next frame is whole.
    void shown(int frame, uint64_t hash);
    // Writes the hashes not yet written and the end line, for a run that
    // ended as `end` says; `state_hash` is the hash of the game's state now.
    // A run that ended by Escape or the game's quit ends on its last frame,
    // which was begun but not shown, as a replay of it ends.
    void finish(run_end end, int frame, uint64_t state_hash);
    // What the game's link holds, once finished.
    const replay_link& link() const { return link_; }
    // Also writes the line of hashes under way once its first frame is
    // `limit` old: a live game that falls below 60 frames a second (a loaded
    // machine) still reaches the file within that time. Off by default, so
    // that a headless recording's lines do not depend on the machine's speed.
    void flush_hashes_within(std::chrono::steady_clock::duration limit) { limit_ = limit; }
    // The end line once finish wrote it.
    bool finished() const { return finished_; }

  private:
    void flush_hashes();
    void line(const std::string& text);
    // Writes the input of `frame` if it is the one waiting and a change.
    void write_input(int frame);

    FILE* out_;
    std::optional<input_change> pending_;
    held_input last_;
    bool any_input_ = false;
    int batch_from_ = 1;
    std::vector<uint64_t> batch_;
    std::chrono::steady_clock::duration limit_{};
    std::chrono::steady_clock::time_point batch_started_;
    int shown_frame_ = 0;
    uint64_t shown_hash_ = 0;
    bool finished_ = false;
    replay_link link_;
};

// What --verify and the page's check say of a replay.
enum verdict {
    verdict_plays = 0,      // the recorded frames, to the recorded final hash
    verdict_differs = 1,    // a frame's hash, the frame count or the final hash differs
    verdict_cut_short = 3,  // the same as far as the hashes go, but no end line to check
};

// How a replay compares with the recording it plays.
class recording_check {
  public:
    explicit recording_check(input_script& hashes) : hashes_(hashes) {}
    // Between the halves of `frame`: false at the first frame whose hash
    // differs from the recorded one.
    bool frame(int frame, uint64_t hash);
    // After the run: a verdict, and `message` saying it in words. Where the
    // recording holds a hash for every frame, a difference names its first
    // frame; where only some (a link's checkpoints), the stretch of frames
    // between the last one that matched and the first that differs.
    verdict result(int frames_replayed, uint64_t final_hash, std::string& message) const;
    // The first stretch whose frames differ: from the frame after the last
    // one that matched to the first one seen to differ; 0 while none does.
    int differs_from() const { return differs_ == 0 ? 0 : checked_to_ + 1; }
    int differs_at() const { return differs_; }

  private:
    input_script& hashes_;
    int differs_ = 0;  // the first frame whose hash differs, 0 while none does
    uint64_t got_ = 0;
    hash_record wanted_{};
    int checked_to_ = 0;  // the last frame whose recorded hash matched
};
