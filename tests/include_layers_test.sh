#!/usr/bin/env bash
# The sources include one way, from the top down:
#
#   core (the loop, the state table, the resets) above screens, screens above
#   field and boss, then input; below them all the records the whole game
#   shares, which include nothing of the game: core/frame.h (screen state and
#   counters), core/assets.h (handles and the text style), core/sound.h (sound
#   requests) and core/reset.h, the resets the menus run. The game sees the
#   platform through platform/kit.h alone.
#
#   The kits: platform/NAME/ for any NAME but the shared folders below. A kit
#   includes no other kit's headers.
#   platform/common: what the kits share (the fronts, the key table).
#   platform/canvas: the kits' software picture, on media, os and the kit's
#   contract headers (platform/kit.h, platform/kit_impl.h).
#   platform/media: the files' checks and decoding, on the system alone.
#   platform/os and platform/maths at the bottom.
#
# Nothing of the platform includes the game.
# Usage: include_layers_test.sh SRC_DIR
set -euo pipefail
cd "$1"
grep -rn '^#include "' core input screens field boss platform | awk -F'"' '
    BEGIN {
        shared = "^core/(frame|assets|sound|reset)\\.h$"
        contract = "platform/kit(_impl)?\\.h"
        # game folder: what its files may include besides the shared records
        may["input"] = "^(input/|platform/kit\\.h$)"
        may["field"] = may["boss"] = "^(field|boss|input)/|^platform/kit\\.h$"
        may["screens"] = "^(screens|field|boss|input)/|^platform/kit\\.h$"
        may["core"] = "^(core|screens|field|boss|input)/|^platform/kit\\.h$"
        # platform folder: what its files may include
        may["platform/os"] = "^platform/os/"
        may["platform/maths"] = "^platform/maths/"
        may["platform/media"] = "^platform/(media|os)/"
        may["platform/canvas"] = "^(platform/(canvas|media|os)/|" contract "$)"
        may["platform/stb"] = "^(platform/(stb|media|os)/|" contract "$)"
        may["platform/common"] = "^(platform/(common|canvas|media|os)/|" contract "$)"
        may["platform"] = "^(platform/media/|" contract "$)"
    }
    {
        file = $1
        sub(/:.*/, "", file)
        target = $2
        if (target !~ "^(core|screens|field|boss|input|platform)/") next
        n_parts = split(file, where, "/")
        folder = where[1]
        if (folder == "platform" && n_parts > 2) {
            folder = "platform/" where[2]
            if (!(folder in may))  # a kit: its own folder and the shared ones
                may[folder] = "^(" folder "/|platform/(common|canvas|media|os|stb)/|" contract "$)"
        }
        if (folder ~ /^platform/) ok = target ~ may[folder]
        else if (file ~ shared) ok = target ~ "^platform/kit\\.h$"
        else ok = target ~ may[folder] || target ~ shared
        if (!ok) bad[++n] = file " includes " target
    }
    END {
        for (i = 1; i <= n; i++) print "FAIL: " bad[i] > "/dev/stderr"
        if (n) exit 1
        print "include layers: passed"
    }'
