// Frame pacing: the kit's choice between vsync and its own limiter, and the
// limiter and the vsync probe themselves.
#include "platform/sdl/pacing.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {
// The first presents after the window opens are uneven (mapping, loading).
constexpr int probe_skip = 5;
constexpr size_t probe_samples = 40;
// Once vsync is kept it is watched over this many frames, since a monitor's
// rate can change (another screen, a compositor turning off).
constexpr size_t watch_samples = 240;

bool paced = true;
bool vsync_allowed = true;

enum class Pacing { none, probing_vsync, vsync, limiter };
Pacing pacing = Pacing::none;
Limiter limiter;
VsyncProbe probe;
}  // namespace

void pacing_start() {
    limiter.reset();
    probe.restart();
    if (!paced) {
        pacing = Pacing::none;
        return;
    }
    // Software presents never wait for the display; SDL would only simulate it.
    bool try_vsync = vsync_allowed && !core.software;
    if (try_vsync && SDL_RenderSetVSync(core.renderer, 1) == 0) {
        pacing = Pacing::probing_vsync;
    } else {
        if (try_vsync) SDL_RenderSetVSync(core.renderer, 0);
        pacing = Pacing::limiter;
    }
}

void pacing_restart() {
    limiter.reset();
    probe.restart();
}

void pacing_sample() {
    if (pacing == Pacing::limiter) limiter.sample();
}

void pacing_wait() {
    if (pacing == Pacing::limiter) limiter.wait();
}

void pacing_shown(int64_t t) {
    if (pacing == Pacing::limiter) limiter.shown_at(t);
    if (pacing != Pacing::probing_vsync && pacing != Pacing::vsync) return;
    VsyncProbe::Verdict verdict = probe.record(t);
    if (verdict == VsyncProbe::Verdict::keep) pacing = Pacing::vsync;
    if (verdict == VsyncProbe::Verdict::reject) {
        SDL_RenderSetVSync(core.renderer, 0);
        limiter.reset();
        pacing = Pacing::limiter;
    }
}

void set_vsync_allowed(bool allowed) {
    vsync_allowed = allowed;
}

void Limiter::reset() {
    slot_ = began_ = 0;
    // Until frames have been timed, as if each took a whole slot: the events
    // are read straight after the last picture, as they always were.
    std::fill(std::begin(work_), std::end(work_), frame_ns);
}

int64_t Limiter::plan(int64_t t) {
    if (began_ != 0) {
        work_[work_next_] = std::clamp<int64_t>(t - began_, 0, frame_ns);
        work_next_ = (work_next_ + 1) % work_frames;
        began_ = 0;
    }
    if (slot_ == 0 || t - slot_ > resync_ns) return slot_ = t;
    int64_t next = slot_ + frame_ns;
    // Work that ran past the slot is shown at once, and moves the grid by
    // what it lost beyond the forgiven error.
    slot_ = std::max(next, t - late_ns);
    return std::max(next, t);
}

void Limiter::shown_at(int64_t t) {
    if (slot_ != 0 && t - slot_ > late_ns) slot_ = t - late_ns;
}

int64_t Limiter::sample_at() const {
    if (slot_ == 0) return 0;
    int64_t work = *std::max_element(std::begin(work_), std::end(work_));
    return slot_ + frame_ns - work - sample_margin_ns;
}

void Limiter::sample() {
    int64_t at = sample_at(), now = now_ns();
    if (at <= now) return began(now);
    // Timed from when it should have woken: a machine that wakes it late
    // has the events read earlier.
    sleep_until(at);
    began(at);
}

void Limiter::wait() {
    sleep_until(plan(now_ns()));
}

bool median_is_60hz(std::vector<int64_t> intervals) {
    if (intervals.empty()) return false;
    auto mid = intervals.begin() + intervals.size() / 2;
    std::nth_element(intervals.begin(), mid, intervals.end());
    double ratio = double(*mid) / double(frame_ns);
    return ratio > 0.99 && ratio < 1.01;
}

void VsyncProbe::restart() {
    intervals_.clear();
    last_ = 0;
    skipped_ = 0;
}

VsyncProbe::Verdict VsyncProbe::record(int64_t t) {
    if (last_ != 0 && skipped_++ >= probe_skip) intervals_.push_back(t - last_);
    last_ = t;
    size_t need = decided_ ? watch_samples : probe_samples;
    if (intervals_.size() < need) return Verdict::undecided;
    bool keep = median_is_60hz(intervals_);
    intervals_.clear();
    decided_ = true;
    return keep ? Verdict::keep : Verdict::reject;
}

}  // namespace zk

void kit_set_pacing(int on) {
    zk::paced = on != 0;
}
