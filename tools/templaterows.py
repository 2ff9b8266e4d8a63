"""Template rows of the value model: parses a value's `kind`, `tag`, `wrap`,
`range`, `step` and `text` (the template notation of model/README.md) into a row, and
writes the row table that the template interpreters read.

Standard library only. A bad row raises valuemodel.ModelError naming the value.
"""
from __future__ import annotations

import re

from modelcommon import array_rows, c_string

QUANTITIES = {"T": 1, "dT": 2, "p": 3, "Q": 4, "E": 5, "S": 6, "RH": 7}
STYLE = {"kind": "VALUE_STYLE_KIND", "number": "VALUE_STYLE_NUMBER", "hhmm": "VALUE_STYLE_HOURS_MINUTES",
         "enum": "VALUE_STYLE_ENUM", "none": "VALUE_STYLE_NONE", "collector": "VALUE_STYLE_MASK_COLLECTOR",
         "store": "VALUE_STYLE_MASK_STORE", "circuit": "VALUE_STYLE_MASK_CIRCUIT", "unit": "VALUE_STYLE_BY_UNIT",
         "handler": "VALUE_STYLE_HANDLER"}
# Unit-selector bit of a "by unit selector" text, by the suffix of its first form.
UNIT_BITS = {" °C": 1, " K": 1, " l": 2, " l/h": 2, " l/min": 2, " bar": 3}
DIVISORS = (1, 10, 100, 1000, 3600, 86400)
ENUM_LAST = 61

FORM_RE = re.compile(r'^v(?:/(\d+))?(?:, (\d) dec)?(?:, "([^"]*)")?$')
SPECIAL_RE = re.compile(r'^(.*?)\s*\(special enum (\d+) first\)$')
STEP_RE = re.compile(r'^per digit ([0-9/]+)(?:\s*\(grid (\d+)\))?$')
ROW_KEYS = ("kind", "tag", "wrap", "range", "step", "text")


class Row:
    """One template row: the info part and the text part."""

    def __init__(self):
        self.kind = 0
        self.quantity = 0
        self.flags = 0  # 1 range, 2 steps, 4 wrap
        self.min = 0
        self.max = 0
        self.grid = 1
        self.steps: tuple = ()
        self.style = "kind"
        self.enum = 0
        self.unit_bit = 0
        self.forms = ((1, 0, None), (1, 0, None))

    def key(self):
        return (self.kind, self.quantity, self.flags, self.min, self.max, self.grid, self.steps, self.style,
                self.enum, self.unit_bit, self.forms)


def _error(where, msg):
    import valuemodel as vm  # noqa: deferred: valuemodel imports this module
    raise vm.ModelError(f"{where}: {msg}")


def _form(text: str, where: str):
    m = FORM_RE.match(text.strip())
    if not m:
        _error(where, f"text form {text!r} is not 'v[/divisor][, N dec][, \"suffix\"]'")
    divisor = int(m.group(1) or 1)
    if divisor not in DIVISORS:
        _error(where, f"divisor {divisor} is not one of {DIVISORS}")
    return divisor, int(m.group(2) or 0), m.group(3)


def _enum_nr(text: str, where: str) -> int:
    n = int(text)
    if not 1 <= n <= ENUM_LAST:
        _error(where, f"enumeration {n} does not exist (1..{ENUM_LAST})")
    return n


def parse_text(row: Row, text, where: str):
    if not isinstance(text, str):
        _error(where, "text must be a string in the template notation of model/README.md")
    t = text.strip()
    if t == "-":
        row.style = "handler"
    elif t == "none":
        row.style = "none"
    elif t == "hh:mm":
        row.style = "hhmm"
    elif t.startswith("enum "):
        row.style = "enum"
        row.enum = _enum_nr(t[5:], where)
    elif t in ("collector bit-mask text", "store bit-mask text", "circuit bit-mask text"):
        row.style = t.split()[0]
    elif t.startswith("by unit selector:"):
        rest = t[len("by unit selector:"):].strip()
        m = re.match(r'^(.*?) or (v.*)$', rest)
        if not m:
            _error(where, f"{text!r}: 'by unit selector' needs two forms joined by 'or'")
        first, second = _form(m.group(1), where), _form(m.group(2), where)
        bit = UNIT_BITS.get(first[2])
        if bit is None:
            _error(where, f"{text!r}: no unit selector is known for the suffix {first[2]!r}")
        row.style = "unit"
        row.unit_bit = bit
        row.forms = (first, second)
    else:
        m = SPECIAL_RE.match(t)
        if m:
            t = m.group(1)
            row.enum = _enum_nr(m.group(2), where)
        row.style = "number"
        row.forms = (_form(t, where), (1, 0, None))


