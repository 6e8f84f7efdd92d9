// Sounds on SDL's silent device, which keeps real time.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_impl.h"
#include "platform/media/sound_file.h"
#include "platform/sdl/sound_decode.h"
#include "platform/sdl/sound_piece.h"
#include "support.h"

namespace {

// A mono 16-bit 44.1 kHz tone of `ms` milliseconds.
std::string write_wav(const std::string& name, int ms) {
    uint32_t samples = uint32_t(44100 * ms / 1000), bytes = samples * 2;
    std::string path = temp_path(name);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(i % 100 < 50 ? 3000 : -3000));
    return path;
}

TEST(Sound, PlaysOnItsBuffersInTurnAndStops) {
    int tone = snd_load(write_wav("long.wav", 2000).c_str(), 3, -1);
    ASSERT_GE(tone, 0);
    EXPECT_EQ(snd_is_playing(tone), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(snd_play(tone, 1, 1), 0);
    EXPECT_EQ(snd_is_playing(tone), 1);
    EXPECT_EQ(snd_set_volume(128, tone), 0);
    EXPECT_EQ(snd_stop(tone), 0);
    EXPECT_EQ(snd_is_playing(tone), 0);
}

TEST(Sound, EndsWhenItsLengthHasPassed) {
    int blip = snd_load(write_wav("blip.wav", 500).c_str(), 3, -1);
    ASSERT_GE(blip, 0);
    Uint64 start = SDL_GetTicks64();
    snd_play(blip, 1, 1);
    EXPECT_EQ(snd_is_playing(blip), 1);
    SDL_Delay(100);
    // Checked only while the busy machine has really let less time pass.
    if (SDL_GetTicks64() - start < 400) {
        EXPECT_EQ(snd_is_playing(blip), 1) << "within its 500 ms";
    }
    while (SDL_GetTicks64() - start < 1200) SDL_Delay(50);
    EXPECT_EQ(snd_is_playing(blip), 0);
}

TEST(Sound, StoppingOneSoundLeavesTheOthers) {
    int a = snd_load(write_wav("a.wav", 2000).c_str(), 3, -1);
    int b = snd_load(write_wav("b.wav", 2000).c_str(), 3, -1);
    for (int i = 0; i < 4; ++i) snd_play(a, 1, 1);  // wraps around its three buffers
    snd_play(b, 1, 1);
    snd_stop(a);
    EXPECT_EQ(snd_is_playing(a), 0);
    EXPECT_EQ(snd_is_playing(b), 1);
    snd_stop(b);
}

// What the device was given, mix by mix (on the audio thread).
struct Mixes {
    std::atomic<int> done{0};         // mixes finished
    std::atomic<int> after{1 << 30};  // count only sound in mixes finished past this one
    std::atomic<int> first_heard{0};  // the first of those with sound in it (0: none yet)
};

void SDLCALL listen(void* data, Uint8* stream, int len) {
    auto* mixes = static_cast<Mixes*>(data);
    int n = ++mixes->done;
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    bool heard = false;
    for (int i = 0; i < len / 2 && !heard; ++i) heard = samples[i] != 0;
    if (heard && n > mixes->after && mixes->first_heard == 0) mixes->first_heard = n;
}

// An effect asked for in a frame is in the device's buffer no later than the
// first mix that starts after that frame's picture is shown, without
// waiting for another frame.
TEST(Sound, AnEffectIsInTheFirstMixAfterItsFramesPicture) {
    int blip = snd_load(write_wav("request.wav", 300).c_str(), 3, -1);
    ASSERT_GE(blip, 0);
    Mix_HaltChannel(-1);
    static Mixes mixes;
    Mix_SetPostMix(listen, &mixes);
    fresh_frame();
    mixes.after = mixes.done.load();
    ASSERT_EQ(snd_play(blip, 1, 1), 0);
    ASSERT_EQ(sys_present(), 0);
    // The mix under way when the picture was shown, if any, then the next.
    int latest = mixes.done + 2;
    for (int waited = 0; waited < 3000 && mixes.done <= latest + 2; waited += 10) SDL_Delay(10);
    Mix_SetPostMix(nullptr, nullptr);
    snd_stop(blip);
    ASSERT_GT(mixes.done, latest) << "the device mixes in real time";
    EXPECT_NE(mixes.first_heard, 0);
    EXPECT_LE(mixes.first_heard, latest);
}

// Music decodes beside the game: snd_load returns at once, and a play asked
// for meanwhile starts from the beginning once the sound is ready, unless a
// stop called it off.
TEST(Sound, ALongSoundPlaysOnceDecodedUnlessStoppedMeanwhile) {
    std::string music = write_wav("music.wav", 30000);  // 5.3 MB at the device's format
    int played = snd_load(music.c_str(), 3, -1), stopped = snd_load(music.c_str(), 3, -1);
    ASSERT_GE(played, 0);
    ASSERT_GE(stopped, 0);
    EXPECT_EQ(snd_set_volume(128, played), 0);
    EXPECT_EQ(snd_is_playing(played), 0);
    EXPECT_EQ(snd_play(played, 3, 1), 0);
    EXPECT_EQ(snd_is_playing(played), 1) << "asked for, it counts as playing";
    EXPECT_EQ(snd_play(stopped, 3, 1), 0);
    EXPECT_EQ(snd_stop(stopped), 0);
    EXPECT_EQ(snd_is_playing(stopped), 0);
    kit_wait_sounds();
    EXPECT_EQ(snd_is_playing(played), 1) << "and really plays once decoded";
    EXPECT_EQ(snd_is_playing(stopped), 0) << "the stop called its play off";
    EXPECT_EQ(snd_stop(played), 0);
    EXPECT_EQ(snd_is_playing(played), 0);
}

// A WAV of `frames` copies of one sample frame, with the given format fields.
std::vector<uint8_t> wav_of(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                            const std::vector<uint8_t>& frame, uint32_t frames) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto text = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    uint32_t bytes = uint32_t(frame.size()) * frames;
    text("RIFF");
    put(36 + bytes, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * uint32_t(frame.size()), 4);
    put(uint32_t(frame.size()), 2);
    put(bits, 2);
    text("data");
    put(bytes, 4);
    for (uint32_t i = 0; i < frames; ++i) b.insert(b.end(), frame.begin(), frame.end());
    return b;
}

