"""The include check catches each way a forbidden include can be written, and
names the file and line; the includes the folders are given pass.

    python3 -m unittest include_layers_test      (from tests/includes)

ZANVERK_SOURCE_DIR names the tree to copy (default: two folders up).
"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from include_layers import Layers

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("ZANVERK_SOURCE_DIR", os.path.join(HERE, "..", ".."))
CHECK = os.path.join(HERE, "include_layers.py")

# The file, the line put first in it, and what the failure must say.
FORBIDDEN = [
    ("src/field/bullet.cpp", '#include "../screens/title.h"', "field does not include src/screens"),
    ("src/core/frame.cpp", '  #include "platform/canvas/canvas.h"', "through platform/kit.h alone"),
    ("src/core/frame.cpp", '# include "platform/canvas/canvas.h"', "through platform/kit.h alone"),
    ("src/core/frame.cpp", '#include  "platform/canvas/canvas.h"', "through platform/kit.h alone"),
    ("src/core/frame.cpp", '#include "replay/state_hash.h"', "src/core does not include tools/replay"),
    ("src/core/frame.cpp", "#include <emscripten/emscripten.h>", "src/platform/web and web only"),
    ("src/platform/canvas/canvas.cpp", "#include <SDL.h>", "src/platform/sdl only"),
    ("src/platform/canvas/draw.cpp", '#include "../../core/frame.h"', "nothing of the game"),
    ("src/platform/null/system.cpp", '#include "platform/sdl/kit_sdl.h"', "no other kit's"),
    ("src/platform/os/os_posix.cpp", "#include <stb_image.h>", "src/platform/stb only"),
    ("src/boss/boss.cpp", '#include "screens/title.h"', "boss does not include src/screens"),
    ("src/field/bullet.cpp", '#include "nowhere.h"', "which is nowhere"),
    ("src/field/bullet.cpp", "#include BULLET_HEADER", "cannot read"),
    ("src/input/buttons.cpp", "#include <GL/gl.h>", "no library that src/input is given"),
    ("tools/replay/frame_driver.cpp", '#include "platform/sdl/kit_sdl.h"', "includes no kit"),
    ("tools/assetgen/art.cpp", '#include "core/frame.h"', "does not include src/core"),
    ("web/touch.cpp", "#include <SDL.h>", "src/platform/sdl only"),
    ("web/touch.cpp", '#include "platform/sdl/kit_sdl.h"', "web does not include src/platform/sdl"),
]

# Includes the folders are given, however written.
ALLOWED = [
    ("src/field/shots.cpp", '#include "bullet.h"'),
    ("src/field/shots.cpp", '#include "../boss/boss.h"'),
    ("src/core/states.cpp", "#  include <vector>"),
    ("src/platform/null/system.cpp", '#include "../stb/faces.h"'),
    ("web/main.cpp", "#include <emscripten/html5.h>"),
]


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class IncludeLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp()
        for folder in ("src", "tools", "web", "tests/kit"):
            shutil.copytree(os.path.join(SOURCE, folder), os.path.join(cls.scratch, folder),
                            ignore=shutil.ignore_patterns("*.png", "*.ttf"))
        os.makedirs(os.path.join(cls.scratch, "cmake"))
        shutil.copy(os.path.join(SOURCE, "cmake", "platform.cmake"),
                    os.path.join(cls.scratch, "cmake"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    @contextlib.contextmanager
    def first_line(self, file, line):
        """`line` put first in `file` of the copy, the file put back after."""
        path = os.path.join(self.scratch, file)
        with open(path, encoding="utf-8") as f:
            kept = f.read()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(line + "\n" + kept)
            yield
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(kept)

    def with_first_line(self, file, line):
        with self.first_line(file, line):
            return Layers(self.scratch).check()

    def test_the_command_passes_the_tree_and_fails_a_probe_naming_file_and_line(self):
        result = run_check(self.scratch)
        self.assertEqual(result.returncode, 0, result.stderr)
        file, line, why = FORBIDDEN[0]
        with self.first_line(file, line):
            result = run_check(self.scratch)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertTrue(result.stderr.startswith(f"FAIL: {file}:1: "), result.stderr)
        self.assertIn(why, result.stderr)

    def test_each_forbidden_include_fails_naming_file_and_line(self):
        for file, line, why in FORBIDDEN:
            with self.subTest(file=file, line=line):
                failures = self.with_first_line(file, line)
                self.assertEqual(len(failures), 1, failures)
                self.assertTrue(failures[0].startswith(f"{file}:1: "), failures[0])
                self.assertIn(why, failures[0])

    def test_includes_the_folder_is_given_pass_however_written(self):
        for file, line in ALLOWED:
            with self.subTest(file=file, line=line):
                self.assertEqual(self.with_first_line(file, line), [])


if __name__ == "__main__":
    unittest.main()
