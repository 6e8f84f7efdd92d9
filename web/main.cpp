// The page's entry: the game's loop on the browser's animation frames, at 60
// game frames a second whatever the display's rate, and the test mode that
// plays an input script as fast as the page allows.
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
#include <string>
#include <vector>

#include "bench.h"
#include "core/frame.h"
#include "field/collision.h"
#include "field/player.h"
#include "input_script.h"
#include "options.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/web/frame_clock.h"
#include "platform/web/kit_web.h"
#include "screens/spell_select.h"
#include "screens/title.h"
#include "state_hash.h"
#include "touch.h"

namespace {

// The test mode gives the page back this often, so it stays responsive.
constexpr double batch_ms = 25.0;

struct TestRun {
    bool on = false;
    std::string name;
    std::vector<input_change> script;
    int frames = 0;  // 0: until the game ends by itself
    bool bench = false;
};

TestRun test;
input_player* player = nullptr;
frame_bench bench;
zk::FrameClock frame_clock;
bool ended = false;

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
    if (!test.on) {
        page_ended(how, nullptr);
        return;
    }
    char line[128];
    std::snprintf(line, sizeof line, "zanverk-sim: %d frames shown, final hash %s", frame_count,
                  hash_hex(game_state_hash()).c_str());
    std::printf("%s\n", line);
    if (test.bench) std::printf("%s\n", bench.summary().c_str());
    std::fflush(stdout);
    page_ended(how, line);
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
    int frame = frame_count + 1;
    if (test.on && test.frames != 0 && frame > test.frames) {
        sys_end();
        end_run("frames");
        return false;
    }
    if (test.on) {
        held_input held = player->at(frame);
        unsigned char keys[256];
        held_to_keys(held, keys);
        kit_override_input(1, keys, int(held.pad));
    } else {
        unsigned char keys[256];
        touch_frame_keys(keys);
        zk::hold_page_keys(keys);
    }
    int state = func_state;
    int ship = ::player.state;
    double start = emscripten_get_now();
    uint64_t drawn = kit_draw_ns();
    int result = frame_update();
    if (result == FRAME_QUIT) {
        end_run("quit");
        return false;
    }
    if (result == FRAME_END) {
        sys_end();
        end_run("closed");
        return false;
    }
    int finish = frame_finish();
    if (!test.on) tell_page(state, ship);
    // The same game as the runner's: its bullet counts are the runner's, and
    // are not counted again here.
    if (test.bench && state == STATE_PLAY)
        bench.add(uint64_t((emscripten_get_now() - start) * 1e6), kit_draw_ns() - drawn, 0);
    if (finish != 0) {
        sys_end();
        end_run("escape");
        return false;
    }
    return true;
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
    for (int n = frame_clock.due(now); n > 0; --n)
        if (!run_frame()) return EM_FALSE;
    return EM_TRUE;
}

EM_BOOL on_test_batch(double, void*) {
    double start = emscripten_get_now();
    bool more = true;
    while (more && emscripten_get_now() - start < batch_ms) more = run_frame();
    zk::show_last_picture();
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
    test.on = !name.empty() || !seed.empty() || !frames.empty();
    if (!test.on) return true;
    try {
        kit_seed(seed.empty() ? 1 : parse_number("seed", seed, 0, UINT64_MAX));
        test.frames = frames.empty() ? 0 : int(parse_number("frames", frames, 0, INT32_MAX));
        if (!name.empty()) test.script = read_input_script(file);
    } catch (const usage_error& e) {
        std::fprintf(stderr, "zanverk-sim: %s\n", e.what());
        page_ended("usage", (std::string("zanverk-sim: ") + e.what()).c_str());
        return false;
    }
    if (test.frames == 0 && !presses_escape(test.script))
        std::printf(
            "zanverk-sim: no frames given and no Escape in the script: the run goes on "
            "until the game ends\n");
    test.bench = parameter("bench", "") == "1";
    rule_invincible = parameter("invincible", "") == "1" ? 1 : 0;
    static input_player script_player(test.script);
    player = &script_player;
    return true;
}

}  // namespace

// Where the game stands, for the page's own tests: the screen, the menu
// cursors, the frames shown and the hash of the game's records.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zk_page_state() {
    static char line[160];
    std::snprintf(line, sizeof line,
                  "{\"func_state\": %d, \"title\": %d, \"spell\": %d, \"frame\": %d, "
                  "\"hash\": \"%s\"}",
                  func_state, Mchoice, spell_cursor, frame_count,
                  hash_hex(game_state_hash()).c_str());
    return line;
}

int main() {
    if (!read_test_settings()) return 0;
    ChangeWindowMode(1);
    if (sys_init() == -1 || gfx_set_draw_target(-2) != 0) {
        std::fprintf(stderr, "zanverk: the game could not start in this page\n");
        end_run("failed");
        return 0;
    }
    if (test.on) {
        // Timings count the page's present, as a player's frames would.
        zk::set_page_every_frame(test.bench);
        emscripten_set_timeout_loop(on_test_batch, 0, nullptr);
    } else
        emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
    return 0;
}
