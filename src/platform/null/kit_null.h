// Inside the null kit: what its files share.
#pragma once

namespace zk {

// Between a successful sys_init and sys_end.
extern bool kit_up;

// The sounds' lifetime, in sys_init and sys_end.
void sound_start();
void sound_stop();

}  // namespace zk
