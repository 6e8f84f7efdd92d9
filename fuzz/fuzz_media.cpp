// libFuzzer target: the SDL kit's image and sound loading, and a draw or a
// play of whatever loaded. The first byte picks the loader (and a grid for
// cut sheets); the rest is the file, written where the loaders read it.
//
// The kit starts once, before the first input, and stays up: an input costs
// its load, a few small draws and the forgetting of what it loaded, never a
// window, a renderer or a sound device of its own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/sdl/kit_sdl.h"

namespace {

std::string file_path;
// ZANVERK_FUZZ_LOAD_ONLY=1 skips the draws: the loaders alone.
bool draw_loaded = true;

bool write_file(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(file_path.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// Draws that reach every edge of the picture's pixels but cover few of the
// screen's: stretched small, turned through the cache and turned scaled,
// and hung over the screen's corner.
void draw_small(int handle, int pick) {
    gfx_set_blend(pick >> 2 & 3, 200);
    gfx_set_filter(pick >> 4 & 1);
    gfx_draw_stretched(0, 0, 9, 7, handle, pick >> 5 & 1);
    gfx_draw_rotated(40, 40, 1.0, 0.7, handle, 1, pick >> 6 & 1);
    gfx_draw_rotated(80, 80, 0.02, 2.1, handle, 0, 0);
    gfx_draw_mirrored(636, 476, handle, 1);
}

void image(int pick) {
    int handle = gfx_load(file_path.c_str(), 0);
    if (handle != -1 && draw_loaded) draw_small(handle, pick);
}

void cells(int pick) {
    int across = 1 + (pick >> 2 & 3), down = 1 + (pick >> 4 & 1), side = 1 + (pick >> 5 & 7) * 9;
    int handles[8] = {};
    if (gfx_load_cells(file_path.c_str(), across * down, across, down, side, side, handles, 0) != 0)
        return;
    for (int i = 0; draw_loaded && i < across * down; ++i) draw_small(handles[i], pick);
}

void sound(int pick) {
    int handle = snd_load(file_path.c_str(), 3, -1);
    if (handle == -1) return;
    snd_set_volume(pick, handle);
    snd_play(handle, 1, 1);
    snd_is_playing(handle);
    snd_stop(handle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kit_set_pacing(0);
    if (sys_init() != 0 || gfx_set_draw_target(-2) != 0) {
        std::fprintf(stderr, "zanverk-fuzz: the kit could not start\n");
        std::abort();
    }
    const char* load_only = std::getenv("ZANVERK_FUZZ_LOAD_ONLY");
    draw_loaded = !(load_only && *load_only == '1');
    // In memory where there is a place for it: rewriting a file on a disk's
    // file system makes it flush the file at every close.
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    file_path = std::string(dir) + "/zanverk-fuzz-" + std::to_string(getpid());
    std::atexit([] { unlink(file_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || !write_file(data + 1, size - 1)) return 0;
    int pick = data[0];
    switch (pick & 3) {
        case 0:
            image(pick);
            break;
        case 1:
            cells(pick);
            break;
        default:
            sound(pick);
            break;
    }
    // Everything loaded goes with the input that made it, so that memory
    // stays flat and the budgets start afresh.
    zk::draw_stop();
    zk::draw_start();
    zk::forget_sounds();
    return 0;
}
