#include "platform/sdl/pacing.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

namespace zk {

namespace {
// The first presents after the window opens are uneven (mapping, loading).
constexpr int probe_skip = 5;
constexpr size_t probe_samples = 40;
// Once vsync is kept it is watched over this many frames, since a monitor's
// rate can change (another screen, a compositor turning off).
constexpr size_t watch_samples = 240;
}  // namespace

int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t Limiter::plan(int64_t t) {
    if (due_ == 0 || t - due_ > resync_ns) {
        due_ = t + frame_ns;
        shown_ = t;
        return t;
    }
    int64_t show = std::max({t, due_, shown_ + min_gap_ns});
    due_ += frame_ns;
    shown_ = show;
    return show;
}

void Limiter::wait() {
    sleep_until(plan(now_ns()));
}

void sleep_until(int64_t t) {
    timespec due{time_t(t / 1'000'000'000), long(t % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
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
