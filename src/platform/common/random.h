// The kits' random numbers: one generator, so that a seed plays the same game
// in every build.
#pragma once

namespace zk {

// Seeds rand_upto from the clock, unless kit_seed has seeded it.
void random_start();

}  // namespace zk
