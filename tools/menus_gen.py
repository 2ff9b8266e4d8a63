"""Generator of the menu model: validates model/menus/ against the value model
and writes the menu tables, the action table and the condition catalogue
(Menu_Tables.h, Menu_Tables.cpp) and the report of the values that no menu
reaches (Menu_Report.txt) into the build tree.

Standard library only. A broken model stops the build with a message that
names the entry.
"""
from __future__ import annotations

import argparse
import os
import re
import sys

import menumodel as mm
import valuemodel as vm
from modelcommon import array_rows, c_string, write_if_changed

CMP = {"EQ": 0, "NE": 1, "GT": 2, "GE": 3, "LT": 4, "BIT": 5, "NOTEMPTY": 6, "MODGT": 7}
KINDS = ["COMBINED", "NOP", "NEVER", "CHEVRON", "SUBHEADER", "CHEVRON_IF_JUMP", "LEVEL1", "INDENTED1",
         "INDENTED2", "COLLAPSIBLE0", "COLLAPSED1", "PROGRESSBAR", "EDIT_STATUS_SELECTABLE", "KOL_TNOT",
         "USERLEVEL", "VALUE", "VALUE_CHECKBOX", "PREDICATE"]


BOOKKEEPING_REASON = ("bookkeeping the controller keeps for itself (an instance number, new-object flag, type "
                      "code, menu id, time-switch number or function code): no row edits it")


def ident(name: str) -> str:
    return re.sub(r"[^A-Za-z0-9_]", "_", name)


