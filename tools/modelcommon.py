"""What the generators of tools/ share: reading a model file, writing C++
literals and tables, and writing a generated file only when it changes.

Standard library only.
"""
from __future__ import annotations

import json
import os


def read_json(path: str, error: type[Exception]):
    """The document of a JSON file; a file that cannot be read or parsed raises
    `error` naming the file (and the line where the parse stopped)."""
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except json.JSONDecodeError as e:
        raise error(f"{os.path.basename(path)}:{e.lineno}: {e.msg}")
    except OSError as e:
        raise error(f"{path}: {e.strerror}")


def c_string(s: str | None) -> str:
    """A C++ string literal of the UTF-8 bytes of `s`, every byte outside
    printable ASCII escaped (and the literal split after it, so that a following
    hex digit is not taken into the escape); nullptr for None."""
    if s is None:
        return "nullptr"
    out = []
    for ch in s.encode("utf-8"):
        if ch in (0x22, 0x5C):
            out.append("\\" + chr(ch))
        elif 0x20 <= ch < 0x7F:
            out.append(chr(ch))
        else:
            out.append(f'\\x{ch:02X}""')
    return '"' + "".join(out) + '"'


def array_rows(items, per_line: int = 16) -> str:
    """The items of an array initialiser, `per_line` on a line, each followed by a comma."""
    return "\n".join("  " + ", ".join(items[i:i + per_line]) + "," for i in range(0, len(items), per_line))


def write_if_changed(path: str, text: str):
    """Writes the file (through a temporary file) only when its contents change,
    so that the build does not recompile what a run of a generator left as it was."""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def display_characters(model_dir: str, error: type[Exception]) -> frozenset:
    """The characters the display fonts draw: the code points of model/fonts/charset.txt,
    which every text font holds exactly (lines starting with '# ' are comments)."""
    path = os.path.join(model_dir, "fonts", "charset.txt")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise error(f"{path}: {e.strerror}")
    chars = set()
    for n, line in enumerate(lines, 1):
        if line.startswith("# "):
            continue
        for word in line.split():
            if len(word) != 6 or not word.startswith("U+"):
                raise error(f"charset.txt: line {n}: {word!r} is not a code point U+XXXX")
            try:
                chars.add(chr(int(word[2:], 16)))
            except ValueError:
                raise error(f"charset.txt: line {n}: {word!r} is not a code point U+XXXX")
    return frozenset(chars)


def check_display_text(text: str, chars: frozenset, where: str, error: type[Exception]):
    """Refuses a text with a character the display fonts do not hold: the display would
    skip it and show the text without it."""
    for ch in text:
        if ch not in chars:
            raise error(f"{where}: {text!r} has the character {ch!r} (U+{ord(ch):04X}), which the display "
                        f"fonts do not hold; write it with the fonts' characters (model/fonts/charset.txt)")
