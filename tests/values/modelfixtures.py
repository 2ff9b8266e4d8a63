"""What the Python tests of the value model share: the way to the generators,
the committed model loaded and validated, the storage names of the row tables,
the pattern of a row name with its instance numbers, and a copy of the model
that a test may break."""
import contextlib
import io
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import valuemodel as vm  # noqa: E402

# Storage of a row table entry: the record type code of each name; 'bit N' is a bit.
STORAGE = {"i8": 7, "u8": 8, "i16": 15, "u16": 16, "32-bit": 31, "computed": 0}


def storage_code(s: str) -> int:
    return 0xFFFF - int(s.split()[1]) if s.startswith("bit ") else STORAGE[s]


def instance_pattern(name: str) -> re.Pattern:
    """The value names a row stands for: each N of an instance number ('HeizkreisN',
    'RN', 'TSpNMax') matches any number; a capital N that starts a word stays."""
    return re.compile(re.sub(r"N(?![a-z])", r"\\d+", name))


def load_model() -> vm.Model:
    """The committed model, loaded and validated (not laid out)."""
    m = vm.Model.load(os.path.join(ROOT, "model"))
    m.validate()
    return m


class ModelCopy(unittest.TestCase):
    """Each test works on its own copy of the committed model."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.model = os.path.join(self.tmp, "model")
        shutil.copytree(os.path.join(ROOT, "model"), self.model)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_main(self, main, *extra):
        """A generator's main run on the copy into a folder of its own: exit code, error and standard output."""
        err = io.StringIO()
        out = io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(out):
            code = main(["--model", self.model, "--out", os.path.join(self.tmp, "out"), *extra])
        return code, err.getvalue(), out.getvalue()

    def edit(self, rel, change):
        """Applies change to the document of the model file at rel (below model/) and writes it back."""
        path = os.path.join(self.model, rel)
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        change(doc)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)
