// The input operations of kit.h over each kit's own devices
// (read_device_keys and read_device_pad of platform/kit_impl.h), and the
// override through which the runner and the page's test mode play scripts.
#include <cstring>

#include "platform/kit.h"
#include "platform/kit_impl.h"

namespace zk {

namespace {

bool override_on = false;
unsigned char override_keys[256];
int override_pad = 0;
// What the devices held at the last sample, override or not.
unsigned char device_keys[256];
int device_pad = 0;

}  // namespace

}  // namespace zk

using namespace zk;

int inp_keyboard(char keys[256]) {
    read_device_keys(device_keys);
    if (keys) std::memcpy(keys, override_on ? override_keys : device_keys, 256);
    return 0;
}

int inp_pad(int pad) {
    if (pad != 1) return 0;
    device_pad = read_device_pad();
    return override_on ? override_pad : device_pad;
}

void kit_override_input(int enabled, const unsigned char keys[256], int pad) {
    override_on = enabled != 0;
    if (keys)
        std::memcpy(override_keys, keys, 256);
    else
        std::memset(override_keys, 0, 256);
    override_pad = pad;
}

void kit_device_input(unsigned char keys[256], int* pad) {
    if (keys) std::memcpy(keys, device_keys, 256);
    if (pad) *pad = device_pad;
}
