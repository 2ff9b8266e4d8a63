"""The menu generator: the model builds, and a broken model fails naming the entry."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GEN = os.path.join(ROOT, "tools", "menus_gen.py")


def run(model):
    return subprocess.run([sys.executable, "-B", GEN, "--model", model, "--quiet"], capture_output=True, text=True)


class MenuGeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.model = os.path.join(cls.tmp, "model")
        shutil.copytree(os.path.join(ROOT, "model"), cls.model)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def with_menu(self, menu):
        path = os.path.join(self.model, "menus", "menus_zz_test.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"menus": [menu]}, f)
        try:
            return run(self.model)
        finally:
            os.remove(path)

    def test_model_builds(self):
        self.assertEqual(run(self.model).returncode, 0)

    def test_broken_entries_are_named(self):
        cases = [
            ({"name": "Zz", "items": [{"t": "=x", "v": "Keine_Solche_Groesse"}]}, "Keine_Solche_Groesse"),
            ({"name": "Zz", "items": [{"t": "=x", "c": "Keine_Solche_Bedingung"}]}, "Keine_Solche_Bedingung"),
            ({"name": "Zz", "items": [{"t": "=x", "a": "Cmd:Keine_Solche_Aktion"}]}, "Keine_Solche_Aktion"),
            ({"name": "Zz", "id": 562, "items": [{"t": "=x"}]}, "fixed id 562"),
            ({"name": "Zz", "id": 993, "items": [{"t": "=x"}]}, "fixed id 993"),
            ({"name": "Zz", "items": [{"t": "=" + "x" * 32}]}, "longer than 31"),
            ({"name": "Zz", "items": [{"t": "=x"}] * 176}, "176 rows"),
        ]
        for menu, text in cases:
            r = self.with_menu(menu)
            self.assertNotEqual(r.returncode, 0, text)
            self.assertIn(text, r.stderr)
            self.assertIn("Zz", r.stderr)


if __name__ == "__main__":
    unittest.main()
