"""Loads, expands and validates the menu model of model/menus/.

The menu model names values of the value model (model/values/) by name. It
holds the menus with their rows, the texts of the rows in seven languages,
the single conditions (value tests and predicate calls) and the action table.
Everything here is standard library only.

A broken model raises MenuError with a message that names the entry.
"""
from __future__ import annotations

import bisect
import functools
import os
import re
from dataclasses import dataclass, field

from modelcommon import check_display_text, display_characters, read_json
from valuemodel import compare_natural

# The fixed patterns, compiled once: the generator matches them against every value name of a
# menu row, more often than the regular-expression module keeps compiled patterns for.
_NUMBERS = re.compile(r"(\d+)(?:-(\d+))?")
_INSTANCE_VAR = re.compile(r"[nmk]")
_TERM = re.compile(r"([+-]?)([^+-]+)")
_SUM = re.compile(r"\{([nmk0-9+*\- ]+)\}")
_DIGITS = re.compile(r"(\d+)")
_OPTION = re.compile(r"O[A-Z]")
_OR = re.compile(r"\s+or\s+")
_AND = re.compile(r"\s+and\s+")
_BIT = re.compile(r"bit (\d+) of ([A-Za-z0-9_]+)")
_NOT_EMPTY = re.compile(r"([A-Za-z0-9_]+) not empty")
_MOD = re.compile(r"([A-Za-z0-9_]+) mod (\d+) > (-?\d+)")
_COMPARE = re.compile(r"([A-Za-z0-9_]+) (=|!=|>=|>|<) (-?\d+)")
_HEAD = re.compile(r"[A-Za-z0-9_]*")
_READING = re.compile(r"(.*)_(?:Wert|Zustand|ZustandOderWert|StatusOderWert)")
_PART = re.compile(r"([A-Za-z]+?)(\d*)")
_SHORT_PART = re.compile(r"[A-Z][a-z]?\d+")
# The patterns of the model's rows, compiled once for every build in one process.
_compiled = functools.lru_cache(maxsize=None)(re.compile)

MENU_COUNT = 993          # menu ids 0..992
MAX_ITEMS = 175           # rows the engine's state array holds
LINE_CHARS = 31           # characters the line text buffer holds
LANGUAGES = 7
CONDITION_BASE = 0x8000
# Menus that are item lists of the SD card's day log and are never entered as screens.
TYPE_REDIRECT = 0x1000
TYPE_GROUP = 0x2000
LIST_ONLY_MENUS = {"Datenlogger_CSV_KQ_Plus", "Datenlogger_CSV_ZN"}

# Layout, access and no-op conditions: kind code and argument.
LAYOUT = {
    "BooleanNop": ("NOP", 0), "ProgressNop": ("NOP", 0), "Subheader_Font": ("NOP", 0),
    "TopHeader": ("NOP", 0), "ZzzNop": ("NOP", 0),
    "Never": ("NEVER", 0), "Chevron": ("CHEVRON", 0), "Subheader": ("SUBHEADER", 0),
    "ChevronIfMenuJump": ("CHEVRON_IF_JUMP", 0), "Level1": ("LEVEL1", 0),
    "Indented1": ("INDENTED1", 0), "Indented2": ("INDENTED2", 0),
    "Collapsible0": ("COLLAPSIBLE0", 0), "Collapsed1": ("COLLAPSED1", 0),
    "ProgressBar": ("PROGRESSBAR", 0),
    "EditStatusMenuVerknuepfungSelectable": ("EDIT_STATUS_SELECTABLE", 0),
    "UserLevel_I": ("USERLEVEL", 2), "UserLevel_EL1": ("USERLEVEL", 2),
    "UserLevel_EL2": ("USERLEVEL", 3), "UserLevel_X": ("USERLEVEL", 3),
}

COMPARISONS = {"=": "EQ", "!=": "NE", ">": "GT", ">=": "GE", "<": "LT"}
PREDICATE_KINDS = ("INPUT", "ITEM", "ITEM_GROUP", "VOID", "NUMBER", "VALUE_ID", "FLOW_SENSOR", "VARIANT_FLAG")


class MenuError(Exception):
    pass


def natural_nocase(a: str, b: str) -> int:
    """Natural order without regard to case; ties broken by the names as they are."""
    r = compare_natural(a.lower(), b.lower())
    return r if r else compare_natural(a, b)


natural_key = functools.cmp_to_key(natural_nocase)


def parse_numbers(spec, where: str) -> list[int]:
    """'1-16', '1,2,5,6', '1-15,17-20' or a number."""
    if isinstance(spec, int):
        return [spec]
    out = []
    for part in str(spec).replace(" ", "").split(","):
        m = _NUMBERS.fullmatch(part)
        if not m:
            raise MenuError(f"{where}: bad instance numbers '{spec}'")
        a, b = int(m.group(1)), int(m.group(2) or m.group(1))
        if b < a:
            raise MenuError(f"{where}: bad instance range '{part}'")
        out.extend(range(a, b + 1))
    return out


