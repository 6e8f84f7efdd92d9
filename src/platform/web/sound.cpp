// Sounds: the files read here and handed to the browser's decoder
// (sound.js), each with its own play buffers used in turn.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kit.h"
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

bool read_whole(const char* path, std::vector<unsigned char>& bytes) {
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bytes.resize(size_t(st.st_size));
    bool whole = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    return whole;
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
}

}  // namespace zk

using namespace zk;

int snd_load(const char* path, int buffers, int /*flag*/) {
    std::vector<unsigned char> bytes;
    if (!kit_up || !path || !read_whole(path, bytes) || bytes.empty()) {
        std::fprintf(stderr, "zanverk: cannot load sound %s\n", path ? path : "(null)");
        return -1;
    }
    int handle = zk_sound_load(bytes.data(), int(bytes.size()), std::clamp(buffers, 1, 16), path);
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
