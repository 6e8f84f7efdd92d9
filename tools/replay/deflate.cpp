// Deflating a replay link's bytes: greedy-with-one-lazy-step matching over
// hash chains, and for each part the shortest of a stored block, the fixed
// codes and codes of its own. Links are a few kilobytes, so the search is
// thorough rather than quick.
#include "replay/deflate.h"

#include <algorithm>
#include <array>
#include <queue>

#include "replay/deflate_codes.h"

namespace {

using namespace deflate_codes;

constexpr int window = 32768;
constexpr int min_match = 3, max_match = 258;
// Bytes that repeat a lot put thousands of positions on one hash chain; this bounds how many of
// them one search may try.
constexpr int chain_limit = 4096;

// A literal (distance 0) or a match.
struct token {
    // The byte's own value, 0 to 255, when distance is 0; otherwise a match length of 3 to 258,
    // which is why a byte would be too small.
    uint16_t length_or_literal;
    uint16_t distance;
};

// Gathers bits from the low end of buffer_ and hands them on as whole bytes, so fewer than 8 wait
// between calls. Those last bits reach `out` only through align.
class bit_writer {
  public:
    // The value is merged without a mask, so it must have no bits above `count`. put(1, 1) and
    // then put(2, 2) leave 1 | 2 << 1 = 5 in the buffer with 3 bits waiting.
    void put(uint32_t value, int count) {
        buffer_ |= static_cast<uint64_t>(value) << count_;
        count_ += count;
        while (count_ >= 8) {
            out.push_back(static_cast<uint8_t>(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void put_code(uint32_t code, int length) {
        // put sends the lowest bit first, so the code is turned round: 110 of length 3 becomes
        // 011, and its top bit leaves first.
        uint32_t reversed = 0;
        for (int i = 0; i < length; i++) reversed |= ((code >> i) & 1) << (length - 1 - i);
        put(reversed, length);
    }
    void align() {
        if (count_ > 0) put(0, 8 - count_);
    }
    byte_vector out;

  private:
    uint64_t buffer_ = 0;
    int count_ = 0;
};

int length_code(int length) {
    // Built on the first call: each code fills the lengths from its own base up to the next one's,
    // and the last code takes what remains. Entries below 3 stay 0 and are not asked for, since
    // matches are no shorter.
    static const std::array<uint8_t, 259> codes = [] {
        std::array<uint8_t, 259> c{};
        for (int code = 0; code < 29; code++)
            for (int l = length_base[code]; l < 259 && (code == 28 || l < length_base[code + 1]);
                 l++)
                c[l] = static_cast<uint8_t>(code);
        return c;
    }();
    return codes[length];
}

int distance_code(int distance) {
    // Stops at the last code whose base is not above the distance; the bound of 29 keeps the look
    // at code + 1 inside the 30 bases.
    int code = 0;
    while (code < 29 && distance_base[code + 1] <= distance) code++;
    return code;
}

// Code lengths of at most `limit` bits for the frequencies: a Huffman code,
// its frequencies flattened until it fits. At least two symbols get a code,
// so that every code is complete, as every inflater takes.
std::vector<uint8_t> code_lengths(std::vector<uint32_t> freq, int limit) {
    // With fewer than two used symbols, the lowest unused ones are counted once. A part without
    // matches has no distances at all, so distance symbols 0 and 1 get one bit each.
    int used =
        static_cast<int>(std::count_if(freq.begin(), freq.end(), [](uint32_t f) { return f; }));
    for (size_t s = 0; s < freq.size() && used < 2; s++)
        if (freq[s] == 0) freq[s] = 1, used++;
    std::vector<uint8_t> lengths(freq.size());
    for (;;) {
        // Nodes: leaves first, then the joins; parent links give the depths.
        std::vector<int> parent(freq.size() * 2, -1);
        using node = std::pair<uint64_t, int>;
        // The lightest node comes out first, and equal weights come out by node number, so the
        // same frequencies give the same lengths everywhere.
        std::priority_queue<node, std::vector<node>, std::greater<node>> queue;
        for (size_t s = 0; s < freq.size(); s++)
            if (freq[s]) queue.push({freq[s], static_cast<int>(s)});
        int next = static_cast<int>(freq.size());
        // Joining n leaves makes n - 1 new nodes, so the numbers stay within parent's double size.
        // Weights 1, 1, 2 join the first two as node 3, then that with the third as node 4: depths
        // 2, 2, 1.
        while (queue.size() > 1) {
            node a = queue.top();
            queue.pop();
            node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        int longest = 0;
        for (size_t s = 0; s < freq.size(); s++) {
            int depth = 0;
            if (freq[s])
                for (int n = static_cast<int>(s); parent[n] >= 0; n = parent[n]) depth++;
            lengths[s] = static_cast<uint8_t>(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= limit) return lengths;
        // Halving narrows the gaps between the weights, and adding 1 keeps a used symbol from
        // dropping to zero and losing its code: 1000 becomes 501 while 1 stays 1. Repeated, the
        // weights settle at 1 or 2, whose tree is nearly level, so the loop ends.
        for (uint32_t& f : freq)
            if (f) f = f / 2 + 1;
    }
}

// The canonical codes of RFC 1951 3.2.2 for the lengths.
std::vector<uint32_t> canonical(const std::vector<uint8_t>& lengths) {
    std::array<uint32_t, 16> count{}, next{};
    for (uint8_t l : lengths) count[l]++;
    // Unused symbols have length 0 and must not push the first codes up.
    count[0] = 0;
    uint32_t code = 0;
    // The first code of each length follows the last of the shorter ones. Lengths 2, 1, 2 give
    // next[1] = 0 and next[2] = (0 + 1) << 1 = 2, so the three symbols get the codes 10, 0 and 11.
    for (int bits = 1; bits < 16; bits++) next[bits] = code = (code + count[bits - 1]) << 1;
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); s++)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// The matches and literals of data[from, to), matches reaching back as far
// as the window allows.
std::vector<token> find_matches(const byte_vector& data, size_t from, size_t to) {
    constexpr int hash_size = 1 << 15;
    // head holds the newest position for a hash and previous the next older one with the same
    // hash; -1 ends a chain. Positions count from the start of the whole data, not of the part.
    std::vector<int> head(hash_size, -1), previous(data.size(), -1);
    // Reads three bytes, so callers first check that they exist. Different bytes may share a hash;
    // the search compares the bytes themselves.
    auto hash_at = [&](size_t i) {
        return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & (hash_size - 1);
    };
    auto insert = [&](size_t i) {
        if (i + min_match > data.size()) return;
        int h = hash_at(i);
        previous[i] = head[h];
        head[h] = static_cast<int>(i);
    };
    // Gives the longest match for position i, or 0. It must run before insert(i), or i would find
    // itself at distance 0. `distance` counts only when the result is not 0.
    auto longest = [&](size_t i, int& distance) {
        int best = 0;
        // A match may start from an earlier part but must end within this one, as the next part
        // has blocks of its own.
        if (i + min_match > to) return 0;
        int limit = static_cast<int>(std::min<size_t>(max_match, to - i));
        int chain = chain_limit;
        for (int candidate = head[hash_at(i)]; candidate >= 0 && chain-- > 0;
             candidate = previous[candidate]) {
            // A chain runs from new to old, so the candidates after this one are out of reach too.
            if (static_cast<int>(i) - candidate > window) break;
            int n = 0;
            while (n < limit && data[candidate + n] == data[i + n]) n++;
            // Only a longer match replaces the best, so among equals the nearest stays, whose
            // distance never needs more extra bits.
            if (n > best) {
                best = n;
                distance = static_cast<int>(i) - candidate;
                if (n == limit) break;
            }
        }
        return best >= min_match ? best : 0;
    };
    // The tables are new for each part, so the window before it is entered first, oldest to
    // newest, to let matches reach back.
    for (size_t i = from >= window ? from - window : 0; i < from; i++) insert(i);

    std::vector<token> tokens;
    // The caller has inserted `at` already, so this starts at the byte after it; a second insert
    // would link a position to itself.
    auto match = [&](size_t at, int length, int distance) {
        tokens.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
        for (int k = 1; k < length; k++) insert(at + k);
    };
    size_t i = from;
    while (i < to) {
        int distance = 0;
        int length = longest(i, distance);
        insert(i);
        if (length == 0) {
            tokens.push_back({data[i], 0});
            i++;
            continue;
        }
        // One step of lazy matching: a longer match from the next byte is
        // worth a literal.
        int later_distance = 0;
        // In "abc_bcde_abcde" the last "abc" matches 3 bytes at distance 9, but the "bcde" one
        // byte on matches 4 at distance 6. So the "a" goes out as a literal and the longer match
        // is taken.
        int later = i + 1 < to ? longest(i + 1, later_distance) : 0;
        if (later > length) {
            tokens.push_back({data[i], 0});
            i++;
            insert(i);
            length = later;
            distance = later_distance;
        }
        match(i, length, distance);
        i += length;
    }
    return tokens;
}

// Lengths and codes are both indexed by symbol. In the literal table 0 to 255 are bytes, 256 ends
// the block and 257 onwards are match lengths.
struct block_codes {
    std::vector<uint8_t> literal_lengths, distance_lengths;
    std::vector<uint32_t> literal_codes, distance_codes;
};

// The fixed codes of RFC 1951 3.2.6.
const block_codes& fixed_codes() {
    static const block_codes fixed = [] {
        block_codes c;
        // Symbols 286 and 287 are never written but must be counted: the 9-bit codes start at (48
        // + 152) << 1 = 400, and without those two they would start at 396.
        c.literal_lengths.resize(288);
        for (int s = 0; s < 288; s++)
            c.literal_lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        c.distance_lengths.assign(30, 5);
        c.literal_codes = canonical(c.literal_lengths);
        c.distance_codes = canonical(c.distance_lengths);
        return c;
    }();
    return fixed;
}

// A match takes four fields: length 12 at distance 6 is symbol 265 with extra bit 1 (12 - 11),
// then distance symbol 4 with extra bit 1 (6 - 5). The end symbol closes the block.
void write_tokens(bit_writer& out, const std::vector<token>& tokens, const block_codes& c) {
    for (const token& t : tokens) {
        if (t.distance == 0) {
            out.put_code(c.literal_codes[t.length_or_literal],
                         c.literal_lengths[t.length_or_literal]);
            continue;
        }
        int lc = length_code(t.length_or_literal);
        out.put_code(c.literal_codes[257 + lc], c.literal_lengths[257 + lc]);
        out.put(t.length_or_literal - length_base[lc], length_extra[lc]);
        int dc = distance_code(t.distance);
        out.put_code(c.distance_codes[dc], c.distance_lengths[dc]);
        out.put(t.distance - distance_base[dc], distance_extra[dc]);
    }
    out.put_code(c.literal_codes[256], c.literal_lengths[256]);
}

// A dynamic block's header: the code lengths, run-length coded with 16, 17
// and 18, in the code-length code.
void write_dynamic_header(bit_writer& out, const block_codes& c) {
    // Unused symbols at the end of either table are not sent. The literal count cannot fall below
    // 257, because the end symbol has to be there.
    int literals = 286, distances = 30;
    while (literals > 257 && c.literal_lengths[literals - 1] == 0) literals--;
    while (distances > 1 && c.distance_lengths[distances - 1] == 0) distances--;
    // Both tables are coded as one sequence, so a run may cross from the literals into the
    // distances.
    std::vector<uint8_t> all(c.literal_lengths.begin(), c.literal_lengths.begin() + literals);
    all.insert(all.end(), c.distance_lengths.begin(), c.distance_lengths.begin() + distances);

    struct item {
        uint8_t symbol, extra;
    };
    std::vector<item> items;
    int previous = -1;
    // A symbol 16 repeats the length before it, so a run's first length is written plainly: five
    // 8s become 8 and then 16 with extra 1, for four more. Twenty zeros become one 18 with extra
    // 9.
    for (size_t i = 0; i < all.size();) {
        size_t run = 1;
        while (i + run < all.size() && all[i + run] == all[i]) run++;
        if (all[i] == 0 && run >= 3) {
            size_t n = std::min<size_t>(run, 138);
            items.push_back(n >= 11 ? item{18, uint8_t(n - 11)} : item{17, uint8_t(n - 3)});
            i += n;
            previous = -1;
        } else if (all[i] == previous && run >= 3) {
            size_t n = std::min<size_t>(run, 6);
            items.push_back({16, uint8_t(n - 3)});
            i += n;
        } else {
            items.push_back({all[i], 0});
            previous = all[i];
            i++;
        }
    }
    std::vector<uint32_t> freq(19);
    for (const item& it : items) freq[it.symbol]++;
    // These lengths are sent in 3 bits each, so none may exceed 7.
    std::vector<uint8_t> lengths = code_lengths(freq, 7);
    std::vector<uint32_t> codes = canonical(lengths);
    int count = 19;
    while (count > 4 && lengths[length_order[count - 1]] == 0) count--;
    out.put(literals - 257, 5);
    out.put(distances - 1, 5);
    out.put(count - 4, 4);
    for (int i = 0; i < count; i++) out.put(lengths[length_order[i]], 3);
    for (const item& it : items) {
        out.put_code(codes[it.symbol], lengths[it.symbol]);
        if (it.symbol == 16) out.put(it.extra, 2);
        if (it.symbol == 17) out.put(it.extra, 3);
        if (it.symbol == 18) out.put(it.extra, 7);
    }
}

// Counts the symbols just as write_tokens will send them; extra bits have no code and are not
// counted.
block_codes dynamic_codes(const std::vector<token>& tokens) {
    std::vector<uint32_t> literal_freq(286), distance_freq(30);
    for (const token& t : tokens) {
        if (t.distance == 0) {
            literal_freq[t.length_or_literal]++;
        } else {
            literal_freq[257 + length_code(t.length_or_literal)]++;
            distance_freq[distance_code(t.distance)]++;
        }
    }
    // write_tokens sends the end symbol once per block, so it needs a code even though no token
    // holds it.
    literal_freq[256] = 1;
    block_codes c;
    c.literal_lengths = code_lengths(literal_freq, 15);
    c.distance_lengths = code_lengths(distance_freq, 15);
    c.literal_codes = canonical(c.literal_lengths);
    c.distance_codes = canonical(c.distance_lengths);
    return c;
}

// One part as the shortest of its three block forms; `last` marks the final
// block of the stream.
void write_part(bit_writer& out, const byte_vector& data, size_t from, size_t to, bool last) {
    std::vector<token> tokens = find_matches(data, from, to);
    block_codes dynamic = dynamic_codes(tokens);

    bit_writer as_fixed, as_dynamic;
    write_tokens(as_fixed, tokens, fixed_codes());
    write_dynamic_header(as_dynamic, dynamic);
    write_tokens(as_dynamic, tokens, dynamic);
    // Takes a copy of the writer, so the padding added for measuring stays out of the trial
    // itself.
    auto bit_size = [](bit_writer w) {
        w.align();
        return w.out.size() * 8;
    };
    size_t fixed_bits = bit_size(as_fixed), dynamic_bits = bit_size(as_dynamic);
    // A stored block takes its bytes as they are, in pieces of 65,535.
    size_t stored_bits = (to - from) * 8 + ((to - from) / 65535 + 1) * (32 + 3 + 7);

    // The stored size allows for the most padding a piece can need: 100 bytes count as 800 + 42 =
    // 842 bits. A tie goes to the coded forms.
    if (stored_bits < fixed_bits && stored_bits < dynamic_bits) {
        size_t at = from;
        do {
            size_t n = std::min<size_t>(to - at, 65535);
            // Only the last piece of the last part carries the final mark: 70,000 bytes go as
            // pieces of 65,535 and 4,465.
            out.put(last && at + n == to ? 1 : 0, 1);
            out.put(0, 2);
            out.align();
            out.put(static_cast<uint32_t>(n), 16);
            out.put(static_cast<uint32_t>(~n & 0xffff), 16);
            for (size_t i = 0; i < n; i++) out.put(data[at + i], 8);
            at += n;
        } while (at < to);
        return;
    }
    out.put(last ? 1 : 0, 1);
    if (fixed_bits <= dynamic_bits) {
        out.put(1, 2);
        write_tokens(out, tokens, fixed_codes());
    } else {
        out.put(2, 2);
        write_dynamic_header(out, dynamic);
        write_tokens(out, tokens, dynamic);
    }
}

}  // namespace

// Joins the parts into one buffer, so that matches can cross between them, and keeps where each
// ended to give it its own blocks. Empty parts are dropped first, so the final mark falls on the
// last part that has bytes.
byte_vector deflate_raw(const std::vector<byte_vector>& parts) {
    byte_vector data;
    std::vector<size_t> ends;
    for (const byte_vector& part : parts) {
        if (part.empty()) continue;
        data.insert(data.end(), part.begin(), part.end());
        ends.push_back(data.size());
    }
    bit_writer out;
    if (ends.empty()) {
        // No bytes: one fixed block that holds only its end.
        out.put(1, 1);
        // With the padding from align, the empty stream is the two bytes 3 and 0.
        out.put(1, 2);
        out.put(0, 7);
    }
    size_t from = 0;
    for (size_t i = 0; i < ends.size(); i++) {
        write_part(out, data, from, ends[i], i + 1 == ends.size());
        from = ends[i];
    }
    // Without this, up to 7 bits of the last block would stay in the buffer and be lost.
    out.align();
    return std::move(out.out);
}
