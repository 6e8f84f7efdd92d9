// Presents 600 frames on whatever video driver is set, with vsync off so the
// kit's limiter paces, and reports the spread of the frame interval. Each
// frame draws a little, like a menu.
#include "platform/sdl/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/kit_sdl.h"

int main() {
    constexpr int frames = 600;
    zk::set_vsync_allowed(false);
    if (sys_init() != 0 || gfx_set_draw_target(-2) != 0) return 1;
    std::vector<double> intervals;
    int64_t last = 0;
    for (int i = 0; i < frames + 1 && sys_pump() == 0; ++i) {
        gfx_clear();
        txt_draw_format(10, 10, gfx_color(255, 255, 255), "frame %d", i);
        sys_present();
        int64_t now = zk::now_ns();
        if (last) intervals.push_back(double(now - last) / 1e6);
        last = now;
    }
    sys_end();
    if (intervals.empty()) return 1;
    double mean = 0;
    for (double v : intervals) mean += v;
    mean /= double(intervals.size());
    double var = 0;
    for (double v : intervals) var += (v - mean) * (v - mean);
    double sd = std::sqrt(var / double(intervals.size()));
    std::sort(intervals.begin(), intervals.end());
    auto at = [&](double q) { return intervals[size_t(q * double(intervals.size() - 1) + 0.5)]; };
    std::printf(
        "frames %zu  median %.3f ms  p1 %.3f ms  p99 %.3f ms  min %.3f  max %.3f  sd %.3f ms"
        "  mean %.3f ms (%.2f fps)\n",
        intervals.size(), at(0.5), at(0.01), at(0.99), intervals.front(), intervals.back(), sd,
        mean, 1000.0 / mean);
    return 0;
}
