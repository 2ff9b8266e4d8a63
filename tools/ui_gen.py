#!/usr/bin/env python3
"""Generates the display's fonts and pictures from model/fonts/ and model/pictures/.

    ui_gen.py --model DIR --out DIR     write Ui_Resources.h and Ui_Resources.cpp
    ui_gen.py --model DIR --check       validate only

Fonts and pictures are text art: one text row per pixel row. A broken file
stops with a message naming the file, the line and the glyph or picture, and
exit status 1.
"""
from __future__ import annotations

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelcommon import array_rows, write_if_changed  # noqa: E402

SET, CLEAR, TRANSPARENT = 0x0F, 0xFF, 0x00
FONT_PIXELS = {"#": SET, ".": TRANSPARENT}
PICTURE_PIXELS = {"#": SET, "-": CLEAR, ".": TRANSPARENT}
IDENTIFIER = re.compile(r"[A-Z][A-Za-z0-9]*_[A-Za-z0-9_]+$")


class UiError(Exception):
    pass


def logical_lines(path):
    """(line number, text) of every line that is not a comment; blank lines kept."""
    try:
        with open(path, encoding="utf-8") as f:
            raw = f.read().split("\n")
    except OSError as e:
        raise UiError(f"{path}: {e.strerror}")
    if raw and raw[-1] == "":
        raw.pop()
    # A row of text art may start with '#'; a comment starts with '# '.
    return [(i + 1, line.rstrip()) for i, line in enumerate(raw) if not line.startswith("# ")]


def blocks(path):
    """Blocks of consecutive non-blank lines, each a list of (line number, text)."""
    out, cur = [], []
    for n, line in logical_lines(path):
        if line == "":
            if cur:
                out.append(cur)
            cur = []
        else:
            cur.append((n, line))
    if cur:
        out.append(cur)
    return out


def int_field(where, words, count):
    if len(words) != count + 1:
        raise UiError(f"{where}: '{words[0]}' takes {count} number(s)")
    try:
        return [int(w) for w in words[1:]]
    except ValueError:
        raise UiError(f"{where}: '{words[0]}' takes whole numbers")


def art(where, rows, pixels, width=None, height=None):
    """Checks a block of art rows and returns it as a list of colour-byte rows."""
    if not rows:
        raise UiError(f"{where}: no pixel rows")
    w = len(rows[0][1])
    for n, r in rows:
        bad = set(r) - set(pixels)
        if bad:
            raise UiError(f"{where}: line {n}: unknown pixel character(s) {''.join(sorted(bad))!r}")
        if len(r) != w:
            raise UiError(f"{where}: line {n}: {len(r)} pixels where the first row has {w}")
    if width is not None and w != width:
        raise UiError(f"{where}: {w} pixels wide, its size says {width}")
    if height is not None and len(rows) != height:
        raise UiError(f"{where}: {len(rows)} rows, its size says {height}")
    return [[pixels[c] for c in r] for _, r in rows]


def encode(pixels, encoding):
    """The data bytes of a picture in the given encoding (0 raw, 1 run-length,
    2 run-length with each group starting at an even offset)."""
    if encoding == 0:
        return [c for row in pixels for c in row]
    data = []
    for row in pixels:
        x = 0
        while x < len(row):
            n = 1
            while x + n < len(row) and row[x + n] == row[x] and n < 255:
                n += 1
            data += [n, row[x]]
            if encoding == 2 and len(data) % 2:
                data.append(0)
            x += n
    return data


