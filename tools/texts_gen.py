#!/usr/bin/env python3
"""Generates the translated text tables from model/texts/.

    texts_gen.py --model DIR --out DIR     write Values_TextTables.h and Values_TextTables.cpp
    texts_gen.py --model DIR --check       validate only

A broken text file stops with a message naming the table and entry and exit status 1.
"""
from __future__ import annotations

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelcommon import c_string, check_display_text, display_characters, read_json, write_if_changed  # noqa: E402

LANGUAGES = ("de", "en", "fr", "es", "it", "fi", "nl")
MAX_TEXT = 31  # a text never needs more than the line holds


class TextError(Exception):
    pass


def _check_text(text, where: str, chars: frozenset):
    if not isinstance(text, str):
        raise TextError(f"{where}: a text must be a string")
    if len(text) > MAX_TEXT:
        raise TextError(f"{where}: {text!r} is longer than {MAX_TEXT} characters")
    check_display_text(text, chars, where, TextError)


def _entry(raw, where: str, chars: frozenset):
    if not (isinstance(raw, list) and len(raw) in (2, 1 + len(LANGUAGES)) and isinstance(raw[0], int)):
        raise TextError(f"{where}: an entry is [value, text] or [value, {', '.join(LANGUAGES)}]")
    texts = raw[1:] if len(raw) > 2 else raw[1:] * len(LANGUAGES)
    for lang, t in zip(LANGUAGES, texts):
        _check_text(t, f"{where} ({lang})", chars)
    return raw[0], list(texts)


def load_tables(path: str, key: str) -> dict:
    """Returns {number: (entries, where)} with entries [(value, [7 texts])] sorted by value."""
    doc = read_json(path, TextError)
    fname = os.path.basename(path)
    raw = {}
    for i, t in enumerate(doc.get("tables", [])):
        if not isinstance(t.get(key), int):
            raise TextError(f"{fname}: table {i + 1} needs '{key}': a number")
        n = t[key]
        where = f"{fname}: {key} {n}"
        if n in raw:
            raise TextError(f"{where}: the table is given twice")
        for k in t:
            if k not in (key, "entries", "like", "empty", "comment"):
                raise TextError(f"{where}: unknown key {k!r}")
        raw[n] = (t, where)
    return raw


def resolve(kinds_raw: dict, enums_raw: dict, chars: frozenset):
    pools = {"kind": kinds_raw, "enum": enums_raw}
    done = {"kind": {}, "enum": {}}

    def get(pool: str, n: int, chain: tuple):
        if n in done[pool]:
            return done[pool][n]
        if (pool, n) in chain:
            raise TextError(f"{pool} {n}: 'like' runs in a circle")
        if n not in pools[pool]:
            raise TextError(f"{chain[-1][0]} {chain[-1][1]}: 'like' names {pool} {n}, which does not exist")
        chain = chain + ((pool, n),)
        t, where = pools[pool][n]
        entries = {}
        if "like" in t:
            ref = str(t["like"]).split()
            if len(ref) != 2 or ref[0] not in pools or not ref[1].lstrip("-").isdigit():
                raise TextError(f"{where}: 'like' must be 'kind N' or 'enum N'")
            for v, texts in get(ref[0], int(ref[1]), chain):
                entries[v] = texts
        if "empty" in t:
            lo, hi = t["empty"]
            for v in range(int(lo), int(hi) + 1):
                entries[v] = [""] * len(LANGUAGES)
        for j, e in enumerate(t.get("entries", [])):
            v, texts = _entry(e, f"{where}: entry {j + 1}", chars)
            if v in entries and "like" not in t and not ("empty" in t and t["empty"][0] <= v <= t["empty"][1]):
                raise TextError(f"{where}: value {v} is given twice")
            entries[v] = texts
        if not entries:
            raise TextError(f"{where}: the table has no entries")
        result = sorted(entries.items())
        done[pool][n] = result
        return result

    kinds = {n: get("kind", n, ()) for n in sorted(kinds_raw)}
    enums = {n: get("enum", n, ()) for n in sorted(enums_raw)}
    return kinds, enums


def load_words(path: str, chars: frozenset) -> dict:
    doc = read_json(path, TextError)
    fname = os.path.basename(path)
    words = {}
    for key, texts in doc.get("words", {}).items():
        where = f"{fname}: word {key}"
        if not key.isidentifier():
            raise TextError(f"{where}: the key must be a name")
        _, t = _entry([0] + list(texts), where, chars)
        words[key] = t
    return words