// Every kind of WAV sample the kit converts itself, each a steady level
// from 8 kHz mono to the device's format: the length scales with the rate,
// and the level comes out as the 16-bit sample it stands for (the laws' by
// their standard tables).
TEST(SoundDecoder, EveryWavSampleFormatKeepsItsLevelAndLength) {
    struct Case {
        const char* name;
        uint16_t format, bits;
        std::vector<uint8_t> frame;
        int level;  // as a 16-bit sample
    } cases[] = {
        {"8-bit", zk::wav_pcm, 8, {0xc0}, 16384},
        {"16-bit", zk::wav_pcm, 16, {0x00, 0xc0}, -16384},
        {"24-bit", zk::wav_pcm, 24, {0x00, 0x00, 0x40}, 16384},
        {"32-bit", zk::wav_pcm, 32, {0x00, 0x00, 0x00, 0xc0}, -16384},
        {"float", zk::wav_float, 32, {0x00, 0x00, 0x00, 0x3f}, 16384},
        {"mu-law", zk::wav_mu_law, 8, {0x80}, 32124},
        {"A-law", zk::wav_a_law, 8, {0xaa}, 32256},
    };
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = wav_of(c.format, 1, 8000, c.bits, c.frame, 8000);
        zk::SoundInfo info;
        std::string why;
        ASSERT_TRUE(zk::inspect_sound(bytes.data(), bytes.size(), info, why)) << c.name << why;
        zk::SoundDecoder decoder;
        ASSERT_TRUE(decoder.open(bytes.data(), bytes.size(), info, why)) << c.name << why;
        while (decoder.step()) {
        }
        ASSERT_FALSE(decoder.failed()) << c.name << decoder.why();
        size_t frames = decoder.size() / size_t(2 * channels);
        EXPECT_NEAR(double(frames), rate, 64) << c.name;
        int16_t middle = 0;
        std::memcpy(&middle, decoder.samples() + frames / 2 * size_t(2 * channels), 2);
        EXPECT_NEAR(middle, c.level, 200) << c.name;
    }
}

