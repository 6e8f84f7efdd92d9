// Decoding image files for the shared canvas, on stb_image: the decoder of
// any kit without one of its own.
#include "platform/kit_impl.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace zk {

bool decode_image(const ImageHeader& header, const uint8_t* data, size_t size, uint32_t* out,
                  std::string& why) {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (size > size_t(INT32_MAX)) {
        why = "too large to decode";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb_image return RGBA whatever the file holds; `channels` gets the file's own
    // count.
    stbi_uc* rgba = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!rgba) {
        why = std::string("damaged: ") + stbi_failure_reason();
        return false;
    }
    // Checked before anything is written, since the loop fills w * h pixels of `out`.
    bool ok = uint32_t(w) == header.w && uint32_t(h) == header.h;
    if (!ok) {
        why = "damaged: it decodes to another size than its header gives";
    } else {
        size_t n = size_t(w) * size_t(h);
        for (size_t i = 0; i < n; ++i) {
            const stbi_uc* p = rgba + i * 4;
            // Bytes 10 20 30 ff become 0xff102030, with the colours not multiplied by alpha.
            out[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    stbi_image_free(rgba);
    return ok;
}

}  // namespace zk