def load_font(path):
    name = os.path.basename(path)
    bl = blocks(path)
    if not bl:
        raise UiError(f"{name}: empty")
    head = {}
    for n, line in bl[0]:
        words = line.split()
        head[words[0]] = (n, words)
    for key in ("font", "line_height", "baseline", "dot_width", "widths"):
        if key not in head:
            raise UiError(f"{name}: header lacks '{key}'")
    font = {"file": name, "name": head["font"][1][1] if len(head["font"][1]) == 2 else None}
    if not font["name"] or not IDENTIFIER.match(font["name"]):
        raise UiError(f"{name}: line {head['font'][0]}: 'font' takes one name such as Font_Small")
    font["line_height"], = int_field(f"{name}: line {head['line_height'][0]}", head["line_height"][1], 1)
    font["baseline"], = int_field(f"{name}: line {head['baseline'][0]}", head["baseline"][1], 1)
    font["dot_width"], = int_field(f"{name}: line {head['dot_width'][0]}", head["dot_width"][1], 1)
    font["min_width"], font["max_width"] = int_field(f"{name}: line {head['widths'][0]}", head["widths"][1], 2)
    font["charset"] = head["charset"][1][1] if "charset" in head else None
    if not 0 < font["baseline"] <= font["line_height"]:
        raise UiError(f"{name}: the baseline lies outside the line")
    glyphs = {}
    for block in bl[1:]:
        n, line = block[0]
        words = line.split()
        if len(words) < 2 or words[0] != "glyph" or not re.fullmatch(r"U\+[0-9A-F]{4}", words[1]):
            raise UiError(f"{name}: line {n}: a glyph starts with 'glyph U+XXXX'")
        cp = int(words[1][2:], 16)
        where = f"{name}: glyph {words[1]}"
        if cp in glyphs:
            raise UiError(f"{where}: drawn twice")
        pixels = art(where, block[1:], FONT_PIXELS, height=font["line_height"])
        w = len(pixels[0])
        if not font["min_width"] <= w <= font["max_width"]:
            raise UiError(f"{where}: {w} pixels wide, outside {font['min_width']}..{font['max_width']}")
        glyphs[cp] = pixels
    if not glyphs:
        raise UiError(f"{name}: no glyphs")
    font["glyphs"] = glyphs
    return font


def load_charset(path):
    chars = []
    for n, line in logical_lines(path):
        for word in line.split():
            if not re.fullmatch(r"U\+[0-9A-F]{4}", word):
                raise UiError(f"{os.path.basename(path)}: line {n}: {word!r} is not a code point U+XXXX")
            chars.append(int(word[2:], 16))
    if len(set(chars)) != len(chars):
        raise UiError(f"{os.path.basename(path)}: a code point is listed twice")
    return sorted(chars)


def load_pictures(path):
    name = os.path.basename(path)
    out = []
    for block in blocks(path):
        head, rows = {}, []
        for n, line in block:
            if rows or set(line) <= set("#.-"):
                rows.append((n, line))
            else:
                words = line.split()
                head[words[0]] = (n, words)
        if "bitmap" not in head:
            raise UiError(f"{name}: line {block[0][0]}: a picture starts with 'bitmap Name'")
        words = head["bitmap"][1]
        if len(words) != 2 or not IDENTIFIER.match(words[1]):
            raise UiError(f"{name}: line {head['bitmap'][0]}: 'bitmap' takes one name such as Symbol_CheckBoxEmpty")
        pname = words[1]
        where = f"{name}: {pname}"
        encoding = 0
        if "encoding" in head:
            encoding, = int_field(where, head["encoding"][1], 1)
            if encoding not in (0, 1, 2):
                raise UiError(f"{where}: encoding {encoding} is none of 0, 1, 2")
        if "size" not in head:
            raise UiError(f"{where}: no 'size W H'")
        width, height = int_field(where, head["size"][1], 2)
        pixels = art(where, rows, PICTURE_PIXELS, width, height)
        out.append({"name": pname, "encoding": encoding, "pixels": pixels, "file": name})
    return out


def load(model):
    fonts_dir = os.path.join(model, "fonts")
    pictures_dir = os.path.join(model, "pictures")
    charset = load_charset(os.path.join(fonts_dir, "charset.txt"))
    fonts = [load_font(os.path.join(fonts_dir, f)) for f in sorted(os.listdir(fonts_dir))
             if f.endswith(".txt") and f != "charset.txt"]
    names = set()
    for font in fonts:
        if font["name"] in names:
            raise UiError(f"{font['file']}: font {font['name']} is defined twice")
        names.add(font["name"])
        if font["charset"] == "display":
            have = sorted(font["glyphs"])
            missing = [f"U+{c:04X}" for c in charset if c not in font["glyphs"]]
            extra = [f"U+{c:04X}" for c in have if c not in charset]
            if missing or extra:
                raise UiError(f"{font['file']}: the display's characters differ: missing {missing}, not in the set {extra}")
    pictures = []
    for f in sorted(os.listdir(pictures_dir)):
        if f.endswith(".txt"):
            pictures += load_pictures(os.path.join(pictures_dir, f))
    for p in pictures:
        if p["name"] in names:
            raise UiError(f"{p['file']}: {p['name']} is defined twice")
        names.add(p["name"])
    return fonts, pictures


