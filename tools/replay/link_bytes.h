// The byte-level pieces of a replay link: base64url, CRC-32, and the
// little-endian numbers and LEB128 varints its body is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/deflate.h"

// RFC 4648's base64url alphabet, without padding.
std::string base64url_encode(const byte_vector& bytes);
// false with `why` set for a character outside the alphabet, a length no
// encoding has, or stray bits in the last character (RFC 4648 3.5): every
// payload has one spelling, so a changed character never goes unseen.
bool base64url_decode(const std::string& text, byte_vector& bytes, std::string& why);

// CRC-32 (ISO-HDLC, as zlib's crc32), continued from `crc` (0 to start).
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc);
inline uint32_t crc32(const byte_vector& bytes, uint32_t crc) {
    return crc32(bytes.data(), bytes.size(), crc);
}

void put_varint(byte_vector& out, uint64_t value);
void put_le(byte_vector& out, uint64_t value, int bytes);
uint64_t get_le(const uint8_t* data, int bytes);

// Reads a body front to back; each read is false if the bytes run out or a
// varint is longer than 64 bits.
class byte_reader {
  public:
    byte_reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool varint(uint64_t& value);
    bool fixed(uint64_t& value, int bytes);
    size_t left() const { return size_ - pos_; }

  private:
    const uint8_t* data_;
    size_t size_, pos_ = 0;
};
