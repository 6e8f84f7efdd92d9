// The input operations of the kit over each kit's own devices, and the
// override through which the headless runner and the tests play scripts.
#pragma once

namespace zk {

// ---- What each kit provides ----

// The keys down for this frame's sample, as inp_keyboard reports them.
void read_device_keys(unsigned char keys[256]);
// Joypad 1's buttons, as inp_pad reports them.
int read_device_pad();

}  // namespace zk
