"""The menu generator: the model builds, and a broken model fails naming the entry."""
import json
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import menumodel as mm  # noqa: E402
import menus_gen  # noqa: E402
import valuemodel as vm  # noqa: E402


class MenuGeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.values = {v.name: v for v in vm.Model.load(os.path.join(ROOT, "model")).values}
        cls.tmp = tempfile.mkdtemp()
        shutil.copytree(os.path.join(ROOT, "model", "menus"), os.path.join(cls.tmp, "menus"))
        shutil.copytree(os.path.join(ROOT, "model", "fonts"), os.path.join(cls.tmp, "fonts"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def build(self):
        model = mm.MenuModel.load(self.tmp, self.values)
        model.resolve()
        gen = menus_gen.Generator(model, self.values)
        gen.build_conditions()
        gen.build_labels()
        return model, gen

    def with_menu(self, menu):
        path = os.path.join(self.tmp, "menus", "menus_zz_test.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"menus": [menu]}, f)
        try:
            with self.assertRaises(mm.MenuError) as caught:
                self.build()
            return str(caught.exception)
        finally:
            os.remove(path)

    def test_model_builds_with_its_fixed_ids_and_bounds(self):
        model, gen = self.build()
        self.assertEqual(model.menu_by_name["AktorAuswahl"].id, 0)
        self.assertEqual(model.menu_by_name["Splash"].id, 562)
        self.assertEqual(model.menu_by_name["Status_Solar_Wf16_Zwillingspumpe"].id, 955)
        self.assertEqual(model.condition_order[0], "AktorAuswahl_AnforderungNr_Vorhanden")
        self.assertEqual(model.condition_order[-1], "ZzzNop")
        # Every combined condition owns one zero-terminated run of its parts; singles start at 0.
        self.assertEqual(gen.pool[0], 0)
        for name, start in zip(model.condition_order, gen.starts):
            c = model.conditions[name]
            if c.kind == "COMBINED":
                run = gen.pool[start:start + len(c.parts) + 1]
                self.assertEqual(run, [model.conditions[p].id for p in c.parts] + [0])
            else:
                self.assertEqual(start, 0)

    def test_generated_menus_read_as_an_installer_works(self):
        model, _ = self.build()
        self.assertEqual(model.menu_by_name["Status_MessBilanzwerte"].id, 819)
        self.assertEqual(model.menu_by_name["Status_DornavelCalvantisPbInfoMenu"].id, 839)
        boiler = model.menu_by_name["Anlage_Wf1_Boilerladung"].items
        # An object's menu is titled by the object's name alone, which fits beside the scroll marks.
        self.assertEqual((boiler[0].text, boiler[0].param), ([""] * 7, "Anlage_Wf1_Name"))
        # A title with a text of its own keeps it apart from the parameter it names, in every language.
        language = model.menu_by_name["Sprache"].items
        self.assertEqual(language[0].param, "Language")
        self.assertTrue(all(t.endswith(" ") for t in language[0].text), language[0].text)
        values = [it.value for it in boiler if it.value]
        # Function, the two sensors boiler loading reads, its relays, thresholds: no row of a reference it does
        # not read.
        self.assertEqual(values[:9], [f"Anlage_Wf1_{n}" for n in (
            "Aktiviert_Modus", "Aktiviert_SensorSchalter_Nr", "Sensor1_Nr", "Sensor2_Nr", "Relais1_Nr", "Relais2_Nr",
            "Relais3_Nr", "Boilerladung_TBoilerEin", "Boilerladung_TBoilerAus")])
        self.assertLess(values.index("Anlage_Wf1_Boilerladung_TBoilerAus"), values.index("Anlage_Wf1_OSchaltuhr"))
        texts = [it.text[0] for it in boiler if it.value]
        self.assertEqual(len(texts), len(set(texts)), texts)
        # The live readings of the references are on the status page, not among the settings.
        status = [it.value for it in model.menu_by_name["Status_Anlage_Wf1_Boilerladung"].items]
        self.assertIn("Anlage_Wf1_Sensor1_Wert", status)
        self.assertNotIn("Anlage_Wf1_Sensor1_Wert", values)
        # Internal values leave the menus; the group switches of the selection lists are back.
        shown = {it.value for m in model.menus for it in m.items}
        self.assertNotIn("Solar_Funktionskontrolle_Datenspeicher_Basis_Fehlercode", shown)
        switches = [it.value2 for it in model.menu_by_name["SensorAuswahl"].items if it.value2]
        self.assertIn("Collapsible_SensorAuswahl_Regler", switches)
        summary, _ = menus_gen.report(model, list(self.values.values()))
        self.assertIn("of them without a reason 0", summary)
        self.assertIn("waiting for values the value model lacks: 0", summary)
        self.assertIn("referenced by no row 0", summary)

    def test_no_two_rows_of_a_menu_read_alike(self):
        model, _ = self.build()
        summary, _ = menus_gen.report(model, list(self.values.values()))
        self.assertIn("rows that read like another row of their menu: 0", summary)
        # Rows that shared a text now name their instance, their function block or the switch of their
        # setting, in the part's short form where the texts give one, so label and value fit the row.
        cases = [
            # The function block's reference relays alone read so: the slot's own reference relay is no row of it.
            ("Anlage_Wf1_Funktionsblock", "Anlage_Wf1_Funktionsblock_Bezugsrelais1_Nr",
             "Bezugsrelais 1", "Ref. relay 1"),
            ("Anlage_Wf1_Funktionsblock", "Anlage_Wf1_Funktionsblock_dtMindestausschaltzeit",
             "Min. Aus-Zeit", "Min. off time"),
            ("Anlage_Wf1_Funktionsblock", "Anlage_Wf1_Funktionsblock_OMindestausschaltzeit",
             "Min. Aus-Zeit an", "Min. off time on"),
            ("Handbetrieb", "Relais_Modul1_R2_Wert", "M1 R2 Wert", "M1 R2 Value"),
            ("Handbetrieb", "Relais_Regler_R2_Wert", "Regler R2 Wert", "Ctrl. R2 Value"),
            ("Handbetrieb", "Relais_Regler_R2_Handbetrieb", "Regler R2 Hand", "Ctrl. R2 Manual"),
            ("Heizung_Heizkreis1_Raumthermostate", "Heizung_Heizkreis1_Raumthermostat3_Typ", "Th. 3 Typ", "Th. 3 Type"),
            # "Aktiviert" and "Status" beside a yes or no say nothing more: the part alone names the row,
            # unless another row of the menu reads so.
            ("Heizung_Heizkreis1_Raumthermostate", "Heizung_Heizkreis1_Raumthermostat3_Aktiviert",
             "Thermostat 3", "Thermostat 3"),
            ("Solar_Funktionskontrolle", "Solar_Funktionskontrolle_Neustarts_Basis_Aktiviert",
             "Neustarts aktiv", "Restarts active"),
            ("Heizung_Heizkreis1_Kuehlung_Kuehlsystem", "Heizung_Heizkreis1_Kuehlung_Taupunkt_NotAus_Relais1_Nr",
             "Not-Aus Relais 1", "E-stop Relay 1"),
        ]
        for menu, value, de, en in cases:
            with self.subTest(value=value):
                row = next(it for it in model.menu_by_name[menu].items if it.value == value)
                self.assertEqual((row.text[0], row.text[1]), (de, en))
        # An option switch puts its word before the text where the language says it so.
        row = next(it for it in model.menu_by_name["Anlage_Wf1_Funktionsblock"].items
                   if it.value == "Anlage_Wf1_Funktionsblock_OMindestausschaltzeit")
        self.assertEqual(row.text[2], "Avec arrêt min.")
        self.assertTrue(all(len(t) <= mm.LINE_CHARS for m in model.menus for it in m.items for t in it.text))

    def test_broken_entries_are_named(self):
        cases = [
            ({"name": "Zz", "items": [{"t": "=x", "v": "Keine_Solche_Groesse"}]}, "Keine_Solche_Groesse"),
            ({"name": "Zz", "items": [{"t": "=x", "c": "Keine_Solche_Bedingung"}]}, "Keine_Solche_Bedingung"),
            ({"name": "Zz", "items": [{"t": "=x", "a": "Cmd:Keine_Solche_Aktion"}]}, "Keine_Solche_Aktion"),
            ({"name": "Zz", "id": 562, "items": [{"t": "=x"}]}, "fixed id 562"),
            ({"name": "Zz", "id": 993, "items": [{"t": "=x"}]}, "fixed id 993"),
            ({"name": "Zz", "items": [{"t": "=" + "x" * 32}]}, "longer than 31"),
            ({"name": "Zz", "items": [{"t": "=N.º artículo"}]}, "'N.º artículo' has the character 'º' (U+00BA)"),
            ({"name": "Zz", "items": [{"t": "=x"}] * 176}, "176 rows"),
        ]
        for menu, text in cases:
            message = self.with_menu(menu)
            self.assertIn(text, message)
            self.assertIn("Zz", message)

    def test_a_text_with_a_character_the_fonts_lack_stops_the_build(self):
        # Every text of texts.json, used by a row or not, in every language: "ë" has no glyph.
        path = os.path.join(self.tmp, "menus", "texts.json")
        with open(path, encoding="utf-8") as f:
            kept = f.read()
        try:
            doc = json.loads(kept)
            doc["ZzKopieren"] = ["Kopieren von", "Copy from", "Copier de", "Copiar de", "Copia da", "Kopioi",
                                 "Kopiëren van"]
            with open(path, "w", encoding="utf-8") as f:
                json.dump(doc, f, ensure_ascii=False)
            with self.assertRaises(mm.MenuError) as caught:
                self.build()
            message = str(caught.exception)
            for words in ("texts.json: ZzKopieren (nl)", "'Kopiëren van'", "U+00EB", "fonts"):
                self.assertIn(words, message)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(kept)

    def test_a_row_that_writes_or_lists_bookkeeping_stops_the_build(self):
        head = {"t": "=Zz"}
        cases = [
            # An edit row, a second value edited by its command, a field pattern that takes a stored
            # flag (an edit row) or a live function code (shown as a setting).
            ([head, {"t": "=x", "e": "Heizung_Heizkreis1_NeueFunktion"}], "row 1", "Heizung_Heizkreis1_NeueFunktion"),
            ([head, {"t": "=x", "a": "Cmd:EditExtraValue", "v2": "Wmz1_Nr"}], "row 1", "Wmz1_Nr"),
            ([head, {"fields": "Heizung_Heizkreis1_(SchaltuhrNr|TVorlaufMax)"}], "Heizung_Heizkreis1_SchaltuhrNr",
             "edits the bookkeeping value"),
            ([head, {"of": "Heizung_Heizkreis1_", "fields": ["Betriebsart", "AktorFunktionPumpe"]}],
             "Heizung_Heizkreis1_AktorFunktionPumpe", "field pattern"),
            # A list of fields names each field: a name the object lacks is refused.
            ([head, {"of": "Heizung_Heizkreis1_", "fields": ["Betriebsart", "Kein_Feld"]}], "Kein_Feld", "names no value"),
            # A field with its own text names a text the model has.
            ([head, {"of": "Heizung_Heizkreis1_", "fields": [{"f": "Sensor1_Nr", "t": "Kein_Text"}]}], "'t'"),
            # A field with a condition of its own names a condition the model has, and nothing else.
            ([head, {"of": "Heizung_Heizkreis1_", "fields": [{"f": "Sensor1_Nr", "c": "Keine_Bedingung"}]}],
             "Keine_Bedingung"),
            ([head, {"of": "Heizung_Heizkreis1_", "fields": [{"f": "Sensor1_Nr", "x": "Vorlaufsensor"}]}], "'c'"),
        ]
        for items, *words in cases:
            with self.subTest(words=words):
                message = self.with_menu({"name": "Zz_Buchhaltung", "items": items})
                self.assertIn("Zz_Buchhaltung", message)
                for w in words:
                    self.assertIn(w, message)

    def test_a_written_row_may_show_bookkeeping_read_only(self):
        # A title's parameter prints the object's name from its key; a list row shows a sorted name.
        path = os.path.join(self.tmp, "menus", "menus_zz_test.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"menus": [{"name": "Zz_Liste", "items": [
                {"t": "=Zz", "p": "Heizung_Heizkreis1_Name"},
                {"t": "=", "v": "Anlage_SortierteWf1_Name", "a": "Jump:Heizung"}]}]}, f)
        try:
            model, _ = self.build()
            self.assertEqual(len(model.menu_by_name["Zz_Liste"].items), 2)
        finally:
            os.remove(path)

    def test_the_heating_circuit_names_its_sensors_and_each_option_once(self):
        model, _ = self.build()
        for n in range(1, 8):
            items = model.menu_by_name[f"Heizung_Heizkreis{n}"].items
            text = {it.value: it.text for it in items if it.value}
            self.assertEqual(text[f"Heizung_Heizkreis{n}_Sensor1_Nr"][:2], ["Vorlaufsensor", "Flow sensor"])
            self.assertEqual(text[f"Heizung_Heizkreis{n}_Sensor2_Nr"][:2], ["Außensensor", "Outdoor sensor"])
            self.assertEqual(text[f"Heizung_Heizkreis{n}_Sensor5_Nr"][:2], ["Nachheizsensor 2", "Backup sensor 2"])
            self.assertEqual(text[f"Heizung_Heizkreis{n}_Aktiviert_Modus"][:2], ["Freigabe", "Enable"])
            # An option is switched in its own menu: the circuit's row opens it, under the option's name.
            labels = [it.text[0] for it in items]
            self.assertEqual(len(labels), len(set(labels)), labels)
            self.assertNotIn(f"Heizung_Heizkreis{n}_ONachheizung", text)
            switch = [it for it in model.menu_by_name[f"Heizung_Heizkreis{n}_Nachheizung"].items
                      if it.value == f"Heizung_Heizkreis{n}_ONachheizung"]
            self.assertEqual(len(switch), 1)

    def test_the_heating_circuit_menu_shows_what_an_installer_sets(self):
        model, _ = self.build()
        edit = "Menu_ActionEditLineValue"
        for n in range(1, 8):
            items = model.menu_by_name[f"Heizung_Heizkreis{n}"].items
            values = [it.value for it in items if it.value]
            self.assertFalse([v for v in values if self.values[v].bookkeeping], n)
            for field in ("Aktiviert_Modus", "Betriebsart", "Sensor1_Nr", "Relais1_Nr", "TVorlaufMax", "Heizkurve",
                          "OFrostschutz", "Kopplung"):
                self.assertIn(f"Heizung_Heizkreis{n}_{field}", values)
            # The timer and its option are set on the timer page, where the option takes a time switch.
            self.assertNotIn(f"Heizung_Heizkreis{n}_OSchaltuhr", values)
            # The request temperature asks the actuator of the request relay whether it sits on a heat request.
            request = next(it for it in items if it.value == f"Heizung_Heizkreis{n}_Relais6_TemperaturAktorWert")
            self.assertEqual((request.cond, request.value2),
                             (f"Heizung_Heizkreis{n}_Relais6_IstAnforderung", f"Heizung_Heizkreis{n}_Relais6_Nr"))
        # No row of any menu edits bookkeeping; the thermostats' timers are switched as the circuit's is.
        for m in model.menus:
            for it in m.items:
                self.assertFalse(it.action == edit and self.values[it.value].bookkeeping, (m.name, it.value))
        rows = model.menu_by_name["Heizung_Heizkreis2_Raumthermostate"].items
        toggle = next(it for it in rows if it.value == "Heizung_Heizkreis2_Raumthermostat4_OSchaltuhr")
        self.assertEqual((toggle.action, toggle.value2), ("Menu_ActionCommand_ToggleWochenschaltuhrOption",
                                                          "Heizung_Heizkreis2_Raumthermostat4_SchaltuhrNr"))
        self.assertEqual(toggle.text[:2], ["Th. 4 Uhr", "Th. 4 timer"])
        show = rows[rows.index(toggle) + 1]
        self.assertEqual(show.action, "Menu_ActionCommand_ShowWochenschaltuhr")

    def test_a_jump_to_a_menu_that_does_not_exist_is_named(self):
        path = os.path.join(self.tmp, "menus", "actions.json")
        with open(path, encoding="utf-8") as f:
            original = f.read()
        doc = json.loads(original)
        doc["jumps"].append("Kein_Solches_Menu")
        try:
            with open(path, "w", encoding="utf-8") as f:
                json.dump(doc, f)
            with self.assertRaises(mm.MenuError) as caught:
                self.build()
            self.assertIn("Kein_Solches_Menu", str(caught.exception))
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)


if __name__ == "__main__":
    unittest.main()
