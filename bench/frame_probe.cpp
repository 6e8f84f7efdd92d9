// A probe preloaded into the game (LD_PRELOAD) to measure the frames it
// shows, as a player's machine pays for them, without changing the game.
//
// It wraps SDL's calls that hand a finished picture to the window and counts
// each call that shows one (SDL_RenderPresent, SDL_UpdateWindowSurface(Rects),
// SDL_GL_SwapWindow) as a frame. Over a window of frames it measures:
//   - the process's processor time, all threads (getrusage), per frame and as
//     a share of one core, and how much of it the main thread took;
//   - the present time: the wall time spent in the handing-over calls
//     (texture upload, copy, flush, blit, fill) since the last frame was
//     shown, and the showing call itself (a blit made while drawing, such as
//     a text rendered anew, counts too);
//   - the interval between shown frames, which is what the player sees, and
//     of those over 17.5 ms, how many came after the main thread's last
//     absolute sleep (the limiter's, to the slot) woke over 0.8 ms late and
//     how many had a showing call of over 0.8 ms: the two ways a frame
//     whose work was done in time is shown late;
//   - resident memory at the end (VmRSS) and its peak (VmHWM);
//   - how long after the process started its fourth frame (the title's
//     first) was shown, and the processor time it had taken by then;
//   - how long after that the sound device was first given a sound (the
//     title's music): SDL_OpenAudioDevice is wrapped so that the mixer's
//     callback is watched for the first block that is not silence. Run with
//     a device that keeps real time (SDL_AUDIODRIVER=disk or dummy).
//   - the sound device's block (the sample frames and rate it was opened
//     with), and the mixes that came too late for a device that holds one
//     block ahead: a mix that ended more than a block after the driver's
//     wait for it ended (its lateness, plus its own time) starved it;
//   - with ZANVERK_PROBE_SHIP and ZANVERK_PROBE_TRACE, one line per frame
//     shown, for bench/key_lag.py: when it was shown (CLOCK_MONOTONIC, ns),
//     the screen state and where the ship stood in it. The picture is drawn
//     from that state in the same frame, so the line says what it shows.
//     With ZANVERK_PROBE_INVINCIBLE the ship is never killed (as the
//     runner's --invincible has it), so that a long run of presses fits in
//     one play: the only thing the probe changes in the game.
// Environment: ZANVERK_PROBE_FROM (the first frame of the window, default
// 120), ZANVERK_PROBE_FRAMES (its length, default 1800), ZANVERK_PROBE_OUT
// (the file the one JSON line goes to; standard error without it),
// ZANVERK_PROBE_SHIP and ZANVERK_PROBE_STATE (the addresses of the game's
// `player` and `func_state` in the program's symbol table, in hex, as nm
// prints them), ZANVERK_PROBE_TRACE (the file of the frame lines),
// ZANVERK_PROBE_INVINCIBLE (the address of `rule_invincible`).
#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "field/player.h"

