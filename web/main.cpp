// The page's entry: the game's loop on the browser's animation frames, at 60
// game frames a second whatever the display's rate, and the test mode that
// plays an input script, or checks a recording, as fast as the page allows.
//
// The desktop's main runs the frame loop itself; a page may not block, so
// this one runs the game's two halves of a frame from the browser's
// callbacks, as the headless runner does from its own loop. The game code is
// the same.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/frame.h"
#include "field/collision.h"
#include "field/player.h"
#include "page_screen.h"
#include "platform/canvas/draw.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/web/frame_clock.h"
#include "platform/web/kit_web.h"
#include "replay/bench.h"
#include "replay/frame_driver.h"
#include "replay/input_script.h"
#include "replay/link_script.h"
#include "replay/recording.h"
#include "replay/state_dump.h"
#include "replay/state_hash.h"
#include "replay/words.h"
#include "touch.h"
#include "watch.h"

namespace {

// The test mode gives the page back this often, so it stays responsive.
constexpr double batch_ms = 25.0;

struct TestRun {
    bool on = false;
    std::string name;  // the script's address, as the page was given it
    std::unique_ptr<input_script> script;
    // A recording is played with its own options and checked against its
    // hashes, as zanverk-sim --verify does.
    std::unique_ptr<input_script> recorded_hashes;
    std::unique_ptr<recording_check> check;
    int frames = 0;  // 0: until the game ends by itself
    bool bench = false;
    bool bench_draw = false;  // the bench times the drawing apart too
    int live_from = 0;        // from this frame on, one frame per display frame
};

TestRun test;
frame_bench bench;
zk::FrameClock frame_clock;
frame_driver* driver = nullptr;
bool ended = false;

// A player's game is recorded as it goes, as the runner's --record does, so
// that it can be saved from the page and replayed on the desktop.
constexpr const char* live_record_path = "/recording.txt";
FILE* live_file = nullptr;
std::optional<recording_writer> live_record;
std::string live_link;  // the payload of its link, once the game ended

// clang-format off
EM_JS(char*, page_test_parameter, (const char* key), {
    var t = Module['zkTest'];
    var v = t ? t[UTF8ToString(key)] : undefined;
    if (v === undefined || v === null) return 0;
    return allocateUTF8(String(v));
});
// clang-format on

// clang-format off
EM_JS(void, page_playing, (int playing), {
    if (Module['zkPlaying']) Module['zkPlaying'](playing);
});
// clang-format on

// clang-format off
EM_JS(void, page_ship_lost, (), {
    if (Module['zkShipLost']) Module['zkShipLost']();
});
// clang-format on

// clang-format off
EM_JS(void, page_ended, (const char* how, const char* result), {
    if (Module['zkEnded']) Module['zkEnded'](UTF8ToString(how), result ? UTF8ToString(result) : "");
});
// clang-format on

std::string parameter(const char* key, const char* otherwise) {
    char* v = page_test_parameter(key);
    if (!v) return otherwise;
    std::string s(v);
    std::free(v);
    return s;
}

// The closing line of the runner, and the end of the page's run.
void end_run(const char* how) {
    ended = true;
    if (watching()) {
        watch_ended(*driver);
        return;
    }
    if (!test.on) {
        if (live_record) {
            // The game's own quit ends its last frame before the recording
            // hears of it (between its halves), but the frame read its input
            // first, which a replay must give it too.
            if (driver->end() == run_end::quit) {
                unsigned char keys[256];
                int pad = 0;
                kit_device_input(keys, &pad);
                live_record->input(driver->frame(), held_from_device(keys, pad));
            }
            live_record->finish(driver->end(), driver->frame(), game_state_hash());
            try {
                live_link = encode_link(live_record->link());
            } catch (const usage_error& e) {
                std::fprintf(stderr, "zanverk: no link to this game: %s\n", e.what());
            }
            live_record.reset();
            std::fclose(live_file);
        }
        page_ended(how, nullptr);
        return;
    }
    uint64_t final_hash = game_state_hash();
    std::string line = "zanverk-sim: " + std::to_string(driver->frames_to_replay()) +
                       " frames run, final hash " + hash_hex(final_hash);
    std::printf("%s\n", line.c_str());
    if (test.check) {
        std::string verdict;
        test.check->result(driver->frames_to_replay(), final_hash, verdict);
        line = "zanverk-sim: --verify " + test.name + ": " + verdict;
        std::printf("%s\n", line.c_str());
    }
    if (test.bench) std::printf("%s\n", bench.summary().c_str());
    std::fflush(stdout);
    page_ended(how, line.c_str());
}

const char* end_name(run_end end) {
    switch (end) {
        case run_end::frame_limit:
            return "frames";
        case run_end::closed:
            return "closed";
        case run_end::escape:
            return "escape";
        case run_end::quit:
            return "quit";
        default:
            return "failed";
    }
}

// What the page does around a game: it keeps the screen awake while one
// runs, and the phone buzzes when the ship is hit.
void tell_page(int state_before, int ship_before) {
    static bool playing = false;
    bool now = func_state == STATE_PLAY || func_state == STATE_PLAY_HALTED;
    if (now != playing) {
        playing = now;
        page_playing(now ? 1 : 0);
    }
    if (state_before == STATE_PLAY && ship_before == PLAYER_ALIVE && ::player.state == PLAYER_DYING)
        page_ship_lost();
}

// One frame of the game, as the desktop's loop runs it. False once the run
// is over.
bool run_frame() {
    if (driver->step()) return true;
    end_run(end_name(driver->end()));
    return false;
}

// The frame driver with the test mode's input and timings.
frame_driver& page_driver() {
    static frame_driver page(test.on ? test.frames : 0);
    if (watching()) {
        page.set_hooks(watch_hooks(page));
        return page;
    }
    frame_hooks hooks;
    // A recording's end line ends its replay, as the frames parameter would;
    // a recording cut short is checked as far as its hashes go.
    auto end_where_the_script_does = [] {
        if (test.script && test.script->facts().end)
            page.set_frame_limit(test.script->facts().end->frames);
        if (test.check && !test.recorded_hashes->facts().end)
            page.set_frame_limit(test.recorded_hashes->facts().hashed_to);
    };
    end_where_the_script_does();
    if (test.on)
        hooks.input = [=](int frame) -> std::optional<held_input> {
            if (!test.script) return held_input{};
            held_input held = test.script->at(frame);
            end_where_the_script_does();
            return held;
        };
    if (test.check)
        hooks.between = [](int frame) { return test.check->frame(frame, game_state_hash()); };
    if (!test.on) {
        // A player's frame: the touch controls' keys join the keyboard's,
        // and the page hears of the play and of a ship lost.
        static int state = 0, ship = 0;
        hooks.before = [](int frame) {
            unsigned char keys[256];
            touch_frame_keys(keys);
            prelude_keys(frame, keys);
            zk::hold_page_keys(keys);
            state = func_state;
            ship = ::player.state;
            return true;
        };
        // What the game read, the touch controls' keys included, is what the
        // recording holds.
        hooks.between = [](int frame) {
            if (!live_record) return true;
            unsigned char keys[256];
            int pad = 0;
            kit_device_input(keys, &pad);
            live_record->input(frame, held_from_device(keys, pad));
            live_record->hash(frame, game_state_hash());
            return true;
        };
        hooks.after = [](int frame, const frame_times&) {
            if (live_record) live_record->shown(frame, game_state_hash());
            tell_page(state, ship);
        };
    }
    // A live run times its live frames. The bullets are counted outside the
    // frame's time.
    if (test.bench)
        hooks.after = [](int frame, const frame_times& t) {
            if (t.state == STATE_PLAY && frame >= test.live_from)
                bench.add(t.update_ns + t.finish_ns, t.update_draw_ns + t.finish_draw_ns,
                          count_active().bullets());
        };
    page.set_hooks(hooks);
    return page;
}

EM_BOOL on_animation_frame(double now, void*) {
    if (ended) return EM_FALSE;
    if (zk::page_inactive()) {
        // As the desktop's game stands still in an inactive window. Fingers
        // on a page put away are lifted, whether or not the browser says so.
        frame_clock.restart();
        touch_reset();
        return EM_TRUE;
    }
    if (watching()) return watch_run_due(frame_clock.due(now), run_frame) ? EM_TRUE : EM_FALSE;
    for (int n = frame_clock.due(now); n > 0; --n)
        if (!run_frame()) return EM_FALSE;
    page_screen_tell();
    return EM_TRUE;
}

EM_BOOL on_test_batch(double, void*) {
    double start = emscripten_get_now();
    bool more = true;
    bool live = false;
    while (more && !live && emscripten_get_now() - start < batch_ms) {
        more = run_frame();
        live = test.live_from != 0 && frame_count + 1 >= test.live_from;
    }
    if (more && live) {
        // The rest at the display's pace, every picture shown, as a player
        // sees it.
        zk::set_page_every_frame(true);
        emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
        return EM_FALSE;
    }
    zk::show_last_picture();
    page_screen_tell();
    return more ? EM_TRUE : EM_FALSE;
}

// Reads the test mode's settings; false (with the reason shown) if they are
// unusable.
bool read_test_settings() {
    // The page writes the script it fetched into its file system.
    std::string file = parameter("inputFile", "");
    std::string name = parameter("input", "");
    std::string seed = parameter("seed", "");
    std::string frames = parameter("frames", "");
    // ?verify=1 with a replay link: the link checked as a recording is.
    std::string link = parameter("link", "");
    test.on = !name.empty() || !seed.empty() || !frames.empty() || !link.empty();
    if (!test.on) return true;
    test.name = name;
    recorded_options started;
    try {
        if (!seed.empty()) started.seed = parse_number("seed", seed, 0, UINT64_MAX);
        started.invincible = parameter("invincible", "") == "1";
        test.frames = frames.empty() ? 0 : int(parse_number("frames", frames, 0, INT32_MAX));
        std::string live = parameter("live", "");
        test.live_from = live.empty() ? 0 : int(parse_number("live", live, 1, INT32_MAX));
        if (!link.empty()) {
            test.script = open_script("--verify", "#" + link);
            test.recorded_hashes = open_script("--verify", "#" + link, script_part::hashes);
            test.check = std::make_unique<recording_check>(*test.recorded_hashes);
            test.name = test.script->name();
            started = *test.script->facts().options;
        } else if (!name.empty()) {
            test.script = std::make_unique<input_script>("--input", file);
            if (test.script->is_recording()) {
                test.recorded_hashes =
                    std::make_unique<input_script>("--input", file, script_part::hashes);
                test.check = std::make_unique<recording_check>(*test.recorded_hashes);
                if (test.script->facts().options) started = *test.script->facts().options;
            }
        }
    } catch (const usage_error& e) {
        std::fprintf(stderr, "zanverk-sim: %s\n", e.what());
        page_ended("usage", (std::string("zanverk-sim: ") + e.what()).c_str());
        return false;
    }
    kit_seed(started.seed);
    rule_invincible = started.invincible ? 1 : 0;
    bool ends = test.script && (test.script->facts().presses_escape || test.script->facts().end);
    if (test.frames == 0 && !ends)
        std::printf(
            "zanverk-sim: no frames given and no Escape in the script: the run goes on "
            "until the game ends\n");
    std::string bench_as = parameter("bench", "");
    test.bench = bench_as == "1" || bench_as == "draw";
    test.bench_draw = bench_as == "draw";
    return true;
}

}  // namespace

