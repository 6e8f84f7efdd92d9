// Sounds: each decoded whole once, at the device's format. A short sound (an
// effect) is ready when snd_load returns and plays on SDL_mixer's channels,
// one per play buffer, used in turn. A long one (music) decodes on a thread
// beside the game, a piece whose play is asked for first, and plays on the
// kit's own voices (sound_piece.h) from what is decoded so far: the title's
// music starts with the title, while the rest of it and the other pieces
// decode.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/common/data_folder.h"
#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/media/sound_file.h"
#include "platform/os/os.h"
#include "platform/sdl/kit_sdl.h"
#include "platform/sdl/sound_decode.h"
#include "platform/sdl/sound_piece.h"

namespace zk {

void mix_piece(Piece& piece, Uint8* stream, int len, Uint16 format) {
    for (Voice& v : piece.voices) {
        int done = 0;
        while (v.on && v.held == 0 && done < len) {
            Uint32 end = piece.ready.load(std::memory_order_acquire);
            if (v.at >= end) {
                if (!piece.whole) break;
                if (!v.loop || end == 0) {
                    v.on = false;
                    break;
                }
                v.at = 0;
                continue;
            }
            Uint32 n = std::min(Uint32(len - done), end - v.at);
            SDL_MixAudioFormat(stream + done, piece.samples + v.at, format, n, piece.volume);
            v.at += n;
            done += int(n);
        }
    }
}

namespace {

// A long sound decoding beside the game. Once queued, the worker owns the
// bytes and the decoder until `done`.
struct Decode {
    std::string path;
    std::vector<uint8_t> bytes;
    SoundDecoder decoder;
    Piece* piece = nullptr;
    uint64_t decoded = 0;  // the estimate counted against the budget
    std::atomic<bool> done{false};
    std::atomic<bool> wanted{false};  // a play is asked for: decoded first
};

struct Sound {
    Mix_Chunk* chunk = nullptr;  // a short sound
    Piece* piece = nullptr;      // a long one, in `pieces`
    int first_channel = 0;       // a short sound's channels
    int buffers = 0;
    int next = 0;  // the buffer the next play uses
    std::unique_ptr<Decode> decoding;
    bool failed = false;  // its decode failed: it plays nothing
};

// Sounds that decode to more than this (about 24 s of music) are long.
constexpr uint64_t long_from = uint64_t(4) << 20;
// The pieces of a long sound decoded at load (a quarter of a second each),
// so that it can start even before the thread has come to it.
constexpr int steps_at_load = 2;
// Handles count from 1: the sound slots the game never loads stay at 0, and
// playing them must play nothing.
constexpr int first_handle = 1;
std::vector<Sound> sounds;
int channels_used = 0;
bool audio_open = false;
uint64_t decoded_in_all = 0;  // bytes of every loaded sound at the device's format

// The long sounds' voices, which the music hook mixes on the audio thread.
// Whoever holds this lock must not wait for SDL's audio lock: the hook runs
// under that one.
std::mutex voices_lock;
std::vector<std::unique_ptr<Piece>> pieces;
Uint16 mix_format = AUDIO_S16SYS;

void SDLCALL mix_pieces(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> lock(voices_lock);
    for (auto& piece : pieces) mix_piece(*piece, stream, len, mix_format);
}

// The decodes not yet done. The worker thread decodes a piece at a time of
// the first whose play is asked for, or else of the first loaded.
std::mutex jobs_lock;
std::condition_variable job_done;
std::vector<Decode*> jobs;
SDL_Thread* worker = nullptr;
bool worker_busy = false;

// Allocates nothing: it also says that memory ran out.
void refuse(const char* path, const char* why) {
    kit_log("cannot load sound %s: %s", path ? path : "(null)", why);
}

// Decodes the next piece of a long sound and shows it to its voices; true
// while there is more.
bool decode_step(Decode& d) {
    bool more = false;
    try {
        more = d.decoder.step();
    } catch (const std::bad_alloc&) {
    }
    d.piece->ready.store(Uint32(d.decoder.size()), std::memory_order_release);
    return more;
}

int decode_worker(void*) {
    for (;;) {
        Decode* d = nullptr;
        {
            std::lock_guard<std::mutex> lock(jobs_lock);
            if (jobs.empty()) {
                worker_busy = false;
                return 0;
            }
            auto pick =
                std::find_if(jobs.begin(), jobs.end(), [](Decode* j) { return j->wanted.load(); });
            d = pick == jobs.end() ? jobs.front() : *pick;
        }
        if (decode_step(*d)) continue;
        {
            std::lock_guard<std::mutex> lock(jobs_lock);
            jobs.erase(std::find(jobs.begin(), jobs.end(), d));
            d->done.store(true, std::memory_order_release);
        }
        job_done.notify_all();
    }
}

// A short sound, decoded whole here.
Mix_Chunk* decode_now(const std::vector<uint8_t>& bytes, const SoundInfo& info, std::string& why) {
    SoundDecoder decoder;
    if (!decoder.open(bytes.data(), bytes.size(), info, why)) return nullptr;
    while (decoder.step()) {
    }
    if (decoder.failed()) {
        why = decoder.why();
        return nullptr;
    }
    size_t size = 0;
    Uint8* samples = decoder.release(size);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, Uint32(size));
    if (!chunk) {
        SDL_free(samples);
        why = Mix_GetError();
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    return chunk;
}

// Starts the worker on the decodes queued since it last ran. It waits for
// the next frame, so that the pieces' heads decode at load without waiting
// for a whole piece.
void start_worker() {
    {
        std::unique_lock<std::mutex> lock(jobs_lock);
        if (worker_busy || jobs.empty()) return;
        if (worker) {
            lock.unlock();
            SDL_WaitThread(worker, nullptr);  // it has taken its last job
            lock.lock();
            worker = nullptr;
        }
        worker_busy = true;
        // An SDL thread: SDL frees the error text a failed decode leaves in
        // the thread's own storage only for threads it started itself.
        worker = SDL_CreateThread(decode_worker, "zanverk-decode", nullptr);
        if (worker) return;
        worker_busy = false;
    }
    decode_worker(nullptr);  // no thread to spare: decoded here
}

DeviceFormat device_format() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return DeviceFormat{};
    return DeviceFormat{rate, channels, SDL_AUDIO_BITSIZE(format) / 8};
}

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

bool plays_chunk(const Sound& s, int channel) {
    return Mix_Playing(channel) && Mix_GetChunk(channel) == s.chunk;
}

// Takes over a finished decode (waiting for it if `wait`): the piece is
// whole; a failed one is refused and falls silent.
void settle(Sound& s, bool wait) {
    Decode* d = s.decoding.get();
    if (!d) return;
    if (wait && !d->done.load(std::memory_order_acquire)) {
        start_worker();
        std::unique_lock<std::mutex> lock(jobs_lock);
        job_done.wait(lock, [d] { return d->done.load(std::memory_order_acquire); });
    }
    if (!d->done.load(std::memory_order_acquire)) return;
    bool failed = d->decoder.failed();
    size_t size = 0;
    Uint8* samples = failed ? nullptr : d->decoder.release(size);
    {
        // The samples may move as they are trimmed: not while a voice reads.
        std::lock_guard<std::mutex> lock(voices_lock);
        s.piece->samples = samples;
        s.piece->ready.store(Uint32(size), std::memory_order_release);
        s.piece->whole = true;
        if (failed)
            for (Voice& v : s.piece->voices) v.on = false;
    }
    if (failed) {
        refuse(d->path.c_str(), d->decoder.why().c_str());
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
        kit_log("no sound device (%s); playing silently", Mix_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        audio_open = open_device();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!audio_open) {
        kit_log("no sound at all: %s", Mix_GetError());
        return;
    }
    int rate = 0, channels = 0;
    Mix_QuerySpec(&rate, &mix_format, &channels);
    Mix_HookMusic(mix_pieces, nullptr);
    channels_used = 0;
}

void settle_sounds(bool wait) {
    start_worker();
    for (Sound& s : sounds) settle(s, wait);
}

void forget_sounds() {
    if (!audio_open) return;
    settle_sounds(true);
    Mix_HaltChannel(-1);
    std::vector<std::unique_ptr<Piece>> gone;
    {
        std::lock_guard<std::mutex> lock(voices_lock);
        gone.swap(pieces);
    }
    for (auto& piece : gone) SDL_free(const_cast<Uint8*>(piece->samples));
    for (Sound& s : sounds) Mix_FreeChunk(s.chunk);
    sounds.clear();
    channels_used = 0;
    decoded_in_all = 0;
}

void sound_stop() {
    if (!audio_open) return;
    forget_sounds();
    Mix_HookMusic(nullptr, nullptr);
    if (worker) SDL_WaitThread(worker, nullptr);
    worker = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_open = false;
}

void sounds_frame_shown() {
    std::lock_guard<std::mutex> lock(voices_lock);
    for (auto& piece : pieces)
        for (Voice& v : piece->voices)
            if (v.held > 0) v.held--;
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
        SoundInfo info;
        std::string why;
        // Checked before SDL sees the bytes: SDL takes a WAV's format fields
        // as they come (a rate of 1 Hz overran its conversion buffer),
        // allocates what a chunk claims, and decodes a sound whole, however
        // long; SDL_mixer's other loaders leak on some damaged files.
        if (!read_sound_within_budget(name, device_format(), decoded_in_all, bytes, decoded, why,
                                      &info)) {
            refuse(name, why.c_str());
            return -1;
        }
        sounds.reserve(sounds.size() + 1);
        Sound s;
        if (decoded > long_from) {
            auto piece = std::make_unique<Piece>();
            s.decoding = std::make_unique<Decode>();
            Decode& d = *s.decoding;
            d.path = name;
            d.decoded = decoded;
            d.piece = piece.get();
            d.bytes = std::move(bytes);
            if (!d.decoder.open(d.bytes.data(), d.bytes.size(), info, why)) {
                refuse(name, why.c_str());
                return -1;
            }
            piece->samples = d.decoder.samples();
            for (int i = 0; i < steps_at_load && decode_step(d); ++i) {
            }
            s.piece = piece.get();
            std::lock_guard<std::mutex> lock(voices_lock);
            pieces.push_back(std::move(piece));
        } else {
            s.chunk = decode_now(bytes, info, why);
            if (!s.chunk) {
                refuse(name, why.c_str());
                return -1;
            }
        }
        s.buffers = std::clamp(buffers, 1, most_buffers);
        if (!s.piece) {
            s.first_channel = channels_used;
            channels_used += s.buffers;
            if (Mix_AllocateChannels(-1) < channels_used)
                Mix_AllocateChannels(std::max(channels_used, 300));
        }
        if (s.decoding) {
            std::lock_guard<std::mutex> lock(jobs_lock);
            jobs.push_back(s.decoding.get());
        }
        sounds.push_back(std::move(s));
        decoded_in_all += decoded;
        return int(sounds.size()) - 1 + first_handle;
    } catch (const std::bad_alloc&) {
        refuse(path, "not enough memory to load it");
        return -1;
    }
}

int snd_set_volume(int volume, int handle) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    int v = std::clamp(volume, 0, 255) * MIX_MAX_VOLUME / 255;
    if (s->piece) {
        std::lock_guard<std::mutex> lock(voices_lock);
        s->piece->volume = v;
    } else {
        Mix_VolumeChunk(s->chunk, v);
    }
    return 0;
}

