"""The preset generator: a preset that names no variable of block A, or a value
its variable cannot hold, stops the build naming the entry; an actuator on a
channel the controller never drives keeps its function alone and is listed."""
import os
import shutil
import tempfile
import unittest

import modelfixtures  # noqa: F401  (puts tools/ on the path)

import presets_gen as pg  # noqa: E402
import valuemodel as vm  # noqa: E402

MODEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "model")


class Expansion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        m = vm.Model.load(MODEL)
        m.validate()
        cls.presets = pg.Presets(m)

    def expand(self, items, doc=None):
        offen = []
        doc = doc or {"relais_vorhanden": "1-5,15-41", "ausgaenge_vorhanden": "1-2"}
        return pg.expand(doc, items, "test", self.presets, {}, offen, 7), offen

    def test_broken_entries_name_the_entry(self):
        cases = [
            ([["Gibtsnicht_Wert", 1]], "no value 'Gibtsnicht_Wert'"),
            ([["Relais_Regler_R1_Status", 1]], "not a variable of settings block A"),
            ([["Relais_Regler_R1_MinDrehzahl", 200]], "does not fit its type"),
            ([["Relais_Regler_R1_ODrehzahl", 5]], "set or clear"),
            ([["Aktor1_Funktion", "0x1G"]], "is not a number"),
            ([{"baustein": "fehlt"}], "no building block"),
            ([{"aktor": 1, "funktion": 4, "relay": 1}], "unknown keys"),
            ([["Relais_Regler_R{r}_MinDrehzahl", 1]], "parameter r is not given"),
        ]
        for items, message in cases:
            with self.assertRaises(pg.PresetError) as e:
                self.expand(items)
            self.assertIn(message, str(e.exception))
            self.assertIn("test[0]", str(e.exception))

    def test_actuators_and_building_blocks(self):
        doc = {"relais_vorhanden": "1-5,15-41", "ausgaenge_vorhanden": "1-2",
               "bausteine": {"pumpe": [["Relais_Regler_R{r}_MinDrehzahl", 100],
                                       {"aktor": "{a}", "funktion": "0x0138", "relais": "{r}", "ausgang": 3}]}}
        out, offen = self.expand([{"baustein": "pumpe", "r": 14, "a": 2},
                                  ["Relais_Regler_R1_ODrehzahl", "clear"]], doc)
        names = [(name, art, value) for _, art, value, name in out]
        # The function is kept, relay 14 and output 3 are not written.
        self.assertEqual(names, [("Relais_Regler_R14_MinDrehzahl", pg.STORE, 100), ("Aktor2_Funktion", pg.STORE, 0x138),
                                 ("Relais_Regler_R1_ODrehzahl", pg.BIT_CLEAR, 0)])
        self.assertEqual(offen, [(7, 2, 0x138, 14, 3)])

    def test_the_model_generates(self):
        out = tempfile.mkdtemp()
        try:
            self.assertEqual(pg.main(["--model", MODEL, "--out", out]), 0)
            with open(os.path.join(out, "Presets_Tabellen.cpp"), encoding="utf-8") as f:
                text = f.read()
            self.assertIn("Presets_Basis_222", text)
            self.assertIn("Presets_Qvzn_409", text)
        finally:
            shutil.rmtree(out)


if __name__ == "__main__":
    unittest.main()