def parse_step(row: Row, step, where: str):
    s = str(step).strip()
    if re.fullmatch(r"\d+", s):
        n = int(s)
        if n < 1:
            _error(where, "step must be at least 1")
        row.steps = (n,)
        row.grid = n
    else:
        m = STEP_RE.match(s)
        if not m:
            _error(where, f"step {step!r} is not 'N' or 'per digit a/b[/...] [(grid G)]'")
        steps = tuple(int(x) for x in m.group(1).split("/") if x)
        if not steps or any(x < 1 for x in steps):
            _error(where, f"step {step!r}: every step must be at least 1")
        row.steps = steps
        row.grid = int(m.group(2)) if m.group(2) else steps[-1]
    row.flags |= 2


def parse(v: dict, where: str):
    """The row of a value entry, or None when it gives no template data."""
    if not any(k in v for k in ROW_KEYS):
        return None
    row = Row()
    row.kind = int(v.get("kind", 0))
    tag = v.get("tag")
    if tag is not None:
        if tag not in QUANTITIES:
            _error(where, f"tag {tag!r} is not one of {', '.join(QUANTITIES)}")
        row.quantity = QUANTITIES[tag]
    if v.get("wrap"):
        row.flags |= 4
    if "range" in v:
        row.min, row.max = v["range"]
        row.flags |= 1
    if "step" in v:
        parse_step(row, v["step"], where)
    if "text" in v:
        parse_text(row, v["text"], where)
    return row


def needs_row(row: Row) -> bool:
    """False when the base template of the kind alone describes and prints the value."""
    base = Row()
    base.kind = row.kind
    return row.key() != base.key()


# Kinds whose text a hand-written print function produces: the channel and
# reference numbers, function names, sorted lists, live values, heat-meter
# displays, dates and durations. A `print` named in the entry wins.
_SENSOR_NR = "Values_PrintSensorNr"
KIND_PRINTS = {
    5: "Values_PrintAktorFunktion",  # actuator function id: name, index above 255
    8: "Values_TemplateText_AktorNr",  # actuator number: its relay and signal output
    9: "Values_TemplateText_StatusOderWert",  # manual status or value
    10: "Values_TemplateText_WertOderStriche",
    11: "Values_TemplateText_ZustandOderStriche",
    12: "Values_TemplateText_ZustandOderWert",  # on/off or speed
    16: "Values_PrintSortierteAnlageWf",
    33: "Values_PrintAusgangNr",
    34: "Values_PrintAusgangNr",
    38: "Values_PrintDatum",
    40: "Values_PrintWmzEnergieAnzeige",
    67: "Values_PrintGruppenObjekt",
    91: "Values_PrintDauerSekunden",  # remaining time in seconds
    111: "Values_PrintSortierteRelaisFunktion",
    114: "Values_PrintSortierteHeizungWf",
    143: "Values_PrintRelaisNr",
    144: "Values_PrintRelaisNr",
    146: "Values_PrintRelaisNr",
    147: "Values_PrintRelaisOderAusgang",
    148: "Values_PrintRelaisZustand",
    155: _SENSOR_NR, 157: _SENSOR_NR, 159: _SENSOR_NR, 166: _SENSOR_NR, 168: _SENSOR_NR, 179: _SENSOR_NR,
    183: _SENSOR_NR, 186: _SENSOR_NR, 187: _SENSOR_NR, 191: _SENSOR_NR, 192: _SENSOR_NR,
    163: "Values_PrintEinAusLive",
    171: "Values_PrintSensorFunktion",
    181: "Values_PrintProzentLive",
    188: "Values_PrintEinAusLive",
    217: "Values_PrintSolarSystemId",
    229: "Values_PrintSortierteSolarWf",
    236: "Values_PrintGesperrtPaar",
    248: "Values_PrintWmzVolumenAnzeige",
    267: "Values_PrintWmzFaktor",
    268: "Values_PrintWmzAlternativWert",
    270: "Values_PrintKwhZaehler",
    273: "Values_PrintSortierterWmz",
    280: "Values_PrintNeunstellig",
}
# Kinds whose describe is hand-written; a `describe` named in the entry wins.
KIND_DESCRIBES = {
    38: "Values_InfoDatum",
    217: "Values_InfoSolarSystemId",
}


