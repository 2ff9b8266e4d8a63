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
