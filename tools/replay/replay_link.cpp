#include "replay/replay_link.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>

#include "replay/deflate.h"
#include "replay/link_bytes.h"
#include "replay/recording.h"
#include "replay/state_hash.h"
#include "replay/words.h"

namespace {

constexpr uint64_t flag_invincible = 1;
// The pad's bits above the nine named keys.
constexpr int pad_shift = 9;

std::string with_commas(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string too_long(uint64_t characters) {
    return "the link is " + with_commas(characters) +
           " characters long; a replay link holds at most " +
           with_commas(link_form::max_characters);
}

// The link a regular file holds, if it holds one rather than a script; one
// too long to be a link is left unread, and `size` says how long it is.
bool read_link_file(const std::string& path, std::string& link, uint64_t& size) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    char head[8];
    std::string start(head, fread(head, 1, sizeof head, file));
    bool holds_link = false;
    for (const char* opening : {"#r=", "http://", "https://", "file://"})
        if (start.rfind(opening, 0) == 0) holds_link = true;
    size = static_cast<uint64_t>(st.st_size);
    if (holds_link && size <= link_form::max_characters + 4096) {
        link = start;
        char chunk[65536];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) link.append(chunk, n);
        while (!link.empty() && (link.back() == '\n' || link.back() == '\r' || link.back() == ' '))
            link.pop_back();
    }
    fclose(file);
    return holds_link;
}

}  // namespace

std::unique_ptr<input_script> open_script(const std::string& option, const std::string& given,
                                          script_part part) {
    std::string link;
    uint64_t size = 0;
    struct stat st;
    bool named_link = (given.rfind('#', 0) == 0 || given.find("://") != std::string::npos) &&
                      stat(given.c_str(), &st) != 0;
    if (named_link)
        link = given;
    else if (!read_link_file(given, link, size))
        return std::make_unique<input_script>(option, given, part);
    if (link.empty()) throw usage_error(option + " " + shown_path(given) + ": " + too_long(size));
    std::string why;
    std::optional<std::string> payload = link_payload(link, why);
    std::string name = !named_link ? shown_path(given)
                       : payload   ? link_name(*payload)
                                   : quoted(given, 40);
    std::optional<replay_link> decoded;
    if (payload) decoded = decode_link(*payload, why);
    if (!decoded) throw usage_error(option + " " + name + ": " + why);
    return std::make_unique<input_script>(option, name, link_recording_text(*decoded), part);
}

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
    return "#r=" + shown_path(payload.size() <= 12 ? payload : payload.substr(0, 8) + "...");
}

std::string encode_link(const replay_link& link) {
    if (link.frames < 1 || link.frames > link_form::max_frames)
        throw usage_error("a link holds 1 to " + with_commas(link_form::max_frames) +
                          " frames (ten hours); this game has " + with_commas(link.frames));
    // Three parts, each deflated with codes of its own: the header and the
    // checkpoints (which do not compress), the runs' lengths, their keys.
    byte_vector head, lengths, keys;
    put_varint(head, link.options.invincible ? flag_invincible : 0);
    put_varint(head, link.options.seed);
    put_varint(head, static_cast<uint64_t>(link.frames));
    put_le(head, link.final_hash, 8);
    put_varint(head, static_cast<uint64_t>(link.checkpoint_every));
    for (uint32_t checkpoint : link.checkpoints) put_le(head, checkpoint, 4);
    put_varint(head, link.runs.size());
    for (const replay_link::run& r : link.runs) {
        put_varint(lengths, static_cast<uint64_t>(r.frames));
        put_varint(keys, r.held.keys | static_cast<uint64_t>(r.held.pad) << pad_shift);
    }
    uint32_t crc = crc32(head, 0);
    crc = crc32(lengths, crc);
    crc = crc32(keys, crc);
    put_le(keys, crc, 4);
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
    if (payload.size() > link_form::max_characters) return refuse(too_long(payload.size()));
    byte_vector bytes;
    if (!base64url_decode(payload, bytes, why)) return refuse("the link is damaged: " + why);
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
    if (frames < 1 || frames > static_cast<uint64_t>(link_form::max_frames))
        return bad(with_commas(frames) + " frames: a link holds 1 to " +
                   with_commas(link_form::max_frames));
    link.frames = static_cast<int>(frames);
    if (!in.fixed(link.final_hash, 8) || !in.varint(every) || every < 1 ||
        every > static_cast<uint64_t>(link_form::max_frames))
        return bad("its header stops part way");
    link.checkpoint_every = static_cast<int>(every);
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
        if (!in.varint(length) || length < 1 || length > frames - covered)
            return bad("its runs do not cover its frames");
        r.frames = static_cast<int>(length);
        covered += length;
    }
    if (covered != frames) return bad("its runs do not cover its frames");
    for (replay_link::run& r : link.runs) {
        uint64_t held = 0;
        if (!in.varint(held) || held >> (pad_shift + 16) != 0)
            return bad("keys this game does not have");
        r.held.keys = static_cast<unsigned>(held & ((1u << pad_shift) - 1));
        r.held.pad = static_cast<unsigned>(held >> pad_shift);
    }
    if (in.left() != 0) return bad("bytes after its input");
    return link;
}

std::string link_recording_text(const replay_link& link) {
    std::string text =
        "# zanverk-sim recording made from a replay link: the input, the low 32 bits of the\n"
        "# hash of every " +
        std::to_string(link.checkpoint_every) +
        "th frame, and the end. Check it with zanverk-sim --verify FILE.\n"
        "options " +
        recorded_option_words(link.options) + "\n";
    int frame = 1;
    bool first = true;
    held_input last;
    for (const replay_link::run& r : link.runs) {
        if (first || r.held != last) text += format_input_line({frame, r.held}) + "\n";
        first = false;
        last = r.held;
        frame += r.frames;
    }
    for (size_t i = 0; i < link.checkpoints.size(); i++) {
        char line[64];
        snprintf(line, sizeof line, "hashes %zu %08" PRIx32 "\n", (i + 1) * link.checkpoint_every,
                 link.checkpoints[i]);
        text += line;
    }
    return text + "end " + std::to_string(link.frames) + " " + hash_hex(link.final_hash) + "\n";
}

replay_link link_from_recording(input_script& input, input_script& hashes) {
    const script_facts& facts = input.facts();
    const std::string name = input.name();
    if (!facts.end)
        throw usage_error(name +
                          ": has no end line (it was cut short); a link needs its final hash");
    replay_link link;
    if (facts.options) link.options = *facts.options;
    link.frames = facts.end->frames;
    link.final_hash = facts.end->hash;
    link.checkpoint_every = link_form::checkpoint_every;
    if (link.frames < 1 || link.frames > link_form::max_frames)
        throw usage_error(name + ": a link holds 1 to " + with_commas(link_form::max_frames) +
                          " frames (ten hours); this recording has " + with_commas(link.frames));
    for (int frame = 1; frame <= link.frames; frame++) {
        held_input held = input.at(frame);
        if (link.runs.empty() || held != link.runs.back().held) link.runs.push_back({0, held});
        link.runs.back().frames++;
        if (frame % link.checkpoint_every != 0) continue;
        std::optional<hash_record> hash = hashes.recorded_hash(frame);
        if (!hash)
            throw usage_error(name + ": has no hash of frame " + std::to_string(frame) +
                              ", which the link checks");
        link.checkpoints.push_back(static_cast<uint32_t>(hash->value));
    }
    return link;
}
