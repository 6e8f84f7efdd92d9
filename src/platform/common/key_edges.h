// Keys between two samples. The game reads the keyboard once a frame, but
// presses and releases can come faster than that: a stalled frame, a page in
// a busy browser, a scripted key. Each sample moves a key on by at most one
// edge, so a tap within one frame still reads as down once, and a release
// between two presses still reads as up once.
#pragma once

namespace zk {

// Room for every key code a kit numbers its keys by (SDL's scancodes run
// to 512).
constexpr int key_edge_slots = 512;

struct KeyEdges {
    bool reported[key_edge_slots];          // what the last sample gave the game
    bool down[key_edge_slots];              // where the latest event left the key
    unsigned char pending[key_edge_slots];  // edges the game has not seen yet
};

void key_edges_clear(KeyEdges& keys);
// A key went down or up; repeats of the same state are ignored.
void key_edges_event(KeyEdges& keys, int key, bool down);
// Every key up, as when the window loses the keyboard.
void key_edges_release_all(KeyEdges& keys);
// The state one frame sees, moving each key on by one edge.
bool key_edges_sample(KeyEdges& keys, int key);

}  // namespace zk
