#!/usr/bin/env bash
# Runs the kit's media fuzzer for a bounded time on a corpus seeded from the
# generated assets and a few handmade files, then the replay link's decoder
# for half that time on links made here.
#
#   fuzz/run.sh BUILD_FUZZ SECONDS [DAT]
#
# The seeds come from the generated assets in DAT (default BUILD_FUZZ/dat:
# build the target zanverk_assets there, or name another build's dat/).
#
# The corpora grow in BUILD_FUZZ/fuzz-corpus and fuzz-link-corpus from run to
# run; a crashing input lands in BUILD_FUZZ/fuzz-crashes/ and fails the run.
# Prints each corpus's size and the executions.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
dat=$(cd "${3:-$build/dat}" && pwd)
corpus=$build/fuzz-corpus
crashes=$build/fuzz-crashes
mkdir -p "$corpus" "$crashes"

# Inputs are at most 8 KiB: the structures that break loaders sit in a
# file's first bytes, and a small input decodes in a fraction of the time of
# a whole asset, so the fuzzer tries many more of them.
max_len=8193

# Seeds: the first byte picks the loader (0 image, 1 a sheet cut 2 x 1 in
# 10 x 10 cells, 2 sound), the rest is the file: the generated assets that
# fit whole, the first 8 KiB of the music (an MP3 plays from any frame), and
# handmade files.
# Small JPEGs of each layout the loader takes, from the generator that made
# DAT, which sits beside it.
jpegs=$(mktemp -d)
trap 'rm -rf "$jpegs"' EXIT
if [ -x "$dat/../zanverk-assetgen" ]; then
    "$dat/../zanverk-assetgen" --jpeg-kinds "$jpegs"
else
    echo "fuzz: no zanverk-assetgen beside $dat; no JPEG seeds of each layout" >&2
fi
python3 - "$dat" "$corpus" "$max_len" "$jpegs" <<'PY'
import os, struct, sys, zlib
dat, corpus, max_len, jpegs = sys.argv[1], sys.argv[2], int(sys.argv[3]) - 1, sys.argv[4]
def seed(name, pick, data):
    with open(os.path.join(corpus, "seed-" + name), "wb") as f:
        f.write(bytes([pick]) + data[:max_len])
for folder, _, files in os.walk(dat):
    for name in files:
        if name.startswith("."):
            continue
        data = open(os.path.join(folder, name), "rb").read()
        if name.endswith(".mp3"):
            seed(name, 2, data)
        elif len(data) > max_len:
            continue
        elif name.endswith(".wav"):
            seed(name, 2, data)
        else:
            seed(name, 0, data)
            seed("cells-" + name, 1 | 1 << 2 | 1 << 5, data)
for name in sorted(os.listdir(jpegs)):
    with open(os.path.join(jpegs, name), "rb") as f:
        seed(name, 0, f.read())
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
# The structures that once broke the kit or its libraries, and their
# neighbours: format fields at and past their limits ...
def wav_fmt(tag, channels, rate, bits, align, data, extra=b""):
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + \
        struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body
tone = bytes((0x40 if i % 64 < 32 else 0xc0) for i in range(6087))
for name, args in {
        "1hz": (1, 1, 1, 8, 1), "8hz": (1, 1, 8, 8, 1), "4khz": (1, 1, 4000, 8, 1),
        "192khz-8ch": (1, 8, 192000, 16, 16), "no-channels": (1, 0, 8000, 8, 0),
        "9ch": (1, 9, 8000, 8, 9), "12bit": (1, 1, 8000, 12, 2), "24bit": (1, 2, 22050, 24, 6),
        "float": (3, 2, 44100, 32, 8), "double": (3, 1, 44100, 64, 8),
        "mulaw": (7, 1, 8000, 8, 1), "bad-align": (1, 2, 8000, 16, 3)}.items():
    seed("wav-" + name + ".wav", 2, wav_fmt(*args, tone))
seed("wav-ms-adpcm.wav", 2, wav_fmt(2, 1, 8000, 4, 256, tone[:2048],
                                    struct.pack("<HH", 2, 500)))
seed("wav-ima-adpcm.wav", 2, wav_fmt(0x11, 2, 22050, 4, 512, tone[:2048],
                                     struct.pack("<HH", 2, 505)))
seed("wav-extensible.wav", 2, wav_fmt(0xfffe, 2, 48000, 16, 4, tone[:4000],
                                      struct.pack("<HHIH", 22, 16, 3, 1) + bytes(14)))
