#!/usr/bin/env bash
# The game's folders include one way: core (the loop, the state table, the
# resets) above screens, screens above field and boss, then input, and the kit
# at the bottom. Below them all lie the records the whole game shares, which
# include nothing of the game: core/frame.h (screen state and counters),
# core/assets.h (handles and the text style), core/sound.h (sound requests),
# and core/reset.h, the resets the menus run.
# Usage: include_layers_test.sh SRC_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
shared='core/(frame|assets|sound|reset)\.h'
# folder: what its files may include besides themselves
declare -A may=(
    [platform]='platform/'
    [input]='(input|platform)/'
    [field]="((field|boss|input|platform)/|$shared)"
    [boss]="((field|boss|input|platform)/|$shared)"
    [screens]="((screens|field|boss|input|platform)/|$shared)"
    [core]='.'
)
bad=()
for folder in "${!may[@]}"; do
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -n 's/.*#include "\([^"]*\)".*/\1/p' <<<"${line#*:}")
        [[ $target =~ ^(core|screens|field|boss|input|platform)/ ]] || continue
        [[ $target =~ ^(${may[$folder]}) ]] || bad+=("${file#"$src"/} includes $target")
    done < <(grep -rn '^#include "' "$src/$folder" | cut -d: -f1,3-)
done
for header in frame assets sound reset; do
    if grep -q '^#include "' "$src/core/$header.h"; then
        bad+=("core/$header.h includes $(grep '^#include "' "$src/core/$header.h" | tr '\n' ' ')")
    fi
done
if [ ${#bad[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "include layers: passed"
