#!/usr/bin/env python3
"""Writes lexicon_words.tsv: the a-z words of SCOWL english-words and american-words 10 to
50 that the engine's lexicon (data/english/cmu_lexicon.tsv) holds, for the whole-system
lexicon tables.  Run by hand after a change of the lexicon or the held-out lists:

    python3 system/lexicon/make_lexicon_words.py [--packages DIR]

The SCOWL package is fetched and checked as data/english/import_sources.py does
(--packages: a folder holding the package files already fetched).  Left out: every
held-out word (import_sources.heldout_keys), which no test may quote.  Columns: word,
kind: "doubled" for an inflection in -ed, -ing, -er or -est after a doubled final
consonant whose root (the word less the suffix and one consonant) is a word of the same
lists and the word less the suffix is not (hopped: hop; not added), "homograph" for a key of the homograph dictionaries or such a key
and s (the rules choose its reading by the word's class in context), "-" otherwise.
"""

import argparse
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "data", "english")
sys.path.insert(0, DATA)
import import_sources  # noqa: E402

LEVELS = ("10", "20", "35", "40", "50")
DOUBLED = re.compile(r"^(.*[aeiouy])([bcdfgklmnprstvz])\2(ed|ing|er|est)$")


def scowl_words(pkg, levels):
    words = set()
    for kind in ("english", "american"):
        for level in levels:
            path = os.path.join(pkg, "usr", "share", "dict", "scowl",
                                "%s-words.%s" % (kind, level))
            with open(path, encoding="latin-1") as f:
                words.update(w for w in f.read().split() if re.fullmatch("[a-z]+", w))
    return words


def lexicon_keys():
    keys = set()
    with open(os.path.join(DATA, "cmu_lexicon.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("word\t"):
                continue
            keys.add(line.split("\t", 1)[0])
    return keys


def homograph_keys():
    """The homograph keys, and with -s those of the roots and of the whole words read
    by class (a whole word of a shape of its own is its key alone)."""
    keys = {"roots": set(), "words": set()}
    for name in ("homog_roots", "eng_homog_words"):
        path = os.path.join(ROOT, "data", "rules", "dictionaries", "english", "lexicon",
                            name + ".tsv")
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not line.strip() or line.startswith("#"):
                    continue
                cols = line.rstrip("\n").split("\t")
                # A root, or a whole word read by class, takes -s; a whole
                # word of a shape of its own is its key alone.
                by_class = name == "homog_roots" or "_" in cols[5] and cols[5].split("_")[0] in (
                    "noun", "verb", "adj")
                keys["roots" if by_class else "words"].add(cols[0].lower())
    return keys["roots"] | {k + "s" for k in keys["roots"]} | keys["words"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        pkg = import_sources.fetch(tmp, args.packages, only=("scowl",))
        scowl = scowl_words(pkg["scowl"], LEVELS)
    held = lexicon_keys()
    heldout = import_sources.heldout_keys(DATA)
    homographs = homograph_keys()
    rows = []
    for w in sorted(scowl & held):
        if w in heldout:
            continue
        m = DOUBLED.match(w)
        if w in homographs:
            kind = "homograph"
        elif (m and m.group(1) + m.group(2) in scowl
              and m.group(1) + 2 * m.group(2) not in scowl):
            kind = "doubled"
        else:
            kind = "-"
        rows.append((w, kind))
    with open(os.path.join(HERE, "lexicon_words.tsv"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write("# Written by make_lexicon_words.py from SCOWL 2020.12.07 (english-words and "
                "american-words 10 to 50)\n# and data/english/cmu_lexicon.tsv; do not edit.\n")
        f.write("word\tkind\n")
        for w, kind in rows:
            f.write("%s\t%s\n" % (w, kind))
    print("%d words, %d doubled, %d homographs" % (
        len(rows), sum(k == "doubled" for _, k in rows), sum(k == "homograph" for _, k in rows)))


if __name__ == "__main__":
    main()
