#!/usr/bin/env bash
# Builds the Debian package: zanverk_<version>_<arch>.deb in build-deb/.
# Install it with: sudo apt-get install ./build-deb/zanverk_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play package
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DZANVERK_TESTS=OFF -DZANVERK_BENCH=OFF
cmake --build build-deb -j"$(nproc)"
cd build-deb
cpack -G DEB
ls -l zanverk_*.deb
