#!/usr/bin/env python3
"""Faults drawn at random into the firmware's rules, each built and run against the unit tests.

For a seed and a set of folders the generator lists the rule lines of the C++
sources (lines with a comparison, a constant, an arithmetic or bit operation, a
condition, an assignment in a branch, a loop bound or an index; not comments,
logging, includes, declarations, braces or asserts), shuffles them with the
seed and writes one fault on each drawn line, of a kind drawn from a fixed set.
Each fault is compiled alone (the one object, with the flags of the build
tree), put into a copy of the archive that holds the original object, linked
into a copy of the unit-test binary and run: a fault that fails a test, crashes
under the sanitizers or runs past the time-out is caught; one that passes every
test survived.

    tools/faults.py --seed 1 --count 30                  every default folder
    tools/faults.py --seed 1 --count 30 Application/src/solar
    tools/faults.py --list --seed 1 --count 5            the draw only
    tools/faults.py --rerun build/faults/results-seed1.json   its survivors again
    tools/faults.py --rerun 3fa81c07 9b1d22e4            faults by id

Survivors judged equivalent (they cannot change an output, a stored value, a
screen or a frame) are kept in tools/faults_equivalent.txt with the reason;
later draws count them apart and do not build them.
"""

import argparse
import concurrent.futures
import dataclasses
import hashlib
import json
import os
import random
import re
import shlex
import shutil
import signal
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FOLDERS = [
    "Application/src/regelung",
    "Application/src/solar",
    "Application/src/heizung",
    "Application/src/wmz",
    "Application/src/bus",
    "Application/src/sdkarte",
    "TavexControllerFramework",
    "values/Persistents_*",
]
EQUIVALENT_FILE = os.path.join(ROOT, "tools", "faults_equivalent.txt")
KINDS = ("cmp", "const", "arith", "logic", "drop", "bound", "sibling")

# ---------------------------------------------------------------------------
# Reading the sources: comments removed, string contents masked.


def mask_lines(text):
    """Per line: (code, masked). code has the comments blanked; masked has in
    addition the contents of string and character literals blanked. Both keep
    every column, so a position in one is a position in the source line."""
    lines = text.split("\n")
    out = []
    in_block = False
    for line in lines:
        code = list(line)
        masked = list(line)
        i = 0
        n = len(line)
        while i < n:
            c = line[i]
            if in_block:
                if line.startswith("*/", i):
                    code[i] = code[i + 1] = masked[i] = masked[i + 1] = " "
                    in_block = False
                    i += 2
                    continue
                code[i] = masked[i] = " "
                i += 1
                continue
            if line.startswith("//", i):
                for j in range(i, n):
                    code[j] = masked[j] = " "
                break
            if line.startswith("/*", i):
                code[i] = code[i + 1] = masked[i] = masked[i + 1] = " "
                in_block = True
                i += 2
                continue
            if c == '"' or (c == "'" and not (i > 0 and line[i - 1].isalnum())):
                # A string or character literal (a digit separator such as 1'000 is not one).
                j = i + 1
                while j < n and line[j] != c:
                    if line[j] == "\\":
                        masked[j] = " "
                        j += 1
                    if j < n:
                        masked[j] = " "
                    j += 1
                i = j + 1
                continue
            i += 1
        out.append(("".join(code).rstrip(), "".join(masked).rstrip()))
    return out


LOGGING = re.compile(r"^\s*(Tcc_MeldeFehler|MeldeFehler|Melde|Tvm_JniKernel_PrintF|printf|fprintf)\s*\(")
# A logging call anywhere in a line (the body of a brace-less if, say): the line is left alone.
LOGGING_ANYWHERE = re.compile(r"\b(Tcc_MeldeFehler|MeldeFehler|Melde|Tvm_JniKernel_PrintF|printf|fprintf)\s*\(")
SKIP_START = re.compile(
    r"^\s*(#|static_assert\b|assert\s*\(|namespace\b|using\b|template\b|typedef\b|"
    r"public:|private:|protected:|friend\b|extern\b)")
BRACES_ONLY = re.compile(r"^[\s{}();,]*$|^\s*\}?\s*else\s*\{?\s*$|^\s*\}\s*while\s*\(\s*\w+\s*\)\s*;\s*$")
BRANCH_HEAD = re.compile(r"^\s*(\}\s*)?(if|else|for|while|switch|do|case|default)\b")
NUMBER = re.compile(r"(?<![\w.'])(0[xX][0-9a-fA-F']+|\d[\d']*(?:\.\d+)?(?:[eE][-+]?\d+)?)([uUlLfF]*)(?![\w.'])")
IDENT = re.compile(r"[A-Za-z_]\w*")
# Operators, the longest first.
OPERATOR = re.compile(r"<<=|>>=|<=>|->\*|->|<=|>=|==|!=|&&|\|\||<<|>>|\+\+|--|\+=|-=|\*=|/=|%=|&=|\|=|\^=|::|"
                      r"[-+*/%&|^<>=!~?:]")
FEATURE = re.compile(r" (<=|>=|==|!=|<|>|\+|-|\*|/|%|&|\||\^|<<|>>|&&|\|\||\?|"
                     r"\+=|-=|\*=|/=|%=|&=|\|=|\^=|<<=|>>=) |\+\+|--|![\w(]|~[\w(]|\[[^\]]")
KEYWORD_COND = re.compile(r"\b(if|while|for|switch|case)\b")


@dataclasses.dataclass
class RuleLine:
    path: str        # relative to the project
    line: int        # 1-based
    text: str        # the source line
    masked: str      # the line with comments and literal contents blanked
    in_branch: bool  # inside an if, else, loop or switch
    occ: int = 1     # the how-manyth line of the file with this text (leading blanks aside)


