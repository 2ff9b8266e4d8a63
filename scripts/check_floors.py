#!/usr/bin/env python3
"""Holds the floors of the firmware's includes.

1. The floors, from the bottom: platform/; values/ (with ui/ and bus/, the
   display's graphics and the bus frame codec, which stand on the platform
   beside it); the framework; the application. A file includes headers of its
   own floor or the floors below it: values/, ui/ and bus/ include none of
   each other's headers. The lower floors reach the ones above only through
   the tables they declare and the floors above fill (Tvm_AppEntries,
   Tvm_ValuesEntries, Values_AppHooks).
2. Inside the application an area includes no header of an area above it.
   Ranks, from the bottom: the control core; the bus and the card, the
   services the control areas report to; the control areas; the display and
   the menus. The composition files at the root of Application/src sit on
   top: no area includes one of them. A call against the direction goes
   through the control core's service headers or a hook table.

The include folders keep rule 1: each floor is a library of its own whose
include folders only the floors above see, and each floor below the
application is linked alone (tests/CMakeLists.txt). This check holds rule 2,
which the include folders cannot, holds rule 1 for what they let through (a
path written relative to the including file, such as "../values/..." in ui/)
and, by rule 3, for the tests and the benchmarks. The build runs it before
any floor compiles (CMakeLists.txt); the unit-test configuration runs it as a
ctest too.

3. A test of a floor includes headers of that floor and the floors below it;
   a test of an application area, headers of that area and the areas below.
   A test file Name_test.cpp tests the firmware file Name.cpp or Name.h; a
   test helper belongs to its folder (tests/values/ to values/, tests/solar/
   to the solar area, ...), for the files it includes and for the tests that
   include it. The fake platform stands below the platform and
   includes only the platform. The tests that run the whole firmware (the
   known-state reset, the fuzz targets, the probe exports) and the benchmarks
   may include every floor; tests/floors/ holds the build's own specimens of
   faults and is not read.

Includes against the floors that are still there are listed below, one by one;
an include that is not listed fails, and so does a listed one that is gone, so
the list only shrinks.

Quoted and angle-bracket includes are resolved as the compiler resolves them:
a quoted one first beside the including file, then along the include
directories. An include through a macro is followed when the file defines the
macro as a header name; one the check cannot follow is reported. Headers
generated into the build tree are not seen. Prints every offending include;
exit status 1 when there is one.

Usage: check_floors.py [source root]
       check_floors.py --self-test    (plants faults in a scratch tree, expects each)
"""
import os
import re
import sys

INCLUDE_DIRS = ["platform", "values", "TavexControllerFramework/src", "Application/src", "ui", "bus"]
TEST_INCLUDE_DIRS = INCLUDE_DIRS + ["tests"]
APP = "Application/src"

FLOOR_RANK = {
    "platform": 0,
    "values": 1,
    "ui": 1,
    "bus": 1,
    "TavexControllerFramework/src": 2,
    APP: 3,
}

# Test folders whose files belong to a floor (test helpers; a test file goes
# by the firmware file it is named after first).
TEST_FOLDER_FLOOR = {
    "tests/fake": "platform",
    "tests/platform": "platform",
    "tests/values": "values",
    "tests/ui": "ui",
    "tests/framework": "TavexControllerFramework/src",
}
# What runs the whole firmware: may include every floor. Not read at all: the
# build's own fault specimens.
WHOLE_FIRMWARE = ("tests/fuzz/", "tests/jni/", "bench/", "tests/KnownState_test.cpp")
NOT_READ = ("tests/floors/",)

