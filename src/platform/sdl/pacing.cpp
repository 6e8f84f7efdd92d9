#include "platform/sdl/pacing.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zk {

namespace {
// Sleeping wakes up late by up to about a millisecond on a busy desktop, so
// the last stretch is spun.
constexpr int64_t spin_ns = 1'500'000;
// The first presents after the window opens are uneven (mapping, loading).
constexpr int probe_skip = 5;
constexpr size_t probe_samples = 40;
// Once vsync is kept it is watched over this many frames, since a monitor's
// rate can change (another screen, a compositor turning off).
constexpr size_t watch_samples = 240;
}  // namespace

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t Limiter::plan(int64_t t) {
    if (due_ == 0 || t - due_ > frame_ns) {
        due_ = t + frame_ns;
        return t;
    }
    int64_t show = std::max(t, due_);
    due_ += frame_ns;
    return show;
}

void Limiter::wait() {
    int64_t t = now_ns();
    int64_t show = plan(t);
    if (show - t > spin_ns)
        std::this_thread::sleep_for(std::chrono::nanoseconds(show - t - spin_ns));
    while (now_ns() < show) {
    }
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
