// Pacing, the message pump, input and random numbers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"
#include "platform/sdl/pacing.h"
#include "support.h"

namespace {

TEST(Pacing, SixtyHertzIsJudgedWithinOnePercent) {
    struct Case {
        double ms;
        bool sixty;
    } cases[] = {{16.667, true}, {16.8, true},   {16.55, true}, {15.87, false},  // Xvfb's 63 Hz
                 {16.0, false},  {13.33, false}, {6.94, false}, {33.3, false}};
    for (const Case& c : cases) {
        std::vector<int64_t> intervals(40, int64_t(c.ms * 1e6));
        intervals[3] = 120'000'000;  // a slow loading frame does not sway it
        EXPECT_EQ(zk::median_is_60hz(intervals), c.sixty) << c.ms << " ms";
    }
}

// Frames a slot apart, each 2 ms of work, waking 0.1 ms late and presenting
// in 0.3 ms, one of them shown `late` after its slot (a late wake-up or a
// slow present): frame `late_frame` of 40. Returns when each was shown.
std::vector<int64_t> shown_times(int64_t late, int late_frame) {
    constexpr int64_t ms = 1'000'000, us = 1'000;
    zk::Limiter limiter;
    std::vector<int64_t> shown;
    int64_t now = 1'000 * ms;
    for (int k = 0; k < 40; ++k) {
        now += 2 * ms;
        int64_t slot = limiter.plan(now);
        EXPECT_GE(slot, now) << "a frame is never shown before its work ends";
        now = slot + (k == late_frame ? late : 100 * us + 300 * us);
        limiter.shown_at(now);
        shown.push_back(now);
    }
    return shown;
}

// A frame shown late by less than a slot loses only its lateness, less the
// timer's forgiven error; one later by more loses no more than that either.
// The frames after it come a slot apart again: nothing is made up, and no
// two come closer than a slot less that error.
TEST(Pacing, ALateFrameLosesOnlyItsLateness) {
    constexpr int64_t f = zk::frame_ns, us = 1'000, tolerated = zk::Limiter::late_ns;
    const std::vector<int64_t> even = shown_times(400 * us, -1);
    for (int64_t late_us : {500, 2'000, 8'000, 15'000, 20'000, 120'000}) {
        int64_t late = late_us * us;
        std::vector<int64_t> shown = shown_times(late, 10);
        int64_t lost = std::max<int64_t>(0, late - tolerated);
        EXPECT_EQ(shown[39] - even[39], lost) << "late by " << late_us << " us";
        for (int k = 1; k < 40; ++k) {
            int64_t gap = shown[k] - shown[k - 1];
            EXPECT_GE(gap, f - tolerated) << "late by " << late_us << " us, frame " << k;
            if (k > 12) {
                EXPECT_EQ(gap, f) << "late by " << late_us << " us, frame " << k;
            }
        }
    }
}

TEST(Pacing, WorkPastItsSlotShowsAtOnceAndAStallRestartsTheGrid) {
    constexpr int64_t f = zk::frame_ns, ms = 1'000'000, t0 = 1'000 * ms;
    zk::Limiter limiter;
    EXPECT_EQ(limiter.plan(t0), t0) << "the first frame shows at once";
    EXPECT_EQ(limiter.plan(t0 + 5 * ms), t0 + f) << "an early frame waits for its slot";
    EXPECT_EQ(limiter.plan(t0 + 2 * f + 3 * ms), t0 + 2 * f + 3 * ms) << "a late one shows at once";
    EXPECT_EQ(limiter.plan(t0 + 2 * f + 4 * ms), t0 + 3 * f + 1'500'000)
        << "and the next a slot later, less the forgiven error";
    // After a stall the grid restarts from now instead of making it up.
    int64_t stall = t0 + 3 * f + 200 * ms;
    EXPECT_EQ(limiter.plan(stall), stall);
    EXPECT_EQ(limiter.plan(stall + 1 * ms), stall + f);
    limiter.reset();
    EXPECT_EQ(limiter.plan(stall + 2 * ms), stall + 2 * ms) << "a reset starts afresh";
}

// Ten seconds of frames on a fake clock: each frame's work, then the sleep
// to its slot, which wakes a little late, then the present. A hitch costs
// the game its length, no more, and nothing is made up: no two frames ever
// come closer than a slot less the forgiven lateness, and work longer than
// a slot slows the game down.
TEST(Pacing, LimiterLosesOnlyWhatAHitchTakesAndNeverHurries) {
    constexpr int64_t f = zk::frame_ns, ms = 1'000'000, us = 1'000;
    constexpr int64_t present = 300 * us, forgiven = zk::Limiter::late_ns;
    struct Case {
        const char* name;
        int64_t work;        // each frame's work
        int every;           // every so many frames (from the middle of the first),
        int64_t hitch;       // this much more work
        int64_t wake_late;   // every sleep wakes this late,
        int64_t wake_later;  // and every seventh this late
        int64_t lost;        // the time lost over 600 frames, against the calm case
    } cases[] = {
        {"calm", 2 * ms, 0, 0, 100 * us, 100 * us, 0},
        {"wake-ups up to the allowed lateness", 2 * ms, 0, 0, 100 * us, 1200 * us, 0},
        {"a hitch just past a slot every 5 frames", 1 * ms, 5, 15 * ms + 700 * us, 100 * us,
         100 * us, 0},
        // Each frame shown as its work ends, plus the present.
        {"a frame's work over a slot", 20 * ms, 0, 0, 100 * us, 100 * us,
         599 * (20 * ms + present - f) - 100 * us},
        // Its frame is shown as the hitch ends, 52.3 ms after the last; the
        // next one a slot after that less the forgiven error, and 0.4 ms late
        // as the others are.
        {"a 50 ms hitch every 60 frames", 2 * ms, 60, 50 * ms, 100 * us, 100 * us,
         10 * (52 * ms + present - f - forgiven + 400 * us)},
        {"every seventh wake-up 3 ms late", 2 * ms, 0, 0, 100 * us, 3 * ms,
         85 * (3 * ms + present - forgiven)},
    };
    int64_t calm = 0;
    for (const Case& c : cases) {
        zk::Limiter limiter;
        int64_t now = 1'000 * ms, first = 0, last = 0, smallest = 1'000 * ms;
        for (int k = 0; k < 600; ++k) {
            now += c.work + (c.every && k % c.every == c.every / 2 ? c.hitch : 0);
            int64_t slot = limiter.plan(now);
            ASSERT_GE(slot, now) << c.name << ": a frame is never shown before its work ends";
            if (slot > now) now = slot + (k % 7 == 6 ? c.wake_later : c.wake_late);
            now += present;
            limiter.shown_at(now);
            if (k == 0) first = now;
            if (k > 0) smallest = std::min(smallest, now - last);
            last = now;
        }
        if (calm == 0) calm = last - first;
        EXPECT_GE(smallest, f - forgiven) << c.name;
        EXPECT_EQ(last - first - calm, c.lost) << c.name;
    }
}

// The events are read as late as the recent frames' work allows: until
// frames have been timed, straight away; then the slot less the slowest of
// the last 60 frames and a margin, a slow frame counting for 60 frames.
TEST(Pacing, EventsAreReadAsLateAsTheRecentWorkAllows) {
    constexpr int64_t f = zk::frame_ns, ms = 1'000'000, t0 = 1'000 * ms;
    const int64_t margin = zk::Limiter::sample_margin_ns;
    zk::Limiter limiter;
    EXPECT_EQ(limiter.sample_at(), 0) << "no grid yet";
    int64_t shown = limiter.plan(t0);
    limiter.shown_at(shown);
    EXPECT_LE(limiter.sample_at(), shown) << "nothing timed yet";
    auto frame = [&](int64_t work) {
        int64_t start = std::max(limiter.sample_at(), shown);
        limiter.began(start);
        shown = limiter.plan(start + work);
        limiter.shown_at(shown);
        return shown;
    };
    for (int i = 0; i < 60; ++i) frame(3 * ms);
    EXPECT_EQ(limiter.sample_at(), shown + f - 3 * ms - margin);
    frame(9 * ms);
    for (int i = 0; i < 59; ++i) {
        frame(3 * ms);
        ASSERT_EQ(limiter.sample_at(), shown + f - 9 * ms - margin) << i;
    }
    frame(3 * ms);
    EXPECT_EQ(limiter.sample_at(), shown + f - 3 * ms - margin);
    frame(40 * ms);
    EXPECT_LE(limiter.sample_at(), shown)
        << "a slow frame counts as a slot: the next reads at once";
}

// Drops the window manager's own focus events, which can come at any time
// under a loaded display server; the test's pushed ones name no window.
int only_pushed_focus(void*, SDL_Event* e) {
    return e->type != SDL_WINDOWEVENT || e->window.windowID == 0 ||
           (e->window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
            e->window.event != SDL_WINDOWEVENT_FOCUS_LOST);
}

TEST(Pump, HoldsWhileUnfocusedAndEndsOnClose) {
    fresh_frame();
    SDL_SetEventFilter(only_pushed_focus, nullptr);
    EXPECT_EQ(sys_pump(), 0);
    SDL_Event lost{}, gained{};
    lost.type = gained.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&lost);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        SDL_PushEvent(&gained);
    });
    int64_t start = zk::now_ns();
    EXPECT_EQ(sys_pump(), 0);
    later.join();
    EXPECT_GE(zk::now_ns() - start, 140'000'000) << "held until focus came back";
    SDL_SetEventFilter(nullptr, nullptr);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_NE(sys_pump(), 0);
    EXPECT_NE(sys_pump(), 0) << "stays closed";
    // Ending twice is harmless; the rest of the tests run on a new start.
    EXPECT_EQ(sys_end(), 0);
    EXPECT_EQ(sys_end(), 0);
    EXPECT_EQ(gfx_clear(), -1);
    EXPECT_EQ(sys_present(), -1);
    ASSERT_EQ(sys_init(), 0);
    ASSERT_EQ(gfx_set_draw_target(-2), 0);
    EXPECT_EQ(sys_pump(), 0);
}

