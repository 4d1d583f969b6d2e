"""Every pattern a stripper hands to an affix dictionary is one of its keys: a
miss would leave the letters in no morph, unsounded (and the scientific
prefixes' loop relies on it).

    python3 -m unittest -v affix_keys_test
"""

import os
import re
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ENGLISH = os.path.dirname(HERE)
ROOT = os.path.normpath(os.path.join(ENGLISH, "..", "..", ".."))
# The affix dictionaries are the morphology layer's.
DICTS = os.path.join(ROOT, "data", "rules", "dictionaries", "english", "morphology")


def table(scope, name):
    """The labels of a first-match table of morphology.lit, in order."""
    out, inside = [], False
    with open(os.path.join(HERE, "morphology.lit"), encoding="utf-8") as f:
        for line in f:
            if line.strip() == "table %s %s" % (scope, name):
                inside = True
            elif inside and line.strip() == "end":
                break
            elif inside:
                out.append(line.split()[0])
    return out


# The two tries of the medial-prefix stripper: each entry is handed over.
MEDIAL_A = table("medial_prefix", "section_a")
MEDIAL_B = table("medial_prefix", "section_b")

# What each stripper hands over, as literals (scope.label) spelled one after
# the other.
HANDED = {
    "nonlex_prefixes": [["prefixes.S%d" % n] for n in range(1, 13) if n != 8] + [
        ["prefixes.S8", "prefixes.S7"],
        ["prefixes.D1"], ["prefixes.D2"], ["prefixes.E1"],
        ["prefixes.B1"], ["prefixes.B2"], ["prefixes.B3"], ["prefixes.B4"],
        ["prefixes.A1"], ["prefixes.A1", "prefixes.h"],
        # The name prefixes: Dutch, Spanish (monte- with the letter it may
        # take), Arabic, Italian, French, Swedish.
        ["prefixes.G1"], ["prefixes.G2", "prefixes.A1"], ["prefixes.G2", "prefixes.G6"],
        ["prefixes.G3"], ["prefixes.G4"], ["prefixes.G4", "prefixes.B5"],
        ["prefixes.G4", "prefixes.G7"], ["prefixes.G4", "prefixes.G8"], ["prefixes.G5"],
        ["prefixes.H1"], ["prefixes.H2"], ["prefixes.H3", "prefixes.H4"],
        ["prefixes.H3", "prefixes.H5"], ["prefixes.G8", "prefixes.A1"],
        ["prefixes.G8", "prefixes.C3"], ["prefixes.G8", "prefixes.H6"], ["prefixes.H7"],
    ] + [["medial_prefix.%s" % a] for a in MEDIAL_A if a != "A_palaeo"] + [
        # palaeo- loses its second a first.
        ["medial_prefix.A_paleo"],
    ] + [["medial_prefix.%s" % b] for b in MEDIAL_B],
    "lex_prefixes": [
        ["prefixes.A1"], ["prefixes.L1"], ["prefixes.L2"],
        ["prefixes.C3", "prefixes.B5"], ["prefixes.C3", "prefixes.B6"],
    ],
    "suffixes": [
        ["strip_ing.ing"], ["strip_ing.in"],
        ["strip_clitics.letter1", "strip_ed.d"], ["strip_clitics.letter1", "strip_ed.st"],
        ["strip_er.er"],
        ["strip_ambig_suffix.m", "strip_clitics.letter6", "strip_ambig_suffix.n"],
        ["strip_ambig_suffix.m", "strip_clitics.letter1", "strip_ambig_suffix.n"],
        ["strip_ambig_suffix.land"], ["strip_ambig_suffix.mouth"],
        ["strip_ation.ation"],
        ["strip_clitics.letter2", "strip_clitics.letter4", "strip_clitics.letter1"],
        ["strip_clitics.letter2", "strip_clitics.letter8", "strip_clitics.letter1"],
        # The derivational strippers'.
        ["strip_ly_suffix.ly"], ["strip_ly_suffix.inner", "strip_ly_suffix.ly"],
        ["strip_ly_suffix.ed", "strip_ly_suffix.ly"],
        ["strip_outer_suffix.n", "strip_outer_suffix.ess"],
        ["strip_outer_suffix.li", "strip_outer_suffix.n", "strip_outer_suffix.ess"],
        ["strip_outer_suffix.ful"], ["strip_outer_suffix.ship"], ["strip_outer_suffix.ess"],
        ["strip_ess.r", "strip_outer_suffix.ess"],
        ["strip_noun_verb_suffix.dom"], ["strip_noun_verb_suffix.en"],
    ] + [["strip_inner_adj_suffix.%s" % e]
         for e in ("less", "ful", "able", "ous", "ance", "some", "esque", "ial")
         ] + [["strip_medial_noun_suffix.%s" % e]
              for e in ("ist", "ment", "hood", "ism", "ities", "ancy")] + [
        ["strip_clitics.letter3"], ["strip_nounadj_suffix.ar", "strip_clitics.letter3"],
        ["strip_nounadj_suffix.al"], ["strip_nounadj_suffix.ative"],
    ] + [["strip_inner_noun_suffix.%s" % e]
         for e in ("ic", "ive", "ending_or", "ence", "ish", "ibility", "ity")],
}



LINE = re.compile(r'^(\w+)\s+(\w+)\s+inp\s+"((?:[^"\\]|\\.)*)"\s+\d+\s*$')


def literals(*paths):
    out = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = LINE.match(line)
                if m:
                    out["%s.%s" % (m.group(1), m.group(2))] = m.group(3)
    return out


def keys(name):
    with open(os.path.join(DICTS, name + ".tsv"), encoding="utf-8") as f:
        return {line.split("\t")[0] for line in f if line.strip() and not line.startswith("# ")}


def unheld(lits, handed):
    """(dictionary, pattern) for each handed pattern that is no key, or names no
    literal."""
    out = []
    for name, patterns in sorted(handed.items()):
        held = keys(name)
        for parts in patterns:
            if any(p not in lits for p in parts):
                out.append((name, " + ".join(parts)))
            elif "".join(lits[p] for p in parts) not in held:
                out.append((name, "".join(lits[p] for p in parts)))
    return out


class HandedPatternsAreKeys(unittest.TestCase):
    def test_every_handed_pattern_is_a_key(self):
        lits = literals(os.path.join(HERE, "morphology.lit"), os.path.join(ENGLISH, "english.lit"))
        self.assertEqual(unheld(lits, HANDED), [])

    def test_a_missing_key_is_found(self):
        """The check itself: a pattern no file holds, and a literal no file has."""
        lits = {"x.a": "zz", "x.b": "z", "x.ing": "ing"}
        self.assertEqual(unheld(lits, {"suffixes": [["x.a", "x.b"], ["x.ing"], ["x.none"]]}),
                         [("suffixes", "zzz"), ("suffixes", "x.none")])


if __name__ == "__main__":
    unittest.main()
