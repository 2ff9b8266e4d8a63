"""Loads the value rules of model/rules/ and resolves them against the value model.

One file per area of the model. A rule names its value and what its describe
adds after the value's template: range limits against one or two partners
(raise the minimum to partner + gap, lower the maximum to partner - gap), an
excluded partner value, a guard switch, an on-change callback or a text.

    {"value": "Anlage_Wf{n}_Boilerladung_TBoilerEin", "for": {"n": "1-16"},
     "units": ["_C", "_F"], "range": [[0, 940], [320, 2020]],
     "limits": [{"side": "max", "partner": "Anlage_Wf{n}_Boilerladung_TBoilerAus", "gap": [10, 20]}]}

`for` expands the placeholders ({n}, {m} ...) over the numbers given; `units`
makes one rule per unit variant, the suffix appended to value and partner,
with `gap` and `range` then given per unit. `range` is the template's range
the rule was written against: the value's template row must agree.
The unit getters are one per unit redirect of the model; `getters` of a rule
file names the base values whose getter control code calls by name.
"""
from __future__ import annotations

import itertools
import os
import re

import valuemodel as vm
from modelcommon import read_json

RULE_KEYS = {"value", "for", "units", "range", "limits", "guard", "on_change", "template", "text", "comment"}
LIMIT_KEYS = {"side", "partner", "gap"}
FILE_KEYS = {"area", "comment", "rules", "getters"}
SIDES = {"min": vm.RULE_RAISE_MIN, "max": vm.RULE_LOWER_MAX, "exclude": vm.RULE_EXCLUDE}
PLACEHOLDER_RE = re.compile(r"\{([a-z])\}")
# Partners are read from their variables: number types only (no partner of the model is u16).
PARTNER_TYPES = ("int8_t", "uint8_t", "int16_t", "int32_t", "uint32_t")

# The controller's own totals the generator reports against.
CONTROLLER_HOOKS = 1461
CONTROLLER_GETTERS = 1633


class Rule:
    def __init__(self, value, where):
        self.value = value          # vm.Value
        self.where = where
        self.limits = []            # (partner id, gap, side)
        self.guard = 0
        self.on_change = None
        self.template = None
        self.text = None


def _expand(entry: dict, where: str) -> list[dict]:
    """The placeholders of an entry, one dictionary of substitutions per instance."""
    spec = entry.get("for", {})
    if not isinstance(spec, dict):
        raise vm.ModelError(f"{where}: for must map placeholders to numbers")
    keys = sorted(spec)
    lists = [vm._parse_numbers(spec[k], where) for k in keys]
    return [dict(zip(keys, combo)) for combo in itertools.product(*lists)] if keys else [{}]


def _fill(pattern: str, subst: dict, where: str) -> str:
    if not isinstance(pattern, str):
        raise vm.ModelError(f"{where}: {pattern!r} is not a name")
    missing = set(PLACEHOLDER_RE.findall(pattern)) - set(subst)
    if missing:
        raise vm.ModelError(f"{where}: {pattern} uses {{{sorted(missing)[0]}}} which for does not give")
    return PLACEHOLDER_RE.sub(lambda mt: str(subst[mt.group(1)]), pattern)


def _per_unit(x, k: int, units, what: str, where: str):
    """The k-th unit's entry of a per-unit list, or x itself without units."""
    if units is None:
        return x
    if not isinstance(x, list) or len(x) != len(units):
        raise vm.ModelError(f"{where}: {what} needs one entry per unit {units}")
    return x[k]


def load(model_dir: str, m: vm.Model):
    """Reads model/rules/*.json, resolves every rule against the model and
    returns (rules sorted by id, names of the getters called by name)."""
    names = {v.name: v for v in m.values}
    words_path = os.path.join(model_dir, "texts", "words.json")
    words = set(read_json(words_path, vm.ModelError).get("words", {})) if os.path.exists(words_path) else set()
    rules: dict[int, Rule] = {}
    getters = []
    folder = os.path.join(model_dir, "rules")
    files = sorted(f for f in os.listdir(folder) if f.endswith(".json")) if os.path.isdir(folder) else []
    for fname in files:
        doc = read_json(os.path.join(folder, fname), vm.ModelError)
        where_file = f"rules/{fname}"
        if not isinstance(doc, dict) or not isinstance(doc.get("rules"), list):
            raise vm.ModelError(f"{where_file}: a rule file holds an object with a list \"rules\"")
        vm._check_keys(doc, FILE_KEYS, where_file)
        for g in doc.get("getters", []):
            v = names.get(g)
            if v is None or v.type != vm.TYPE_REDIRECT:
                raise vm.ModelError(f"{where_file}: getter {g} is not a unit redirect of the model")
            getters.append(g)
        for i, entry in enumerate(doc["rules"]):
            where = f"{where_file} rule {i + 1}"
            if not isinstance(entry, dict) or "value" not in entry:
                raise vm.ModelError(f"{where}: a rule names its value")
            vm._check_keys(entry, RULE_KEYS, where)
            where = f"{where} ({entry['value']})"
            units = entry.get("units")
            if units is not None and (not isinstance(units, list) or len(units) != 2):
                raise vm.ModelError(f"{where}: units are the two variant suffixes")
            for subst in _expand(entry, where):
                for k, suffix in enumerate(units or [""]):
                    r = _resolve(entry, subst, k, suffix, units, names, where)
                    if r.text is not None and r.text not in words:
                        raise vm.ModelError(f"{r.where}: text {r.text} is not a word of texts/words.json")
                    if r.value.id in rules:
                        raise vm.ModelError(f"{where}: {r.value.name} has a rule already ({rules[r.value.id].where})")
                    rules[r.value.id] = r
    return [rules[k] for k in sorted(rules)], getters


