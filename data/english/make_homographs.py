#!/usr/bin/env python3
"""Derives the English homograph data from the reference packages.  Run by hand; the build
reads only the checked-in files.

    python3 data/english/make_homographs.py [--packages DIR]

Fetches and checks the packages as import_sources.py does and writes:

  data/english/homograph_pairs.tsv
      festlex-cmu's words with two or more part-of-speech-tagged readings that differ
      (219 words), one row per tagged reading: word, class (noun, verb, adj; "-" for a
      tag no frame reads: the determiner a, lead's past participle), festlex-cmu's
      reading as ARPAbet with each vowel's syllable stress, the nearest CMU 0.7 reading,
      and "heldout" for a word of heldout_words.tsv.  An evaluation list: no rule or data
      file is made from its held-out rows.
  data/rules/dictionaries/english/lexicon/homog_roots.tsv, eng_homog_words.tsv
      the homograph dictionaries (training words only): a key per action, its two or
      three CMU readings in the engine's phones, the reading the class takes first.
  data/rules/dictionaries/english/stress/noun_verb_12.tsv .. verb_adj_102.tsv
      the homograph stress sets, from the training pairs' stress patterns.

How each pair is placed:

  * Its two readings are those CMU 0.7 gives (the first and its "(2)" alternates), each
    class taking the CMU reading nearest festlex-cmu's reading of that class (edit
    distance over phones with stress).
  * A pair differs in phones when its two readings differ even where an unstressed vowel
    may stand for any vowel (the rules reduce what they leave unstressed): record
    (R EH1 K ER0 D / R IH0 K AO1 R D) does, object (AA1 B JH EH0 K T / AH0 B JH EH1 K T)
    does not.  Those pairs are dictionary keys; the rest go to a stress set.
  * A form in -s, -es, -ing or -ed whose base is a key too is read through the base's
    root; any other inflected form is a whole word (eng_homog_words), every other key a
    root (homog_roots), most frequent first (WordNet's tag counts).
  * A stress-only pair goes to the set whose two codes give its readings (noun and verb,
    or verb and adjective):
        noun_verb_12   noun 1 2, verb 0 1, undecided the noun's
        noun_verb_01   the same readings, undecided the verb's
        noun_verb_10   noun 1 0, verb 0 1
        noun_verb_21   noun 1 2, verb 2 1
        noun_verb_100  noun 1 0 0, verb 1 0 2 (the strong alternation)
        verb_adj_100   verb 1 0 2, adjective 1 0 0 with -ate's vowel reduced
        verb_adj_102   the same readings, undecided the verb's
    Where two sets give the same readings, the pair goes into the one whose undecided
    reading is the class WordNet's tag counts make commoner.  A pair no set gives stays
    out (the rules then read it as they do any word).
"""

import argparse
import collections
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PAIRS = os.path.join(HERE, "homograph_pairs.tsv")
HAND_WORDS = os.path.join(HERE, "homograph_words.tsv")
sys.path.insert(0, HERE)
import import_sources  # noqa: E402
import make_dictionaries  # noqa: E402

FESTLEX = import_sources.FESTLEX_LEXICON
CLASS_OF_TAG = {"n": "noun", "v": "verb", "vl": "verb", "y": "verb", "j": "adj"}
SUFFIXES = ("ing", "ed", "es", "s")
# Sense-key types of cntlist.rev: 1 noun, 2 verb, 3 and 5 adjective.
SENSE_CLASS = {"1": "noun", "2": "verb", "3": "adj", "5": "adj"}
ROOT_KEYS, WORD_KEYS = 56, 62
# The roots whose action reads its own context sets (wind_words, leading_words and
# Pb_words, ally_words, tear's ter_words), and close, use and desert, read by their
# letters and neighbours (closely, close to; used to, useful; in the desert, deserts
# of): a kind of their own, in the root dictionary whatever their frequency.
# Reading, progress, separate and perfect are read first by their capital (the town),
# the dialect (General American's only), their letters (separately) and their standing
# alone (Perfect!); the reading their test marks comes first.
NAMED = {"wind": "wind", "lead": "lead", "ally": "ally", "close": "close", "tear": "tear",
         "use": "use", "desert": "desert", "live": "live", "contrast": "contrast",
         "reading": "capital", "progress": "dialect", "separate": "letter", "perfect": "interj"}
