#!/usr/bin/env python3
"""Generates the value directory, the settings blocks and the channel records
from the value model.

    values_gen.py --model DIR --out DIR     write Values_Model.cpp, Values_Records.cpp and Values_Model.h
    values_gen.py --model DIR --check       validate only

A broken model stops with a message naming the entry and exit status 1.
Generated files are rewritten only when their contents change.
"""
from __future__ import annotations

import argparse
import os
import sys

sys.dont_write_bytecode = True  # the build writes nothing into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templaterows  # noqa: E402
import valuemodel as vm  # noqa: E402
import valuerules  # noqa: E402
from modelcommon import array_rows, c_string, write_if_changed  # noqa: E402

TYPE_NAMES = [
    ("i8 (7)", lambda t: t == 7), ("u8 (8)", lambda t: t == 8), ("i16 (15)", lambda t: t == 15),
    ("u16 (16)", lambda t: t == 16), ("32-bit (31)", lambda t: t == 31), ("bit", lambda t: t >= 0xFFF8),
    ("computed", lambda t: t == 0), ("unit redirect", lambda t: t == vm.TYPE_REDIRECT),
    ("group node", lambda t: t == vm.TYPE_GROUP), ("text", lambda t: vm.TYPE_TEXT < t < vm.TYPE_BYTES),
    ("byte block", lambda t: vm.TYPE_BYTES < t < 0x5000),
]
REDIRECT_FN = {1: "Values_RedirectTemperatur", 2: "Values_RedirectVolumenstrom", 3: "Values_RedirectDruck",
               5: "Values_RedirectLeistung"}
BLOCK_ARRAY = {"A": "Persistents_BlockA", "B": "Persistents_BlockB", "RAM": "Persistents_RamBlock"}


def byte_rows(data: bytes, per_line: int = 24) -> str:
    lines = []
    for i in range(0, len(data), per_line):
        lines.append("  " + ",".join(str(b) for b in data[i:i + per_line]) + ",")
    return "\n".join(lines)


def seal(img: bytearray, check_offset: int, version: int):
    img[0:2] = version.to_bytes(2, "little")
    crc = vm.crc16_x25(bytes(img[:check_offset]))
    img[check_offset:check_offset + 2] = crc.to_bytes(2, "little")


def generate_header(m: vm.Model, getters: list | None = None) -> str:
    out = ["// Generated from model/ by tools/values_gen.py. Do not edit.",
           "#pragma once", "#include <cstddef>", "#include <cstdint>", "", '#include "Values_Directory.h"', ""]
    out.append("// Ids of the single values of the model.")
    for v in m.values:
        if v.instance is None:
            out.append(f"inline constexpr ValueId ValueId_{v.name} = {v.id};")
    out.append("")
    if getters:
        out.append("// Unit getters that control code calls: the base value in the unit the unit selector chooses.")
        for g in getters:
            out.append(f"int32_t {g}_Get();")
        out.append("")
    for fam in m.families:
        out.append(f"// {fam.name}: {len(fam.instances)} instances, {fam.stride} ids each.")
        out.append(f"#define VALUES_MODEL_HAS_{fam.name} 1")
        for block, part in fam.parts.items():
            out.append(f"struct {part.struct} {{")
            for name, t, off, size, entry in part.fields:
                if name is None:
                    out.append(f"  uint8_t Reserviert{off}[{size}];")
                elif t == "bytes":
                    out.append(f"  uint8_t {name}[{size}];")
                else:
                    out.append(f"  {vm.C_TYPES[t]} {name};")
            out.append("};")
            out.append(f"static_assert(sizeof({part.struct}) == {part.size});")
            for name, t, off, size, entry in part.fields:
                if name is not None:
                    out.append(f"static_assert(offsetof({part.struct}, {name}) == {off});")
                    for b in (entry or {}).get("bits", []):
                        out.append(f"inline constexpr uint8_t {fam.name}_{b['name']}_Bit = 0x{1 << int(b['bit']):02X};")
        out.append(f"struct {fam.record} {{")
        for block in fam.parts:
            out.append(f"  void* teil{_block_suffix(block)};")
        out.append("};")
        for block, part in fam.parts.items():
            sfx = _block_suffix(block)
            out.append(f"inline {part.struct}* {fam.name}_Teil{sfx}(const {fam.record}* record) {{")
            out.append(f"  return record != nullptr ? static_cast<{part.struct}*>(record->teil{sfx}) : nullptr;")
            out.append("}")
        out.append(f"int {fam.name}_IdOf(int n);")
        out.append(f"int {fam.name}_IndexOf(ValueId id);")
        out.append(f"const {fam.record}* {fam.name}_DescriptorOf(int n);")
        out.append("")
    return "\n".join(out) + "\n"


