// The replay link's codec: its deflate against zlib's both ways, and the
// link's decoder on every kind of bad link, each refused in words.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "replay/deflate.h"
#include "replay/link_bytes.h"
#include "replay/replay_link.h"

namespace {

// Inflates a raw deflate stream with zlib in a single call. The buffer has one byte more than the
// expected size, so a stream that holds a byte too many comes back longer and fails the caller's
// comparison.
byte_vector zlib_inflate(const byte_vector& packed, size_t size) {
    byte_vector out(size + 1);
    z_stream z{};
    // Negative window bits tell zlib to expect a bare stream, without its own header and check
    // sum; 15 is the full 32 KB window.
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = const_cast<uint8_t*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    // inflate stops at the end of the last block, so input left over here means that the coder
    // wrote something after its own end.
    EXPECT_EQ(z.avail_in, 0u) << "zlib left bytes unread";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

byte_vector zlib_deflate(const byte_vector& data, int level, int strategy) {
    // There is no loop around deflate: one call with Z_FINISH has to take everything, so the room
    // for the worst case is set aside first.
    byte_vector out(compressBound(static_cast<uLong>(data.size())) + 64);
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Inputs that reach every part of both coders: nothing, one byte, noise
// (stored blocks), text (fixed and dynamic codes), one byte over and over
// (matches of 258 at distance 1), and a pattern repeated past the window.
std::vector<std::pair<std::string, byte_vector>> samples() {
    std::mt19937 random(7);
    // 70,000 bytes is more than the 65,535 that one stored block can hold, so noise needs several
    // blocks.
    byte_vector noise(70000), text, same(5000, 'a'), far;
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    // The lines repeat after 97 rounds, some 2,200 bytes, which is well inside the window and
    // gives long matches at a steady distance.
    for (int i = 0; i < 3000; i++) {
        std::string word = "frame " + std::to_string(i % 97) + " LEFT Z LSHIFT\n";
        text.insert(text.end(), word.begin(), word.end());
    }
    byte_vector block(40000);
    for (uint8_t& b : block) b = static_cast<uint8_t>(random() % 7);
    far = block;
    // The copy starts 40,000 bytes after its source, and deflate reaches back at most 32,768, so a
    // coder that matched it there would write a distance that cannot be expressed.
    far.insert(far.end(), block.begin(), block.begin() + 1000);
    return {{"empty", {}},
            {"one byte", {42}},
            {"noise", noise},
            {"text", text},
            {"one byte over and over", same},
            {"a pattern 40,000 bytes back", far}};
}

// Each direction has zlib at one end, so a mistake that our coder and decoder share cannot cancel
// itself out.
TEST(Deflate, ZlibInflatesOursAndOursInflatesZlibs) {
    for (const auto& [name, data] : samples()) {
        SCOPED_TRACE(name);
        byte_vector ours = deflate_raw({data});
        EXPECT_EQ(zlib_inflate(ours, data.size()), data);
        // In parts, each with codes of its own, matches reaching back across.
        if (data.size() > 3) {
            size_t third = data.size() / 3;
            byte_vector a(data.begin(), data.begin() + third), b(data.begin() + third, data.end());
            // The empty part in the middle must neither add output nor end the stream early.
            EXPECT_EQ(zlib_inflate(deflate_raw({a, {}, b}), data.size()), data);
        }
        // The settings pick the kinds of block that zlib writes: level 0 gives stored blocks,
        // Z_FIXED the fixed codes, Z_HUFFMAN_ONLY literals without matches, and Z_RLE matches at
        // distance 1 only.
        for (auto [level, strategy] : {std::pair{0, Z_DEFAULT_STRATEGY},
                                       {1, Z_DEFAULT_STRATEGY},
                                       {9, Z_DEFAULT_STRATEGY},
                                       {9, Z_FIXED},
                                       {9, Z_HUFFMAN_ONLY},
                                       {9, Z_RLE}}) {
            SCOPED_TRACE("zlib level " + std::to_string(level) + ", strategy " +
                         std::to_string(strategy));
            byte_vector theirs = zlib_deflate(data, level, strategy);
            // The limit passed is the exact size of the data, so output that just fills the limit
            // has to be accepted.
            inflated back = inflate_raw(theirs.data(), theirs.size(), data.size());
            EXPECT_EQ(back.fault, inflate_fault::none) << back.why;
            EXPECT_EQ(back.bytes, data);
        }
    }
}

TEST(Inflate, ACutStreamIsCutShortAndALargeOneTooLarge) {
    // Picks "text" by its position, so the order of the list in samples() matters here.
    byte_vector text = samples()[3].second;
    byte_vector packed = deflate_raw({text});
    // The step grows with n: cuts fall at 0, 1, 2 and so on to 8, then 10, 12, 14, 16, 19. The
    // start is tried densely and the long tail sparsely, and n stays below the full length.
    for (size_t n = 0; n < packed.size(); n += 1 + n / 8)
        EXPECT_EQ(inflate_raw(packed.data(), n, text.size()).fault, inflate_fault::cut_short) << n;
    EXPECT_EQ(inflate_raw(packed.data(), packed.size(), text.size() - 1).fault,
              inflate_fault::too_large);
    // One byte after a complete stream counts as damage, though all the data before it can be
    // read.
    packed.push_back(0);
    EXPECT_EQ(inflate_raw(packed.data(), packed.size(), text.size()).fault, inflate_fault::damaged);
}

// A link with values at the edges of their ranges. It has to agree with itself: the runs add up to
// the frames, 4 + 1 + 1000 + 845 = 1850, and 1850 / 600 gives the three checkpoints.
replay_link sample_link() {
    replay_link link;
    link.options = {18446744073709551615u, true};
    link.frames = 1850;
    link.final_hash = 0x0123456789abcdefu;
    link.checkpoint_every = 600;
    link.checkpoints = {0xdeadbeef, 0, 0xffffffff};
    link.runs = {{4, {}}, {1, {16, 0}}, {1000, {1 | 16 | 64, 1u << 15}}, {845, {256, 0}}};
    return link;
}

TEST(Link, DecodesToWhatWasEncoded) {
    replay_link link = sample_link();
    std::string why;
    std::optional<replay_link> back = decode_link(encode_link(link), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->options, link.options);
    EXPECT_EQ(back->frames, link.frames);
    EXPECT_EQ(back->final_hash, link.final_hash);
    EXPECT_EQ(back->checkpoint_every, link.checkpoint_every);
    EXPECT_EQ(back->checkpoints, link.checkpoints);
    // An ASSERT, because the loop below indexes both lists by the same i.
    ASSERT_EQ(back->runs.size(), link.runs.size());
    for (size_t i = 0; i < link.runs.size(); i++) {
        EXPECT_EQ(back->runs[i].frames, link.runs[i].frames);
        EXPECT_EQ(back->runs[i].held, link.runs[i].held);
    }
}

// Every character of a link changed to another letter of its alphabet: the
// link is refused, never read as another game.
TEST(Link, NoChangedCharacterGoesUnseen) {
    const std::string payload = encode_link(sample_link());
    for (size_t i = 0; i < payload.size(); i++) {
        for (char other : {'A', 'q', '9', '_'}) {
            // Putting the same character back would leave the link good, and it would rightly
            // decode.
            if (payload[i] == other) continue;
            std::string changed = payload;
            changed[i] = other;
            std::string why;
            EXPECT_FALSE(decode_link(changed, why)) << "character " << i << " as " << other;
            EXPECT_FALSE(why.empty());
        }
    }
}

// A body made by hand, deflated by zlib, with a check sum that matches: what
// a link of another program, or a newer one, could hold.
std::string made_link(int version, const byte_vector& body) {
    byte_vector with_crc = body;
    // The sum covers the body alone and goes behind it, low byte first, so it is deflated together
    // with the body. The version byte is outside both the sum and the deflated part.
    put_le(with_crc, crc32(body, 0), 4);
    byte_vector payload{static_cast<uint8_t>(version)};
    byte_vector packed = zlib_deflate(with_crc, 9, Z_DEFAULT_STRATEGY);
    payload.insert(payload.end(), packed.begin(), packed.end());
    return base64url_encode(payload);
}

// A link's body: `checkpoints` of them, or as many as `every` asks for.
byte_vector body_of(uint64_t flags, uint64_t frames, std::vector<std::pair<int, int>> runs,
                    uint64_t every = 600, int checkpoints = -1) {
    byte_vector b;
    put_varint(b, flags);
    put_varint(b, 5);
    put_varint(b, frames);
    put_le(b, 0x1234, 8);
    put_varint(b, every);
    // By default there is one checkpoint per full interval: 10 frames at 600 give none. `every`
    // must not be 0 unless a count is given.
    if (checkpoints < 0) checkpoints = static_cast<int>(frames / every);
    for (int i = 0; i < checkpoints; i++) put_le(b, static_cast<uint64_t>(i), 4);
    put_varint(b, runs.size());
    // All the lengths come first and then all the held keys, not pair by pair.
    for (auto [length, held] : runs) put_varint(b, static_cast<uint64_t>(length));
    for (auto [length, held] : runs) put_varint(b, static_cast<uint64_t>(held));
    return b;
}

TEST(Link, BadLinksAreRefusedInWords) {
    const std::string good = encode_link(sample_link());
    // 3 MiB of zeros deflate to a few kilobytes, so this link passes the limit on characters and
    // is stopped by the one on the inflated body.
    byte_vector zeros(3 << 20);
    // Each case is bad in one respect, so that the check it names is the one that answers. 17
    // characters are four groups of 4 and one left over, whose 6 bits make no byte. The cut link
    // is rounded down to a multiple of 4, so its base64 is whole and the stream inside is what
    // ends early.
    const struct {
        const char* name;
        std::string payload;
        std::string says;
    } cases[] = {
        {"nothing", "", "holds no replay"},
        {"a character outside base64url", good.substr(0, 10) + "+" + good.substr(11),
         "character 11 ('+') is not one of base64url"},
        {"a length no base64 has", good.substr(0, 17), "is not one of base64"},
        // "AQ" is the byte 1; "AR" sets a bit that no byte holds.
        {"stray bits in the last character", "AR", "its last character has stray bits"},
        {"cut short", good.substr(0, good.size() * 2 / 3 / 4 * 4), "cut short"},
        {"a newer form", made_link(2, body_of(0, 10, {{10, 0}})), "made by a newer version"},
        {"form 0", made_link(0, body_of(0, 10, {{10, 0}})), "not a replay link of this game"},
        {"longer than the cap", std::string(link_form::max_characters + 1, 'A'),
         "characters long; a replay link holds at most 1,048,576"},
        {"a body past the cap", made_link(1, zeros), "larger than the 2,097,152 bytes"},
        {"runs short of the frames", made_link(1, body_of(0, 10, {{9, 0}})),
         "its runs do not cover its frames"},
        {"runs past the frames", made_link(1, body_of(0, 10, {{9, 0}, {2, 0}})),
         "its runs do not cover its frames"},
        {"no frames", made_link(1, body_of(0, 0, {})), "a link holds 1 to 2,160,000 frames"},
        {"an option this version does not know", made_link(1, body_of(2, 10, {{10, 0}})),
         "options this version does not know"},
        {"a key this game does not have", made_link(1, body_of(0, 10, {{10, 1 << 25}})),
         "keys this game does not have"},
        {"checkpoints missing", made_link(1, body_of(0, 3000, {{3000, 0}}, 1, 10)),
         "its checkpoints stop part way"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(decode_link(c.payload, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(Link, APayloadIsFoundInAWholeAddressOrAFragment) {
    // All the calls share `why`, so a check of its text has to follow directly after the call that
    // set it.
    std::string why;
    EXPECT_EQ(link_payload("https://example.org/zanverk/?verify=1#r=AbC", why), "AbC");
    EXPECT_EQ(link_payload("#r=AbC", why), "AbC");
    EXPECT_FALSE(link_payload("https://example.org/zanverk/", why));
    EXPECT_NE(why.find("no replay in it"), std::string::npos) << why;
    EXPECT_FALSE(link_payload("#section-2", why));
    EXPECT_NE(why.find("not a replay link"), std::string::npos) << why;
}

}  // namespace