// Without a GPU the picture goes straight into the window's surface: whole
// in a 640 x 480 window, scaled into the middle of a larger one between black
// bars.
TEST(Present, WindowSurfaceShowsThePictureWholeOrLetterboxed) {
    // 40 x 40 blocks of distinct colours: scaling by whole pixels keeps each
    // block's middle in the block's colour.
    auto block = [](int x, int y) {
        return uint32_t((x / 40 * 15 + 7) << 16 | (y / 40 * 21) << 8 | 99);
    };
    auto draw_blocks = [&] {
        uint32_t* canvas = zk::canvas_drawing();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) canvas[y * 640 + x] = 0xab000000u | block(x, y);
    };
    auto window_pixel = [](int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(zk::core.window);
        return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                  y * s->pitch + x * 4) &
               0xffffff;
    };
    zk::set_presenter(zk::PresenterChoice::surface);
    sys_end();
    ASSERT_EQ(sys_init(), 0);
    ASSERT_EQ(gfx_set_draw_target(-2), 0);
    ASSERT_FALSE(zk::presenting_by_renderer());
    ASSERT_EQ(SDL_GetWindowSurface(zk::core.window)->format->BytesPerPixel, 4);
    draw_blocks();
    ASSERT_EQ(sys_present(), 0);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) wrong += window_pixel(x, y) != block(x, y);
    EXPECT_EQ(wrong, 0) << "the picture is shown whole, pixel for pixel";

    // 1000 x 500: the picture is 666 x 500, from x = 167.
    SDL_SetWindowSize(zk::core.window, 1000, 500);
    ASSERT_EQ(sys_pump(), 0);
    draw_blocks();
    ASSERT_EQ(sys_present(), 0);
    ASSERT_EQ(SDL_GetWindowSurface(zk::core.window)->w, 1000);
    for (int y : {0, 250, 499}) {
        EXPECT_EQ(window_pixel(0, y), 0u);
        EXPECT_EQ(window_pixel(166, y), 0u);
        EXPECT_EQ(window_pixel(833, y), 0u);
        EXPECT_EQ(window_pixel(999, y), 0u);
    }
    for (int bx = 20; bx < 640; bx += 40)
        for (int by = 20; by < 480; by += 40)
            EXPECT_EQ(window_pixel(167 + bx * 666 / 640, by * 500 / 480), block(bx, by))
                << "block at " << bx << ", " << by;
    SDL_SetWindowSize(zk::core.window, 640, 480);
    zk::set_presenter(zk::PresenterChoice::automatic);
    sys_end();
    ASSERT_EQ(sys_init(), 0);
    ASSERT_EQ(gfx_set_draw_target(-2), 0);
}