# Value ranges a byte or word variable can hold, by record type code.
_TYPE_RANGES = {7: (-128, 127), 8: (0, 255), 15: (-32768, 32767), 16: (0, 65535)}


def _check_range_fits(v, row):
    """A row's range must fit the variable: a signed setting stored unsigned
    (or a count above 127 in a signed byte) would read back as another number."""
    limits = _TYPE_RANGES.get(v.type)
    if row is None or limits is None or not row.flags & 1:
        return
    if row.min < limits[0] or row.max > limits[1]:
        _error(v.where, f"range {row.min}..{row.max} does not fit its storage "
                        f"({limits[0]}..{limits[1]})")


def assign(values):
    """Sets the describe and print functions that the model leaves to the templates.

    Group values describe as their kind with range 0..0 and print nothing; unit
    redirects describe by their kind and print nothing (the selected variant
    prints); a value with a row beyond its kind uses the row interpreters; a
    value with only a kind uses the base template of that kind.
    """
    import valuemodel as vm  # noqa: deferred: valuemodel imports this module
    for v in values:
        row = getattr(v, "row", None)
        _check_range_fits(v, row)
        if v.type in (vm.TYPE_GROUP, vm.TYPE_REDIRECT):
            if v.describe is None and v.kind:
                v.describe = "Values_TemplateInfo_Gruppe" if v.type == vm.TYPE_GROUP else "Values_TemplateInfo_ByKind"
            if v.print is None:
                v.print = "Values_TemplateText_Leer"
            continue
        if row is None:
            continue
        full = needs_row(row)
        if v.print is None and KIND_PRINTS.get(row.kind):
            v.print = KIND_PRINTS[row.kind]
        if v.describe is None and row.kind in KIND_DESCRIBES:
            v.describe = KIND_DESCRIBES[row.kind]
        # Hand-written functions may call the row interpreters first (a rule
        # that tightens the row's limits, a print that falls back to the row):
        # every row beyond its kind is kept in the row table.
        v.uses_row = v.uses_row or full
        if v.describe is None and (row.kind or row.flags):
            v.describe = "Values_TemplateInfo_Row" if full else "Values_TemplateInfo_ByKind"
            v.uses_row = v.uses_row or full
        if v.print is None and row.style != "handler" and (row.kind or row.style != "kind"):
            v.print = "Values_TemplateText_Row" if full else "Values_TemplateText_ByKind"
            v.uses_row = v.uses_row or full


def generate(values) -> list[str]:
    """C++ of the row table for the values (sorted by id) whose `row` is set."""
    rows = {}
    order = []
    steps_flat = []
    steps_at = {}
    pairs = []
    for v in values:
        r = getattr(v, "row", None)
        if r is None or not getattr(v, "uses_row", False):
            continue
        k = r.key()
        if k not in rows:
            rows[k] = len(order)
            order.append(r)
            if r.steps and r.steps not in steps_at:
                steps_at[r.steps] = len(steps_flat)
                steps_flat.extend(r.steps)
        pairs.append((v.id, rows[k]))
    out = ["", "// Template rows: one per distinct row of the model; the values that use each."]
    out.append(f"static const int32_t Values_TemplateSteps[{max(1, len(steps_flat))}] = "
               f"{{{', '.join(str(x) for x in steps_flat) or '0'}}};")
    out.append(f"const ValueTemplateRow Values_TemplateRows[{max(1, len(order))}] = {{")
    for r in order:
        steps = f"Values_TemplateSteps + {steps_at[r.steps]}" if r.steps else "nullptr"
        forms = ", ".join(
            f"{{{d}, {dec}, {c_string(s)}}}" for d, dec, s in r.forms)
        out.append(f"  {{{r.kind}, {r.quantity}, {r.flags}, {r.min}, {r.max}, {r.grid}, {steps}, {len(r.steps)}, "
                   f"{STYLE[r.style]}, {r.enum}, {r.unit_bit}, {{{forms}}}}},")
    if not order:
        out.append("  {},")
    out.append("};")
    out.append(f"const uint32_t Values_TemplateRowValueCount = {len(pairs)};")
    out.append(f"const uint16_t Values_TemplateRowIds[{max(1, len(pairs))}] = {{")
    out.append(array_rows([str(i) for i, _ in pairs] or ["0"]))
    out.append("};")
    out.append(f"const uint16_t Values_TemplateRowIndex[{max(1, len(pairs))}] = {{")
    out.append(array_rows([str(r) for _, r in pairs] or ["0"]))
    out.append("};")
    return out

