"""Test table of the value templates: for every value of the model that
describes or prints through the templates, what its describe must give (kind,
quantity, range, the step at every edit digit, grid, wrap) and what its print
must append for sample values in the number, unit and number-and-unit modes,
with the unit selector at 0 and at 1 where the text depends on it.

The expectations are worked out here from the row notation of the model
entries (kind, tag, wrap, range, step, text) and the base kinds, on their own:
beyond loading the model and writing C++ string literals, this script shares no
code with the row interpreters or with the generator of the row table, so the
unit test that walks the table checks the generated model and the C++
interpreters against the notation.

    rowcases_gen.py --model DIR --out FILE.cpp

Standard library only.
"""
from __future__ import annotations

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import texts_gen  # noqa: E402
import valuemodel as vm  # noqa: E402
from modelcommon import c_string, write_if_changed  # noqa: E402

QUANTITY_KEYS = {"T": 1076031662, "dT": 681684403, "p": 268217881, "Q": 2636984, "E": 1179280278,
                 "S": 1245781650, "RH": 650682605}
# Base templates of the kinds (min, max, steps by digit, grid, wrap, quantity key).
BASE = {
    3: (0, 2), 5: (0, 70), 7: (0, 0), 8: (0, 100), 9: (0, 0), 10: (0, 0), 11: (0, 0), 12: (0, 0), 16: (0, 0),
    26: (0, 12), 33: (0, 4), 34: (0, 4), 35: (0, 0), 37: (0, 1), 38: (0, 0, (10000, 100, 1)), 40: (0, 999999999),
    41: (0, 0), 67: (0, 0), 68: (0, 4), 69: (0, 1), 71: (0, 7), 72: (0, 5), 73: (0, 21), 74: (0, 1), 75: (0, 1),
    76: (0, 5), 77: (0, 0), 88: (0, 2), 89: (0, 1), 107: (0, 2), 111: (0, 0), 112: (0, 3), 114: (0, 0),
    122: (0, 4), 123: (1, 16), 124: (0, 0), 125: (0, 0), 126: (0, 6), 128: (0, 5), 130: (0, 0), 131: (0, 0),
    132: (0, 0), 133: (0, 3), 140: (0, 100), 141: (0, 9), 143: (0, 45), 144: (0, 45), 145: (0, 45),
    146: (0, 45), 147: (0, 0), 148: (0, 0), 155: (0, 65), 157: (0, 65), 158: (0, 0), 159: (0, 65),
    161: (0, 0), 162: (0, 0), 163: (0, 0), 166: (0, 65), 167: (0, 0), 168: (0, 65), 171: (0, 75),
    177: (0, 65), 179: (0, 65), 183: (0, 65), 184: (0, 0), 186: (0, 65), 187: (0, 65), 188: (0, 0),
    191: (0, 65), 192: (0, 65), 193: (0, 0), 216: (0, 4), 217: (1, 999999), 229: (0, 0), 237: (0, 14),
    241: (0, 1), 242: (0, 1), 244: (0, 67), 245: (0, 0), 246: (0, 0), 247: (0, 0, (60,)), 248: (0, 999999999),
    262: (0, 10), 263: (0, 31), 264: (0, 2), 271: (1, 7), 273: (0, 0), 281: (0, 2), 283: (0, 50),
    284: (-1, 1439, (60, 15), 15, 1), 287: (0, 9), 288: (0, 0), 289: (0, 0),
}
# Kinds whose base print is a plain number.
NUMBER_KINDS = {8, 40, 123, 130, 140, 217, 248, 271, 283}
DIGITS = 10
LINE = 31
MODES = (4, 8, 12)
FORM_RE = re.compile(r'^v(?:/(\d+))?(?:, (\d) dec)?(?:, "([^"]*)")?$')
UNIT_SELECTOR_BITS = {" °C": 1, " K": 1, " l": 2, " l/h": 2, " l/min": 2, " bar": 3}


class Skip(Exception):
    pass


