"""The expectations of the template test table: number forms, masks and samples."""
import unittest

import modelfixtures  # noqa: F401  (puts tools/ on the path)

import rowcases_gen as rc  # noqa: E402


class RowCaseTexts(unittest.TestCase):
    def test_number_forms(self):
        cases = [('v, 1 dec, " °C"', -9999, 12, "-999.9 °C"), ('v, 1 dec, " °C"', 5, 4, "0.5"),
                 ('v/10, " °F"', 1945, 12, "194 °F"), ('v/10, " K"', -15, 4, "-1"), ('v, "%"', 40, 8, "%"),
                 ('v/3600, " h"', 7199, 12, "1 h"), ('v, 2 dec, " bar"', 250, 12, "2.50 bar")]
        for form, value, mode, want in cases:
            self.assertEqual(rc.form_text(form, value, mode), want, form)

    def test_masks_and_special_values(self):
        self.assertEqual(rc.mask_text(7, "Speicher ", 4), "1-3")
        self.assertEqual(rc.mask_text(5, "Speicher ", 4), "1,3")
        self.assertEqual(rc.mask_text(-1, "Heizkreis ", 12), "Heizkreis ")
        self.assertEqual(rc.mask_text(0, "Speicher ", 4), "-")
        self.assertEqual(rc.mask_text(5, "Speicher ", 8), "")

    def test_samples_lie_in_the_range_on_the_grid(self):
        self.assertEqual(rc.samples({"text": "v"}, (100, 900), 10), [500, 900])
        self.assertEqual(rc.samples({"text": "v"}, (-9999, 9999), 1), [0, -9999])
        # An open duration is sampled past 99 hours, where hh:mm needs three hour digits.
        self.assertEqual(rc.samples({"text": "hh:mm"}, (0, 0), 60), [65, 12345])
        self.assertEqual(rc.text_of("hh:mm", 247, 12345, 4, 0, {}, {}), "205:45")


if __name__ == "__main__":
    unittest.main()
