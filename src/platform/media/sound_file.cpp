/*
 * Works out how long a WAV or MP3 plays from its bytes alone, and from that how much memory it
 * would take once decoded, so that an oversized sound is refused before decoding.
 * read_sound_within_budget drives it: it reads the file, has inspect_sound fill a SoundInfo
 * through wav_info or mp3_ticks, converts the length to the device's format with decoded_bytes,
 * and tests the result against two budgets. Lengths are rounded up or taken at their longest. The
 * functions share no changing state.
 */
#include "platform/media/sound_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/media/media_file.h"

namespace zk {

namespace {

uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The default case stands for ADPCM only because wav_info has already refused every format outside
// its known list; call this after that check.
bool bits_fit(uint16_t format, uint16_t bits) {
    switch (format) {
        case wav_pcm:
            return bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case wav_float:
            return bits == 32;
        case wav_a_law:
        case wav_mu_law:
            return bits == 8;
        default:  // the two ADPCMs
            return bits == 4;
    }
}

bool wav_info(const uint8_t* d, size_t size, SoundInfo& out, std::string& why) {
    size_t fmt = 0, fmt_size = 0, data_at = 0, data_size = 0;
    bool has_fmt = false, has_data = false;
    for (size_t at = 12; at + 8 <= size;) {
        uint32_t length = le(d + at + 4, 4);
        // At least 8 bytes remain here, so the subtraction cannot wrap. Passing this test also
        // means the chunk's whole body can be read later without another bounds check.
        if (length > size - at - 8) {
            why = "damaged: its \"" + std::string(reinterpret_cast<const char*>(d + at), 4) +
                  "\" chunk runs past the end of the file";
            return false;
        }
        if (!has_fmt && std::memcmp(d + at, "fmt ", 4) == 0) {
            has_fmt = true;
            fmt = at + 8;
            fmt_size = length;
        } else if (!has_data && std::memcmp(d + at, "data", 4) == 0) {
            has_data = true;
            data_at = at + 8;
            data_size = length;
        }
        // RIFF chunks are padded to an even length and the length field leaves the pad out: a
        // chunk of 5 bytes moves on by 8 + 5 + 1 = 14. If the file ends without the last pad byte,
        // at passes size and the loop simply stops.
        at += 8 + size_t(length) + (length & 1);
    }
    if (!has_fmt || fmt_size < 16) {
        why = "damaged: no format chunk";
        return false;
    }
    if (!has_data) {
        why = "damaged: no sound data";
        return false;
    }
    const uint8_t* f = d + fmt;
    uint16_t format = uint16_t(le(f, 2));
    // The extensible form keeps the real sample format in the first two bytes of its subformat
    // GUID, at offset 24. Everything below then works on that code, not on the wrapper's.
    if (format == wav_extensible && fmt_size >= 40) format = uint16_t(le(f + 24, 2));
    out.format = format;
    out.channels = uint16_t(le(f + 2, 2));
    out.rate = le(f + 4, 4);
    uint16_t align = uint16_t(le(f + 12, 2));
    out.bits = uint16_t(le(f + 14, 2));
    out.block_align = align;
    out.data_at = data_at;
    out.data_size = data_size;
    const uint16_t known[] = {wav_pcm,   wav_ms_adpcm, wav_float,
                              wav_a_law, wav_mu_law,   wav_ima_adpcm};
    if (std::find(std::begin(known), std::end(known), format) == std::end(known)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04x", format);
        why = std::string("a sample format the kit does not play (") + hex + ")";
        return false;
    }
    if (out.channels < 1 || out.channels > 8) {
        why = std::to_string(out.channels) + " channels (the kit plays 1 to 8)";
        return false;
    }
    if (out.rate < wav_rate_min || out.rate > wav_rate_max) {
        why = "a sample rate of " + std::to_string(out.rate) + " Hz (the kit plays " +
              std::to_string(wav_rate_min) + " to " + std::to_string(wav_rate_max) + " Hz)";
        return false;
    }
    if (!bits_fit(format, out.bits)) {
        why = std::to_string(out.bits) + " bits per sample, which its format does not have";
        return false;
    }
    // Sample frames: whole blocks, and for ADPCM the samples a block holds
    // beside the header of each channel (7 bytes and 2 samples for MS, 4
    // bytes and 1 sample for IMA).
    uint64_t per_block = 1, header = 0, header_samples = 0;
    if (format == wav_ms_adpcm) header = 7, header_samples = 2;
    if (format == wav_ima_adpcm) header = 4, header_samples = 1;
    if (header == 0) {
        // Two channels of 16 bits need blocks of 4 bytes. Since channels and bits are at least 1
        // and 8 here, a match also rules out an align of 0, by which the frame count divides.
        if (align != out.channels * out.bits / 8) {
            why = "damaged: blocks of " + std::to_string(align) + " bytes for " +
                  std::to_string(out.channels) + " channels of " + std::to_string(out.bits) +
                  " bits";
            return false;
        }
    } else {
        if (align <= header * out.channels) {
            why = "damaged: ADPCM blocks of " + std::to_string(align) + " bytes";
            return false;
        }
        // Each byte left after the headers holds two 4-bit samples, shared among the channels. A
        // mono IMA block of 512 bytes gives 1 + 508 * 2 = 1017 samples; a stereo MS block of 1024
        // gives 2 + 1010 * 2 / 2 = 1012.
        per_block = header_samples + (align - header * out.channels) * 2 / out.channels;
    }
    // A cut-off last block counts as a whole one, so the estimate does not fall short of the data.
    out.frames = (data_size + align - 1) / align * per_block;
    return true;
}

// ---- MP3 ----

// A tick is 1 / 14112000 s, a whole number of samples at every MPEG rate.
constexpr uint32_t ticks_per_second = 14112000;

const uint16_t kbits[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // 1, layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // 1, layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // 1, layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // 2 and 2.5, I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // 2 and 2.5, II, III
};
// Rows are MPEG 1, 2 and 2.5. Each rate must divide ticks_per_second exactly, or frame_at's tick
// counts would be rounded.
const uint32_t rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

struct Frame {
    uint32_t length = 0;  // bytes, header included
    uint64_t ticks = 0;   // playing time
};

// The MPEG audio frame whose header is at p, if one is. A free-format frame
// (no bitrate given) is taken as its header alone: the shortest it could be.
bool frame_at(const uint8_t* p, Frame& frame) {
    // Reads p[0] to p[2], so the caller must have checked that a header fits. For example ff fb 90
    // is MPEG 1 layer III, 128 kbit/s at 44100 Hz without padding: 144 * 128000 / 44100 gives 417
    // bytes, and 1152 samples of 320 ticks give 368640 ticks.
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return false;
    int version = p[1] >> 3 & 3, layer = p[1] >> 1 & 3;  // version 3: MPEG 1, 2: 2, 0: 2.5
    int bitrate = p[2] >> 4, rate_index = p[2] >> 2 & 3, padding = p[2] >> 1 & 1;
    if (version == 1 || layer == 0 || bitrate == 15 || rate_index == 3) return false;
    bool mpeg1 = version == 3;
    uint32_t rate = rates[mpeg1 ? 0 : version == 2 ? 1 : 2][rate_index];
    // The layer field counts backwards: 3 is layer I, 2 is layer II, 1 is layer III.
    int row = mpeg1 ? 3 - layer : layer == 3 ? 3 : 4;
    uint32_t bps = kbits[row][bitrate] * 1000u;
    uint32_t samples = layer == 3 ? 384 : layer == 2 || mpeg1 ? 1152 : 576;
    frame.ticks = uint64_t(samples) * (ticks_per_second / rate);
    if (bps == 0)
        frame.length = 4;
    else if (layer == 3)
        frame.length = (12 * bps / rate + padding) * 4;
    else
        frame.length = (layer == 2 || mpeg1 ? 144 : 72) * bps / rate + padding;
    return frame.length >= 4;
}

// The longest playing time of any chain of frames that do not overlap: a
// decoder walks from header to header, and wherever it loses its way and
// searches again it still decodes no more than such a chain holds.
uint64_t mp3_ticks(const uint8_t* d, size_t size) {
    constexpr size_t window = 4096;  // above the longest frame (2881 bytes)
    std::vector<uint64_t> best(window, 0);
    // Walks backwards so that the best chain from every later offset is known. Each offset either
    // skips its byte or takes a frame there plus the best chain after it. best is a ring holding
    // only the next 4096 offsets, so window must stay above the longest frame. A frame running
    // past the end counts in full.
    for (size_t p = size; p-- > 0;) {
        uint64_t here = best[(p + 1) % window];
        Frame frame;
        if (d[p] == 0xff && p + 4 <= size && frame_at(d + p, frame)) {
            size_t next = p + frame.length;
            here = std::max(here, frame.ticks + (next >= size ? 0 : best[next % window]));
        }
        best[p % window] = here;
    }
    return best[0];
}

}  // namespace

bool inspect_sound(const uint8_t* data, size_t size, SoundInfo& out, std::string& why) {
    out = SoundInfo{};
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
        out.kind = SoundKind::wav;
        return wav_info(data, size, out, why);
    }
    bool mp3 = size >= 3 &&
               (std::memcmp(data, "ID3", 3) == 0 || (data[0] == 0xff && (data[1] & 0xe0) == 0xe0));
    if (!mp3) {
        why = "not a WAV or MP3 file";
        return false;
    }
    out.kind = SoundKind::mp3;
    // An MP3 may change sample rate between frames, so its length is kept in ticks, with the tick
    // rate standing in for the sample rate; frames / rate is still seconds.
    out.rate = ticks_per_second;
    out.frames = mp3_ticks(data, size);
    if (out.frames == 0) {
        why = "damaged: no MPEG audio frame in it";
        return false;
    }
    return true;
}

