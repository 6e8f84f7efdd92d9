/*
 * Turns bytes into base64url text and back, computes the checksum, and writes and reads the
 * numbers of a link's body. Both base64url directions shift their input through a small bit buffer
 * and take groups off its top. Bad input is reported by a false return, and the output may then be
 * partly filled. byte_reader moves pos_ forward as it reads, so fields must be read in the order
 * they were written.
 */
#include "replay/link_bytes.h"

#include <array>
#include <cstdio>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int letter_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::string base64url_encode(const byte_vector& bytes) {
    std::string out;
    // Six bits per character, rounded up: 1, 2 and 3 bytes take 2, 3 and 4 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t buffer = 0;
    int bits = 0;
    for (uint8_t byte : bytes) {
        buffer = buffer << 8 | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(buffer >> bits) & 63];
        }
    }
    // The 2 or 4 bits left are filled with zeros on the right: the byte 0xff gives "_w".
    if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
    return out;
}

bool base64url_decode(const std::string& text, byte_vector& bytes, std::string& why) {
    bytes.clear();
    // One character over a group of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) {
        why = "its length (" + std::to_string(text.size()) + " characters) is not one of base64";
        return false;
    }
    bytes.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (size_t i = 0; i < text.size(); i++) {
        int value = letter_value(text[i]);
        if (value < 0) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            char shown[8];
            snprintf(shown, sizeof shown, c > 0x20 && c < 0x7f ? "'%c'" : "\\x%02x", c);
            why = std::string("character ") + std::to_string(i + 1) + " (" + shown +
                  ") is not one of base64url";
            return false;
        }
        buffer = buffer << 6 | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(buffer >> bits));
        }
    }
    // The encoder leaves zeros here, so "_w" is accepted and "_x", which would give the same byte,
    // is not.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) {
        why = "its last character has stray bits";
        return false;
    }
    if (bytes.empty()) {
        why = "it holds no whole byte";
        return false;
    }
    return true;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on the way in and out lets a call continue from the result of the one before, as
    // if the data were joined.
    crc = ~crc;
    for (size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void put_varint(byte_vector& out, uint64_t value) {
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xac
    // 0x02.
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

void put_le(byte_vector& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Does no bounds check; fixed makes sure of the bytes before it calls this.
uint64_t get_le(const uint8_t* data, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; i++) value |= static_cast<uint64_t>(data[i]) << (8 * i);
    return value;
}

bool byte_reader::varint(uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos_ == size_) return false;
        uint8_t byte = data_[pos_++];
        // The tenth byte holds bit 63 alone.
        if (shift == 63 && byte > 1) return false;
        value |= static_cast<uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

bool byte_reader::fixed(uint64_t& value, int bytes) {
    // A failed read leaves the position where it was, unlike varint, which may have used up bytes.
    if (left() < static_cast<size_t>(bytes)) return false;
    value = get_le(data_ + pos_, bytes);
    pos_ += bytes;
    return true;
}
