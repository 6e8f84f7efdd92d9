// zanverk-sim: the real game, frame by frame, headless or in a window, with
// scripted input, fixed seeds, dumps, screenshots, replays and timings.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "bench.h"
#include "boss/boss.h"
#include "boss/spells.h"
#include "core/frame.h"
#include "field/collision.h"
#include "input_script.h"
#include "options.h"
#include "output_file.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "state_dump.h"
#include "state_hash.h"

namespace {

uint64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starts an output named by `label` ("--dump FILE") at the start of the run.
void open_output(output_file& file, const std::string& label, const std::string& path) {
    std::string why;
    if (!path.empty() && !file.open(path, why))
        throw usage_error(shown_path(label) + ": cannot be written (" + why + ")");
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
    std::vector<input_change> script;
    output_file dump;
    output_file record;
};

enum class run_end { closed, escape, quit, frame_limit };

// Why the loop ended decides how many frames a replay must run to end in
// the same state: a closed window ends before its frame reads any input.
int frames_to_replay(run_end end, int last_frame) {
    return end == run_end::closed ? last_frame - 1 : last_frame;
}

void write_recording(const sim_run& run, const input_recorder& recorder, int frames) {
    FILE* out = run.record.stream();
    fprintf(out, "# zanverk-sim recording, %d frames. Replay with\n", frames);
    fprintf(out, "#   zanverk-sim --seed %llu --frames %d --input %s --window\n",
            static_cast<unsigned long long>(run.options.seed), frames,
            shown_path(run.options.record_path).c_str());
    for (const input_change& change : recorder.changes())
        fprintf(out, "%s\n", format_input_line(change).c_str());
}

int run_game(sim_run& run) {
    const sim_options& o = run.options;
    bool live = o.window || !o.record_path.empty();
    if (!live) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The offscreen window's own surface needs no GL: without this SDL
        // loads EGL and Mesa for it, which costs start-up time and leaks.
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }
    // A headless run ends only by its frame count, by Escape, or when the
    // game quits by its title menu, which a script reaches by moves no check
    // can foresee: so it is not refused, but it says so.
    if (!live && o.frames == 0 && !presses_escape(run.script))
        fprintf(stderr,
                "zanverk-sim: no --frames and no ESCAPE in the input: the run goes on until the "
                "game quits by its menu or the runner is stopped (Ctrl-C ends it cleanly)\n");
    rule_invincible = o.invincible ? 1 : 0;
    kit_seed(o.seed);
    kit_set_pacing(live ? 1 : 0);
    kit_set_hold_inactive(0);

    // The game's own start-up.
    ChangeWindowMode(1);
    if (sys_init() == -1) {
        fprintf(stderr, "zanverk-sim: the kit could not start\n");
        return 1;
    }
    if (gfx_set_draw_target(-2) != 0) {
        fprintf(stderr, "zanverk-sim: the back buffer could not be selected\n");
        return 1;
    }

    std::multimap<int, std::string> shots;
    for (const shot_request& shot : o.shots) shots.emplace(shot.frame, shot.path);
    input_player script(run.script);
    input_recorder recorder;
    frame_bench bench;
    // A recording feeds the game what the devices held one frame earlier, so
    // that the file holds exactly what the game read: keys the game has no
    // name for never reach it, and a replay cannot differ.
    bool recording = run.record.is_open();
    FILE* dump = run.dump.stream();
    bool scripted = !o.input_path.empty() || !live;
    held_input device_before;
    int status = 0;
    int frame = 0;
    run_end end = run_end::frame_limit;

    for (;;) {
        frame = frame_count + 1;
        if (o.frames != 0 && frame > o.frames) {
            frame = o.frames;
            sys_end();
            break;
        }
        unsigned char keys[256];
        if (scripted || recording) {
            held_input held = recording ? device_before : script.at(frame);
            held_to_keys(held, keys);
            kit_override_input(1, keys, static_cast<int>(held.pad));
            if (recording) recorder.frame(frame, held);
        }

        int state = func_state;
        uint64_t start = now_ns(), draw_start = kit_draw_ns();
        int result = frame_update();
        uint64_t update_ns = now_ns() - start, update_draw_ns = kit_draw_ns() - draw_start;
        if (result == FRAME_QUIT) {
            end = run_end::quit;
            break;
        }
        if (result == FRAME_END) {
            end = run_end::closed;
            sys_end();
            break;
        }
        if (recording) {
            int pad = 0;
            kit_device_input(keys, &pad);
            device_before = held_from_device(keys, pad);
        }

        active_counts counts;
        if (dump || o.bench) counts = count_active();
        if (dump) {
            fprintf(dump, "%s\n", dump_line(counts, game_state_hash()).c_str());
            // A dump that cannot be written ends the run (the rest would be
            // lost too); its failure is told with the other outputs'.
            if (run.dump.failed()) {
                sys_end();
                break;
            }
        }

        start = now_ns(), draw_start = kit_draw_ns();
        int finish = frame_finish();
        uint64_t finish_ns = now_ns() - start, finish_draw_ns = kit_draw_ns() - draw_start;
        if (o.bench && state == STATE_PLAY)
            bench.add(update_ns + finish_ns, update_draw_ns + finish_draw_ns, counts.bullets());
        if (finish != 0) {
            end = run_end::escape;
            sys_end();
            break;
        }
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
    }

    for (const auto& [never, path] : shots) {
        fprintf(stderr, "zanverk-sim: --shot %d: the run ended before that frame was shown\n",
                never);
        status = 1;
    }
    if (o.bench) printf("%s\n", bench.summary().c_str());
    if (recording) write_recording(run, recorder, frames_to_replay(end, frame));
    fprintf(stderr, "zanverk-sim: %d frames shown, final hash %s\n", frame_count,
            hash_hex(game_state_hash()).c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    sim_run run;
    const sim_options& o = run.options;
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
        check_output_names(o);
        if (!o.input_path.empty()) run.script = read_input_script(o.input_path);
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
    }
    int status = run_game(run);
    std::string why;
    if (!run.dump.finish(why)) output_failed(status, "--dump " + o.dump_path, why);
    if (!run.record.finish(why)) output_failed(status, "--record " + o.record_path, why);
    // Standard output last: the bench's line and a dump to "-" both end there.
    if (o.bench || o.dump_path == "-") {
        std::string users = o.bench ? "--bench" : "";
        if (o.dump_path == "-") users += users.empty() ? "--dump -" : ", --dump -";
        if (!standard_output_ok(why)) output_failed(status, "standard output (" + users + ")", why);
    }
    return status;
}
