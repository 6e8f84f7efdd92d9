#include "replay/bench.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace {

// Nearest-rank percentile: always a frame that really took that long.
uint64_t percentile(const std::vector<uint64_t>& sorted, int percent) {
    if (sorted.empty()) return 0;
    size_t rank = (sorted.size() * percent + 99) / 100;
    return sorted[std::max<size_t>(rank, 1) - 1];
}

std::string spread(const char* name, std::vector<uint64_t> ns) {
    std::sort(ns.begin(), ns.end());
    auto ms = [](uint64_t v) { return static_cast<double>(v) / 1e6; };
    char text[128];
    snprintf(text, sizeof text, "\"%s\": {\"median\": %.3f, \"p99\": %.3f, \"max\": %.3f}", name,
             ms(percentile(ns, 50)), ms(percentile(ns, 99)), ms(ns.empty() ? 0 : ns.back()));
    return text;
}

uint64_t process_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
}

}  // namespace

void frame_bench::add(uint64_t frame_ns, uint64_t draw_ns, int bullets) {
    // The draw clock and the frame clock are read at slightly different
    // moments; never let that make the logic time negative.
    draw_ns = std::min(draw_ns, frame_ns);
    frame_.push_back(frame_ns);
    draw_.push_back(draw_ns);
    logic_.push_back(frame_ns - draw_ns);
    peak_bullets_ = std::max(peak_bullets_, bullets);
    // Processor time does not count the time other jobs held the processor,
    // so on a busy machine it still tells what a frame costs. The first play
    // frame has no previous one to count from.
    uint64_t cpu = process_cpu_ns();
    if (last_cpu_ != 0) cpu_.push_back(cpu - last_cpu_);
    if (last_cpu_ != 0 && bullets >= full_pool) {
        full_frame_.push_back(frame_ns);
        full_cpu_.push_back(cpu - last_cpu_);
    }
    last_cpu_ = cpu;
}

std::string frame_bench::summary() const {
    return "{\"frames\": " + std::to_string(frame_.size()) + ", " + spread("logic_ms", logic_) +
           ", " + spread("draw_ms", draw_) + ", " + spread("frame_ms", frame_) + ", " +
           spread("cpu_ms", cpu_) + ", \"peak_bullets\": " + std::to_string(peak_bullets_) +
           ", \"full_pool\": {\"frames\": " + std::to_string(full_frame_.size()) + ", " +
           spread("frame_ms", full_frame_) + ", " + spread("cpu_ms", full_cpu_) + "}}";
}
