// zanverk-headless: the game's code on the test kit, played from an input
// script, printing the state hash of every frame: the runner's hash and the
// runner's script reader, from the replay library. It needs no SDL and no
// data files, so it builds for any processor and with any compiler; the
// cross builds of the test command run it to show that the game plays the
// same frames on every machine (tests/cross/).
//
//   zanverk-headless [--seed N] [--invincible] [--frames N] [--dump] SCRIPT
//
// One line per frame, "FRAME HASH" (the hash of zanverk-sim's dump), or with
// --dump the runner's whole dump line; then "end FRAMES HASH", the frames run
// and the final hash, as a recording's end line. A script that holds an
// options line (a recording) is played with its options unless the command
// line gives them. SCRIPT may be a replay link too (replay/replay_link.h).
// Status 0, or 2 for a bad command line or script.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/frame.h"
#include "field/collision.h"
#include "platform/kit.h"
#include "replay/frame_driver.h"
#include "replay/input_script.h"
#include "replay/link_script.h"
#include "replay/state_dump.h"
#include "replay/state_hash.h"
#include "replay/words.h"
#include "test_kit.h"

namespace {

const char usage[] =
    "usage: zanverk-headless [--seed N] [--invincible] [--frames N] [--dump] SCRIPT\n";

struct headless_options {
    std::optional<uint64_t> seed;
    bool invincible = false;
    int frames = 0;  // 0: until the script's end line, Escape or the game's quit
    bool dump = false;
    std::string script;
};

headless_options parse(int argc, char** argv) {
    headless_options options;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw usage_error(word + ": a value is missing");
            return argv[++i];
        };
        if (word == "--seed")
            options.seed = parse_number(word, value(), 0, UINT64_MAX);
        else if (word == "--frames")
            options.frames = static_cast<int>(parse_number(word, value(), 1, INT32_MAX));
        else if (word == "--invincible")
            options.invincible = true;
        else if (word == "--dump")
            options.dump = true;
        else if (word.rfind("-", 0) == 0 || !options.script.empty())
            throw usage_error("unexpected argument " + quoted(word));
        else
            options.script = word;
    }
    if (options.script.empty()) throw usage_error("no SCRIPT given");
    return options;
}

int play(const headless_options& options) {
    std::unique_ptr<input_script> opened = open_script("SCRIPT", options.script);
    input_script& script = *opened;
    recorded_options started;
    if (script.facts().options && !options.seed && !options.invincible)
        started = *script.facts().options;
    if (options.seed) started.seed = *options.seed;
    if (options.invincible) started.invincible = true;

    // The test kit with nothing logged: a whole game makes millions of calls.
    tk_reset();
    tk_log_calls = false;
    kit_seed(started.seed);
    rule_invincible = started.invincible ? 1 : 0;
    ChangeWindowMode(1);
    if (sys_init() == -1 || gfx_set_draw_target(-2) != 0) {
        fprintf(stderr, "zanverk-headless: the test kit did not start\n");
        return 1;
    }

    frame_driver driver(options.frames);
    auto end_where_the_script_does = [&] {
        if (script.facts().end) driver.set_frame_limit(script.facts().end->frames);
    };
    end_where_the_script_does();
    frame_hooks hooks;
    hooks.input = [&](int frame) -> std::optional<held_input> {
        held_input held = script.at(frame);
        end_where_the_script_does();
        return held;
    };
    hooks.between = [&](int frame) {
        uint64_t hash = game_state_hash();
        if (options.dump)
            printf("%s\n", dump_line(count_active(), hash).c_str());
        else
            printf("%d %s\n", frame, hash_hex(hash).c_str());
        return true;
    };
    driver.set_hooks(hooks);
    driver.run();
    printf("end %d %s\n", driver.frames_to_replay(), hash_hex(game_state_hash()).c_str());
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return play(parse(argc, argv));
    } catch (const usage_error& error) {
        fprintf(stderr, "zanverk-headless: %s\n%s", error.what(), usage);
        return 2;
    }
}
