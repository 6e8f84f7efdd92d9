// The kit's start and end, the message pump and the present: no window, so
// nothing waits and nothing is shown. The picture is drawn all the same, on
// the shared canvas, as a kit with a screen would draw it.
#include <cstdint>
#include <vector>

#include "platform/canvas/draw.h"
#include "platform/common/data_folder.h"
#include "platform/common/kit_life.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/null/kit_null.h"

namespace zk {
bool kit_up = false;
}  // namespace zk

using namespace zk;

namespace {
uint64_t presents = 0;
constexpr KitDevices devices{sound_start, sound_stop};
}  // namespace

int ChangeWindowMode(int /*windowed*/) {
    return 0;
}

int sys_init() {
    if (kit_up) return 0;
    kit_up = true;
    presents = 0;
    data_folder_start();
    kit_start(devices);
    return 0;
}

int sys_end() {
    if (!kit_up) return 0;
    kit_stop(devices);
    kit_up = false;
    return 0;
}

int sys_pump() {
    // No window: nothing closes it, nothing to wait for.
    return kit_up ? 0 : -1;
}

int sys_present() {
    if (!kit_up) return -1;
    {
        DrawClock clock;
        text_draw_log();
    }
    kit_frame_shown(presents);
    return 0;
}

// Frames run as fast as they come, and nothing loses focus.
void kit_set_pacing(int /*paced*/) {}
void kit_set_hold_inactive(int /*hold*/) {}

// Sounds are whole once snd_load returns.
void kit_wait_sounds() {}

// No encoder, and no file is written.
int kit_shown_png(std::vector<unsigned char>& png) {
    png.clear();
    return -1;
}
int kit_save_shown_png(const char* /*path*/) {
    return -1;
}