def _block_suffix(block: str) -> str:
    return "Ram" if block == "RAM" else block


def generate_source(m: vm.Model, rules: list | None = None, getters: list | None = None) -> str:
    rules = rules or []
    getters = getters or []
    out = ["// Generated from model/ by tools/values_gen.py. Do not edit.",
           "#include <cstddef>", "#include <cstdint>", "",
           '#include "Persistents_Blocks.h"', '#include "Tvm_Util.h"', '#include "Values_Model.h"', '#include "Values_Tables.h"',
           '#include "Values_TemplateRows.h"', '#include "Values_Rules.h"', '#include "Values_TextTables.h"', ""]
    images = {}
    for block, check in (("A", 14754), ("B", 2208)):
        img = m.image(block)
        seal(img, check, 0xCFB9)
        images[block] = img
    # The blocks start as their default images, which are also kept apart for a factory reset.
    for declaration, block in (("uint8_t Persistents_BlockA[PERSISTENTS_BLOCK_A_SIZE]", "A"),
                               ("uint8_t Persistents_BlockB[PERSISTENTS_BLOCK_B_SIZE]", "B"),
                               ("uint8_t Persistents_RamBlock[PERSISTENTS_RAM_BLOCK_SIZE]", None),
                               ("const uint8_t Persistents_DefaultsA[PERSISTENTS_BLOCK_A_SIZE]", "A"),
                               ("const uint8_t Persistents_DefaultsB[PERSISTENTS_BLOCK_B_SIZE]", "B")):
        if block is None:
            out.append(f"alignas(8) {declaration} = {{}};")
            continue
        out.append(f"alignas(8) {declaration} = {{")
        out.append(byte_rows(images[block]))
        out.append("};")
    out.append("")
    # Channel records and their accessor triples.
    for fam in m.families:
        # Declared extern first: the records of the directory (Values_Records.cpp) point into them.
        out.append(f"extern const {fam.record} {fam.name}_Records[{len(fam.instances)}];")
        out.append(f"const {fam.record} {fam.name}_Records[{len(fam.instances)}] = {{")
        for inst in fam.instances:
            ptrs = ", ".join(f"{BLOCK_ARRAY[b]} + {inst.cells[b].offset}" for b in fam.parts)
            out.append(f"  {{{ptrs}}},  // {inst.name}")
        out.append("};")
        numbers = [i.number for i in fam.instances]
        top = max(numbers)
        ids = [0] * (top + 1)
        for inst in fam.instances:
            ids[inst.number] = inst.base
        out.append(f"static const uint16_t {fam.name}_Ids[{top + 1}] = {{{', '.join(map(str, ids))}}};")
        pos = [-1] * (top + 1)
        for inst in fam.instances:
            pos[inst.number] = inst.position
        out.append(f"static const int8_t {fam.name}_Positions[{top + 1}] = {{{', '.join(map(str, pos))}}};")
        by_id = sorted(fam.instances, key=lambda x: x.base)
        out.append(f"static const uint16_t {fam.name}_SortedBases[{len(by_id)}] = "
                   f"{{{', '.join(str(i.base) for i in by_id)}}};")
        out.append(f"static const uint8_t {fam.name}_SortedNumbers[{len(by_id)}] = "
                   f"{{{', '.join(str(i.number) for i in by_id)}}};")
        out.append(f"int {fam.name}_IdOf(int n) {{ return n >= 0 && n <= {top} ? {fam.name}_Ids[n] : 0; }}")
        out.append(f"int {fam.name}_IndexOf(ValueId id) {{")
        out.append(f"  int i = Util_BinarySearchU16({fam.name}_SortedBases, {len(by_id)}, id);")
        out.append(f"  return id != 0 && i >= 0 ? {fam.name}_SortedNumbers[i] : -1;")
        out.append("}")
        out.append(f"const {fam.record}* {fam.name}_DescriptorOf(int n) {{")
        out.append(f"  if (n < 0 || n > {top} || {fam.name}_Positions[n] < 0) return nullptr;")
        out.append(f"  return &{fam.name}_Records[{fam.name}_Positions[n]];")
        out.append("}")
        out.append("")
    out += templaterows.generate(m.values)
    # Directory tables; the records, the rules and the unit getters, which
    # name handlers of every floor, are in Values_Records.cpp.
    n = len(m.values)
    out.append(f"const uint32_t Values_Count = {n};")
    out.append(f"const uint16_t Values_SortedIds[{n}] = {{")
    out.append(array_rows([str(v.id) for v in m.values]))
    out.append("};")
    out.append(f"const char* const Values_Names[{n}] = {{")
    out.append(array_rows([c_string(v.name) for v in m.values], 4))
    out.append("};")
    out.append(f"const uint32_t Values_StorageKeys[{n}] = {{")
    out.append(array_rows([f"0x{v.key:08X}u" for v in m.values], 8))
    out.append("};")
    out.append(f"const uint16_t Values_Kinds[{n}] = {{")
    out.append(array_rows([str(v.kind) for v in m.values]))
    out.append("};")
    by_name = sorted(m.values, key=lambda v: vm.natural_key(v.name))
    out.append(f"const char* const Values_NamesSorted[{n}] = {{")
    out.append(array_rows([c_string(v.name) for v in by_name], 4))
    out.append("};")
    out.append(f"const uint16_t Values_NamesSortedIds[{n}] = {{")
    out.append(array_rows([str(v.id) for v in by_name]))
    out.append("};")
    keyed = sorted((v for v in m.values if v.key), key=lambda v: v.key)
    out.append(f"const uint32_t Values_KeyCount = {len(keyed)};")
    out.append(f"const uint32_t Values_KeysSorted[{max(1, len(keyed))}] = {{")
    out.append(array_rows([f"0x{v.key:08X}u" for v in keyed], 8))
    out.append("};")
    out.append(f"const uint16_t Values_KeysSortedIds[{max(1, len(keyed))}] = {{")
    out.append(array_rows([str(v.id) for v in keyed]))
    out.append("};")
    return "\n".join(out) + "\n"


