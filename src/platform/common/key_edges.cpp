#include "platform/common/key_edges.h"

#include <cstring>

namespace zk {

// Three edges are enough to show a tap and a new press; a longer burst keeps
// its last three, which end in the same state.
constexpr unsigned char max_pending = 3;

void key_edges_clear(KeyEdges& keys) {
    std::memset(&keys, 0, sizeof keys);
}

void key_edges_event(KeyEdges& keys, int key, bool down) {
    if (key < 0 || key >= key_edge_slots || keys.down[key] == down) return;
    keys.down[key] = down;
    keys.pending[key] = keys.pending[key] + 1;
    if (keys.pending[key] > max_pending) keys.pending[key] -= 2;
}

void key_edges_release_all(KeyEdges& keys) {
    for (int k = 0; k < key_edge_slots; ++k) key_edges_event(keys, k, false);
}

bool key_edges_sample(KeyEdges& keys, int key) {
    if (key < 0 || key >= key_edge_slots) return false;
    if (keys.pending[key] > 0) {
        keys.reported[key] = !keys.reported[key];
        keys.pending[key]--;
    } else {
        keys.reported[key] = keys.down[key];
    }
    return keys.reported[key];
}

}  // namespace zk