def _block_kind(prefix, stack):
    p = prefix.strip()
    in_func = "func" in stack
    if re.match(r"(namespace|extern)\b", p):
        return "ns"
    if re.search(r"(=|\breturn|\(|,|\[\])\s*$", p) or re.search(r"\]\s*$", p) and not in_func:
        return "init"
    if re.match(r"(enum|union)\b", p) or (re.match(r"(struct|class)\b", p) and "(" not in p):
        return "type"
    if BRANCH_HEAD.match(p) or p.startswith("}") and "else" in p:
        return "branch"
    if re.match(r"(case|default)\b", p):
        return "branch"
    if not in_func:
        return "func" if p.endswith(")") or re.search(r"\)\s*(const|noexcept|override|final)\s*$", p) or \
            re.search(r"\)\s*->\s*[\w:<>*& ]+$", p) else "init" if p else "block"
    return "block"


def rule_lines(path, text):
    """The rule lines of one source file."""
    result = []
    stack = []          # kinds of the open braces
    prefix = ""         # the code of the current statement before any brace
    stmt = ""           # the code of the current statement
    logging = False
    prev_head = False   # the previous code line was a brace-less if/else/for/while head
    for number, (code, masked) in enumerate(mask_lines(text), start=1):
        stripped = masked.strip()
        starts_statement = stmt.strip() == ""
        if (starts_statement and LOGGING.match(masked)) or LOGGING_ANYWHERE.search(masked):
            logging = True
        in_func = "func" in stack
        in_init = bool(stack) and stack[-1] == "init"
        branch_here = prev_head or any(k == "branch" for k in stack) or \
            bool(BRANCH_HEAD.match(stmt + " " + masked if not starts_statement else masked))
        keep = (stripped and not logging and not SKIP_START.match(masked) and not BRACES_ONLY.match(masked)
                and "assert" not in masked.lower() and (in_func or in_init))
        if keep:
            has_feature = bool(FEATURE.search(" " + masked + " ")) or bool(NUMBER.search(masked)) or \
                bool(KEYWORD_COND.search(masked)) or (branch_here and re.search(r"[\w\]] = ", masked))
            if has_feature:
                result.append(RuleLine(path, number, None, masked, branch_here))
        # Follow the braces and statements through the line.
        for ch in masked:
            if ch == "{":
                stack.append(_block_kind(prefix, stack))
                prefix = ""
                stmt = ""
            elif ch == "}":
                if stack:
                    stack.pop()
                prefix = ""
                stmt = ""
                logging = False
            elif ch == ";":
                if not (stmt.lstrip().startswith("for") and stmt.count("(") > stmt.count(")")):
                    prefix = ""
                    stmt = ""
                    logging = False
                else:
                    stmt += ch
                    prefix += ch
            else:
                stmt += ch
                prefix += ch
        if stripped.startswith("#"):
            prefix = stmt = ""
        else:
            prefix += " "
            stmt += " "
        s = stmt.strip()
        prev_head = bool(re.match(r"(\}\s*)?(if|else|for|while)\b", s)) and s.count("(") == s.count(")") and \
            (s.endswith(")") or s.endswith("else"))
    lines = text.split("\n")
    for r in result:
        r.text = lines[r.line - 1]
        r.occ = sum(1 for l in lines[:r.line] if l.strip() == r.text.strip())
    return result


# ---------------------------------------------------------------------------
# The faults of one line.


@dataclasses.dataclass
class Fault:
    path: str
    line: int
    kind: str
    old: str
    new: str
    folder: str = ""
    occ: int = 1     # which of the file's lines with the old text (1: the first)

    @property
    def id(self):
        return fault_id(self.path, self.old, self.new, self.occ)


def fault_id(path, old, new, occ=1):
    parts = [path, old.strip(), new.strip()]
    if occ > 1:
        parts.append("@%d" % occ)
    return hashlib.sha1("\0".join(parts).encode()).hexdigest()[:8]


def _replace(line, start, end, text):
    return line[:start] + text + line[end:]


def _operators(masked):
    """(start, end, op) of each operator outside literals, with whether it
    stands with a space on both sides (a binary operator in this code's
    layout)."""
    result = []
    for m in OPERATOR.finditer(masked):
        s, e = m.span()
        spaced = s > 0 and masked[s - 1] == " " and (e == len(masked) or masked[e] == " ")
        result.append((s, e, m.group(), spaced))
    return result


def _primary_end(masked, i):
    """End of the primary expression (a name or literal with member accesses,
    calls and indexes) that starts at i; i itself when none starts there."""
    n = len(masked)
    j = i
    while j < n and masked[j] in "!~*&-" and j + 1 < n and masked[j + 1] not in " =":
        j += 1
    m = re.compile(r"[\w']+(?:\.\d+)?").match(masked, j)
    if not m:
        if j < n and masked[j] == "(":
            k = _match_close(masked, j)
            if k < 0:
                return i
            j = k + 1
        elif j < n and masked[j] == '"':
            k = masked.find('"', j + 1)
            if k < 0:
                return i
            j = k + 1
        else:
            return i
    else:
        j = m.end()
    while j < n:
        if masked[j] in "([":
            k = _match_close(masked, j)
            if k < 0:
                return i
            j = k + 1
        elif masked.startswith("->", j) or masked.startswith("::", j):
            m = re.compile(r"[\w]+").match(masked, j + 2)
            if not m:
                break
            j = m.end()
        elif masked[j] == "." and j + 1 < n and (masked[j + 1].isalpha() or masked[j + 1] == "_"):
            m = re.compile(r"\w+").match(masked, j + 1)
            j = m.end()
        else:
            break
    return j


def _match_close(s, i):
    pairs = {"(": ")", "[": "]", "{": "}"}
    depth = 0
    for j in range(i, len(s)):
        if s[j] in "([{":
            depth += 1
        elif s[j] in ")]}":
            depth -= 1
            if depth == 0:
                return j if s[j] == pairs[s[i]] else -1
    return -1


def _match_open(s, i):
    depth = 0
    for j in range(i, -1, -1):
        if s[j] in ")]}":
            depth += 1
        elif s[j] in "([{":
            depth -= 1
            if depth == 0:
                return j
    return -1