def _resolve(entry, subst, k, suffix, units, names, where) -> Rule:
    vname = _fill(entry["value"], subst, where) + suffix
    v = names.get(vname)
    if v is None:
        raise vm.ModelError(f"{where}: {vname} is not a value of the model")
    where = f"{where}: {vname}"
    r = Rule(v, where)
    limits = entry.get("limits", [])
    if not isinstance(limits, list) or len(limits) > vm.RULE_SLOTS:
        raise vm.ModelError(f"{where}: limits must be a list of at most {vm.RULE_SLOTS} entries")
    for spec in limits:
        if not isinstance(spec, dict) or not set(spec) <= LIMIT_KEYS or spec.get("side") not in SIDES:
            raise vm.ModelError(f"{where}: a limit is {{\"side\": \"min\"|\"max\"|\"exclude\", \"partner\": name, "
                                f"\"gap\": n}}")
        side = SIDES[spec["side"]]
        pname = _fill(spec.get("partner"), subst, where) + suffix
        p = names.get(pname)
        if p is None:
            raise vm.ModelError(f"{where}: partner {pname} is not a value of the model")
        if p is v or p.c_type not in PARTNER_TYPES:
            raise vm.ModelError(f"{where}: partner {pname} must be another value with a number variable")
        gap = 0
        if side != vm.RULE_EXCLUDE:
            gap = _per_unit(spec.get("gap"), k, units, "gap", where)
            if not isinstance(gap, int) or not 0 <= gap <= 32767:
                raise vm.ModelError(f"{where}: gap must be 0..32767")
        r.limits.append((p.id, gap, side))
    if "range" in entry:
        want = _per_unit(entry["range"], k, units, "range", where)
        have = v.row_spec.get("range")
        if have is not None and list(have) != list(want):
            raise vm.ModelError(f"{where}: the rule is written for the range {want}, the template gives {have}")
    if "guard" in entry:
        gname = _fill(entry["guard"], subst, where)
        g = names.get(gname)
        if g is None or not vm.bit_type(0) >= g.type >= vm.bit_type(7):
            raise vm.ModelError(f"{where}: guard {gname} must be a one-bit value of the model")
        if not r.limits:
            raise vm.ModelError(f"{where}: a guard needs a range rule to guard")
        r.guard = g.id
    if "on_change" in entry:
        r.on_change = _fill(entry["on_change"], subst, where)
        if not vm.FIELD_RE.match(r.on_change):
            raise vm.ModelError(f"{where}: {r.on_change!r} is not a function name")
        if not v.flags & 1:
            raise vm.ModelError(f"{where}: a value with an on-change callback needs change_handling")
    if "template" in entry:
        r.template = entry["template"]
        if not vm.FIELD_RE.match(r.template):
            raise vm.ModelError(f"{where}: {r.template!r} is not a function name")
    if "text" in entry:
        r.text = entry["text"]
        if not isinstance(r.text, str) or not vm.FIELD_RE.match(r.text):
            raise vm.ModelError(f"{where}: text names a word of the text tables")
    if not (r.limits or r.on_change or r.text):
        raise vm.ModelError(f"{where}: a rule adds a limit, an exclusion, a callback or a text")
    if r.limits and v.c_type is None:
        raise vm.ModelError(f"{where}: {vname} has limits but no number variable")
    return r


def hook_kinds(rules: list) -> dict:
    """The rules counted by kind of hook."""
    kinds = {"range, one partner": 0, "  of them guarded": 0, "range, two partners": 0,
             "  lowering the maximum twice": 0, "  raising the minimum, then lowering the maximum": 0,
             "exclusion": 0, "callback installer": 0, "range with installer": 0, "text": 0}
    for r in rules:
        sides = [s for _, _, s in r.limits]
        if r.text:
            kinds["text"] += 1
        elif sides and sides[0] == vm.RULE_EXCLUDE:
            kinds["exclusion"] += 1
        elif sides and r.on_change:
            kinds["range with installer"] += 1
        elif r.on_change:
            kinds["callback installer"] += 1
        elif len(sides) == 1:
            kinds["range, one partner"] += 1
            kinds["  of them guarded"] += 1 if r.guard else 0
        else:
            kinds["range, two partners"] += 1
            if sides == [vm.RULE_LOWER_MAX, vm.RULE_LOWER_MAX]:
                kinds["  lowering the maximum twice"] += 1
            elif sides == [vm.RULE_RAISE_MIN, vm.RULE_LOWER_MAX]:
                kinds["  raising the minimum, then lowering the maximum"] += 1
    return kinds


def report(rules: list, redirects: int) -> str:
    lines = [f"Value rules: hooks {len(rules)} (the controller's {CONTROLLER_HOOKS}), "
             f"unit getters {redirects} (the controller's {CONTROLLER_GETTERS})"]
    for label, n in hook_kinds(rules).items():
        lines.append(f"    {label:<50} {n:>5}")
    return "\n".join(lines)
