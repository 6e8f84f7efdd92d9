#!/usr/bin/env bash
# The same frames on other machines: the game's code and the headless driver
# (tools/headless, on the test kit) built four ways,
#
#   native   GCC for this machine, as the normal build compiles the game
#   x86-64-v3  GCC with -march=x86-64-v3, which has FMA
#   aarch64  Debian's cross compiler, run under qemu-aarch64
#   clang    Clang for this machine
#
# each plays the whole-game scripts below, and every build must print the
# per-frame state hashes that the native one prints. Given a build folder
# with the runner (build/), the runner must print them too on the runs that
# go through the menus and the random spell. A build that differs is shown
# by the first frame whose dump line differs, field by field.
#
#   tests/cross/run.sh [BUILD]
#
# The builds go to build-cross/NAME/, by the presets cross-NAME
# (ZANVERK_PLATFORM=test: the game, the test kit, the replay library and the
# driver; no SDL, no data), through ccache when it is installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
runner=${1:+$(cd "$1" && pwd)/zanverk-sim}
out=build-cross/runs

builds=(native x86-64-v3 aarch64 clang)
mkdir -p build-cross
for name in "${builds[@]}"; do
    echo "-- building $name (preset cross-$name)"
    { cmake --preset "cross-$name" && cmake --build --preset "cross-$name" -j"$(nproc)"; } \
        >"build-cross/$name.log" 2>&1 || { cat "build-cross/$name.log"; exit 1; }
done

driver() {  # build, then the driver's arguments
    local name=$1
    shift
    if [ "$name" = aarch64 ]; then
        qemu-aarch64 -L /usr/aarch64-linux-gnu "build-cross/$name/zanverk-headless" "$@"
    else
        "build-cross/$name/zanverk-headless" "$@"
    fi
}

# The runs: a name, the options and the script. Every spell from its script,
# invincible through 900 of its frames (its pools full); a defeat and each
# choice of the game-over menu; a spell won and the next game.
runs=()
for script in tools/sim/scripts/stage*.txt; do
    start=$(grep -o 'spell starts on frame [0-9]*' "$script" | grep -o '[0-9]*$')
    runs+=("$(basename "$script" .txt)|--invincible --frames $((start + 900))|$script")
done
runs+=("game_over_choices||tests/cross/game_over_choices.txt")
runs+=("victory|--invincible --frames 1500|tests/scenarios/inputs/win_spell2_again.txt")
# The runs the runner repeats: the kits' shares of a game (menus, screens,
# random numbers) rather than its maths, which no kit changes.
runner_runs=" stage1 game_over_choices victory "

rm -rf "$out"
mkdir -p "$out"
start=$SECONDS
for name in "${builds[@]}"; do
    (
        mkdir -p "$out/$name"
        for run in "${runs[@]}"; do
            IFS='|' read -r run_name options script <<<"$run"
            # shellcheck disable=SC2086 # the options are words
            driver "$name" $options "$script" >"$out/$name/$run_name.txt"
        done
    ) &
done
failed=0
for _ in "${builds[@]}"; do wait -n || failed=1; done
[ $failed = 0 ] || { echo "a headless driver failed"; exit 1; }
echo "-- ${#runs[@]} runs in each of ${#builds[@]} builds: $((SECONDS - start)) s" \
    "(load $(cut -d' ' -f1 /proc/loadavg))"

# The first frame a build differs on, and the fields of its dump line that
# differ from the native build's.
explain() {  # build, run name, options, script
    local name=$1 run_name=$2 options=$3 script=$4 frame
    frame=$(cmp "$out/native/$run_name.txt" "$out/$name/$run_name.txt" | grep -o 'line [0-9]*' |
        grep -o '[0-9]*$' || true)
    echo "$run_name: $name differs from native from frame ${frame:-?} on"
    [ -n "$frame" ] || return 0
    for b in native "$name"; do
        # shellcheck disable=SC2086
        driver "$b" --dump ${options/--frames [0-9]*/} --frames "$frame" "$script" |
            sed -n "${frame}p" | tr ',' '\n' >"$out/$b.$run_name.dump"
    done
    diff "$out/native.$run_name.dump" "$out/$name.$run_name.dump" | head -n 20 || true
}

# The runner's frame and hash of each dump line, and its final hash.
runner_hashes() {  # options, script
    # shellcheck disable=SC2086
    SDL_AUDIODRIVER=dummy "$runner" $1 --input "$2" --dump - 2>"$out/runner.err" |
        sed -E 's/^\{"frame":([0-9]+),.*"hash":"([0-9a-f]{16})"\}$/\1 \2/'
    grep -o 'final hash [0-9a-f]*' "$out/runner.err" | sed 's/final hash /final /'
}

status=0
for run in "${runs[@]}"; do
    IFS='|' read -r run_name options script <<<"$run"
    native=$out/native/$run_name.txt
    if ! tail -n 1 "$native" | grep -q '^end '; then
        echo "$run_name: the native run did not end"
        status=1
    fi
    for name in "${builds[@]:1}"; do
        cmp -s "$native" "$out/$name/$run_name.txt" ||
            { explain "$name" "$run_name" "$options" "$script"; status=1; }
    done
    if [ -n "$runner" ] && [[ $runner_runs == *" $run_name "* ]]; then
        # The driver's end line holds the final hash as its last word.
        runner_hashes "$options" "$script" >"$out/runner.$run_name.txt"
        if ! cmp -s <(sed '$s/^end [0-9]* /final /' "$native") "$out/runner.$run_name.txt"; then
            echo "$run_name: the runner's hashes differ from the driver's:"
            diff <(sed '$s/^end [0-9]* /final /' "$native") "$out/runner.$run_name.txt" |
                head -n 4 || true
            status=1
        fi
    fi
    echo "$run_name: $(($(wc -l <"$native") - 1)) frames, $(tail -n 1 "$native")"
done
[ $status = 0 ] && echo "-- every build plays the same frames"
exit $status