class Generator:
    def __init__(self, model: mm.MenuModel, values: dict):
        self.m = model
        self.values = values

    def vid(self, name):
        return 0 if name is None else self.values[name].id

    def header(self) -> str:
        m = self.m
        h = ["// Generated from model/menus/ by tools/menus_gen.py. Do not edit.", "#pragma once",
             '#include "menu/Menu_Model.h"', '#include "menu/Menu_Actions.h"', "",
             f"inline constexpr uint16_t MENU_COUNT = {mm.MENU_COUNT};",
             f"inline constexpr uint32_t MENU_MAX_ITEMS = {mm.MAX_ITEMS};",
             f"inline constexpr uint16_t MENU_CONDITION_COUNT = {len(m.condition_order)};",
             f"inline constexpr uint16_t MENU_CONDITION_LAST = 0x{mm.CONDITION_BASE + len(m.condition_order) - 1:04X};",
             f"inline constexpr uint16_t MENU_PART_POOL_SIZE = {len(self.pool)};",
             f"inline constexpr uint16_t MENU_ACTION_COUNT = {len(m.actions)};", "",
             "// Menu ids.", "enum MenuId : uint16_t {"]
        for mid in sorted(m.menu_by_id):
            h.append(f"  MENU_{ident(m.menu_by_id[mid].name)} = {mid},")
        h.append("};")
        h.append("// Ids of the single conditions.")
        h.append("enum MenuConditionId : uint16_t {")
        for n in m.condition_order:
            c = m.conditions[n]
            if c.kind != "COMBINED":
                h.append(f"  COND_{ident(n)} = 0x{c.id:04X},")
        h.append("};")
        h += ["", "// The menu table by id; an id without a menu has no items.",
              "extern const MenuRecord Menu_Records[MENU_COUNT];",
              "extern const char* const Menu_Names[MENU_COUNT];",
              "// The condition catalogue by condition id - 0x8000.",
              "extern const char* const Menu_ConditionNames[MENU_CONDITION_COUNT];",
              "extern const MenuCondition Menu_Conditions[MENU_CONDITION_COUNT];",
              "extern const uint16_t Menu_ConditionStarts[MENU_CONDITION_COUNT];",
              "extern const uint16_t Menu_ConditionParts[MENU_PART_POOL_SIZE];",
              "extern const MenuValueTest Menu_ValueTests[];",
              "extern const MenuPredicate Menu_Predicates[];",
              "// The action table: names and handlers in the same order.",
              "extern const char* const Menu_ActionNames[MENU_ACTION_COUNT];",
              "extern const MenuAction Menu_ActionHandlers[MENU_ACTION_COUNT];", "",
              "// The label of a value for a reader: the text of the first row that shows it, by value id.",
              "struct MenuValueLabel {", "  uint16_t valueId;", "  const MenuText* text;", "};",
              f"inline constexpr uint16_t MENU_VALUE_LABEL_COUNT = {len(self.labels)};",
              "extern const MenuValueLabel Menu_ValueLabels[MENU_VALUE_LABEL_COUNT];", "",
              "// Handlers of the generated actions."]
        for a in m.actions:
            h.append(self.action_decl(a))
        return "\n".join(h) + "\n"

    def action_decl(self, a: mm.Action) -> str:
        f = a.family
        if f == "MenuJump":
            return f"inline constexpr MenuAction {a.name} = &Menu_ActionJumpTo<MENU_{ident(a.target)}>;"
        if f == "ResetValue":
            return f"inline constexpr MenuAction {a.name} = &Menu_ActionResetTo<{self.vid(a.target)}, 0>;"
        if f == "SetValue":
            return f"inline constexpr MenuAction {a.name} = &Menu_ActionSetTo<{self.vid(a.target)}, {a.number}>;"
        if f == "SetLanguage":
            return f"inline constexpr MenuAction {a.name} = &Menu_ActionLanguage<{a.number}>;"
        if f == "Expression":
            return (f"inline constexpr MenuAction {a.name} = &Menu_ActionToggleModul<{self.vid(a.target)}, "
                    f"{self.vid(a.target + '_Aktiviert')}>;")
        if f == "EditValue_Schema":
            return f"inline constexpr MenuAction {a.name} = &Menu_ActionEditFixed<{self.vid('Schema')}>;"
        return f"void {a.name}(const MenuItem* item);"

    def build_labels(self):
        """Value id and row text of the first row, in menu order, that shows the value under a text."""
        found = {}
        for mid in sorted(self.m.menu_by_id):
            for it in self.m.menu_by_id[mid].items:
                if it.value and it.text[0].strip() and it.value not in found:
                    found[it.value] = tuple(it.text)
        self.labels = sorted((self.vid(n), key) for n, key in found.items())

    def build_conditions(self):
        m = self.m
        self.pool = [0]
        self.starts = []
        self.tests = []
        self.preds = []
        self.rows = []
        for n in m.condition_order:
            c = m.conditions[n]
            if c.kind == "COMBINED":
                self.starts.append(len(self.pool))
                self.pool += [m.conditions[p].id for p in c.parts] + [0]
                self.rows.append("{MENU_COND_COMBINED, 0, 0, 0}")
            elif c.kind in ("VALUE", "VALUE_CHECKBOX", "KOL_TNOT"):
                self.starts.append(0)
                first = len(self.tests)
                for t in c.tests:
                    self.tests.append(f"{{{self.vid(t.value)}, {CMP[t.cmp]}, {int(t.or_next)}, {t.constant}, "
                                      f"{getattr(t, 'modulus', 0)}}}")
                self.rows.append(f"{{MENU_COND_{c.kind}, 0, {first}, {len(c.tests)}}}")
            elif c.kind == "PREDICATE":
                self.starts.append(0)
                self.rows.append(f"{{MENU_COND_PREDICATE, 0, {len(self.preds)}, 1}}")
                self.preds.append(self.predicate_row(c))
            else:
                self.starts.append(0)
                self.rows.append(f"{{MENU_COND_{c.kind}, {c.arg}, 0, 0}}")
        if len(self.pool) > 0xFFFF:
            raise mm.MenuError("the part-list pool is too long")

    def predicate_row(self, c: mm.Condition) -> str:
        p = c.predicate
        k, fn, args, zero = p["kind"], p["function"], p["args"], int(p["zero"])
        item = group = void = num = "nullptr"
        a1 = a2 = 0
        if k == "INPUT":
            a1, a2 = int(args[0]), int(args[1])
        elif k == "ITEM":
            item = fn
        elif k == "ITEM_GROUP":
            group, a1 = fn, int(args[0])
        elif k == "VOID":
            void = fn
            a1 = int(args[0]) if args else -1
        elif k == "NUMBER":
            num, a1 = fn, int(args[0])
        elif k in ("VALUE_ID", "FLOW_SENSOR"):
            num, a1 = fn, self.vid(args[0])
        elif k == "VARIANT_FLAG":
            a1 = int(args[0])
        return f"{{MENU_PRED_{k}, {zero}, {a1}, {a2}, {item}, {group}, {void}, {num}}}"

    def source(self) -> str:
        m = self.m
        c = ["// Generated from model/menus/ by tools/menus_gen.py. Do not edit.", '#include "Menu_Tables.h"',
             '#include "menu/Menu_Predicates.h"', '#include "menu/Menu_Screens.h"', "", "namespace {", ""]
        # Texts, shared by every item that reads alike.
        text_ids = {}
        for menu in m.menus:
            for it in menu.items:
                key = tuple(it.text)
                if key not in text_ids:
                    text_ids[key] = len(text_ids)
        c.append(f"const MenuText texts[{len(text_ids)}] = {{")
        for key in text_ids:
            c.append("  {{" + ", ".join(c_string(t) for t in key) + "}},")
        c.append("};")
        for mid in sorted(m.menu_by_id):
            menu = m.menu_by_id[mid]
            if not menu.items:
                continue
            c.append(f"const MenuItem items_{ident(menu.name)}[{len(menu.items)}] = {{")
            for it in menu.items:
                cond = (m.conditions[it.cond].id if it.cond else self.vid(it.cond_value))
                action = it.action if it.action else "nullptr"
                c.append(f"  {{&texts[{text_ids[tuple(it.text)]}], 0x{cond:04X}, {self.vid(it.param)}, "
                         f"{self.vid(it.value)}, {self.vid(it.value2)}, {action}}},")
            c.append("};")
        c += ["", "}  // namespace", "", "const MenuValueLabel Menu_ValueLabels[MENU_VALUE_LABEL_COUNT] = {"]
        c += [f"  {{{vid}, &texts[{text_ids[key]}]}}," for vid, key in self.labels]
        c += ["};", "const MenuRecord Menu_Records[MENU_COUNT] = {"]
        for mid in range(mm.MENU_COUNT):
            menu = m.menu_by_id.get(mid)
            if menu is None or not menu.items:
                c.append("  {nullptr, 0, nullptr},")
            else:
                handler = menu.handler or "nullptr"
                c.append(f"  {{items_{ident(menu.name)}, {len(menu.items)}, {handler}}},  // {mid}")
        c.append("};")
        c.append("const char* const Menu_Names[MENU_COUNT] = {")
        for mid in range(mm.MENU_COUNT):
            menu = m.menu_by_id.get(mid)
            c.append(f"  {c_string(menu.name) if menu else 'nullptr'},")
        c.append("};")
        c.append("const char* const Menu_ConditionNames[MENU_CONDITION_COUNT] = {")
        for n in m.condition_order:
            c.append(f"  {c_string(n)},")
        c.append("};")
        c.append("const MenuCondition Menu_Conditions[MENU_CONDITION_COUNT] = {")
        c += [f"  {r}," for r in self.rows]
        c.append("};")
        c.append("const uint16_t Menu_ConditionStarts[MENU_CONDITION_COUNT] = {")
        c.append(array_rows([str(s) for s in self.starts]))
        c.append("};")
        c.append("const uint16_t Menu_ConditionParts[MENU_PART_POOL_SIZE] = {")
        c.append(array_rows([f"0x{p:04X}" if p else "0" for p in self.pool]))
        c.append("};")
        c.append(f"const MenuValueTest Menu_ValueTests[{max(1, len(self.tests))}] = {{")
        c += [f"  {t}," for t in self.tests] or ["  {0, 0, 0, 0, 0},"]
        c.append("};")
        c.append(f"const MenuPredicate Menu_Predicates[{max(1, len(self.preds))}] = {{")
        c += [f"  {p}," for p in self.preds] or ["  {0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},"]
        c.append("};")
        c.append("const char* const Menu_ActionNames[MENU_ACTION_COUNT] = {")
        c += [f"  {c_string(a.name)}," for a in m.actions]
        c.append("};")
        c.append("const MenuAction Menu_ActionHandlers[MENU_ACTION_COUNT] = {")
        c += [f"  {a.name}," for a in m.actions]
        c.append("};")
        return "\n".join(c) + "\n"


