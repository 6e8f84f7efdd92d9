// rand_upto: xoshiro256** (Blackman and Vigna, 2018), seeded through
// splitmix64 so that any 64-bit seed, 0 included, gives a good state.
#include <chrono>
#include <cstdint>

#include "platform/kit.h"
#include "platform/kit_impl.h"

namespace zk {

namespace {

uint64_t state[4] = {1, 2, 3, 4};
bool seeded = false;  // by kit_seed: sys_init then keeps the seed

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t next() {
    uint64_t result = rotl(state[1] * 5, 7) * 9;
    uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

void seed_with(uint64_t seed) {
    for (uint64_t& s : state) {
        seed += 0x9e3779b97f4a7c15u;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        s = z ^ (z >> 31);
    }
}

}  // namespace

void random_start() {
    if (seeded) return;
    seed_with(uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

}  // namespace zk

using namespace zk;

void kit_seed(uint64_t seed) {
    seed_with(seed);
    seeded = true;
}

int rand_upto(int n) {
    if (n <= 0) return 0;
    uint64_t range = uint64_t(n) + 1;
    // Draws above the last whole multiple of range are redrawn, so every value
    // is equally likely (no modulo bias).
    uint64_t limit = UINT64_MAX - (UINT64_MAX % range + 1) % range;
    uint64_t x;
    do x = next();
    while (x > limit);
    return int(x % range);
}