# ... an MP3 of tiny frames that play for long ...
seed("mp3-8khz-frames.mp3", 2, b"".join(b"\xff\xe3\x18\xc0" + bytes(68) for _ in range(20)))
seed("mp3-free-format.mp3", 2, b"".join(b"\xff\xfb\x00\x00" + bytes(40) for _ in range(200)))
# ... and PNG sizes from none to more than the kit takes, all but the small
# ones with too little data for their size.
for w, h in [(8192, 8192), (2049, 2048), (2048, 2048), (1, 4194304), (65535, 1), (0, 0)]:
    seed("png-%dx%d.png" % (w, h), 0, png(w, h, 6, 8, b"\x00" * 64))
seed("png-interlaced.png", 0, b"\x89PNG\r\n\x1a\n" +
     chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 3, 8, 6, 0, 0, 1)) +
     chunk(b"IDAT", zlib.compress(b"\x00" * 64)) + chunk(b"IEND", b""))
seed("png-16bit-grey-alpha.png", 1 | 1 << 2, png(20, 10, 4, 16, (b"\x00" + b"\x12\x34" * 40) * 10))
PY

echo "fuzz: corpus of $(find "$corpus" -type f | wc -l) files before the run"
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A small quarantine reuses memory the allocator has mapped already (with the
# default, every input's buffers fault in fresh pages), and short allocation
# stacks spare an unwinding per malloc: together about three times the
# executions. They are unwound the slow way, through the system's libraries
# built without frame pointers, so that a leak's stack names the library that
# made it (fuzz/lsan.supp); the executions are the same.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=5:fast_unwind_on_malloc=0}
cd "$build"
# run_fuzzer NAME LOG CORPUS SECONDS OPTION...: runs one fuzzer on its corpus;
# a crash fails the run, with the end of its log.
run_fuzzer() {
    local name=$1 log=$2 corpus=$3 seconds=$4
    shift 4
    "./$name" "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$@" 2>"$log" ||
        {
            tail -n 60 "$log"
            echo "fuzz: a crash of $name; the input is in $crashes"
            exit 1
        }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz: $name: $runs executions in ${seconds}s ($rate a second;" \
        "load $(cut -d' ' -f1-3 /proc/loadavg)); corpus of $(find "$corpus" -type f | wc -l) files"
}
run_fuzzer zanverk_fuzz_media "$build/fuzz.log" "$corpus" "$seconds" -max_len="$max_len" \
    -dict="$root/fuzz/media.dict"

# The link decoder. Seeds: links of a few games, each as text (first byte 0)
# and as bytes (first byte 1), made with Python's zlib from the form that
# docs/replays.md gives, and one of a newer form.
link_corpus=$build/fuzz-link-corpus
mkdir -p "$link_corpus"
python3 - "$link_corpus" <<'PY'
import base64, os, struct, sys, zlib
corpus = sys.argv[1]
def varint(n):
    out = bytearray()
    while True:
        out.append((n & 0x7F) | (0x80 if n > 0x7F else 0))
        n >>= 7
        if not n:
            return bytes(out)
def link(flags, seed, runs, every=600, version=1):
    frames = sum(n for n, _ in runs)
    body = varint(flags) + varint(seed) + varint(frames) + struct.pack("<Q", seed * 7919 % 2**64)
    body += varint(every) + b"".join(struct.pack("<I", k) for k in range(frames // every))
    body += varint(len(runs)) + b"".join(varint(n) for n, _ in runs)
    body += b"".join(varint(h) for _, h in runs)
    body += struct.pack("<I", zlib.crc32(body))
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return bytes([version]) + packer.compress(body) + packer.flush()
games = {
    "short": link(0, 1, [(4, 0), (1, 16), (1, 0)]),
    "spell": link(1, 42, [(9, 0), (1, 16), (700, 17), (300, 81), (500, 16)]),
    "pad": link(0, 2**64 - 1, [(10, 1 << 9), (20, 0xFFFF << 9), (900, 256)]),
    "dodging": link(0, 7, [(3 + i % 11, [16, 17, 18, 20, 24, 80][i % 6]) for i in range(400)]),
    "newer": link(0, 1, [(10, 0)], version=2),
}
for name, data in games.items():
    for pick, text in ((0, base64.urlsafe_b64encode(data).rstrip(b"=")), (1, data)):
        with open(os.path.join(corpus, f"seed-{name}-{pick}"), "wb") as f:
            f.write(bytes([pick]) + text)
PY
run_fuzzer zanverk_fuzz_link "$build/fuzz-link.log" "$link_corpus" $(((seconds + 1) / 2)) \
    -max_len=4096