namespace {

int64_t clock_ns(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
int64_t mono_ns() {
    return clock_ns(CLOCK_MONOTONIC);
}

int64_t rusage_ns() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ns = [](const timeval& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_usec * 1000; };
    return ns(u.ru_utime) + ns(u.ru_stime);
}

// Fields 14 and 15 (utime, stime) of a stat file, in nanoseconds.
int64_t stat_cpu_ns(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    char line[1024] = {};
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    const char* p = std::strrchr(line, ')');  // the name may hold spaces
    if (!p) return 0;
    unsigned long long utime = 0, stime = 0;
    // After ")": state is field 3; utime and stime are fields 14 and 15.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2)
        return 0;
    return int64_t(utime + stime) * (1'000'000'000 / sysconf(_SC_CLK_TCK));
}

// Field 22 (starttime) of our own stat, as CLOCK_BOOTTIME nanoseconds.
int64_t process_start_boot_ns() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char line[1024] = {};
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = 0;
    const char* p = std::strrchr(line, ')');
    unsigned long long start = 0;
    if (!p || std::sscanf(p + 2,
                          "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d "
                          "%*d %*d %llu",
                          &start) != 1)
        return 0;
    return int64_t(start) * (1'000'000'000 / sysconf(_SC_CLK_TCK));
}

long status_kb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') kb = std::atol(line + len + 1);
    std::fclose(f);
    return kb;
}

int thread_count() {
    DIR* d = opendir("/proc/self/task");
    if (!d) return 0;
    int n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') n++;
    closedir(d);
    return n;
}

long env_long(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

// What makes a frame late enough to count: a frame over 17.5 ms after the
// one before it is 0.83 ms past its slot.
constexpr int64_t slow_interval_ns = 17'500'000, cause_ns = 800'000;

// How late the calling thread's last absolute sleep woke, till the next show.
thread_local int64_t wake_late_ns = 0;

struct Probe {
    long from = 120, frames = 1800;
    long shown = 0;          // frames shown so far
    int64_t handing_ns = 0;  // in the handing-over calls since the last show
    int64_t last_show = 0;   // when the last show returned
    int64_t title_ns = -1;   // process start to the fourth frame shown
    int64_t title_cpu = -1;  // processor time (all threads) until then
    int64_t title_at = 0;    // when, on CLOCK_MONOTONIC
    int64_t start_wall = 0, start_cpu = 0, start_main = 0;
    // The intervals over 17.5 ms, and of them those after a late wake-up or
    // with a slow showing call.
    long slow = 0, slow_wake = 0, slow_show = 0;
    std::vector<int64_t> present, interval;
    std::string presenter;
    bool done = false;
} probe;

// The sound device's callback, wrapped.
struct Audio {
    SDL_AudioCallback callback = nullptr;
    void* data = nullptr;
    Uint8 silence = 0;
    int64_t first_sound = 0;  // when the first block that is not silence was mixed
    int samples = 0, rate = 0;
    int64_t block_ns = 0;
    int64_t last_end = 0;  // when the last mix ended
    // From the first frame of the window on (the game's thread resets them).
    std::atomic<long> mixes{0}, starved{0};
    std::atomic<int64_t> worst_ns{0};  // the latest a mix ended after the driver's wait
} audio;

void SDLCALL watch_audio(void* data, Uint8* stream, int len) {
    int64_t start = mono_ns();
    audio.callback(data, stream, len);
    int64_t end = mono_ns();
    // The driver waits a block's length after each mix (less what it took to
    // hand the block over) before it asks for the next.
    if (audio.last_end != 0 && audio.block_ns != 0) {
        int64_t late = std::max<int64_t>(0, start - audio.last_end - audio.block_ns) + end - start;
        if (late > audio.worst_ns) audio.worst_ns = late;
        if (late > audio.block_ns) audio.starved++;
    }
    audio.mixes++;
    audio.last_end = end;
    if (audio.first_sound != 0) return;
    for (int i = 0; i < len; ++i)
        if (stream[i] != audio.silence) {
            audio.first_sound = mono_ns();
            return;
        }
}

// Reads the settings at the first frame shown.
void probe_start() {
    probe.from = std::max(2L, env_long("ZANVERK_PROBE_FROM", 120));
    probe.frames = std::max(10L, env_long("ZANVERK_PROBE_FRAMES", 1800));
    probe.present.reserve(size_t(probe.frames));
    probe.interval.reserve(size_t(probe.frames));
}

double pick(std::vector<int64_t> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t rank = size_t(q * double(v.size()) + 0.999999);
    return double(v[std::clamp<size_t>(rank, 1, v.size()) - 1]) / 1e6;
}

void report() {
    int64_t wall = mono_ns() - probe.start_wall;
    int64_t cpu = rusage_ns() - probe.start_cpu;
    int64_t main_cpu =
        stat_cpu_ns("/proc/self/task/" + std::to_string(getpid()) + "/stat") - probe.start_main;
    double n = double(probe.frames);
    long over25 = 0, under15 = 0;
    for (int64_t i : probe.interval) {
        over25 += i > 25'000'000;
        under15 += i < 15'000'000;
    }
    char line[1536];
    std::snprintf(
        line, sizeof line,
        "{\"presenter\": \"%s\", \"frames\": %ld, \"seconds\": %.3f, \"fps\": %.3f, "
        "\"cpu_ms_per_frame\": %.3f, \"cpu_core_pct\": %.2f, \"main_thread_pct\": %.2f, "
        "\"threads\": %d, \"present_ms\": {\"median\": %.3f, \"p99\": %.3f}, "
        "\"interval_ms\": {\"min\": %.3f, \"median\": %.3f, \"p99\": %.3f, "
        "\"max\": %.3f}, \"intervals_over_25ms\": %ld, \"intervals_under_15ms\": %ld, "
        "\"rss_mb\": %.1f, "
        "\"peak_rss_mb\": %.1f, \"title_shown_s\": %.3f, \"title_cpu_s\": %.3f, "
        "\"sound_after_title_ms\": %.1f, \"sound_block\": {\"samples\": %d, "
        "\"rate\": %d, \"mixes\": %ld, \"starved\": %ld, \"worst_ms\": %.2f}, "
        "\"over_17_5ms\": {\"count\": %ld, \"late_wake\": %ld, "
        "\"slow_show\": %ld}}\n",
        probe.presenter.c_str(), probe.frames, double(wall) / 1e9, n * 1e9 / double(wall),
        double(cpu) / 1e6 / n, 100.0 * double(cpu) / double(wall),
        100.0 * double(main_cpu) / double(wall), thread_count(), pick(probe.present, 0.5),
        pick(probe.present, 0.99), pick(probe.interval, 0.0), pick(probe.interval, 0.5),
        pick(probe.interval, 0.99), pick(probe.interval, 1.0), over25, under15,
        double(status_kb("VmRSS")) / 1024, double(status_kb("VmHWM")) / 1024,
        double(probe.title_ns) / 1e9, double(probe.title_cpu) / 1e9,
        audio.first_sound && probe.title_at ? double(audio.first_sound - probe.title_at) / 1e6
                                            : -1.0,
        audio.samples, audio.rate, audio.mixes.load(), audio.starved.load(),
        double(audio.worst_ns.load()) / 1e6, probe.slow, probe.slow_wake, probe.slow_show);
    const char* out = std::getenv("ZANVERK_PROBE_OUT");
    FILE* f = out && *out ? std::fopen(out, "w") : nullptr;
    std::fputs(line, f ? f : stderr);
    if (f) std::fclose(f);
}

// Where the program was loaded: what its symbol table's addresses are off by.
uintptr_t program_base() {
    uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first is the program itself
        },
        &base);
    return base;
}

