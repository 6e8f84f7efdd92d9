#!/usr/bin/env bash
# The moving picture at the top of the README, docs/play.webp: four seconds
# of the flower spell (stage7) played by the runner from a script, the ship
# weaving and firing through it, every other frame's picture, as an animated
# WebP (img2webp, Debian's webp) under 2 MB.
#
#   scripts/moving-picture.sh [BUILD [OUT]]
#
# BUILD is a build folder with zanverk-sim (default build-play/, built if it
# has none); OUT defaults to docs/play.webp. The same build gives the same
# pictures, frame for frame.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-play}
out=${2:-docs/play.webp}

scripts/deps.sh play docs
if [ ! -x "$build/zanverk-sim" ]; then
    cmake --preset play -B "$build" >/dev/null
    cmake --build "$build" -j"$(nproc)" --target zanverk-sim
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=tools/sim/scripts/stage7.txt
start=$(grep -o 'spell starts on frame [0-9]*' "$script" | grep -o '[0-9]*$')
first=$((start + 330)) frames=240 every=2

# The spell's script, then the ship firing all the way: left, up into the
# petals slowly, right across, and back down.
{
    cat "$script"
    printf '%d Z\n' $((start + 300))
    printf '%d Z LEFT\n%d Z\n' $((first + 10)) $((first + 50))
    printf '%d Z UP LSHIFT\n%d Z\n' $((first + 70)) $((first + 110))
    printf '%d Z RIGHT\n%d Z RIGHT DOWN\n%d Z\n' $((first + 120)) $((first + 190)) $((first + 215))
} >"$work/input.txt"

shots=() pictures=()
for ((f = first; f < first + frames; f += every)); do
    shots+=(--shot "$f:$work/$f.png")
    pictures+=("$work/$f.png")
done
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/zanverk-sim" --input "$work/input.txt" \
    --invincible --frames $((first + frames)) "${shots[@]}" 2>/dev/null

# Each picture shows for as long as the game shows its frames (60 a second).
img2webp -loop 0 -min_size -lossy -q 70 -m 6 -d $((1000 * every / 60)) "${pictures[@]}" \
    -o "$work/play.webp" >"$work/img2webp.log" 2>&1 || { cat "$work/img2webp.log" >&2; exit 1; }
size=$(stat -c %s "$work/play.webp")
if [ "$size" -ge $((2 * 1024 * 1024)) ]; then
    echo "moving-picture: $size bytes, over 2 MB; lower the quality or the frames" >&2
    exit 1
fi
mv "$work/play.webp" "$out"
echo "$out: $((frames / every)) pictures, $size bytes"