# Roots whose rule lists read tenses and neighbours rather than a tagged class, not
# among festlex-cmu's tagged pairs: their readings are CMU 0.7's, in the list's order.
#   read: the present's r i d, the past's r E d (has read, read it yesterday);
#   wound: the injury's w u n d, wind's past w W n d (wound up, unwound);
#   polish: the nation's p o l I S where capitalised, the shine's p a l I S (the noun's
#     reading serves the verb too);
#   mainland: the noun's m e n l A n d (stressed 1 2), the adjective's m e n l x n d
#     (1 0: mainland China).
# Their tagged readings would be needed to choose by class alone, and festlex-cmu tags
# none of them.
# Two more serve the lists of a main and a default reading and of an adjective read by
# the dialect beside a noun. The roots those lists fit best are held out, so they serve
# training roots of CMU 0.7 that fit their rules:
#   buffet: the main reading b H f x t (to strike, batter: winds buffet the coast, and
#     the noun a blow: took a buffet), the default b x f e (the meal); festlex-cmu tags
#     neither;
#   invalid: festlex-cmu tags it adjective and noun with one reading, CMU 0.7 parts
#     them: the adjective I n v A l x d (in-VAL-id), the noun I n v x l x d. Under the
#     other dialect the adjective reads I n v A l I d: its last vowel is the I of CMU's
#     third reading IH1 N V AH0 L IH0 D, and the two adjective readings differ in
#     nothing else (INVALID_ALT). The list reads its class first: a reading that
#     differs in stress alone is a key too.
def with_last_vowel(reading, of):
    """reading with its last vowel taken from the reading `of`."""
    def last_vowel(phones):
        return max(i for i, p in enumerate(phones) if p[-1].isdigit())
    a, b = reading.split(), of.split()
    a[last_vowel(a)] = b[last_vowel(b)]
    return " ".join(a)


INVALID_ALT = with_last_vowel("IH2 N V AE1 L AH0 D", "IH1 N V AH0 L IH0 D")
ADDED = {"read": [("present", "R IY1 D"), ("past", "R EH1 D")],
         "wound": [("noun", "W UW1 N D"), ("past", "W AW1 N D")],
         "polish": [("nation", "P OW1 L IH0 SH"), ("noun", "P AA1 L IH0 SH")],
         "mainland": [("noun", "M EY1 N L AE2 N D"), ("adj", "M EY1 N L AH0 N D")],
         "buffet": [("main", "B AH1 F AH0 T"), ("meal", "B AH0 F EY1")],
         "invalid": [("alt", INVALID_ALT), ("adj", "IH2 N V AE1 L AH0 D"),
                     ("noun", "IH1 N V AH0 L AH0 D")]}
# Whole words read by their class, written by hand: festlex's pairs hold them, but beyond
# the WORD_KEYS most frequent. refuse, the waste's r E f y u s (festlex's noun, CMU's
# second reading with its s) and the verb's r x f y u z (CMU's first): the refuse was
# collected, I refuse. They follow the class-read words of the pairs.
# Each with the stress set its readings' stress gives (noun 1 0, verb 0 1).
# learned, which festlex-cmu does not tag, took the rule list's place for a word the class
# reads: the participle's l R n d and the adjective's l R n I d (a learned man).
# minute, which festlex-cmu tags with one reading: the time's m I n x t and the
# adjective's m Y n y u t (CMU's third reading: the parts are minute, minute details),
# the adjective stressed 0 1 (a noun-adjective word's pattern is its adjective's; the
# noun's stress is the rules').
HAND_CLASS_WORDS = [("refuse", "noun_verb", "R EH1 F Y UW2 S | R AH0 F Y UW1 Z"),
                    ("learned", "verb_adj", "L ER1 N D | L ER1 N IH0 D"),
                    ("minute", "noun_adj", "M IH1 N AH0 T | M AY0 N Y UW1 T", "1")]
