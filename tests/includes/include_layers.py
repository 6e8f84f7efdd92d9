#!/usr/bin/env python3
"""Holds every source of the game, the platform, the tools and the page to
the folders it may include, in every way an include can be written.

    include_layers.py SOURCE_DIR

The game's folders include one way, from the top down: core (the loop, the
state table, the resets) above screens, screens above field and boss (which
use each other), then input. Below them all are the records the whole game
shares, which include nothing of the game but the kit's contract:
core/frame.h, core/assets.h, core/sound.h, core/reset.h and
core/field_count.h. The game sees the platform through platform/kit.h alone.

Inside the platform, os and maths are at the bottom; media takes os; canvas
and stb take media, os and the kit's contract (platform/kit.h,
platform/kit_impl.h); common takes those and canvas. Any other folder of
platform/ is a kit: itself, the shared parts and the contract, never another
kit. Nothing of the platform includes the game. The shared parts are named
once, in cmake/platform.cmake (ZANVERK_SHARED_PARTS).

The tools: the replay library takes the game and the kit's contract, never a
kit; the runner and the headless driver take it too (the headless driver
also the test kit's header); the asset generator only itself. The page
(web/) is the web kit's program: the game, the replay library, the web kit
and the shared parts.

A header in angle brackets is the C or C++ library's, or a library's that
only some folders may use: SDL only in the SDL kit, Emscripten only in the
web kit and the page, stb only in platform/stb, the system's own calls only
in platform/os and the tools.

A quoted include is looked for beside the including file first, then under
src/, tools/ and tests/kit/, as the compiler looks for it, so "../x.h" is
judged by the file it names. Every line whose first word is #include,
however spaced, is read; one whose target cannot be read, or found, fails.
Each failure names the file and line. Exit status 0 or 1.
"""
import os
import re
import sys

SOURCE_FOLDERS = ("src", "tools", "web")
EXTENSIONS = (".c", ".cpp", ".h")
# Where the build's include paths point, in the order the compiler tries them.
INCLUDE_ROOTS = ("src", "tools", "tests/kit")

GAME = ("core", "input", "screens", "field", "boss")
SHARED_RECORDS = {f"src/core/{name}.h" for name in ("frame", "assets", "sound", "reset",
                                                       "field_count")}
CONTRACT = {"src/platform/kit.h", "src/platform/kit_impl.h"}

INCLUDE = re.compile(r"^\s*#\s*include\b\s*(.*)$")
TARGET = re.compile(r'^(<([^>]+)>|"([^"]+)")')

# The C library's headers, which any folder may take, as any folder may the
# C++ library's (a name without a dot or a slash).
C_LIBRARY = {
    "assert.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "limits.h",
    "locale.h", "math.h", "setjmp.h", "signal.h", "stdarg.h", "stdbool.h", "stddef.h",
    "stdint.h", "stdio.h", "stdlib.h", "string.h", "time.h", "wchar.h",
}
# Libraries only some folders may take: the pattern of their headers, and
# the folders (and their subfolders) that may.
LIBRARIES = [
    (r"SDL2?/.+|SDL(_\w+)?\.h", ("src/platform/sdl",)),
    (r"fontconfig/.+|mpg123\.h", ("src/platform/sdl",)),
    (r"emscripten\.h|emscripten/.+", ("src/platform/web", "web")),
    (r"stb_\w+\.h", ("src/platform/stb",)),
    # The processors' vector instructions, in the canvas's blend loops and the
    # page's present.
    (r"wasm_simd128\.h|\w*mmintrin\.h", ("src/platform/canvas", "src/platform/web")),
    (r"cairo\.h|jpeglib\.h|lame/lame\.h", ("tools/assetgen",)),
    # The system's own calls.
    (r"unistd\.h|fcntl\.h|dirent\.h|sys/.+", ("src/platform/os", "tools")),
]


def shared_parts(root):
    """The folders of src/platform/ that are not kits, as the build names them."""
    with open(os.path.join(root, "cmake", "platform.cmake"), encoding="utf-8") as f:
        found = re.search(r"set\(ZANVERK_SHARED_PARTS([^)]*)\)", f.read())
    if not found:
        raise SystemExit("include_layers: cmake/platform.cmake names no ZANVERK_SHARED_PARTS")
    return set(found.group(1).split())


def under(path, *folders):
    return any(path == f or path.startswith(f + "/") for f in folders)


def folder_of(path):
    """The folder whose rule holds for `path`: a game folder, a platform
    part or kit, a tool, or the page."""
    parts = path.split("/")
    if parts[0] == "src" and len(parts) > 2 and parts[1] == "platform":
        return "src/platform/" + parts[2] if len(parts) > 3 else "src/platform"
    if parts[0] in ("src", "tools") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


