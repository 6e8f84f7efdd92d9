// Sounds: each decoded whole once, with its own play buffers (mixer channels)
// used in turn.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/media/media_file.h"
#include "platform/media/sound_file.h"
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

uint64_t decoded_in_all = 0;  // bytes of every loaded sound at the device's format

// Allocates nothing: it also says that memory ran out.
void refuse(const char* path, const char* why) {
    std::fprintf(stderr, "zanverk: cannot load sound %s: %s\n", path ? path : "(null)", why);
}

// The sound's bytes at the device's format, as SDL_mixer will hold them.
uint64_t decoded_size(const SoundInfo& info) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return 0;
    return decoded_bytes(info, rate, channels, SDL_AUDIO_BITSIZE(format) / 8);
}

// The file's bytes if they are a sound the kit takes. Read and checked before
// SDL sees them: SDL takes a WAV's format fields as they come (a rate of
// 1 Hz overran its conversion buffer), allocates what a chunk claims, and
// decodes a sound whole, however long; SDL_mixer's other loaders leak on
// some damaged files.
bool sound_bytes(const char* path, std::vector<uint8_t>& bytes, uint64_t& decoded,
                 std::string& why) {
    SoundInfo info;
    if (!read_media_file(path, sound_file_max, bytes, why) ||
        !inspect_sound(bytes.data(), bytes.size(), info, why))
        return false;
    decoded = decoded_size(info);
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

void forget_sounds() {
    if (!audio_open) return;
    Mix_HaltChannel(-1);
    for (Sound& s : sounds) Mix_FreeChunk(s.chunk);
    sounds.clear();
    channels_used = 0;
    decoded_in_all = 0;
}

void sound_stop() {
    if (!audio_open) return;
    forget_sounds();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_open = false;
}

}  // namespace zk

using namespace zk;

int snd_load(const char* path, int buffers, int /*flag*/) {
    if (!audio_open) {
        refuse(path, "no sound device");
        return -1;
    }
    try {
        std::string file = data_path(path);
        const char* name = path ? file.c_str() : nullptr;
        std::vector<uint8_t> bytes;
        uint64_t decoded = 0;
        std::string why;
        if (!sound_bytes(name, bytes, decoded, why)) {
            refuse(name, why.c_str());
            return -1;
        }
        sounds.reserve(sounds.size() + 1);
        // Closed here: SDL_mixer does not close its source on every failure
        // (an MP3 of a lone frame header leaked it).
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            refuse(name, Mix_GetError());
            return -1;
        }
        // SDL_mixer keeps the buffer it converted in, sized for the worst
        // of its steps: for a low sample rate several times the sound.
        if (chunk->allocated && chunk->alen > 0)
            if (void* tight = SDL_realloc(chunk->abuf, chunk->alen))
                chunk->abuf = static_cast<Uint8*>(tight);
        Sound s;
        s.chunk = chunk;
        s.buffers = std::clamp(buffers, 1, 16);
        s.first_channel = channels_used;
        channels_used += s.buffers;
        if (Mix_AllocateChannels(-1) < channels_used)
            Mix_AllocateChannels(std::max(channels_used, 300));
        sounds.push_back(s);
        decoded_in_all += decoded;
        return int(sounds.size()) - 1 + first_handle;
    } catch (const std::bad_alloc&) {
        refuse(path, "not enough memory to load it");
        return -1;
    }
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
