// Sounds: the files read here and handed to the browser's decoder
// (sound.js), each with its own play buffers used in turn.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/media/media_file.h"
#include "platform/media/sound_file.h"
#include "platform/os/os.h"
#include "platform/web/kit_web.h"

extern "C" {
void zk_sound_listen();
int zk_sound_load(const unsigned char* bytes, int length, int voices, const char* name);
int zk_sound_volume(int handle, int volume);
int zk_sound_play(int handle);
int zk_sound_is_playing(int handle);
int zk_sound_stop(int handle);
void zk_sound_stop_all();
}

namespace zk {

namespace {

bool listening = false;
int loaded = 0;  // handles 1..loaded are the browser's; slots never loaded stay 0
uint64_t decoded_in_all = 0;

// The browser decodes a sound whole, to 32-bit float samples at its own rate
// (48 kHz here, the decoder's), in as many channels as the file has: two at
// most for the game's files, and counted as two.
constexpr DeviceFormat browser_format{48000, 2, 4};

bool known(int handle) {
    return handle >= 1 && handle <= loaded;
}

}  // namespace

void sound_start() {
    if (!listening) zk_sound_listen();
    listening = true;
}

void sound_stop() {
    zk_sound_stop_all();
    loaded = 0;
    decoded_in_all = 0;
}

}  // namespace zk

using namespace zk;

int snd_load(const char* path, int buffers, int /*flag*/) {
    std::vector<uint8_t> bytes;
    std::string why = "the kit is not started";
    uint64_t decoded = 0;
    if (!kit_up || !path ||
        !read_sound_within_budget(path, browser_format, decoded_in_all, bytes, decoded, why)) {
        kit_log("cannot load sound %s: %s", path ? path : "(null)", why.c_str());
        return -1;
    }
    int handle = zk_sound_load(bytes.data(), int(bytes.size()), std::clamp(buffers, 1, 16), path);
    decoded_in_all += decoded;
    loaded = handle;
    return handle;
}

int snd_set_volume(int volume, int handle) {
    if (!known(handle)) return -1;
    return zk_sound_volume(handle, std::clamp(volume, 0, 255));
}

int snd_play(int handle, int /*type*/, int /*from_start*/) {
    if (!known(handle)) return -1;
    return zk_sound_play(handle);
}

int snd_is_playing(int handle) {
    if (!known(handle)) return -1;
    return zk_sound_is_playing(handle);
}

int snd_stop(int handle) {
    if (!known(handle)) return -1;
    return zk_sound_stop(handle);
}