def _number_value(lit):
    body = lit.replace("'", "")
    if body.lower().startswith("0x"):
        return int(body, 16), "hex"
    if re.fullmatch(r"\d+", body):
        return int(body, 10), "dec"
    return float(body), "float"


def _format_number(value, form, original):
    if form == "hex":
        digits = len(original.replace("'", "")) - 2
        return "0x%0*X" % (digits, value) if value >= 0 else "-0x%X" % -value
    if form == "float":
        text = repr(float(value))
        return text
    return str(value)


SIBLING_PAIRS = [
    (r"_C$", "_F"), (r"_F$", "_C"), (r"_K$", "_R"), (r"_R$", "_K"),
    (r"Celsius", "Fahrenheit"), (r"Fahrenheit", "Celsius"),
    (r"Ein(?=[A-Z_]|$)", "Aus"), (r"Aus(?=[A-Z_]|$)", "Ein"), (r"An(?=[A-Z_]|$)", "Aus"), (r"Aus(?=[A-Z_]|$)", "An"),
    (r"Auf(?=[A-Z_]|$)", "Zu"), (r"Zu(?=[A-Z_]|$)", "Auf"),
    (r"Min(?=[A-Z_]|$)", "Max"), (r"Max(?=[A-Z_]|$)", "Min"), (r"min", "max"), (r"max", "min"),
    (r"MIN", "MAX"), (r"MAX", "MIN"),
    (r"Start(?=[A-Z_]|$)", "Ende"), (r"Ende(?=[A-Z_]|$)", "Start"),
    (r"(?<=[a-z])A(?=[A-Z_]|$)", "B"), (r"(?<=[a-z])B(?=[A-Z_]|$)", "A"),
    (r"^lo$", "hi"), (r"^hi$", "lo"),
]


def sibling_names(name, known):
    """The names of the other unit or the other instance that the code knows."""
    found = []
    for pattern, repl in SIBLING_PAIRS:
        for m in re.finditer(pattern, name):
            other = name[:m.start()] + repl + name[m.end():]
            if other != name and other in known and other not in found:
                found.append(other)
    for m in re.finditer(r"\d+", name):
        value = int(m.group())
        for other_value in (value + 1, value - 1):
            if other_value < 0:
                continue
            other = name[:m.start()] + str(other_value) + name[m.end():]
            if other != name and other in known and other not in found:
                found.append(other)
    return found


ASSIGN_STATEMENT = re.compile(
    r"(?:(?<=^)|(?<=[;:)]\s)|(?<=\{\s)|(?<=\belse\s))\s*"
    r"((?:\*\s*)?[A-Za-z_][\w.\[\]>()-]*?)\s(=|\+=|-=|\*=|/=|%=|&=|\|=|\^=|<<=|>>=)\s[^;]*;")


def mutations(rule, known=frozenset()):
    """Every fault of the fixed kinds that can be written on the line: a dict
    kind -> list of new lines (each different from the old one)."""
    line = rule.text
    masked = rule.masked
    found = {k: [] for k in KINDS}

    def add(kind, new):
        if new != line and new not in found[kind]:
            found[kind].append(new)

    ops = _operators(masked)
    loop_head = re.match(r"\s*(\}\s*)?(for|while)\s*\(", masked) is not None

    for s, e, op, spaced in ops:
        # Comparisons moved at their limit or turned over.
        if spaced and op in ("<", "<=", ">", ">=", "==", "!="):
            other = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}[op]
            add("cmp", _replace(line, s, e, other))
        # Arithmetic and bit operators.
        swaps = {"+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "%": ["/"], "&": ["|"], "|": ["&"], "^": ["|"],
                 "<<": [">>"], ">>": ["<<"], "+=": ["-="], "-=": ["+="], "*=": ["/="], "/=": ["*="],
                 "|=": ["&="], "&=": ["|="], "^=": ["|="], "<<=": [">>="], ">>=": ["<<="]}
        if spaced and op in swaps:
            for other in swaps[op]:
                add("arith", _replace(line, s, e, other))
        if op in ("++", "--"):
            add("arith", _replace(line, s, e, "--" if op == "++" else "++"))
        # And and or swapped.
        if spaced and op in ("&&", "||"):
            add("logic", _replace(line, s, e, "||" if op == "&&" else "&&"))
        # A term dropped: one side of an and/or, the right term of a sum or a
        # bit operation, a negation.
        if spaced and op in ("+", "-", "|", "&", "^"):
            r_end = _primary_end(masked, e + 1)
            if r_end > e + 1 and _ends_term(masked, r_end, op):
                add("drop", _replace(line, s - 1, r_end, ""))
        if spaced and op in ("&&", "||"):
            l_start, r_end = _operands(masked, s, e)
            if l_start is not None:
                add("drop", _replace(line, l_start, e + 1, ""))
            if r_end is not None:
                add("drop", _replace(line, s - 1, r_end, ""))
        if op == "!" and e < len(masked) and masked[e] not in "=" and (s == 0 or masked[s - 1] != "!"):
            add("drop", _replace(line, s, e, ""))
        # A loop's bound cut by one.
        if loop_head and spaced and op in ("<", "<=", ">", ">="):
            r_end = _bound_end(masked, e + 1)
            if r_end > e + 1:
                operand = line[e + 1:r_end]
                simple = _primary_end(masked, e + 1) == r_end
                cut = " - 1" if op in ("<", "<=") else " + 1"
                text = operand if simple else "(" + operand + ")"
                add("bound", _replace(line, e + 1, r_end, text + cut))

    # A bare condition turned over.
    for m in re.finditer(r"\b(if|while)\s*\(", masked):
        open_ = m.end() - 1
        close = _match_close(masked, open_)
        if close < 0:
            continue
        inner = masked[open_ + 1:close]
        if inner.startswith("!") or re.search(r"&&|\|\||[=<>]=| [<>] |\?", inner):
            continue
        text = line[open_ + 1:close]
        simple = _primary_end(masked, open_ + 1) == close
        add("logic", _replace(line, open_ + 1, close, "!" + text if simple else "!(" + text + ")"))

    # Constants changed.
    numbers = []
    values = []
    for m in NUMBER.finditer(masked):
        s, e, lit = m.start(1), m.end(1), m.group(1)
        try:
            value, form = _number_value(lit)
        except ValueError:
            continue
        if s > 0 and masked[s - 1] == "-" and (s < 2 or masked[s - 2] in " ([{,=!<>?:"):
            s, value = s - 1, -value  # a negative constant
        numbers.append((s, e, lit))
        values.append((value, form))
    for (s, e, lit), val in zip(numbers, values):
        if val is None:
            continue
        value, form = val
        candidates = [value + 1]
        if value != 0:
            candidates.append(value - 1)
        if value != 0:
            candidates.append(value * 10)
        for other in values:
            if other is not None and other[0] != value and other[1] != "float" and form != "float":
                candidates.append(other[0])
        for c in candidates:
            if form != "float":
                c = int(c)
            add("const", _replace(line, s, e, _format_number(c, form, lit)))

    # An index cut by one.
    for m in re.finditer(r"(?<=[\w\])])\[", masked):
        s = m.start()
        close = _match_close(masked, s)
        if close < 0:
            continue
        inner = masked[s + 1:close]
        if not inner.strip() or re.fullmatch(r"\s*0\s*", inner):
            continue
        before = masked[:s]
        if re.search(r"(^|[\s(,])(const\s+|static\s+|constexpr\s+)*[A-Za-z_][\w:<>]*[*&]?\s+[A-Za-z_]\w*$", before) \
                and not re.search(r"\b(return|case|else|delete)\s+\w+$", before):
            continue  # an array declared
        simple = _primary_end(masked, s + 1) == close
        text = line[s + 1:close]
        add("bound", _replace(line, s + 1, close, (text if simple else "(" + text + ")") + " - 1"))

    # An assignment dropped.
    for m in ASSIGN_STATEMENT.finditer(masked):
        lhs = m.group(1)
        if re.match(r"(return|case|const|auto|static)\b", lhs):
            continue
        start = m.start(1)
        before = masked[:start]
        if re.search(r"[A-Za-z_][\w:<>]*[*&]?\s+$", before) and not re.search(r"(\belse|\breturn|\bdo)\s+$", before):
            continue  # a declaration with its initial value
        add("drop", _replace(line, start, m.end(), "{}"))

    # A field of the other unit or the other instance.
    if known:
        for m in IDENT.finditer(masked):
            if re.match(r"[*&]*\s+[A-Za-z_]|[*&]*>", masked[m.end():]):
                continue  # a type
            for other in sibling_names(m.group(), known):
                add("sibling", _replace(line, m.start(), m.end(), other))

    return {k: v for k, v in found.items() if v}