def reached_values(m: mm.MenuModel, values_by_id: dict) -> set:
    """Names of the values that a menu row shows or edits (a unit redirect reaches its variants)."""
    names = set()
    for menu in m.menus:
        for it in menu.items:
            for ref in (it.value, it.param, it.value2):
                if ref:
                    names.add(ref)
    for a in m.actions:
        if a.family in ("ResetValue", "SetValue", "EditValue_Schema") and a.name in m.used_actions:
            names.add(a.target)
    for n in list(names):
        v = m.values[n]
        if v.type == vm.TYPE_REDIRECT:
            for d in (1, 2):
                w = values_by_id.get(v.id + d)
                if w is not None:
                    names.add(w.name)
    return names


def rows_alike(m: mm.MenuModel) -> list:
    """Value rows of a menu that a reader cannot tell apart: the same text under the same condition."""
    out = []
    for menu in m.menus:
        seen = {}
        for it in menu.items:
            if not it.value or not it.text[0].strip():
                continue
            key = (it.text[0], it.cond, it.cond_value)
            if key in seen:
                out.append(f"{menu.name}: '{it.text[0]}' ({seen[key]}, {it.value})")
            else:
                seen[key] = it.value
    return out


def report(m: mm.MenuModel, values: list) -> tuple[str, str]:
    """The totals against the controller's own, and the list of the values no menu reaches."""
    pub = m.totals
    items = sum(len(x.items) for x in m.menus)
    with_action = sum(1 for x in m.menus for it in x.items if it.action)
    singles = sum(1 for c in m.conditions.values() if c.kind != "COMBINED")
    runtime = sorted(a.name for a in m.actions if a.name not in m.used_actions and a.name in m.runtime_actions)
    unused = sorted(a.name for a in m.actions if a.name not in m.used_actions and a.name not in m.runtime_actions)
    lines = ["Menu model:",
             f"  menus {len(m.menus)} (the controller's {pub.get('menus', '-')}), fixed ids {sum(1 for x in m.menus if x.fixed)}",
             f"  items {items}, with an action {with_action} (the controller's {pub.get('items_with_action', '-')})",
             f"  conditions {len(m.conditions)} (the controller's {pub.get('conditions', '-')}): single {singles}, "
             f"combined {len(m.conditions) - singles}",
             f"  actions {len(m.actions)} (the controller's {pub.get('actions', '-')}), "
             f"referenced by no row {len(unused)}, used by rows built at run time {len(runtime)}"]
    if m.awaiting:
        lines.append(f"  conditions waiting for their values: {len(m.awaiting)}")
    values_by_id = {v.id: v for v in values}
    reached = reached_values(m, values_by_id)
    unreached = []
    for v in sorted(values, key=lambda v: v.id):
        if v.name in reached or v.type == vm.TYPE_GROUP:
            continue
        reason = next((r for rx, r in m.unreached_reasons if rx.fullmatch(v.name)), None)
        if reason is None and v.bookkeeping:
            reason = BOOKKEEPING_REASON
        unreached.append((v, reason))
    unexplained = [v for v, r in unreached if r is None]
    lines.append(f"  values no menu reaches: {len(unreached)}, of them without a reason {len(unexplained)}")
    lines.append(f"  rows and actions waiting for values the value model lacks: {len(m.left_out)}")
    lines.append(f"  labels of value rows shown by their name (no text of their own): {len(m.untranslated)}")
    alike = rows_alike(m)
    lines.append(f"  rows that read like another row of their menu: {len(alike)}")
    lines.append(f"  menus left out, with the reason: {len(m.left_out_menus)}")
    lines.append(f"  differences from the controller's tables kept, with the reason: {len(m.kept_differences)}")
    out = ["# Actions that no row of the tables names.", ""]
    out += [f"{n}: {m.runtime_actions[n]}" for n in runtime] + [f"{n}: NOT USED" for n in unused]
    out += ["", "# Rows and actions left out until their values exist.", ""]
    out += [f"{where}: {what}" for where, what in m.left_out]
    out += ["", "# Labels of value rows without a text of their own (shown as the label).", ""]
    out += sorted(m.untranslated)
    out += ["", "# Rows that read like another row of the same menu (same text, same condition).", ""]
    out += alike
    out += ["", "# Menus that the model leaves out, with the reason.", ""]
    out += [f"{n}: {r}" for n, r in sorted(m.left_out_menus.items())]
    out += ["", "# Differences from the controller's tables that stay, with the reason.", ""]
    out += [f"{n}: {r}" for n, r in sorted(m.kept_differences.items())]
    out += ["", "# Values that no menu row shows or edits, with the reason.", ""]
    for v, r in unreached:
        out.append(f"{v.id:5} {v.name}: {r or 'NOT REACHED'}")
    return "\n".join(lines), "\n".join(out) + "\n"


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--model", required=True)
    ap.add_argument("--out")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args(argv)
    try:
        vmodel = vm.Model.load(args.model)
        values = {v.name: v for v in vmodel.values}
        model = mm.MenuModel.load(args.model, values)
        model.resolve()
        gen = Generator(model, values)
        gen.build_conditions()
        gen.build_labels()
        header, source = gen.header(), gen.source()
    except (mm.MenuError, vm.ModelError) as e:
        print(f"menu model error: {e}", file=sys.stderr)
        return 1
    summary, unreached = report(model, vmodel.values)
    # A build keeps the statistics in Menu_Report.txt beside the tables; the console shows them only without --out.
    if not args.quiet and not args.out:
        print(summary)
    if not args.out:
        return 0
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, "Menu_Tables.h"), header)
    write_if_changed(os.path.join(args.out, "Menu_Tables.cpp"), source)
    write_if_changed(os.path.join(args.out, "Menu_Report.txt"), summary + "\n\n" + unreached)
    return 0


if __name__ == "__main__":
    sys.exit(main())
