// Sounds: each decoded whole once, with its own play buffers (mixer channels)
// used in turn. A long piece of music decodes on a thread of its own while
// the game goes on, so that the title does not wait for it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/common/data_folder.h"
#include "platform/kit.h"
#include "platform/media/media_file.h"
#include "platform/media/sound_file.h"
#include "platform/sdl/kit_sdl.h"

namespace zk {

namespace {

// A sound decoding beside the game. The worker owns everything here until
// `done`; then the kit's thread takes the chunk or the error.
struct Decode {
    std::string path;
    std::vector<uint8_t> bytes;
    uint64_t decoded = 0;  // the estimate counted against the budget
    Mix_Chunk* chunk = nullptr;
    std::string error;
    std::atomic<bool> done{false};
    // An SDL thread: SDL frees the error text a failed decode leaves in the
    // thread's own storage only for threads it started itself.
    SDL_Thread* worker = nullptr;
};

struct Sound {
    Mix_Chunk* chunk = nullptr;
    int first_channel = 0;
    int buffers = 0;
    int next = 0;  // the buffer the next play uses
    // While the sound decodes: its volume and a play asked for meanwhile,
    // both applied when it is ready.
    std::unique_ptr<Decode> decoding;
    int volume = -1;
    int queued_type = -1;
    bool failed = false;  // its decode failed: it plays nothing
};

// Sounds that decode to more than this (about 24 s of music) decode on a
// thread of their own; effects are ready when snd_load returns.
constexpr uint64_t decode_aside_from = uint64_t(4) << 20;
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

// The device's format, as SDL_mixer will hold the sounds.
DeviceFormat device_format() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return DeviceFormat{};
    return DeviceFormat{rate, channels, SDL_AUDIO_BITSIZE(format) / 8};
}

bool plays_chunk(const Sound& s, int channel) {
    return Mix_Playing(channel) && Mix_GetChunk(channel) == s.chunk;
}

// One decode at a time: SDL_mixer does not say that its loaders may run on
// two threads at once.
std::mutex decoding;

// The decode itself. Closes its source here: SDL_mixer does not close it on
// every failure (an MP3 of a lone frame header leaked it).
Mix_Chunk* decode_chunk(const std::vector<uint8_t>& bytes, std::string& error) {
    std::lock_guard<std::mutex> one_at_a_time(decoding);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    // SDL_mixer keeps the buffer it converted in, sized for the worst of its
    // steps: for a low sample rate several times the sound.
    if (chunk->allocated && chunk->alen > 0)
        if (void* tight = SDL_realloc(chunk->abuf, chunk->alen))
            chunk->abuf = static_cast<Uint8*>(tight);
    return chunk;
}

int decode_aside(void* data) {
    Decode* d = static_cast<Decode*>(data);
    try {
        d->chunk = decode_chunk(d->bytes, d->error);
    } catch (const std::bad_alloc&) {
        d->error = "not enough memory to decode it";
    }
    d->done.store(true, std::memory_order_release);
    return 0;
}

int start_play(Sound& s, int type) {
    int channel = s.first_channel + s.next;
    s.next = (s.next + 1) % s.buffers;
    // Type 3 loops; every other type plays once in the background (the game
    // is never held while a sound plays).
    return Mix_PlayChannel(channel, s.chunk, type == 3 ? -1 : 0) == channel ? 0 : -1;
}

// Takes over a finished decode (waiting for it if `wait`): the sound gets
// its volume and starts if a play was asked for; a failed one is refused.
void settle(Sound& s, bool wait) {
    Decode* d = s.decoding.get();
    if (!d || (!wait && !d->done.load(std::memory_order_acquire))) return;
    if (d->worker) SDL_WaitThread(d->worker, nullptr);
    if (d->chunk) {
        s.chunk = d->chunk;
        if (s.volume >= 0) Mix_VolumeChunk(s.chunk, s.volume);
        if (s.queued_type >= 0) start_play(s, s.queued_type);
    } else {
        refuse(d->path.c_str(), d->error.c_str());
        s.failed = true;
        decoded_in_all -= d->decoded;
    }
    s.decoding.reset();
}

// The sound behind a handle, settled if its decode has finished; null for
// a handle that plays nothing.
Sound* ready_at(int handle) {
    Sound* s = sound_at(handle);
    if (s) settle(*s, false);
    return s && !s->failed ? s : nullptr;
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

void settle_sounds(bool wait) {
    for (Sound& s : sounds) settle(s, wait);
}

void forget_sounds() {
    if (!audio_open) return;
    settle_sounds(true);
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
        // Checked before SDL sees the bytes: SDL takes a WAV's format fields
        // as they come (a rate of 1 Hz overran its conversion buffer),
        // allocates what a chunk claims, and decodes a sound whole, however
        // long; SDL_mixer's other loaders leak on some damaged files.
        if (!read_sound_within_budget(name, device_format(), decoded_in_all, bytes, decoded, why)) {
            refuse(name, why.c_str());
            return -1;
        }
        sounds.reserve(sounds.size() + 1);
        Sound s;
        if (decoded > decode_aside_from) {
            s.decoding = std::make_unique<Decode>();
            s.decoding->path = name;
            s.decoding->bytes = std::move(bytes);
            s.decoding->decoded = decoded;
        } else {
            s.chunk = decode_chunk(bytes, why);
            if (!s.chunk) {
                refuse(name, why.c_str());
                return -1;
            }
        }
        s.buffers = std::clamp(buffers, 1, 16);
        s.first_channel = channels_used;
        channels_used += s.buffers;
        if (Mix_AllocateChannels(-1) < channels_used)
            Mix_AllocateChannels(std::max(channels_used, 300));
        Decode* aside = s.decoding.get();
        sounds.push_back(std::move(s));
        decoded_in_all += decoded;
        if (aside) {
            aside->worker = SDL_CreateThread(decode_aside, "zanverk-decode", aside);
            if (!aside->worker) decode_aside(aside);  // no thread to spare: decoded here
        }
        return int(sounds.size()) - 1 + first_handle;
    } catch (const std::bad_alloc&) {
        refuse(path, "not enough memory to load it");
        return -1;
    }
}

int snd_set_volume(int volume, int handle) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    s->volume = std::clamp(volume, 0, 255) * MIX_MAX_VOLUME / 255;
    if (s->chunk) Mix_VolumeChunk(s->chunk, s->volume);
    return 0;
}

// A sound still decoding starts from its beginning once it is ready; until
// then it counts as playing, and stopping it calls the play off.
int snd_play(int handle, int type, int /*from_start*/) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    if (s->decoding) {
        s->queued_type = type;
        return 0;
    }
    return start_play(*s, type);
}

int snd_is_playing(int handle) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    if (s->decoding) return s->queued_type >= 0 ? 1 : 0;
    for (int i = 0; i < s->buffers; ++i)
        if (plays_chunk(*s, s->first_channel + i)) return 1;
    return 0;
}

int snd_stop(int handle) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    s->queued_type = -1;
    for (int i = 0; i < s->buffers; ++i) Mix_HaltChannel(s->first_channel + i);
    return 0;
}

void kit_wait_sounds() {
    settle_sounds(true);
}