def _ends_term(masked, i, op):
    """Whether the term of op that ends at i can be dropped alone: what
    follows binds less tightly than op."""
    rest = masked[i:].lstrip()
    if rest == "" or rest[0] in ");],?" or rest.startswith(": ") or rest.startswith("&&") or rest.startswith("||"):
        return True
    if op in ("+", "-"):
        return re.match(r"([-+]|<=|>=|==|!=|<<|>>|<|>|&|\||\^) ", rest) is not None
    return re.match(r"(\%s) " % op, rest) is not None or (op == "&" and rest.startswith("| "))


def _is_assignment(masked, i):
    return masked[i] == "=" and (i == 0 or masked[i - 1] not in "=!<>+-*/%&|^") and \
        (i + 1 >= len(masked) or masked[i + 1] != "=")


def _operands(masked, s, e):
    """The start of the left operand and the end of the right operand of the
    and/or at s..e, each None when it does not lie whole on the line."""
    depth = 0
    j = s - 1
    left = None
    while j >= 0:
        c = masked[j]
        if c in ")]":
            depth += 1
        elif c in "([{":
            if depth == 0:
                left = j + 1
                break
            depth -= 1
        elif depth == 0 and (c in ",?;" or masked.startswith("&&", j - 1) or masked.startswith("||", j - 1) or
                             _is_assignment(masked, j) or (c == ":" and masked[j - 1:j + 1] != "::" and
                                                           masked[j:j + 2] != "::")):
            left = j + 1
            break
        elif depth == 0 and re.match(r"\breturn\b", masked[j:]) and (j == 0 or not masked[j - 1].isalnum()):
            left = j + 6
            break
        j -= 1
    if j < 0 and depth == 0:
        left = 0
    if left is not None:
        while left < s and masked[left] == " ":
            left += 1
        if left >= s - 1 or masked[left:s].strip() in ("", "return"):
            left = None
    depth = 0
    j = e
    right = None
    while j < len(masked):
        c = masked[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                right = j
                break
            depth -= 1
        elif depth == 0 and (c in ",?;" or masked.startswith("&&", j) or masked.startswith("||", j) or
                             (c == ":" and masked[j:j + 2] != "::" and masked[j - 1:j + 1] != "::")):
            right = j
            break
        j += 1
    if j >= len(masked) and depth == 0:
        right = len(masked)
    if right is not None:
        while right > e and masked[right - 1] == " ":
            right -= 1
        if right <= e + 1:
            right = None
    return left, right


def _bound_end(masked, i):
    """End of a loop condition's right operand starting at i."""
    depth = 0
    j = i
    while j < len(masked):
        c = masked[j]
        if c in "([":
            depth += 1
        elif c in ")]":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and (c == ";" or masked.startswith("&&", j) or masked.startswith("||", j)):
            break
        j += 1
    while j > i and masked[j - 1] == " ":
        j -= 1
    return j


# ---------------------------------------------------------------------------
# The draw.


def folder_files(folder):
    """The C++ sources of a folder (a path relative to the project, with a
    glob in its last part), sorted."""
    import glob
    result = []
    for entry in sorted(glob.glob(os.path.join(ROOT, folder))):
        if os.path.isdir(entry):
            for dirpath, dirnames, filenames in os.walk(entry):
                dirnames.sort()
                for f in sorted(filenames):
                    if f.endswith(".cpp"):
                        result.append(os.path.relpath(os.path.join(dirpath, f), ROOT))
        elif entry.endswith(".cpp"):
            result.append(os.path.relpath(entry, ROOT))
    return result


def known_names(build_dir=None):
    """Every identifier of the firmware's sources and generated headers."""
    names = set()
    roots = [os.path.join(ROOT, d) for d in ("Application", "TavexControllerFramework", "values", "platform", "bus", "ui")]
    if build_dir and os.path.isdir(os.path.join(build_dir, "generated")):
        roots.append(os.path.join(build_dir, "generated"))
    for r in roots:
        for dirpath, _, filenames in os.walk(r):
            for f in filenames:
                if f.endswith((".h", ".cpp")):
                    with open(os.path.join(dirpath, f), encoding="utf-8", errors="replace") as fh:
                        names.update(IDENT.findall(fh.read()))
    return frozenset(names)


def folder_rule_lines(folder):
    lines = []
    for path in folder_files(folder):
        with open(os.path.join(ROOT, path), encoding="utf-8") as fh:
            lines.extend(rule_lines(path, fh.read()))
    return lines


def draw(seed, folder, count, known):
    """The faults of one folder for a seed: the rule lines shuffled, one
    fault of a drawn kind on each of the first count lines that take one."""
    lines = folder_rule_lines(folder)
    rng = random.Random("%s/%s" % (seed, folder))
    rng.shuffle(lines)
    faults = []
    for rule in lines:
        if count is not None and len(faults) >= count:
            break
        muts = mutations(rule, known)
        if not muts:
            continue
        kind = rng.choice(sorted(muts))
        new = rng.choice(muts[kind])
        faults.append(Fault(rule.path, rule.line, kind, rule.text, new, folder, rule.occ))
    return faults


def all_faults(folder, known):
    """Every fault the generator can write in a folder (to find one by id)."""
    for rule in folder_rule_lines(folder):
        for kind, news in sorted(mutations(rule, known).items()):
            for new in news:
                yield Fault(rule.path, rule.line, kind, rule.text, new, folder, rule.occ)


# ---------------------------------------------------------------------------
# Survivors judged equivalent.


def read_equivalents(path=EQUIVALENT_FILE):
    """{(file, old, new, occ): reason}. The file holds blocks separated by
    blank lines: the file's path, '- ' the old line, '+ ' the new line, '= '
    the reason (which may run over several '= ' lines), and where the old
    text stands on more than one line of the file '@ N', the N-th of them
    (without it the judgement holds for every such line: occ is None). '#'
    starts a comment."""
    result = {}
    if not os.path.exists(path):
        return result
    with open(path, encoding="utf-8") as fh:
        blocks = re.split(r"\n\s*\n", fh.read())
    for block in blocks:
        lines = [l for l in block.split("\n") if l.strip() and not l.startswith("#")]
        if not lines:
            continue
        file = lines[0].strip()
        old = [l[2:] for l in lines if l.startswith("- ")]
        new = [l[2:] for l in lines if l.startswith("+ ")]
        reason = " ".join(l[2:].strip() for l in lines if l.startswith("= "))
        occ = [l[2:].strip() for l in lines if l.startswith("@ ")]
        if len(old) != 1 or len(new) != 1 or not reason or len(occ) > 1 or (occ and not occ[0].isdigit()):
            raise SystemExit("%s: a block needs a path, one '- ' line, one '+ ' line, a '= ' reason and at most "
                             "one '@ N':\n%s" % (path, block))
        result[(file, old[0].strip(), new[0].strip(), int(occ[0]) if occ else None)] = reason
    return result


def equivalent_reason(fault, equivalents):
    """The reason a fault is judged equivalent, or None."""
    key = (fault.path, fault.old.strip(), fault.new.strip())
    reason = equivalents.get(key + (None,))
    return reason if reason is not None else equivalents.get(key + (fault.occ,))


# ---------------------------------------------------------------------------
# Building and running one fault.


class Tree:
    """What the build tree knows: the compile command of each source, the
    archive of each object, the test binary's link command."""

    def __init__(self, build_dir, use_lld=True):
        self.dir = os.path.abspath(build_dir)
        with open(os.path.join(self.dir, "compile_commands.json"), encoding="utf-8") as fh:
            self.compile = {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in json.load(fh)}
        self.archive_of = self._archives()
        link = subprocess.run(["ninja", "-C", self.dir, "-t", "commands", "tests/tavex_unit_tests"],
                              check=True, capture_output=True, text=True).stdout.strip().split("\n")[-1]
        self.link = link
        self.use_lld = use_lld and shutil.which("ld.lld") is not None
        self.binary = os.path.join(self.dir, "tests", "tavex_unit_tests")

    def _archives(self):
        """{object path relative to the tree: archive path relative to the tree}."""
        text = open(os.path.join(self.dir, "build.ninja"), encoding="utf-8").read().replace("$\n", "")
        result = {}
        for line in text.split("\n"):
            m = re.match(r"build (\S+\.a): \S*STATIC_LIBRARY_LINKER\S* (.*)$", line)
            if not m:
                continue
            inputs = m.group(2).split(" | ")[0].split(" || ")[0].split()
            for obj in inputs:
                result[obj.replace("$:", ":")] = m.group(1)
        return result

    def compile_command(self, source):
        entry = self.compile.get(os.path.realpath(os.path.join(ROOT, source)))
        if entry is None:
            raise SystemExit("%s: not in %s/compile_commands.json" % (source, self.dir))
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        return entry["directory"], args, entry.get("output")


def build_and_run(tree, fault, work, quick_filter, rest_filters, timeout):
    """Builds the fault into its own test binary and runs it. Returns
    (status, detail, seconds, steps): status 'nocompile', 'caught', 'timeout'
    or 'survived'; steps the seconds of each step."""
    t0 = time.monotonic()
    steps = {}

    def step(name, since):
        steps[name] = round(time.monotonic() - since, 1)
        return time.monotonic()

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "src"))
    source = os.path.join(ROOT, fault.path)
    with open(source, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    index = locate(lines, fault)
    lines[index] = fault.new
    copy = os.path.join(work, "src", os.path.basename(source))
    with open(copy, "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines))

    directory, args, output = tree.compile_command(fault.path)
    obj_rel = None
    new_args = []
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a in ("-MD", "-MMD"):
            i += 1
            continue
        if a == "-o":
            obj_rel = args[i + 1]
            i += 2
            continue
        if os.path.realpath(os.path.join(directory, a)) == os.path.realpath(source):
            new_args.append(copy)
            i += 1
            continue
        new_args.append(a)
        i += 1
    obj_rel = obj_rel or output
    obj = os.path.join(work, os.path.basename(obj_rel))
    src_dir = os.path.dirname(source)
    new_args[1:1] = ["-iquote", src_dir, "-fmacro-prefix-map=%s=%s" % (os.path.join(work, "src"), src_dir)]
    new_args += ["-o", obj]
    t = time.monotonic()
    r = subprocess.run(new_args, cwd=directory, capture_output=True, text=True)
    t = step("compile", t)
    if r.returncode != 0:
        return "nocompile", first_error(r.stderr), time.monotonic() - t0, steps

    archive_rel = tree.archive_of.get(obj_rel)
    if archive_rel is None:
        raise SystemExit("%s: no archive holds %s" % (fault.path, obj_rel))
    archive = os.path.join(work, os.path.basename(archive_rel))
    shutil.copyfile(os.path.join(tree.dir, archive_rel), archive)
    subprocess.run(["ar", "r", archive, obj], check=True, capture_output=True)
    binary = os.path.join(work, "tavex_unit_tests")
    link = link_command(tree, archive_rel, archive, binary)
    r = subprocess.run(link, shell=True, cwd=tree.dir, capture_output=True, text=True)
    t = step("link", t)
    if r.returncode != 0:
        return "nocompile", "link: " + first_error(r.stderr), time.monotonic() - t0, steps
    os.remove(archive)
    os.remove(obj)

    for label, gtest_filter, env in [("quick", quick_filter, True)] + rest_filters:
        if gtest_filter is None:
            continue
        status, detail = run_tests(binary, gtest_filter, env, timeout, work)
        t = step(label, t)
        if status != "passed":
            return status, "%s run: %s" % (label, detail), time.monotonic() - t0, steps
    return "survived", "", time.monotonic() - t0, steps


def locate(lines, fault):
    """The index of the fault's line: its number, or the nearest line with its
    old text when lines moved."""
    i = fault.line - 1
    if 0 <= i < len(lines) and lines[i] == fault.old:
        return i
    same = [j for j, l in enumerate(lines) if l == fault.old]
    if not same:
        raise RuntimeError("%s:%d: the line is no longer there: %s" % (fault.path, fault.line, fault.old.strip()))
    if len(same) >= fault.occ > 1:
        return same[fault.occ - 1]
    return min(same, key=lambda j: abs(j - i))


def link_command(tree, archive_rel, archive, binary):
    # The link itself, without ninja's chain around it (the no-op, the test discovery after it).
    cmd = [c for c in tree.link.split(" && ") if " -o " in c][0]
    tokens = shlex.split(cmd)
    out = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "-o":
            out += ["-o", binary]
            i += 2
            continue
        if t == archive_rel or os.path.normpath(t) == os.path.normpath(archive_rel):
            out.append(archive)
        else:
            out.append(t)
        i += 1
    if tree.use_lld:
        out.insert(1, "-fuse-ld=lld")
    return " ".join(shlex.quote(t) for t in out)


def first_error(stderr):
    for line in stderr.split("\n"):
        if "error" in line:
            return line.strip()[:300]
    return stderr.strip().split("\n")[0][:300] if stderr.strip() else ""


# The test runs under way (in sessions of their own, so an interrupt of the
# generator ends them by their group).
RUNNING = set()


def run_tests(binary, gtest_filter, stack_after_return, timeout, cwd):
    env = dict(os.environ)
    if stack_after_return:
        env["ASAN_OPTIONS"] = "detect_stack_use_after_return=1"
    env.pop("GTEST_FILTER", None)
    p = subprocess.Popen([binary, "--gtest_filter=" + gtest_filter, "--gtest_brief=1"], cwd=cwd, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace",
                         start_new_session=True)
    RUNNING.add(p)
    try:
        out, _ = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        return "timeout", "no end after %d s" % timeout
    finally:
        RUNNING.discard(p)
    if p.returncode == 0:
        return "passed", ""
    return "caught", failure_summary(out, p.returncode)


def failure_summary(out, code):
    failed = re.findall(r"^\[  FAILED  \] (\S+)", out, re.M)
    if failed:
        return "failed " + failed[0] + ("" if len(failed) == 1 else " and %d more" % (len(set(failed)) - 1))
    m = re.search(r"(AddressSanitizer|UndefinedBehaviorSanitizer|runtime error)[^\n]*", out)
    if m:
        return m.group(0)[:200]
    return "exit %d" % code


# ---------------------------------------------------------------------------
# Which tests run first for a folder.


def test_area(folder):
    if folder.startswith("Application/src/"):
        return "tests/" + folder.split("/")[2], "*_test.cpp"
    if folder.startswith("TavexControllerFramework"):
        return "tests/framework", "*_test.cpp"
    if folder.startswith("values/"):
        return "tests/values", os.path.basename(folder) + "_test.cpp"
    return None, None


def suites_of(folder):
    import fnmatch
    area, pattern = test_area(folder)
    if area is None or not os.path.isdir(os.path.join(ROOT, area)):
        return []
    suites = []
    for f in sorted(os.listdir(os.path.join(ROOT, area))):
        if not fnmatch.fnmatch(f, pattern):
            continue
        text = open(os.path.join(ROOT, area, f), encoding="utf-8").read()
        for m in re.finditer(r"\bTEST(?:_F|_P)?\s*\(\s*(\w+)\s*,", text):
            if m.group(1) not in suites:
                suites.append(m.group(1))
    return suites


def walks_filter():
    text = open(os.path.join(ROOT, "tests", "CMakeLists.txt"), encoding="utf-8").read()
    m = re.search(r'set\(TAVEX_WALKS "([^"]*)"\)', text)
    return m.group(1) if m else ""


def filters_for(folder):
    """(quick, rest): the folder's own suites first; then every other test as
    CI runs them (in one process, and the store's walks apart)."""
    walks = walks_filter()
    suites = suites_of(folder)
    if not suites:
        return None, [("all", "-" + walks, True), ("walks", walks, False)]
    patterns = [p for s in suites for p in (s + ".*", "*/" + s + ".*")]
    quick = ":".join(patterns) + "-" + walks
    rest = [("rest", "-" + walks + ":" + ":".join(patterns), True), ("walks", walks, False)]
    return quick, rest


# ---------------------------------------------------------------------------
# The tree, the runs and the report.


def ensure_tree(build_dir, configure, jobs):
    if configure and not os.path.exists(os.path.join(build_dir, "build.ninja")):
        env = dict(os.environ)
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                        "-DTAVEX_SANITIZE=ON", "-DTAVEX_BUILD_HOST=OFF", "-DCMAKE_C_COMPILER=clang",
                        "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_CXX_FLAGS_DEBUG=-g1", "-DCMAKE_C_FLAGS_DEBUG=-g1",
                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], check=True, env=env, stdout=subprocess.DEVNULL)
    if not os.path.exists(os.path.join(build_dir, "compile_commands.json")):
        subprocess.run(["cmake", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", build_dir], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "tavex_unit_tests", "-j", str(jobs)], check=True,
                   stdout=subprocess.DEVNULL)


def resolve_ids(ids, folders, known, build_dir):
    """Faults by id: from the results files of the tree, else from every
    fault the folders can take."""
    wanted = set(ids)
    found = {}
    results_dir = build_dir
    if os.path.isdir(results_dir):
        for f in sorted(os.listdir(results_dir)):
            if f.startswith("results") and f.endswith(".json"):
                for r in json.load(open(os.path.join(results_dir, f), encoding="utf-8"))["faults"]:
                    if r["id"] in wanted and r["id"] not in found:
                        found[r["id"]] = fault_from(r)
    for folder in folders:
        if wanted <= set(found):
            break
        for fault in all_faults(folder, known):
            if fault.id in wanted and fault.id not in found:
                found[fault.id] = fault
    missing = wanted - set(found)
    if missing:
        raise SystemExit("no fault with the id " + ", ".join(sorted(missing)))
    return [found[i] for i in ids]


def fault_from(r):
    return Fault(r["file"], r["line"], r["kind"], r["old"], r["new"], r.get("folder", ""), r.get("occ", 1))


def folder_of(path, folders):
    import fnmatch
    for f in folders:
        if fnmatch.fnmatch(path, f + "/*") or fnmatch.fnmatch(path, f + "*"):
            return f
    return os.path.dirname(path)


def report(results, folders, out):
    w = out.write
    w("%-28s %6s %9s %7s %8s %10s %8s %7s\n" % ("folder", "drawn", "nocompile", "caught", "timeout", "equivalent",
                                                 "survived", "caught%"))
    total = {k: 0 for k in ("drawn", "nocompile", "caught", "timeout", "equivalent", "survived")}
    for folder in folders:
        rs = [r for r in results if r["folder"] == folder]
        if not rs:
            continue
        row = count(rs)
        for k in total:
            total[k] += row[k]
        w(format_row(folder, row))
    if len([f for f in folders if any(r["folder"] == f for r in results)]) > 1:
        w(format_row("all", total))
    survivors = [r for r in results if r["status"] == "survived"]
    if survivors:
        w("\nsurvivors:\n")
        for r in survivors:
            occ = r.get("occ", 1)
            w("%s:%d  [%s %s%s]\n  - %s\n  + %s\n" % (r["file"], r["line"], r["id"], r["kind"],
                                                       " @ %d" % occ if occ > 1 else "", r["old"].strip(),
                                                       r["new"].strip()))
    timeouts = [r for r in results if r["status"] == "timeout"]
    if timeouts:
        w("\ncaught by the time-out:\n")
        for r in timeouts:
            w("%s:%d  [%s %s]\n" % (r["file"], r["line"], r["id"], r["kind"]))


def count(rs):
    row = {k: sum(1 for r in rs if r["status"] == k) for k in ("nocompile", "timeout", "equivalent", "survived")}
    row["caught"] = sum(1 for r in rs if r["status"] in ("caught", "timeout"))
    row["drawn"] = len(rs)
    return row


def format_row(name, row):
    judged = row["drawn"] - row["nocompile"] - row["equivalent"]
    pct = "%.0f %%" % (100.0 * row["caught"] / judged) if judged else "-"
    return "%-28s %6d %9d %7d %8d %10d %8d %7s\n" % (name, row["drawn"], row["nocompile"], row["caught"],
                                                      row["timeout"], row["equivalent"], row["survived"], pct)


def durations(results):
    """The median seconds of a fault by its end: '20 s caught, 280 s survived'."""
    parts = []
    for status in ("nocompile", "caught", "timeout", "survived"):
        secs = sorted(r["seconds"] for r in results if r["status"] == status)
        if secs:
            parts.append("%.0f s %s" % (secs[len(secs) // 2], status))
    return "a median of " + ", ".join(parts) if parts else "no time"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("folders", nargs="*", help="folders relative to the project (default: the rule folders)")
    ap.add_argument("--seed", default="1", help="the draw's seed (default 1)")
    ap.add_argument("--count", type=int, help="faults per folder (default: every rule line)")
    ap.add_argument("--list", action="store_true", help="print the drawn faults, build nothing")
    ap.add_argument("--rerun", nargs="+", metavar="ID_OR_FILE",
                    help="run again faults by id, or the survivors of a results file")
    ap.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 4, help="faults at once (default nproc)")
    ap.add_argument("--timeout", type=int, default=600, help="seconds per test run before the fault counts as "
                    "caught by the time-out (default 600)")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build", "faults"),
                    help="the build tree (default build/faults, configured like CI's unit tests)")
    ap.add_argument("--no-lld", action="store_true", help="link with the tree's own linker")
    ap.add_argument("--keep", action="store_true", help="keep each fault's work folder")
    ap.add_argument("--walks", choices=("all", "store"), default="all",
                    help="all: the store's power-cut walks run for every fault (the default, as CI runs the "
                         "binary); store: only for faults in the store's files (values/), a quicker draw")
    ap.add_argument("--out", help="the results file (default build/faults/results-seed<seed>.json)")
    args = ap.parse_args(argv)

    folders = [f.rstrip("/") for f in args.folders] or DEFAULT_FOLDERS
    build_dir = os.path.abspath(args.build_dir)
    results_dir = os.path.abspath(args.build_dir) if args.out is None else os.path.dirname(args.out)
    known = known_names(build_dir)
    equivalents = read_equivalents()

    if args.rerun:
        faults = []
        ids = []
        for item in args.rerun:
            if os.path.isfile(item):
                data = json.load(open(item, encoding="utf-8"))
                faults += [fault_from(r) for r in data["faults"] if r["status"] == "survived"]
            else:
                ids.append(item)
        if ids:
            faults += resolve_ids(ids, folders, known, results_dir)
        unique = {}
        for f in faults:
            f.folder = f.folder or folder_of(f.path, folders)
            unique.setdefault(f.id, f)
        faults = list(unique.values())
        folders = sorted({f.folder for f in faults}, key=lambda f: (folders.index(f) if f in folders else 99, f))
        out_path = args.out or os.path.join(results_dir, "results-rerun.json")
    else:
        faults = []
        for folder in folders:
            if not folder_files(folder):
                raise SystemExit("%s: no C++ sources" % folder)
            faults += draw(args.seed, folder, args.count, known)
        out_path = args.out or os.path.join(results_dir, "results-seed%s.json" % args.seed)

    if args.list:
        for f in faults:
            mark = "  (equivalent)" if equivalent_reason(f, equivalents) is not None else ""
            print("%s:%d  [%s %s]%s\n  - %s\n  + %s" % (f.path, f.line, f.id, f.kind, mark, f.old.strip(),
                                                        f.new.strip()))
        per = {}
        for f in faults:
            per[f.folder] = per.get(f.folder, 0) + 1
        print("\n" + ", ".join("%s: %d" % (k, v) for k, v in per.items()))
        return 0

    ensure_tree(build_dir, args.build_dir == ap.get_default("build_dir"), args.jobs)
    tree = Tree(build_dir, use_lld=not args.no_lld)
    work_root = os.path.join(build_dir, "work")
    os.makedirs(work_root, exist_ok=True)

    results = []
    lock = threading.Lock()
    started = time.monotonic()
    todo = []
    for f in faults:
        r = {"id": f.id, "folder": f.folder, "file": f.path, "line": f.line, "occ": f.occ, "kind": f.kind,
             "old": f.old, "new": f.new, "status": None, "detail": "", "seconds": 0.0}
        results.append(r)
        if equivalent_reason(f, equivalents) is not None:
            r["status"] = "equivalent"
            r["detail"] = equivalent_reason(f, equivalents)
        else:
            todo.append((f, r))
    filters = {folder: filters_for(folder) for folder in folders}
    done = [0]

    def one(item):
        f, r = item
        quick, rest = filters[f.folder]
        if args.walks == "store" and not f.path.startswith("values/"):
            rest = [step for step in rest if step[0] != "walks"]
        work = os.path.join(work_root, f.id)
        try:
            status, detail, secs, steps = build_and_run(tree, f, work, quick, rest, args.timeout)
        except RuntimeError as e:
            status, detail, secs, steps = "nocompile", str(e), 0.0, {}
        finally:
            if not args.keep:
                shutil.rmtree(work, ignore_errors=True)
        with lock:
            r.update(status=status, detail=detail, seconds=round(secs, 1), steps=steps)
            done[0] += 1
            sys.stderr.write("[%d/%d] %-9s %5.0f s (%s)  %s:%d %s %s\n" % (
                done[0], len(todo), status, secs, " ".join("%s %.0f" % kv for kv in steps.items()), f.path, f.line,
                f.id, detail[:100]))
            sys.stderr.flush()

    pool = concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs))
    try:
        list(pool.map(one, todo))
    except KeyboardInterrupt:
        for p in list(RUNNING):
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except OSError:
                pass
        os._exit(130)
    pool.shutdown()

    elapsed = time.monotonic() - started
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as fh:
        json.dump({"seed": args.seed, "folders": folders, "count": args.count, "jobs": args.jobs,
                   "seconds": round(elapsed), "faults": results}, fh, indent=1, ensure_ascii=False)
    text_path = os.path.splitext(out_path)[0] + ".txt"
    with open(text_path, "w", encoding="utf-8") as fh:
        report(results, folders, fh)
    report(results, folders, sys.stdout)
    print("\n%d faults built in %.0f s on %d jobs; one fault took %s; results in %s and %s"
          % (len(todo), elapsed, args.jobs, durations(results), out_path, text_path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