TEST(Input, ScanCodesAreDirectInputs) {
    struct Case {
        SDL_Scancode sdl;
        int dik;
    } cases[] = {{SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},       {SDL_SCANCODE_0, 11},
                 {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},  {SDL_SCANCODE_A, 30},
                 {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_Z, 44},      {SDL_SCANCODE_X, 45},
                 {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_F12, 88},    {SDL_SCANCODE_KP_0, 82},
                 {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_HOME, 199},  {SDL_SCANCODE_UP, 200},
                 {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_DOWN, 208},
                 {SDL_SCANCODE_RALT, 184},     {SDL_SCANCODE_UNKNOWN, 0}};
    for (const Case& c : cases) EXPECT_EQ(zk::dik_from_scancode(c.sdl), c.dik) << c.sdl;
}

TEST(Input, OverrideReplacesTheDevicesWhichStayVisible) {
    unsigned char scripted[256] = {};
    scripted[44] = 1;
    kit_override_input(1, scripted, 0x20);
    char keys[256];
    EXPECT_EQ(inp_keyboard(keys), 0);
    EXPECT_EQ(keys[44], 1);
    EXPECT_EQ(std::count(keys, keys + 256, 1), 1);
    EXPECT_EQ(inp_pad(1), 0x20);
    unsigned char device[256];
    int pad = -1;
    kit_device_input(device, &pad);
    EXPECT_EQ(std::count(device, device + 256, 1), 0) << "nothing is held on the offscreen driver";
    EXPECT_EQ(pad, 0) << "no joypad here";
    kit_override_input(0, nullptr, 0);
    inp_keyboard(keys);
    EXPECT_EQ(keys[44], 0);
    EXPECT_EQ(inp_pad(1), 0);
}

