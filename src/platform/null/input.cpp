// No devices: no key is down and no pad is there. The runner's override
// (kit_override_input) is what the game reads.
#include <cstring>

#include "platform/kit_impl.h"

namespace zk {

void read_device_keys(unsigned char keys[256]) {
    std::memset(keys, 0, 256);
}

int read_device_pad() {
    return 0;
}

}  // namespace zk
