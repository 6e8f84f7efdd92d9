// Sounds on SDL's silent device, which keeps real time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "platform/kit.h"
#include "platform/kit_impl.h"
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
