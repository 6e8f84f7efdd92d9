// Two measures of the kit's pacing, on whatever video driver is set:
//   - how late an absolute sleep (clock_nanosleep to a time a frame ahead)
//     really wakes on this machine, which decides whether the limiter needs
//     to spin at the end of a frame;
//   - the frame interval of the kit's own limiter (vsync off) over FRAMES
//     presents (600 by default), each drawing a little, like a menu;
//   - with --timer, the limiter alone for SECONDS: its sleeps as the game
//     has them, no work, no present. What the machine's timer allows at best;
//     bench/window.sh runs it beside the game to tell the machine's noise
//     from the game's.
// Usage: zanverk-bench-pacing [FRAMES]
//        zanverk-bench-pacing --timer SECONDS
#include "platform/sdl/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/kit_sdl.h"

namespace {

double at(const std::vector<double>& sorted, double q) {
    return sorted[size_t(q * double(sorted.size() - 1) + 0.5)];
}

void wake_lateness() {
    constexpr int wakes = 300;
    std::vector<double> late;
    int64_t due = zk::now_ns();
    for (int i = 0; i < wakes; ++i) {
        due += zk::frame_ns;
        zk::sleep_until(due);
        late.push_back(double(zk::now_ns() - due) / 1e3);
    }
    std::sort(late.begin(), late.end());
    std::printf(
        "absolute sleep, %d wakes a frame apart: late by median %.0f us, p99 %.0f us, "
        "max %.0f us\n",
        wakes, at(late, 0.5), at(late, 0.99), late.back());
}

// The intervals between frames shown, in ms.
struct Intervals {
    std::vector<double> ms;
    int64_t first = 0, last = 0;

    void shown(int64_t now) {
        if (last)
            ms.push_back(double(now - last) / 1e6);
        else
            first = now;
        last = now;
    }
    long over(double limit) const {
        return std::count_if(ms.begin(), ms.end(), [limit](double v) { return v > limit; });
    }
    long under(double limit) const {
        return std::count_if(ms.begin(), ms.end(), [limit](double v) { return v < limit; });
    }
};

// The game's frame with nothing in it: read the events as late as the grid
// allows, then wait for the slot and show.
void timer_alone(int seconds) {
    zk::Limiter limiter;
    long frames = long(seconds) * 60;
    Intervals shown;
    shown.ms.reserve(size_t(frames));
    for (long i = 0; i <= frames; ++i) {
        limiter.sample();
        limiter.wait();
        int64_t now = zk::now_ns();
        limiter.shown_at(now);
        shown.shown(now);
    }
    double fps = double(frames) * 1e9 / double(shown.last - shown.first);
    long over17 = shown.over(17.5), over25 = shown.over(25);
    std::vector<double>& ms = shown.ms;
    std::sort(ms.begin(), ms.end());
    std::printf(
        "the limiter alone, %ld frames: %.3f fps, interval min %.2f ms, median %.2f ms, p99 %.2f "
        "ms, max %.2f ms; over 17.5 ms: %ld (%.2f %%), over 25 ms: %ld (%.2f %%), under 15 ms: "
        "%ld\n",
        frames, fps, ms.front(), at(ms, 0.5), at(ms, 0.99), ms.back(), over17,
        100.0 * double(over17) / double(frames), over25, 100.0 * double(over25) / double(frames),
        shown.under(15));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--timer") == 0) {
        timer_alone(std::max(1, std::atoi(argv[2])));
        return 0;
    }
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    wake_lateness();
    zk::set_vsync_allowed(false);
    if (sys_init() != 0 || gfx_set_draw_target(-2) != 0) return 1;
    Intervals shown;
    for (int i = 0; i < frames + 1 && sys_pump() == 0; ++i) {
        gfx_clear();
        txt_draw_format(10, 10, gfx_color(255, 255, 255), "frame %d", i);
        sys_present();
        shown.shown(zk::now_ns());
    }
    sys_end();
    std::vector<double>& intervals = shown.ms;
    if (intervals.empty()) return 1;
    double mean = double(shown.last - shown.first) / 1e6 / double(intervals.size());
    double var = 0;
    for (double v : intervals) var += (v - mean) * (v - mean);
    double sd = std::sqrt(var / double(intervals.size()));
    long over25 = shown.over(25), under15 = shown.under(15);
    std::sort(intervals.begin(), intervals.end());
    std::printf(
        "limiter, %zu frames: median %.3f ms  p1 %.3f ms  p99 %.3f ms  min %.3f  max %.3f  sd %.3f "
        "ms  mean %.3f ms (%.3f fps)  over 25 ms: %ld  under 15 ms: %ld\n",
        intervals.size(), at(intervals, 0.5), at(intervals, 0.01), at(intervals, 0.99),
        intervals.front(), intervals.back(), sd, mean, 1000.0 / mean, over25, under15);
    return 0;
}
