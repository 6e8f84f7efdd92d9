// Sounds without a device: each file is read and checked as a kit with
// speakers would check it, and gets a handle; nothing plays, so every sound
// has always ended.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/media/sound_file.h"
#include "platform/null/kit_null.h"
#include "platform/os/os.h"

namespace zk {

namespace {

int loaded = 0;  // handles 1..loaded
uint64_t decoded_in_all = 0;
// What a common device would decode to: 48 kHz, two channels of 16 bits.
constexpr DeviceFormat null_format{48000, 2, 2};

bool known(int handle) {
    return handle >= 1 && handle <= loaded;
}

}  // namespace

void sound_start() {
    loaded = 0;
    decoded_in_all = 0;
}

void sound_stop() {
    loaded = 0;
    decoded_in_all = 0;
}

}  // namespace zk

using namespace zk;

int snd_load(const char* path, int /*buffers*/, int /*flag*/) {
    std::vector<uint8_t> bytes;
    std::string why = "the kit is not started";
    uint64_t decoded = 0;
    if (!kit_up || !path ||
        !read_sound_within_budget(data_path(path).c_str(), null_format, decoded_in_all, bytes,
                                  decoded, why)) {
        kit_log("cannot load sound %s: %s", path ? path : "(null)", why.c_str());
        return -1;
    }
    decoded_in_all += decoded;
    return ++loaded;
}

int snd_set_volume(int /*volume*/, int handle) {
    return known(handle) ? 0 : -1;
}

int snd_play(int handle, int /*type*/, int /*from_start*/) {
    return known(handle) ? 0 : -1;
}

int snd_is_playing(int handle) {
    return known(handle) ? 0 : -1;
}

int snd_stop(int handle) {
    return known(handle) ? 0 : -1;
}
