// Sounds: each decoded whole once, with its own play buffers (mixer channels)
// used in turn.
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/sdl/data_folder.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {

struct Sound {
    Mix_Chunk* chunk = nullptr;
    int first_channel = 0;
    int buffers = 0;
    int next = 0;  // the buffer the next play uses
};
// Handles count from 1: the sound slots the game never loads stay at 0, and
// playing them must play nothing.
constexpr int first_handle = 1;
std::vector<Sound> sounds;
int channels_used = 0;
bool audio_open = false;

bool open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

Sound* sound_at(int handle) {
    if (!audio_open || handle < first_handle || size_t(handle - first_handle) >= sounds.size())
        return nullptr;
    return &sounds[size_t(handle - first_handle)];
}

uint32_t little_endian(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// WAV or MP3 by their first bytes, and a WAV only with every chunk inside
// the file. SDL_mixer would try other formats too (its loaders leak on some
// damaged files), and SDL allocates what a WAV chunk claims before reading
// it, so a damaged size in a tiny file would ask for gigabytes.
bool sound_file_acceptable(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char head[12] = {};
    size_t got = std::fread(head, 1, 12, f);
    bool mp3 = got >= 3 &&
               (std::memcmp(head, "ID3", 3) == 0 || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0));
    bool wav =
        got == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    bool fits = true;
    if (wav) {
        std::fseek(f, 0, SEEK_END);
        long size = std::ftell(f);
        for (long at = 12; fits && at + 8 <= size;) {
            unsigned char chunk[8];
            if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, f) != 8) break;
            uint32_t length = little_endian(chunk + 4);
            fits = length <= uint64_t(size - at - 8);
            at += 8 + long(length) + long(length & 1);
        }
    }
    std::fclose(f);
    return mp3 || (wav && fits);
}

bool plays_chunk(const Sound& s, int channel) {
    return Mix_Playing(channel) && Mix_GetChunk(channel) == s.chunk;
}

}  // namespace

void sound_start() {
    if (audio_open) return;
    Mix_Init(MIX_INIT_MP3);
    audio_open = open_device();
    if (!audio_open) {
        // A machine without a sound device still plays: silently, on SDL's
        // dummy device, so every sound lasts as long as it would be heard.
        std::fprintf(stderr, "zanverk: no sound device (%s); playing silently\n", Mix_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        audio_open = open_device();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!audio_open) std::fprintf(stderr, "zanverk: no sound at all: %s\n", Mix_GetError());
    channels_used = 0;
}

void sound_stop() {
    if (!audio_open) return;
    Mix_HaltChannel(-1);
    for (Sound& s : sounds) Mix_FreeChunk(s.chunk);
    sounds.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_open = false;
}

}  // namespace zk

using namespace zk;

int snd_load(const char* path, int buffers, int /*flag*/) {
    std::string file = data_path(path);
    if (path) path = file.c_str();
    struct stat st {};
    if (!audio_open || !path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "zanverk: cannot load sound %s\n", path ? path : "(null)");
        return -1;
    }
    if (!sound_file_acceptable(path)) {
        std::fprintf(stderr, "zanverk: cannot load sound %s: not a whole WAV or MP3 file\n", path);
        return -1;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path);
    if (!chunk) {
        std::fprintf(stderr, "zanverk: cannot load sound %s: %s\n", path, Mix_GetError());
        return -1;
    }
    Sound s;
    s.chunk = chunk;
    s.buffers = std::clamp(buffers, 1, 16);
    s.first_channel = channels_used;
    channels_used += s.buffers;
    if (Mix_AllocateChannels(-1) < channels_used)
        Mix_AllocateChannels(std::max(channels_used, 300));
    sounds.push_back(s);
    return int(sounds.size()) - 1 + first_handle;
}

int snd_set_volume(int volume, int handle) {
    Sound* s = sound_at(handle);
    if (!s) return -1;
    Mix_VolumeChunk(s->chunk, std::clamp(volume, 0, 255) * MIX_MAX_VOLUME / 255);
    return 0;
}

int snd_play(int handle, int type, int /*from_start*/) {
    Sound* s = sound_at(handle);
    if (!s) return -1;
    int channel = s->first_channel + s->next;
    s->next = (s->next + 1) % s->buffers;
    // Type 3 loops; every other type plays once in the background (the game
    // is never held while a sound plays).
    return Mix_PlayChannel(channel, s->chunk, type == 3 ? -1 : 0) == channel ? 0 : -1;
}

int snd_is_playing(int handle) {
    Sound* s = sound_at(handle);
    if (!s) return -1;
    for (int i = 0; i < s->buffers; ++i)
        if (plays_chunk(*s, s->first_channel + i)) return 1;
    return 0;
}

int snd_stop(int handle) {
    Sound* s = sound_at(handle);
    if (!s) return -1;
    for (int i = 0; i < s->buffers; ++i) Mix_HaltChannel(s->first_channel + i);
    return 0;
}
