// Text: the kit's shared text front (platform/common/text_front) over the
// page's faces, and the text part's lifetime.
#include "platform/common/text_front.h"
#include "platform/web/fonts.h"
#include "platform/web/kit_web.h"

namespace zk {

bool text_can_draw() {
    return kit_up;
}

bool text_start() {
    return fonts_start();
}

void text_stop() {
    text_front_stop();
    fonts_stop();
}

}  // namespace zk