HAND_CLASS_STRESS = {"refuse": "noun_verb_10"}
# A reading no CMU entry holds as it stands, and the CMU readings it is made from.
DERIVED = {INVALID_ALT: ("IH2 N V AE1 L AH0 D", "IH1 N V AH0 L IH0 D")}
NAMED.update({w: w for w in ADDED})
# Read in pieces: the phones both readings share, then the one the class or the letters
# after the root choose (implement's noun x n t, its verb's E n t, which -ation keeps:
# implementation). The shared phones go in as a first phone, a second and the rest.
PIECES = {"implement": "pieces"}
NAMED.update(PIECES)
MARKED_FIRST = {"capital": "noun", "dialect": "noun", "letter": "noun", "interj": "adj"}
SETS = ["noun_verb_12", "noun_verb_10", "noun_verb_01", "noun_verb_21", "noun_verb_100",
        "verb_adj_100", "verb_adj_102"]


def read_tagged(pkg):
    """word -> [(tag, ARPAbet phones with stress)] for every tagged festlex entry."""
    entry = re.compile(r'^\("([^"]*)" (\S+) \((.*)\)\)\s*$')
    syllable = re.compile(r"\(\(([^()]*)\) (\d)\)")
    vowels = set(v.lower() for v in import_sources.VOWELS) | {"ax"}
    words = collections.defaultdict(list)
    with open(os.path.join(pkg, FESTLEX), encoding="latin-1") as f:
        for line in f:
            m = entry.match(line)
            if not m or m.group(2) == "nil":
                continue
            phones = []
            for sy, st in syllable.findall(m.group(3)):
                for p in sy.split():
                    if p in vowels:
                        phones.append(("AH" if p == "ax" else p.upper()) + st)
                    else:
                        phones.append(p.upper())
            words[m.group(1)].append((m.group(2), " ".join(phones)))
    return words


def pos_counts(pkg):
    counts = collections.defaultdict(collections.Counter)
    path = os.path.join(pkg, make_dictionaries.WORDNET, "cntlist.rev")
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, count = line.split()
            lemma, _, sense = key.partition("%")
            cls = SENSE_CLASS.get(sense[:1])
            if cls:
                counts[lemma][cls] += int(count)
    return counts


def distance(a, b):
    a, b = a.split(), b.split()
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[-1]


def nearest(reading, options):
    return min(options, key=lambda o: (distance(reading, o), options.index(o)))


def unstressed_alike(a, b):
    """The two readings agree where an unstressed vowel may stand for any vowel."""
    a, b = a.split(), b.split()
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        if x.rstrip("012") == y.rstrip("012"):
            continue
        vx, vy = x[-1:].isdigit(), y[-1:].isdigit()
        if vx and vy and (x.endswith("0") or y.endswith("0")):
            continue
        return False
    return True


def secondary(pron):
    """festlex-cmu marks every stressed syllable 1: the first is the primary, a later
    one CMU's secondary."""
    out, seen = [], False
    for p in pron.split():
        if p.endswith("1"):
            out.append(p if not seen else p[:-1] + "2")
            seen = True
        else:
            out.append(p)
    return " ".join(out)


def phones_of(pron):
    return " ".join(p.rstrip("012") for p in pron.split())


def digits(pron):
    return "".join(p[-1] for p in pron.split() if p[-1].isdigit())


# Unstressed vowels the rules give at stress 0 (reduced, or i).
REDUCED = ("AH0", "IH0", "ER0", "IY0")
# The two-syllable sets: the noun's and the verb's first two stress digits.
TWO_SYLLABLE = [("12", "01", "noun_verb_12"), ("10", "01", "noun_verb_10"),
                ("12", "21", "noun_verb_21")]


