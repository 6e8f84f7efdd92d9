// The one thing about images each kit does its own way: decoding a file's
// bytes into pixels. Every kit that draws on the shared canvas defines this,
// and the link picks that kit's (the SDL kit's is on SDL_image).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/media/image_file.h"

namespace zk {

// Decodes a whole PNG or JPEG file, already read and inspected (`header`),
// into straight-alpha 0xAARRGGBB pixels, row by row with no gaps, into `out`,
// which holds header.w * header.h. false with `why` if the file does not
// decode, or decodes to another size than its header gives.
bool decode_image(const ImageHeader& header, const uint8_t* data, size_t size, uint32_t* out,
                  std::string& why);

}  // namespace zk
