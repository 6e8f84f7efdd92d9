// The page's drawing on the GPU: every draw of the canvas's gfx_ operations
// and of the texts becomes a quad, recorded through the frame in draw order
// and drawn at its present in a few batches (gpu.js). Chosen at sys_init
// where the page presents through WebGL; elsewhere the canvas draws.
#pragma once

namespace zk {

// Whether the GPU took the drawing (the canvas's draws go to it from now
// until gpu_draw_stop).
bool gpu_draw_start();
void gpu_draw_stop();
bool gpu_drawing();

// The frame's end: its quads drawn into the GPU's picture, shown on the
// page if `show`.
void gpu_frame_end(bool show);
// Shows the GPU's picture of the last frame again, also after gpu_draw_stop.
void gpu_show_again();

}  // namespace zk