def _table_rows(name: str, entries) -> list[str]:
    out = [f"const TextEntry {name}[{len(entries)}] = {{"]
    for v, texts in entries:
        out.append(f"  {{{v}, {{{', '.join(c_string(t) for t in texts)}}}}},")
    out.append("};")
    return out


def generate(kinds: dict, enums: dict, words: dict):
    top = max(enums) if enums else 0
    h = ["// Generated from model/texts/ by tools/texts_gen.py. Do not edit.", "#pragma once", "#include <cstdint>", "",
         f"inline constexpr int TEXT_LANGUAGE_COUNT = {len(LANGUAGES)};",
         "// One translated entry: the value and its text in each language (UTF-8).",
         "struct TextEntry {", "  int32_t value;", "  const char* text[TEXT_LANGUAGE_COUNT];", "};",
         "// A table of entries sorted by value.",
         "struct TextTable {", "  const TextEntry* entries;", "  uint16_t count;", "};", "",
         f"inline constexpr int TEXT_ENUM_LAST = {top};",
         "// The numbered enumerations by number (an empty table where a number is unused).",
         f"extern const TextTable Texts_Enums[{top + 1}];",
         "// The enumerations of base kinds: kind codes in ascending order and their tables.",
         f"inline constexpr int TEXT_KIND_TABLE_COUNT = {len(kinds)};",
         f"extern const uint16_t Texts_KindCodes[{max(1, len(kinds))}];",
         f"extern const TextTable Texts_KindTables[{max(1, len(kinds))}];", "",
         "enum TextWord : uint16_t {"]
    for k in words:
        h.append(f"  TEXT_WORD_{k},")
    h.append("  TEXT_WORD_COUNT")
    h.append("};")
    h.append("extern const char* const Texts_Words[TEXT_WORD_COUNT][TEXT_LANGUAGE_COUNT];")
    c = ["// Generated from model/texts/ by tools/texts_gen.py. Do not edit.", '#include "Values_TextTables.h"', ""]
    for n, entries in enums.items():
        c += _table_rows(f"Texts_Enum{n}", entries)
    for n, entries in kinds.items():
        c += _table_rows(f"Texts_Kind{n}", entries)
    c.append(f"const TextTable Texts_Enums[{top + 1}] = {{")
    for n in range(top + 1):
        c.append(f"  {{Texts_Enum{n}, {len(enums[n])}}}," if n in enums else "  {nullptr, 0},")
    c.append("};")
    c.append(f"const uint16_t Texts_KindCodes[{max(1, len(kinds))}] = {{{', '.join(str(k) for k in kinds) or '0'}}};")
    c.append(f"const TextTable Texts_KindTables[{max(1, len(kinds))}] = {{")
    for n, entries in kinds.items():
        c.append(f"  {{Texts_Kind{n}, {len(entries)}}},")
    if not kinds:
        c.append("  {nullptr, 0},")
    c.append("};")
    c.append("const char* const Texts_Words[TEXT_WORD_COUNT][TEXT_LANGUAGE_COUNT] = {")
    for k, texts in words.items():
        c.append(f"  {{{', '.join(c_string(t) for t in texts)}}},  // {k}")
    c.append("};")
    return "\n".join(h) + "\n", "\n".join(c) + "\n"


def load(model_dir: str):
    d = os.path.join(model_dir, "texts")
    chars = display_characters(model_dir, TextError)
    kinds_raw = load_tables(os.path.join(d, "kinds.json"), "kind")
    enums_raw = load_tables(os.path.join(d, "enums.json"), "enum")
    kinds, enums = resolve(kinds_raw, enums_raw, chars)
    words = load_words(os.path.join(d, "words.json"), chars)
    return kinds, enums, words


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--model", required=True)
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args(argv)
    try:
        kinds, enums, words = load(args.model)
    except TextError as e:
        print(f"text model error: {e}", file=sys.stderr)
        return 1
    if args.check or not args.out:
        return 0
    os.makedirs(args.out, exist_ok=True)
    header, source = generate(kinds, enums, words)
    write_if_changed(os.path.join(args.out, "Values_TextTables.h"), header)
    write_if_changed(os.path.join(args.out, "Values_TextTables.cpp"), source)
    return 0


if __name__ == "__main__":
    sys.exit(main())
