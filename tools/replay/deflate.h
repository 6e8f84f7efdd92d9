// Raw deflate (a stream of deflate blocks with no zlib or gzip wrapper), for
// the replay links: the runner and the page pack and unpack a link with the
// same code, and the browser needs no compression library of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using byte_vector = std::vector<uint8_t>;

// Compresses `parts` as one deflate stream, each part in blocks of its own
// (stored, fixed or dynamic codes, whichever is shortest), so that parts
// of different kinds each get the codes that suit them. Matches may reach
// back into earlier parts.
byte_vector deflate_raw(const std::vector<byte_vector>& parts);

// Why a stream could not be inflated: cut short (the bytes stop before the
// last block ends), damaged (a code or block that cannot be), or larger than
// the caller allows.
enum class inflate_fault { none, cut_short, damaged, too_large };

struct inflated {
    byte_vector bytes;
    inflate_fault fault = inflate_fault::none;
    std::string why;  // for a fault, what was wrong, in a few words
};

// Inflates a raw deflate stream of at most `max_out` bytes. Bytes after the
// last block, beyond the padding bits of its last byte, are damage too.
inflated inflate_raw(const uint8_t* data, size_t size, size_t max_out);