def base_of(kind: int):
    b = BASE.get(kind)
    if b is None:
        return None
    lo, hi = b[0], b[1]
    steps = b[2] if len(b) > 2 else (1,)
    grid = b[3] if len(b) > 3 else steps[-1]
    wrap = b[4] if len(b) > 4 else 0
    return lo, hi, steps, grid, wrap


def expect_info(v: vm.Value, spec: dict, group: bool):
    """(kind, qkey or None, range or None, steps or None, grid, wrap) the describe must give."""
    if group:
        return v.kind, None, (0, 0), (1,), 1, 0
    kind = int(spec.get("kind", v.kind))
    base = base_of(kind)
    rng = tuple(spec["range"]) if "range" in spec else (base[:2] if base else None)
    step = spec.get("step")
    if step is None:
        steps, grid = (base[2], base[3]) if base else (None, None)
    else:
        s = str(step)
        m = re.fullmatch(r"per digit ([0-9/]+)(?:\s*\(grid (\d+)\))?", s)
        if m:
            steps = tuple(int(x) for x in m.group(1).split("/"))
            grid = int(m.group(2)) if m.group(2) else steps[-1]
        else:
            steps, grid = (int(s),), int(s)
    wrap = 1 if spec.get("wrap") else (base[4] if base else 0)
    tag = spec.get("tag")
    qkey = QUANTITY_KEYS[tag] if tag else (QUANTITY_KEYS["S"] if kind == 241 else 0)
    return kind, qkey, rng, steps, grid, wrap


def number_text(value: int, divisor: int, decimals: int) -> str:
    q = abs(value) // divisor
    if value < 0:
        q = -q
    digits = str(abs(q)).rjust(decimals + 1, "0")
    if decimals:
        digits = digits[:-decimals] + "." + digits[-decimals:]
    return ("-" if q < 0 else "") + digits


def form_text(form: str, value: int, mode: int) -> str:
    m = FORM_RE.match(form.strip())
    if not m:
        raise Skip(form)
    out = ""
    if mode & 4:
        out += number_text(value, int(m.group(1) or 1), int(m.group(2) or 0))
    if mode & 8 and m.group(3):
        out += m.group(3)
    return out


def mask_text(value: int, word: str, mode: int) -> str:
    if not mode & 4:
        return ""
    if value == -1:
        return word
    if value == 0:
        return "-"
    bits = [b + 1 for b in range(31) if value >> b & 1]
    runs, start = [], bits[0]
    for a, b in zip(bits, bits[1:] + [None]):
        if b != a + 1:
            runs.append(str(start) if start == a else f"{start}-{a}")
            start = b
    return ",".join(runs)


def text_of(spec_text: str, kind: int, value: int, mode: int, selector: int, enums, kinds) -> str:
    t = spec_text.strip()
    if t == "none":
        return ""
    if t == "hh:mm":
        return f"{value // 60:02d}:{value % 60:02d}" if mode & 4 else ""
    if t.startswith("enum "):
        return dict(enums[int(t[5:])]).get(value, [""])[0]
    if t.endswith("bit-mask text"):
        word = {"collector": "Kollektor ", "store": "Speicher ", "circuit": "Heizkreis "}[t.split()[0]]
        return mask_text(value, word, mode)
    if t.startswith("by unit selector:"):
        first, second = t[len("by unit selector:"):].strip().split(" or ")
        return form_text(second if selector else first, value, mode)
    m = re.match(r'^(.*?)\s*\(special enum (\d+) first\)$', t)
    if m:
        e = dict(enums[int(m.group(2))])
        if value in e:
            return e[value][0]
        t = m.group(1)
    return form_text(t, value, mode)


