/*
 * Turns a replay_link into the text after "#r=" and back. encode_link lays the game out as one
 * body of header, run lengths and held keys, ends it with a check sum, deflates it and writes it
 * as base64url. decode_link undoes those steps in reverse and tests every count against its range
 * or the bytes left before using it. Encoding throws on a refused game, while link_payload and
 * decode_link return nullopt and put the reason in `why`. The two directions share no table of
 * fields, so a change to the order or width of one must be made in both.
 */
#include "replay/replay_link.h"

#include <algorithm>
#include <cstdio>

#include "replay/deflate.h"
#include "replay/link_bytes.h"
#include "replay/words.h"

namespace {

constexpr uint64_t flag_invincible = 1;
// The pad's bits above the nine named keys.
constexpr int pad_shift = 9;

}  // namespace

std::string link_too_long(uint64_t characters) {
    return "the link is " + with_commas(characters) +
           " characters long; a replay link holds at most " +
           with_commas(link_form::max_characters);
}

std::string link_frames_refused(int64_t frames) {
    return "a link holds 1 to " + with_commas(link_form::max_frames) +
           " frames (ten hours of play); this game has " +
           with_commas(static_cast<uint64_t>(frames));
}

// Text without a '#' is taken as the fragment itself, so "#r=AQ" and "r=AQ" both give "AQ". A bare
// "r=" gives an empty payload, which decode_link refuses.
std::optional<std::string> link_payload(const std::string& link, std::string& why) {
    size_t hash = link.find('#');
    std::string fragment = hash == std::string::npos ? link : link.substr(hash + 1);
    if (fragment.rfind("r=", 0) != 0) {
        why = hash == std::string::npos && link.find("://") != std::string::npos
                  ? "the address has no replay in it (no #r=...)"
                  : "not a replay link of this game (its fragment does not start with r=)";
        return std::nullopt;
    }
    return fragment.substr(2);
}

std::string link_name(const std::string& payload) {
    // Cutting starts at 13 characters, which become 8 and three dots, so the short form is never
    // longer than what it replaces.
    return "#r=" + shown_path(payload.size() <= 12 ? payload : payload.substr(0, 8) + "...");
}

std::string encode_link(const replay_link& link) {
    if (link.frames < 1 || link.frames > link_form::max_frames)
        throw usage_error(link_frames_refused(link.frames));
    // Three parts, each deflated with codes of its own: the header and the
    // checkpoints (which do not compress), the runs' lengths, their keys.
    byte_vector head, lengths, keys;
    put_varint(head, link.options.invincible ? flag_invincible : 0);
    put_varint(head, link.options.seed);
    put_varint(head, static_cast<uint64_t>(link.frames));
    put_le(head, link.final_hash, 8);
    put_varint(head, static_cast<uint64_t>(link.checkpoint_every));
    // The number of checkpoints is not written: the reader works it out as frames /
    // checkpoint_every, so 1500 frames at 600 must come with exactly 2. Any other number here
    // would shift all that follows.
    for (uint32_t checkpoint : link.checkpoints) put_le(head, checkpoint, 4);
    put_varint(head, link.runs.size());
    for (const replay_link::run& r : link.runs) {
        put_varint(lengths, static_cast<uint64_t>(r.frames));
        // The keys must fit in the low 9 bits or they would run into the pad's. Keys 1 with pad 2
        // give 1 | 2 << 9 = 1025, which decode_link splits again into 1025 & 511 = 1 and 1025 >> 9
        // = 2.
        put_varint(keys, r.held.keys | static_cast<uint64_t>(r.held.pad) << pad_shift);
    }
    // Each call carries on from the sum before it, so the result equals one sum over the three
    // parts joined, which is how decode_link computes it. It is appended only afterwards, as it
    // does not cover itself.
    uint32_t crc = crc32(head, 0);
    crc = crc32(lengths, crc);
    crc = crc32(keys, crc);
    put_le(keys, crc, 4);
    // The form byte stays outside the deflate stream, so a reader can refuse another form before
    // it unpacks anything.
    byte_vector payload{static_cast<uint8_t>(link_form::version)};
    byte_vector packed = deflate_raw({head, lengths, keys});
    payload.insert(payload.end(), packed.begin(), packed.end());
    return base64url_encode(payload);
}

