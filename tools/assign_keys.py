#!/usr/bin/env python3
"""Adds storage keys for new keyed values to the committed registry.

    python3 tools/assign_keys.py [--model DIR]

Keys are appended at the end of model/storage_keys.txt and never changed:
stored settings and files carry them. A value that leaves the model keeps its
line (mark it 'retired' by hand) so that its key is never given to another.
The build only checks the registry; this is the one command that writes it.
"""
from __future__ import annotations

import argparse
import os
import sys

sys.dont_write_bytecode = True  # the build writes nothing into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import valuemodel as vm  # noqa: E402


def main(argv=None) -> int:
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--model", default=os.path.join(here, "..", "model"))
    args = ap.parse_args(argv)
    try:
        m = vm.Model.load(args.model, registry_required=False)
        m.validate(keys=False)
    except vm.ModelError as e:
        print(f"value model error: {e}", file=sys.stderr)
        return 1
    lines = m.new_registry_lines()
    if not lines:
        print("storage keys: nothing to add")
        return 0
    path = os.path.join(args.model, "storage_keys.txt")
    header = ""
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        header = ("# Storage keys of the value model: name and key, one value a line.\n"
                  "# Appended by tools/assign_keys.py; a key is never changed or reused.\n")
    else:
        with open(path, "rb") as f:
            f.seek(-1, os.SEEK_END)
            if f.read(1) != b"\n":
                header = "\n"
    with open(path, "a", encoding="ascii") as f:
        f.write(header + "\n".join(lines) + "\n")
    print(f"storage keys: added {len(lines)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