def samples(spec: dict, rng, grid):
    t = spec.get("text", "")
    if t.endswith("bit-mask text"):
        return [5, -1]
    if t.startswith("enum ") or "special enum" in t:
        lo, hi = rng if rng and rng != (0, 0) else (0, 1)
        return sorted({lo, hi})
    if not rng or rng == (0, 0):
        # Open durations reach beyond 99 hours: hh:mm keeps every hour digit.
        return [65, 12345] if t == "hh:mm" else [12345, 7]
    lo, hi = rng
    g = grid or 1
    mid = lo + g * (((hi - lo) // g) // 2)
    return [mid, lo if lo < 0 else hi]


def cases(m: vm.Model, enums, kinds):
    infos, texts, skipped = [], [], {}
    for v in sorted(m.values, key=lambda x: x.id):
        group = v.type == vm.TYPE_GROUP
        if v.type == vm.TYPE_REDIRECT or (not v.row_spec and not group):
            continue
        spec = v.row_spec
        if v.describe in ("Values_TemplateInfo_Row", "Values_TemplateInfo_ByKind", "Values_TemplateInfo_Gruppe"):
            kind, qkey, rng, steps, grid, wrap = expect_info(v, spec, group)
            infos.append((v, kind, qkey, rng, steps, grid, wrap))
        else:
            skipped[v.describe or "none"] = skipped.get(v.describe or "none", 0) + 1
            kind, qkey, rng, steps, grid, wrap = expect_info(v, spec, group)
        if group or v.print == "Values_TemplateText_Leer":
            for mode in MODES:
                texts.append((v, 0, 0, 0, mode, ""))
            continue
        if v.print not in ("Values_TemplateText_Row", "Values_TemplateText_ByKind"):
            continue
        t = spec.get("text")
        if t is None:
            # The base print of the kind: its enumeration, or a plain number.
            if kind in kinds:
                t = "kind"
            elif kind in NUMBER_KINDS:
                t = "v"
            else:
                continue
        bit = 0
        if t.startswith("by unit selector:"):
            first = t[len("by unit selector:"):].strip().split(" or ")[0]
            bit = UNIT_SELECTOR_BITS[FORM_RE.match(first).group(3)]
        for value in (sorted(dict(kinds[kind])) [:2] if t == "kind" else samples(spec, rng, grid)):
            for sel in ((0, 1) if bit else (0,)):
                for mode in MODES:
                    if t == "kind":
                        want = dict(kinds[kind]).get(value, [""])[0]
                    else:
                        want = text_of(t, kind, value, mode, sel, enums, kinds)
                    texts.append((v, bit, sel, value, mode, want[:LINE]))
    return infos, texts, skipped


def generate(m: vm.Model, enums, kinds) -> str:
    infos, texts, skipped = cases(m, enums, kinds)
    out = ["// Generated by tools/rowcases_gen.py from the value model. Do not edit.",
           '#include "values/Values_RowCases.h"', "",
           f"const ValueInfoCase Values_InfoCases[{len(infos)}] = {{"]
    for v, kind, qkey, rng, steps, grid, wrap in infos:
        st = list(steps or ()) + [0] * (DIGITS - len(steps or ()))
        out.append(f"  {{{v.id}, {c_string(v.name)}, {kind}, {1 if qkey is not None else 0}, {qkey or 0}u, "
                   f"{1 if rng else 0}, {rng[0] if rng else 0}, {rng[1] if rng else 0}, {1 if steps else 0}, "
                   f"{{{', '.join(str(x) for x in st[:DIGITS])}}}, {grid or 0}, {wrap}}},")
    out.append("};")
    out.append(f"const int Values_InfoCaseCount = {len(infos)};")
    out.append("")
    out.append(f"const ValueTextCase Values_TextCases[{len(texts)}] = {{")
    for v, bit, sel, value, mode, want in texts:
        out.append(f"  {{{v.id}, {c_string(v.name)}, {bit}, {sel}, {value}, {mode}, {c_string(want)}}},")
    out.append("};")
    out.append(f"const int Values_TextCaseCount = {len(texts)};")
    out.append("")
    return "\n".join(out)


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--model", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args(argv)
    try:
        m = vm.load_laid_out(args.model)
        kinds, enums, _ = texts_gen.load(args.model)
    except (vm.ModelError, texts_gen.TextError) as e:
        print(f"value model error: {e}", file=sys.stderr)
        return 1
    write_if_changed(args.out, generate(m, enums, kinds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
