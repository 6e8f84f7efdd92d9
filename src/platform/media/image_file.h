// What an image file's bytes say before any decoder sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zk {

enum class ImageKind { png, jpeg };

struct ImageHeader {
    ImageKind kind = ImageKind::png;
    uint32_t w = 0, h = 0;  // as the header gives them
    // A JPEG's colour components: 1 grey, 3 YCbCr, 4 Adobe's CMYK or YCCK,
    // whose four values the decoders give as inverted CMYK.
    int components = 0;
};

// A PNG or JPEG by its first bytes, with the size its header claims. A PNG
// must hold its chunks within the file and end with IEND: the decoder would
// otherwise read on past the end (and can loop there for ever). false with
// `why` for anything else, a size of 0 included. A JPEG of four components
// must carry Adobe's marker, which says how its values stand for colours.
bool inspect_image(const uint8_t* data, size_t size, ImageHeader& out, std::string& why);

}  // namespace zk
