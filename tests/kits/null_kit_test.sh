#!/usr/bin/env bash
# The null kit plays the game to the same frames as the SDL kit. The tree is
# built on it as on any kit (ZANVERK_PLATFORM=null, into BUILD_DIR/kits/null);
# its runner and the SDL build's, given the same script and seed, write the
# same state dump line for line. The runner on the null kit links no SDL
# library, loads every picture and sound, and writes no file.
# Usage: null_kit_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
"$src/tests/kits/build_on_kit.sh" "$src" null "$build/kits/null"
null_runner=$build/kits/null/zanverk-sim
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/cwd"
failed=0

if ldd "$null_runner" "$build/kits/null/zanverk" | grep -i 'sdl\|mixer\|fontconfig'; then
    echo "FAIL: the null kit's programs link the libraries above" >&2
    failed=1
fi

# script|frames|options: every spell into its pattern, and a boss beaten
# and played again.
cases=()
for script in "$src"/tools/sim/scripts/*.txt; do cases+=("$script|400|"); done
cases+=("$src/tests/scenarios/inputs/win_spell2_again.txt|1300|--invincible")

for case in "${cases[@]}"; do
    IFS='|' read -r script frames options <<<"$case"
    name=$(basename "$script" .txt)
    # shellcheck disable=SC2086
    (cd "$scratch/cwd" && "$null_runner" --input "$script" --frames "$frames" --seed 7 \
        $options --dump -) >"$scratch/null.txt" 2>"$scratch/null.err"
    # shellcheck disable=SC2086
    (cd "$scratch/cwd" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$build/zanverk-sim" --input "$script" --frames "$frames" --seed 7 $options --dump -) \
        >"$scratch/sim.txt" 2>/dev/null
    lines=$(wc -l <"$scratch/null.txt")
    if [ "$lines" -ne "$frames" ] || ! cmp -s "$scratch/null.txt" "$scratch/sim.txt"; then
        echo "FAIL: $name: the null kit's dump ($lines lines) differs from zanverk-sim's" >&2
        diff "$scratch/null.txt" "$scratch/sim.txt" | head -4 >&2 || true
        failed=1
    fi
    # Every picture and sound gets its handle, as on a kit with a screen.
    if grep 'cannot load' "$scratch/null.err" >&2; then
        echo "FAIL: $name: the null kit refused the files above" >&2
        failed=1
    fi
done

if [ -n "$(ls -A "$scratch/cwd")" ]; then
    echo "FAIL: the null kit left files in its folder: $(ls -A "$scratch/cwd")" >&2
    failed=1
fi
[ "$failed" = 0 ] && echo "null kit: ${#cases[@]} runs frame for frame like the SDL kit's"
exit "$failed"
