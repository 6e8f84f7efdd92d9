#include "replay/recording.h"

#include <algorithm>

#include "replay/state_hash.h"

std::string recorded_option_words(const recorded_options& options) {
    std::string words = "--seed " + std::to_string(options.seed);
    if (options.invincible) words += " --invincible";
    return words;
}

recording_writer::recording_writer(FILE* out, const recorded_options& options,
                                   const std::string& replay_command,
                                   const std::string& verify_command)
    : out_(out) {
    link_.options = options;
    link_.checkpoint_every = link_form::checkpoint_every;
    line("# zanverk-sim recording: what the game read, frame by frame, and the hash of");
    line("# each frame. Watch it again with");
    line("#   " + replay_command);
    line("# or check that it still plays the same frames with");
    line("#   " + verify_command);
    line("options " + recorded_option_words(options));
}

void recording_writer::line(const std::string& text) {
    fputs(text.c_str(), out_);
    fputc('\n', out_);
    fflush(out_);
}

void recording_writer::input(int frame, const held_input& held) {
    pending_ = {frame, held};
}

void recording_writer::write_input(int frame) {
    if (pending_ && pending_->frame == frame) {
        if (!any_input_ || pending_->held != last_) {
            line(format_input_line(*pending_));
            last_ = pending_->held;
            any_input_ = true;
        }
        if (link_.runs.empty() || link_.runs.back().held != pending_->held)
            link_.runs.push_back({0, pending_->held});
        link_.runs.back().frames++;
    }
    pending_.reset();
}

void recording_writer::hash(int frame, uint64_t hash) {
    // The input is written once the frame has read it: a frame that ends
    // before (a closed window) is not part of the recording.
    write_input(frame);
    if (frame % link_.checkpoint_every == 0)
        link_.checkpoints.push_back(static_cast<uint32_t>(hash));
    bool timed = limit_ != std::chrono::steady_clock::duration{};
    auto now = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    if (batch_.empty()) {
        batch_from_ = frame;
        batch_started_ = now;
    }
    batch_.push_back(hash);
    if (static_cast<int>(batch_.size()) == hashes_per_line ||
        (timed && now - batch_started_ >= limit_))
        flush_hashes();
}

void recording_writer::flush_hashes() {
    if (batch_.empty()) return;
    std::string text = "hashes " + std::to_string(batch_from_);
    // Two appends: " " + a std::string would insert at its front, which GCC 12
    // at -O3 warns about (-Wrestrict) inside the standard library.
    for (uint64_t hash : batch_) {
        text += ' ';
        text += hash_hex(hash);
    }
    line(text);
    batch_.clear();
}

void recording_writer::shown(int frame, uint64_t hash) {
    shown_frame_ = frame;
    shown_hash_ = hash;
}

void recording_writer::finish(run_end end, int frame, uint64_t state_hash) {
    if (finished_) return;
    // After Escape the game stands between the halves of its last frame, and
    // after its own quit at the start of its last frame's routines: a replay
    // runs that frame too and ends there. After a closed window or the last
    // frame asked for, it stands right after the last frame shown. Any other
    // end (a hook, the display lost) came part way through a frame, and the
    // recording ends with the last frame that was whole.
    int frames = shown_frame_;
    uint64_t hash = shown_hash_;
    if (end == run_end::escape || end == run_end::quit) {
        // The quit frame read its input before it quit.
        if (end == run_end::quit) write_input(frame);
        frames = frame;
        hash = state_hash;
    } else if (end == run_end::closed || end == run_end::frame_limit) {
        frames = end == run_end::closed ? frame - 1 : frame;
        hash = state_hash;
    }
    // The hashes of frames past the end would never be checked.
    if (!batch_.empty() && batch_from_ + static_cast<int>(batch_.size()) - 1 > frames)
        batch_.resize(static_cast<size_t>(std::max(0, frames - batch_from_ + 1)));
    flush_hashes();
    line("end " + std::to_string(frames) + " " + hash_hex(hash));
    finished_ = true;
    link_.frames = frames;
    link_.final_hash = hash;
    // The link's runs and checkpoints end where the recording does.
    int covered = 0;
    for (size_t i = 0; i < link_.runs.size(); i++) {
        if (covered + link_.runs[i].frames >= frames) {
            link_.runs[i].frames = frames - covered;
            link_.runs.resize(frames > covered ? i + 1 : i);
            break;
        }
        covered += link_.runs[i].frames;
    }
    link_.checkpoints.resize(std::min<size_t>(
        link_.checkpoints.size(), static_cast<size_t>(frames / link_.checkpoint_every)));
}

bool recording_check::frame(int frame, uint64_t hash) {
    if (differs_ != 0) return false;
    std::optional<hash_record> wanted = hashes_.recorded_hash(frame);
    if (!wanted) return true;
    if (wanted->matches(hash)) {
        checked_to_ = frame;
        return true;
    }
    differs_ = frame;
    got_ = hash;
    wanted_ = *wanted;
    return false;
}

verdict recording_check::result(int frames_replayed, uint64_t final_hash,
                                std::string& message) const {
    const script_facts& facts = hashes_.facts();
    auto differs = [&](int frame, const std::string& how) {
        message = "frame " + std::to_string(frame) + " differs from the recording (" + how + ")";
        return verdict_differs;
    };
    if (differs_ != 0) {
        std::string got = wanted_.low_32 ? hash_hex(got_).substr(8) : hash_hex(got_);
        std::string wanted =
            wanted_.low_32 ? hash_hex(wanted_.value).substr(8) : hash_hex(wanted_.value);
        if (checked_to_ + 1 == differs_)
            return differs(differs_, "hash " + got + ", recorded " + wanted);
        message = "differs from the recording between frames " + std::to_string(checked_to_ + 1) +
                  " and " + std::to_string(differs_) + " (hash of frame " +
                  std::to_string(differs_) + " " + got + ", recorded " + wanted + ")";
        return verdict_differs;
    }
    if (!facts.end) {
        message = "the frames up to " + std::to_string(checked_to_) +
                  " play the recorded hashes; the recording has no end line (it was cut short" +
                  (facts.torn ? ", its last line torn" : "") + "), so no final hash to check";
        return verdict_cut_short;
    }
    const recorded_end& end = *facts.end;
    if (frames_replayed != end.frames)
        return differs(std::min(frames_replayed, end.frames) + 1,
                       "the replay ends after frame " + std::to_string(frames_replayed) +
                           ", the recording after frame " + std::to_string(end.frames));
    if (final_hash != end.hash)
        return differs(end.frames,
                       "final hash " + hash_hex(final_hash) + ", recorded " + hash_hex(end.hash));
    message = "plays the recorded frames: " + std::to_string(end.frames) + " frames, final hash " +
              hash_hex(final_hash);
    return verdict_plays;
}
