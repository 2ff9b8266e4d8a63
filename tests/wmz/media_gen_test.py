"""The media generator: given rows kept, completed rows near the reference
readings, and a broken model refused with the entry named."""
import copy
import json
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import media_gen  # noqa: E402

MODEL = os.path.join(ROOT, "model")


class MediaGenTest(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(MODEL, "media", "frostschutz.json"), encoding="utf-8") as f:
            self.doc = json.load(f)
        self.media, self.single = media_gen.build(MODEL)

    def test_given_rows_exact_and_completed_rows_near_the_reference_scaled_to_them(self):
        temps = self.doc["temperatures"]
        for m, (heat, _), (density, _) in self.media:
            for key, table in (("heat", heat), ("density", density)):
                prop = m[key]
                for g, row in prop["given"].items():
                    self.assertEqual(table[int(g) // 10], row, f"{m['name']} {key} {g} %")
                for g, points in prop["reference"].items():
                    row = table[int(g) // 10]
                    for t, ref in zip(temps, points):
                        got = media_gen.evaluate(row, t)
                        # Within the spread between the given rows and the reference.
                        self.assertLess(abs(got / ref - 1), 0.06, f"{m['name']} {key} {g} % at {t}")

    def test_rows_outside_the_filled_range_are_zero_and_inside_never(self):
        for m, (heat, _), (density, _) in self.media:
            first, last = m["rows"]
            for r in range(12):
                filled = first <= r <= last
                self.assertEqual(any(heat[r]), filled, f"{m['name']} heat row {r}")
                self.assertEqual(any(density[r]), filled, f"{m['name']} density row {r}")

    def test_a_given_row_without_reference_is_refused(self):
        doc = copy.deepcopy(self.doc)
        del doc["media"][0]["heat"]["reference"]["60"]
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, "media"))
            with open(os.path.join(d, "media", "frostschutz.json"), "w", encoding="utf-8") as f:
                json.dump(doc, f)
            with self.assertRaisesRegex(media_gen.MediaError, "Propyl. heat: given row 60 %"):
                media_gen.build(d)


if __name__ == "__main__":
    unittest.main()
