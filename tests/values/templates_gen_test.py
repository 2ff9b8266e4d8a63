"""Tests of the template rows of the value model and of the text generator: a
bad row or text fails naming the value or table, a good row reaches the
generated record."""
import os
import unittest

import modelfixtures

import texts_gen  # noqa: E402
import values_gen  # noqa: E402


class ModelCopy(modelfixtures.ModelCopy):
    def gen(self, main, *extra):
        return self.run_main(main, *extra)[:2]

    def add_value(self, **row):
        value = {"name": "Probe_Wert", "id": 150, "source": "chosen", "type": "i16", "block": "RAM"}
        value.update(row)
        self.edit("values/Global.json", lambda d: d["values"].append(value))


class TemplateRowTest(ModelCopy):
    def generated(self):
        text = ""
        for name in ("Values_Model.cpp", "Values_Records.cpp"):
            with open(os.path.join(self.tmp, "out", name), encoding="utf-8") as f:
                text += f.read()
        return text

    def test_row_reaches_the_record_and_the_row_table(self):
        self.add_value(kind=130, tag="T", range=[0, 940], step="10", text='v/10, " °C"')
        code, err = self.gen(values_gen.main)
        self.assertEqual(code, 0, err)
        out = self.generated()
        self.assertIn("Values_TemplateInfo_Row, Values_TemplateText_Row},  // 150", out)
        self.assertIn('{130, 1, 3, 0, 940, 10, Values_TemplateSteps', out)
        self.assertIn('VALUE_STYLE_NUMBER, 0, 0, {{10, 0, " \\xC2""\\xB0""C"}', out)

    def test_kind_alone_uses_the_base_template(self):
        self.add_value(kind=37)
        self.assertEqual(self.gen(values_gen.main)[0], 0)
        self.assertIn("Values_TemplateInfo_ByKind, Values_TemplateText_ByKind},  // 150", self.generated())

    def test_named_functions_win(self):
        self.add_value(kind=130, range=[0, 9999], text="-", print="Values_TemplateText_Zahl")
        self.assertEqual(self.gen(values_gen.main)[0], 0)
        self.assertIn("Values_TemplateInfo_Row, Values_TemplateText_Zahl},  // 150", self.generated())

    def test_per_digit_steps_and_unit_forms(self):
        self.add_value(kind=247, wrap=True, range=[0, 1425], step="per digit 60/15 (grid 15)", text="hh:mm")
        self.assertEqual(self.gen(values_gen.main)[0], 0)
        self.assertIn("{247, 0, 7, 0, 1425, 15, Values_TemplateSteps", self.generated())

    def test_bad_rows_fail_naming_the_value(self):
        bad = [
            ({"kind": 130, "tag": "X"}, "tag"),
            ({"kind": 130, "text": "enum 99"}, "enumeration 99"),
            ({"kind": 130, "step": "per digit 60/x"}, "step"),
            ({"kind": 130, "text": 'v/7, " h"'}, "divisor 7"),
            ({"kind": 184, "text": 'by unit selector: v, " W" or v, " kW"'}, "unit selector"),
            ({"kind": 130, "text": "v with a tail"}, "text form"),
            ({"kind": 130, "type": "i8", "range": [0, 255]}, "does not fit"),
            ({"kind": 130, "type": "u16", "range": [-1, 100]}, "does not fit"),
        ]
        for row, words in bad:
            with self.subTest(row=row):
                self.tearDown()
                self.setUp()
                self.add_value(**row)
                code, err = self.gen(values_gen.main)
                self.assertEqual(code, 1)
                self.assertIn("Probe_Wert", err)
                self.assertIn(words, err)


class TextsTest(ModelCopy):
    def test_committed_texts_generate(self):
        code, err = self.gen(texts_gen.main)
        self.assertEqual(code, 0, err)
        with open(os.path.join(self.tmp, "out", "Values_TextTables.h"), encoding="utf-8") as f:
            self.assertIn("TEXT_KIND_TABLE_COUNT = 36", f.read())

    def test_a_word_with_a_character_the_fonts_lack_is_refused(self):
        self.edit("texts/words.json", lambda d: d["words"].update({"Brenner": ["Brenner", "Burner", "Brûleur"] + ["x"] * 4}))
        code, err = self.gen(texts_gen.main)
        self.assertEqual(code, 1)
        for w in ("word Brenner (fr)", "Brûleur", "U+00FB"):
            self.assertIn(w, err)

    def test_bad_texts_fail_naming_the_table(self):
        cases = [
            (lambda d: d["tables"][3]["entries"].append([9, "Zwei", "Two"]), "enum 4", "entry"),
            (lambda d: d["tables"].append({"enum": 70, "entries": [[0, "Ω"]]}), "enum 70", "U+03A9"),
            # Latin-1, but no glyph in the fonts: the display would draw "Borrar?".
            (lambda d: d["tables"].append({"enum": 73, "entries": [
                [0, "Löschen?", "Delete?", "Effacer ?", "¿Borrar?", "Cancellare?", "Poista?", "Wissen?"]]}),
             "enum 73", "entry 1 (es)", "'¿Borrar?'", "U+00BF", "fonts"),
            (lambda d: d["tables"].append({"enum": 71, "like": "enum 99"}), "enum 71", "enum 99"),
            (lambda d: d["tables"].append({"enum": 72, "like": "enum 72"}), "enum 72", "circle"),
            (lambda d: d["tables"].append({"enum": 2, "entries": [[0, "x"]]}), "enum 2", "twice"),
        ]
        for change, *words in cases:
            with self.subTest(words=words):
                self.tearDown()
                self.setUp()
                self.edit("texts/enums.json", change)
                code, err = self.gen(texts_gen.main)
                self.assertEqual(code, 1)
                for w in words:
                    self.assertIn(w, err)


if __name__ == "__main__":
    unittest.main()
