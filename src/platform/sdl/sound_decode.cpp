/*
 * Turns the bytes of a WAV or MP3 into samples at the audio device's rate, format and channel
 * count. open takes the output buffer at its full size and prepares the source; after that step
 * does the work, one piece per call. A piece goes through put into the SDL audio stream, and drain
 * appends what comes out to the buffer. end_stream pushes out the stream's tail and trims the
 * padding. Errors met while stepping go through fail, which stops further steps and keeps the
 * reason.
 */
#include "platform/sdl/sound_decode.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "platform/media/media_file.h"

namespace zk {

namespace {

// Mu-law bytes are stored complemented, hence the inversion first. The low four bits are the
// mantissa, the next three a shift, and 0x84 is a bias added before the shift and taken off after
// it. So 0xff gives 0, and 0x00 gives 132 - (252 << 7) = -32124.
int16_t from_mu_law(uint8_t u) {
    u = uint8_t(~u);
    int t = ((u & 0x0f) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return int16_t(u & 0x80 ? 0x84 - t : t - 0x84);
}

// A-law has every other bit inverted, which the 0x55 undoes. Here a set top bit means positive,
// the reverse of the mu-law above. Segment 0 has no implied leading bit and segments 0 and 1 are
// not shifted: 0xd5 gives 8, and 0x2a gives -(504 << 6) = -32256.
int16_t from_a_law(uint8_t a) {
    a ^= 0x55;
    int t = (a & 0x0f) << 4, segment = (a & 0x70) >> 4;
    t += segment == 0 ? 8 : 0x108;
    if (segment > 1) t <<= segment - 1;
    return int16_t(a & 0x80 ? t : -t);
}

}  // namespace

// After release out_ is null, so samples handed to the caller are not freed here.
SoundDecoder::~SoundDecoder() {
    SDL_FreeAudioStream(stream_);
    SDL_free(out_);
    SDL_FreeWAV(adpcm_);
    if (mp3_) mpg123_delete(mp3_);
}

bool SoundDecoder::fail(const std::string& why) {
    failed_ = true;
    why_ = why;
    return false;
}

bool SoundDecoder::open(const uint8_t* data, size_t size, const SoundInfo& info, std::string& why) {
    if (!Mix_QuerySpec(&rate_, &format_, &channels_)) {
        why = "no sound device";
        return false;
    }
    int sample_bytes = SDL_AUDIO_BITSIZE(format_) / 8;
    // An MP3's playing time is the most its frames could hold, a WAV's is
    // exact; a resampler may give a few samples more.
    capacity_ =
        decoded_bytes(info, rate_, channels_, sample_bytes) + size_t(64 * channels_ * sample_bytes);
    // Pages are taken as samples fill them: an overestimate costs nothing.
    out_ = static_cast<Uint8*>(SDL_malloc(capacity_));
    if (!out_) {
        why = "not enough memory to decode it";
        return false;
    }
    if (info.kind == SoundKind::mp3) {
        data_ = data;
        data_size_ = size;
        int error = MPG123_OK;
        mp3_ = mpg123_new(nullptr, &error);
        if (!mp3_) {
            why = mpg123_plain_strerror(error);
            return false;
        }
        mpg123_param(mp3_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // 16-bit samples at the file's own rate; the stream resamples them.
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        // Every output format is cleared and only signed 16-bit allowed back, because step_mp3
        // starts its stream as AUDIO_S16SYS without looking at the encoding.
        mpg123_format_none(mp3_);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(mp3_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // The decoder keeps `this` and passes it to read_mp3, so the object has to stay at its
        // address while mp3_ lives. No cleanup callback is needed, as the bytes belong to the
        // caller.
        if (mpg123_replace_reader_handle(mp3_, read_mp3, nullptr, nullptr) != MPG123_OK ||
            mpg123_open_handle(mp3_, this) != MPG123_OK) {
            why = mpg123_strerror(mp3_);
            return false;
        }
        return true;
    }
    // A WAV: its samples straight from the file. SDL decodes the ADPCMs, whole,
    // into 16-bit samples first, which must then fit a WAV's budget themselves.
    SDL_AudioFormat from = 0;
    int in_bytes = info.bits / 8, in_rate = int(info.rate);
    in_channels_ = info.channels;
    // Both the offset and the length are clamped to the file: a chunk said to run past the end is
    // cut short, and one that starts past it leaves 0 bytes, refused below as no sound data.
    in_ = data + std::min(info.data_at, size);
    size_t available = std::min(info.data_size, size - std::min(info.data_at, size));
    switch (info.format) {
        case wav_pcm:
            from = in_bytes == 1 ? AUDIO_U8 : in_bytes == 2 ? AUDIO_S16LSB : AUDIO_S32LSB;
            // SDL has no packed 24-bit format, so step_wav widens these samples to native 32-bit
            // ones before the stream sees them.
            if (in_bytes == 3) from = AUDIO_S32SYS, widen_ = Widen::from_24;
            break;
        case wav_float:
            from = AUDIO_F32LSB;
            break;
        case wav_mu_law:
        case wav_a_law:
            from = AUDIO_S16SYS;
            widen_ = info.format == wav_mu_law ? Widen::from_mu_law : Widen::from_a_law;
            break;
        default: {
            // Checked before SDL decodes, since SDL allocates the whole result at once: 1,000,000
            // stereo frames would take 4,000,000 bytes.
            uint64_t widened = info.frames * info.channels * 2;
            if (widened > wav_decoded_budget) {
                why = "its ADPCM samples would take " + megabytes(widened) +
                      " decoded to 16 bits, more than the kit keeps for a WAV (" +
                      megabytes(wav_decoded_budget) + ")";
                return false;
            }
            SDL_AudioSpec spec{};
            Uint32 length = 0;
            SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
            if (!rw || !SDL_LoadWAV_RW(rw, 0, &spec, &adpcm_, &length)) {
                why = SDL_GetError();
                if (rw) SDL_RWclose(rw);
                return false;
            }
            SDL_RWclose(rw);
            // From here the source is SDL's decoded copy, so format, frame size, channels and rate
            // all come from its spec instead of the file's header.
            from = spec.format;
            in_bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
            in_channels_ = spec.channels;
            in_rate = spec.freq;
            in_ = adpcm_;
            available = length;
        }
    }
    in_frame_ = size_t(in_channels_) * size_t(in_bytes);
    // Only whole frames count: 4003 bytes of 4-byte frames give 1000, and the last 3 bytes are
    // dropped.
    frames_left_ = available / in_frame_;
    if (frames_left_ == 0) {
        why = "damaged: no sound data";
        return false;
    }
    if (!start_stream(from, in_channels_, in_rate)) {
        why = why_;
        return false;
    }
    return true;
}

// Notes where in the output this stream's samples begin, so that end_stream trims only its own
// part when an MP3 goes through several streams. Unsigned 8-bit silence is 0x80, not 0.
bool SoundDecoder::start_stream(SDL_AudioFormat from, int channels, int rate) {
    stream_ = SDL_NewAudioStream(from, Uint8(channels), rate, format_, Uint8(channels_), rate_);
    stream_rate_ = rate;
    stream_frame_ = size_t(channels) * SDL_AUDIO_BITSIZE(from) / 8;
    stream_frames_ = 0;
    stream_from_ = size_;
    stream_silence_ = from == AUDIO_U8 ? 0x80 : 0;
    return stream_ || fail(SDL_GetError());
}

// SDL's resampler holds back the last few hundred frames it was given until
// more come, even past a flush: silence after them pushes them out, and what
// the silence adds beyond the samples' own length is cut off.
bool SoundDecoder::end_stream() {
    if (!stream_) return true;
    // Taken before the silence goes in, because put counts the silence as frames given too.
    size_t given = stream_frames_;
    std::vector<uint8_t> silence(size_t(std::max(4096, stream_rate_ / 4)) * stream_frame_,
                                 stream_silence_);
    bool ok = put(silence.data(), silence.size()) &&
              (SDL_AudioStreamFlush(stream_) == 0 || fail(SDL_GetError())) && drain();
    size_t frame = size_t(channels_) * SDL_AUDIO_BITSIZE(format_) / 8;
    // The samples' own length at the device's rate, rounded up: 1000 frames at 44100 Hz make 1089
    // at 48000 Hz, not 1088.
    uint64_t frames =
        (uint64_t(given) * uint64_t(rate_) + uint64_t(stream_rate_) - 1) / uint64_t(stream_rate_);
    size_ = std::min(size_, stream_from_ + size_t(frames) * frame);
    SDL_FreeAudioStream(stream_);
    stream_ = nullptr;
    return ok;
}

// Takes what the stream has ready, as far as there is room: the room was
// made for the most the file could hold.
bool SoundDecoder::drain() {
    size_t frame = size_t(channels_) * SDL_AUDIO_BITSIZE(format_) / 8;
    int ready = SDL_AudioStreamAvailable(stream_);
    // Rounded down to whole frames, since SDL refuses a request for part of one.
    size_t room = (capacity_ - size_) / frame * frame;
    int take = int(std::min(size_t(std::max(ready, 0)), room));
    if (take > 0) {
        int got = SDL_AudioStreamGet(stream_, out_ + size_, take);
        if (got < 0) return fail(SDL_GetError());
        size_ += size_t(got);
    }
    // What found no room is dropped, so the silence from end_stream cannot write past the buffer.
    if (ready > take) SDL_AudioStreamClear(stream_);
    return true;
}

// Counts frames at the source's rate, which end_stream later converts into the length to keep.
bool SoundDecoder::put(const void* piece, size_t bytes) {
    if (SDL_AudioStreamPut(stream_, piece, int(bytes)) != 0) return fail(SDL_GetError());
    stream_frames_ += bytes / stream_frame_;
    return drain();
}

bool SoundDecoder::step() {
    if (failed_ || ended_) return false;
    return mp3_ ? step_mp3() : step_wav();
}

bool SoundDecoder::step_wav() {
    // The call after the last piece ends the stream and returns false. A failure in end_stream
    // shows only through failed().
    if (frames_left_ == 0) {
        ended_ = true;
        end_stream();
        return false;
    }
    // A quarter of a second, 11026 frames at 44100 Hz; the 1 added keeps the piece from being
    // empty at rates below 4 Hz.
    size_t n = std::min(frames_left_, size_t(stream_rate_ / 4 + 1));
    size_t samples = n * size_t(in_channels_);
    const void* piece = in_;
    size_t bytes = n * in_frame_;
    if (widen_ != Widen::none) {
        wide_.resize(samples * (widen_ == Widen::from_24 ? 4 : 2));
        for (size_t i = 0; i < samples; ++i) {
            if (widen_ == Widen::from_24) {
                // The three little-endian bytes go into the top of the word, which puts the sign
                // in bit 31 and scales the sample to 32 bits: ff ff ff becomes 0xffffff00, or
                // -256.
                uint32_t v = uint32_t(in_[3 * i]) << 8 | uint32_t(in_[3 * i + 1]) << 16 |
                             uint32_t(in_[3 * i + 2]) << 24;
                std::memcpy(&wide_[4 * i], &v, 4);
            } else {
                int16_t v = widen_ == Widen::from_mu_law ? from_mu_law(in_[i]) : from_a_law(in_[i]);
                std::memcpy(&wide_[2 * i], &v, 2);
            }
        }
        piece = wide_.data();
        bytes = wide_.size();
    }
    in_ += n * in_frame_;
    frames_left_ -= n;
    return put(piece, bytes);
}

bool SoundDecoder::step_mp3() {
    // Measured in output bytes at two a sample: 44100 for stereo at 44100 Hz. One MP3 frame is far
    // shorter than that, so the loop gathers several.
    size_t from = size_, enough = size_t(rate_ / 4) * size_t(channels_) * 2;
    while (size_ - from < enough) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        int result = mpg123_decode_frame(mp3_, &number, &audio, &bytes);
        // This also comes ahead of the first audio, so the first stream is made here; end_stream
        // then has none to end and returns true.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mp3_, &rate, &channels, &encoding);
            // A stream whose rate changes midway: what was before goes out first.
            if (!end_stream() || !start_stream(AUDIO_S16SYS, channels, int(rate))) return false;
            continue;
        }
        if (result == MPG123_OK) {
            if (bytes > 0 && stream_ && !put(audio, bytes)) return false;
            continue;
        }
        // The end, or frames the decoder cannot follow: what came before
        // them plays.
        ended_ = true;
        if (!end_stream()) return false;
        // Damage after some sound counts as a normal end, with failed() still false; only a file
        // that gave no samples at all fails.
        if (size_ == 0)
            return fail(result == MPG123_DONE ? "damaged: no sound in it"
                                              : std::string("damaged: ") + mpg123_strerror(mp3_));
        return false;
    }
    return true;
}

// Copies the next bytes from memory and moves read_at_ on. Once all are read it returns 0, which
// mpg123 takes as the end of the file.
mpg123_ssize_t SoundDecoder::read_mp3(void* self, void* buffer, size_t bytes) {
    auto* d = static_cast<SoundDecoder*>(self);
    size_t n = std::min(bytes, d->data_size_ - d->read_at_);
    std::memcpy(buffer, d->data_ + d->read_at_, n);
    d->read_at_ += n;
    return mpg123_ssize_t(n);
}

Uint8* SoundDecoder::release(size_t& size) {
    size = size_;
    Uint8* samples = out_;
    // If shrinking fails the old block is still valid and is handed over at its full size. Asking
    // for at least one byte avoids a realloc to size 0.
    if (auto* tight = static_cast<Uint8*>(SDL_realloc(out_, std::max<size_t>(size_, 1))))
        samples = tight;
    out_ = nullptr;
    size_ = capacity_ = 0;
    return samples;
}

}  // namespace zk
