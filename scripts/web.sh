#!/usr/bin/env bash
# Builds the game for a web browser into build-web/, a folder any static web
# server can publish: index.html, zanverk.js and zanverk.wasm, the generated
# dat/ and the two faces with their licences.
#
#   scripts/web.sh            install what is missing, build build-web/
#   scripts/web.sh --serve    the same, then serve it on http://127.0.0.1:8000/
#   scripts/web.sh --zip      the same, then pack it as build-web-cache/zanverk-web.zip
#   scripts/web.sh --url URL  the address it will be published at, which the
#                             picture of shared links is named by (chats
#                             want it whole); combines with the others
#
# The data comes from the play build (build-play/, or ZANVERK_PLAY_BUILD):
# its generator cannot run in a browser. The game for the web is compiled in
# build-web-cache/, so a second build only compiles what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
zip=0
url=
while [ $# -gt 0 ]; do
    arg=$1
    shift
    case "$arg" in
        --serve) serve=1 ;;
        --zip) zip=1 ;;
        --url)
            url=${1:-}
            shift || true
            case "$url" in
                http://*/ | https://*/) ;;
                *)
                    echo "web.sh: --url takes the page's folder address, http(s)://.../ (ending in /)" >&2
                    exit 2
                    ;;
            esac
            ;;
        -h | --help)
            sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "web.sh: unknown option $arg (try --help)" >&2
            exit 2
            ;;
    esac
done

site=build-web
cache=build-web-cache

# The desktop's packages build the assets' generator; the web list the game.
scripts/deps.sh play web

# Debian's emcc finds its JavaScript modules (acorn) only on Debian's path,
# which a node installed elsewhere does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
native=${ZANVERK_PLAY_BUILD:-build-play}

echo "== assets"
cmake --preset play -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target zanverk_assets

echo "== game"
emcmake cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"

echo "== page"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
rm -rf "$site"
mkdir -p "$site/fonts"
cp web/index.html web/watch.js web/layout.js web/menus.js web/offline.js "$site/"
if [ -n "$url" ]; then
    # The picture and the page named whole, as chats and social sites read them.
    "$python" - "$site/index.html" "$url" <<'PY'
import html, sys
path, url = sys.argv[1], sys.argv[2]
with open(path, encoding="utf-8") as f:
    text = f.read()
whole = html.escape(url, quote=True)
text = text.replace('content="preview.png"', f'content="{whole}preview.png"')
text = text.replace('<meta property="og:type"', f'<meta property="og:url" content="{whole}">\n<meta property="og:type"', 1)
with open(path, "w", encoding="utf-8") as f:
    f.write(text)
PY
fi
cp "$native/icons/64x64/apps/zanverk.png" "$site/icon.png"
"$native/zanverk-assetgen" --web-icons "$site/icons"
"$native/zanverk-assetgen" --preview "$site/preview.png"
cp web/manifest.webmanifest "$site/"
cp "$cache/wasm/zanverk.js" "$cache/wasm/zanverk.wasm" "$site/"
cp -r "$native/dat" "$site/dat"
rm -f "$site/dat/.assetgen-stamp"
"$python" web/fonts.py src "$site/fonts"
cp web/fonts/README.txt "$site/fonts/"
cp /usr/share/doc/fonts-rocknroll/copyright "$site/fonts/LICENSE-pop.txt"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$site/fonts/LICENSE-gothic.txt"
cp LICENSE "$site/LICENSE.txt"
cp src/platform/maths/COPYRIGHT "$site/LICENSE-maths.txt"
# What the page loads before the game starts.
(cd "$site" && find dat fonts -type f -name '*.*' ! -name '*.txt' | sort) >"$site/files.txt"
# The service worker keeps every file of this build, in a cache named by a
# hash of them all, each checked against its SHA-256.
"$python" web/worker.py "$site" web/sw.js
echo "built $site/ ($(du -sh "$site" | cut -f1))"

if [ "$zip" = 1 ]; then
    out="$cache/zanverk-web.zip"
    "$python" - "$site" "$out" <<'PY'
import os, sys, zipfile
site, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for root, _, files in os.walk(site):
        for name in sorted(files):
            path = os.path.join(root, name)
            z.write(path, os.path.relpath(path, site))
PY
    echo "packed $out (index.html at its root)"
fi

if [ "$serve" = 1 ]; then
    port=8000
    while ! "$python" -c "import socket,sys; s=socket.socket(); s.bind(('127.0.0.1', $port))" 2>/dev/null; do
        port=$((port + 1))
    done
    echo "Open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec "$python" -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
