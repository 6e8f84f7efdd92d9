#!/usr/bin/env bash
# Builds the Debian package: zanverk_<version>_<arch>.deb in build-deb/.
# Install it with scripts/install-deb.sh (as root, or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play package
cmake --preset deb
cmake --build --preset deb -j"$(nproc)"
cd build-deb
cpack -G DEB
ls -l zanverk_*.deb
