#!/usr/bin/env python3
"""Compiles the English word-class dictionaries' actions into rule data.

Usage: gen_word_classes.py SCHEMA SHAPES OUT_LIT OUT_H DICT.tsv ...

Each DICT.tsv line is KEY LEFT RIGHT ACTION PHONES KIND CATEGORY SUBCAT CONTRAC NUMBER
STRESS PATTERN: PATTERN the stress digits of the word's syllables ("-" for none), PHONES phone names with blanks (a second string after " | ", "-" for none), KIND
the action's shape, the four fields value names of the chart's word stream ("-" for the
field's value 0) and STRESS the word's stress level (-2 to 2).  Every key of an action
must agree on all of them.  SHAPES (word_class_shapes.tsv) fixes the kind and phone count
of each action of a shape of its own, and the phone counts a plain action's category
allows; a file that differs stops the build.

Writes one phone literal per string (scope NAME, labels A<n> and B<n>) and a header:
NAME_ACTIONS (one past the highest action), NAME_FIELDS(X) with X(n, category, subcat,
contrac, number, stress) per action, NAME_PATTERNS(X) with X(n, pattern) for the actions
that have one, and NAME_<KIND>(X) listing X(NAME, n) per kind.
"""

import os
import re
import sys

# The chart's own value names as C++ identifiers (not becomes not_).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "runtime", "chart"))
from gen_chart_schema import ident  # noqa: E402

FIELDS = ("category", "subcat", "contrac", "number")


class Error(Exception):
    pass


def word_values(schema):
    """The value names of the word stream's four fields."""
    values, stream = {}, None
    with open(schema, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if parts[:1] == ["stream"]:
                stream = parts[1]
            elif stream == "word" and parts[:1] == ["field"] and parts[1] in FIELDS:
                values[parts[1]] = parts[parts.index("values:") + 1:]
    if set(values) != set(FIELDS):
        raise Error("%s: the word stream lacks one of %s" % (schema, ", ".join(FIELDS)))
    return values


def read_shapes(path):
    fixed, ranges = {}, {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            where = "%s:%d" % (path, n)
            if len(cols) != 4:
                raise Error(where + ": expected DICTIONARY ACTION KIND PHONES")
            if cols[1] == "plain":
                lo, _, hi = cols[3].partition("-")
                ranges[(cols[0], cols[2])] = (int(lo), int(hi))
            else:
                counts = () if cols[3] == "0" else tuple(int(x) for x in cols[3].split("/"))
                fixed[(cols[0], int(cols[1]))] = (cols[2], counts)
    return fixed, ranges


def read(path, values):
    name = os.path.splitext(os.path.basename(path))[0]
    actions = {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line or line == "#" or line.startswith("# "):
                continue
            where = "%s:%d" % (path, n)
            cols = line.split("\t")
            if len(cols) != 12:
                raise Error(where + ": expected KEY LEFT RIGHT ACTION PHONES KIND CATEGORY "
                            "SUBCAT CONTRAC NUMBER STRESS PATTERN")
            if cols[11] != "-" and not re.fullmatch(r"[0-2]{2,9}", cols[11]):
                raise Error(where + ": bad stress pattern " + repr(cols[11]))
            try:
                action, stress = int(cols[3]), int(cols[10])
            except ValueError:
                raise Error(where + ": bad action or stress")
            if action < 1 or not -2 <= stress <= 2 or not cols[5].isidentifier():
                raise Error(where + ": bad action, stress or kind")
            phones = () if cols[4] == "-" else tuple(" ".join(p.split())
                                                      for p in cols[4].split(" | "))
            if len(phones) > 2 or any(not p for p in phones):
                raise Error(where + ": one or two phone strings, or -")
            fields = []
            for field, v in zip(FIELDS, cols[6:10]):
                v = values[field][0] if v == "-" else v
                if v not in values[field]:
                    raise Error(where + ": %s has no value %r" % (field, v))
                fields.append(v)
            entry = (phones, cols[5], tuple(fields), stress, cols[11])
            if actions.setdefault(action, entry + (where,))[:5] != entry:
                raise Error(where + ": action %d differs from its other key" % action)
    missing = sorted(set(range(1, max(actions) + 1)) - set(actions))
    if missing:
        raise Error(path + ": action %d has no key" % missing[0])
    return name, actions


def check(name, actions, fixed, ranges):
    for (dict_name, action), (kind, counts) in sorted(fixed.items()):
        if dict_name != name:
            continue
        if action not in actions:
            raise Error("%s: action %d has no key" % (name, action))
        phones, got, _, _, _, where = actions[action]
        have = tuple(len(p.split()) for p in phones)
        if got != kind or have != counts:
            raise Error("%s: action %d is %s with %s phones, expected %s with %s"
                        % (where, action, got, "/".join(map(str, have)) or "no", kind,
                           "/".join(map(str, counts))))
    for action, (phones, kind, fields, _, _, where) in sorted(actions.items()):
        if (name, action) in fixed or kind != "plain":
            if (name, action) not in fixed and any(d == name for d, _ in fixed):
                raise Error("%s: action %d of kind %s has no shape" % (where, action, kind))
            continue
        span = ranges.get((name, fields[0]))
        if span is None or len(phones) != 1 or not span[0] <= len(phones[0].split()) <= span[1]:
            raise Error("%s: plain %s action %d: %s phones, expected %s"
                        % (where, fields[0], action, "/".join(str(len(p.split()))
                                                            for p in phones) or "no",
                           "%d-%d" % span if span else "no plain action"))


def main(argv):
    if len(argv) < 6:
        sys.stderr.write(__doc__)
        return 2
    schema, shapes_path, out_lit, out_h = argv[1:5]
    lit = ["# Generated by gen_word_classes.py from the word-class dictionaries; do not edit."]
    guard = re.sub(r"\W", "_", os.path.basename(out_h)).upper()
    hdr = ["// Generated by gen_word_classes.py; do not edit.", "#ifndef " + guard,
           "#define " + guard]
    try:
        values = word_values(schema)
        fixed, ranges = read_shapes(shapes_path)
        for path in argv[5:]:
            name, actions = read(path, values)
            check(name, actions, fixed, ranges)
            up = name.upper()
            hdr.append("#define %s_ACTIONS %d" % (up, max(actions) + 1))
            rows, patterns = [], []
            for action, (phones, kind, fields, stress, pattern, _) in sorted(actions.items()):
                if pattern != "-":
                    # As a decimal number: a leading 0 would make it octal.
                    patterns.append("X(%d, %d)" % (action, int(pattern)))
                for label, p in zip("AB", phones):
                    lit.append('%s  %s%d  phone  "%s"  %d' % (name, label, action, p,
                                                              len(p.split())))
                rows.append("X(%d, %s, %d)" % (action, ", ".join(ident(f) for f in fields),
                                                 stress))
            hdr.append("#define %s_FIELDS(X) %s" % (up, " ".join(rows)))
            hdr.append("#define %s_PATTERNS(X) %s" % (up, " ".join(patterns)))
            for kind in sorted({a[1] for a in actions.values()}):
                hdr.append("#define %s_%s(X) %s" % (up, kind.upper(), " ".join(
                    "X(%s, %d)" % (name, a) for a in sorted(actions) if actions[a][1] == kind)))
    except (Error, OSError, ValueError) as e:
        sys.stderr.write("gen_word_classes.py: %s\n" % e)
        return 1
    hdr.append("#endif")
    with open(out_lit, "w", encoding="utf-8") as f:
        f.write("\n".join(lit) + "\n")
    with open(out_h, "w", encoding="utf-8") as f:
        f.write("\n".join(hdr) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
