"""The preset generator: a preset that names no variable of block A, or a value
its variable cannot hold, stops the build naming the entry; an actuator on a
channel the controller never drives keeps its function alone and is listed."""
import os
import re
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

    def test_values_at_the_edges_of_their_type(self):
        # (name, value, stored art and value, or the error's words): each width
        # exactly at its limits and one past them; a 32-bit value above 2^31 is
        # stored as its two's complement.
        cases = [
            ("Language", 255, (pg.STORE, 255)), ("Language", 0, (pg.STORE, 0)),
            ("Language", 256, "does not fit"), ("Language", -1, "does not fit"),
            ("Blockierschutz_dtLaufzeit", -128, (pg.STORE, -128)), ("Blockierschutz_dtLaufzeit", 127, (pg.STORE, 127)),
            ("Blockierschutz_dtLaufzeit", -129, "does not fit"), ("Blockierschutz_dtLaufzeit", 128, "does not fit"),
            ("Solar_Wf1_Bezugsaktor1_Nr", 65535, (pg.STORE, 65535)), ("Solar_Wf1_Bezugsaktor1_Nr", 65536, "does not fit"),
            ("SensorEinstrahlung_Regler_S16_Offset", "0xFFFFFFFF", (pg.STORE, -1)),
            ("SensorEinstrahlung_Regler_S16_Offset", "0x80000000", (pg.STORE, -(1 << 31))),
            ("SensorEinstrahlung_Regler_S16_Offset", "0x7FFFFFFF", (pg.STORE, (1 << 31) - 1)),
            ("SensorEinstrahlung_Regler_S16_Offset", -(1 << 31), (pg.STORE, -(1 << 31))),
            ("SensorEinstrahlung_Regler_S16_Offset", 1 << 32, "does not fit"),
            ("SensorEinstrahlung_Regler_S16_Offset", -(1 << 31) - 1, "does not fit"),
            ("Display_Invertiert", "set", (pg.BIT_SET, 0)), ("Display_Invertiert", 1, (pg.BIT_SET, 0)),
            ("Display_Invertiert", "clear", (pg.BIT_CLEAR, 0)), ("Display_Invertiert", 0, (pg.BIT_CLEAR, 0)),
            ("Display_Invertiert", 2, "set or clear"),
        ]
        for name, value, expected in cases:
            with self.subTest(name=name, value=value):
                if isinstance(expected, str):
                    with self.assertRaises(pg.PresetError) as e:
                        self.expand([[name, value]])
                    self.assertIn(expected, str(e.exception))
                else:
                    out, _ = self.expand([[name, value]])
                    self.assertEqual([(art, stored) for _, art, stored, _ in out], [expected])
        # The table's codes of the three kinds are those the control core reads.
        self.assertEqual((pg.STORE, pg.BIT_SET, pg.BIT_CLEAR), (0, 1, 2))

    def test_channel_lists_hold_both_ends_of_a_range(self):
        self.assertEqual(pg.numbers("1-5,15-41", "x"), set(range(1, 6)) | set(range(15, 42)))
        self.assertEqual(pg.numbers(" 7 ", "x"), {7})
        with self.assertRaises(pg.PresetError):
            pg.numbers("1-", "x")
        # Relay 5 and relay 41 are the last of their ranges: an actuator on them keeps its channel.
        for relais in (5, 41):
            out, offen = self.expand([{"aktor": 3, "funktion": 4, "relais": relais, "ausgang": 2}])
            self.assertEqual([name for *_, name in out], ["Aktor3_Funktion", "Aktor3_RelaisNr", "Aktor3_AusgangNr"])
            self.assertEqual(offen, [])

    def test_building_blocks_that_name_themselves_stop(self):
        doc = {"bausteine": {"kreis": [{"baustein": "kreis"}]}}
        with self.assertRaises(pg.PresetError) as e:
            self.expand([{"baustein": "kreis"}], doc)
        self.assertIn("nest too deep", str(e.exception))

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



class SchemeNumbers(modelfixtures.ModelCopy):
    def test_a_scheme_twice_or_out_of_range_stops_the_build(self):
        for nr in (5, 0, 10000):
            with self.subTest(nr=nr):
                self.edit("presets/basis.json", lambda doc: doc["schemata"].append({"nr": nr, "liste": []}))
                code, err, _ = self.run_main(pg.main)
                self.assertEqual(code, 1)
                self.assertIn(f"scheme {nr} twice or outside 1..9999", err)
                self.edit("presets/basis.json", lambda doc: doc["schemata"].pop())

    def test_the_table_is_in_scheme_order_whatever_the_model_order(self):
        # The control core finds a scheme by halving the table.
        self.edit("presets/basis.json", lambda doc: doc["schemata"].reverse())
        os.makedirs(os.path.join(self.tmp, "out"))
        code, err, _ = self.run_main(pg.main)
        self.assertEqual(code, 0, err)
        with open(os.path.join(self.tmp, "out", "Presets_Tabellen.cpp"), encoding="utf-8") as f:
            text = f.read()
        basis = text[text.index("extern const PresetListe Presets_Basis[]"):]
        basis = basis[:basis.index("};")]
        nummern = [int(n) for n in re.findall(r"\{(\d+), \d+, Presets_Basis_", basis)]
        self.assertEqual(len(nummern), 39)
        self.assertEqual(nummern, sorted(nummern))


if __name__ == "__main__":
    unittest.main()
