#!/usr/bin/env bash
# The soak: zanverk-sim plays each of the spells with random but seeded
# input (tests/robustness/random_input.py), invincible so the spell runs to
# the end, first in one build (the sanitizer build: AddressSanitizer,
# UndefinedBehaviorSanitizer, LeakSanitizer), then again in a second build,
# which must end on the same hash. Resident memory is sampled through every
# run: its peak in the second half may exceed the first half's by no more
# than a little (warm-up: loading, caches, the allocator's quarantine).
#
#   scripts/soak.sh [FRAMES_PER_RUN [ROUNDS [FIRST_BUILD [SECOND_BUILD]]]]
#
# Defaults: 37038 frames x each spell (the runner's --spell-count) x 3
# rounds, a million frames or so; first build-asan, second build. SOAK_FIRST_ROUND=n starts at round n (to share
# the rounds between machines or cores). Prints a line per run and the total.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-37038}
rounds=${2:-3}
first=$(cd "${3:-$root/build-asan}" && pwd)
second=$(cd "${4:-$root/build}" && pwd)
first_round=${SOAK_FIRST_ROUND:-0}
# Growth allowed after warm-up: a sanitizer build's allocator keeps freed
# memory in quarantine for a while, so it gets more room.
flat_kib=${SOAK_FLAT_KIB:-4096}
flat_kib_sanitized=${SOAK_FLAT_KIB_SANITIZED:-65536}

# A small quarantine: the allocator's default holds up to 256 MB of freed
# blocks, which would read as growth for the whole of a long run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}:quarantine_size_mb=16
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
spells=$("$first/zanverk-sim" --spell-count)

sanitized() { grep -q __asan_init "$1/zanverk-sim" 2>/dev/null; }

# run BUILD NAME INPUT SEED: runs the sim from BUILD, sampling its resident
# memory (KiB) every 0.2 s into NAME.rss; prints "STATUS HASH FIRST_KIB
# FIRST_HALF_PEAK_KIB SECOND_HALF_PEAK_KIB SECONDS".
run() {
    local build=$1 name=$2 input=$3 seed=$4 pid status start
    start=$(date +%s%N)
    (cd "$build" && exec ./zanverk-sim --seed "$seed" --frames "$frames" --invincible \
        --input "$input") 2>"$work/$name.err" &
    pid=$!
    : >"$work/$name.rss"
    while kill -0 "$pid" 2>/dev/null; do
        awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" >>"$work/$name.rss" 2>/dev/null || true
        sleep 0.2
    done
    status=0
    wait "$pid" || status=$?
    local hash
    hash=$(sed -n "s/^zanverk-sim: $frames frames run, final hash \([0-9a-f]*\)$/\1/p" \
        "$work/$name.err")
    awk -v status="$status" -v hash="${hash:-none}" \
        -v secs="$((($(date +%s%N) - start) / 1000000))e-3" '
        { rss[n++] = $1 }
        END {
            warm = 0; peak = 0
            for (i = 0; i < n / 2; i++) if (rss[i] > warm) warm = rss[i]
            for (; i < n; i++) if (rss[i] > peak) peak = rss[i]
            # Under 10 s of samples the run is too short to tell warm-up
            # from growth: it is not judged.
            if (n < 50) peak = warm
            printf "%s %s %d %d %d %.1f\n", status, hash, (n > 0 ? rss[0] : 0), warm, peak, secs
        }' "$work/$name.rss"
}

total=0
failed=0
for ((round = first_round; round < first_round + rounds; round++)); do
    for ((spell = 1; spell <= spells; spell++)); do
        seed=$((round * spells + spell))
        input=$work/input-$seed.txt
        python3 "$root/tests/robustness/random_input.py" "$seed" "$spell" "$frames" >"$input"
        read -r s1 h1 _ w1 p1 t1 < <(run "$first" "a$seed" "$input" "$seed")
        read -r s2 h2 _ w2 p2 _ < <(run "$second" "b$seed" "$input" "$seed")
        limit1=$flat_kib limit2=$flat_kib
        sanitized "$first" && limit1=$flat_kib_sanitized
        sanitized "$second" && limit2=$flat_kib_sanitized
        faults=()
        [ "$s1" = 0 ] && [ "$s2" = 0 ] || faults+=("exit status $s1 / $s2")
        [ "$h1" != none ] && [ "$h1" = "$h2" ] || faults+=("hashes $h1 / $h2")
        [ $((p1 - w1)) -le "$limit1" ] && [ $((p2 - w2)) -le "$limit2" ] ||
            faults+=("memory grew by $((p1 - w1)) / $((p2 - w2)) KiB after warm-up")
        verdict=ok
        [ ${#faults[@]} -eq 0 ] || verdict=$(IFS=';' && echo "${faults[*]}")
        printf 'spell %d round %d seed %d: %d frames in %ss, hash %s, resident %d -> %d KiB ' \
            "$spell" "$round" "$seed" "$frames" "$t1" "$h1" "$w1" "$p1"
        printf '(second build %d -> %d KiB): %s\n' "$w2" "$p2" "$verdict"
        if [ "$verdict" = ok ]; then
            total=$((total + frames))
        else
            failed=$((failed + 1))
            grep -v '^zanverk: ' "$work/a$seed.err" "$work/b$seed.err" | tail -n 40 || true
        fi
    done
done
echo "soaked $total frames without a fault; $failed runs failed"
[ "$failed" = 0 ]
