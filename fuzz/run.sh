#!/usr/bin/env bash
# Runs the kit's media fuzzer for a bounded time on a corpus seeded from the
# generated assets and a few handmade files.
#
#   fuzz/run.sh BUILD_FUZZ SECONDS
#
# The corpus grows in BUILD_FUZZ/fuzz-corpus from run to run; a crashing
# input lands in BUILD_FUZZ/fuzz-crashes/ and fails the run. Prints the
# corpus size and the executions.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
corpus=$build/fuzz-corpus
crashes=$build/fuzz-crashes
mkdir -p "$corpus" "$crashes"

# Seeds: the first byte picks the loader (0 image, 1 a sheet cut 2 x 1 in
# 10 x 10 cells, 2 sound), the rest is the file, at most 64 KiB of it.
python3 - "$build/dat" "$corpus" <<'PY'
import os, struct, sys, zlib
dat, corpus = sys.argv[1], sys.argv[2]
def seed(name, pick, data):
    with open(os.path.join(corpus, "seed-" + name), "wb") as f:
        f.write(bytes([pick]) + data[:65536])
for folder, _, files in os.walk(dat):
    for name in files:
        if name.startswith("."):
            continue
        data = open(os.path.join(folder, name), "rb").read()
        if name.endswith((".wav", ".mp3")):
            seed(name, 2, data)
        else:
            seed(name, 0, data)
            seed("cells-" + name, 1 | 1 << 2 | 1 << 5, data)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
def png(w, h, colour_type, depth, rows):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
seed("tiny-rgba.png", 0, png(1, 1, 6, 8, b"\x00\xff\x00\x00\x80"))
seed("tiny-grey.png", 0, png(2, 2, 0, 1, b"\x00\x80\x00\x40"))
seed("tiny-palette.png", 1, png(2, 1, 3, 8, b"\x00\x00\x00")[:33] +
     chunk(b"PLTE", b"\xff\x00\x00") + chunk(b"IDAT", zlib.compress(b"\x00\x00\x00")) +
     chunk(b"IEND", b""))
def wav(channels, rate, bits, samples, extra=b""):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * align, align, bits)
    body = b"WAVE" + extra + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + \
        struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body
seed("tiny-8bit.wav", 2, wav(1, 8000, 8, b"\x80\xff\x00\x80"))
seed("tiny-16bit-stereo.wav", 2, wav(2, 44100, 16, b"\x00\x10\x00\xf0" * 4,
                                     b"LIST" + struct.pack("<I", 4) + b"INFO"))
PY

echo "fuzz: corpus of $(find "$corpus" -type f | wc -l) files before the run"
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
./zanverk_fuzz_media "$corpus" -max_total_time="$seconds" -max_len=65537 -timeout=20 \
    -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$crashes/" 2>"$build/fuzz.log" ||
    {
        tail -n 60 "$build/fuzz.log"
        echo "fuzz: a crash; the input is in $crashes"
        exit 1
    }
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz.log")
echo "fuzz: $runs executions in ${seconds}s; corpus of $(find "$corpus" -type f | wc -l) files"
