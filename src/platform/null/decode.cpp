// Pictures without a decoder: each is taken at the size its header gives,
// every pixel transparent, so that the game gets its handles and cells and
// its draws cost what they cost on a screen, showing nothing.
#include <algorithm>

#include "platform/kit_impl.h"

namespace zk {

bool decode_image(const ImageHeader& header, const uint8_t* /*data*/, size_t /*size*/,
                  uint32_t* out, std::string& /*why*/) {
    std::fill_n(out, size_t(header.w) * size_t(header.h), 0u);
    return true;
}

}  // namespace zk
