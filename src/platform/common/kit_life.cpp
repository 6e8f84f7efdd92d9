/*
 * Sequences the shared canvas, drawing and text steps around the device callbacks each kit passes
 * in.
 */
#include "platform/common/kit_life.h"

#include "platform/canvas/canvas.h"
#include "platform/kit_impl.h"

namespace zk {

void kit_start(const KitDevices& devices) {
    canvas_fill(0);
    draw_start();
    text_start();
    devices.start();
    random_start();
}

void kit_stop(const KitDevices& devices) {
    text_stop();
    draw_stop();
    devices.stop();
}

void kit_frame_shown(uint64_t& presents) {
    canvas_swap();
    // Counted before the call: from 0, the first frame passes 1.
    text_frame_done(++presents);
}

}  // namespace zk
