// Devices that come and go during a spell: a joypad plugged in and pulled
// out, focus lost and regained, the window resized and made fullscreen, no
// sound device. Each case plays the same scripted game in a process of its
// own (the game is global state) with the event thrown in, and must end on
// the hash of the run without it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/assets.h"
#include "core/frame.h"
#include "platform/canvas/canvas.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"
#include "platform/sdl/pacing.h"
#include "replay/state_hash.h"

namespace {

constexpr int frames = 300;  // into the first spell on frame 8; its boss arrives on 107
constexpr int dik_z = 0x2c, dik_left = 0xcb;

// What the child reports, "name value" per line.
using report = std::map<std::string, std::string>;

struct device_run {
    std::function<void()> before_start = [] {};
    std::function<void(int frame, report&)> at_frame = [](int, report&) {};
    bool paced = false;
};

void hold_script(int frame) {
    unsigned char keys[256] = {};
    if (frame == 5 || frame == 7) keys[dik_z] = 1;  // spell select, first spell
    if (frame > 20) keys[dik_z] = 1;
    if (frame > 20 && frame % 60 < 30) keys[dik_left] = 1;
    kit_override_input(1, keys, 0);
}

// Plays the script with the run's events; the report of a child process.
report play(const device_run& run) {
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fd[0]);
        if (chdir(DAT_PARENT) != 0) _exit(1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        run.before_start();
        kit_seed(3);
        kit_set_pacing(run.paced);
        zk::set_vsync_allowed(false);
        kit_set_hold_inactive(1);
        report r;
        ChangeWindowMode(1);
        if (sys_init() != 0 || gfx_set_draw_target(-2) != 0) _exit(1);
        int frame = 1;
        for (; frame <= frames; ++frame) {
            hold_script(frame);
            run.at_frame(frame, r);
            if (frame_update() != FRAME_GO_ON || frame_finish() != 0) break;
        }
        r["frames"] = std::to_string(frame - 1);
        r["hash"] = hash_hex(game_state_hash());
        sys_end();
        std::string text;
        for (const auto& [k, v] : r) text += k + " " + v + "\n";
        if (write(pipe_fd[1], text.data(), text.size()) < 0) _exit(1);
        _exit(0);
    }
    close(pipe_fd[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(pipe_fd[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(pipe_fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    report r;
    std::istringstream lines(text);
    for (std::string k, v; lines >> k >> v;) r[k] = v;
    r["exit"] = std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return r;
}

const report& baseline() {
    static const report r = play({});
    return r;
}

void expect_same_game(const report& r) {
    EXPECT_EQ(r.at("exit"), "0");
    EXPECT_EQ(r.at("frames"), std::to_string(frames));
    EXPECT_EQ(r.at("hash"), baseline().at("hash")) << "the game ran differently";
}

int device_pad() {
    int pad = 0;
    kit_device_input(nullptr, &pad);
    return pad;
}

TEST(Devices, BaselineRunsTheWholeScript) {
    EXPECT_EQ(baseline().at("exit"), "0");
    EXPECT_EQ(baseline().at("frames"), std::to_string(frames));
}

TEST(Devices, JoypadPluggedInAndPulledOutMidSpell) {
    device_run run;
    // SDL drops pad input while no window has focus, and an offscreen
    // window never gets it.
    run.before_start = [] { setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1); };
    run.at_frame = [](int frame, report& r) {
        static int index = -1;
        static SDL_Joystick* pad = nullptr;
        if (frame == 120) {
            SDL_VirtualJoystickDesc desc{};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            index = SDL_JoystickAttachVirtualEx(&desc);
            pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
            r["attached"] = pad ? "1" : "0";
        }
        if (frame == 122 && pad) {
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32767);
        }
        if (frame == 125) r["held"] = std::to_string(device_pad());
        if (frame == 150 && pad) {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(index);
        }
        if (frame == 153) r["after"] = std::to_string(device_pad());
    };
    report r = play(run);
    expect_same_game(r);
    ASSERT_EQ(r["attached"], "1");
    EXPECT_EQ(r["held"], std::to_string(1 << 5 | 1 << 1)) << "A is shot, the stick left";
    EXPECT_EQ(r["after"], "0") << "a pulled-out pad holds nothing";
}

TEST(Devices, FocusLostHoldsThenGoesOnWithoutCatchingUp) {
    device_run run;
    run.paced = true;
    run.at_frame = [](int frame, report& r) {
        static int64_t last = 0, resumed = 0;
        int64_t now = zk::now_ns();
        if (frame == 150) {
            SDL_Event lost{};
            lost.type = SDL_WINDOWEVENT;
            lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&lost);
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                SDL_Event gained{};
                gained.type = SDL_WINDOWEVENT;
                gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
                SDL_PushEvent(&gained);
            }).detach();
        }
        if (frame == 151) r["held_ms"] = std::to_string((now - last) / 1'000'000);
        // From frame 152 on, no faster than 60 frames a second: the frames
        // missed while held are never made up in a burst.
        if (frame == 152) resumed = now;
        if (frame == 212) r["sixty_after_ms"] = std::to_string((now - resumed) / 1'000'000);
        last = now;
    };
    report r = play(run);
    expect_same_game(r);
    EXPECT_GE(std::stoi(r["held_ms"]), 350) << "the loop held while unfocused";
    EXPECT_GE(std::stoi(r["sixty_after_ms"]), 980) << "frames after the hold came in a burst";
}

