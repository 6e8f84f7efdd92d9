#!/usr/bin/env python3
"""Summarises the runner's dumps of the spells: when the boss arrives, when its
spell starts, how it moves, and the boss bullet counts per frame."""
import json
import statistics
import sys


def frames(path):
    with open(path) as f:
        return [json.loads(line) for line in f]


def summarise(path):
    rows = frames(path)
    arrive = next(r['frame'] for r in rows if r['boss']['flag'])
    start = next(r['frame'] for r in rows if r['spell']['flag'])
    first = next(r for r in rows if r['spell']['flag'])
    fight = [r for r in rows if r['spell']['flag']]
    counts = [r['counts']['boss_bullets'] for r in fight]
    second = [r['counts']['second_pool'] for r in fight]
    full = next((r for r in fight if r['counts']['boss_bullets'] >= 3000), None)
    # Frames on which the boss's position changes, as spell frames (t of the
    # dump is spell.count after the frame's step, so t = count - 1).
    moves, prev = [], None
    for r in fight:
        pos = (r['boss']['x'], r['boss']['y'])
        if prev is not None and pos != prev and (not moves or moves[-1][1] != r['frame'] - 1):
            moves.append([r['spell']['count'] - 1, r['frame']])
        elif prev is not None and pos != prev:
            moves[-1][1] = r['frame']
        prev = pos
    print(path)
    print('  boss arrives on frame %d, spell starts on frame %d (count after it %d),'
          ' spell frames %d' % (arrive, start, first['spell']['count'], len(fight)))
    print('  boss bullets per frame: min %d median %g max %d; second pool max %d' %
          (min(counts), statistics.median(counts), max(counts), max(second)))
    if full:
        print('  pool full (3000) first on frame %d, spell frame %d' %
              (full['frame'], full['spell']['count'] - 1))
    print('  boss movement starts at spell frames:',
          ' '.join(str(m[0]) for m in moves[:12]), '...' if len(moves) > 12 else '')


for p in sys.argv[1:]:
    summarise(p)
