"""Loads, expands, validates and lays out the value model of model/.

The model is a set of JSON files, one per module, under model/values/, the
block description model/blocks.json and the storage-key registry
model/storage_keys.txt. Everything here is standard library only.

A broken model raises ModelError with a message that names the entry.
"""
from __future__ import annotations

import os
import re
import zlib
from dataclasses import dataclass, field

import templaterows
from modelcommon import read_json

ID_MIN = 1
ID_MAX = 19105

# Storage type names of the model and their record type codes.
SCALAR_TYPES = {
    "i8": (7, 1, True),
    "u8": (8, 1, False),
    "i16": (15, 2, True),
    "u16": (16, 2, False),
    "i32": (31, 4, True),
    "u32": (31, 4, False),
}
C_TYPES = {"i8": "int8_t", "u8": "uint8_t", "i16": "int16_t", "u16": "uint16_t", "i32": "int32_t", "u32": "uint32_t"}
TYPE_COMPUTED = 0
TYPE_REDIRECT = 0x1000
TYPE_GROUP = 0x2000
TYPE_TEXT = 0x3000
TYPE_BYTES = 0x4000
BLOCKS = ("A", "B", "RAM")
SOURCES = ("given", "derived", "chosen")
# Selector bits whose unit variants are kept by a redirect (temperature, flow, pressure, power).
REDIRECT_BITS = (1, 2, 3, 5)
NAME_RE = re.compile(r"^[A-Za-z][A-Za-z0-9_]{3,84}$")
FIELD_RE = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")


class ModelError(Exception):
    pass


def bit_type(bit: int) -> int:
    return 0xFFFF - bit


@dataclass
class Value:
    name: str
    id: int
    source: str
    type: int
    where: str  # file and entry, for messages
    module: str
    block: str | None = None
    cell: "Cell | None" = None  # the variable (scalar, byte of bits, text, bytes)
    field_offset: int = 0  # offset of the variable inside the cell
    redirect_bit: int = 0
    group: "Instance | None" = None
    keyed: bool = False
    flags: int = 0
    kind: int = 0
    describe: str | None = None
    print: str | None = None
    key: int = 0
    c_type: str | None = None
    instance: "Instance | None" = None  # the family instance a member belongs to
    row_spec: dict = field(default_factory=dict)  # the template row as the model gives it
    row: "templaterows.Row | None" = None  # the template row (kind, tag, range, step, text)
    uses_row: bool = False  # describe or print reads the row table
    bookkeeping: bool = False  # kept by the controller for itself: no menu row edits it


@dataclass
class Cell:
    """A piece of storage placed in a block: one variable or one part of an instance."""
    name: str
    block: str
    size: int
    align: int
    where: str
    at: int | None = None
    offset: int = -1
    default: bytearray = field(default_factory=bytearray)
    c_type: str = "uint8_t"
    order: int = 0
    run: list = field(default_factory=list)  # cells placed right behind this one (contiguous parts)
    leader: "Cell | None" = None  # the cell whose run this one belongs to


@dataclass
class Part:
    """The layout of one part (A, B or RAM) of a family's channel record."""
    block: str
    struct: str
    fields: list  # (name or None, type name, offset, size, entry)
    size: int
    align: int


@dataclass
class Instance:
    family: "Family"
    number: int
    name: str
    base: int
    position: int
    cells: dict = field(default_factory=dict)  # block -> Cell


@dataclass
class Family:
    name: str
    record: str
    stride: int
    where: str
    parts: dict = field(default_factory=dict)  # block -> Part
    instances: list = field(default_factory=list)


