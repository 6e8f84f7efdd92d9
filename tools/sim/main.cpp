// zanverk-sim: the real game, frame by frame, headless or in a window, with
// scripted input, fixed seeds, dumps, screenshots, replays and timings.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "boss/boss.h"
#include "boss/spells.h"
#include "core/frame.h"
#include "field/collision.h"
#include "options.h"
#include "output_file.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "replay/bench.h"
#include "replay/frame_driver.h"
#include "replay/input_script.h"
#include "replay/link_script.h"
#include "replay/recording.h"
#include "replay/state_dump.h"
#include "replay/state_hash.h"

namespace {

// An output the command names rightly but may not write: the runner ends
// with status 1 before running anything, as a shell's > would.
struct output_refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Starts an output named by `label` ("--dump FILE") at the start of the run.
void open_output(output_file& file, const std::string& label, const std::string& path) {
    std::string why;
    if (path.empty() || file.open(path, why)) return;
    std::string message = shown_path(label) + ": cannot be written (" + why + ")";
    if (file.write_protected()) throw output_refused(message);
    throw usage_error(message);
}

// The signal that asked the run to stop, 0 while none has. SIGHUP (the
// terminal closed) and SIGQUIT end it as SIGINT and SIGTERM do: before the
// next frame, as a closed window, with every output finished. A second one
// ends the runner at once.
volatile sig_atomic_t stop_signal = 0;

void on_stop_signal(int signal) {
    stop_signal = signal;
}

std::string signal_name(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    // Installed before the kit starts, so SDL keeps its own handlers out.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
    // A closed pipe is a failed write of the output on it, told as such.
    ::signal(SIGPIPE, SIG_IGN);
}

// One line naming the output that failed; the status becomes 1.
void output_failed(int& status, const std::string& output, const std::string& why) {
    fprintf(stderr, "zanverk-sim: %s: could not be written whole (%s)\n",
            shown_path(output).c_str(), why.c_str());
    status = 1;
}

// Resident memory in MB from /proc, or a negative value where there is none.
double resident_mb() {
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    long pages = 0, resident = -1;
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
    fclose(statm);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// A long run's sign of life, and the soak's memory curve.
void report_progress(int frame) {
    fprintf(stderr, "zanverk-sim: frame %d, func_state %d, spell %d, resident %.1f MB\n", frame,
            func_state, spell_choice + 1, resident_mb());
}

struct sim_run {
    sim_options options;
    std::string program;  // as the shell found it, for the replay command
    std::unique_ptr<input_script> script;
    std::unique_ptr<input_script> recorded_hashes;  // --verify's
    recorded_options started;                       // the options the game runs with
    output_file dump;
    output_file record;
    std::string stdout_user;  // the option that writes to standard output, if any

    // While the game runs.
    bool running = false;
    std::optional<recording_writer> recording;
};

// The run under way, for the exit handler.
sim_run* current_run = nullptr;

// Finishes every output: each file completed and renamed into place, and
// standard output checked last (the bench's line may end it).
void finish_outputs(sim_run& run, int& status, bool close_stdout) {
    const sim_options& o = run.options;
    std::string why;
    if (!run.dump.finish(why)) output_failed(status, "--dump " + o.dump_path, why);
    if (!run.record.finish(why)) output_failed(status, "--record " + o.record_path, why);
    if (run.stdout_user.empty()) return;
    bool whole = close_stdout ? standard_output_ok(why) : fflush(stdout) == 0;
    if (!whole) output_failed(status, "standard output (" + run.stdout_user + ")", why);
}

// A library may end the process from inside a frame: Xlib does when the
// display goes away. The outputs are then finished all the same, the
// recording ending with the last whole frame.
void finish_cut_short() {
    sim_run* run = current_run;
    if (!run || !run->running) return;
    run->running = false;
    fprintf(stderr, "zanverk-sim: the run was cut short after %d frames (the display lost?)\n",
            frame_count);
    if (run->recording) run->recording->finish(run_end::running, frame_count + 1, 0);
    int status = 0;
    finish_outputs(*run, status, false);
}

// The kit's start-up for a runner: headless unless it shows a window.
bool start_kit(const recorded_options& started, bool live) {
    if (!live) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The offscreen window's own surface needs no GL: without this SDL
        // loads EGL and Mesa for it, which costs start-up time and leaks.
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }
    rule_invincible = started.invincible ? 1 : 0;
    kit_seed(started.seed);
    kit_set_pacing(live ? 1 : 0);
    kit_set_hold_inactive(0);

    // The game's own start-up.
    ChangeWindowMode(1);
    if (sys_init() == -1) {
        fprintf(stderr, "zanverk-sim: the kit could not start\n");
        return false;
    }
    if (gfx_set_draw_target(-2) != 0) {
        fprintf(stderr, "zanverk-sim: the back buffer could not be selected\n");
        return false;
    }
    return true;
}

// Says so when a headless run can only end by the game's own quit or by a
// signal; and when a recording is replayed with other options than its own.
void warn_about_the_script(const sim_run& run, bool live) {
    const sim_options& o = run.options;
    const input_script* script = run.script.get();
    // A script read through a pipe is known only as it is played.
    if (script && !script->checked()) return;
    // --verify always ends: at the end line, or at the last hash of a
    // recording cut short.
    bool ends = !o.verify_path.empty() ||
                (script && (script->facts().presses_escape || script->facts().end));
    if (!live && o.frames == 0 && !ends)
        fprintf(stderr,
                "zanverk-sim: no --frames and no ESCAPE in the input: the run goes on until the "
                "game quits by its menu or the runner is stopped (Ctrl-C ends it cleanly)\n");
    if (script && o.verify_path.empty() && script->facts().options &&
        *script->facts().options != run.started)
        fprintf(stderr,
                "zanverk-sim: --input %s was recorded with %s and plays here with %s: its frames "
                "will differ\n",
                script->name().c_str(), recorded_option_words(*script->facts().options).c_str(),
                recorded_option_words(run.started).c_str());
}

// The command that watches a recording again, and the one that checks it,
// as they can be pasted into a shell.
std::string replay_command(const sim_run& run) {
    return run.program + " " + recorded_option_words(run.started) + " --input " +
           shell_word(run.options.record_path) + " --window";
}
std::string verify_command(const sim_run& run) {
    return run.program + " --verify " + shell_word(run.options.record_path);
}

int run_game(sim_run& run) {
    const sim_options& o = run.options;
    bool verifying = !o.verify_path.empty();
    bool live = o.window || (!o.record_path.empty() && !run.script);
    warn_about_the_script(run, live);
    if (!start_kit(run.started, live)) return 1;

    std::multimap<int, std::string> shots;
    for (const shot_request& shot : o.shots) shots.emplace(shot.frame, shot.path);
    frame_bench bench;
    std::optional<recording_writer>& recording = run.recording;
    if (run.record.is_open()) {
        recording.emplace(run.record.stream(), run.started, replay_command(run),
                          verify_command(run));
        // The reason of a failed write is kept as it happens (a full disk),
        // for the message at the end.
        run.record.failed();
        // Played live, a frame's hash reaches the file within a second
        // however slowly the machine runs the game.
        if (live) recording->flush_hashes_within(std::chrono::seconds(1));
    }
    std::optional<recording_check> check;
    if (verifying) check.emplace(*run.recorded_hashes);
    input_script* script = run.script.get();
    FILE* dump = run.dump.stream();
    // Live, the game is fed what the devices held one frame earlier, so that
    // a recording holds exactly what the game read: keys the game has no name
    // for never reach it, and a replay cannot differ.
    bool from_devices = live && !script;
    held_input device_before;
    active_counts counts;
    int status = 0;

    frame_driver driver(o.frames);
    // A recording's end line ends its replay, as --frames would; a recording
    // cut short is checked as far as its hashes go.
    auto end_where_the_script_does = [&] {
        if (script && script->facts().end) driver.set_frame_limit(script->facts().end->frames);
        if (verifying && !run.recorded_hashes->facts().end)
            driver.set_frame_limit(run.recorded_hashes->facts().hashed_to);
    };
    end_where_the_script_does();
    if (recording) recording->shown(0, game_state_hash());

    frame_hooks hooks;
    hooks.before = [](int) { return stop_signal == 0; };
    if (script) {
        hooks.input = [&](int frame) -> std::optional<held_input> {
            held_input held = script->at(frame);
            end_where_the_script_does();
            if (recording) recording->input(frame, held);
            return held;
        };
    } else if (from_devices) {
        hooks.input = [&](int frame) -> std::optional<held_input> {
            recording->input(frame, device_before);
            return device_before;
        };
    } else if (!live) {
        // Headless, nothing is held: the devices are not the runner's.
        hooks.input = [](int) -> std::optional<held_input> { return held_input{}; };
    }
    hooks.between = [&](int frame) {
        if (from_devices) {
            unsigned char keys[256];
            int pad = 0;
            kit_device_input(keys, &pad);
            device_before = held_from_device(keys, pad);
        }
        uint64_t hash = recording || check || dump ? game_state_hash() : 0;
        if (recording) {
            recording->hash(frame, hash);
            run.record.failed();
        }
        if (check && !check->frame(frame, hash)) return false;
        if (dump || o.bench) counts = count_active();
        if (dump) {
            // Each line reaches the file as its frame is played: a runner
            // that is killed keeps every frame it played.
            fprintf(dump, "%s\n", dump_line(counts, hash).c_str());
            fflush(dump);
            // A dump that cannot be written ends the run (the rest would be
            // lost too); its failure is told with the other outputs'.
            if (run.dump.failed()) return false;
        }
        return true;
    };
    hooks.after = [&](int frame, const frame_times& t) {
        if (recording) recording->shown(frame, game_state_hash());
        if (o.bench && t.state == STATE_PLAY)
            bench.add(t.update_ns + t.finish_ns, t.update_draw_ns + t.finish_draw_ns,
                      counts.bullets());
        auto [first, last] = shots.equal_range(frame);
        for (auto shot = first; shot != last; ++shot) {
            std::vector<unsigned char> png;
            std::string why;
            if (kit_shown_png(png) != 0)
                why = "the picture could not be made";
            else
                write_whole_file(shot->second, png, why);
            if (!why.empty())
                output_failed(status, "--shot " + std::to_string(frame) + ":" + shot->second, why);
        }
        shots.erase(first, last);
        if (o.progress_every != 0 && frame % o.progress_every == 0) report_progress(frame);
    };
    driver.set_hooks(hooks);
    run.running = true;
    try {
        driver.run();
    } catch (const usage_error& error) {
        // A bad line of a script read through a pipe, met only now.
        run.running = false;
        sys_end();
        fprintf(stderr, "zanverk-sim: %s\n", error.what());
        run.dump.discard();
        run.record.discard();
        return 2;
    }
    run.running = false;
    if (stop_signal != 0)
        fprintf(stderr, "zanverk-sim: stopped by %s before frame %d\n",
                signal_name(stop_signal).c_str(), driver.frame());

    for (const auto& [never, path] : shots) {
        fprintf(stderr, "zanverk-sim: --shot %d: the run ended before that frame was shown\n",
                never);
        status = 1;
    }
    if (o.bench) printf("%s\n", bench.summary().c_str());
    uint64_t final_hash = game_state_hash();
    if (recording) {
        recording->finish(driver.end(), driver.frame(), final_hash);
        run.record.failed();
    }
    // The frames a replay of this run plays, as the recording's end line
    // and the headless driver count them: after Escape or the game's own
    // quit, the last one was begun but not shown.
    fprintf(stderr, "zanverk-sim: %d frames run, final hash %s\n", driver.frames_to_replay(),
            hash_hex(final_hash).c_str());
    if (check) {
        std::string message;
        verdict result = check->result(driver.frames_to_replay(), final_hash, message);
        fprintf(stderr, "zanverk-sim: --verify %s: %s\n", run.script->name().c_str(),
                message.c_str());
        if (result != verdict_plays && status == 0) status = result;
    }
    return status;
}

// Opens the scripts a run reads: its --input, or the recording --verify
// checks (read twice over: its input, and its hashes).
void open_scripts(sim_run& run) {
    const sim_options& o = run.options;
    run.started = {o.seed, o.invincible};
    if (!o.input_path.empty()) {
        run.script = open_script("--input", o.input_path);
        // A recording (or a link) plays with its own options unless the
        // command line gives others.
        if (run.script->facts().options && !o.seed_given && !o.invincible)
            run.started = *run.script->facts().options;
    }
    if (o.verify_path.empty()) return;
    run.script = open_script("--verify", o.verify_path);
    const std::string name = "--verify " + run.script->name();
    if (!run.script->checked())
        throw usage_error(name + ": cannot be checked: not a regular file, which is read twice");
    if (!run.script->is_recording())
        throw usage_error(name + ": not a recording (it has no hashes and no end line)");
    run.recorded_hashes = open_script("--verify", o.verify_path, script_part::hashes);
    if (run.script->facts().options) run.started = *run.script->facts().options;
}

// --link and --from-link: a recording into its link, and back, on
// standard output; no game runs.
int convert(const sim_options& o) {
    std::string text;
    if (!o.link_path.empty()) {
        std::unique_ptr<input_script> input = open_script("--link", o.link_path);
        std::unique_ptr<input_script> hashes =
            open_script("--link", o.link_path, script_part::hashes);
        text = o.page + "#r=" + encode_link(link_from_recording(*input, *hashes)) + "\n";
    } else {
        std::string why;
        std::optional<std::string> payload = link_payload(o.from_link, why);
        std::optional<replay_link> link;
        if (payload) link = decode_link(*payload, why);
        if (!link)
            throw usage_error("--from-link " +
                              (payload ? link_name(*payload) : quoted(o.from_link, 40)) + ": " +
                              why);
        text = link_recording_text(*link);
    }
    std::string why;
    if (fputs(text.c_str(), stdout) < 0 || !standard_output_ok(why)) {
        fprintf(stderr, "zanverk-sim: standard output: could not be written whole (%s)\n",
                why.c_str());
        return 1;
    }
    return 0;
}

// The link of the game just recorded, on standard error with the closing
// lines.
void print_link(const sim_run& run) {
    if (!run.recording || !run.recording->finished()) return;
    try {
        fprintf(stderr, "zanverk-sim: the link to this game: %s#r=%s\n", run.options.page.c_str(),
                encode_link(run.recording->link()).c_str());
    } catch (const usage_error& error) {
        fprintf(stderr, "zanverk-sim: no link to this game: %s\n", error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    sim_run run;
    const sim_options& o = run.options;
    // Seen by the exit handler only while main has not returned.
    current_run = &run;
    struct forget_the_run {
        ~forget_the_run() { current_run = nullptr; }
    } forget;
    atexit(finish_cut_short);
    catch_stop_signals();
    run.program = strchr(argv[0], '/') ? shell_word(argv[0]) : "zanverk-sim";
    try {
        run.options = parse_options(argc, argv);
        if (o.help) {
            fputs(sim_usage, stdout);
            return 0;
        }
        // For the scripts that go through every spell.
        if (o.spell_count) {
            printf("%d\n", SPELL_COUNT);
            return 0;
        }
        if (!o.link_path.empty() || !o.from_link.empty()) return convert(o);
        check_output_names(o);
        open_scripts(run);
        open_output(run.dump, "--dump " + o.dump_path, o.dump_path);
        open_output(run.record, "--record " + o.record_path, o.record_path);
        // A shot is written at its frame; that it can be is tried now (a
        // device or a pipe is only opened then: a pipe would wait for a reader).
        for (const shot_request& shot : o.shots) {
            struct stat st;
            if (stat(shot.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
                continue;
            output_file trial;
            open_output(trial, "--shot " + std::to_string(shot.frame) + ":" + shot.path, shot.path);
        }
    } catch (const usage_error& error) {
        fprintf(stderr, "zanverk-sim: %s\n", error.what());
        return 2;
    } catch (const output_refused& error) {
        fprintf(stderr, "zanverk-sim: %s\n", error.what());
        return 1;
    }
    // At most one output writes to standard output (check_output_names).
    if (o.bench) run.stdout_user = "--bench";
    if (run.dump.writes_standard_output()) run.stdout_user = "--dump " + o.dump_path;
    if (run.record.writes_standard_output()) run.stdout_user = "--record " + o.record_path;
    for (const shot_request& shot : o.shots)
        if (is_standard_output(shot.path))
            run.stdout_user = "--shot " + std::to_string(shot.frame) + ":" + shot.path;
    int status = run_game(run);
    finish_outputs(run, status, true);
    if (status == 0) print_link(run);
    return status;
}
