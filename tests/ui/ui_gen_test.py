"""The display model generator: the real model passes, and each kind of broken
font or picture stops it with a message naming the file and the entry."""
import contextlib
import io
import json
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import ui_gen  # noqa: E402

FONT = """# a font of two glyphs
font Font_Test
line_height 3
baseline 2
dot_width 2
widths 2 3

glyph U+002E .
..
..
#.

glyph U+0041 A
#..
##.
#..
"""

PICTURES = """# two pictures
bitmap Symbol_Test
encoding 0
size 3 2
#-.
.-#

bitmap Info_Test
encoding 1
size 2 1
##
"""


class Generator(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.dir, "fonts"))
        os.makedirs(os.path.join(self.dir, "pictures"))
        self.reset()

    def reset(self):
        self.write("fonts/charset.txt", "U+002E U+0041\n")
        self.write("fonts/test.txt", FONT)
        self.write("pictures/test.txt", PICTURES)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, text):
        with open(os.path.join(self.dir, name), "w", encoding="utf-8") as f:
            f.write(text)

    def run_gen(self, model=None):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            status = ui_gen.main(["--model", model or self.dir, "--check"])
        return status, err.getvalue()

    def test_the_model_of_the_display_is_valid(self):
        self.assertEqual(self.run_gen(os.path.join(ROOT, "model")), (0, ""))

    def test_the_texts_of_the_model_use_only_the_display_characters(self):
        # A character the fonts do not have would take no room on the screen.
        charset = set(ui_gen.load_charset(os.path.join(ROOT, "model", "fonts", "charset.txt")))
        texts = os.path.join(ROOT, "model", "texts")
        for name in sorted(os.listdir(texts)):
            if not name.endswith(".json"):
                continue
            with open(os.path.join(texts, name), encoding="utf-8") as f:
                doc = json.load(f)
            stack = [doc]
            while stack:
                item = stack.pop()
                if isinstance(item, dict):
                    stack.extend(item.values())
                elif isinstance(item, list):
                    stack.extend(item)
                elif isinstance(item, str):
                    outside = sorted({c for c in item if ord(c) not in charset})
                    self.assertEqual(outside, [], f"{name}: {item!r}")

    def test_a_valid_model_generates_fonts_and_pictures(self):
        out = os.path.join(self.dir, "out")
        self.assertEqual(ui_gen.main(["--model", self.dir, "--out", out]), 0)
        with open(os.path.join(out, "Ui_Resources.cpp"), encoding="utf-8") as f:
            source = f.read()
        self.assertIn("const Font Font_Test = {2, 3, 2, ", source)
        # Raw pixels: set, clear, transparent; run-length: one group of two set pixels.
        self.assertIn("0x0F, 0xFF, 0x00, 0x00, 0xFF, 0x0F", source)
        self.assertIn("kInfo_Test_Data[] = {\n  0x02, 0x0F,", source)

    def test_broken_entries_are_named(self):
        cases = [
            ("fonts/test.txt", FONT.replace("##.\n", "##\n"), "glyph U+0041: line 15: 2 pixels where the first row has 3"),
            ("fonts/test.txt", FONT.replace("#..\n##.", "#..\n#x."), "glyph U+0041: line 15: unknown pixel character"),
            ("fonts/test.txt", FONT.replace("#..\n##.\n#..\n", "#..\n##.\n"), "glyph U+0041: 2 rows, its size says 3"),
            ("fonts/test.txt", FONT.replace("widths 2 3", "widths 2 2"), "glyph U+0041: 3 pixels wide, outside 2..2"),
            ("fonts/test.txt", FONT.replace("U+0041 A", "U+002E ."), "glyph U+002E: drawn twice"),
            ("fonts/test.txt", FONT.replace("baseline 2\n", ""), "header lacks 'baseline'"),
            ("fonts/test.txt", FONT.replace("widths 2 3", "widths 2 3\ncharset display").replace("U+0041 A", "U+0042 B"),
             "the display's characters differ: missing ['U+0041'], not in the set ['U+0042']"),
            ("pictures/test.txt", PICTURES.replace("size 3 2", "size 4 2"), "Symbol_Test: 3 pixels wide, its size says 4"),
            ("pictures/test.txt", PICTURES.replace("encoding 1", "encoding 3"), "Info_Test: encoding 3 is none of 0, 1, 2"),
            ("pictures/test.txt", PICTURES.replace("Info_Test", "Symbol_Test"), "Symbol_Test is defined twice"),
            ("pictures/test.txt", PICTURES.replace("bitmap Info_Test", "bitmap info"), "'bitmap' takes one name"),
        ]
        for name, text, message in cases:
            with self.subTest(message=message):
                self.reset()
                self.write(name, text)
                status, err = self.run_gen()
                self.assertEqual(status, 1)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
