// The shared checks over a sound's bytes: the playing time the kit budgets an
// MP3 by must not fall short of any way a decoder could walk its frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/sound_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes for 1152 samples.
const uint8_t mpeg1_header[4] = {0xff, 0xfb, 0x90, 0x00};
// MPEG-2.5 layer III, 8 kbit/s, 8 kHz: 72 bytes for 576 samples.
const uint8_t tiny_header[4] = {0xff, 0xe3, 0x18, 0xc0};

void frame(Bytes& b, const uint8_t* header, size_t length) {
    b.insert(b.end(), header, header + 4);
    b.resize(b.size() + length - 4, 0);
}

Bytes frames(const uint8_t* header, size_t length, int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) frame(b, header, length);
    return b;
}

double seconds(const Bytes& b) {
    zk::SoundInfo info;
    std::string why;
    if (!zk::inspect_sound(b.data(), b.size(), info, why)) return -1;
    return double(info.frames) / info.rate;
}

TEST(SoundBytes, AnMp3PlaysNoShorterThanItsLongestChainOfFrames) {
    // A long frame whose body holds five tiny ones, as a decoder that lost
    // its way inside it would find them, then ten long frames.
    Bytes hiding = frames(mpeg1_header, 417, 1);
    for (int i = 0; i < 5; ++i)
        std::copy(tiny_header, tiny_header + 4, hiding.begin() + 4 + 72 * i);
    Bytes after = frames(mpeg1_header, 417, 10);
    hiding.insert(hiding.end(), after.begin(), after.end());
    Bytes free_format;
    for (int i = 0; i < 10; ++i) frame(free_format, Bytes{0xff, 0xfb, 0x00, 0x00}.data(), 40);
    struct Case {
        const char* name;
        Bytes file;
        double at_least;  // seconds
    } cases[] = {
        {"MPEG-1 frames back to back", frames(mpeg1_header, 417, 100), 100 * 1152 / 44100.0},
        {"tiny 8 kHz frames", frames(tiny_header, 72, 20), 20 * 576 / 8000.0},
        {"tiny frames hidden in a long one", hiding, 5 * 576 / 8000.0 + 10 * 1152 / 44100.0},
        {"free-format frames, of no stated length", free_format, 10 * 1152 / 44100.0},
    };
    for (const Case& c : cases) {
        double s = seconds(c.file);
        EXPECT_GE(s, c.at_least - 1e-9) << c.name;
        // Not wildly more either, or a valid file would be refused.
        EXPECT_LT(s, c.at_least * 1.5 + 0.1) << c.name;
    }
    EXPECT_EQ(seconds(Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 1, 2, 3}), -1) << "no frame";
}

}  // namespace
