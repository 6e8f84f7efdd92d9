#!/usr/bin/env python3
"""Writes a zanverk-sim input file that goes into one spell and then holds
random keys and pad bits, changing every 1 to 40 frames, for the soak.

    random_input.py SEED SPELL FRAMES [SCRIPTS_DIR]

The same arguments give the same file. It never holds Escape, Return or X,
so the run stays in the spell (or on its boss-defeated message) to the end.

With SPELL "tour" it starts with the first spell and goes round them all:
every TOUR_LEAVE_EVERY frames it presses Return, Down and Z one after the
other, which on the boss-defeated message leads to the spell select screen
and into the next spell, and in the play only moves and fires a little.
"""
import os
import random
import sys

KEYS = ["LEFT", "RIGHT", "UP", "DOWN", "Z", "LSHIFT"]
# Pad bits the game reads: the directions, shot (bit 5) and slow (bit 11).
PAD_BITS = [0, 1, 2, 3, 5, 11]
TOUR_LEAVE_EVERY = 2000
TOUR_LEAVE = ["RETURN", "", "DOWN", "", "Z", ""]


def main():
    seed, spell, frames = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    tour = spell == "tour"
    label = "all spells in turn" if tour else f"spell {spell}"
    if tour:
        spell = "1"
    scripts = sys.argv[4] if len(sys.argv) > 4 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "sim", "scripts")
    rng = random.Random(seed * 1000 + (0 if tour else int(spell)))
    out = [f"# Random play of {label}, seed {seed}, {frames} frames."]
    last = 0
    with open(os.path.join(scripts, f"stage{spell}.txt")) as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                out.append(line)
                last = int(line.split()[0])
    frame = last + 1
    next_leave = frame + TOUR_LEAVE_EVERY
    while frame <= frames:
        if tour and frame >= next_leave:
            for i, key in enumerate(TOUR_LEAVE):
                out.append(f"{frame + i} {key}".rstrip())
            frame += len(TOUR_LEAVE)
            next_leave = frame + TOUR_LEAVE_EVERY
            continue
        held = [k for k in KEYS if rng.random() < (0.5 if k == "Z" else 0.25)]
        if rng.random() < 0.2:
            held += [f"PAD:{b}" for b in PAD_BITS if rng.random() < 0.3]
        out.append(" ".join([str(frame)] + held))
        frame += rng.randint(1, 40)
    print("\n".join(out))


if __name__ == "__main__":
    main()