def generate_records(m: vm.Model, rules: list | None = None, getters: list | None = None) -> str:
    """The tables of the directory that name handlers of every floor: the
    records with their describe and print functions, the value rules with
    their templates and on-change callbacks, and the unit getters. The
    application's floor builds them; values/ declares and walks them."""
    rules = rules or []
    getters = getters or []
    out = ["// Generated from model/ by tools/values_gen.py. Do not edit.",
           "#include <cstddef>", "#include <cstdint>", "",
           '#include "Persistents_Blocks.h"', '#include "Values_Model.h"', '#include "Values_Tables.h"',
           '#include "Values_Rules.h"', '#include "Values_TextTables.h"', ""]
    apply_rules(m, rules)
    # The channel records of Values_Model.cpp that group values point to.
    for fam in m.families:
        out.append(f"extern const {fam.record} {fam.name}_Records[{len(fam.instances)}];")
    # Describe and print functions named by the model.
    fns = sorted({v.describe for v in m.values if v.describe} | {r.template for r in rules})
    for f in fns:
        out.append(f"void {f}(ValueId id, int32_t value, ValueInfo* info);")
    fns = sorted({v.print for v in m.values if v.print})
    for f in fns:
        out.append(f"void {f}(ValueId id, int32_t value, ValueTextMode mode);")
    for f in sorted({r.on_change for r in rules if r.on_change}):
        out.append(f"void {f}(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue);")
    out += rule_table(rules)
    n = len(m.values)
    out.append(f"const ValueRecord Values_Records[{n}] = {{")
    for v in m.values:
        out.append(f"  {{{_storage(m, v)}, 0x{v.type:04X}, {v.flags}, {v.describe or 'nullptr'}, "
                   f"{v.print or 'nullptr'}}},  // {v.id}")
    out.append("};")
    out += unit_getter_table(m, getters)
    return "\n".join(out) + "\n"


RULE_FN = "Values_InfoPartnerRule"


def apply_rules(m: vm.Model, rules: list):
    """Values with rules describe through the rule interpreter, which calls
    their template (the describe they had, or the one the rule names) first."""
    for r in rules:
        v = r.value
        if v.describe == RULE_FN:
            continue
        if r.template is None:
            if v.describe is None:
                raise vm.ModelError(f"{r.where}: {v.name} has a rule but no template to describe it")
            r.template = v.describe
        v.describe = RULE_FN