struct Trace {
    int fd = -1;
    const player_t* ship = nullptr;
    const int* state = nullptr;
} trace;

void trace_start() {
    const char* out = std::getenv("ZANVERK_PROBE_TRACE");
    const char* ship = std::getenv("ZANVERK_PROBE_SHIP");
    const char* state = std::getenv("ZANVERK_PROBE_STATE");
    if (!out || !ship || !state) return;
    uintptr_t base = program_base();
    trace.ship = reinterpret_cast<const player_t*>(base + std::strtoull(ship, nullptr, 16));
    trace.state = reinterpret_cast<const int*>(base + std::strtoull(state, nullptr, 16));
    trace.fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (const char* rule = std::getenv("ZANVERK_PROBE_INVINCIBLE"))
        *reinterpret_cast<int*>(base + std::strtoull(rule, nullptr, 16)) = 1;
}

// Written at once: the bench ends the game with a signal.
void trace_frame(int64_t at) {
    if (trace.fd < 0) return;
    char line[96];
    int n = std::snprintf(line, sizeof line, "%lld %d %.6f\n", (long long)at, *trace.state,
                          trace.ship->x);
    if (write(trace.fd, line, size_t(n)) != n) trace.fd = -1;
}

// Called around every showing call.
void shown(int64_t began, const char* presenter) {
    int64_t end = mono_ns();
    if (probe.shown == 0) {
        probe_start();
        trace_start();
    }
    trace_frame(end);
    probe.shown++;
    if (probe.shown == 4) {
        int64_t since_start = clock_ns(CLOCK_BOOTTIME) - process_start_boot_ns();
        probe.title_ns = since_start;
        probe.title_cpu = rusage_ns();
        probe.title_at = end;
    }
    int64_t present = probe.handing_ns + (end - began);
    probe.handing_ns = 0;
    if (probe.shown == probe.from) {
        probe.start_wall = end;
        probe.start_cpu = rusage_ns();
        probe.start_main = stat_cpu_ns("/proc/self/task/" + std::to_string(getpid()) + "/stat");
        probe.presenter = presenter;
        audio.mixes = audio.starved = 0;
        audio.worst_ns = 0;
    } else if (probe.shown > probe.from && !probe.done) {
        probe.present.push_back(present);
        probe.interval.push_back(end - probe.last_show);
        if (end - probe.last_show > slow_interval_ns) {
            probe.slow++;
            probe.slow_wake += wake_late_ns > cause_ns;
            probe.slow_show += end - began > cause_ns;
        }
        if (long(probe.present.size()) == probe.frames) {
            probe.done = true;
            report();
        }
    }
    probe.last_show = end;
    wake_late_ns = 0;
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Times a handing-over call into the current frame's present time.
template <class F, class... A>
int handing(const char* name, A... args) {
    static F real = next<F>(name);
    int64_t t = mono_ns();
    int r = real(args...);
    probe.handing_ns += mono_ns() - t;
    return r;
}

std::string renderer_name(SDL_Renderer* r) {
    static auto info = next<int (*)(SDL_Renderer*, SDL_RendererInfo*)>("SDL_GetRendererInfo");
    SDL_RendererInfo i{};
    if (!info || info(r, &i) != 0 || !i.name) return "renderer";
    return std::string("renderer ") + i.name;
}

}  // namespace