def substitute(text, env: dict):
    """Puts instance numbers into {n}, {m}, {k} and small sums of them such as {n-1} or {6*n+m+15}."""
    if text is None or not isinstance(text, str) or "{" not in text:
        return text

    def one(mm):
        expr = mm.group(1)
        for var in _INSTANCE_VAR.findall(expr):
            if var not in env:
                raise MenuError(f"'{text}': no instance number {{{var}}} here")
        value = 0
        # Sums and differences of products of numbers and instance numbers.
        for sign, term in _TERM.findall(expr.replace(" ", "")):
            product = 1
            for factor in term.split("*"):
                product *= env[factor] if factor in env else int(factor)
            value += -product if sign == "-" else product
        return str(value)
    return _SUM.sub(one, text)


def expand_instances(entry: dict, where: str):
    """The instance environments of an entry: one per combination of its 'n' (and 'm', 'k')."""
    dims = [(var, entry[var]) for var in ("n", "m", "k") if var in entry]
    envs = [{}]
    for var, spec in dims:
        envs = [dict(e, **{var: x}) for e in envs for x in parse_numbers(spec, where)]
    return envs


@dataclass
class Test:
    value: str
    cmp: str          # EQ NE GT GE LT BIT NOTEMPTY MODGT
    constant: int
    or_next: bool = False  # the next comparison starts a new alternative


@dataclass
class Condition:
    name: str
    kind: str                 # layout kind, VALUE, VALUE_CHECKBOX, PREDICATE or COMBINED
    where: str
    arg: int = 0
    tests: list = field(default_factory=list)
    predicate: dict | None = None
    parts: list = field(default_factory=list)  # combined: names of the single parts in order
    id: int = 0


@dataclass
class Item:
    text: list                # seven strings
    cond: str | None          # condition name (single, combined) or None
    cond_value: str | None    # a value name used as the condition
    param: str | None
    value: str | None
    value2: str | None
    action: str | None        # full action name
    where: str
    order: tuple | None = None  # rows made from a value pattern: their place in an installer's order
    label: str | None = None    # rows made from a value pattern: the label and the part of it that has a text
    known: str | None = None


@dataclass
class Menu:
    name: str
    id: int | None
    fixed: bool
    handler: str | None
    items: list
    where: str


@dataclass
class Action:
    name: str
    family: str
    where: str
    target: str | None = None  # jump: menu name; reset/set: value name
    number: int = 0            # set: constant; language: index; module: number


ACTION_FAMILIES = ("Command", "EditLineValue", "EditValue_Schema", "Expression", "MenuBack",
                   "MenuJump", "ResetValue", "SetLanguage", "SetValue")
LANGUAGE_CODES = {"de": 0, "en": 1, "fr": 2, "es": 3, "it": 4, "fi": 5, "nl": 6}


def installer_order(label: str, vid: int) -> tuple:
    """The place of a pattern row in the order an installer works through a function: what it
    does and whether it runs, its sensors, its relays, its thresholds, its options."""
    first = label.split("_")[0]
    number = int(m.group(1)) if (m := _DIGITS.search(first)) else 0
    if first.startswith("Aktiviert") or first in ("Modus", "Funktion", "Betriebsart", "Variante"):
        rank, sub = 0, 0 if label in ("Aktiviert_Modus", first) else 1
    elif first.startswith("Sensor"):
        rank = 1
        sub = next((i for i, k in enumerate(("SensorSchalter", "SensorVolumenstrom")) if first.startswith(k)), -1) + 1
    elif first.startswith(("Relais", "Bezugsrelais", "Ausgang")):
        rank = 2
        sub = 1 if first.startswith("Bezugsrelais") else 2 if first.startswith("Ausgang") else 0
    elif _OPTION.match(first):
        rank, sub = 4, 0
    else:
        rank, sub, number = 3, 0, 0
    return (rank, sub, number, vid)


def order_field_runs(items: list) -> list:
    """Each run of rows made from value patterns in an installer's order; written rows stay put."""
    out, run = [], []
    for it in items + [None]:
        if it is not None and it.order is not None:
            run.append(it)
            continue
        out += sorted(run, key=lambda x: x.order)
        run = []
        if it is not None:
            out.append(it)
    return out


