#!/usr/bin/env bash
# The test command: installs what is missing, then runs every check, step by
# step, each with its time as it ends and all of them at the end:
#
#   packages   scripts/deps.sh: what the builds and the tests need
#   format     clang-format over the sources
#   build      the tests preset (build/): the game, the tools, the tests, the benchmarks
#   tests      every test of build/, the game on the null kit among them
#   cross      the game's code built for x86-64 with FMA, for aarch64 (run
#              under qemu) and with clang plays the whole-game scripts to the
#              normal build's hashes (tests/cross/run.sh, build-cross/)
#   sanitizer  the sanitizer preset (build-asan/): AddressSanitizer and
#              UndefinedBehaviorSanitizer over the tests that run the game's code
#   play       what scripts/play.sh makes from a clean folder (build-play-check/):
#              every file of the catalogue beside the game, a title without a
#              "cannot load" line
#   package    scripts/package-deb.sh (build-deb/), and the .deb checked by
#              lintian: no error or warning, each tag left overridden with
#              its reason (packaging/lintian-overrides)
#   fuzz       the kit's image and sound loaders under libFuzzer for a minute, and
#              the replay link's decoder for half a minute (build-fuzz/, clang)
#   web        scripts/web.sh (build-web/), and the page in headless Chromium
#              against build/'s runner
#
# Every build has a folder and a preset of its own (CMakePresets.json) that
# sets every option, so no earlier build (scripts/play.sh's build-play/
# included) changes what is tested. The compiler cache (ccache) keeps what
# was compiled for the next run; docs/testing.md has the steps' times.
set -euo pipefail
cd "$(dirname "$0")/.."
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
CTEST_PARALLEL_LEVEL=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

times=()
# step NAME COMMAND...: runs the command, then prints and keeps its time.
step() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    local took=$((SECONDS - start))
    times+=("$(printf '| %s | %d:%02d |' "$name" $((took / 60)) $((took % 60)))")
    echo "-- $name: $((took / 60)) min $((took % 60)) s (load $(cut -d' ' -f1 /proc/loadavg))"
}

build_tests() {
    cmake --preset tests
    cmake --build --preset tests
}
sanitizer() {
    cmake --preset sanitizer
    cmake --build --preset sanitizer
    ctest --preset sanitizer
}
play_check() {
    rm -rf build-play-check
    ZANVERK_PLAY_BUILD=build-play-check scripts/play.sh --build-only
    tests/install/play_build_test.sh build-play-check build-play-check/shots
}
package() {
    scripts/package-deb.sh
    lintian --allow-root --fail-on error,warning --display-info build-deb/zanverk_*.deb
}
fuzz() {
    cmake --preset fuzz
    cmake --build --preset fuzz
    # Seeded from the data the tests' build generated.
    fuzz/run.sh build-fuzz "${ZANVERK_FUZZ_SECONDS:-60}" build/dat
}
web() {
    # The page takes its data from the play check's folder.
    ZANVERK_PLAY_BUILD=build-play-check scripts/web.sh
    tests/web/run.sh build
}

step packages scripts/deps.sh play package test web
step format scripts/format-check.sh
step build build_tests
step tests ctest --preset tests
step cross tests/cross/run.sh build
step sanitizer sanitizer
step play play_check
step package package
step fuzz fuzz
step web web

echo "== every step passed (load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "| step | min:s |"
echo "|---|---|"
printf '%s\n' "${times[@]}"
printf '| all | %d:%02d |\n' $((SECONDS / 60)) $((SECONDS % 60))
if command -v ccache >/dev/null; then ccache --show-stats | grep -iE 'hits|misses' || true; fi