std::optional<replay_link> decode_link(const std::string& payload, std::string& why) {
    auto refuse = [&](const std::string& what) {
        why = what;
        return std::nullopt;
    };
    if (payload.empty()) return refuse("the link holds no replay (nothing after #r=)");
    if (payload.size() > link_form::max_characters) return refuse(link_too_long(payload.size()));
    byte_vector bytes;
    if (!base64url_decode(payload, bytes, why)) return refuse("the link is damaged (" + why + ")");
    if (bytes[0] != link_form::version) {
        if (bytes[0] > link_form::version)
            return refuse("the link was made by a newer version of the game (replay form " +
                          std::to_string(bytes[0]) + "; this one reads form " +
                          std::to_string(link_form::version) + ")");
        return refuse("not a replay link of this game (replay form " + std::to_string(bytes[0]) +
                      ")");
    }
    inflated body = inflate_raw(bytes.data() + 1, bytes.size() - 1, link_form::max_body);
    switch (body.fault) {
        case inflate_fault::none:
            break;
        case inflate_fault::cut_short:
            return refuse("the link is cut short (its data stops part way: was it copied whole?)");
        case inflate_fault::too_large:
            return refuse("the link's replay is larger than the " +
                          with_commas(link_form::max_body) + " bytes a link may hold");
        case inflate_fault::damaged:
            return refuse("the link is damaged (" + body.why + ")");
    }
    const byte_vector& b = body.bytes;
    // The size is tested first because size() - 4 would wrap around on a shorter body.
    if (b.size() < 4 || crc32(b.data(), b.size() - 4, 0) != get_le(b.data() + b.size() - 4, 4))
        return refuse("the link is damaged (its check sum does not match: a character changed?)");

    // The check sum matched: what is wrong now was made so, not damaged.
    byte_reader in(b.data(), b.size() - 4);
    auto bad = [&](const std::string& what) {
        return refuse("the link holds a bad replay (" + what + ")");
    };
    replay_link link;
    uint64_t flags = 0, frames = 0, every = 0, runs = 0;
    if (!in.varint(flags) || !in.varint(link.options.seed) || !in.varint(frames))
        return bad("its header stops part way");
    if (flags & ~flag_invincible) return bad("options this version does not know");
    link.options.invincible = flags & flag_invincible;
    // Compared at full width before the cast to int. The message clamps the count so that a huge
    // one does not turn negative as an int64_t.
    if (frames < 1 || frames > static_cast<uint64_t>(link_form::max_frames))
        return bad(
            link_frames_refused(static_cast<int64_t>(std::min<uint64_t>(frames, INT64_MAX))));
    link.frames = static_cast<int>(frames);
    if (!in.fixed(link.final_hash, 8) || !in.varint(every) || every < 1 ||
        every > static_cast<uint64_t>(link_form::max_frames))
        return bad("its header stops part way");
    link.checkpoint_every = static_cast<int>(every);
    // `every` is at least 1 here, so the division is sound. The bytes left are checked before the
    // resize, which also means the fixed reads below cannot run out.
    size_t checkpoints = link.frames / link.checkpoint_every;
    if (in.left() < checkpoints * 4) return bad("its checkpoints stop part way");
    link.checkpoints.resize(checkpoints);
    for (uint32_t& checkpoint : link.checkpoints) {
        uint64_t value = 0;
        in.fixed(value, 4);
        checkpoint = static_cast<uint32_t>(value);
    }
    // Every run takes two bytes at least.
    if (!in.varint(runs) || runs < 1 || runs > frames || runs > in.left() / 2)
        return bad("its count of runs");
    link.runs.resize(runs);
    uint64_t covered = 0;
    for (replay_link::run& r : link.runs) {
        uint64_t length = 0;
        // `covered` never exceeds `frames`, so the subtraction cannot wrap: with 100 frames and 90
        // covered, a length of 11 is refused.
        if (!in.varint(length) || length < 1 || length > frames - covered)
            return bad("its runs do not cover its frames");
        r.frames = static_cast<int>(length);
        covered += length;
    }
    if (covered != frames) return bad("its runs do not cover its frames");
    // A second pass, since all the lengths come before the first run's keys.
    for (replay_link::run& r : link.runs) {
        // 9 key bits and 16 pad bits make 25, so any higher bit is refused rather than dropped.
        uint64_t held = 0;
        if (!in.varint(held) || held >> (pad_shift + 16) != 0)
            return bad("keys this game does not have");
        r.held.keys = static_cast<unsigned>(held & ((1u << pad_shift) - 1));
        r.held.pad = static_cast<unsigned>(held >> pad_shift);
    }
    if (in.left() != 0) return bad("bytes after its input");
    return link;
}
