#!/usr/bin/env bash
# The game's folders include one way: core (the loop, the state table, the
# resets) above screens, screens above field and boss, then input, and the kit
# at the bottom. Below them all lie the records the whole game shares, which
# include nothing of the game: core/frame.h (screen state and counters),
# core/assets.h (handles and the text style), core/sound.h (sound requests),
# and core/reset.h, the resets the menus run.
# Usage: include_layers_test.sh SRC_DIR
set -euo pipefail
cd "$1"
grep -rn '^#include "' core input screens field boss platform | awk -F'"' '
    BEGIN {
        shared = "^core/(frame|assets|sound|reset)\\.h$"
        # folder: what its files may include besides the shared records
        may["platform"] = "^platform/"
        may["input"] = "^(input|platform)/"
        may["field"] = may["boss"] = "^(field|boss|input|platform)/"
        may["screens"] = "^(screens|field|boss|input|platform)/"
        may["core"] = "."
    }
    {
        split($1, where, "/")
        folder = where[1]
        target = $2
        if (target !~ "^(core|screens|field|boss|input|platform)/") next
        file = $1
        sub(/:.*/, "", file)
        if (file ~ shared && target !~ "^platform/") bad[++n] = file " includes " target
        else if (target !~ may[folder] && !(folder != "platform" && folder != "input" && target ~ shared))
            bad[++n] = file " includes " target
    }
    END {
        for (i = 1; i <= n; i++) print "FAIL: " bad[i] > "/dev/stderr"
        if (n) exit 1
        print "include layers: passed"
    }'