// A piece plays from what is decoded so far: a voice that catches up with
// the decoder waits, silent, where it is, and goes on from there with the
// next samples, with no gap and nothing played twice; at the end of the whole
// piece it stops, or starts again if it loops.
TEST(SoundPiece, PlaysWhatIsDecodedAndWaitsForTheRest) {
    std::vector<int16_t> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i + 1);
    zk::Piece piece;
    piece.samples = reinterpret_cast<const Uint8*>(samples.data());
    piece.ready = 1000 * 2;
    piece.voices[0] = zk::Voice{0, true, false};
    piece.voices[1] = zk::Voice{0, true, true};
    auto mix = [&](int n) {
        std::vector<int16_t> out(size_t(n), 0);
        zk::mix_piece(piece, reinterpret_cast<Uint8*>(out.data()), n * 2, AUDIO_S16SYS);
        return out;
    };
    piece.voices[1].on = false;
    std::vector<int16_t> out = mix(1500);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[999], 1000);
    EXPECT_EQ(out[1000], 0) << "past the decoder: silence";
    EXPECT_TRUE(piece.voices[0].on) << "and still playing";
    piece.ready = 3000 * 2;
    out = mix(1000);
    EXPECT_EQ(out[0], 1001) << "on from where it waited";
    EXPECT_EQ(out[999], 2000);
    piece.ready = 4000 * 2;
    piece.whole = true;
    piece.voices[1] = zk::Voice{2 * 2000, true, true};
    out = mix(2500);
    EXPECT_EQ(out[1999], 4000 + 4000) << "both voices at the last sample";
    EXPECT_EQ(out[2000], 1) << "the first has stopped, the looping one started again";
    EXPECT_FALSE(piece.voices[0].on);
    EXPECT_TRUE(piece.voices[1].on);
    out = mix(10);
    EXPECT_EQ(out[0], 501) << "and goes on";
}

// Music asked for in a frame is heard from the next frame's picture: until
// then its voice is silent and keeps its place at the first sample.
TEST(SoundPiece, AHeldVoiceWaitsAtItsStart) {
    std::vector<int16_t> samples{7, 8, 9};
    zk::Piece piece;
    piece.samples = reinterpret_cast<const Uint8*>(samples.data());
    piece.ready = 3 * 2;
    piece.whole = true;
    piece.voices[0] = zk::Voice{0, true, true, 1};
    std::vector<int16_t> out(4, 0);
    zk::mix_piece(piece, reinterpret_cast<Uint8*>(out.data()), 8, AUDIO_S16SYS);
    EXPECT_EQ(out, std::vector<int16_t>(4, 0));
    EXPECT_EQ(piece.voices[0].at, 0u);
    piece.voices[0].held = 0;
    zk::mix_piece(piece, reinterpret_cast<Uint8*>(out.data()), 8, AUDIO_S16SYS);
    EXPECT_EQ(out, (std::vector<int16_t>{7, 8, 9, 7}));
}

TEST(Sound, BadHandlesAndFilesGiveMinusOne) {
    for (int handle : {-1, 4096}) {
        EXPECT_EQ(snd_is_playing(handle), -1);
        EXPECT_EQ(snd_play(handle, 1, 1), -1);
        EXPECT_EQ(snd_stop(handle), -1);
        EXPECT_EQ(snd_set_volume(100, handle), -1);
    }
    std::string garbage = temp_path("garbage.wav");
    std::ofstream(garbage) << "RIFF....WAVEfmt nonsense";
    EXPECT_EQ(snd_load(garbage.c_str(), 3, -1), -1);
    EXPECT_EQ(snd_load(temp_path("missing.mp3").c_str(), 3, -1), -1);
    EXPECT_EQ(snd_load(temp_path("").c_str(), 3, -1), -1) << "a directory";
}

}  // namespace
