#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
#
#   scripts/play.sh                build into build-play/ and start the game
#   scripts/play.sh --build-only   build, do not start
#
# ZANVERK_PLAY_BUILD names another build folder. The play build has a folder
# of its own, so the tests' builds never change what a player starts.
set -euo pipefail
cd "$(dirname "$0")/.."
start=1
case ${1:-} in
    "") ;;
    --build-only) start=0 ;;
    *)
        echo "usage: scripts/play.sh [--build-only]" >&2
        exit 2
        ;;
esac
build=${ZANVERK_PLAY_BUILD:-build-play}

scripts/deps.sh play
# The play preset (CMakePresets.json) builds the game, its data and the
# replay runner (see the README's replays), and nothing that needs the
# tests' packages.
cmake --preset play -B "$build"
cmake --build "$build" -j"$(nproc)"
[ "$start" = 1 ] || exit 0
# The game reads ./dat from the folder it starts in.
cd "$build" && exec ./zanverk