// A long sound plays from its beginning as far as it is decoded, and waits
// there for the rest; until it is whole it counts as playing. It is heard
// from the picture of the frame after the one that asked for it: the game
// asks for a screen's music in the frame that switches to the screen, whose
// picture is still the one before, so the music starts with the screen's
// first picture (the title's, after the loading), however slowly a loaded
// machine draws it.
int snd_play(int handle, int type, int /*from_start*/) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    int buffer = s->next;
    s->next = (s->next + 1) % s->buffers;
    // Type 3 loops; every other type plays once in the background (the game
    // is never held while a sound plays).
    bool loop = type == 3;
    if (s->piece) {
        if (s->decoding) s->decoding->wanted.store(true);
        std::lock_guard<std::mutex> lock(voices_lock);
        s->piece->voices[buffer] = Voice{0, true, loop, core.up ? 2 : 0};
        return 0;
    }
    int channel = s->first_channel + buffer;
    return Mix_PlayChannel(channel, s->chunk, loop ? -1 : 0) == channel ? 0 : -1;
}

int snd_is_playing(int handle) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    if (s->piece) {
        std::lock_guard<std::mutex> lock(voices_lock);
        for (int i = 0; i < s->buffers; ++i)
            if (s->piece->voices[i].on) return 1;
        return 0;
    }
    for (int i = 0; i < s->buffers; ++i)
        if (plays_chunk(*s, s->first_channel + i)) return 1;
    return 0;
}

int snd_stop(int handle) {
    Sound* s = ready_at(handle);
    if (!s) return -1;
    if (s->piece) {
        std::lock_guard<std::mutex> lock(voices_lock);
        for (Voice& v : s->piece->voices) v.on = false;
        return 0;
    }
    for (int i = 0; i < s->buffers; ++i) Mix_HaltChannel(s->first_channel + i);
    return 0;
}

void kit_wait_sounds() {
    settle_sounds(true);
}
