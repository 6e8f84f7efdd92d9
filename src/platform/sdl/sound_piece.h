// The plays of a long sound (a piece of music): the kit mixes them itself,
// in SDL_mixer's music hook, so that a piece plays from its samples decoded
// so far while the rest decodes beside the game.
#pragma once

#include <SDL_mixer.h>

#include <atomic>

namespace zk {

constexpr int most_buffers = 16;

struct Voice {
    Uint32 at = 0;  // bytes played
    bool on = false, loop = false;
    // The frames still to be shown before it is heard: silent, at its start,
    // until then.
    int held = 0;
};

struct Piece {
    // The samples from the start, `ready` bytes of them decoded so far: the
    // decoder adds to them beside the game, and never moves them.
    const Uint8* samples = nullptr;
    std::atomic<Uint32> ready{0};
    bool whole = false;  // decoded to its end
    int volume = MIX_MAX_VOLUME;
    Voice voices[most_buffers];
};

// Mixes `len` bytes of each voice that plays into `stream`, at the device's
// `format`. A voice that has caught up with the decoder waits, silent; one
// at the end of the whole piece stops, or starts again if it loops. A held
// voice waits, silent, where it is.
void mix_piece(Piece& piece, Uint8* stream, int len, Uint16 format);

}  // namespace zk