def heard(pron):
    """The stress digits as the rules must store them to give the reading: an
    unstressed full vowel (discount's AW0) needs a 2, or the rules reduce it."""
    return "".join("2" if p[-1] == "0" and p not in REDUCED else p[-1]
                   for p in pron.split() if p[-1].isdigit())


def set_of(first, second, pos):
    """The set whose codes give both readings (first: noun or verb, second: verb or
    adjective); the two-syllable codes set the first two syllables, the rest stays 0.
    Where none gives both exactly, the two-syllable set that puts both primaries
    where the readings do and agrees on most of the other digits."""
    (c1, r1), (c2, r2) = first, second
    d1, d2 = heard(r1), heard(r2)
    commoner = max((pos.get(c1, 0), 1, c1), (pos.get(c2, 0), 0, c2))[2]
    if (c1, c2) == ("noun", "verb") and digits(r1) == "100" and digits(r2) == "102":
        return "noun_verb_100"
    if (c1, c2) == ("verb", "adj") and digits(r1) == "102" and digits(r2) == "100":
        return "verb_adj_100" if commoner == "adj" else "verb_adj_102"
    if (c1, c2) != ("noun", "verb") or len(d1) != len(d2) or len(d1) < 2 or \
            d1[2:] != d2[2:] or not set(d1[2:]) <= {"0"}:
        return None
    def primary(d):
        return d.find("1")

    fits = [(sum(a == b for a, b in zip(n + v, d1[:2] + d2[:2])), -i, name)
            for i, (n, v, name) in enumerate(TWO_SYLLABLE)
            if primary(n) == primary(d1[:2]) and primary(v) == primary(d2[:2])]
    if not fits:
        return None
    name = max(fits)[2]
    if name == "noun_verb_12" and commoner != "noun":
        return "noun_verb_01"
    return name


