#!/usr/bin/env python3
"""Generates the factory preset tables from model/presets/*.json.

    presets_gen.py --model DIR --out DIR     write Presets_Tabellen.cpp
    presets_gen.py --model DIR --check       validate only

A preset is a list of assignments to variables of settings block A: a whole
variable gets a value, or a bit of an option byte is set or cleared. Every
name is checked against the value model (it must be a variable of block A, the
value must fit its type), so a preset never writes beside a variable.

Standard library only.
"""
from __future__ import annotations

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the build writes nothing into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import valuemodel as vm  # noqa: E402
from modelcommon import read_json, write_if_changed  # noqa: E402

# Operations of an assignment (the generated table's art field).
STORE, BIT_SET, BIT_CLEAR = 0, 1, 2
SCALAR_LIMITS = {7: (-128, 127), 8: (0, 255), 15: (-32768, 32767), 16: (0, 65535), 31: (-(1 << 31), (1 << 32) - 1)}


class PresetError(Exception):
    pass


def numbers(spec: str, where: str) -> set[int]:
    """'1-5,15-41' as a set of numbers."""
    out = set()
    for part in str(spec).split(","):
        part = part.strip()
        m = re.fullmatch(r"(\d+)(?:-(\d+))?", part)
        if not m:
            raise PresetError(f"{where}: bad channel list {spec!r}")
        lo = int(m.group(1))
        hi = int(m.group(2) or lo)
        out.update(range(lo, hi + 1))
    return out


def number(value, where: str) -> int:
    if isinstance(value, bool):
        raise PresetError(f"{where}: {value!r} is not a number")
    if isinstance(value, int):
        return value
    if isinstance(value, str) and re.fullmatch(r"-?(0x[0-9A-Fa-f]+|\d+)", value):
        return int(value, 0)
    raise PresetError(f"{where}: {value!r} is not a number")


def substitute(item, params: dict):
    """The item with every {name} of the parameters replaced in its strings."""
    if isinstance(item, str):
        def repl(m):
            key = m.group(1)
            if key not in params:
                raise KeyError(key)
            return str(params[key])
        return re.sub(r"\{(\w+)\}", repl, item)
    if isinstance(item, list):
        return [substitute(x, params) for x in item]
    if isinstance(item, dict):
        return {k: substitute(v, params) for k, v in item.items()}
    return item


class Presets:
    def __init__(self, model: vm.Model):
        self.by_name = {v.name: v for v in model.values}

    def assignment(self, name: str, value, where: str) -> tuple[int, int, int, str]:
        v = self.by_name.get(name)
        if v is None:
            raise PresetError(f"{where}: no value {name!r} in the model")
        if v.block != "A":
            raise PresetError(f"{where}: {name} is not a variable of settings block A")
        if v.type >= 0xFFF8:
            if value in ("set", 1):
                return (v.id, BIT_SET, 0, name)
            if value in ("clear", 0):
                return (v.id, BIT_CLEAR, 0, name)
            raise PresetError(f"{where}: {name} is a bit: set or clear, not {value!r}")
        limits = SCALAR_LIMITS.get(v.type)
        if limits is None:
            raise PresetError(f"{where}: {name} holds no number")
        n = number(value, f"{where}: {name}")
        if not limits[0] <= n <= limits[1]:
            raise PresetError(f"{where}: {name} = {n} does not fit its type")
        if n > 0x7FFFFFFF:
            n -= 1 << 32
        return (v.id, STORE, n, name)


def expand(doc: dict, items: list, where: str, presets: Presets, params: dict, offen: list, nr: int, depth=0):
    """The assignments of a list: plain pairs, building blocks with parameters
    and the actuator short form."""
    if depth > 8:
        raise PresetError(f"{where}: building blocks nest too deep")
    out = []
    bausteine = doc.get("bausteine", {})
    relais_ok = numbers(doc.get("relais_vorhanden", "1-45"), where)
    ausgang_ok = numbers(doc.get("ausgaenge_vorhanden", "1-4"), where)
    for i, item in enumerate(items):
        at = f"{where}[{i}]"
        try:
            item = substitute(item, params)
        except KeyError as e:
            raise PresetError(f"{at}: parameter {e.args[0]} is not given")
        if isinstance(item, list):
            if len(item) != 2 or not isinstance(item[0], str):
                raise PresetError(f"{at}: an assignment is [name, value]")
            out.append(presets.assignment(item[0], item[1], at))
        elif isinstance(item, dict) and "baustein" in item:
            name = item["baustein"]
            if name not in bausteine:
                raise PresetError(f"{at}: no building block {name!r}")
            inner = dict(params)
            inner.update({k: v for k, v in item.items() if k != "baustein"})
            out += expand(doc, bausteine[name], f"{at} ({name})", presets, inner, offen, nr, depth + 1)
        elif isinstance(item, dict) and "aktor" in item:
            unknown = set(item) - {"aktor", "funktion", "relais", "ausgang"}
            if unknown:
                raise PresetError(f"{at}: unknown keys {sorted(unknown)}")
            a = number(item["aktor"], at)
            funktion = number(item["funktion"], at)
            out.append(presets.assignment(f"Aktor{a}_Funktion", funktion, at))
            relais = number(item.get("relais", 0), at)
            ausgang = number(item.get("ausgang", 0), at)
            # A channel this controller never defines stays unbound: the
            # function is kept without it and reported, never shown as working.
            fehlt_relais = relais if relais and relais not in relais_ok else 0
            fehlt_ausgang = ausgang if ausgang and ausgang not in ausgang_ok else 0
            if relais and not fehlt_relais:
                out.append(presets.assignment(f"Aktor{a}_RelaisNr", relais, at))
            if ausgang and not fehlt_ausgang:
                out.append(presets.assignment(f"Aktor{a}_AusgangNr", ausgang, at))
            if fehlt_relais or fehlt_ausgang:
                offen.append((nr, a, funktion, fehlt_relais, fehlt_ausgang))
        else:
            raise PresetError(f"{at}: neither an assignment, a building block nor an actuator")
    return out