uint64_t decoded_bytes(const SoundInfo& info, int rate, int channels, int sample_bytes) {
    if (info.rate == 0 || rate <= 0) return 0;
    // Multiplies before dividing and rounds up. One MP3 frame of 368640 ticks on a 44100 Hz device
    // comes to 1152 frames, or 4608 bytes in 16-bit stereo.
    uint64_t frames = (info.frames * uint64_t(rate) + info.rate - 1) / info.rate;
    return frames * uint64_t(std::max(channels, 1)) * uint64_t(std::max(sample_bytes, 1));
}

uint64_t decoded_budget(SoundKind kind) {
    return kind == SoundKind::mp3 ? mp3_decoded_budget : wav_decoded_budget;
}

bool read_sound_within_budget(const char* path, const DeviceFormat& device, uint64_t in_use,
                              std::vector<uint8_t>& bytes, uint64_t& decoded, std::string& why,
                              SoundInfo* info_out) {
    SoundInfo info;
    if (!read_media_file(path, sound_file_max, bytes, why) ||
        !inspect_sound(bytes.data(), bytes.size(), info, why))
        return false;
    // Set before the budget checks, so decoded can hold a value, and bytes the file, even when the
    // answer is false.
    decoded = decoded_bytes(info, device.rate, device.channels, device.sample_bytes);
    if (decoded > decoded_budget(info.kind)) {
        why = "it would take " + megabytes(decoded) + " decoded, more than the kit keeps for " +
              (info.kind == SoundKind::wav ? "a WAV (" : "an MP3 (") +
              megabytes(decoded_budget(info.kind)) + ")";
        return false;
    }
    // in_use is only read here; the running total is the caller's to keep.
    if (in_use + decoded > sounds_decoded_budget) {
        why = "its " + megabytes(decoded) + " decoded would pass the kit's budget for all " +
              "sounds (" + megabytes(sounds_decoded_budget) + ", of which " + megabytes(in_use) +
              " are in use)";
        return false;
    }
    if (info_out) *info_out = info;
    return true;
}

}  // namespace zk
