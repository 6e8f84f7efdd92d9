// A kit's start, end and shown frame around the shared parts, in the one
// order every kit keeps: sys_init, sys_end and sys_present call these.
#pragma once

#include <cstdint>

namespace zk {

// The kit's own devices (its sound, its input): started once the shared
// drawing and text are up, stopped after them.
struct KitDevices {
    void (*start)();
    void (*stop)();
};

// From sys_init once the window is up (and, for a kit that reads dat/ from
// a folder, after data_folder_start): the picture cleared, the drawing and
// the text started, the kit's devices, then the random numbers.
void kit_start(const KitDevices& devices);

// From sys_end: the text and the drawing stopped, then the kit's devices.
void kit_stop(const KitDevices& devices);

// From sys_present once the picture is shown: the canvas swapped, `presents`
// counted on and the cache of texts aged by it.
void kit_frame_shown(uint64_t& presents);

}  // namespace zk
