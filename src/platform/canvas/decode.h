// What each kit does its own way about images: where a file the game names
// is read from, and decoding its bytes into pixels. Every kit that draws on
// the shared canvas defines these, and the link picks that kit's (the SDL
// kit's are data_folder.cpp and decode.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/media/image_file.h"

namespace zk {

// The path to read for a file the game names ("./dat/img/..."): the SDL kit
// reads dat/ from beside the program when the current folder has none.
std::string data_path(const char* path);

// Decodes a whole PNG or JPEG file, already read and inspected (`header`),
// into straight-alpha 0xAARRGGBB pixels, row by row with no gaps, into `out`,
// which holds header.w * header.h. false with `why` if the file does not
// decode, or decodes to another size than its header gives.
bool decode_image(const ImageHeader& header, const uint8_t* data, size_t size, uint32_t* out,
                  std::string& why);

}  // namespace zk
