// Inflating a raw deflate stream: stored, fixed and dynamic blocks, each
// code checked before use and every length and distance checked against what
// was written, so that any bytes at all end in a result or a named fault.
// Links are small: codes are decoded a bit at a time, from the counts of
// each code length, which needs no tables to build or trust.
#include <array>

#include "replay/deflate.h"
#include "replay/deflate_codes.h"

namespace {

using namespace deflate_codes;

constexpr int max_bits = 15;

// A canonical code: how many codes of each length, and the symbols in code
// order.
struct huffman {
    // Indexed by length; entry 0 counts the symbols that have no code.
    std::array<uint16_t, max_bits + 1> count{};
    std::array<uint16_t, 320> symbol{};
};

// Thrown by fail and caught in inflate_raw, so no decoding step has to pass a fault back. `why`
// points to a string literal and outlives the throw.
struct fault_exit {
    inflate_fault fault;
    const char* why;
};

// Good for one run, which moves the output away at its end.
class inflater {
  public:
    inflater(const uint8_t* data, size_t size, size_t max_out)
        : in_(data), size_(size), max_out_(max_out) {}

    byte_vector run() {
        bool last = false;
        while (!last) {
            last = bits(1) == 1;
            switch (bits(2)) {
                case 0:
                    stored();
                    break;
                case 1:
                    fixed();
                    break;
                case 2:
                    dynamic();
                    break;
                default:
                    fail(inflate_fault::damaged, "a block of unknown type");
            }
        }
        // Only the padding of the last byte may follow, and it is zero.
        if (bit_count_ > 0 && bit_buffer_ != 0)
            fail(inflate_fault::damaged, "stray bits at the end");
        if (pos_ != size_) fail(inflate_fault::damaged, "bytes after the end of the data");
        return std::move(out_);
    }

  private:
    [[noreturn]] static void fail(inflate_fault fault, const char* why) {
        throw fault_exit{fault, why};
    }

    // Takes bits from the lowest up, leaving fewer than 8 in the buffer. From a byte of 5, bits(1)
    // gives 1 and bits(2) then gives 2. bits(0) reads nothing and gives 0, which the codes without
    // extra bits rely on.
    int bits(int need) {
        uint32_t value = bit_buffer_;
        while (bit_count_ < need) {
            if (pos_ == size_) fail(inflate_fault::cut_short, "the data stops part way");
            value |= static_cast<uint32_t>(in_[pos_++]) << bit_count_;
            bit_count_ += 8;
        }
        bit_buffer_ = value >> need;
        bit_count_ -= need;
        return static_cast<int>(value & ((1u << need) - 1));
    }

    // Each output byte passes here, so the output cannot grow beyond max_out_, whatever lengths
    // the stream claims.
    void put(uint8_t byte) {
        if (out_.size() >= max_out_) fail(inflate_fault::too_large, "too large");
        out_.push_back(byte);
    }

    void stored() {
        // The rest of the current byte is padding. Fewer than 8 bits are ever held over, so
        // nothing of the next byte is lost.
        bit_buffer_ = 0;
        bit_count_ = 0;
        if (size_ - pos_ < 4) fail(inflate_fault::cut_short, "the data stops part way");
        unsigned length = in_[pos_] | in_[pos_ + 1] << 8;
        unsigned check = in_[pos_ + 2] | in_[pos_ + 3] << 8;
        pos_ += 4;
        // The second number must be the first with its 16 bits inverted: a length of 5 goes with
        // 65530.
        if (length != (~check & 0xffff)) fail(inflate_fault::damaged, "a stored block's length");
        if (size_ - pos_ < length) fail(inflate_fault::cut_short, "the data stops part way");
        for (unsigned i = 0; i < length; i++) put(in_[pos_++]);
    }