extern "C" {

int clock_nanosleep(clockid_t id, int flags, const timespec* due, timespec* left) {
    static auto real = next<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
    int result = real(id, flags, due, left);
    if (flags & TIMER_ABSTIME)
        wake_late_ns = clock_ns(id) - (int64_t(due->tv_sec) * 1'000'000'000 + due->tv_nsec);
    return result;
}

void SDL_RenderPresent(SDL_Renderer* r) {
    static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    static std::string name = renderer_name(r);
    int64_t t = mono_ns();
    real(r);
    shown(t, name.c_str());
}

int SDL_UpdateWindowSurface(SDL_Window* w) {
    static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    int64_t t = mono_ns();
    int result = real(w);
    shown(t, "window surface");
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
    static auto real =
        next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    int64_t t = mono_ns();
    int result = real(w, rects, n);
    shown(t, "window surface");
    return result;
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int capture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int changes) {
    static auto real =
        next<SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int)>(
            "SDL_OpenAudioDevice");
    if (capture || !desired || !desired->callback)
        return real(device, capture, desired, obtained, changes);
    SDL_AudioSpec wrapped = *desired;
    audio.callback = desired->callback;
    audio.data = desired->userdata;
    wrapped.callback = watch_audio;
    SDL_AudioSpec got{};
    SDL_AudioDeviceID id = real(device, capture, &wrapped, &got, changes);
    audio.silence = got.silence;
    audio.samples = got.samples;
    audio.rate = got.freq;
    audio.block_ns = got.freq > 0 ? int64_t(got.samples) * 1'000'000'000 / got.freq : 0;
    if (obtained) *obtained = got;
    return id;
}

void SDL_GL_SwapWindow(SDL_Window* w) {
    static auto real = next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    int64_t t = mono_ns();
    real(w);
    shown(t, "OpenGL swap");
}

int SDL_UpdateTexture(SDL_Texture* t, const SDL_Rect* r, const void* p, int pitch) {
    return handing<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>("SDL_UpdateTexture", t,
                                                                             r, p, pitch);
}
int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
    return handing<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>(
        "SDL_RenderCopy", r, t, s, d);
}
int SDL_RenderClear(SDL_Renderer* r) {
    return handing<int (*)(SDL_Renderer*)>("SDL_RenderClear", r);
}
int SDL_RenderFlush(SDL_Renderer* r) {
    return handing<int (*)(SDL_Renderer*)>("SDL_RenderFlush", r);
}
int SDL_FillRect(SDL_Surface* s, const SDL_Rect* r, Uint32 c) {
    return handing<int (*)(SDL_Surface*, const SDL_Rect*, Uint32)>("SDL_FillRect", s, r, c);
}
int SDL_UpperBlit(SDL_Surface* s, const SDL_Rect* sr, SDL_Surface* d, SDL_Rect* dr) {
    return handing<int (*)(SDL_Surface*, const SDL_Rect*, SDL_Surface*, SDL_Rect*)>("SDL_UpperBlit",
                                                                                    s, sr, d, dr);
}
int SDL_UpperBlitScaled(SDL_Surface* s, const SDL_Rect* sr, SDL_Surface* d, SDL_Rect* dr) {
    return handing<int (*)(SDL_Surface*, const SDL_Rect*, SDL_Surface*, SDL_Rect*)>(
        "SDL_UpperBlitScaled", s, sr, d, dr);
}
int SDL_SoftStretch(SDL_Surface* s, const SDL_Rect* sr, SDL_Surface* d, const SDL_Rect* dr) {
    return handing<int (*)(SDL_Surface*, const SDL_Rect*, SDL_Surface*, const SDL_Rect*)>(
        "SDL_SoftStretch", s, sr, d, dr);
}
int SDL_SoftStretchLinear(SDL_Surface* s, const SDL_Rect* sr, SDL_Surface* d, const SDL_Rect* dr) {
    return handing<int (*)(SDL_Surface*, const SDL_Rect*, SDL_Surface*, const SDL_Rect*)>(
        "SDL_SoftStretchLinear", s, sr, d, dr);
}

}  // extern "C"
