"""Tests of the value-model generator: a broken model fails with a message
that names the entry, and the key registry never lets a key change."""
import contextlib
import io
import os
import shutil
import unittest

import modelfixtures
from modelfixtures import vm

import assign_keys  # noqa: E402
import values_gen  # noqa: E402


class ModelCopy(modelfixtures.ModelCopy):
    def run_gen(self, *extra):
        return self.run_main(values_gen.main, *extra)

    def run_assign(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            code = assign_keys.main(["--model", self.model])
        return code, out.getvalue()

    def report(self):
        """The statistics a build keeps beside the generated tables."""
        with open(os.path.join(self.tmp, "out", "Values_Report.txt"), encoding="utf-8") as f:
            return f.read()

    def edit_json(self, name, change):
        self.edit(os.path.join("values", name), change)

    def registry(self):
        with open(os.path.join(self.model, "storage_keys.txt"), encoding="ascii") as f:
            return f.read()

    def write_registry(self, text):
        with open(os.path.join(self.model, "storage_keys.txt"), "w", encoding="ascii") as f:
            f.write(text)

    def assertFails(self, *words):
        code, err, _ = self.run_gen()
        self.assertEqual(code, 1)
        for w in words:
            self.assertIn(w, err)
        return err


class GeneratorTest(ModelCopy):
    def test_committed_model_generates_and_reports_totals(self):
        code, err, out = self.run_gen()
        self.assertEqual(code, 0, err)
        # The statistics go to the report file; the console of a build stays quiet.
        self.assertEqual(out, "")
        self.assertIn("published 15683", self.report())
        self.assertIn("storage keys", self.report())
        for f in ("Values_Model.cpp", "Values_Model.h"):
            self.assertTrue(os.path.exists(os.path.join(self.tmp, "out", f)))

    def test_unchanged_output_keeps_its_time_stamp(self):
        self.assertEqual(self.run_gen()[0], 0)
        path = os.path.join(self.tmp, "out", "Values_Model.cpp")
        os.utime(path, (1, 1))
        self.assertEqual(self.run_gen()[0], 0)
        self.assertEqual(os.stat(path).st_mtime, 1)

    def test_duplicate_id_names_both_values(self):
        self.edit_json("Global.json", lambda d: d["values"].append(
            {"name": "Sprache_Doppelt", "id": 54, "source": "chosen", "type": "computed"}))
        self.assertFails("Sprache_Doppelt", "duplicate id 54", "Language")

    def test_duplicate_id_offset_inside_a_family(self):
        def change(d):
            d["families"][0]["values"].append({"name": "Doppelt", "id": 1, "type": "computed"})
        self.edit_json("Relais.json", change)
        self.assertFails("Doppelt", "id offset 1")

    def test_changed_committed_key_fails_naming_the_value(self):
        text = self.registry()
        line = next(x for x in text.splitlines() if x.startswith("Language "))
        self.write_registry(text.replace(line, "Language 0x12345678"))
        self.assertFails("Language", "changed")

    def test_colliding_key_fails(self):
        text = self.registry()
        lang = next(x for x in text.splitlines() if x.startswith("Language "))
        schema = next(x for x in text.splitlines() if x.startswith("Schema "))
        self.write_registry(text.replace(schema, "Schema " + lang.split()[1]))
        self.assertFails("Schema", "collides with Language")

    def test_new_keyed_value_needs_a_key_until_assigned(self):
        before = self.registry()
        self.edit_json("Global.json", lambda d: d["values"].append(
            {"name": "Neuer_Wert", "id": 150, "source": "chosen", "type": "i16", "block": "A"}))
        self.assertFails("Neuer_Wert", "no storage key", "assign_keys")
        self.assertEqual(self.run_assign()[0], 0)
        after = self.registry()
        # Existing lines are kept as they were; the new key is appended.
        self.assertTrue(after.startswith(before))
        self.assertIn("Neuer_Wert 0x", after[len(before):])
        self.assertEqual(self.run_gen()[0], 0)
        # Nothing more to add the second time.
        self.assertEqual(self.run_assign(), (0, "storage keys: nothing to add\n"))

    def test_retired_key_is_not_reused(self):
        text = self.registry()
        line = next(x for x in text.splitlines() if x.startswith("Schema "))
        self.write_registry(text.replace(line, line + " retired"))
        self.assertFails("Schema", "retired")

    def test_removed_line_would_change_later_keys_or_leave_a_value_without_key(self):
        text = self.registry()
        line = next(x for x in text.splitlines() if x.startswith("Schema "))
        self.write_registry(text.replace(line + "\n", ""))
        self.assertFails("Schema", "no storage key")

    def test_redirect_without_unit_variants_fails(self):
        def change(d):
            d["values"].append({"name": "Umleitung_Ohne_Ziel", "id": 150, "source": "chosen", "type": "redirect",
                                "unit_bit": 1})
        self.edit_json("Global.json", change)
        self.assertFails("Umleitung_Ohne_Ziel", "unit variant at id 151")

    def edit_rules(self, name, change):
        self.edit(os.path.join("rules", name), change)

    @staticmethod
    def rule(doc, value):
        return next(r for r in doc["rules"] if r["value"] == value)

    def test_committed_rules_are_counted_against_the_published_ones(self):
        code, err, _ = self.run_gen()
        self.assertEqual(code, 0, err)
        out = self.report()
        self.assertIn("hooks 1461 (published 1461)", out)
        self.assertIn("unit getters 1633 (published 1633)", out)
        self.assertRegex(out, r"of them guarded +32")

    def test_partner_rules_name_values_of_the_model(self):
        def unknown(d):
            self.rule(d, "Anlage_Wf{n}_Boilerladung_TBoilerAus")["limits"][0]["partner"] = \
                "Anlage_Wf{n}_Boilerladung_TBoilerNirgends"
        self.edit_rules("AnlageWf.json", unknown)
        self.assertFails("Anlage_Wf1_Boilerladung_TBoilerNirgends_C", "Anlage_Wf1_Boilerladung_TBoilerAus_C")

    def test_partner_rule_of_a_bad_form_fails(self):
        def bad(d):
            self.rule(d, "Anlage_Wf{n}_Boilerladung_TBoilerAus")["limits"][0]["side"] = "oben"
        self.edit_rules("AnlageWf.json", bad)
        self.assertFails("Anlage_Wf1_Boilerladung_TBoilerAus_C", "side")

    def test_rules_stay_in_their_files(self):
        def inline(d):
            d["values"].append({"name": "Schwelle_Im_Wert", "id": 150, "source": "chosen", "type": "computed",
                                "partners": [{"partner": "Language", "gap": 10, "side": "min"}]})
        self.edit_json("Global.json", inline)
        self.assertFails("Schwelle_Im_Wert", "partners")

    def test_broken_rules_fail_with_the_value_named(self):
        cases = [
            # The template's range must be the one the rule was written for.
            ("range", lambda d: self.rule(d, "Heizung_Heizkreis{n}_TVorlaufMax").update(range=[[200, 900], [700, 1940]]),
             "HeizkreisEstrich.json", ["Heizung_Heizkreis1_TVorlaufMax_C", "range"]),
            # A gap per unit: the second unit's is not a conversion and must be given.
            ("units", lambda d: self.rule(d, "Heizung_Heizkreis{n}_TVorlaufMax")["limits"][0].update(gap=10),
             "HeizkreisEstrich.json", ["Heizung_Heizkreis1_TVorlaufMax_C", "gap"]),
            ("guard", lambda d: self.rule(d, "Heizung_Wf{n}_ThDesinfektion_dtDauer").update(
                guard="Heizung_Wf{n}_ThDesinfektion_dtAbbruch"), "HeizungRelaisWf.json",
             ["Heizung_Wf1_ThDesinfektion_dtDauer", "one-bit"]),
            ("callback", lambda d: d["rules"].append({"value": "Language", "on_change": "Language_OnChange"}),
             "SensorenRelais.json", ["Language", "change_handling"]),
            ("twice", lambda d: d["rules"].append(dict(self.rule(d, "EinheitenSelector"))),
             "SensorenRelais.json", ["EinheitenSelector", "has a rule already"]),
            ("text", lambda d: self.rule(d, "Urlaubsfunktion_Tage").update(text="Ferientage"),
             "WmzUrlaubAktor.json", ["Urlaubsfunktion_Tage", "Ferientage"]),
            ("placeholder", lambda d: self.rule(d, "Relais_Regler_R{n}_MinDrehzahl").update({"for": {"m": "1-2"}}),
             "SensorenRelais.json", ["Relais_Regler_R{n}_MinDrehzahl", "{n}"]),
        ]
        for label, change, fname, words in cases:
            with self.subTest(label):
                # Each case starts from the committed rules.
                shutil.copytree(os.path.join(modelfixtures.ROOT, "model", "rules"), os.path.join(self.model, "rules"),
                                dirs_exist_ok=True)
                self.edit_rules(fname, change)
                self.assertFails(*words)

    def test_a_partner_of_another_width_is_read_at_its_own(self):
        code, err, _ = self.run_gen()
        self.assertEqual(code, 0, err)
        with open(os.path.join(self.tmp, "out", "Values_Model.cpp"), encoding="utf-8") as f:
            text = f.read()
        # The byte-wide planned disinfection time bounds the 16-bit abort time, guarded by the option.
        m = vm.load_laid_out(self.model)
        ids = {v.name: v for v in m.values}
        abbruch, dauer, option = (ids[f"Heizung_Wf1_ThDesinfektion_{n}"] for n in ("dtAbbruch", "dtDauer", "OAbbruch"))
        self.assertEqual((dauer.c_type, abbruch.c_type), ("uint8_t", "int16_t"))
        self.assertIn(f"{{{abbruch.id}, {option.id}, Values_TemplateInfo_Row, {{{{{dauer.id}, 5, 1}}, {{0, 0, 0}}}}", text)
        self.assertIn("int32_t Heizung_Estrichtrocknung_TMax_Get()", text)

    def test_chosen_id_outside_the_window_fails(self):
        self.edit_json("Global.json", lambda d: d["values"].append(
            {"name": "Ausserhalb", "id": 5000, "source": "chosen", "type": "computed"}))
        self.assertFails("Ausserhalb", "window")

    def test_id_outside_the_id_range_fails(self):
        self.edit_json("Global.json", lambda d: d["values"].append(
            {"name": "Zu_Gross", "id": 19106, "source": "given", "type": "computed"}))
        self.assertFails("Zu_Gross", "outside 1..19105")

    def test_fixed_position_overlap_fails(self):
        self.edit_json("Global.json", lambda d: d["cells"].append(
            {"cell": "Ueberlappt", "block": "A", "type": "u16", "at": 14754}))
        self.assertFails("Ueberlappt", "overlaps")

    def test_full_block_fails_naming_the_entry(self):
        self.edit_json("Global.json", lambda d: d["values"].append(
            {"name": "Zu_Viel_Text", "id": 150, "source": "chosen", "type": "bytes", "size": 7000,
             "block": "RAM"}))
        self.assertFails("Zu_Viel_Text", "block RAM is full")

    def test_value_inside_an_instance_id_range_fails(self):
        # 1970 is the unused third id of relay 1: a value there would be taken for part of the relay.
        self.edit_json("Relais.json", lambda d: d["values"].append(
            {"name": "Fremder_Wert", "id": 1970, "source": "chosen", "type": "computed"}))
        self.assertFails("Fremder_Wert", "Relais_Regler_R1")

    def test_misspelt_key_fails(self):
        self.edit_json("Global.json", lambda d: d["values"][1].update({"defualt": 1}))
        self.assertFails("Language", "defualt")

    def test_part_size_must_match_its_fields(self):
        def change(d):
            d["families"][0]["parts"]["A"]["size"] = 6
        self.edit_json("Relais.json", change)
        self.assertFails("family Relais", "part A", "5 bytes")

    def test_bookkeeping_mark_is_checked(self):
        def find(d, name):
            return next(v for v in d["values"] if v.get("name") == name)
        # An actuator function code without the mark, a mark that is no yes or no, a marked group.
        self.edit_json("AktorAuswahl.json", lambda d: find(d, "AktorAuswahl_AktorFunktion").pop("bookkeeping"))
        self.assertFails("AktorAuswahl_AktorFunktion", "actuator function code", "bookkeeping")
        self.edit_json("AktorAuswahl.json", lambda d: find(d, "AktorAuswahl_AktorFunktion").update(
            {"bookkeeping": "ja"}))
        self.assertFails("AktorAuswahl_AktorFunktion", "'bookkeeping' is true or false")
        self.edit_json("AktorAuswahl.json", lambda d: find(d, "AktorAuswahl_AktorFunktion").update(
            {"bookkeeping": True}))
        self.edit_json("Relais.json", lambda d: d["families"][0]["group"].update({"bookkeeping": True}))
        self.assertFails("Relais_Regler_R1", "group", "bookkeeping")

    def test_committed_marks_cover_the_objects_bookkeeping(self):
        m = modelfixtures.load_model()
        marked = {v.name for v in m.values if v.bookkeeping}
        for name in ("Heizung_Heizkreis3_NeueFunktion", "Heizung_Heizkreis3_Nr", "Heizung_Heizkreis3_Type",
                     "Heizung_Heizkreis3_SchaltuhrNr", "Heizung_Heizkreis3_AktorFunktionPumpe",
                     "Heizung_Heizkreis3_Relais6_TemperaturAktorFunktion", "Anlage_Wf16_MenuId",
                     "Solar_SortierteWf2_StatusMenuId", "Wmz7_Type", "Heizung_RelaisPumpe2_Nr"):
            self.assertIn(name, marked)
        # Settings an installer chooses stay unmarked: a sensor's type, the circuit's coupling and mode.
        for name in ("Sensor_Regler_S1_Type", "Heizung_Heizkreis3_Kopplung", "Heizung_Heizkreis3_Betriebsart",
                     "Heizung_Heizkreis3_Raumthermostat1_Typ"):
            self.assertNotIn(name, marked)


class NaturalOrderTest(unittest.TestCase):
    def test_matches_the_firmware_comparison(self):
        names = ["Aktor10", "Aktor9_RelaisNr", "Aktor1", "Aktor100", "Aktor2", "Aktor10_X", "Akt"]
        self.assertEqual(sorted(names, key=vm.natural_key),
                         ["Akt", "Aktor1", "Aktor2", "Aktor9_RelaisNr", "Aktor10", "Aktor10_X", "Aktor100"])
        self.assertLess(vm.compare_natural("S1", "S01a"), 0)
        self.assertEqual(vm.compare_natural("Wmz7", "Wmz7"), 0)
        self.assertLess(vm.compare_natural("a7", "a07"), 0)
        self.assertGreater(vm.compare_natural("a07b", "a7b"), 0)

    def test_key_rule_skips_used_keys(self):
        first = vm.choose_key("Language", {})
        self.assertNotEqual(first, 0)
        self.assertNotEqual(vm.choose_key("Language", {first: "x"}), first)

    def test_crc_matches_the_firmware_check_value(self):
        self.assertEqual(vm.crc16_x25(b"123456789"), 0x906E)


if __name__ == "__main__":
    unittest.main()