# Tests of a lower floor whose behaviour runs through the tables into the
# floors above, so they read or set what lies there; each with its reason.
# The check fails on a listed test that no longer includes a floor above its
# own, so the list only shrinks.
TESTS_ACROSS = {
    "tests/platform/Tvm_App_test.cpp":
        "the start-up chain opens the store and writes the clock values through Tvm_ValuesEntries",
    "tests/platform/Tvm_Buttons_test.cpp": "the scan posts its keys to the menu engine through Tvm_AppEntries",
    "tests/platform/Tvm_ClockSync_test.cpp": "the sync writes the clock values through Tvm_ValuesEntries",
    "tests/platform/Tvm_Devices_test.cpp": "received bytes reach the bus's receive queues through Tvm_AppEntries",
    "tests/platform/Tvm_Exports_test.cpp": "the value exports run in the registry through Tvm_ValuesEntries",
    "tests/platform/Tvm_Exports_Storage_test.cpp": "the settings transfer runs in the store through Tvm_ValuesEntries",
    "tests/values/Values_Callbacks_test.cpp": "the callbacks read the display's environment through Values_AppHooks",
    "tests/values/Values_Choices_test.cpp": "the choices read the channel records and the framework's types through Values_AppHooks",
    "tests/values/Values_PostSet_test.cpp": "the post-set hook reaches the display's reactions through Values_AppHooks",
    "tests/values/Values_Prints_test.cpp": "the prints read the display's language and environment through Values_AppHooks",
    "tests/values/Values_RowCases_test.cpp": "the rows print in the display's language, set through Values_AppHooks",
    "tests/values/Values_RuleData_test.cpp": "the value rules name the areas' on-change callbacks and read their state",
    "tests/values/Values_Templates_test.cpp": "the templates print in the display's language and units, set through Values_AppHooks",
    "tests/values/Values_Translations_test.cpp": "the texts follow the display's language, set through Values_AppHooks",
    "tests/solar/Solar_Konfiguration_test.cpp": "a new system number reaches the display's copy of the environment",
    "tests/heizung/Heizung_Estrichtrocknung_test.cpp": "the screed drying opens its menu in the menu engine",
    "tests/heizung/Anlage_WfVerwaltung_test.cpp":
        "leaving a new object's menu asks the save question; the menus' test state resets the engine",
    "tests/sdkarte/SDKarte_test.cpp": "the card asks the menus through SDKarte_MenuHooks and runs beside the display",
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

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>|([A-Za-z_]\w*))', re.M)
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)[ \t]+(?:"([^"]+)"|<([^>]+)>)', re.M)
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".inc")


def sources(root, top):
    if os.path.isfile(os.path.join(root, top)):
        yield os.path.join(root, top)
        return
    for base, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith(SOURCE):
                yield os.path.join(base, name)


def resolve(root, path, header, quoted, dirs):
    bases = ([os.path.dirname(path)] if quoted else []) + [os.path.join(root, d) for d in dirs]
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None  # generated or system header


MACRO = object()  # an include through a macro the check cannot follow


def includes(root, path, dirs=INCLUDE_DIRS):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    macros = {m.group(1): (m.group(2), True) if m.group(2) else (m.group(3), False) for m in DEFINE.finditer(text)}
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        quoted, angled, macro = match.groups()
        if macro is not None:
            if macro not in macros:
                yield line, macro, MACRO
                continue
            header, is_quoted = macros[macro]
            written = f"{macro} ({header})"
        else:
            header, is_quoted = (quoted, True) if quoted is not None else (angled, False)
            written = f'"{header}"' if is_quoted else f"<{header}>"
        target = resolve(root, path, header, is_quoted, dirs)
        if target is not None:
            yield line, written, target.replace(os.sep, "/")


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
    if other_floor != floor and FLOOR_RANK[other_floor] == FLOOR_RANK[floor]:
        return f"{floor}/ includes a header of {other_floor}/, a floor beside it"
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


def firmware_files(root):
    """Every firmware source and header by its name without the extension."""
    by_stem = {}
    for floor in FLOOR_RANK:
        for path in sources(root, floor):
            own = os.path.relpath(path, root).replace(os.sep, "/")
            if floor_of(own) == floor:
                by_stem.setdefault(os.path.splitext(os.path.basename(own))[0], set()).add(own)
    return by_stem


def stands_for(own, by_stem):
    """The firmware path whose floor and area a test or benchmark file keeps, or None (every floor)."""
    if own.startswith(WHOLE_FIRMWARE):
        return None
    name = os.path.splitext(os.path.basename(own))[0]
    if name.endswith("_test"):
        tested = sorted(by_stem.get(name[:-len("_test")], ()))
        if tested:
            return tested[0]
    folder = os.path.dirname(own)
    if folder in TEST_FOLDER_FLOOR:
        return f"{TEST_FOLDER_FLOOR[folder]}/{os.path.basename(own)}"
    area = folder[len("tests/"):] if folder.startswith("tests/") else None
    if area in AREA_RANK:
        return f"{APP}/{area}/{os.path.basename(own)}"
    return None


def test_floor(included, by_stem):
    """An included test helper stands where its folder puts it (tests/values/ on values/, ...)."""
    if included.startswith("tests/") and not included.startswith(WHOLE_FIRMWARE):
        return stands_for(included, by_stem) or included
    return included