TEST(Random, StaysInRangeWithoutBias) {
    kit_seed(7);
    constexpr int n = 5, draws = 60000;
    int counts[n + 1] = {};
    for (int i = 0; i < draws; ++i) {
        int v = rand_upto(n);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, n);
        counts[v]++;
    }
    double expected = double(draws) / (n + 1), chi = 0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi, 20.5) << "chi-square with 5 degrees of freedom, p = 0.001";
    EXPECT_EQ(rand_upto(0), 0);
    EXPECT_EQ(rand_upto(-3), 0);
    int top = 0;
    for (int i = 0; i < 1000; ++i) top = std::max(top, rand_upto(2147483647));
    EXPECT_GT(top, 2000000000) << "the whole int range is reached";
}

TEST(Random, SameSeedSameNumbers) {
    std::vector<int> first, second;
    kit_seed(12345);
    for (int i = 0; i < 50; ++i) first.push_back(rand_upto(1000));
    kit_seed(12345);
    for (int i = 0; i < 50; ++i) second.push_back(rand_upto(1000));
    EXPECT_EQ(first, second);
    kit_seed(12346);
    second.clear();
    for (int i = 0; i < 50; ++i) second.push_back(rand_upto(1000));
    EXPECT_NE(first, second);
}

}  // namespace

TEST(Input, KeysFasterThanFramesReadOneEdgePerFrame) {
    // Each row: the Z events that arrive before each sample ('d' down, 'u'
    // up), and what each sample must read.
    struct Row {
        const char* what;
        std::vector<std::string> events;
        std::vector<int> reads;
    } rows[] = {
        {"a tap within one frame reads once", {"du", "", ""}, {1, 0, 0}},
        {"a second tap right after the first", {"du", "du", "", ""}, {1, 0, 1, 0}},
        {"released and pressed again within a frame", {"d", "ud", "", "u", ""}, {1, 0, 1, 0, 0}},
        {"a burst of taps ends where the key is",
         {"dudud", "", "", "", "u", ""},
         {1, 0, 1, 1, 0, 0}},
        {"held across frames", {"d", "", "", "u", ""}, {1, 1, 1, 0, 0}},
    };
    char keys[256];
    for (const Row& row : rows) {
        inp_keyboard(keys);  // nothing left over from the row before
        for (size_t i = 0; i < row.events.size(); ++i) {
            for (char c : row.events[i]) {
                SDL_Event e{};
                e.type = c == 'd' ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.keysym.scancode = SDL_SCANCODE_Z;
                SDL_PushEvent(&e);
            }
            EXPECT_EQ(sys_pump(), 0);
            inp_keyboard(keys);
            EXPECT_EQ(keys[44], row.reads[i]) << row.what << ", sample " << i;
        }
    }
}
