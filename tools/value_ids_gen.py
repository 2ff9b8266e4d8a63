#!/usr/bin/env python3
"""Writes the name and id of every value of the model, one "name id" pair a
line, for the Java host: installation and scenario files name values, the
host's value exports take ids."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import valuemodel as vm  # noqa: E402
from modelcommon import write_if_changed  # noqa: E402


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--model", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args(argv)
    try:
        m = vm.Model.load(args.model)
    except vm.ModelError as e:
        print(f"value model error: {e}", file=sys.stderr)
        return 1
    lines = [f"{v.name} {v.id}" for v in sorted(m.values, key=lambda v: v.id)]
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, "value_ids.txt"), "\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
