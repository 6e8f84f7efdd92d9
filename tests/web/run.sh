#!/usr/bin/env bash
# The web page's tests in headless Chromium, after scripts/web.sh has built
# build-web/ and the desktop build has built the runner to compare with.
#
#   tests/web/run.sh [DESKTOP_BUILD]     (default: build)
#
# puppeteer-core comes from npm into build-web-cache/npm (kept between runs);
# the screenshot of the page in play goes to build-web-cache/web-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
desktop=${1:-build}
cache=build-web-cache

scripts/deps.sh web
# npm comes with Debian's nodejs, or inside another node already installed.
if ! command -v npm >/dev/null; then
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends npm
fi

# The tests run beside their own node_modules, which npm fills once.
mkdir -p "$cache/npm"
cp tests/web/package.json tests/web/package-lock.json tests/web/*.mjs "$cache/npm/"
if ! cmp -s tests/web/package-lock.json "$cache/npm/node_modules/.package-lock.json.installed"; then
    (cd "$cache/npm" && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json "$cache/npm/node_modules/.package-lock.json.installed"
fi

ZANVERK_SITE=$PWD/build-web ZANVERK_SIM=$PWD/$desktop/zanverk-sim \
    ZANVERK_SCRIPTS=$PWD/tools/sim/scripts ZANVERK_WEB_OUT=$PWD/$cache/web-test \
    node --test "$cache/npm/browser_test.mjs"
echo "screenshot of the page in play: $cache/web-test/web-play.png"
