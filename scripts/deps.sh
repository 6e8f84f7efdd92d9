#!/usr/bin/env bash
# Installs the Debian packages that are missing from the named lists. Run as
# root (or with sudo available).
#
#   scripts/deps.sh [LIST...]      default: play
#
# play     building the game and its data, and running it (scripts/play.sh,
#          scripts/package-deb.sh)
# package  what cpack needs for the .deb, beyond play
# test     what the tests, the sanitizer and fuzz builds, the format check and
#          the package's check add to play and package (scripts/test.sh), and
#          the compiler cache (ccache) that every build then goes through
# web      the web page's build and its browser tests, beyond play
#          (scripts/web.sh, whose font cutter web/fonts.py and
#          tests/web/run.sh, which drives Chromium, need only Debian's
#          Python and its standard library)
# docs     the README's moving picture (scripts/moving-picture.sh): the
#          animated WebP encoder
set -euo pipefail

play=(
    cmake g++ make pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev libmpg123-dev
    fonts-rocknroll fonts-ipafont-gothic
    libcairo2-dev libjpeg-dev libmp3lame-dev
)
package=(dpkg-dev file)
test=(
    libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
    xvfb xauth xdotool x11-utils python3
    clang libclang-rt-14-dev clang-format
    appstream desktop-file-utils lintian
    ccache g++-aarch64-linux-gnu qemu-user
)
web=(emscripten libstb-dev chromium)
docs=(webp)

[ $# -eq 0 ] && set -- play
wanted=()
for list in "$@"; do
    case $list in
        play) wanted+=("${play[@]}") ;;
        package) wanted+=("${package[@]}") ;;
        test) wanted+=("${test[@]}") ;;
        web) wanted+=("${web[@]}") ;;
        docs) wanted+=("${docs[@]}") ;;
        *)
            echo "deps.sh: no package list named '$list'" >&2
            exit 2
            ;;
    esac
done

missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
