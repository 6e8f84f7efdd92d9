// Sounds: the files read here and handed to the browser's decoder
// (sound.js), each with its own play buffers used in turn.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/media/media_file.h"
#include "platform/media/sound_file.h"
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
constexpr int browser_rate = 48000, browser_channels = 2, browser_sample_bytes = 4;

// The file's bytes if they are a sound the kit takes, checked before the
// browser's decoder sees them: a WAV at 1 Hz would decode to gigabytes at
// the browser's rate.
bool sound_bytes(const char* path, std::vector<uint8_t>& bytes, uint64_t& decoded,
                 std::string& why) {
    SoundInfo info;
    if (!read_media_file(path, sound_file_max, bytes, why) ||
        !inspect_sound(bytes.data(), bytes.size(), info, why))
        return false;
    decoded = decoded_bytes(info, browser_rate, browser_channels, browser_sample_bytes);
    if (decoded > decoded_budget(info.kind)) {
        why = "it would take " + megabytes(decoded) + " decoded, more than the kit keeps for " +
              (info.kind == SoundKind::wav ? "a WAV (" : "an MP3 (") +
              megabytes(decoded_budget(info.kind)) + ")";
        return false;
    }
    if (decoded_in_all + decoded > sounds_decoded_budget) {
        why = "its " + megabytes(decoded) + " decoded would pass the kit's budget for all " +
              "sounds (" + megabytes(sounds_decoded_budget) + ", of which " +
              megabytes(decoded_in_all) + " are in use)";
        return false;
    }
    return true;
}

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
    if (!kit_up || !path || !sound_bytes(path, bytes, decoded, why)) {
        std::fprintf(stderr, "zanverk: cannot load sound %s: %s\n", path ? path : "(null)",
                     why.c_str());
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