    // `first` is the first code of the current length and `index` the place of its symbol. With
    // lengths 2, 1, 2 the symbols lie as 1, 0, 2. Reading the bits 1 and 1 passes length 1, then
    // has code 3, first 2 and index 1, which gives symbol[1 + 1] = 2.
    int decode(const huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int length = 1; length <= max_bits; length++) {
            code |= bits(1);
            int count = h.count[length];
            if (code - count < first) return h.symbol[index + (code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        fail(inflate_fault::damaged, "a code that is not in its table");
    }

    // Builds a code from the lengths of its symbols. Over-subscribed lengths
    // are damage; an incomplete code is too, but where RFC 1951 allows one
    // (a single code of one bit) or `incomplete_ok` (the fixed distances).
    static void build(huffman& h, const uint8_t* lengths, int n, bool incomplete_ok = false) {
        h.count.fill(0);
        for (int s = 0; s < n; s++) h.count[lengths[s]]++;
        // `left` is the number of codes still free at each length, doubling with every bit.
        // Lengths 1, 2, 2 leave 1 and then 0, a complete code; three codes of length 1 give 2 - 3
        // = -1.
        int left = 1;
        for (int length = 1; length <= max_bits; length++) {
            left = (left << 1) - h.count[length];
            if (left < 0) fail(inflate_fault::damaged, "an over-subscribed code");
        }
        // A table with no codes at all passes too, as a block of literals needs no distances;
        // decode fails if one is asked for.
        if (left > 0 && !incomplete_ok && n - h.count[0] - h.count[1] != 0)
            fail(inflate_fault::damaged, "an incomplete code");
        // Where the symbols of each length begin, so that they end up sorted by length and then by
        // symbol, as decode expects.
        std::array<uint16_t, max_bits + 1> offset{};
        for (int length = 1; length < max_bits; length++)
            offset[length + 1] = offset[length] + h.count[length];
        for (int s = 0; s < n; s++)
            if (lengths[s] != 0) h.symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);
    }

    void codes(const huffman& lengths, const huffman& distances) {
        for (;;) {
            int symbol = decode(lengths);
            if (symbol < 256) {
                put(static_cast<uint8_t>(symbol));
                continue;
            }
            if (symbol == 256) return;
            symbol -= 257;
            // The fixed code has symbols 286 and 287, which stand for no length and would read
            // past the tables.
            if (symbol >= 29) fail(inflate_fault::damaged, "a length code out of range");
            size_t length = length_base[symbol] + bits(length_extra[symbol]);
            int d = decode(distances);
            if (d >= 30) fail(inflate_fault::damaged, "a distance code out of range");
            size_t distance = distance_base[d] + bits(distance_extra[d]);
            if (distance > out_.size()) fail(inflate_fault::damaged, "a distance before the start");
            // Copied byte by byte because the source may run into what is being written: distance
            // 1 and length 4 repeat the last byte four times.
            for (size_t i = 0; i < length; i++) put(out_[out_.size() - distance]);
        }
    }

    void fixed() {
        static const auto tables = [] {
            std::pair<huffman, huffman> t;
            uint8_t lengths[288];
            for (int s = 0; s < 288; s++) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            build(t.first, lengths, 288);
            for (int s = 0; s < 30; s++) lengths[s] = 5;
            // Only 30 of the 32 five-bit codes are given out, so this table is incomplete by
            // design.
            build(t.second, lengths, 30, true);
            return t;
        }();
        codes(tables.first, tables.second);
    }

    void dynamic() {
        // The three counts are read in the order they are declared, which is their order in the
        // stream.
        int literal_count = bits(5) + 257, distance_count = bits(5) + 1, length_count = bits(4) + 4;
        if (literal_count > 286 || distance_count > 30)
            fail(inflate_fault::damaged, "too many codes in a block");
        // Holds first the 19 code-length lengths, where those not sent must be 0, and then, once
        // length_code is built from them, the lengths of both tables in one row.
        uint8_t lengths[286 + 30] = {};
        for (int i = 0; i < length_count; i++)
            lengths[length_order[i]] = static_cast<uint8_t>(bits(3));
        huffman length_code, literals, distances;
        build(length_code, lengths, 19);
        int n = 0;
        while (n < literal_count + distance_count) {
            int symbol = decode(length_code);
            if (symbol < 16) {
                lengths[n++] = static_cast<uint8_t>(symbol);
                continue;
            }
            // Symbols 17 and 18 repeat zero; only 16 repeats the length before it.
            uint8_t repeat_of = 0;
            int times;
            if (symbol == 16) {
                if (n == 0) fail(inflate_fault::damaged, "a repeat with nothing before it");
                repeat_of = lengths[n - 1];
                times = 3 + bits(2);
            } else if (symbol == 17) {
                times = 3 + bits(3);
            } else {
                times = 11 + bits(7);
            }
            // Checked before writing, so the array is not overrun and the loop ends exactly at the
            // two counts.
            if (n + times > literal_count + distance_count)
                fail(inflate_fault::damaged, "code lengths beyond their count");
            while (times-- > 0) lengths[n++] = repeat_of;
        }
        // Without a code for 256 the block could never end properly.
        if (lengths[256] == 0) fail(inflate_fault::damaged, "a block with no end code");
        build(literals, lengths, literal_count);
        build(distances, lengths + literal_count, distance_count);
        codes(literals, distances);
    }

    const uint8_t* in_;
    size_t size_, pos_ = 0;
    size_t max_out_;
    uint32_t bit_buffer_ = 0;
    int bit_count_ = 0;
    byte_vector out_;
};

}  // namespace

// On a fault `bytes` stays empty, as the throw comes before the assignment; a partial output is
// not returned.
inflated inflate_raw(const uint8_t* data, size_t size, size_t max_out) {
    inflated result;
    try {
        result.bytes = inflater(data, size, max_out).run();
    } catch (const fault_exit& e) {
        result.fault = e.fault;
        result.why = e.why;
    }
    return result;
}