def base_of(word, keys):
    """The key the form is read through; an added root reads its own forms (reading
    stays a key: the town)."""
    for suf in SUFFIXES:
        if word.endswith(suf) and len(word) > len(suf) + 2:
            stem = word[:-len(suf)]
            for b in (stem, stem + "e"):
                if b in keys and b not in ADDED:
                    return b
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    ap.add_argument("--words", action="store_true",
                    help="only rewrite eng_homog_words.tsv's hand-written rows, keeping its "
                         "class-read rows as they are (no packages needed)")
    args = ap.parse_args()
    if args.words:
        rewrite_words(make_dictionaries.phone_map())
        return
    heldout = make_dictionaries.heldout_words()
    unseen = make_dictionaries.unseen_words() | heldout
    with tempfile.TemporaryDirectory() as tmp:
        pkg = import_sources.fetch(tmp, args.packages)
        cmu = import_sources.read_cmu(pkg["cmu"])
        tagged = read_tagged(pkg["festlex"])
        counts = pos_counts(pkg["wordnet"])
    symbol = make_dictionaries.phone_map()
    pairs = {w: v for w, v in tagged.items()
             if len(v) >= 2 and len({r for _, r in v}) >= 2}

    rows, readings = [], {}
    for w in sorted(pairs):
        options = cmu.get(w, [])
        per_class = {}
        for tag, reading in pairs[w]:
            cls = CLASS_OF_TAG.get(tag, "-")
            near = nearest(reading, options) if options else "-"
            rows.append((w, cls, tag, reading, near, "heldout" if w in heldout else "-"))
            if cls != "-":
                per_class.setdefault(cls, (secondary(reading), near))
        # CMU's readings where they tell the classes apart, else festlex-cmu's own.
        cmu_readings = [n for _, n in per_class.values()]
        if "-" not in cmu_readings and not any(
                unstressed_alike(x, y) and phones_of(x) != phones_of(y) or x == y
                for i, x in enumerate(cmu_readings) for y in cmu_readings[i + 1:]):
            readings[w] = {c: (f, n) for c, (f, n) in per_class.items()}
        else:
            readings[w] = {c: (f, f) for c, (f, n) in per_class.items()}
    with open(PAIRS, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Generated by data/english/make_homographs.py; do not edit "
                "(see data/english/SOURCES.md).\n"
                "# festlex-cmu's part-of-speech-tagged homographs: WORD CLASS TAG "
                "FESTLEX_READING NEAREST_CMU HELDOUT\n")
        for r in rows:
            f.write("\t".join(r) + "\n")

    # Training pairs only from here on.
    training = {w: r for w, r in readings.items()
                if w not in unseen and len({f for f, _ in r.values()}) >= 2}
    keys, stress = {}, collections.defaultdict(set)
    for w, per in sorted(training.items(), key=lambda kv: base_of(kv[0], training) is not None):
        ordered = [(c, per[c][0]) for c in ("noun", "verb", "adj") if c in per]
        chosen = [(c, per[c][1]) for c in ("noun", "verb", "adj") if c in per]
        if len({phones_of(r) for _, r in chosen}) >= 2:
            keys[w] = chosen
        if ordered[0][0] == "noun" and ordered[1][0] == "adj":
            continue
        name = set_of(ordered[0], ordered[1], counts.get(w, {}))
        # The sets hold roots: a form in -s or -ed is read through its base, which
        # decides alone when it is a pair itself.
        base = base_of(w, training)
        if name and base is None:
            stress[name].add(w)
        elif name and base not in training and not any(base in m for m in stress.values()):
            stress[name].add(base)

    for w, readings in ADDED.items():
        if w in unseen:
            raise SystemExit("%s: an added root is held out" % w)
        for _, r in readings:
            for source in DERIVED.get(r, (r,)):
                if source not in cmu.get(w, []):
                    raise SystemExit("%s: CMU 0.7 has no reading %s" % (w, source))
        keys[w] = list(readings)

    def freq(w):
        return (-sum(counts.get(w, {}).values()), w)

    # A key another pronunciation dictionary holds is read there: a whole word
    # before the roots, a root before the homograph roots.
    taken = set()
    for name in make_dictionaries.PRONUNCIATION:
        with open(make_dictionaries.dict_path(name), encoding="utf-8") as f:
            taken.update(line.split("\t")[0].lower() for line in f if not line.startswith("#"))
    roots, forms = [], []
    for w in sorted((k for k in keys if k not in taken), key=freq):
        (roots if base_of(w, keys) is None else forms).append(w)

    def from_base(w):
        """The form reads, class by class, as its base with the ending."""
        b = dict(keys[base_of(w, keys)])
        return all(c in b and unstressed_alike(make_ending(b[c], w, base_of(w, keys)), r)
                   for c, r in keys[w])

    # The whole words: the forms no root key reads (lives, the noun a plural of life),
    # then the roots past the root dictionary's room, then the forms whose CMU
    # readings part as their base's do, most frequent first.
    roots = [w for w in roots if w in NAMED] + [w for w in roots if w not in NAMED]
    words = [w for w in forms if not from_base(w)]
    words += roots[ROOT_KEYS:]
    roots = sorted(roots[:ROOT_KEYS], key=freq)
    words += [w for w in forms if from_base(w)]
    for b in roots:
        stem = b[:-1] if b.endswith("e") else b
        for form in (b + ("es" if b.endswith(("s", "x", "z", "sh", "ch")) else "s"),
                     stem + "ed", stem + "ing"):
            if form in keys or form in unseen or form in taken or form not in cmu:
                continue
            chosen = [(c, nearest(make_ending(r, form, b), cmu[form])) for c, r in keys[b]]
            if len({phones_of(r) for _, r in chosen}) >= 2:
                keys[form] = chosen
                words.append(form)
    words = words[:WORD_KEYS]
    # A whole word of the homograph words is its own root: it joins its base's set.
    for w in words:
        b = base_of(w, training) or base_of(w, keys)
        for members in stress.values():
            if b in members:
                members.add(w)
    for name, members in (("homog_roots", roots), ("eng_homog_words", words)):
        write_dictionary(name, members, keys, symbol, lambda w: default_class(w, training,
                                                                             stress, counts))
    for name in SETS:
        make_dictionaries.write_set_file(
            name, stress.get(name, ()),
            "Homograph stress: training pairs whose noun and verb (or verb and adjective) "
            "readings this set's codes give.", by="make_homographs.py")
    add_hand_stress()
    print("pairs %d (held out %d); training with two readings %d; roots %d, words %d; %s" % (
        len(pairs), sum(w in heldout for w in pairs), len(training), len(roots), len(words),
        ", ".join("%s %d" % (n, len(stress.get(n, ()))) for n in SETS)))