def check(root, exceptions=None, tests_across=None):
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    tests_across = TESTS_ACROSS if tests_across is None else tests_across
    faults = []
    seen = set()

    across_seen = set()
    by_stem = firmware_files(root)

    def walk(own, path, rule_path, dirs):
        for line, written, target in includes(root, path, dirs):
            if target is MACRO:
                faults.append(f"{own}:{line}: {written}: an include through a macro the check cannot follow")
                continue
            reason = against(rule_path, test_floor(target, by_stem))
            if reason is None:
                continue
            if rule_path != own:
                if own in tests_across:
                    across_seen.add(own)
                    continue
                reason = f"a test of {rule_path}: {reason}"
            if (own, target) in exceptions:
                seen.add((own, target))
                continue
            faults.append(f"{own}:{line}: {written}: {reason}")

    for floor in sorted(FLOOR_RANK):
        for path in sources(root, floor):
            own = os.path.relpath(path, root).replace(os.sep, "/")
            if floor_of(own) != floor:
                continue  # walked again under its own floor
            walk(own, path, own, INCLUDE_DIRS)
    for top in ("tests", "bench"):
        for path in sources(root, top):
            own = os.path.relpath(path, root).replace(os.sep, "/")
            if own.startswith(NOT_READ):
                continue
            rule_path = stands_for(own, by_stem)
            if rule_path is not None:
                walk(own, path, rule_path, TEST_INCLUDE_DIRS)
    for own in sorted(set(tests_across) - across_seen):
        faults.append(f"{own}: listed as a test across the floors, but includes none above its own: take it off the list")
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
        put("ui/Gfx_Platform.cpp", '#include "../platform/Tvm_Ok.h"\n#include "Gfx.h"\n')
        put("bus/Bus.h", '#pragma once\n#include "Tvm_Ok.h"\n')
        put("TavexControllerFramework/src/Tcc.h",
            '#pragma once\n#include "Values_Ok.h"\n#include "Gfx.h"\n#include "../../bus/Bus.h"\n')
        put("platform/Tvm_Ok.cpp", '#include "Tvm_Ok.h"\n#include <cstdint>\n#include "Generated.h"\n')
        put(f"{APP}/App_Root.cpp", '#include "menu/menu.h"\n#include "regelung/regelung.h"\n')
        put(f"{APP}/menu/Menu_Ok.cpp",
            '#include "regelung/regelung.h"\n#include "menu.h"\n#include "Tcc.h"\n#include "Gfx.h"\n')
        listed = {("platform/Tvm_Listed.cpp", "values/Values_Ok.h"),
                  (f"{APP}/regelung/Regelung_Listed.cpp", f"{APP}/solar/solar.h"),
                  (f"{APP}/regelung/Regelung_Gone.cpp", f"{APP}/anzeige/anzeige.h")}
        for own, included in listed:
            put(own, f'#include "{os.path.relpath(included, os.path.dirname(own))}"\n')
        # Tests and benchmarks: a test of a floor or an area includes its own
        # and those below; the whole-firmware ones and the listed ones any.
        put("tests/fake/Fake.cpp", '#include "Tvm_Ok.h"\n#include "fake/Fake.h"\n')
        put("tests/fake/Fake.h", "#pragma once\n")
        put("tests/platform/Tvm_Ok_test.cpp", '#include "Tvm_Ok.h"\n#include <gtest/gtest.h>\n#include "fake/Fake.h"\n')
        put("tests/values/Values_Ok_test.cpp", '#include "Values_Ok.h"\n#include "Tvm_Ok.h"\n')
        put("tests/solar/Solar_Ok_test.cpp", '#include "solar/solar.h"\n#include "regelung/regelung.h"\n')
        put("tests/menu/Menu_Ok_test.cpp", '#include "menu/menu.h"\n#include "solar/solar.h"\n#include "Tcc.h"\n')
        put("tests/KnownState_test.cpp", '#include "menu/menu.h"\n#include "Tvm_Ok.h"\n')
        put("tests/fuzz/Values_Ok_fuzz.cpp", '#include "menu/menu.h"\n')
        put("bench/Bench_Ok.cpp", '#include <anzeige/anzeige.h>\n#include "Values_Ok.h"\n')
        put("tests/floors/Floors_Specimen.cpp", '#include "Tvm_Ok.h"\n#include "menu/menu.h"\n')
        put("tests/platform/Tvm_Across_test.cpp", '#include "Values_Ok.h"\n')
        across = {"tests/platform/Tvm_Across_test.cpp": "reads what the platform wrote through a table",
                  "tests/values/Values_Clean_test.cpp": "no longer reaches above"}
        put("tests/values/Values_Clean_test.cpp", '#include "Values_Ok.h"\n')
        put("values/Values_Macro.cpp", '#define VALUES_OK_HEADER "Values_Ok.h"\n#include VALUES_OK_HEADER\n')
        if check(root, listed, across) != ["tests/values/Values_Clean_test.cpp: listed as a test across the floors, "
                                           "but includes none above its own: take it off the list"]:
            print("self-test: a clean tree was reported:", *check(root, listed, across), sep="\n  ")
            return 1
        del across["tests/values/Values_Clean_test.cpp"]
        put("values/Values_Bad.cpp", '#include "anzeige/anzeige.h"\n')
        put("values/Values_Framework.cpp", '#include "Values_Ok.h"\n#include "Tcc.h"\n')
        put("platform/Tvm_Values.cpp", '#include "Values_Ok.h"\n')
        put("platform/jni/Tvm_Bad.cpp", '#include "../../Application/src/bus/bus.h"\n')
        put(f"{APP}/solar/Solar_Bad.cpp", '\n#include "menu/menu.h"\n')
        put(f"{APP}/App_Root.h", "#pragma once\n")
        put(f"{APP}/heizung/Heizung_Root.cpp", '#include "App_Root.h"\n')
        os.remove(os.path.join(root, APP, "regelung/Regelung_Gone.cpp"))
        # An angle-bracket include, a macro include, one the check cannot follow.
        put("platform/Tvm_Angle.cpp", '#include <cstdint>\n#include <menu/menu.h>\n')
        put("values/Values_MacroBad.cpp", '#define AREA_HEADER <solar/solar.h>\n#include AREA_HEADER\n')
        put("ui/Gfx_Macro.cpp", '#include "Gfx.h"\n#include UNKNOWN_HEADER\n')
        # Floors beside each other, by a path written relative to the including file.
        put("ui/Gfx_Values.cpp", '#include "Gfx.h"\n#include "../values/Values_Ok.h"\n')
        put("bus/Bus_Gfx.cpp", '#include "Bus.h"\n#include "../ui/Gfx.h"\n')
        put("values/Values_Bus.cpp", '#include "../bus/Bus.h"\n')
        put("tests/ui/Gfx_Ok_test.cpp", '#include "Gfx.h"\n#include "../values/ValuesHelper.h"\n')
        # Tests: of a floor, of an area, a helper of a floor's folder, the fake platform.
        put("tests/platform/Tvm_Ok2_test.cpp", '#include "Tvm_Ok.h"\n#include "Values_Ok.h"\n')
        put("platform/Tvm_Ok2.h", "#pragma once\n")
        put("tests/solar/Solar_Bad_test.cpp", '#include "solar/solar.h"\n#include "menu/menu.h"\n')
        put("tests/values/ValuesHelper.h", '#pragma once\n#include "Tcc.h"\n')
        put("tests/fake/FakeBad.cpp", '#include "fake/Fake.h"\n#include <Values_Ok.h>\n')
        faults = check(root, listed, across)
        expected = ["values/Values_Bad.cpp:1:", "values/Values_Framework.cpp:2:", "platform/Tvm_Values.cpp:1:",
                    "platform/jni/Tvm_Bad.cpp:1:", f"{APP}/solar/Solar_Bad.cpp:2:",
                    f"{APP}/heizung/Heizung_Root.cpp:1:", f"{APP}/regelung/Regelung_Gone.cpp: listed exception",
                    "platform/Tvm_Angle.cpp:2: <menu/menu.h>", "values/Values_MacroBad.cpp:2: AREA_HEADER",
                    "ui/Gfx_Macro.cpp:2: UNKNOWN_HEADER: an include through a macro",
                    'ui/Gfx_Values.cpp:2: "../values/Values_Ok.h": ui/ includes a header of values/, a floor beside it',
                    'bus/Bus_Gfx.cpp:2: "../ui/Gfx.h": bus/ includes a header of ui/, a floor beside it',
                    'values/Values_Bus.cpp:1: "../bus/Bus.h": values/ includes a header of bus/, a floor beside it',
                    "tests/ui/Gfx_Ok_test.cpp:2:",
                    "tests/platform/Tvm_Ok2_test.cpp:2:", "tests/solar/Solar_Bad_test.cpp:2:",
                    "tests/values/ValuesHelper.h:2:", "tests/fake/FakeBad.cpp:2:"]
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