def rule_table(rules: list) -> list[str]:
    out = ["", "// The value rules: limits against partners, exclusions, guards, callbacks and texts, by id."]
    out.append(f"const uint32_t Values_PartnerRuleCount = {len(rules)};")
    out.append(f"const ValuePartnerRule Values_PartnerRules[{max(1, len(rules))}] = {{")
    for r in rules:
        slots = list(r.limits) + [(0, 0, 0)] * (vm.RULE_SLOTS - len(r.limits))
        limits = ", ".join(f"{{{p}, {g}, {side}}}" for p, g, side in slots)
        text = f"Texts_Words[TEXT_WORD_{r.text}]" if r.text else "nullptr"
        out.append(f"  {{{r.value.id}, {r.guard}, {r.template}, {{{limits}}}, {r.on_change or 'nullptr'}, {text}}},"
                   f"  // {r.value.name}")
    if not rules:
        out.append("  {},")
    out.append("};")
    return out


def unit_getter_table(m: vm.Model, getters: list) -> list[str]:
    """One getter per unit redirect: the selector bit and the records of both variants."""
    index = {v.id: i for i, v in enumerate(m.values)}
    redirects = [v for v in m.values if v.type == vm.TYPE_REDIRECT]
    out = ["", "// Unit getters, by base id: the selector bit and the first and second unit's records."]
    out.append(f"const uint32_t Values_UnitGetterCount = {len(redirects)};")
    out.append(f"const ValueUnitGetter Values_UnitGetters[{max(1, len(redirects))}] = {{")
    at = {}
    for k, v in enumerate(redirects):
        at[v.name] = k
        second = "nullptr" if v.redirect_bit == 5 else f"&Values_Records[{index[v.id + 2]}]"
        out.append(f"  {{{v.id}, {v.redirect_bit}, &Values_Records[{index[v.id + 1]}], {second}}},  // {v.name}")
    if not redirects:
        out.append("  {},")
    out.append("};")
    for g in getters:
        out.append(f"int32_t {g}_Get() {{ return Values_GetUnitVariant(&Values_UnitGetters[{at[g]}]); }}")
    return out


def _storage(m: vm.Model, v: vm.Value) -> str:
    if v.type == vm.TYPE_GROUP and v.group is None:
        return "{.group = nullptr}"
    if v.type == vm.TYPE_GROUP:
        fam = v.group.family
        return f"{{.group = &{fam.name}_Records[{v.group.position}]}}"
    if v.type == vm.TYPE_REDIRECT:
        return f"{{.redirect = {REDIRECT_FN[v.redirect_bit]}}}"
    if v.cell is None:
        return "{.variable = nullptr}"
    return f"{{.variable = {BLOCK_ARRAY[v.cell.block]} + {v.cell.offset + v.field_offset}}}"


def report(m: vm.Model) -> str:
    pub = m.totals
    lines = ["Value model:"]
    lines.append(f"  values {len(m.values)} (the controller's {pub.get('values', '-')})")
    for label, test in TYPE_NAMES:
        count = sum(1 for v in m.values if test(v.type))
        lines.append(f"    {label:<14} {count:>6} (the controller's {pub.get('types', {}).get(label, '-')})")
    for block in vm.BLOCKS:
        count = sum(1 for v in m.values if v.block == block)
        lines.append(f"  block {block:<3} {count:>6} values, {m.used_bytes(block):>5} of "
                     f"{m.blocks[block]['size']} bytes used (the controller's {pub.get('blocks', {}).get(block, '-')} values)")
    keys = sum(1 for v in m.values if v.key)
    lines.append(f"  storage keys {keys} (the controller's {pub.get('keys', '-')})")
    given = {s: sum(1 for v in m.values if v.source == s) for s in vm.SOURCES}
    lines.append("  ids " + ", ".join(f"{k} {n}" for k, n in given.items()))
    return "\n".join(lines)


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--model", required=True)
    ap.add_argument("--out")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args(argv)
    try:
        m = vm.load_laid_out(args.model)
        rules, getters = valuerules.load(args.model, m)
        apply_rules(m, rules)
    except vm.ModelError as e:
        print(f"value model error: {e}", file=sys.stderr)
        return 1
    statistics = report(m) + "\n" + valuerules.report(rules, sum(1 for v in m.values if v.type == vm.TYPE_REDIRECT))
    # A build keeps the statistics in Values_Report.txt beside the tables; the console shows them only without it.
    if not args.quiet and (args.check or not args.out):
        print(statistics)
    if args.check or not args.out:
        return 0
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, "Values_Report.txt"), statistics + "\n")
    write_if_changed(os.path.join(args.out, "Values_Model.h"), generate_header(m, getters))
    write_if_changed(os.path.join(args.out, "Values_Model.cpp"), generate_source(m, rules, getters))
    write_if_changed(os.path.join(args.out, "Values_Records.cpp"), generate_records(m, rules, getters))
    return 0


if __name__ == "__main__":
    sys.exit(main())