def make_ending(base_pron, word, base):
    """The base's reading with the form's ending as CMU would sound it after its last
    phone."""
    last = base_pron.split()[-1].rstrip("012")
    if word.endswith("ing"):
        return base_pron + " IH0 NG"
    if word.endswith("ed"):
        return base_pron + (" IH0 D" if last in ("T", "D") else
                            " T" if last in ("P", "K", "F", "TH", "S", "SH", "CH") else " D")
    if word.endswith("es") and last in ("S", "Z", "SH", "ZH", "CH", "JH"):
        return base_pron + " IH0 Z"
    if last in ("P", "T", "K", "F", "TH"):
        return base_pron + " S"
    return base_pron + " Z"


# The class each stress set stresses when the class test is undecided.
SET_DEFAULT = {"noun_verb_12": "noun", "noun_verb_10": "noun", "noun_verb_01": "verb",
               "noun_verb_21": "verb", "noun_verb_100": "noun", "verb_adj_100": "adj",
               "verb_adj_102": "verb"}


def default_class(w, training, stress, counts):
    """The class an undecided key reads as: its stress set's default, so that phones
    and stress agree; without a set, the class WordNet counts commoner."""
    for name, members in stress.items():
        if w in members or base_of(w, training) in members:
            return SET_DEFAULT[name]
    pos = counts.get(base_of(w, training) or w, counts.get(w, {}))
    return max(pos, key=lambda c: (pos[c], c)) if pos else None


def in_pieces(first, second):
    """first as its first phone, its second, the rest of what it shares with second, and
    its own last phones; then second's own last phones."""
    a, b = first.split(), second.split()
    shared = 0
    while shared < min(len(a), len(b)) and a[shared] == b[shared]:
        shared += 1
    if shared < 3 or shared == len(a) or shared == len(b):
        raise SystemExit("%s / %s: no three shared phones before the readings part" % (
            first, second))
    pieces = [a[0], a[1], " ".join(a[2:shared]), " ".join(a[shared:])]
    return " + ".join(pieces) + " | " + " ".join(b[shared:])


