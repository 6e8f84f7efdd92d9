// Decoding a checked sound file into samples at the device's format, a
// piece at a time: a WAV straight from its bytes, an MP3 through libmpg123,
// both through an SDL_AudioStream. Beside the file, a decode holds the
// samples it makes and a piece or two, never a whole converted copy; and a
// piece of music can play from the samples decoded so far.
#pragma once

#include <SDL.h>
#include <mpg123.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/sound_file.h"

namespace zk {

class SoundDecoder {
  public:
    SoundDecoder() = default;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;
    ~SoundDecoder();

    // Starts on `size` bytes at `data`, which inspect_sound described as
    // `info` and which must stay put until the decode ends, towards samples
    // at the audio device's format (SDL_mixer's). The samples' room is
    // taken here, once: they never move while the decode runs. false with
    // `why` if it cannot start.
    bool open(const uint8_t* data, size_t size, const SoundInfo& info, std::string& why);
    // Decodes the next piece, about a quarter of a second; false once the
    // sound is decoded to its end or has failed (then `why` says why).
    bool step();
    bool failed() const { return failed_; }
    const std::string& why() const { return why_; }

    // The samples so far: `size` bytes from `samples`.
    const Uint8* samples() const { return out_; }
    size_t size() const { return size_; }
    // Gives up the samples, in SDL's allocator, sized to fit.
    Uint8* release(size_t& size);

  private:
    enum class Widen { none, from_24, from_mu_law, from_a_law };
    bool start_stream(SDL_AudioFormat from, int channels, int rate);
    bool end_stream();
    bool put(const void* piece, size_t bytes);
    bool drain();
    bool step_wav();
    bool step_mp3();
    bool fail(const std::string& why);

    // The device's format.
    int rate_ = 0, channels_ = 0;
    Uint16 format_ = 0;
    // The samples made so far.
    Uint8* out_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    // The conversion: what it is given, and how much so far.
    SDL_AudioStream* stream_ = nullptr;
    int stream_rate_ = 0;
    size_t stream_frame_ = 0, stream_frames_ = 0, stream_from_ = 0;
    uint8_t stream_silence_ = 0;
    bool failed_ = false, ended_ = false;
    std::string why_;
    // A WAV: its frames still to convert, and how.
    const uint8_t* in_ = nullptr;
    size_t frames_left_ = 0, in_frame_ = 0;
    int in_channels_ = 0;
    Widen widen_ = Widen::none;
    Uint8* adpcm_ = nullptr;  // SDL's decode of an ADPCM WAV, 16 bits
    std::vector<uint8_t> wide_;
    // An MP3: the decoder reading the bytes.
    mpg123_handle* mp3_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t data_size_ = 0, read_at_ = 0;
    static mpg123_ssize_t read_mp3(void* self, void* buffer, size_t bytes);
};

}  // namespace zk