def qvzn_lists(doc: dict, presets: Presets, offen: list) -> list[tuple[int, list]]:
    """The scheme presets of the QVZN variant: one rule over the hundreds digit
    (heating circuits 1 to h) and the last digit (what is added)."""
    rule = doc["qvzn"]
    out = []
    for h in range(1, 5):
        for d in range(1, 10):
            nr = h * 100 + d
            items = []
            for k in range(1, h + 1):
                params = {"k": k, "r1": 3 * k - 2, "r2": 3 * k - 1, "r3": 3 * k, "s": k + 1}
                params.update({f"f{n}": k * 256 + n for n in range(39, 52)})
                items.append(dict(params, baustein="heizkreis"))
                for name in rule.get("heizkreis_zusatz", {}).get(str(d), []):
                    items.append(dict(params, baustein=name))
            for name in rule.get("zusatz", {}).get(str(d), []):
                items.append({"baustein": name})
            items += rule.get("immer", [])
            out.append((nr, expand(doc, items, f"QVZN scheme {nr}", presets, {}, offen, nr)))
    return out


def table(name: str, lists: list[tuple[int, list]]) -> list[str]:
    out = []
    for nr, assignments in lists:
        out.append(f"const PresetZuweisung {name}_{nr}[] = {{")
        for vid, art, value, vname in assignments:
            out.append(f"    {{{vid}, {art}, {value}}},  // {vname}")
        out.append("};")
    out.append(f"}}  // namespace\n\nextern const PresetListe {name}[] = {{")
    for nr, assignments in lists:
        out.append(f"    {{{nr}, {len(assignments)}, {name}_{nr}}},")
    out.append("};")
    out.append(f"extern const uint32_t {name}Anzahl = {len(lists)};\n\nnamespace {{")
    return out


def generate(model_dir: str) -> str:
    model = vm.Model.load(model_dir)
    model.validate()
    presets = Presets(model)
    pdir = os.path.join(model_dir, "presets")
    basis = read_json(os.path.join(pdir, "basis.json"), PresetError)
    varianten = read_json(os.path.join(pdir, "varianten.json"), PresetError)

    offen: list = []
    basis_lists = []
    seen = set()
    for i, s in enumerate(basis["schemata"]):
        nr = number(s["nr"], f"basis.json schemata[{i}]")
        if nr in seen or not 1 <= nr <= 9999:
            raise PresetError(f"basis.json schemata[{i}]: scheme {nr} twice or outside 1..9999")
        seen.add(nr)
        basis_lists.append((nr, expand(basis, s["liste"], f"basis.json scheme {nr}", presets, {}, offen, nr)))
    basis_lists.sort()

    qvzn_offen: list = []
    qvzn = qvzn_lists(varianten, presets, qvzn_offen)
    partner = [(0, expand(varianten, varianten["weiterer_partner"], "varianten.json weiterer_partner", presets, {},
                          [], 0))]
    pb = [(0, expand(varianten, varianten["pb_fest"], "varianten.json pb_fest", presets, {}, [], 0))]

    out = ["// Generated from model/presets by tools/presets_gen.py. Do not edit.",
           "#include <cstdint>", "", '#include "regelung/Presets.h"', "", "namespace {", ""]
    out += table("Presets_Basis", basis_lists)
    out += table("Presets_Qvzn", qvzn)
    out += table("Presets_WeitererPartner", partner)
    out += table("Presets_PbFest", pb)
    out.append("}  // namespace\n")
    out.append("extern const PresetOffen Presets_BasisOffen[] = {")
    for nr, a, f, r, o in offen:
        out.append(f"    {{{nr}, {a}, {f}, {r}, {o}}},")
    if not offen:
        out.append("    {0, 0, 0, 0, 0},")
    out.append("};")
    out.append(f"extern const uint32_t Presets_BasisOffenAnzahl = {len(offen)};")
    return "\n".join(out) + "\n"


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--model", required=True)
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args(argv)
    try:
        text = generate(args.model)
    except (PresetError, vm.ModelError) as e:
        print(f"presets: {e}", file=sys.stderr)
        return 1
    if not args.check:
        write_if_changed(os.path.join(args.out, "Presets_Tabellen.cpp"), text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
