/*
 * Makes a damaged copy of an asset file from its intact bytes. A table gives each kind of damage a
 * name, the formats it fits and whether the result must be refused; damage_file removes what is at
 * the path, handles the kinds that are not bytes itself, and has the rest computed by damaged(),
 * which picks the edit by the kind's name. Helpers find the field to change in a PNG, JPEG or WAV
 * and alter only what the kind calls for, so that a decoder gets as far as the damaged value.
 * Errors in reading, writing or finding a field are thrown as runtime_error.
 */
#include "damage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace {

// One bit per format, 1, 2, 4 and 8 in the order of file_format, so `any` is 15 and applies() can
// test a format with a single mask.
constexpr unsigned png = 1u << int(file_format::png);
constexpr unsigned jpeg = 1u << int(file_format::jpeg);
constexpr unsigned wav = 1u << int(file_format::wav);
constexpr unsigned mp3 = 1u << int(file_format::mp3);
constexpr unsigned any = png | jpeg | wav | mp3;

// The names are keys as well as labels: applies(), damaged() and damage_file() compare them as
// text, so a name has to be changed in all of them. A name that damaged() does not know leaves the
// bytes as they were.
const std::vector<damage_kind> kinds = {
    {"missing", any, true},
    {"directory", any, true},
    {"empty", any, true},
    {"one byte", any, true},
    {"first 16 bytes", any, true},
    {"first third", any, false},
    {"last byte cut", any, false},
    {"a bit flipped in the header", any, false},
    {"32 bits flipped", any, false},
    {"header claims 30000 x 30000", png | jpeg, true},
    {"header claims 0 x 0", png | jpeg, true},
    {"smaller than its grid", png, true},
    {"no channels", wav, true},
    {"zero bits per sample", wav, true},
    {"unknown sample format", wav, true},
    {"data claims 4 GB", wav, true},
    {"no frame sync anywhere", mp3, true},
    {"a 256 MB tag in front", mp3, false},
};

uint32_t crc32(const unsigned char* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = c >> 1 ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c ^ 0xffffffffu;
}

void put_be32(unsigned char* p, uint32_t v) {
    // High byte first, as PNG stores numbers: 30000, or 0x7530, becomes 00 00 75 30.
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}
void put_le(unsigned char* p, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The IHDR of a PNG with a new size and a correct checksum, so that the size
// itself is what a decoder meets.
bytes png_with_size(bytes b, uint32_t w, uint32_t h) {
    // 33 bytes are the 8 of the signature, then a length and a type of 4 each, 13 of data and 4 of
    // checksum.
    if (b.size() < 33) throw std::runtime_error("PNG too short for an IHDR");
    put_be32(&b[16], w);
    put_be32(&b[20], h);
    // The checksum covers type and data, 4 + 13 = 17 bytes from offset 12, so it has to be
    // computed after both sizes are in place.
    put_be32(&b[29], crc32(&b[12], 17));
    return b;
}

bytes jpeg_with_size(bytes b, uint16_t w, uint16_t h) {
    // Goes from segment to segment, starting behind the two bytes that open the file. The bound
    // keeps the last byte written, i + 8, inside the data.
    for (size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xff) break;
        int m = b[i + 1];
        if (m >= 0xc0 && m <= 0xc3) {
            // A frame header stores the height before the width, each with its high byte first.
            b[i + 5] = uint8_t(h >> 8), b[i + 6] = uint8_t(h);
            b[i + 7] = uint8_t(w >> 8), b[i + 8] = uint8_t(w);
            return b;
        }
        // The stored length counts its own two bytes but not the two of the marker.
        i += 2 + size_t(b[i + 2] << 8 | b[i + 3]);
    }
    throw std::runtime_error("no JPEG frame header");
}

// Offset of a RIFF chunk's body, or 0.
size_t wav_chunk(const bytes& b, const char* id) {
    for (size_t i = 12; i + 8 <= b.size();) {
        uint32_t size = uint32_t(b[i + 4] | b[i + 5] << 8 | b[i + 6] << 16 | b[i + 7] << 24);
        if (std::equal(id, id + 4, &b[i])) return i + 8;
        // Chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14. A
        // chunk that is not there ends in an exception, so callers can use the result as an index
        // directly.
        i += 8 + size + (size & 1);
    }
    throw std::runtime_error(std::string("no WAV chunk ") + id);
}

