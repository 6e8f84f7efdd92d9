/*
 * Tells from a file's leading bytes whether it is a PNG or a JPEG and reads the size it claims,
 * without decoding a pixel. inspect_image picks the format by signature and hands over to
 * png_header or jpeg_header, which fill the caller's header or put a reason into why. A size of 0
 * is refused in one place, after either parser has succeeded. A false result may leave the header
 * partly filled.
 */
#include "platform/media/image_file.h"

#include <cstring>

namespace zk {

namespace {

uint32_t big_endian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

bool png_header(const uint8_t* d, size_t size, ImageHeader& out, std::string& why) {
    // 33 bytes hold the 8-byte signature and a whole IHDR chunk: 4 of length, 4 of name, 13 of
    // data, 4 of checksum. Testing the size first keeps the fixed offsets below inside the file.
    if (size < 33 || std::memcmp(d + 12, "IHDR", 4) != 0 || big_endian(d + 8, 4) != 13) {
        why = "damaged: no PNG header chunk";
        return false;
    }
    out.w = big_endian(d + 16, 4);
    out.h = big_endian(d + 20, 4);
    for (size_t at = 8; at + 12 <= size;) {
        uint32_t length = big_endian(d + at, 4);
        // The loop condition leaves at least 12 bytes here, so the subtraction cannot wrap, and a
        // huge length is caught before it is added to at.
        if (length > size - at - 12) break;
        if (std::memcmp(d + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    why = "damaged: its chunks run past the end of the file";
    return false;
}

// The size and colour components of the first frame header; markers before
// it are skipped by their lengths.
bool jpeg_header(const uint8_t* d, size_t size, ImageHeader& out, std::string& why) {
    size_t at = 2;
    bool adobe = false;  // its APP14 marker
    for (int markers = 0; markers < 1000 && at + 4 <= size; ++markers) {
        if (d[at] != 0xff) break;
        int kind = d[at + 1];
        if (kind == 0xff) {  // fill byte
            ++at;
            continue;
        }
        bool frame = kind >= 0xc0 && kind <= 0xcf && kind != 0xc4 && kind != 0xc8 && kind != 0xcc;
        if (frame) {
            if (at + 10 > size) break;
            out.h = big_endian(d + at + 5, 2);
            out.w = big_endian(d + at + 7, 2);
            out.components = d[at + 9];
            if (out.components == 4 && !adobe) {
                why =
                    "a CMYK JPEG without Adobe's marker, whose colours cannot be told: save "
                    "it as RGB";
                return false;
            }
            if (out.components != 1 && out.components != 3 && out.components != 4) {
                why = "a JPEG of " + std::to_string(out.components) +
                      " colour components (the kit draws grey, colour and CMYK)";
                return false;
            }
            return true;
        }
        if (kind == 0xee && at + 9 <= size && std::memcmp(d + at + 4, "Adobe", 5) == 0)
            adobe = true;
        // The length counts its own two bytes but not the marker's two: 16 at offset 2 leads to
        // offset 20. Even a length of 0 moves on.
        at += 2 + big_endian(d + at + 2, 2);
    }
    why = "damaged: no JPEG frame header";
    return false;
}

}  // namespace

bool inspect_image(const uint8_t* data, size_t size, ImageHeader& out, std::string& why) {
    out = ImageHeader{};
    bool known = false;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
        out.kind = ImageKind::png;
        known = png_header(data, size, out, why);
    } else if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        out.kind = ImageKind::jpeg;
        known = jpeg_header(data, size, out, why);
    } else {
        why = "not a PNG or JPEG file";
        return false;
    }
    if (known && (out.w == 0 || out.h == 0)) {
        why = "damaged: a size of " + std::to_string(out.w) + " x " + std::to_string(out.h);
        return false;
    }
    return known;
}

}  // namespace zk
