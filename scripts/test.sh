#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build and one with AddressSanitizer and UndefinedBehaviorSanitizer. Then
# checks that the play build, from a clean folder, starts with all its data,
# fuzzes the kit's loaders for a minute, and builds the web page and runs it
# in headless Chromium.
#
# Each build has a folder of its own and sets every option, so no earlier
# build (scripts/play.sh's build-play/ included) changes what is tested.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play package test
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# A ctest that finds no tests fails: a build without them must not pass.
run_ctest() { ctest --no-tests=error --output-on-failure -j"$jobs" "$@"; }

echo "== format"
scripts/format-check.sh

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANVERK_TESTS=ON -DZANVERK_BENCH=ON \
    -DZANVERK_SANITIZE=OFF -DZANVERK_FUZZ=OFF "${launcher[@]}"
cmake --build build -j"$jobs"
echo "== tests"
run_ctest --test-dir build

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZANVERK_TESTS=ON -DZANVERK_BENCH=OFF \
    -DZANVERK_SANITIZE=ON -DZANVERK_FUZZ=OFF "${launcher[@]}"
cmake --build build-asan -j"$jobs"
echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
    run_ctest --test-dir build-asan -LE no_asan

echo "== play build"
# What scripts/play.sh makes from a clean folder: every file of the
# catalogue beside the game, and a title without a "cannot load" line.
rm -rf build-play-check
ZANVERK_PLAY_BUILD=build-play-check scripts/play.sh --build-only
tests/install/play_build_test.sh build-play-check build-play-check/shots

echo "== fuzz"
# The kit's image and sound loaders under libFuzzer for a minute (clang).
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DZANVERK_FUZZ=ON -DZANVERK_TESTS=OFF -DZANVERK_BENCH=OFF \
    -DZANVERK_SANITIZE=OFF "${launcher[@]}"
cmake --build build-fuzz -j"$jobs" --target zanverk_fuzz_media zanverk_assets
fuzz/run.sh build-fuzz "${ZANVERK_FUZZ_SECONDS:-60}"

echo "== web"
# The game for the browser into build-web/, and the page in headless
# Chromium against the runner built above.
scripts/web.sh
tests/web/run.sh build
