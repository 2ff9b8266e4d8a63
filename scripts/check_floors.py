#!/usr/bin/env python3
"""Holds the floors of the firmware's includes.

1. The floors, from the bottom: platform/; values/ (with ui/ and bus/, the
   display's graphics and the bus frame codec, which stand on the platform
   beside it); the framework; the application. A file includes headers of its
   own floor or the floors below it. The lower floors reach the ones above
   only through the tables they declare and the floors above fill
   (Tvm_AppEntries, Tvm_ValuesEntries, Values_AppHooks).
2. Inside the application an area includes no header of an area above it.
   Ranks, from the bottom: the control core; the bus and the card, the
   services the control areas report to; the control areas; the display and
   the menus. The composition files at the root of Application/src sit on
   top: no area includes one of them. A call against the direction goes
   through the control core's service headers or a hook table.

Includes against the floors that are still there are listed below, one by one;
an include that is not listed fails, and so does a listed one that is gone, so
the list only shrinks.

Each quoted include is resolved as the compiler resolves it: first beside the
including file, then along the include directories. Headers generated into the
build tree are not seen. Prints every offending include; exit status 1 when
there is one.

Usage: check_floors.py [source root]
       check_floors.py --self-test    (plants faults in a scratch tree, expects each)
"""
import os
import re
import sys

INCLUDE_DIRS = ["", "platform", "values", "TavexControllerFramework/src", "Application/src", "ui", "bus"]
APP = "Application/src"

FLOOR_RANK = {
    "platform": 0,
    "values": 1,
    "ui": 1,
    "bus": 1,
    "TavexControllerFramework/src": 2,
    APP: 3,
}

AREA_RANK = {
    "regelung": 0,
    "bus": 1,
    "sdkarte": 1,
    "solar": 2,
    "heizung": 2,
    "wmz": 2,
    "anzeige": 3,
    "menu": 3,
}

# Includes against the floors that are still there: (including file, included
# header), both from the source root. None is left.
EXCEPTIONS = set()

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".inc")


def sources(root, top):
    for base, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith(SOURCE):
                yield os.path.join(base, name)


def resolve(root, path, header):
    for base in [os.path.dirname(path)] + [os.path.join(root, d) for d in INCLUDE_DIRS]:
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None  # generated or system header


def includes(root, path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        target = resolve(root, path, match.group(1))
        if target is not None:
            yield line, match.group(1), target.replace(os.sep, "/")


def floor_of(rel):
    for floor in sorted(FLOOR_RANK, key=len, reverse=True):
        if rel.startswith(floor + "/"):
            return floor
    return None


def area_of(app_relative):
    parts = app_relative.split("/")
    return parts[0] if len(parts) > 1 else None


def against(own, included):
    """Why the include of `included` by `own` (both from the root) runs against the floors, or None."""
    floor, other_floor = floor_of(own), floor_of(included)
    if floor is None or other_floor is None:
        return None
    if FLOOR_RANK[other_floor] > FLOOR_RANK[floor]:
        return f"{floor}/ includes a header of {other_floor}/, a floor above it"
    if floor != APP or other_floor != APP:
        return None
    area = area_of(own[len(APP) + 1:])
    if area is None:
        return None  # the composition files at the root know every area
    other = area_of(included[len(APP) + 1:])
    if other is None:
        return f"{area} includes a composition file of the application's root"
    if other == area:
        return None
    if area not in AREA_RANK or other not in AREA_RANK:
        return "area without a rank"
    if AREA_RANK[other] > AREA_RANK[area]:
        return f"{area} includes a header of {other}, an area above it"
    return None


def check(root, exceptions=None):
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    faults = []
    seen = set()
    for floor in sorted(FLOOR_RANK):
        for path in sources(root, floor):
            own = os.path.relpath(path, root).replace(os.sep, "/")
            if floor_of(own) != floor:
                continue  # walked again under its own floor
            for line, written, target in includes(root, path):
                reason = against(own, target)
                if reason is None:
                    continue
                if (own, target) in exceptions:
                    seen.add((own, target))
                    continue
                faults.append(f"{own}:{line}: \"{written}\": {reason}")
    for own, included in sorted(exceptions - seen):
        faults.append(f"{own}: listed exception \"{included}\" is gone: take it off the list")
    return faults


def self_test():
    """Plants one fault of each kind in a small tree and expects each reported."""
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        def put(rel, text):
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        for area in AREA_RANK:
            put(f"{APP}/{area}/{area}.h", "#pragma once\n")
        put("platform/Tvm_Ok.h", "#pragma once\n")
        put("values/Values_Ok.h", '#pragma once\n#include "Tvm_Ok.h"\n')
        put("ui/Gfx.h", '#pragma once\n#include "Tvm_Ok.h"\n')
        put("TavexControllerFramework/src/Tcc.h", '#pragma once\n#include "Values_Ok.h"\n')
        put("platform/Tvm_Ok.cpp", '#include "Tvm_Ok.h"\n#include <cstdint>\n#include "Generated.h"\n')
        put(f"{APP}/App_Root.cpp", '#include "menu/menu.h"\n#include "regelung/regelung.h"\n')
        put(f"{APP}/menu/Menu_Ok.cpp",
            '#include "regelung/regelung.h"\n#include "menu.h"\n#include "Tcc.h"\n#include "Gfx.h"\n')
        listed = {("platform/Tvm_Listed.cpp", "values/Values_Ok.h"),
                  (f"{APP}/regelung/Regelung_Listed.cpp", f"{APP}/solar/solar.h"),
                  (f"{APP}/regelung/Regelung_Gone.cpp", f"{APP}/anzeige/anzeige.h")}
        for own, included in listed:
            put(own, f'#include "{os.path.relpath(included, os.path.dirname(own))}"\n')
        if check(root, listed):
            print("self-test: a clean tree was reported:", *check(root, listed), sep="\n  ")
            return 1
        put("values/Values_Bad.cpp", '#include "anzeige/anzeige.h"\n')
        put("values/Values_Framework.cpp", '#include "Values_Ok.h"\n#include "Tcc.h"\n')
        put("platform/Tvm_Values.cpp", '#include "Values_Ok.h"\n')
        put("platform/jni/Tvm_Bad.cpp", '#include "../../Application/src/bus/bus.h"\n')
        put(f"{APP}/solar/Solar_Bad.cpp", '\n#include "menu/menu.h"\n')
        put(f"{APP}/App_Root.h", "#pragma once\n")
        put(f"{APP}/heizung/Heizung_Root.cpp", '#include "App_Root.h"\n')
        os.remove(os.path.join(root, APP, "regelung/Regelung_Gone.cpp"))
        faults = check(root, listed)
        expected = ["values/Values_Bad.cpp:1:", "values/Values_Framework.cpp:2:", "platform/Tvm_Values.cpp:1:",
                    "platform/jni/Tvm_Bad.cpp:1:", f"{APP}/solar/Solar_Bad.cpp:2:",
                    f"{APP}/heizung/Heizung_Root.cpp:1:", f"{APP}/regelung/Regelung_Gone.cpp: listed exception"]
        missing = [e for e in expected if not any(f.startswith(e) for f in faults)]
        if missing or len(faults) != len(expected):
            print("self-test: expected", *expected, "got", *faults, sep="\n  ")
            return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the floors")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