def hexes(data):
    return [f"0x{b:02X}" for b in data]


def generate(fonts, pictures):
    h = ["// Generated by tools/ui_gen.py from model/fonts and model/pictures. Do not edit.",
         "#pragma once", '#include "Gfx.h"', ""]
    c = ["// Generated by tools/ui_gen.py from model/fonts and model/pictures. Do not edit.",
         '#include "Ui_Resources.h"', "", "namespace {", ""]
    for font in fonts:
        key = font["name"]
        codes = sorted(font["glyphs"])
        refs = []
        for cp in codes:
            px = font["glyphs"][cp]
            raw, rle = encode(px, 0), encode(px, 1)
            enc, data = (0, raw) if len(raw) <= len(rle) else (1, rle)
            ident = f"k{key}_{cp:04X}"
            c.append(f"const uint8_t {ident}_Data[] = {{\n{array_rows(hexes(data))}\n}};")
            c.append(f"const Bitmap {ident} = {{{len(px[0])}, {len(px)}, {enc}, {ident}_Data}};")
            refs.append(f"&{ident}")
        c.append(f"const uint32_t k{key}_Codes[] = {{\n{array_rows([f'0x{cp:04X}' for cp in codes], 8)}\n}};")
        c.append(f"const Bitmap* const k{key}_Glyphs[] = {{\n{array_rows(refs, 4)}\n}};")
        c.append("")
    for p in pictures:
        data = encode(p["pixels"], p["encoding"])
        c.append(f"const uint8_t k{p['name']}_Data[] = {{\n{array_rows(hexes(data))}\n}};")
    c += ["", "}  // namespace", ""]
    for font in fonts:
        key = font["name"]
        h.append(f"extern const Font {key};")
        c.append(f"const Font {key} = {{{len(font['glyphs'])}, {font['line_height']}, {font['baseline']}, "
                 f"k{key}_Codes, k{key}_Glyphs, {font['dot_width']}, nullptr}};")
    h.append("")
    for p in pictures:
        h.append(f"extern const Bitmap {p['name']};  // {len(p['pixels'][0])} x {len(p['pixels'])}")
        c.append(f"const Bitmap {p['name']} = {{{len(p['pixels'][0])}, {len(p['pixels'])}, {p['encoding']}, "
                 f"k{p['name']}_Data}};")
    h += ["",
          "// Every font with the glyph widths its drawing keeps to, and every picture by",
          "// name: what the host's specimen screens show.",
          "struct Ui_FontEntry {", "  const char* name;", "  const Font* font;", "  uint32_t minWidth;",
          "  uint32_t maxWidth;", "};",
          "struct Ui_PictureEntry {", "  const char* name;", "  const Bitmap* bitmap;", "};",
          f"inline constexpr int UI_FONT_COUNT = {len(fonts)};",
          f"inline constexpr int UI_PICTURE_COUNT = {len(pictures)};",
          "extern const Ui_FontEntry Ui_Fonts[UI_FONT_COUNT];",
          "extern const Ui_PictureEntry Ui_Pictures[UI_PICTURE_COUNT];", ""]
    c += ["", "const Ui_FontEntry Ui_Fonts[UI_FONT_COUNT] = {"]
    c += [f'  {{"{f["name"]}", &{f["name"]}, {f["min_width"]}, {f["max_width"]}}},' for f in fonts]
    c += ["};", "", "const Ui_PictureEntry Ui_Pictures[UI_PICTURE_COUNT] = {"]
    c += [f'  {{"{p["name"]}", &{p["name"]}}},' for p in pictures]
    c += ["};", ""]
    return "\n".join(h), "\n".join(c)


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--model", required=True)
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args(argv)
    try:
        fonts, pictures = load(args.model)
    except UiError as e:
        print(f"display model error: {e}", file=sys.stderr)
        return 1
    if args.check or not args.out:
        return 0
    os.makedirs(args.out, exist_ok=True)
    header, source = generate(fonts, pictures)
    write_if_changed(os.path.join(args.out, "Ui_Resources.h"), header)
    write_if_changed(os.path.join(args.out, "Ui_Resources.cpp"), source)
    return 0


if __name__ == "__main__":
    sys.exit(main())