class Model:
    def __init__(self):
        self.values: list[Value] = []
        self.cells: list[Cell] = []
        self.families: list[Family] = []
        self.blocks: dict = {}
        self.windows: list = []  # (first, last, module, where)
        self.registry: list = []  # (name, key, retired, line)
        self.totals: dict = {}
        self.modules: list[str] = []

    # ------------------------------------------------------------------ loading
    @classmethod
    def load(cls, model_dir: str, registry_required: bool = True) -> "Model":
        m = cls()
        blocks_path = os.path.join(model_dir, "blocks.json")
        blocks = read_json(blocks_path, ModelError)
        m.totals = blocks.get("totals", {})
        for name in BLOCKS:
            b = blocks["blocks"].get(name)
            if b is None:
                raise ModelError(f"{blocks_path}: block {name} is not described")
            m.blocks[name] = {"size": int(b["size"]), "reserved": b.get("reserved", [])}
        for r in blocks.get("fixed", []):
            pass
        values_dir = os.path.join(model_dir, "values")
        files = sorted(f for f in os.listdir(values_dir) if f.endswith(".json"))
        if not files:
            raise ModelError(f"{values_dir}: no module files")
        for f in files:
            m._load_module(os.path.join(values_dir, f))
        # Fixed regions of the blocks (seal words) become cells without values.
        for name, b in m.blocks.items():
            for r in b["reserved"]:
                where = f"{blocks_path}: block {name} reserved {r.get('name')}"
                cell = Cell(r["name"], name, int(r["size"]), 1, where, at=int(r["at"]))
                cell.default = bytearray(int(r["size"]))
                m.cells.append(cell)
        m._load_registry(os.path.join(model_dir, "storage_keys.txt"), registry_required)
        return m

    def _load_module(self, path: str):
        doc = read_json(path, ModelError)
        fname = os.path.basename(path)
        _check_keys(doc, MODULE_KEYS, fname)
        module = doc.get("module")
        if not module:
            raise ModelError(f"{fname}: 'module' is missing")
        self.modules.append(module)
        window = doc.get("window")
        if not (isinstance(window, list) and len(window) == 2 and ID_MIN <= window[0] <= window[1] <= ID_MAX):
            raise ModelError(f"{fname}: module {module}: 'window' must be [first, last] inside {ID_MIN}..{ID_MAX}")
        wins = []
        for w in [window] + doc.get("extra_windows", []):
            wins.append((int(w[0]), int(w[1])))
            self.windows.append((int(w[0]), int(w[1]), module, fname))
        cells_by_name = {}
        for i, c in enumerate(doc.get("cells", [])):
            cell = self._make_cell(c, f"{fname}: cell {c.get('cell', i)}", module)
            if cell.name in cells_by_name:
                raise ModelError(f"{fname}: cell {cell.name} is declared twice")
            cells_by_name[cell.name] = cell
            self.cells.append(cell)
        for v in doc.get("values", []):
            self._make_single(v, fname, module, cells_by_name, wins)
        for fam in doc.get("families", []):
            self._make_family(fam, fname, module, wins)
        for name, cell in cells_by_name.items():
            cell._bits_default_applied = True  # noqa: attribute used only for clarity

    def _make_cell(self, c: dict, where: str, module: str) -> Cell:
        name = c.get("cell")
        if not name or not FIELD_RE.match(name):
            raise ModelError(f"{where}: a cell needs a name")
        block = c.get("block")
        if block not in BLOCKS:
            raise ModelError(f"{where}: block must be one of {', '.join(BLOCKS)}")
        t = c.get("type", "u8")
        if t in SCALAR_TYPES:
            size = SCALAR_TYPES[t][1]
            align = size
            ctype = C_TYPES[t]
        elif t in ("text", "bytes"):
            size = int(c["size"])
            align = 1
            ctype = "uint8_t"
        else:
            raise ModelError(f"{where}: unknown cell type {t}")
        cell = Cell(name, block, size, align, where, at=c.get("at"), c_type=ctype)
        cell.default = _encode_default(c.get("default", 0), t, size, where)
        cell.type_name = t
        return cell

    def _value_common(self, v: dict, where: str, module: str, vid: int, name: str, source: str) -> Value:
        if not NAME_RE.match(name):
            raise ModelError(f"{where}: value name {name!r} must be 4 to 85 characters of ASCII letters, digits, '_'")
        if source not in SOURCES:
            raise ModelError(f"{where}: value {name}: source must be one of {', '.join(SOURCES)}")
        val = Value(name=name, id=vid, source=source, type=0, where=where, module=module)
        val.flags = 1 if v.get("change_handling") else 0
        val.kind = int(v.get("kind", 0))
        # The template row the value's describe and print follow (kind, tag, range, step, text, wrap).
        val.row_spec = {k: v[k] for k in ROW_KEYS if k in v}
        val.describe = v.get("describe")
        val.print = v.get("print")
        val.bookkeeping = v.get("bookkeeping", False)
        if not isinstance(val.bookkeeping, bool):
            raise ModelError(f"{where}: value {name}: 'bookkeeping' is true or false")
        for fn in (val.describe, val.print):
            if fn is not None and not FIELD_RE.match(fn):
                raise ModelError(f"{where}: value {name}: {fn!r} is not a function name")
        _check_template_row(v, where, name)
        val.row = templaterows.parse(v, where)
        return val

    def _apply_storage(self, val: Value, v: dict, where: str, cells_by_name: dict, module: str):
        t = v.get("type")
        if t in SCALAR_TYPES or t in ("text", "bytes"):
            block = v.get("block")
            if block not in BLOCKS:
                raise ModelError(f"{where}: value {val.name}: block must be one of {', '.join(BLOCKS)}")
            c = dict(v)
            c["cell"] = val.name
            cell = self._make_cell(c, where, module)
            self.cells.append(cell)
            val.cell = cell
            val.block = block
            if t in SCALAR_TYPES:
                val.type = SCALAR_TYPES[t][0]
                val.c_type = C_TYPES[t]
            elif t == "text":
                val.type = TYPE_TEXT + cell.size
            else:
                val.type = TYPE_BYTES + cell.size
        elif t == "bit":
            cell = cells_by_name.get(v.get("cell"))
            if cell is None:
                raise ModelError(f"{where}: value {val.name}: bit of unknown cell {v.get('cell')!r}")
            bit = int(v.get("bit", -1))
            if not 0 <= bit <= 7 or cell.size != 1:
                raise ModelError(f"{where}: value {val.name}: bit must be 0..7 of a one-byte cell")
            _set_default_bit(cell, 0, bit, v.get("default", 0), where)
            val.cell = cell
            val.block = cell.block
            val.type = bit_type(bit)
        elif t == "computed":
            val.type = TYPE_COMPUTED
        elif t == "redirect":
            b = int(v.get("unit_bit", -1))
            if b not in REDIRECT_BITS:
                raise ModelError(f"{where}: value {val.name}: unit_bit must be one of {REDIRECT_BITS}")
            val.type = TYPE_REDIRECT
            val.redirect_bit = b
        elif t == "group":
            # A group that stands for a container without a channel record of its own
            # (a menu, a monitoring category): its member list is empty.
            val.type = TYPE_GROUP
        else:
            raise ModelError(f"{where}: value {val.name}: unknown storage type {t!r}")

    def _make_single(self, v: dict, fname: str, module: str, cells_by_name: dict, wins):
        name = v.get("name", "")
        where = f"{fname}: value {name}"
        if "id" not in v:
            raise ModelError(f"{where}: 'id' is missing")
        val = self._value_common(v, where, module, int(v["id"]), name, v.get("source", ""))
        self._apply_storage(val, v, where, cells_by_name, module)
        val.keyed = _keyed(val, v)
        _check_window(val, wins, where)
        self.values.append(val)

    def _make_family(self, fam: dict, fname: str, module: str, wins):
        fname_ = fam.get("family", "")
        where = f"{fname}: family {fname_}"
        if not FIELD_RE.match(fname_):
            raise ModelError(f"{where}: a family needs a name")
        _check_keys(fam, FAMILY_KEYS, where)
        stride = int(fam.get("stride", 0))
        if stride < 1:
            raise ModelError(f"{where}: stride must be at least 1")
        family = Family(fname_, fam.get("record", fname_ + "Record"), stride, where)
        # Parts: the struct layout of each block part.
        for block, spec in fam.get("parts", {}).items():
            if block not in BLOCKS:
                raise ModelError(f"{where}: part {block}: block must be one of {', '.join(BLOCKS)}")
            family.parts[block] = _layout_part(family, block, spec, f"{where}: part {block}")
        # Instances.
        source = fam.get("source", "given")
        position = 0
        seen_numbers = set()
        for si, seg in enumerate(fam.get("segments", [])):
            swhere = f"{where}: segment {si + 1}"
            numbers = _parse_numbers(seg.get("numbers"), swhere)
            if "base" in seg:
                base = int(seg["base"])
            elif family.instances:
                last = family.instances[-1]
                base = last.base + stride
            else:
                raise ModelError(f"{swhere}: the first segment needs a base id")
            per = int(seg.get("per", 0))
            pattern = seg.get("name", "")
            for i, n in enumerate(numbers):
                if n in seen_numbers:
                    raise ModelError(f"{swhere}: instance number {n} appears twice")
                seen_numbers.add(n)
                m_, k_ = ((i // per) + 1, (i % per) + 1) if per else (0, 0)
                iname = pattern.format(n=n, i=i + 1, m=m_, k=k_)
                inst = Instance(family, n, iname, base + stride * i, position)
                position += 1
                family.instances.append(inst)
        if not family.instances:
            raise ModelError(f"{where}: no instances")
        # Strides: the instances of one segment sit at the family's stride; segments must not overlap.
        bases = [x.base for x in family.instances]
        for a, b in zip(family.instances, family.instances[1:]):
            if b.base < a.base + stride:
                raise ModelError(f"{where}: instance {b.name} (id {b.base}) overlaps {a.name}: stride {stride}")
        # Cells of each instance part. With 'contiguous' the parts of one block form one
        # run: instance k's part sits at the first one's offset + k * part size.
        contiguous = bool(fam.get("contiguous", False))
        for inst in family.instances:
            for block, part in family.parts.items():
                cell = Cell(f"{inst.name}_Teil{block.capitalize() if block != 'RAM' else 'Ram'}", block, part.size,
                            part.align, f"{where}: part {block} of {inst.name}")
                cell.default = bytearray(part.size)
                cell.c_type = part.struct
                cell.part_of = (family, block)
                inst.cells[block] = cell
                if contiguous and inst is not family.instances[0]:
                    first = family.instances[0].cells[block]
                    first.run.append(cell)
                    cell.leader = first
                self.cells.append(cell)
        group = fam.get("group", {})
        members = []  # (offset, spec, block or None, field offset, field type, field entry)
        gval = dict(group)
        members.append((0, gval, None, None, None))
        for block, part in family.parts.items():
            for f in part.fields:
                fname_f, ftype, foff, fsize, fentry = f
                if fentry is None:
                    continue
                if "bits" in fentry:
                    for bspec in fentry["bits"]:
                        members.append((bspec.get("id"), bspec, block, foff, ("bit", int(bspec.get("bit", -1)))))
                elif "id" in fentry:
                    members.append((fentry.get("id"), fentry, block, foff, ftype))
                else:
                    # A field without a value: defaults still apply.
                    members.append((None, fentry, block, foff, ftype))
        for spec in fam.get("values", []):
            members.append((spec.get("id"), spec, None, None, None))
        offsets_used = {}
        for off, spec, block, foff, ftype in members:
            label = spec.get("name") or spec.get("field") or "(group)"
            mwhere = f"{where}: member {label}"
            if off is not None:
                off = int(off)
                if not 0 <= off < stride:
                    raise ModelError(f"{mwhere}: id offset {off} is outside the stride {stride}")
                if off in offsets_used:
                    raise ModelError(f"{mwhere}: id offset {off} is already used by {offsets_used[off]}")
                offsets_used[off] = label
            only = _parse_numbers(spec["only"], mwhere) if "only" in spec else None
            for inst in family.instances:
                present = only is None or inst.number in only
                # Defaults of stored fields apply to the instances that have the value; the
                # field of the others is unused and stays 0.
                if block is not None and present:
                    cell = inst.cells[block]
                    dflt = _instance_default(spec, inst.number, mwhere)
                    if isinstance(ftype, tuple):
                        _set_default_bit(cell, foff, ftype[1], dflt, mwhere)
                    elif ftype == "bytes":
                        fsize = int(spec["size"])
                        cell.default[foff:foff + fsize] = _encode_default(dflt, "bytes", fsize, mwhere)
                    else:
                        cell.default[foff:foff + SCALAR_TYPES[ftype][1]] = _encode_default(
                            dflt, ftype, SCALAR_TYPES[ftype][1], mwhere)
                if off is None or not present:
                    continue
                vname = inst.name if off == 0 else f"{inst.name}_{label}"
                vsource = spec.get("source", source if off == 0 else fam.get("member_source", "chosen"))
                vwhere = f"{where}: value {vname}"
                val = self._value_common(spec, vwhere, module, inst.base + off, vname, vsource)
                val.instance = inst
                if off == 0 or (block is None and spec.get("type") == "group"):
                    # The instance's group and its sub-groups (a function's sensor, relay or
                    # switch reference) all stand for the instance's record.
                    val.type = TYPE_GROUP
                    val.group = inst
                elif block is not None:
                    val.cell = inst.cells[block]
                    val.block = block
                    val.field_offset = foff
                    if isinstance(ftype, tuple):
                        val.type = bit_type(ftype[1])
                    elif ftype == "bytes":
                        val.type = TYPE_BYTES + int(spec["size"])
                    else:
                        val.type = SCALAR_TYPES[ftype][0]
                        val.c_type = C_TYPES[ftype]
                elif spec.get("type") == "group":
                    # A group node inside the instance (a relay, a sensor, a thermostat of a
                    # heating circuit): its member list is the instance's record.
                    val.type = TYPE_GROUP
                    val.group = inst
                else:
                    self._apply_storage(val, spec, vwhere, {}, module)
                    if val.cell is not None:
                        raise ModelError(f"{vwhere}: a family member with storage belongs in a part")
                val.keyed = _keyed(val, spec)
                _check_window(val, wins, vwhere)
                self.values.append(val)
        self.families.append(family)

    def _load_registry(self, path: str, required: bool):
        if not os.path.exists(path):
            if required:
                raise ModelError(f"{path}: the storage-key registry is missing")
            return
        with open(path, encoding="ascii") as f:
            for n, line in enumerate(f, 1):
                s = line.split("#", 1)[0].strip()
                if not s:
                    continue
                parts = s.split()
                if len(parts) not in (2, 3) or (len(parts) == 3 and parts[2] != "retired"):
                    raise ModelError(f"{path}:{n}: expected 'Name 0xKEY' or 'Name 0xKEY retired'")
                try:
                    key = int(parts[1], 16)
                except ValueError:
                    raise ModelError(f"{path}:{n}: {parts[0]}: key {parts[1]!r} is not a hexadecimal number")
                self.registry.append((parts[0], key, len(parts) == 3, n))

    # --------------------------------------------------------------- validation
    def validate(self, keys: bool = True):
        ids = {}
        names = {}
        for v in self.values:
            if not ID_MIN <= v.id <= ID_MAX:
                raise ModelError(f"{v.where}: id {v.id} is outside {ID_MIN}..{ID_MAX}")
            if v.id in ids:
                raise ModelError(f"{v.where}: duplicate id {v.id}, already used by {ids[v.id].name} ({ids[v.id].where})")
            ids[v.id] = v
            if v.name in names:
                raise ModelError(f"{v.where}: duplicate name {v.name} ({names[v.name].where})")
            names[v.name] = v
        # The ids of an instance (base .. base + stride - 1) belong to that instance alone:
        # the channel lookups map every id of the range to the instance.
        for fam in self.families:
            for inst in fam.instances:
                for i in range(inst.base, inst.base + fam.stride):
                    v = ids.get(i)
                    if v is not None and v.instance is not inst:
                        raise ModelError(f"{v.where}: id {i} lies inside the ids of {inst.name} "
                                         f"({inst.base}..{inst.base + fam.stride - 1})")
        # Unit variants at base + 1 and base + 2.
        for v in self.values:
            if v.type == TYPE_REDIRECT:
                # Power has one unit: its redirect leads to id + 1 or, with the second unit
                # selected, to the next value of the instance, which needs no variable.
                for d in ((1,) if v.redirect_bit == 5 else (1, 2)):
                    t = ids.get(v.id + d)
                    if t is None or t.type in (TYPE_REDIRECT, TYPE_GROUP, TYPE_COMPUTED) or t.cell is None:
                        raise ModelError(f"{v.where}: unit redirect needs a stored unit variant at id {v.id + d}")
        # Natural-order names must be distinct (the name search relies on it).
        ordered = sorted(self.values, key=lambda x: natural_key(x.name))
        for a, b in zip(ordered, ordered[1:]):
            if compare_natural(a.name, b.name) == 0:
                raise ModelError(f"{b.where}: name {b.name} equals {a.name} in natural order")
        self._check_bookkeeping()
        self.values.sort(key=lambda x: x.id)
        self._derive_redirect_kinds(ids)
        self._check_registry()
        if keys:
            self._assign_registered_keys()

    def _check_bookkeeping(self):
        """The bookkeeping mark: on a value with a variable or a reading of its own, never on a
        group; and on every value that is bookkeeping by what it is (an object's new-object flag,
        menu ids, a time-switch pool number, an actuator or input function code)."""
        for v in self.values:
            if v.bookkeeping and v.type == TYPE_GROUP:
                raise ModelError(f"{v.where}: the group {v.name} cannot be marked bookkeeping")
            why = bookkeeping_by_nature(v)
            if why and not v.bookkeeping:
                raise ModelError(f"{v.where}: {v.name} is {why}: mark it \"bookkeeping\": true")

    def _derive_redirect_kinds(self, ids: dict):
        """A unit redirect without a kind takes the kind of its quantity from
        the first unit variant's tag: the post-set hook converts between the
        two variants by that kind, and without it a write through the
        redirect would reach neither variant."""
        for v in self.values:
            if v.type != TYPE_REDIRECT or v.kind:
                continue
            tag = ids[v.id + 1].row_spec.get("tag")
            kind = REDIRECT_KINDS.get((v.redirect_bit, tag))
            if kind is not None:
                v.kind = kind
                if v.row is not None:
                    v.row.kind = kind

    def _check_registry(self):
        """Registered keys: unique, non-zero, each the one its rule gives at its place in the registry."""
        registered = {}
        used = {}
        for name, key, retired, line in self.registry:
            where = f"storage_keys.txt:{line}: {name}"
            if name in registered:
                raise ModelError(f"{where}: the name is registered twice")
            expected = choose_key(name, used)
            if key == 0:
                raise ModelError(f"{where}: key 0 is not a key")
            if key in used:
                raise ModelError(f"{where}: key 0x{key:08X} collides with {used[key]}")
            if key != expected:
                raise ModelError(
                    f"{where}: registered key 0x{key:08X} was changed (the key chosen for it is 0x{expected:08X}); "
                    "keys are never changed")
            used[key] = name
            registered[name] = (key, retired)
        self._registered = registered
        self._used_keys = used

    def _assign_registered_keys(self):
        registered = self._registered
        for v in self.values:
            if not v.keyed:
                continue
            r = registered.get(v.name)
            if r is None:
                raise ModelError(f"{v.where}: keyed value {v.name} has no storage key; run tools/assign_keys.py")
            if r[1]:
                raise ModelError(f"{v.where}: the key of {v.name} is retired and cannot be used again")
            v.key = r[0]

    def new_registry_lines(self) -> list[str]:
        """Registry lines for the keyed values that have no key yet, in id order."""
        used = dict(self._used_keys)
        lines = []
        for v in sorted(self.values, key=lambda x: x.id):
            if v.keyed and v.name not in self._registered:
                key = choose_key(v.name, used)
                used[key] = v.name
                lines.append(f"{v.name} 0x{key:08X}")
        return lines

    # ------------------------------------------------------------------- layout
    def layout(self):
        for block in BLOCKS:
            size = self.blocks[block]["size"]
            cells = [c for c in self.cells if c.block == block]
            placed = []
            fixed = [c for c in cells if c.at is not None]
            for c in fixed:
                if c.at < 0 or c.at + c.size > size:
                    raise ModelError(f"{c.where}: position {c.at} + {c.size} lies outside block {block} ({size} bytes)")
                if c.at % c.align:
                    raise ModelError(f"{c.where}: position {c.at} is not aligned to {c.align}")
                for p in placed:
                    if c.at < p.offset + p.size and p.offset < c.at + c.size:
                        raise ModelError(f"{c.where}: position {c.at} overlaps {p.name} ({p.where})")
                c.offset = c.at
                placed.append(c)
            free = _free_list(placed, size)
            for c in cells:
                if c.at is not None or c.leader is not None:
                    continue
                total = c.size + sum(r.size for r in c.run)
                for idx, (start, end) in enumerate(free):
                    off = (start + c.align - 1) // c.align * c.align
                    if off + total <= end:
                        c.offset = off
                        for k, r in enumerate(c.run, 1):
                            r.offset = off + k * c.size
                        pieces = []
                        if off > start:
                            pieces.append((start, off))
                        if off + total < end:
                            pieces.append((off + total, end))
                        free[idx:idx + 1] = pieces
                        break
                else:
                    used = sum(x.size for x in cells if x.offset >= 0)
                    raise ModelError(f"{c.where}: block {block} is full ({used} of {size} bytes used)")
                placed.append(c)

    def image(self, block: str) -> bytearray:
        size = self.blocks[block]["size"]
        img = bytearray(size)
        if block == "RAM":
            return img
        for c in self.cells:
            if c.block == block:
                img[c.offset:c.offset + c.size] = c.default
        return img

    def used_bytes(self, block: str) -> int:
        return sum(c.size for c in self.cells if c.block == block)


# ---------------------------------------------------------------------- helpers
def load_laid_out(model_dir: str) -> Model:
    """The model as the generators take it: loaded, validated, laid out into the
    blocks, and with the describe and print functions that the templates supply."""
    m = Model.load(model_dir)
    m.validate()
    m.layout()
    templaterows.assign(m.values)
    return m


def _parse_numbers(spec, where) -> list[int]:
    """'1-15,22-51' or [1, 15] (a range) or a list of numbers."""
    if isinstance(spec, str):
        out = []
        for piece in spec.split(","):
            piece = piece.strip()
            if "-" in piece:
                a, b = piece.split("-")
                out.extend(range(int(a), int(b) + 1))
            elif piece:
                out.append(int(piece))
        return out
    if isinstance(spec, list) and spec and all(isinstance(x, int) for x in spec):
        return list(spec)
    raise ModelError(f"{where}: numbers must be a text such as '1-15,22-51' or a list")


def _encode_default(value, t, size, where) -> bytearray:
    if t in ("text", "bytes"):
        if isinstance(value, str):
            data = value.encode("utf-8")
        elif isinstance(value, list):
            data = bytes(value)
        else:
            data = b"" if value == 0 else None
        if data is None or len(data) > size:
            raise ModelError(f"{where}: default does not fit in {size} bytes")
        return bytearray(data.ljust(size, b"\0"))
    lo, hi = _limits(t)
    if not isinstance(value, int) or not lo <= value <= hi:
        raise ModelError(f"{where}: default {value!r} does not fit type {t}")
    return bytearray((value & ((1 << (8 * size)) - 1)).to_bytes(size, "little"))


def _limits(t):
    bits = SCALAR_TYPES[t][1] * 8
    if SCALAR_TYPES[t][2]:
        return -(1 << (bits - 1)), (1 << (bits - 1)) - 1
    return 0, (1 << bits) - 1


def _set_default_bit(cell: Cell, offset: int, bit: int, value, where):
    if value not in (0, 1):
        raise ModelError(f"{where}: a bit default must be 0 or 1")
    if value:
        cell.default[offset] |= 1 << bit


def _instance_default(spec: dict, number: int, where):
    d = spec.get("default", 0)
    for numbers, v in spec.get("defaults", {}).items():
        if number in _parse_numbers(numbers, where):
            d = v
    return d


def _keyed(val: Value, spec: dict) -> bool:
    if "keyed" in spec:
        return bool(spec["keyed"])
    if val.type in (TYPE_REDIRECT, TYPE_COMPUTED):
        return True
    return val.block in ("A", "B")


def _check_window(val: Value, wins, where):
    if val.source == "chosen" and not any(a <= val.id <= b for a, b in wins):
        raise ModelError(f"{where}: chosen id {val.id} lies outside the module's id window")


ROW_KEYS = ("kind", "tag", "range", "step", "text", "wrap")
# Values that are bookkeeping by what they are, whatever module holds them: the last part of
# the name, or the kind (5 actuator function ids, 171 input function ids, 283 time-switch numbers).
BOOKKEEPING_NAMES = {"NeueFunktion": "a new-object flag", "MenuId": "a menu id", "StatusMenuId": "a menu id",
                     "SchaltuhrNr": "a time-switch pool number"}
BOOKKEEPING_KINDS = {5: "an actuator function code", 171: "an input function code",
                     283: "a time-switch pool number"}


def bookkeeping_by_nature(v: "Value") -> str | None:
    last = v.name.rsplit("_", 1)[-1]
    return BOOKKEEPING_NAMES.get(last) or BOOKKEEPING_KINDS.get(v.kind)
VALUE_KEYS = {"name", "id", "source", "rule", "comment", "type", "block", "cell", "bit", "size", "default",
              "defaults", "keyed", "change_handling", "kind", "tag", "wrap", "range", "step", "text", "describe", "print",
              "unit_bit", "only", "at", "field", "bits", "reserved", "bookkeeping"}
FAMILY_KEYS = {"family", "record", "stride", "source", "member_source", "segments", "group", "parts", "values",
               "contiguous",
               "comment"}
MODULE_KEYS = {"module", "comment", "window", "extra_windows", "cells", "values", "families"}


def _check_keys(entry: dict, allowed: set, where: str):
    for k in entry:
        if k not in allowed:
            raise ModelError(f"{where}: unknown key {k!r}")


# Kinds of the unit redirects by selector bit and the tag of their variants:
# temperature, temperature difference, flow, pressure.
REDIRECT_KINDS = {(1, "T"): 246, (1, "dT"): 124, (2, "Q"): 41, (3, "p"): 132}
RULE_RAISE_MIN = 1
RULE_LOWER_MAX = 2
RULE_EXCLUDE = 3
RULE_SLOTS = 2


def _check_template_row(v: dict, where: str, name: str):
    _check_keys(v, VALUE_KEYS, where)
    row = v.get("range")
    if row is not None and not (isinstance(row, list) and len(row) == 2 and all(isinstance(x, int) for x in row)):
        raise ModelError(f"{where}: value {name}: range must be [min, max]")
    if "kind" in v and not (isinstance(v["kind"], int) and 0 <= v["kind"] <= 0xFFFF):
        raise ModelError(f"{where}: value {name}: kind must be a number 0..65535")


def _layout_part(family: Family, block: str, spec: dict, where: str) -> Part:
    fields = []
    off = 0
    align = 1
    for i, f in enumerate(spec.get("fields", [])):
        if "reserved" in f:
            n = int(f["reserved"])
            fields.append((None, "reserved", off, n, f if ("default" in f) else None))
            off += n
            continue
        name = f.get("field")
        t = f.get("type")
        if t == "bytes" and name and FIELD_RE.match(name) and int(f.get("size", 0)) > 0:
            # A byte block (a day of a week program): raw bytes, no alignment.
            size = int(f["size"])
            fields.append((name, t, off, size, f))
            off += size
            continue
        if not name or not FIELD_RE.match(name) or t not in SCALAR_TYPES:
            raise ModelError(f"{where}: field {i + 1} needs a name and a type of {', '.join(SCALAR_TYPES)}")
        size = SCALAR_TYPES[t][1]
        if "bits" in f and t not in ("u8",):
            raise ModelError(f"{where}: field {name}: bits live in a u8 field")
        if off % size:
            pad = size - off % size
            fields.append((None, "reserved", off, pad, None))
            off += pad
        fields.append((name, t, off, size, f))
        off += size
        align = max(align, size)
    if off % align:
        pad = align - off % align
        fields.append((None, "reserved", off, pad, None))
        off += pad
    if "size" in spec and int(spec["size"]) != off:
        raise ModelError(f"{where}: the fields take {off} bytes, the part is {spec['size']} bytes")
    struct = f"{family.name}Teil{'Ram' if block == 'RAM' else block}"
    return Part(block, struct, fields, off, align)


def _free_list(placed, size):
    spans = sorted((c.offset, c.offset + c.size) for c in placed)
    free = []
    cur = 0
    for a, b in spans:
        if a > cur:
            free.append((cur, a))
        cur = max(cur, b)
    if cur < size:
        free.append((cur, size))
    return free


def compare_natural(a: str, b: str) -> int:
    """Util_CompareNatural: runs of digits compare by value, other bytes as unsigned bytes."""
    p, q = a.encode("utf-8") + b"\0", b.encode("utf-8") + b"\0"
    i = j = 0
    isdigit = lambda c: 48 <= c <= 57  # noqa: E731
    # Names that differ only in leading zeros stay apart: fewer leading zeros first.
    zeros_tie = 0
    while p[i] != 0 and q[j] != 0:
        if isdigit(p[i]) and isdigit(q[j]):
            i0, j0 = i, j
            while p[i] == 48 and isdigit(p[i + 1]):
                i += 1
            while q[j] == 48 and isdigit(q[j + 1]):
                j += 1
            if zeros_tie == 0 and i - i0 != j - j0:
                zeros_tie = -1 if i - i0 < j - j0 else 1
            ei, ej = i, j
            while isdigit(p[ei]):
                ei += 1
            while isdigit(q[ej]):
                ej += 1
            if ei - i != ej - j:
                return -1 if ei - i < ej - j else 1
            while i < ei:
                if p[i] != q[j]:
                    return -1 if p[i] < q[j] else 1
                i += 1
                j += 1
            continue
        if p[i] != q[j]:
            return -1 if p[i] < q[j] else 1
        i += 1
        j += 1
    if p[i] == q[j]:
        return zeros_tie
    return -1 if p[i] == 0 else 1


def natural_key(name: str) -> tuple:
    """The sort key of compare_natural: the same order, computed once per name. A run of digits is
    (48, its length without leading zeros, its digits), any other byte (byte,): a digit and any other
    byte compare as the digit's byte does. Names equal so far are ordered by their leading zeros."""
    data = name.encode("utf-8")
    tokens, zeros = [], []
    i, n = 0, len(data)
    while i < n:
        c = data[i]
        if 48 <= c <= 57:
            e = i
            while e < n and 48 <= data[e] <= 57:
                e += 1
            s = i
            while s < e - 1 and data[s] == 48:
                s += 1
            tokens.append((48, e - s, data[s:e]))
            zeros.append(s - i)
            i = e
        else:
            tokens.append((c,))
            i += 1
    return (tuple(tokens), tuple(zeros))


def choose_key(name: str, used: dict) -> int:
    """The key rule: CRC-32 of the name, else of name#1, name#2, ... until non-zero and unused."""
    n = 0
    while True:
        text = name if n == 0 else f"{name}#{n}"
        key = zlib.crc32(text.encode("ascii")) & 0xFFFFFFFF
        if key != 0 and key not in used:
            return key
        n += 1


def crc16_x25(data: bytes) -> int:
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return crc ^ 0xFFFF
