#!/bin/sh
# The peak memory of the runner loading the catalogue as it is, and with one
# long WAV in place of an effect: 43 s of 8-bit samples, 8 channels at
# 192 kHz (a 63 MB file within every limit of the kit, 7.6 MB at the
# device's format). Each is 10 frames of zanverk-sim under /usr/bin/time -v.
#
#   bench/sound_peak.sh BUILD_DIR
set -eu
build=$(cd "${1:?usage: sound_peak.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/long.wav" <<'PY'
import struct, sys
channels, rate, seconds = 8, 192000, 43
frames = rate * seconds
data = bytes((0x40 if i % 64 < 32 else 0xc0) for i in range(4096)) * (frames * channels // 4096)
head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
    "<IHHIIHH", 16, 1, channels, rate, rate * channels, channels, 8) + b"data" + struct.pack("<I", len(data))
open(sys.argv[1], "wb").write(head + data)
PY

peak() {  # FOLDER: the runner's peak resident size in MB, run in FOLDER
    (cd "$1" && /usr/bin/time -v "$build/zanverk-sim" --frames 10 >/dev/null 2>"$work/time.txt") || {
        cat "$work/time.txt" >&2
        exit 1
    }
    awk '/Maximum resident set size/ { printf "%.0f MB\n", $6 / 1024 }' "$work/time.txt"
}

mkdir "$work/as-is" "$work/long"
cp -rs "$build/dat" "$work/as-is/dat"
cp -rs "$build/dat" "$work/long/dat"
rm "$work/long/dat/se/k_enshot.wav"
mv "$work/long.wav" "$work/long/dat/se/k_enshot.wav"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "the catalogue as it is: $(peak "$work/as-is")"
echo "with a 63 MB WAV (8 bits, 8 channels, 192 kHz, 43 s) as k_enshot.wav: $(peak "$work/long")"
grep -h "zanverk: cannot" "$work/time.txt" || true
