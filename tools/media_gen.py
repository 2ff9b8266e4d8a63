#!/usr/bin/env python3
"""Generates the heat meters' tables of the glycol media from model/media/frostschutz.json.

    media_gen.py --model DIR --out DIR     write Wmz_Medien.cpp
    media_gen.py --model DIR --check       validate only
    media_gen.py --model DIR --print       print the completed rows

Each glycol medium has two tables (specific heat in kJ/(kg K), density in
kg/m3) of 12 quadratic rows {a, b, c}, one per 10 % of concentration. The
given rows are written exactly as the model holds them; the rows between them
are completed from the reference readings of the property tables
(see the model file's comment); the rows outside the filled range are zero.

Standard library only.
"""
from __future__ import annotations

import argparse
import os
import sys

sys.dont_write_bytecode = True  # the build writes nothing into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelcommon import read_json, write_if_changed  # noqa: E402

ROWS = 12


class MediaError(Exception):
    pass


def evaluate(row, t: float) -> float:
    return row[0] * t * t + row[1] * t + row[2]


def fit_quadratic(ts, ys):
    """Least-squares {a, b, c} of y = a t^2 + b t + c over the points."""
    # Normal equations of the basis (t^2, t, 1), solved by Gaussian elimination.
    basis = [[t * t, t, 1.0] for t in ts]
    m = [[sum(b[i] * b[j] for b in basis) for j in range(3)] for i in range(3)]
    v = [sum(b[i] * y for b, y in zip(basis, ys)) for i in range(3)]
    for col in range(3):
        pivot = max(range(col, 3), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        v[col], v[pivot] = v[pivot], v[col]
        for r in range(3):
            if r != col:
                f = m[r][col] / m[col][col]
                m[r] = [x - f * y for x, y in zip(m[r], m[col])]
                v[r] -= f * v[col]
    return [v[i] / m[i][i] for i in range(3)]


def complete(prop: dict, rows: range, temps, where: str):
    """The 12 rows of one property: given rows exact, the others of `rows`
    completed from the reference scaled to meet the given rows."""
    given = {int(k): [float(x) for x in v] for k, v in prop.get("given", {}).items()}
    reference = {int(k): [float(x) for x in v] for k, v in prop.get("reference", {}).items()}
    for g, row in given.items():
        if len(row) != 3:
            raise MediaError(f"{where}: given row {g} % needs three coefficients")
        if g % 10 or g // 10 not in rows:
            raise MediaError(f"{where}: given row {g} % lies outside the filled rows")
    for g, points in reference.items():
        if len(points) != len(temps):
            raise MediaError(f"{where}: reference {g} % needs one reading per temperature")
    if not given:
        raise MediaError(f"{where}: no given row")
    anchors = sorted(given)
    for g in anchors:
        if g not in reference:
            raise MediaError(f"{where}: given row {g} % has no reference readings to scale by")

    def ratio(g: int, i: int) -> float:
        # Ratio of given row to reference at temperature i, interpolated
        # linearly between the neighbouring given rows and held beyond them.
        def at(a: int) -> float:
            return evaluate(given[a], temps[i]) / reference[a][i]
        if g <= anchors[0]:
            return at(anchors[0])
        if g >= anchors[-1]:
            return at(anchors[-1])
        lo = max(a for a in anchors if a <= g)
        hi = min(a for a in anchors if a >= g)
        if lo == hi:
            return at(lo)
        w = (g - lo) / (hi - lo)
        return at(lo) * (1 - w) + at(hi) * w

    table = [[0.0, 0.0, 0.0] for _ in range(ROWS)]
    sources = ["zero"] * ROWS
    for r in rows:
        g = r * 10
        if g in given:
            table[r] = given[g]
            sources[r] = "given"
            continue
        if g not in reference:
            raise MediaError(f"{where}: row {g} % is neither given nor in the reference")
        ys = [reference[g][i] * ratio(g, i) for i in range(len(temps))]
        table[r] = fit_quadratic(temps, ys)
        sources[r] = "completed"
    return table, sources


def build(model_dir: str):
    doc = read_json(os.path.join(model_dir, "media", "frostschutz.json"), MediaError)
    temps = [float(t) for t in doc["temperatures"]]
    media = []
    for m in doc["media"]:
        first, last = m["rows"]
        rows = range(first, last + 1)
        where = m["name"]
        heat = complete(m["heat"], rows, temps, where + " heat")
        density = complete(m["density"], rows, temps, where + " density")
        media.append((m, heat, density))
    if [m["medium"] for m, _, _ in media] != [1, 2]:
        raise MediaError("the glycol media must be media 1 and 2, in that order")
    single = doc["single"]
    for key in ("heat", "density"):
        if len(single[key]) != 3:
            raise MediaError(f"{single['name']} {key}: needs three coefficients")
    return media, single


def literal(x: float) -> str:
    text = repr(float(x))
    return text


def row_text(row, source: str) -> str:
    return "{" + ", ".join(literal(x) for x in row) + "}"


def render(media, single) -> str:
    out = [
        "// Generated by tools/media_gen.py from model/media/frostschutz.json. Do not edit.",
        '#include "wmz/Wmz_Medien.h"',
        "",
        "const WmzMediumTabelle Wmz_GlykolTabellen[2] = {",
    ]
    for m, (heat, heat_src), (density, density_src) in media:
        out.append(f"    // {m['name']}")
        out.append("    {{")
        for r in range(ROWS):
            out.append(f"         {row_text(heat[r], heat_src[r])},  // {r * 10} %, {heat_src[r]}")
        out.append("     },")
        out.append("     {")
        for r in range(ROWS):
            out.append(f"         {row_text(density[r], density_src[r])},  // {r * 10} %, {density_src[r]}")
        out.append("     }},")
    out.append("};")
    out.append("")
    out.append(f"// {single['name']}")
    out.append(f"const WmzZeile Wmz_EinzelmediumWaerme = {row_text(single['heat'], 'given')};")
    out.append(f"const WmzZeile Wmz_EinzelmediumDichte = {row_text(single['density'], 'given')};")
    out.append("")
    return "\n".join(out)


def main(argv=None) -> int:
    p = argparse.ArgumentParser()
    p.add_argument("--model", required=True)
    p.add_argument("--out")
    p.add_argument("--check", action="store_true")
    p.add_argument("--print", action="store_true")
    a = p.parse_args(argv)
    try:
        media, single = build(a.model)
    except MediaError as e:
        print(f"media_gen: {e}", file=sys.stderr)
        return 1
    if a.print:
        print(render(media, single))
    if a.out and not a.check:
        os.makedirs(a.out, exist_ok=True)
        write_if_changed(os.path.join(a.out, "Wmz_Medien.cpp"), render(media, single))
    return 0


if __name__ == "__main__":
    sys.exit(main())