class Layers:
    def __init__(self, root):
        self.root = root
        self.shared = shared_parts(root)
        self.platform_shared = tuple(f"src/platform/{p}" for p in self.shared)

    def is_game(self, target):
        return under(target, *(f"src/{g}" for g in GAME))

    def may_include(self, file, target):
        """Whether `file` may include the header `target` (both relative to
        the source root), and if not, why."""
        folder = folder_of(file)
        game = self.is_game(target) or target in SHARED_RECORDS
        if folder == "src/platform" or folder.startswith("src/platform/"):
            if self.is_game(target):
                return "the platform includes nothing of the game"
            part = folder[len("src/platform/"):]
            lower = {
                "": ("media",),
                "os": ("os",),
                "maths": ("maths",),
                "media": ("media", "os"),
                "canvas": ("canvas", "media", "os"),
                "stb": ("stb", "media", "os"),
                "common": ("common", "canvas", "media", "os"),
            }.get(part)
            contract_ok = part not in ("os", "maths", "media")
            if lower is None:  # a kit
                lower = (part, *sorted(self.shared - {"maths"}))
            if target in CONTRACT and contract_ok:
                return None
            if under(target, *(f"src/platform/{p}" for p in lower)):
                return None
            target_part = folder_of(target)[len("src/platform/"):]
            if part not in self.shared and target_part and target_part not in self.shared:
                return "a kit includes no other kit's headers"
            return f"{folder} does not include {folder_of(target)}"
        if folder.startswith("src/"):
            name = folder[len("src/"):]
            if file in SHARED_RECORDS:
                ok = target == "src/platform/kit.h"
            else:
                allowed = {
                    "input": ("input",),
                    "field": ("field", "boss", "input"),
                    "boss": ("field", "boss", "input"),
                    "screens": ("screens", "field", "boss", "input"),
                    "core": ("core", "screens", "field", "boss", "input"),
                }.get(name, ())
                ok = (target == "src/platform/kit.h" or target in SHARED_RECORDS or
                      under(target, *(f"src/{a}" for a in allowed)))
            if ok:
                return None
            if under(target, "src/platform"):
                return "the game sees the platform through platform/kit.h alone"
            return f"{folder} does not include {folder_of(target)}"
        allowed = {
            "tools/replay": ("tools/replay",),
            "tools/sim": ("tools/replay", "tools/sim"),
            "tools/headless": ("tools/replay", "tools/headless", "tests/kit"),
            "tools/assetgen": ("tools/assetgen",),
            "web": ("tools/replay", "src/platform/web", *self.platform_shared, "web"),
        }.get(folder)
        if allowed is None:
            return f"{folder} is not a folder the check knows"
        if folder == "tools/assetgen":
            ok = under(target, *allowed)
        else:
            ok = game or target in CONTRACT or under(target, *allowed)
        if ok:
            return None
        if folder == "tools/replay" and under(target, "src/platform"):
            return "the replay library includes no kit"
        return f"{folder} does not include {folder_of(target)}"

    def may_include_system(self, file, header):
        if "." not in header and "/" not in header:
            return None  # the C++ library
        if header in C_LIBRARY:
            return None
        for pattern, folders in LIBRARIES:
            if re.fullmatch(pattern, header):
                if under(file, *folders):
                    return None
                return f"<{header}> belongs in {' and '.join(folders)} only"
        return f"<{header}> is no library that {folder_of(file)} is given"

    def resolve(self, file, written):
        """The source-root path of a quoted include, or None."""
        beside = os.path.normpath(os.path.join(os.path.dirname(file), written))
        candidates = [beside] + [os.path.normpath(os.path.join(r, written))
                                 for r in INCLUDE_ROOTS]
        for c in candidates:
            if not c.startswith("..") and os.path.isfile(os.path.join(self.root, c)):
                return c
        return None

    def check_file(self, file):
        failures = []
        with open(os.path.join(self.root, file), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                found = INCLUDE.match(line)
                if not found:
                    continue
                where = f"{file}:{number}"
                target = TARGET.match(found.group(1).strip())
                if not target:
                    failures.append(f"{where}: an include the check cannot read: {line.strip()}")
                    continue
                if target.group(2) is not None:
                    why = self.may_include_system(file, target.group(2))
                    if why:
                        failures.append(f"{where}: includes <{target.group(2)}>: {why}")
                    continue
                written = target.group(3)
                resolved = self.resolve(file, written)
                if resolved is None:
                    failures.append(f'{where}: includes "{written}", which is nowhere')
                    continue
                why = self.may_include(file, resolved)
                if why:
                    shown = f'"{written}"' + (f" ({resolved})" if resolved != f"src/{written}"
                                              else "")
                    failures.append(f"{where}: includes {shown}: {why}")
        return failures

    def sources(self):
        for top in SOURCE_FOLDERS:
            for folder, _, names in os.walk(os.path.join(self.root, top)):
                for name in sorted(names):
                    if name.endswith(EXTENSIONS):
                        yield os.path.relpath(os.path.join(folder, name), self.root)

    def check(self):
        failures = []
        for file in sorted(self.sources()):
            failures += self.check_file(file)
        return failures


def main(argv):
    if len(argv) != 2:
        print("usage: include_layers.py SOURCE_DIR", file=sys.stderr)
        return 2
    layers = Layers(argv[1])
    failures = layers.check()
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    if failures:
        return 1
    print(f"include layers: {len(list(layers.sources()))} files passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