void resize_and_fullscreen(int frame, report& r) {
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    f11.key.keysym.sym = SDLK_F11;
    switch (frame) {
        case 110:
            SDL_SetWindowSize(zk::core.window, 1000, 500);
            break;
        case 130:
        case 150:
            SDL_PushEvent(&f11);
            break;
        case 140:
            r["fullscreen"] =
                SDL_GetWindowFlags(zk::core.window) & SDL_WINDOW_FULLSCREEN ? "1" : "0";
            break;
        case 170:
            SDL_SetWindowSize(zk::core.window, 200, 600);
            break;
        case 180:
            ChangeWindowMode(0);
            break;
        case 190:
            ChangeWindowMode(1);
            SDL_SetWindowSize(zk::core.window, 1, 1);
            break;
    }
}

// On SDL's renderer (the one the environment names) and on the window's own
// surface, which is made anew at each change of size.
TEST(Devices, WindowResizedAndMadeFullscreenMidSpell) {
    for (auto choice : {zk::PresenterChoice::automatic, zk::PresenterChoice::surface}) {
        SCOPED_TRACE(choice == zk::PresenterChoice::surface ? "window surface" : "renderer");
        device_run run;
        run.before_start = [choice] { zk::set_presenter(choice); };
        run.at_frame = resize_and_fullscreen;
        report r = play(run);
        expect_same_game(r);
        EXPECT_EQ(r["fullscreen"], "1");
    }
}

// What a player's window can ask beyond reason: made larger than the
// display (once a 16000 x 16000 window took a gigabyte and seconds a frame)
// it is kept to the display; a burst of 41 F11 presses in one frame changes
// fullscreen once, and a press two frames later waits its turn: no two
// changes come closer than a few frames.
TEST(Devices, AHugeWindowAndABurstOfF11StayWithinReason) {
    for (auto choice : {zk::PresenterChoice::automatic, zk::PresenterChoice::surface}) {
        SCOPED_TRACE(choice == zk::PresenterChoice::surface ? "window surface" : "renderer");
        device_run run;
        run.before_start = [choice] { zk::set_presenter(choice); };
        run.at_frame = [](int frame, report& r) {
            static bool was_full = false;
            static int changes = 0, last_change = -100, closest = 100;
            bool full = SDL_GetWindowFlags(zk::core.window) & SDL_WINDOW_FULLSCREEN;
            if (frame > 110 && full != was_full) {
                changes++;
                closest = std::min(closest, frame - last_change);
                last_change = frame;
            }
            was_full = full;
            SDL_Event f11{};
            f11.type = SDL_KEYDOWN;
            f11.key.keysym.scancode = SDL_SCANCODE_F11;
            if (frame == 110)
                for (int i = 0; i < 41; ++i) SDL_PushEvent(&f11);
            if (frame == 112) SDL_PushEvent(&f11);
            if (frame == 160) r["f11_changes"] = std::to_string(changes);
            if (frame == 160) r["f11_closest"] = std::to_string(closest);
            if (frame == 170) SDL_SetWindowFullscreen(zk::core.window, 0);
            if (frame == 180) SDL_SetWindowSize(zk::core.window, 16000, 16000);
            if (frame == 182) {
                SDL_Rect bounds{};
                SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(zk::core.window), &bounds);
                int w = 0, h = 0;
                SDL_GetWindowSize(zk::core.window, &w, &h);
                r["within_display"] = w <= bounds.w && h <= bounds.h ? "1" : "0";
            }
        };
        report r = play(run);
        expect_same_game(r);
        EXPECT_EQ(r["f11_changes"], "2") << "on for the burst, off for the press after it";
        EXPECT_GE(std::stoi(r["f11_closest"]), 10);
        EXPECT_EQ(r["within_display"], "1");
    }
}

// A GPU renderer tried where OpenGL may be a software rasteriser (it is
// here, without a GPU): given up for the window's surface, which then shows
// the picture whole; on a GPU it is kept.
TEST(Devices, GpuRendererTriedIsKeptOnlyOnAGpu) {
    device_run run;
    run.before_start = [] { zk::set_presenter(zk::PresenterChoice::try_gpu); };
    run.at_frame = [](int frame, report& r) {
        if (frame != 200) return;
        // Not `? "1" : "0"`: GCC 12 at -O3 takes that assignment here for
        // an overlapping copy and warns (-Wrestrict).
        r["renderer"] = std::to_string(int(zk::presenting_by_renderer()));
        SDL_Surface* s = SDL_GetWindowSurface(zk::core.window);
        if (zk::presenting_by_renderer() || !s) return;
        int wrong = 0;
        for (int y = 0; y < 480; ++y) {
            auto row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                         y * s->pitch);
            for (int x = 0; x < 640; ++x)
                wrong += (row[x] & 0xffffff) != (zk::canvas_shown()[y * 640 + x] & 0xffffff);
        }
        r["wrong_pixels"] = std::to_string(wrong);
    };
    report r = play(run);
    expect_same_game(r);
    ASSERT_TRUE(r.count("renderer"));
    if (r["renderer"] == "0") {
        EXPECT_EQ(r["wrong_pixels"], "0");
    }
}

TEST(Devices, NoSoundDeviceFallsBackToSilence) {
    device_run run;
    run.before_start = [] { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); };
    run.at_frame = [](int frame, report& r) {
        if (frame == 60) {
            r["music"] = std::to_string(snd_is_playing(bgm_play));
            r["driver"] = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none";
        }
    };
    report r = play(run);
    expect_same_game(r);
    EXPECT_EQ(r["driver"], "dummy");
    EXPECT_EQ(r["music"], "1") << "the play music plays, silently";
}

}  // namespace