class MenuModel:
    def __init__(self):
        self.texts: dict = {}
        self.menus: list[Menu] = []
        self.conditions: dict[str, Condition] = {}
        self.awaiting: dict[str, str] = {}     # condition name -> the value it waits for
        self.awaiting_values: set = set()      # values the value model does not have yet
        self.left_out: list = []               # (where, what) rows and actions waiting for a value
        self.actions: list[Action] = []
        self.totals: dict = {}
        self.unreached_reasons: list = []       # (regex, reason)
        self.untranslated: set = set()          # labels of field rows without a text
        self.internal: list = []                # (regex, reason): values no field row shows
        self.left_out_menus: dict = {}          # menu name -> why the model has no rows for it
        self.kept_differences: dict = {}        # action or menu -> why it differs from the controller's tables
        self.characters: frozenset = frozenset()  # what the display fonts draw; every text keeps to it

    # ------------------------------------------------------------------ loading
    @classmethod
    def load(cls, model_dir: str, values: dict) -> "MenuModel":
        """values: name -> value object of the value model (with .id, .type, .block)."""
        mm = cls()
        mm.values = values
        d = os.path.join(model_dir, "menus")
        doc = read_json(os.path.join(d, "model.json"), MenuError)
        mm.totals = doc.get("totals", {})
        mm.awaiting_values = set(doc.get("awaiting_values", []))
        mm.runtime_actions = dict(doc.get("runtime_actions", {}))
        mm.left_out_menus = dict(doc.get("left_out_menus", {}))
        mm.kept_differences = dict(doc.get("kept_differences", {}))
        for r in doc.get("unreached", []):
            mm.unreached_reasons.append((re.compile(r["values"]), r["reason"]))
        for r in doc.get("internal", []):
            rx = re.compile(r["values"])
            mm.internal.append(rx)
            mm.unreached_reasons.append((rx, r["reason"]))
        mm.characters = display_characters(model_dir, MenuError)
        mm._load_texts(os.path.join(d, "texts.json"))
        mm._load_conditions(os.path.join(d, "conditions.json"))
        mm._load_actions(os.path.join(d, "actions.json"))
        files = sorted(f for f in os.listdir(d) if f.startswith("menus_") and f.endswith(".json"))
        for f in files:
            mm._load_menus(os.path.join(d, f))
        return mm

    def _load_texts(self, path: str):
        doc = read_json(path, MenuError)
        for key, texts in doc.items():
            if key.startswith("//"):
                continue
            self.texts[key] = self._text_list(texts, f"texts.json: {key}")
            for lang, t in zip(LANGUAGE_CODES, self.texts[key]):
                check_display_text(t, self.characters, f"texts.json: {key} ({lang})", MenuError)

    def _text_list(self, texts, where: str) -> list:
        if isinstance(texts, str):
            texts = [texts]
        if not isinstance(texts, list) or len(texts) not in (1, LANGUAGES) or \
                not all(isinstance(t, str) for t in texts):
            raise MenuError(f"{where}: a text is one string or seven (de, en, fr, es, it, fi, nl)")
        return texts * LANGUAGES if len(texts) == 1 else list(texts)

    def _load_conditions(self, path: str):
        doc = read_json(path, MenuError)
        fname = os.path.basename(path)
        for name, (kind, arg) in LAYOUT.items():
            self.conditions[name] = Condition(name, kind, f"{fname}: layout {name}", arg=arg)
        for entry in doc.get("values", []):
            for env in expand_instances(entry, f"{fname}: {entry.get('name')}"):
                name = substitute(entry["name"], env)
                where = f"{fname}: condition {name}"
                kind = "VALUE_CHECKBOX" if entry.get("checkbox") else "VALUE"
                if entry.get("kind") is not None:
                    # A collector's emergency row: its test sets the row's visibility both ways.
                    if entry["kind"] != "KOL_TNOT" or entry.get("checkbox"):
                        raise MenuError(f"{where}: a test's kind is KOL_TNOT or none")
                    kind = entry["kind"]
                c = Condition(name, kind, where, tests=self._parse_test(substitute(entry["test"], env), where))
                self._add_condition(c, entry, env)
        for entry in doc.get("predicates", []):
            for env in expand_instances(entry, f"{fname}: {entry.get('name')}"):
                name = substitute(entry["name"], env)
                where = f"{fname}: condition {name}"
                kind = entry.get("kind")
                if kind not in PREDICATE_KINDS:
                    raise MenuError(f"{where}: predicate kind must be one of {', '.join(PREDICATE_KINDS)}")
                pred = {"kind": kind, "function": entry.get("function"),
                        "zero": bool(entry.get("zero", False)),
                        "args": [substitute(a, env) for a in entry.get("args", [])]}
                self._add_condition(Condition(name, "PREDICATE", where, predicate=pred), entry, env)
        for name, value in doc.get("awaiting", {}).items():
            self.awaiting[name] = value

    def _add_condition(self, c: Condition, entry: dict, env: dict):
        if c.name in self.conditions:
            raise MenuError(f"{c.where}: condition {c.name} is given twice")
        self.conditions[c.name] = c

    def _parse_test(self, text: str, where: str) -> list:
        """'A = 1 and B != 0', '(A = 1 and B != 0) or (C = 1 and D != 0)', 'bit 3 of M',
        'S not empty', 'V mod 10000 > 199'. Alternatives are joined by 'or' at the top."""
        tests = []
        alternatives = _OR.split(text.strip())
        for ai, alt in enumerate(alternatives):
            alt = alt.strip()
            if alt.startswith("(") and alt.endswith(")"):
                alt = alt[1:-1]
            terms = _AND.split(alt)
            for ti, term in enumerate(terms):
                term = term.strip()
                m = _BIT.fullmatch(term)
                if m:
                    t = Test(m.group(2), "BIT", int(m.group(1)))
                elif (m := _NOT_EMPTY.fullmatch(term)):
                    t = Test(m.group(1), "NOTEMPTY", 0)
                elif (m := _MOD.fullmatch(term)):
                    t = Test(m.group(1), "MODGT", int(m.group(3)))
                    t.modulus = int(m.group(2))
                elif (m := _COMPARE.fullmatch(term)):
                    t = Test(m.group(1), COMPARISONS[m.group(2)], int(m.group(3)))
                else:
                    raise MenuError(f"{where}: cannot read the test '{term}'")
                t.or_next = (ti == len(terms) - 1 and ai < len(alternatives) - 1)
                tests.append(t)
        if not 1 <= len(tests) <= 4:
            raise MenuError(f"{where}: a test joins one to four comparisons")
        return tests

    def _load_actions(self, path: str):
        doc = read_json(path, MenuError)
        fname = os.path.basename(path)
        seen = set()

        def add(a: Action):
            if a.name in seen:
                raise MenuError(f"{a.where}: action {a.name} is given twice")
            seen.add(a.name)
            self.actions.append(a)
        for n in doc.get("commands", []):
            add(Action(f"Menu_ActionCommand_{n}", "Command", f"{fname}: command {n}"))
        add(Action("Menu_ActionEditLineValue", "EditLineValue", fname))
        add(Action("Menu_ActionEditValue_Schema", "EditValue_Schema", fname, target="Schema"))
        for e in doc.get("expressions", []):
            add(Action(f"Menu_ActionExpression_{e['digest']}", "Expression", f"{fname}: expression {e['digest']}",
                       target=e["module"], number=int(e["module"][len("Modul"):])))
        add(Action("Menu_ActionMenuBack", "MenuBack", fname))
        for e in doc.get("jumps", []):
            spec = e if isinstance(e, dict) else {"menu": e}
            for env in expand_instances(spec, f"{fname}: jump {spec['menu']}"):
                menu = substitute(spec["menu"], env)
                add(Action(f"Menu_ActionMenuJump_{menu}", "MenuJump", f"{fname}: jump {menu}", target=menu))
        for e in doc.get("resets", []):
            spec = e if isinstance(e, dict) else {"value": e}
            for env in expand_instances(spec, f"{fname}: reset {spec['value']}"):
                v = substitute(spec["value"], env)
                add(Action(f"Menu_ActionResetValue_{v}_0", "ResetValue", f"{fname}: reset {v}", target=v))
        for code, index in LANGUAGE_CODES.items():
            add(Action(f"Menu_ActionSetLanguage_{code}", "SetLanguage", fname, number=index))
        for e in doc.get("sets", []):
            for env in expand_instances(e, f"{fname}: set {e['value']}"):
                v = substitute(e["value"], env)
                for n in e.get("numbers", [1]):
                    add(Action(f"Menu_ActionSetValue_{v}_{n}", "SetValue", f"{fname}: set {v}", target=v, number=n))
        # Family order, each family in natural order of the names.
        order = {f: i for i, f in enumerate(ACTION_FAMILIES)}
        self.actions.sort(key=lambda a: (order[a.family], natural_key(a.name)))
        self.action_by_name = {a.name: a for a in self.actions}

    def _load_menus(self, path: str):
        doc = read_json(path, MenuError)
        fname = os.path.basename(path)
        for spec in doc.get("menus", []):
            name0 = spec.get("name")
            if not name0:
                raise MenuError(f"{fname}: a menu without a name")
            envs = expand_instances(spec, f"{fname}: menu {name0}")
            first_id = spec.get("id")
            for i, env in enumerate(envs):
                name = substitute(name0, env)
                where = f"{fname}: menu {name}"
                mid = None if first_id is None else int(first_id) + i
                items = []
                for r, row in enumerate(spec.get("items", [])):
                    if "fields" in row:
                        items.extend(self._field_rows(row, env, f"{where}: row {r}", items))
                        continue
                    if "rows" in row:
                        # A run of rows, one per number of its own variable {m} or {k}.
                        for env2 in expand_instances(row, f"{where}: row {r}"):
                            env3 = dict(env, **env2)
                            if "n" not in env:
                                env3["n"] = env2.get("m", 0)  # texts number the run with {n}
                            for sub in row["rows"]:
                                if "fields" in sub:
                                    items.extend(self._field_rows(sub, env3, f"{where}: row {r}", items))
                                else:
                                    items.append(self._item(sub, env3, f"{where}: row {r}"))
                        continue
                    items.append(self._item(row, env, f"{where}: row {r}"))
                self._distinguish(items)
                self.menus.append(Menu(name, mid, mid is not None, spec.get("handler"), order_field_runs(items),
                                       where))

    def _item(self, row: dict, env: dict, where: str) -> Item:
        t = row.get("t", "")
        if isinstance(t, str) and t in self.texts:
            texts = list(self.texts[t])
        elif isinstance(t, str) and t.startswith("="):
            texts = [t[1:]] * LANGUAGES
        elif isinstance(t, list):
            texts = self._text_list(t, where)
        elif t == "":
            texts = [""] * LANGUAGES
        else:
            raise MenuError(f"{where}: unknown text '{t}'")
        texts = [substitute(x, env) for x in texts]
        if row.get("p"):
            # The parameter's text follows the row's text: a text of its own keeps them apart.
            texts = [x if x == "" or x.endswith(" ") else x + " " for x in texts]
        cond = substitute(row.get("c"), env)
        value = substitute(row.get("v", row.get("e")), env)
        action = substitute(row.get("a"), env)
        if "e" in row:
            action = "EditLineValue"
        return Item(texts, cond, None, substitute(row.get("p"), env), value,
                    substitute(row.get("v2"), env), self._action_name(action, where), where)

    def _field_rows(self, row: dict, env: dict, where: str, before: list) -> list:
        """One row per value whose name matches the pattern, in id order: stored settings are
        edited, everything else is shown. The text is the text of the name's label (the first
        group of the pattern), or the label itself where the texts have none."""
        fields = row["fields"]
        own_texts = {}  # pattern of a field -> its own text key
        own_conditions = {}  # pattern of a field -> its own condition and second value
        if isinstance(fields, list):
            # The settings an installer sets, named one by one after the object's prefix ("of"):
            # each entry a field name, or a pattern of one field of numbered parts
            # ("Raumthermostat\\d_TRaum").
            prefix = substitute(row.get("of"), env)
            # A field may carry the text a person knows it by: {"f": "Sensor1_Nr", "t": "<text key>"},
            # and a condition of its own with the second value the condition reads ("c", "v2").
            for f in fields:
                if isinstance(f, dict):
                    if not isinstance(f.get("f"), str) or not set(f) <= {"f", "t", "c", "v2"} or \
                            ("t" in f and f["t"] not in self.texts) or not set(f) & {"t", "c"}:
                        raise MenuError(f"{where}: a field entry needs 'f' (the field) with 't' (a text key) "
                                        f"and/or 'c' (its condition, with 'v2')")
                    key = re.escape(prefix) + substitute(f["f"], env)
                    if "t" in f:
                        own_texts[_compiled(key)] = f["t"]
                    if "c" in f:
                        own_conditions[_compiled(key)] = (substitute(f["c"], env), substitute(f.get("v2"), env))
            fields = [f["f"] if isinstance(f, dict) else f for f in fields]
            if not prefix or not fields or not all(isinstance(f, str) and f for f in fields):
                raise MenuError(f"{where}: a list of fields needs 'of' (the prefix) and the field names")
            entries = [_compiled(re.escape(prefix) + substitute(f, env)) for f in fields]
            pattern = _compiled(re.escape(prefix) + "(" + "|".join(f"(?:{substitute(f, env)})" for f in fields) + ")")
            for f, rx in zip(fields, entries):
                if not any(rx.fullmatch(n) for n in self._names_from(prefix)):
                    raise MenuError(f"{where}: the field {f} names no value of {prefix}")
        elif "of" in row:
            raise MenuError(f"{where}: 'of' goes with a list of fields")
        else:
            pattern = _compiled(substitute(fields, env))
        shown = {it.value for it in before}
        if not hasattr(self, "_variants"):
            self._names = sorted(self.values)
            self._variants = {v.id + d for v in self.values.values() if v.type == TYPE_REDIRECT for d in (1, 2)}
        variants = self._variants
        # Only names that can match: the pattern's literal head narrows the search.
        head = _HEAD.match(pattern.pattern).group(0)
        if pattern.pattern[len(head):len(head) + 1] in ("?", "*", "{"):
            head = head[:-1]
        first = bisect.bisect_left(self._names, head)
        last = bisect.bisect_left(self._names, head + "\x7f")
        candidates = sorted((self.values[n] for n in self._names[first:last] if pattern.fullmatch(n)),
                            key=lambda v: v.id)
        out = []
        for v in candidates:
            mt = pattern.fullmatch(v.name)
            if not mt or v.name in shown or v.type == TYPE_GROUP or v.id in variants:
                continue
            if v.name.endswith("_Funktion") and v.name[:-len("Funktion")] + "Nr" in self.values:
                continue  # the function bound to a reference prints with the reference's row
            reading = _READING.fullmatch(v.name)
            if reading and reading.group(1) + "_Nr" in self.values and pattern.fullmatch(reading.group(1) + "_Nr"):
                continue  # the live reading of a reference edited in the same rows: its status page shows it
            if any(rx.fullmatch(v.name) for rx in self.internal):
                continue  # kept by the controller for itself: the model says why no row shows it
            label = mt.group(1) if mt.groups() else v.name
            known = next((t for rx, t in own_texts.items() if rx.fullmatch(v.name)), None)
            if known is None:
                known = next((label.split("_", i)[-1] for i in range(label.count("_") + 1)
                              if label.split("_", i)[-1] in self.texts), None)
            if known is not None:
                texts = list(self.texts[known])
            else:
                words = label.split("_")
                while len("_".join(words)) > LINE_CHARS and len(words) > 1:
                    words = words[1:]
                texts = [" ".join(words)[:LINE_CHARS]] * LANGUAGES
                self.untranslated.add(label)
            stored = v.block in ("A", "B") or v.type == TYPE_REDIRECT
            action = row.get("a", "EditLineValue" if stored else None)
            cond, second = next((c for rx, c in own_conditions.items() if rx.fullmatch(v.name)),
                                (None, None))
            cond = ",".join(c for c in (substitute(row.get("c"), env), cond) if c) or None
            out.append(Item(texts, cond, None, None, v.name, second,
                            self._action_name(action, where), where, installer_order(label, v.id),
                            label, known))
        return out

    def _names_from(self, head: str) -> list:
        """The value names that start with head."""
        if not hasattr(self, "_names"):
            self._names = sorted(self.values)
        first = bisect.bisect_left(self._names, head)
        last = bisect.bisect_left(self._names, head + "\x7f")
        return self._names[first:last]

    def _qualifier(self, part: str, short: bool = True) -> list | None:
        """The words that name a label's part: its text with its number (Raumthermostat2 -> its text
        and 2), or a short part as it is (R3: the names the device prints on its terminals) or by its
        numbered text (Hk2 -> the text of HkN with 2 for {n})."""
        m = _PART.fullmatch(part)
        if not m:
            return None
        base, num = m.groups()
        # A part's short form ("<part>_Q") leaves the row room for its own text and value.
        forms = ("_Q", "") if short else ("",)
        for key in (part + f for f in forms):
            if key in self.texts:
                return list(self.texts[key])
        for key in (base + f for f in forms):
            if key in self.texts:
                return [x + " " + num if num else x for x in self.texts[key]]
        if _SHORT_PART.fullmatch(part):
            # A short name in the language's own words where the texts give them, the number where
            # the text puts it (HkN: "HC{n}", as the sensor numbers print), else as it is.
            if base + "N" in self.texts:
                return [x.replace("{n}", num) for x in self.texts[base + "N"]]
            return [part] * LANGUAGES
        return None

    def _distinguish(self, items: list):
        """Pattern rows of one menu that would read alike take the part of their label that tells
        them apart: the instance or the function block they belong to (the nearest part of the
        value's name that the others lack), or, for an option switch (O...), the word that says it
        switches the setting of the same text."""
        switch = self.texts.get("Option_Schalter")

        def repeats(a, b):
            return a.lower() in b.lower() or b.lower() in a.lower()

        def switched(template, t):
            # A template that puts a word before the text writes an ordinary word in lower case.
            if not template.startswith("{t}") and t[1:2].islower():
                t = t[0].lower() + t[1:]
            return template.replace("{t}", t)

        def is_switch(it):
            return _OPTION.match(it.known.split("_")[-1]) is not None

        for _ in range(2):
            groups = {}
            for it in items:
                if it.label is not None and it.known is not None:
                    groups.setdefault(it.text[0], []).append(it)  # rows under other conditions may show together
            for group in groups.values():
                if len(group) < 2:
                    continue
                if switch and any(not is_switch(o) for o in group):
                    for it in group:
                        if is_switch(it) and not it.text[0].endswith(switch[0].replace("{t}", "")):
                            it.text = [switched(w, t) for w, t in zip(switch, it.text)]
                heads = {id(it): it.value.split("_")[:-1] for it in group}
                named = {}
                for it in group:
                    others = [set(heads[id(o)]) for o in group if o is not it]
                    p = next((p for p in reversed(heads[id(it)]) if any(p not in o for o in others)
                              if (q := self._qualifier(p)) is not None and not repeats(q[0], it.text[0])), None)
                    if p is None:
                        continue
                    plain = it.text == list(self.texts[it.known])
                    alone = self._qualifier(p, short=False)
                    if plain and it.known.split("_")[-1] in ("Aktiviert", "Status") and \
                            all(o.text[0] != alone[0] for o in items):
                        # The part alone: "Aktiviert" or "Status" says no more than the value beside it.
                        named[id(it)] = alone
                        continue
                    # A qualified row takes its own text's short form where the texts give one.
                    own = it.text
                    if plain and it.known + "_Q" in self.texts:
                        own = list(self.texts[it.known + "_Q"])
                    named[id(it)] = [a + " " + b for a, b in zip(self._qualifier(p), own)]
                for it in group:
                    texts = named.get(id(it))
                    if texts and all(len(x) <= LINE_CHARS for x in texts):
                        it.text = texts

    def _action_name(self, short: str | None, where: str) -> str | None:
        """Short forms: EditLineValue, EditSchema, Back, Jump:<menu>, Cmd:<name>, Reset:<value>,
        Set:<value>:<n>, Lang:<code>, Module:<n>; or the full name."""
        if short is None:
            return None
        if short.startswith("Menu_Action"):
            return short
        if short == "EditLineValue":
            return "Menu_ActionEditLineValue"
        if short == "EditSchema":
            return "Menu_ActionEditValue_Schema"
        if short == "Back":
            return "Menu_ActionMenuBack"
        kind, _, rest = short.partition(":")
        if kind == "Jump":
            return f"Menu_ActionMenuJump_{rest}"
        if kind == "Cmd":
            return f"Menu_ActionCommand_{rest}"
        if kind == "Reset":
            return f"Menu_ActionResetValue_{rest}_0"
        if kind == "Set":
            v, _, n = rest.rpartition(":")
            return f"Menu_ActionSetValue_{v}_{n}"
        if kind == "Lang":
            return f"Menu_ActionSetLanguage_{rest}"
        if kind == "Module":
            for a in self.actions:
                if a.family == "Expression" and a.number == int(rest):
                    return a.name
        raise MenuError(f"{where}: unknown action '{short}'")

    # --------------------------------------------------------------- validation
    def resolve(self):
        """Checks every name, lays out the menu ids and numbers the conditions."""
        self._check_values_of_conditions()
        for name in self.left_out_menus:
            if any(m.name == name for m in self.menus):
                raise MenuError(f"model.json: the menu {name} is listed as left out but has rows")
        self._layout_menus()
        self._check_items()
        self._check_actions()
        for name in self.kept_differences:
            if name not in self.action_by_name and name not in self.menu_by_name:
                raise MenuError(f"model.json: the kept difference {name} names no action or menu of the model")
        self._number_conditions()

    def _value(self, name: str, where: str):
        v = self.values.get(name)
        if v is None:
            raise MenuError(f"{where}: unknown value {name}")
        return v

    def _check_values_of_conditions(self):
        for name in list(self.conditions):
            c = self.conditions[name]
            if name in self.awaiting:
                del self.conditions[name]
                continue
            for t in c.tests:
                self._value(t.value, c.where)
            if c.predicate:
                p = c.predicate
                if p["kind"] == "VALUE_ID" or p["kind"] == "FLOW_SENSOR":
                    self._value(p["args"][0], c.where)

    def _layout_menus(self):
        by_id, by_name = {}, {}
        for m in self.menus:
            if m.name in by_name:
                raise MenuError(f"{m.where}: menu {m.name} is given twice")
            by_name[m.name] = m
            if m.fixed:
                if not 0 <= m.id < MENU_COUNT:
                    raise MenuError(f"{m.where}: fixed id {m.id} out of place (ids are 0..{MENU_COUNT - 1})")
                if m.id in by_id:
                    raise MenuError(f"{m.where}: fixed id {m.id} out of place: {by_id[m.id].name} has it")
                by_id[m.id] = m
        free = [i for i in range(MENU_COUNT) if i not in by_id]
        rest = sorted((m for m in self.menus if not m.fixed), key=lambda m: natural_key(m.name))
        if len(rest) > len(free):
            raise MenuError(f"{len(self.menus)} menus do not fit into {MENU_COUNT} ids")
        for m, i in zip(rest, free):
            m.id = i
            by_id[i] = m
        self.menu_by_name = by_name
        self.menu_by_id = by_id

    def _waits(self, it: Item) -> str | None:
        """The value a row waits for: one it names, or one of its conditions or its action names."""
        waiting = self.awaiting_values | set(self.awaiting.values())
        for ref in (it.param, it.value):
            if ref in waiting:
                return ref
        for p in (it.cond or "").split(","):
            if p in self.awaiting:
                return self.awaiting[p]
        a = self.action_by_name.get(it.action) if it.action else None
        if a is not None and a.target in waiting:
            return a.target
        return None

    def _check_items(self):
        used_actions = set()
        combined = {}
        waiting = self.awaiting_values | set(self.awaiting.values())
        kept = []
        for a in self.actions:
            if a.target in waiting:
                self.left_out.append((a.where, f"action {a.name} waits for the value {a.target}"))
            else:
                kept.append(a)
        self.actions = kept
        self.action_by_name = {a.name: a for a in kept}
        for m in self.menus:
            rows = []
            for it in m.items:
                if it.value2 in waiting:
                    # A missing switch or further value: the row stands without it.
                    self.left_out.append((it.where, f"second value left out until the value {it.value2} exists"))
                    it.value2 = None
                w = self._waits(it)
                if w is None:
                    rows.append(it)
                else:
                    self.left_out.append((it.where, f"row left out until the value {w} exists"))
            m.items = rows
            if len(m.items) > MAX_ITEMS and m.name not in LIST_ONLY_MENUS:
                raise MenuError(f"{m.where}: {len(m.items)} rows, more than {MAX_ITEMS}")
            for r, it in enumerate(m.items):
                self._check_bookkeeping(m, r, it)
                for t in it.text:
                    if len(t) > LINE_CHARS:
                        raise MenuError(f"{it.where}: text '{t}' is longer than {LINE_CHARS} characters")
                    check_display_text(t, self.characters, it.where, MenuError)
                for ref in (it.param, it.value, it.value2):
                    if ref is not None:
                        self._value(ref, it.where)
                if it.action is not None:
                    if it.action not in self.action_by_name:
                        raise MenuError(f"{it.where}: unknown action {it.action}")
                    used_actions.add(it.action)
                if it.cond:
                    parts = it.cond.split(",")
                    if len(parts) == 1 and parts[0] in self.values and parts[0] not in self.conditions:
                        # A value id as the condition: the row is shown while the value is non-zero.
                        it.cond_value, it.cond = parts[0], None
                        continue
                    for p in parts:
                        if p not in self.conditions:
                            self._derive_condition(p, it.where)
                        if p not in self.conditions or self.conditions[p].kind == "COMBINED":
                            if p in self.awaiting:
                                raise MenuError(f"{it.where}: condition {p} waits for the value {self.awaiting[p]}")
                            raise MenuError(f"{it.where}: unknown condition {p}")
                    if len(parts) > 5:
                        raise MenuError(f"{it.where}: more than five condition parts")
                    if len(parts) > 1:
                        combined.setdefault(it.cond, Condition(it.cond, "COMBINED", it.where, parts=parts))
        for name, c in combined.items():
            self.conditions[name] = c
        self.used_actions = used_actions

    # Actions that write the value a row names: the edit of the row's value, of its second
    # value, the confirmed reset and the direct setting.
    EDITS_VALUE = ("Menu_ActionEditLineValue",)
    EDITS_SECOND_VALUE = ("Menu_ActionCommand_EditExtraValue",)

    def _check_bookkeeping(self, menu: Menu, row: int, it: Item):
        """No row edits a value the controller keeps for itself (instance numbers, new-object
        flags, type codes, menu ids, time-switch numbers, function codes), and no row made from
        a value pattern shows one: a row shows a setting, a status or an action. A written row
        may show one read-only (a list row prints an object's name from its key)."""
        def bk(name):
            v = self.values.get(name) if name else None
            return v is not None and getattr(v, "bookkeeping", False)
        where = f"menu {menu.name}, row {row} '{it.text[0]}' ({it.where})"
        if it.action in self.EDITS_VALUE and bk(it.value):
            raise MenuError(f"{where}: edits the bookkeeping value {it.value}")
        if it.action in self.EDITS_SECOND_VALUE and bk(it.value2):
            raise MenuError(f"{where}: edits the bookkeeping value {it.value2}")
        a = self.action_by_name.get(it.action) if it.action else None
        if a is not None and a.family in ("ResetValue", "SetValue") and bk(a.target):
            raise MenuError(f"{where}: writes the bookkeeping value {a.target}")
        if it.label is not None and bk(it.value):
            raise MenuError(f"{where}: the field pattern takes the bookkeeping value {it.value}; "
                            "list the fields an installer sets")

    def _derive_condition(self, name: str, where: str):
        """Conditions named after the value they test: V (a bit value is 1, a text is not
        empty), V_Vorhanden (V is not 0), V_NichtVorhanden (V is 0), V_Ja and V_Nein (a bit
        value is 1 or 0)."""
        v = self.values.get(name)
        tests = None
        if v is not None:
            if v.type >= 0xFFF8:
                tests = [Test(name, "EQ", 1)]
            elif v.type & 0xF000 == 0x3000:
                tests = [Test(name, "NOTEMPTY", 0)]
        else:
            for suffix, cmp, const, bits_only in (("_NichtVorhanden", "EQ", 0, False), ("_Vorhanden", "NE", 0, False),
                                                   ("_Ja", "EQ", 1, True), ("_Nein", "EQ", 0, True)):
                base = name[:-len(suffix)]
                if name.endswith(suffix) and base in self.values:
                    if bits_only and self.values[base].type < 0xFFF8:
                        continue
                    tests = [Test(base, cmp, const)]
                    break
        if tests is not None:
            self.conditions[name] = Condition(name, "VALUE", f"{where}: condition {name} (named after its value)",
                                              tests=tests)

    def _check_actions(self):
        for a in self.actions:
            if a.family == "MenuJump" and a.target not in self.menu_by_name:
                raise MenuError(f"{a.where}: action {a.name} jumps to the unknown menu {a.target}")
            if a.family in ("ResetValue", "SetValue", "EditValue_Schema"):
                self._value(a.target, a.where)
            if a.family == "Expression":
                self._value(a.target, a.where)
                self._value(a.target + "_Aktiviert", a.where)

    def _number_conditions(self):
        names = sorted(self.conditions, key=natural_key)
        for i, n in enumerate(names):
            self.conditions[n].id = CONDITION_BASE + i
        self.condition_order = names
        if len(names) > 0x7FFF:
            raise MenuError("too many conditions")
