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
    // Built front to back: "..." + std::string inserts at the front, which
    // GCC 12 at -O3 warns about (-Wrestrict) inside the standard library.
    if (ns.empty()) return std::string("\"") + name + "\": null";
    std::sort(ns.begin(), ns.end());
    auto ms = [](uint64_t v) { return static_cast<double>(v) / 1e6; };
    char text[128];
    snprintf(text, sizeof text, "\"%s\": {\"median\": %.3f, \"p99\": %.3f, \"max\": %.3f}", name,
             ms(percentile(ns, 50)), ms(percentile(ns, 99)), ms(ns.empty() ? 0 : ns.back()));
    return text;
}

uint64_t process_cpu_ns() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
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
    // A page has no processor clock (it reads 0): its frames are timed all
    // the same, without one.
    uint64_t cpu = process_cpu_ns();
    bool counted = cpu != 0 && last_cpu_ != 0;
    if (counted) cpu_.push_back(cpu - last_cpu_);
    if (bullets >= full_pool) {
        full_frame_.push_back(frame_ns);
        if (counted) full_cpu_.push_back(cpu - last_cpu_);
    }
    last_cpu_ = cpu;
}

std::string frame_bench::summary() const {
    std::vector<uint64_t> untimed;
    return "{\"frames\": " + std::to_string(frame_.size()) + ", " +
           spread("logic_ms", drawing_timed_ ? logic_ : untimed) + ", " +
           spread("draw_ms", drawing_timed_ ? draw_ : untimed) + ", " + spread("frame_ms", frame_) +
           ", " + spread("cpu_ms", cpu_) + ", \"peak_bullets\": " + std::to_string(peak_bullets_) +
           ", \"full_pool\": {\"frames\": " + std::to_string(full_frame_.size()) + ", " +
           spread("frame_ms", full_frame_) + ", " + spread("cpu_ms", full_cpu_) + "}}";
}
