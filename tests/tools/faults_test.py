"""The fault generator's line filter, its faults and its draw."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import faults  # noqa: E402

SOURCE = '''\
// A file of the firmware. if (a < b) in a comment is no rule.
#include "x.h"
#define N 3

namespace {

const Eintrag kTabelle[2] = {
    {1, 3, &A},
};

int32_t Grenze(int32_t a, int32_t b) {
  static_assert(sizeof(int32_t) == 4);
  int32_t summe;
  if (a < b) return a;
  {
  }
  Tcc_MeldeFehler(env, "Grenze", __FILE__, __LINE__,
                  "too high", 0, a + 1);
  for (int32_t i = 0; i < b; ++i) summe += kFeld[i];
  if (a == 1)
    summe = b;
  summe = a;
  /* summe = a + b;
     return a - b; */
  Melde("a > b");
  if (a > b) Tvm_JniKernel_PrintF("%d", names[a - 1]);
  return summe * 2;
}

}  // namespace
'''


def rules(text):
    return {r.line: r for r in faults.rule_lines("x.cpp", text)}


class RuleLines(unittest.TestCase):
    def test_the_rule_lines_of_a_file(self):
        found = rules(SOURCE)
        # The table's row, the comparison, the loop, the branch's condition and
        # its assignment, the returned product; not the comment, the include,
        # the macro, the table's head, the function's head, the static_assert,
        # the declaration, the braces, the logging (both its lines), the
        # assignment outside a branch, the block comment or a logging call
        # that is the body of a brace-less if.
        self.assertEqual(sorted(found), [8, 14, 19, 20, 21, 27])
        self.assertTrue(found[21].in_branch)
        self.assertEqual(found[14].text, "  if (a < b) return a;")

    def test_string_and_comment_contents_are_blanked_in_place(self):
        code, masked = faults.mask_lines('x = "a < b"; // c == d')[0]
        self.assertEqual(code, 'x = "a < b";')
        self.assertEqual(masked, 'x = "     ";')
        self.assertEqual(faults.mask_lines("int n = 1'000; char c = '<';")[0][1], "int n = 1'000; char c = ' ';")


def line_faults(text, known=frozenset()):
    code, masked = faults.mask_lines(text)[0]
    return faults.mutations(faults.RuleLine("x.cpp", 1, text, masked, True), known)


class Mutations(unittest.TestCase):
    CASES = [
        # (line, kind, a fault the kind must offer)
        ("  if (a < b) x = 1;", "cmp", "  if (a <= b) x = 1;"),
        ("  if (a >= b) x = 1;", "cmp", "  if (a > b) x = 1;"),
        ("  if (a == b) x = 1;", "cmp", "  if (a != b) x = 1;"),
        ("  y = a + 10;", "const", "  y = a + 11;"),
        ("  y = a + 10;", "const", "  y = a + 9;"),
        ("  y = a + 10;", "const", "  y = a + 100;"),
        ("  y = f(3, 7);", "const", "  y = f(7, 7);"),
        ("  y = a & 0x0F;", "const", "  y = a & 0x10;"),
        ("  y = a + b;", "arith", "  y = a - b;"),
        ("  y = a & b;", "arith", "  y = a | b;"),
        ("  y += a;", "arith", "  y -= a;"),
        ("  y = a << 2;", "arith", "  y = a >> 2;"),
        ("  ++n;", "arith", "  --n;"),
        ("  if (a && b) x = 1;", "logic", "  if (a || b) x = 1;"),
        ("  y = -1;", "const", "  y = 0;"),
        ("  y = -1;", "const", "  y = -2;"),
        ("  if (fertig) x = 1;", "logic", "  if (!fertig) x = 1;"),
        ("  while (Pruefe(a) & b) x = 1;", "logic", "  while (!(Pruefe(a) & b)) x = 1;"),
        ("  if (a && b->c(1)) x = 1;", "drop", "  if (a) x = 1;"),
        ("  if (k != nullptr && at < k->count) {", "drop", "  if (at < k->count) {"),
        ("  if (k != nullptr && at < k->count) {", "drop", "  if (k != nullptr) {"),
        ("  return a != nullptr &&", "drop", "  return "),   # the condition goes on below
        ("      b == c &&", "drop", "      "),
        ("  y = a * b + c;", "drop", "  y = a * b;"),
        ("  if (a && b->c(1)) x = 1;", "drop", "  if (b->c(1)) x = 1;"),
        ("  if (!fertig) x = 1;", "drop", "  if (fertig) x = 1;"),
        ("  y = basis + p->zuschlag[2];", "drop", "  y = basis;"),
        ("  if (a) x->feld = 1;", "drop", "  if (a) {}"),
        ("  for (int32_t n = 1; n <= anzahl; ++n) {", "bound", "  for (int32_t n = 1; n <= anzahl - 1; ++n) {"),
        ("  for (int32_t n = k; n > 0; --n) {", "bound", "  for (int32_t n = k; n > 0 + 1; --n) {"),
        ("  y = feld[i + 1];", "bound", "  y = feld[(i + 1) - 1];"),
        ("  y = feld[n];", "bound", "  y = feld[n - 1];"),
    ]

    def test_each_kind_offers_its_fault(self):
        for line, kind, new in self.CASES:
            with self.subTest(line=line, kind=kind):
                self.assertIn(new, line_faults(line).get(kind, []))

    def test_no_fault_in_what_is_not_a_rule(self):
        cases = [
            ("  y = f(\"a < b && c\");", "cmp"),
            ("  y = f(\"a < b && c\");", "logic"),
            ("  y = static_cast<int8_t>(a);", "cmp"),   # a template's brackets
            ("  Umgebung* env = Get(a & b);", "arith"),  # ...only the binary & is one
            ("  int32_t feld[3];", "bound"),              # an array declared
            ("  int32_t wert = a;", "drop"),              # a declaration's initial value
            ("  y = feld[0];", "bound"),                  # index 0 is the constant's fault
            ("  y = a + b * c;", "drop"),                 # a * c would change a term, not drop one
        ]
        for line, kind in cases:
            with self.subTest(line=line, kind=kind):
                got = line_faults(line).get(kind, [])
                if kind == "arith":
                    self.assertEqual(got, ["  Umgebung* env = Get(a | b);"])
                elif line == "  y = a + b * c;":
                    self.assertEqual(got, ["  {}"])
                else:
                    self.assertEqual(got, [])

    def test_siblings_of_the_other_unit_and_instance(self):
        known = frozenset({"TMax_C", "TMax_F", "TMin_C", "dTEin_K", "dTAus_K", "Sensor1_Nr", "Sensor2_Nr",
                           "TeilA", "TeilB"})
        cases = [
            ("  y = p->TMax_C;", ["  y = p->TMax_F;", "  y = p->TMin_C;"]),
            ("  y = p->dTEin_K;", ["  y = p->dTAus_K;"]),
            ("  y = p->Sensor2_Nr;", ["  y = p->Sensor1_Nr;"]),
            ("  y = p->Sensor9_Nr;", None),          # no such name: no fault
            ("  const TeilA* t = f(a);", None),       # a type: no fault
        ]
        for line, want in cases:
            with self.subTest(line=line):
                self.assertEqual(line_faults(line, known).get("sibling"), want)

    def test_the_faults_differ_from_the_line(self):
        for line, _, _ in self.CASES:
            for news in line_faults(line).values():
                self.assertNotIn(line, news)


class Draw(unittest.TestCase):
    def test_the_same_seed_draws_the_same_faults_and_ids_keep_across_line_shifts(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src"))
            with open(os.path.join(root, "src", "x.cpp"), "w") as fh:
                fh.write(SOURCE)
            saved = faults.ROOT
            faults.ROOT = root
            try:
                a = faults.draw("1", "src", 4, frozenset())
                b = faults.draw("1", "src", 4, frozenset())
                c = faults.draw("2", "src", None, frozenset())
            finally:
                faults.ROOT = saved
        self.assertEqual([(f.line, f.kind, f.new) for f in a], [(f.line, f.kind, f.new) for f in b])
        self.assertEqual(len(a), 4)
        self.assertEqual(len(c), 6)
        self.assertEqual(len({f.line for f in a}), 4)
        moved = faults.Fault(a[0].path, a[0].line + 7, a[0].kind, a[0].old, a[0].new)
        self.assertEqual(moved.id, a[0].id)

    def test_the_equivalents_file_is_read_by_file_old_and_new(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as fh:
            fh.write("# comment\n\nsrc/x.cpp\n-   if (a < b) return a;\n+   if (a <= b) return a;\n"
                     "= a equals b never here:\n= the caller passes a < b.\n")
        try:
            eq = faults.read_equivalents(fh.name)
        finally:
            os.remove(fh.name)
        self.assertEqual(eq, {("src/x.cpp", "if (a < b) return a;", "if (a <= b) return a;", None):
                              "a equals b never here: the caller passes a < b."})

    def test_a_judgement_of_a_repeated_line_holds_for_the_line_it_names(self):
        text = "int f(int a) {\n  a = 0;\n  if (a > 1) {\n    a = 0;\n  }\n  return a;\n}\n"
        rules = [r for r in faults.rule_lines("x.cpp", text) if r.text.strip() == "a = 0;"]
        self.assertEqual([(r.line, r.occ) for r in rules], [(2, 1), (4, 2)])
        first = faults.Fault("x.cpp", 2, "drop", "  a = 0;", "  ;", occ=1)
        second = faults.Fault("x.cpp", 4, "drop", "    a = 0;", "    ;", occ=2)
        self.assertNotEqual(first.id, second.id)
        self.assertEqual(first.id, faults.fault_id("x.cpp", "a = 0;", ";"))
        eq = {("x.cpp", "a = 0;", ";", 2): "the second is cleared again"}
        self.assertIsNone(faults.equivalent_reason(first, eq))
        self.assertEqual(faults.equivalent_reason(second, eq), "the second is cleared again")
        lines = ["x", "  a = 0;", "y", "  a = 0;"]
        self.assertEqual(faults.locate(lines, faults.Fault("x.cpp", 9, "drop", "  a = 0;", ";", occ=2)), 3)

    def test_every_judgement_of_the_project_names_a_line_that_stands(self):
        for (path, old, _, occ) in faults.read_equivalents():
            with open(os.path.join(faults.ROOT, path), encoding="utf-8") as fh:
                same = sum(1 for l in fh.read().split("\n") if l.strip() == old)
            self.assertGreaterEqual(same, occ or 1, "%s: no line '%s' (or not %s of them)" % (path, old, occ))

    def test_a_moved_line_is_found_by_its_text(self):
        fault = faults.Fault("x.cpp", 3, "cmp", "b", "c")
        self.assertEqual(faults.locate(["a", "b", "x", "y"], fault), 1)
        self.assertEqual(faults.locate(["a", "x", "b"], fault), 2)


if __name__ == "__main__":
    unittest.main()