bytes smaller_than_grid(const std::string& path) {
    SDL_Surface* full = IMG_Load(path.c_str());
    if (!full) throw std::runtime_error("cannot decode " + path);
    // One pixel less each way is enough for the last row and column of cells to run over the edge,
    // while the file stays a valid PNG.
    SDL_Surface* part =
        SDL_CreateRGBSurfaceWithFormat(0, full->w - 1, full->h - 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_BlitSurface(full, nullptr, part, nullptr);
    std::string out = path + ".small";
    IMG_SavePNG(part, out.c_str());
    SDL_FreeSurface(part);
    SDL_FreeSurface(full);
    bytes b = read_bytes(out);
    std::filesystem::remove(out);
    return b;
}

bytes flip_bits(bytes b, size_t within, int count, unsigned seed) {
    std::mt19937 rng(seed);
    within = std::min(within, b.size());
    for (int i = 0; i < count && within > 0; ++i) {
        // The same bit can come up twice and be flipped back, so `count` is the most that can
        // change. A single flip always leaves a difference.
        size_t at = std::uniform_int_distribution<size_t>(0, within - 1)(rng);
        b[at] ^= uint8_t(1u << std::uniform_int_distribution<int>(0, 7)(rng));
    }
    return b;
}

bytes damaged(const std::string& path, const bytes& b, const std::string& kind, unsigned seed) {
    // Never takes more than there is. For empty input, b.size() - 1 wraps to the largest size_t
    // and is cut back to 0 here.
    auto first = [&](size_t n) { return bytes(b.begin(), b.begin() + std::min(n, b.size())); };
    if (kind == "empty") return {};
    if (kind == "one byte") return first(1);
    if (kind == "first 16 bytes") return first(16);
    if (kind == "first third") return first(b.size() / 3);
    if (kind == "last byte cut") return first(b.size() - 1);
    if (kind == "a bit flipped in the header") return flip_bits(b, 64, 1, seed);
    if (kind == "32 bits flipped") return flip_bits(b, b.size(), 32, seed);
    bool is_png = format_of(path) == file_format::png;
    if (kind == "header claims 30000 x 30000")
        return is_png ? png_with_size(b, 30000, 30000) : jpeg_with_size(b, 30000, 30000);
    if (kind == "header claims 0 x 0")
        return is_png ? png_with_size(b, 0, 0) : jpeg_with_size(b, 0, 0);
    if (kind == "smaller than its grid") return smaller_than_grid(path);
    bytes d = b;
    // In the "fmt " chunk the format code is at 0, the channel count at 2, the block align at 12
    // and the bits per sample at 14.
    if (kind == "no channels") put_le(&d[wav_chunk(d, "fmt ") + 2], 0, 2);
    if (kind == "zero bits per sample") {
        put_le(&d[wav_chunk(d, "fmt ") + 12], 0, 2);  // block align
        put_le(&d[wav_chunk(d, "fmt ") + 14], 0, 2);
    }
    if (kind == "unknown sample format") put_le(&d[wav_chunk(d, "fmt ")], 0x7777, 2);
    // The size of a chunk is stored in the 4 bytes just before its body.
    if (kind == "data claims 4 GB") put_le(&d[wav_chunk(d, "data") - 4], 0xfffffff0u, 4);
    // An MP3 frame starts with eleven set bits, so without a byte of 0xff no frame can be found.
    if (kind == "no frame sync anywhere")
        for (unsigned char& c : d)
            if (c == 0xff) c = 0x7f;
    if (kind == "a 256 MB tag in front") {
        // The size in an ID3 tag has 7 bits to a byte: four times 0x7f is 2^28 - 1, or 268,435,455
        // bytes, far more than the file holds.
        const unsigned char tag[10] = {'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f};
        d.insert(d.begin(), tag, tag + 10);
    }
    return d;
}

}  // namespace

const std::vector<damage_kind>& damage_kinds() {
    return kinds;
}

file_format format_of(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension();
    if (ext == ".png") return file_format::png;
    if (ext == ".jpg") return file_format::jpeg;
    if (ext == ".wav") return file_format::wav;
    if (ext == ".mp3") return file_format::mp3;
    throw std::runtime_error("unknown asset format: " + path);
}

bool applies(const damage_kind& kind, file_format format, bool sheet) {
    if (std::string(kind.name) == "smaller than its grid" && !sheet) return false;
    return kind.formats & (1u << int(format));
}

void damage_file(const std::string& path, const bytes& original, const damage_kind& kind,
                 unsigned seed) {
    // In the tests the path is a link to the intact asset. This removes the link itself, so the
    // write below makes a new file.
    std::filesystem::remove(path);
    std::string name = kind.name;
    if (name == "missing") return;
    if (name == "directory") {
        std::filesystem::create_directories(path);
        return;
    }
    // Damage is computed from the intact bytes, which the grid kind decodes
    // from a copy at the same path.
    if (name == "smaller than its grid") write_bytes(path, original);
    write_bytes(path, damaged(path, original, name, seed));
}

bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}
