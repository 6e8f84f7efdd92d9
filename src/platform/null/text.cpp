// Texts without faces: nothing to open, nothing drawn, no width.
#include "platform/kit_impl.h"
#include "platform/null/kit_null.h"

namespace zk {

bool fonts_start() {
    return true;
}

void fonts_stop() {}

bool text_can_draw() {
    return kit_up;
}

TextPicture render_text(const TextStyle& /*style*/, const char* /*text*/, unsigned /*colour*/,
                        unsigned /*edge_colour*/) {
    return TextPicture{};
}

int text_width(const TextStyle& /*style*/, const char* /*text*/, size_t /*length*/) {
    return 0;
}

int line_height(const TextStyle& style) {
    return style.size;
}

}  // namespace zk
