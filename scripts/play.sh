#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANVERK_TESTS=OFF -DZANVERK_BENCH=OFF
cmake --build build -j"$(nproc)" --target zanverk
# The game reads ./dat from the folder it starts in.
cd build && exec ./zanverk
