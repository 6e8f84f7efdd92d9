// Replay links: a whole recorded game in the fragment of the page's address,
// "https://HOST/PATH/#r=PAYLOAD", which never reaches the server, so any
// static copy of the page plays it. docs/replays.md has the form byte by byte.
//
// PAYLOAD is base64url without padding of one form byte (1) and a raw
// deflate stream of the body: the options, the frame count, the final hash,
// the low 32 bits of the hash of every checkpoint_every-th frame, the input
// as runs of held keys and pad bits, and a CRC-32 of it all. The runner and
// the page read and write links with this code alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "replay/input_script.h"

// What a link holds.
struct replay_link {
    recorded_options options;
    int frames = 0;           // the run ended after this many frames
    uint64_t final_hash = 0;  // on this hash
    int checkpoint_every = 0;
    std::vector<uint32_t> checkpoints;  // low 32 bits of frames every, 2 every, ...
    struct run {
        int frames;
        held_input held;
    };
    std::vector<run> runs;  // from frame 1, covering every frame
};

namespace link_form {
constexpr int version = 1;
constexpr int checkpoint_every = 600;  // ten seconds of play
// The hard caps: no link longer, no body larger, no run longer than ten hours.
constexpr size_t max_characters = 1 << 20;
constexpr size_t max_body = 2 << 20;
constexpr int max_frames = 10 * 60 * 60 * 60;
}  // namespace link_form

// The payload of a link given whole or as its fragment ("#r=..." or
// "r=..."); nullopt with `why` set if it holds no replay.
std::optional<std::string> link_payload(const std::string& link, std::string& why);

// The link's payload (after "#r="). Throws usage_error if the game cannot
// be a link (no frames, or longer than the cap).
std::string encode_link(const replay_link& link);

// A link's payload back into what it holds; nullopt with `why` saying in a
// sentence what is wrong: damaged, cut short, too large, a newer form, not a
// link of this game.
std::optional<replay_link> decode_link(const std::string& payload, std::string& why);

// A short name for a link in messages: "#r=" and its first characters.
std::string link_name(const std::string& payload);

// The messages of the caps, for whoever meets them first.
std::string link_too_long(uint64_t characters);
std::string link_frames_refused(int64_t frames);
