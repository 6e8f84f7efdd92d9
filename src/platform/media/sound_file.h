// What a sound file's bytes say before any decoder sees them: its kind, the
// format fields of a WAV, and how long it plays, so that a kit can refuse a
// sound whose decoded samples would not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk {

enum class SoundKind { wav, mp3 };

// What a kit keeps of one sound decoded at its device's format, and of all
// of them: an effect is seconds long, a piece of music minutes (64 MB is six
// minutes at 44.1 kHz stereo). A sound's file and its samples together stay
// under 100 MB: a WAV's file is under 64 MB, and an MP3's is under a third
// of its samples whatever its bitrate.
constexpr uint64_t wav_decoded_budget = uint64_t(32) << 20;
constexpr uint64_t mp3_decoded_budget = uint64_t(64) << 20;
constexpr uint64_t sounds_decoded_budget = uint64_t(256) << 20;
// The largest sound file read at all.
constexpr size_t sound_file_max = size_t(64) << 20;

// The sample rates a WAV may have.
constexpr uint32_t wav_rate_min = 4000, wav_rate_max = 192000;

struct SoundInfo {
    SoundKind kind = SoundKind::wav;
    // The playing time: `frames` sample frames at `rate` per second. An MP3's
    // is the most its frames could hold, whichever way a decoder walks them.
    uint64_t frames = 0;
    uint32_t rate = 0;
    // A WAV's format fields (the format inside an extensible header), and
    // where its samples are: `data_size` bytes from `data_at`.
    uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
    size_t data_at = 0, data_size = 0;
};

// A WAV's sample formats.
enum WavFormat : uint16_t {
    wav_pcm = 1,
    wav_ms_adpcm = 2,
    wav_float = 3,
    wav_a_law = 6,
    wav_mu_law = 7,
    wav_ima_adpcm = 0x11,
    wav_extensible = 0xfffe,
};

// A WAV (RIFF/WAVE) or MP3 by its first bytes. A WAV must keep every chunk
// within the file and have a format SDL-like decoders take: PCM (8, 16, 24,
// 32 bits), float (32, 64), A-law or mu-law (8), MS or IMA ADPCM (4), or
// those in an extensible header; 1 to 8 channels; a sample rate from
// wav_rate_min to wav_rate_max; a block size that matches. An MP3 must hold
// at least one frame. false with `why` otherwise.
bool inspect_sound(const uint8_t* data, size_t size, SoundInfo& out, std::string& why);

// The bytes the sound takes decoded at a device's rate, channels and bytes
// per sample (rounded up).
uint64_t decoded_bytes(const SoundInfo& info, int rate, int channels, int sample_bytes);

// The budget of one sound of this kind.
uint64_t decoded_budget(SoundKind kind);

// A device's format: the samples a kit's sounds are decoded to.
struct DeviceFormat {
    int rate = 0, channels = 0, sample_bytes = 0;
};

// Reads a sound file and checks it before any decoder sees its bytes: a
// sound the kit takes, whose `decoded` size at the device's format fits its
// kind's budget and, beside the `in_use` bytes of the sounds already
// loaded, the budget of all sounds; what it found in `info` if asked. false
// with `why` otherwise.
bool read_sound_within_budget(const char* path, const DeviceFormat& device, uint64_t in_use,
                              std::vector<uint8_t>& bytes, uint64_t& decoded, std::string& why,
                              SoundInfo* info = nullptr);

}  // namespace zk