def shaped_words(symbol):
    """The whole words of homograph_words.tsv, read by their dialect, stress or
    neighbours: (key, action, phones, kind, pattern) in action order 1..N."""
    out = []
    with open(HAND_WORDS, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            key, action, kind, readings, pattern = line.rstrip("\n").split("\t")
            if int(action) != len(out) + 1:
                raise SystemExit("homograph_words.tsv: action %s out of order" % action)
            phones = " | ".join(
                " + ".join(make_dictionaries.reading(piece, symbol)[0]
                           for piece in reading.split(" + "))
                for reading in readings.split(" | "))
            out.append((key, action, phones, kind, pattern))
    return out


def write_dictionary(name, members, keys, symbol, default_of):
    shaped = shaped_words(symbol) if name == "eng_homog_words" else []
    rows = [(w, a, ph, k, pat) for w, a, ph, k, pat in shaped]
    taken = {r[0] for r in shaped}
    members = [w for w in members if w not in taken]
    with open(make_dictionaries.dict_path(name), "w", encoding="utf-8", newline="\n") as f:
        f.write(make_dictionaries.HEADER % (
            "Homographs: training words whose class readings differ in phones (CMU 0.7, "
            "festlex-cmu's tags); the reading an undecided class takes first, the kind "
            "names them." + (" First the words of homograph_words.tsv, by hand." if shaped
                             else "")))
        for w, a, ph, k, pat in rows:
            f.write("\t".join((w, "-", "-", a, ph, k, pat)) + "\n")
        for n, w in enumerate(members, len(rows) + 1):
            ordered = keys[w]
            # Two readings: the one an undecided class test takes first.
            if len(ordered) == 2 and w not in NAMED and default_of(w) == ordered[1][0]:
                ordered = ordered[::-1]
            kind = NAMED.get(w, "_".join(c for c, _ in ordered))
            if kind in MARKED_FIRST:
                ordered = sorted(ordered, key=lambda cr: cr[0] != MARKED_FIRST[kind])
            phones = " | ".join(make_dictionaries.reading(r, symbol)[0] for _, r in ordered)
            if w in PIECES:
                phones = in_pieces(*phones.split(" | "))
            # Readings stressed alike keep CMU's pattern: no class test decides it.
            stresses = {digits(r) for _, r in ordered}
            pattern = stresses.pop() if len(stresses) == 1 else "-"
            if len(pattern) < 2 or not pattern.strip("0"):
                pattern = "-"
            f.write("\t".join((w, "-", "-", str(n), phones, kind, pattern)) + "\n")
        if shaped:
            write_hand_class(f, len(rows) + len(members), symbol)


def write_hand_class(f, after, symbol):
    """The rows of HAND_CLASS_WORDS, numbered on from action after."""
    for n, (w, kind, readings, *pattern) in enumerate(HAND_CLASS_WORDS, after + 1):
        phones = " | ".join(make_dictionaries.reading(r, symbol)[0]
                            for r in readings.split(" | "))
        f.write("\t".join((w, "-", "-", str(n), phones, kind, (pattern or ["-"])[0])) + "\n")


def rewrite_words(symbol):
    """eng_homog_words.tsv anew from homograph_words.tsv and its own class-read rows."""
    path = make_dictionaries.dict_path("eng_homog_words")
    shaped = {r[3] for r in shaped_words(symbol)}
    kept = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            if cols[5] not in shaped:
                kept.append(cols)
    names = [c[0] for c in kept]
    readings = {c[0]: c for c in kept}
    shaped_rows = shaped_words(symbol)
    taken = {r[0] for r in shaped_rows}
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(make_dictionaries.HEADER % (
            "Homographs: training words whose class readings differ in phones (CMU 0.7, "
            "festlex-cmu's tags); the reading an undecided class takes first, the kind "
            "names them. First the words of homograph_words.tsv, by hand."))
        for w, a, ph, k, pat in shaped_rows:
            f.write("\t".join((w, "-", "-", a, ph, k, pat)) + "\n")
        n = len(shaped_rows)
        hand = {row[0] for row in HAND_CLASS_WORDS}
        for w in names:
            if w in taken or w in hand:
                continue
            n += 1
            c = readings[w]
            f.write("\t".join((w, "-", "-", str(n), c[4], c[5], c[6])) + "\n")
        write_hand_class(f, n, symbol)
    add_hand_stress()


def add_hand_stress():
    """Each word of HAND_CLASS_STRESS into its stress set, kept sorted."""
    for w, name in sorted(HAND_CLASS_STRESS.items()):
        path = make_dictionaries.dict_path(name)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        head = [l for l in lines if l.startswith("#")]
        body = sorted(set(l for l in lines if l and not l.startswith("#")) | {w})
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(head + body) + "\n")


if __name__ == "__main__":
    main()