// Where the game stands, for the page's own tests: the runner's dump line of
// the last frame the game ran (the screen, the player, the cursors, the pools'
// counts, the hash), made when asked.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zk_page_state() {
    static std::string line;
    line = driver ? driver->last_frame_line() : "{}";
    return line.c_str();
}

// The payload of the link to the player's game (after "#r="), once it ended;
// "" before, or for a game too long to be a link.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zk_page_link() {
    return live_link.c_str();
}

int main() {
    if (!read_test_settings()) return 0;
    // Timing every draw costs a call out to the browser each time: only the
    // bench that asks for the drawing's share pays it.
    zk::set_draw_clock(test.bench_draw);
    bench.set_drawing_timed(test.bench_draw);
    ChangeWindowMode(1);
    if (sys_init() == -1 || gfx_set_draw_target(-2) != 0) {
        std::fprintf(stderr, "zanverk: the game could not start in this page\n");
        end_run("failed");
        return 0;
    }
    if (!test.on) watch_read_page();
    if (watching()) {
        kit_seed(watch_options().seed);
        rule_invincible = watch_options().invincible ? 1 : 0;
    } else if (!test.on) {
        recorded_options started;
        started.seed = uint64_t(emscripten_get_now() * 1000.0) ^ uint64_t(std::time(nullptr));
        started.invincible = parameter("invincible", "") == "1";
        kit_seed(started.seed);
        rule_invincible = started.invincible ? 1 : 0;
        live_file = std::fopen(live_record_path, "w");
        if (live_file)
            live_record.emplace(
                live_file, started,
                "zanverk-sim --input zanverk-recording.txt " + recorded_option_words(started),
                "zanverk-sim --verify zanverk-recording.txt");
    }
    driver = &page_driver();
    if (test.on) {
        // Timings count the page's present, as a player's frames would. A
        // bench of live frames shows those only: the frames before them run
        // as fast as the page can draw them, whether or not a GPU shows them.
        zk::set_page_every_frame(test.bench && test.live_from == 0);
        emscripten_set_timeout_loop(on_test_batch, 0, nullptr);
    } else
        emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
    return 0;
}
