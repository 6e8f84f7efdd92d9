#!/usr/bin/env bash
# Builds a source tree on one kit the way docs/architecture.md gives for any
# kit: configured with ZANVERK_PLATFORM=KIT, built whole (the game, the
# runner and the data), and installed into BUILD_DIR/stage. The build's
# output goes to BUILD_DIR/build.log, shown only if it fails.
# Usage: build_on_kit.sh SOURCE_DIR KIT BUILD_DIR
set -euo pipefail
src=$1 kit=$2 out=$3
mkdir -p "$out"
if ! { cmake -S "$src" -B "$out" -DZANVERK_PLATFORM="$kit" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZANVERK_TESTS=OFF -DZANVERK_BENCH=OFF -DZANVERK_FUZZ=OFF &&
    cmake --build "$out" -j"$(nproc)" &&
    cmake --install "$out" --prefix "$out/stage"; } >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log" >&2
    echo "FAIL: the tree does not build on the kit $kit ($out/build.log)" >&2
    exit 1
fi
