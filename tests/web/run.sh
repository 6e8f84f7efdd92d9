#!/usr/bin/env bash
# The web page's tests in headless Chromium, after scripts/web.sh has built
# build-web/ and the desktop build has built the runner to compare with.
#
#   tests/web/run.sh [DESKTOP_BUILD]     (default: build)
#
# Debian's Python drives Debian's Chromium over the DevTools protocol
# (tests/web/cdp.py): nothing is fetched at test time. The screenshots go to
# build-web-cache/web-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
desktop=${1:-build}
out=build-web-cache/web-test

scripts/deps.sh web

# Debian's own Python, which a fresh Debian has, whatever else is on PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
ZANVERK_SITE=$PWD/build-web ZANVERK_SIM=$PWD/$desktop/zanverk-sim \
    ZANVERK_SCRIPTS=$PWD/tools/sim/scripts ZANVERK_WEB_OUT=$PWD/$out \
    "$python" -m unittest discover -s tests/web -p '*_test.py' -v
echo "screenshots of the page: $out/"
