#!/usr/bin/env python3
"""Holds the floors of the firmware's includes.

1. No file under platform/ or values/ includes a header of Application/src/:
   the lower floors reach the application only through the tables they
   declare (Tvm_AppEntries, Values_AppHooks).
2. Inside the application an area includes no header of an area above it.
   Ranks, from the bottom: the control core; the bus and the card, the
   services the control areas report to; the control areas; the display and
   the menus. The composition files at the root of Application/src sit on top.
   The includes against the direction that are still there are listed below,
   one by one; an include that is not listed fails, and so does a listed one
   that is gone, so the list only shrinks.

Each quoted include is resolved as the compiler resolves it: first beside the
including file, then along the include directories. Prints every offending
include; exit status 1 when there is one.

Usage: check_floors.py [source root]
       check_floors.py --self-test    (plants faults in a scratch tree, expects each)
"""
import os
import re
import sys

INCLUDE_DIRS = ["", "platform", "values", "TavexControllerFramework/src", "Application/src", "ui", "bus"]
LOWER_FLOORS = ["platform", "values"]
APP = "Application/src"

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

# Includes against the direction that are still there: (including file, included header).
# Each is a call that has yet to move to regelung/Regelung_Dienste.h or to a hook table.
EXCEPTIONS = {
    # The control core reads the solar layout and the solar block group's registrar.
    ("regelung/Anlage_Setup.cpp", "solar/Solar_Layout.h"),
    ("regelung/Anlage_Setup.h", "solar/Solar.h"),
    ("regelung/Regelung_Dienste.h", "solar/Solar.h"),
    # The measurement hands the bus sensors' data to the inputs.
    ("regelung/Regelung_Messung.cpp", "bus/Bus_Sensordaten.h"),
    # The control cycle and the production test copy the environment to the display.
    ("regelung/Regelung_Produktionstest.cpp", "anzeige/Anzeige_Hooks.h"),
    ("regelung/Regelung_Zyklus.cpp", "anzeige/Anzeige_Hooks.h"),
    # The card's logs and worker read the display's environment and post menu events.
    ("sdkarte/SDKarte_Logs.cpp", "anzeige/Anzeige_Hooks.h"),
    ("sdkarte/SDKarte_Logs.cpp", "menu/Menu_Engine.h"),
    ("sdkarte/SDKarte_Logs.cpp", "menu/Menu_Model.h"),
    ("sdkarte/SDKarte_Worker.cpp", "anzeige/Anzeige_Hooks.h"),
    # Control areas that read the display's environment or open its dialogs.
    ("solar/Solar_Konfiguration.cpp", "anzeige/Anzeige_Hooks.h"),
    ("heizung/Anlage_WfVerwaltung.cpp", "anzeige/Anzeige_Dialoge.h"),
    ("heizung/Heizung_Estrichtrocknung.cpp", "anzeige/Anzeige_Hooks.h"),
    ("heizung/Heizung_Estrichtrocknung.cpp", "anzeige/Anzeige_Dialoge.h"),
    ("heizung/Heizung_Relais.cpp", "anzeige/Anzeige_Hooks.h"),
    ("heizung/Heizung_Relais.cpp", "menu/Menu_Model.h"),
    ("heizung/Heizung_Relais.cpp", "menu/Menu_Predicates.h"),
    ("heizung/Heizung_Rueckrufe.cpp", "menu/Menu_Engine.h"),
    ("wmz/Wmz.cpp", "anzeige/Anzeige_Dialoge.h"),
}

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


def area_of(app_relative):
    parts = app_relative.split("/")
    return parts[0] if len(parts) > 1 else None


def check(root):
    faults = []
    for floor in LOWER_FLOORS:
        for path in sources(root, floor):
            for line, written, target in includes(root, path):
                if target.startswith(APP + "/"):
                    faults.append(f"{os.path.relpath(path, root)}:{line}: includes \"{written}\" of the application")
    seen = set()
    for path in sources(root, APP):
        own = os.path.relpath(path, os.path.join(root, APP)).replace(os.sep, "/")
        area = area_of(own)
        if area is None:
            continue  # the composition files at the root know every area
        for line, written, target in includes(root, path):
            if not target.startswith(APP + "/"):
                continue
            included = target[len(APP) + 1:]
            other = area_of(included)
            if other is None or other == area:
                continue
            if area not in AREA_RANK or other not in AREA_RANK:
                faults.append(f"{APP}/{own}:{line}: area without a rank: \"{written}\"")
                continue
            if AREA_RANK[other] <= AREA_RANK[area]:
                continue
            if (own, included) in EXCEPTIONS:
                seen.add((own, included))
                continue
            faults.append(f"{APP}/{own}:{line}: {area} includes \"{written}\" of {other}, an area above it")
    for own, included in sorted(EXCEPTIONS - seen):
        faults.append(f"{APP}/{own}: listed exception \"{included}\" is gone: take it off the list")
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
        listed = {}
        for own, included in EXCEPTIONS:
            put(f"{APP}/{included}", "#pragma once\n")
            listed[own] = listed.get(own, "") + f'#include "{included}"\n'
        for own, text in listed.items():
            put(f"{APP}/{own}", text)
        put("platform/Tvm_Ok.cpp", '#include "Tvm_Ok.h"\n#include <cstdint>\n')
        put("platform/Tvm_Ok.h", "#pragma once\n")
        put(f"{APP}/App_Root.cpp", '#include "menu/menu.h"\n#include "regelung/regelung.h"\n')
        put(f"{APP}/menu/Menu_Ok.cpp", '#include "regelung/regelung.h"\n#include "menu.h"\n')
        if check(root):
            print("self-test: a clean tree was reported:", *check(root), sep="\n  ")
            return 1
        put("values/Values_Bad.cpp", '#include "anzeige/anzeige.h"\n')
        put("platform/jni/Tvm_Bad.cpp", '#include "../../Application/src/bus/bus.h"\n')
        put(f"{APP}/solar/Solar_Bad.cpp", '\n#include "menu/menu.h"\n')
        gone = sorted(EXCEPTIONS)[0]
        os.remove(os.path.join(root, APP, gone[0]))
        faults = check(root)
        expected = ["values/Values_Bad.cpp:1:", "platform/jni/Tvm_Bad.cpp:1:", f"{APP}/solar/Solar_Bad.cpp:2:",
                    f"{APP}/{gone[0]}: listed exception"]
        missing = [e for e in expected if not any(f.startswith(e) for f in faults)]
        if missing or len(faults) != len(expected):
            print("self-test: expected", expected, "got", faults, sep="\n  ")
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
