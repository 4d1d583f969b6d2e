#!/usr/bin/env python3
"""Derives the English pronunciation and morph dictionaries from the reference packages.
Run by hand; the build reads only the checked-in files.

    python3 data/english/make_dictionaries.py [--packages DIR] [--build DIR] [--misread FILE]

Fetches and checks the packages as import_sources.py does (the same pinned SHA-256s) and
writes, in data/rules/dictionaries/english/, one file per dictionary in the action-dictionary
form KEY LEFT RIGHT ACTION PHONES KIND PATTERN:

  roots1a .. roots5  WordNet 3.0 lemmas of one token in SCOWL english-words 10 to 50 and
                     in CMU 0.7, by frequency, dealt out in the order of the root chain
  eng_words          the inflected forms of noun.exc, verb.exc and adj.exc in SCOWL
                     english-words 10 to 50 and CMU 0.7, by frequency
  pnames             SCOWL english- and american-proper-names 10 to 50 in CMU 0.7, less
                     the noun.location lemmas, by SCOWL class and spelling
  places             capitalised one-token noun.location lemmas in CMU 0.7, by frequency
  GAroots            GA_ROOTS below, chosen by hand, with their CMU readings
  clitics            the contraction clitics, by hand (CLITICS below)
  nonlex_prefixes, lex_prefixes, suffixes
                     the standard English affixes, keys by hand (NONLEX_PREFIXES,
                     LEX_PREFIXES, SUFFIXES below), each read as CMU reads it in most
                     training words that carry it

Frequency is the SCOWL class (10 first), then WordNet's tag count summed over the
lemma's senses (cntlist.rev; an inflected form counts its lemma's), then spelling.
The keys the rules read wrongly come first, each dictionary taking them most frequent
first, then the rest by frequency. Which keys those are, --misread FILE lists (one a line;
by default dictionary_misread.txt beside this script, so a rerun writes the same bytes).
--build DIR finds them again: the ten pronunciation dictionaries emptied, the engine and
english_fidelity rebuilt in that configured build tree, every training candidate (a key
the fixed hash does not hold out) is read through the rules, and a candidate is misread
where its phones or its primary stress miss every CMU reading under the harness's merges
(its whole_words judgement); the list is written to the --misread file, then the
dictionaries are dealt out with it.

Each dictionary's shape (entries E, actions A, key lengths) is its row of
data/rules/dictionaries.tsv and its patterned-action count P the row of
engine/rules/english/lexicon/shapes.tsv.  The first A distinct readings by frequency
each take an action, in that order; then the E - A most frequent remaining keys that
read like one of them share its action; P actions of two or more syllables carry CMU's
stress digits as their pattern, those of keys the rules stress wrongly first (no more of
such keys take a reading than there are patterns), then the rest in action order.  No word of heldout_words.tsv is ever a key, nor of homograph_pairs.tsv (the homographs are
read by class, make_homographs.py).
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "data", "rules", "dictionaries", "english")
sys.path.insert(0, HERE)
import import_sources  # noqa: E402

SCOWL = os.path.join("usr", "share", "dict", "scowl")
WORDNET = os.path.join("usr", "share", "wordnet")
CLASSES = ("10", "20", "35", "40", "50")
LOCATION_LEXFILE = 15  # noun.location
PHONES_MAX = 15

# The root chain's order: a key is offered to each dictionary in turn.
ROOT_CHAIN = ("roots1a", "roots1b", "roots2", "roots3", "roots4", "roots5")
AFFIXES = ("nonlex_prefixes", "lex_prefixes", "suffixes")
# The pronunciation dictionaries re-selected by pipeline error.
PRONUNCIATION = ROOT_CHAIN + ("GAroots", "pnames", "places", "eng_words")
MISREAD = os.path.join(HERE, "dictionary_misread.txt")

# Roots that General American reads otherwise than the other dialect: the -ile
# adjectives (schwa or syllabic l, against the other dialect's -ile rhyming with
# mile), h-less herb, route with the vowel of boot, schedule with sk-, lieutenant
# with loo-, leisure with the vowel of seize, and the stressed or reduced vowels
# of vitamin, privacy, laboratory, controversy, garage, ballet, either, lever,
# dynasty, progress, process, patriot.  hostel shares hostile's reading.
GA_ROOTS = """fertile hostile hostel mobile missile fragile futile sterile virile docile
juvenile versatile volatile agile tactile servile puerile reptile nubile senile ductile
fissile erectile mercantile prehensile projectile herb route schedule lieutenant leisure
vitamin privacy laboratory controversy garage ballet either neither lever dynasty
progress process patriot""".split()

# A French name and a French place for action 139, which also sets the word's
# origin: the first of each list in its dictionary's population is taken.
FRENCH_NAMES = ["Jacques", "Pierre", "Jean", "Rene", "Andre", "Claude", "Michel",
                "Marcel", "Jules", "Antoine"]
FRENCH_PLACES = ["Versailles", "Marseille", "Calais", "Toulouse", "Bordeaux", "Lyon",
                 "Rheims", "Nantes", "Grenoble", "Dijon"]
ORIGIN_ACTION = 139

# roots2 action 82: a root whose vowel is laxed before -ity and -ic (sane, sanity),
# the laxed reading first (taken before those suffixes), the free one second.
ROOTS2_SUFFIX_ACTION = 82
ROOTS2_SUFFIX_ROOT = ("sane", "s A n", "s e n")

# The contraction clitics: key (the mark and the ending), action, the phones when
# the host class allows the short form | the phones otherwise (see english.lit).
CLITICS = [
    ("'d", 1, "d | x d"),    # I'd, who'd against it'd
    ("'ll", 2, "l | x l"),   # I'll, you'll against it'll
    ("'re", 3, "r | R"),     # we're, they're against you're
    ("'ve", 4, "v | x v"),   # I've against could've
]


def read_shape_rows():
    """name -> (entries, actions, key min, key max) from the manifest."""
    shapes = {}
    with open(os.path.join(ROOT, "data", "rules", "dictionaries.tsv"), encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 9 and cols[2] == "action":
                shapes[cols[1]] = tuple(int(c) for c in cols[5:9])
    return shapes


def read_patterned():
    patterned = {}
    path = os.path.join(ROOT, "engine", "rules", "english", "lexicon", "shapes.tsv")
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                cols = line.rstrip("\n").split("\t")
                patterned[cols[0]] = int(cols[1])
    return patterned


def homograph_words():
    """The words of homograph_pairs.tsv (festlex-cmu's tagged homographs) and the whole
    words of homograph_words.tsv (read by eng_homog_words, so no root is keyed on them)."""
    words = set()
    for name in ("homograph_pairs.tsv", "homograph_words.tsv"):
        path = os.path.join(HERE, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                words |= {line.split("\t")[0] for line in f if not line.startswith("#")}
    return words


def heldout_words():
    """The held-out words (heldout_words.tsv's first column; its header row too)."""
    with open(os.path.join(HERE, "heldout_words.tsv"), encoding="utf-8") as f:
        return {line.split("\t")[0] for line in f if not line.startswith("#")}


def report_output(tests, test_filter, env_var, lines):
    """What the report test prints over LINES, handed to it through the file that
    ENV_VAR names (the morph and letter reports read their words that way)."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        path = f.name
    try:
        return subprocess.run([tests, "--gtest_filter=" + test_filter],
                              env=dict(os.environ, **{env_var: path}),
                              check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(path)


# The evaluation lists whose words no key may be: the held-out words, the morph figures'
# forms (held out by their lemma or base) and both spellings of a held-out British pair.
UNSEEN_LISTS = (("heldout_words.tsv", 1), ("heldout_inflections.tsv", 1),
                ("heldout_irregular.tsv", 1), ("heldout_derived.tsv", 1),
                ("heldout_prefixed.tsv", 1), ("heldout_british_pairs.tsv", 2),
                ("heldout_rare.tsv", 1))


def unseen_words():
    out = set()
    for name, columns in UNSEEN_LISTS:
        path = os.path.join(HERE, name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not line.startswith("#"):
                    out.update(line.rstrip("\n").split("\t")[:columns])
    return out


def read_scowl_classes(pkg, kinds, levels=CLASSES):
    """word -> lowest SCOWL class among the lists of the given kinds, 10 to 50."""
    classes = {}
    for kind in kinds:
        for level in levels:
            path = os.path.join(pkg, SCOWL, "%s.%s" % (kind, level))
            if not os.path.exists(path):
                continue
            with open(path, encoding="latin-1") as f:
                for w in f.read().split():
                    classes[w] = min(classes.get(w, 100), int(level))
    return classes


def read_wordnet(pkg):
    """(one-token lemmas by part of speech, noun.location lemmas as written, tag counts)."""
    lemmas, locations = {}, set()
    for pos in ("noun", "verb", "adj", "adv"):
        lemmas[pos] = set()
        with open(os.path.join(pkg, WORDNET, "data." + pos), encoding="utf-8") as f:
            for line in f:
                if line.startswith("  "):
                    continue
                cols = line.split(" ")
                lexfile, count = int(cols[1]), int(cols[3], 16)
                for i in range(count):
                    word = re.sub(r"\(.*\)$", "", cols[4 + 2 * i])
                    if "_" in word or "-" in word:
                        continue
                    lemmas[pos].add(word.lower())
                    if pos == "noun" and lexfile == LOCATION_LEXFILE:
                        locations.add(word)
    counts = {}
    with open(os.path.join(pkg, WORDNET, "cntlist.rev"), encoding="utf-8") as f:
        for line in f:
            key, _, count = line.split()
            lemma = key.split("%")[0]
            counts[lemma] = counts.get(lemma, 0) + int(count)
    return lemmas, locations, counts


def read_data_verb(pkg):
    """WordNet's verb synsets: offset -> (lexicographer file, the lemmas in lower case
    (an adjective marker, which verbs never carry, taken off), hyponym offsets,
    lemma -> the frame numbers the synset gives it)."""
    synsets = {}
    with open(os.path.join(pkg, WORDNET, "data.verb"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("  "):
                continue
            cols = line.split(" | ")[0].split()
            count = int(cols[3], 16)
            words = [re.sub(r"\(.*\)$", "", cols[4 + 2 * i]).lower() for i in range(count)]
            at = 4 + 2 * count
            hyponyms = [cols[at + 2 + 4 * i] for i in range(int(cols[at]))
                        if cols[at + 1 + 4 * i] == "~"]
            at += 1 + 4 * int(cols[at])
            frames = {w: set() for w in words}
            for i in range(int(cols[at])):
                num, which = int(cols[at + 2 + 3 * i]), int(cols[at + 3 + 3 * i], 16)
                for j, w in enumerate(words):
                    if which in (0, j + 1):
                        frames[w].add(num)
            synsets[cols[0]] = (int(cols[1]), words, hyponyms, frames)
    return synsets


def read_exceptions(pkg):
    """inflected form -> its first lemma, from noun.exc, verb.exc and adj.exc."""
    forms = {}
    for pos in ("noun", "verb", "adj"):
        with open(os.path.join(pkg, WORDNET, pos + ".exc"), encoding="utf-8") as f:
            for line in f:
                cols = line.split()
                if len(cols) >= 2 and cols[0] != cols[1]:
                    forms.setdefault(cols[0], cols[1])
    return forms


def phone_map():
    symbol = {}
    with open(os.path.join(HERE, "arpabet.tsv"), encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) == 3 and cols[2] in ("vowel", "consonant"):
                symbol[cols[0]] = cols[1]
    return symbol


def reading(pron, symbol):
    """CMU phones as engine phone names, and the stress digits of its vowels."""
    names, digits = [], ""
    for p in pron.split():
        names.append(symbol[p])
        if p[-1].isdigit():
            digits += p[-1]
    return " ".join(names), digits


class Deal:
    """One dictionary's entries, taken from a stream of candidates."""

    def __init__(self, name, shape, patterned):
        self.name = name
        self.entries, self.actions, self.key_min, self.key_max = shape
        self.patterned = patterned
        self.readings = []   # (phones, digits) by action number - 1
        self.keys = []       # (key, action)
        self.fixed = {}      # action -> (kind, phone text)
        self.stress_first = set()  # keys whose stress the rules misplace
        self.pattern_room = None   # how many more such keys may take a reading

    def useless(self, key, read):
        """A key the rules stress wrongly gains nothing from its phones alone: once the
        patterns are spoken for, it takes no reading."""
        if self.pattern_room is None or key.lower() not in self.stress_first or \
                len(read[1]) < 2 or int(read[1]) == 0:
            return False
        if self.pattern_room == 0:
            return True
        self.pattern_room -= 1
        return False

    def fits(self, key, phones):
        if key.lower() in {k.lower() for k, _ in self.keys}:
            return False
        return self.key_min <= len(key) <= self.key_max and \
            1 <= len(phones.split()) <= PHONES_MAX

    def take_readings(self, candidates):
        """The first A distinct readings; what is not taken goes on down the chain."""
        left, seen = [], {r for r in self.readings}
        for key, read in candidates:
            free = sum(1 for r in self.readings if r) + len(self.fixed) < self.actions
            if free and read not in seen and self.fits(key, read[0]) and \
                    not self.useless(key, read):
                while len(self.readings) + 1 in self.fixed:
                    self.readings.append(None)
                self.readings.append(read)
                seen.add(read)
                self.keys.append((key, len(self.readings)))
            else:
                left.append((key, read))
        while len(self.readings) < self.actions and len(self.readings) + 1 in self.fixed:
            self.readings.append(None)
        return left

    def take_sharers(self, candidates):
        left, action_of = [], {r: i + 1 for i, r in enumerate(self.readings) if r}
        for key, read in candidates:
            if len(self.keys) < self.entries and read in action_of and self.fits(key, read[0]):
                self.keys.append((key, action_of[read]))
            else:
                left.append((key, read))
        return left

    def swap_in_pairs(self, candidates):
        """While short of keys, the last reading no key shares gives way to the first
        candidate reading that two candidates share."""
        shared = {}
        for key, read in candidates:
            shared.setdefault(read, []).append(key)
        for key, read in candidates:
            if len(self.keys) >= self.entries:
                break
            pair = [k for k in shared[read] if self.fits(k, read[0])][:2]
            if len(pair) < 2 or read in self.readings or self.useless(key, read):
                continue
            alone = [a for a in range(len(self.readings), 0, -1)
                     if self.readings[a - 1] and a not in self.fixed and
                     sum(1 for _, b in self.keys if b == a) == 1]
            if not alone:
                break
            action = alone[0]
            self.keys = [(k, a) for k, a in self.keys if a != action]
            self.readings[action - 1] = read
            self.keys += [(k, action) for k in pair]
            shared[read] = []

    def fix(self, action, key, kind, phones):
        self.fixed[action] = (kind, phones)
        self.keys.append((key, action))

    def check(self):
        if len(self.keys) != self.entries or len(self.readings) != self.actions or \
                len([r for r in self.readings if r]) + len(self.fixed) != self.actions:
            raise SystemExit("%s: %d keys and %d actions, expected %d and %d"
                             % (self.name, len(self.keys), len(self.readings), self.entries,
                                self.actions))

    def rows(self):
        patterns, left = {}, self.patterned
        # Patterns go first to the readings of keys the rules stress wrongly.
        misstressed = {a for k, a in self.keys if k.lower() in self.stress_first}
        for first in (True, False):
            for i, read in enumerate(self.readings):
                if read and left and len(read[1]) >= 2 and int(read[1]) > 0 and \
                        i + 1 not in patterns and (i + 1 in misstressed or not first):
                    patterns[i + 1] = int(read[1])
                    left -= 1
        # Too few readings of two syllables (the irregular forms are mostly of
        # one): the first one-syllable ones make up the count, pattern 1.
        for i, read in enumerate(self.readings):
            if read and left and i + 1 not in patterns and int(read[1] or 0) > 0:
                patterns[i + 1] = int(read[1])
                left -= 1
        if left:
            raise SystemExit("%s: %d patterned actions short" % (self.name, left))
        out = []
        # The text front end lowers a word's letters before the English rules
        # read them: every key is written in lower case.
        for key, action in sorted(((k.lower(), a) for k, a in self.keys),
                                  key=lambda k: k[0].encode("cp1252")):
            if action in self.fixed:
                kind, phones = self.fixed[action]
            else:
                kind, phones = "plain", self.readings[action - 1][0]
            pattern = str(patterns[action]) if action in patterns else "-"
            out.append((key, "-", "-", str(action), phones, kind, pattern))
        return out


def by_frequency(words, scowl, counts, misread):
    """Misread keys first, each part by frequency."""
    return sorted(words, key=lambda w: (w.lower() not in misread, scowl.get(w.lower(), 100),
                                        -counts.get(w.lower(), 0), w))


def pipeline_misread(build, candidates, cmu):
    """The candidates the rules read wrongly with the pronunciation dictionaries empty
    (the harness's whole_words misses), each with whether its stress is at fault."""
    saved = {}
    for name in PRONUNCIATION:
        path = os.path.join(OUT, name + ".tsv")
        with open(path, encoding="utf-8") as f:
            saved[name] = f.read()
        # Empty in effect: the actions the rules name stay, but a key in capitals
        # matches no word (the front end lowers every letter first).
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.writelines(line if line.startswith("#") else line.split("\t", 1)[0].upper() +
                         "\t" + line.split("\t", 1)[1] for line in saved[name].splitlines(True))
    try:
        subprocess.run(["ninja", "-C", build, "-j", "4", "mandarin", "english_fidelity"],
                       check=True, stdout=subprocess.DEVNULL)
        with tempfile.NamedTemporaryFile("w", suffix=".tsv", encoding="utf-8",
                                         delete=False) as f:
            f.write("word\tcmu\n")
            for w in sorted(candidates):
                f.write("%s\t%s\n" % (w, " | ".join(cmu[w])))
            path = f.name
        try:
            harness = os.path.join(build, "engine", "rules", "english", "fidelity",
                                   "english_fidelity")
            run = subprocess.run([harness, "--all", "--show", "--figure", "whole_words",
                                  "--figure", "primary_stress", "--figure", "phones",
                                  "--words", path],
                                 capture_output=True, text=True)
        finally:
            os.unlink(path)
        if run.returncode > 1:
            raise SystemExit("english_fidelity: " + run.stderr.strip())
    finally:
        for name, text in saved.items():
            with open(os.path.join(OUT, name + ".tsv"), "w", encoding="utf-8",
                      newline="\n") as f:
                f.write(text)
    def missed(figure, detail=""):
        return {line.split(" ", 3)[2].rstrip(":") for line in run.stdout.splitlines()
                if line.startswith("miss %s " % figure) and re.search(detail, line)}

    # The stress is among the faults where the primary is misplaced, or where a vowel
    # CMU stresses is reduced or lost (protein: IY2 read as the syllabic n's schwa).
    misses = missed("whole_words")
    stress = missed("primary_stress") | missed("phones", r" [A-Z]+[12]>(?:[xX]0|-)(?: |$)")
    figures = [line for line in run.stdout.splitlines() if not line.startswith("miss ")]
    print("pipeline, dictionaries empty: %s; misread %d of %d" % ("; ".join(figures),
                                                                  len(misses), len(candidates)))
    return {w: w in stress for w in misses}


HEADER = """\
# Generated by data/english/make_dictionaries.py; do not edit (see data/english/SOURCES.md).
# %s
# KEY LEFT RIGHT ACTION PHONES KIND PATTERN
"""

DESCRIPTIONS = {
    "roots1a": "Roots: WordNet 3.0 lemmas in SCOWL 10-50 and CMU 0.7, the most frequent first.",
    "eng_words": "Whole words: the irregular inflected forms of WordNet's exception lists.",
    "pnames": "Personal names: SCOWL proper names 10-50 in CMU 0.7; 139 a French name.",
    "places": "Place names: noun.location lemmas of WordNet 3.0 in CMU 0.7; 139 French.",
    "GAroots": "Roots read otherwise in General American, by hand, with CMU 0.7 readings.",
    "clitics": "Contraction clitics: the short form after a pronoun host | the long one.",
}


def write(name, rows):
    text = DESCRIPTIONS.get(name, DESCRIPTIONS["roots1a"])
    with open(os.path.join(OUT, name + ".tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER % text)
        for row in rows:
            f.write("\t".join(row) + "\n")


# ---- Compounds ---------------------------------------------------------------

CONSONANTS = set("bcdfghjklmnpqrstvxz")
VOWELS = set("aeiou")
NO_VOWEL_LETTER = "w"  # counts with the consonants in the splitter's vowel tests
ONE_SYLLABLE = re.compile(
    r"^(?:qu|[bcdfghjklmnpqrstvwxyz])*(?:[aeiou]y|[aeiou]|y|oo|[eo]a(?!te)|ai|ou|[ei]e)"
    r"[bcdfghjklmnpqrstvwxz]*e?$")


def one_syllable(w):
    """As the rules' one-syllable test (english.lit, one_eng_syllable)."""
    if re.match(r"^[bcdfghjklmnpqrstvxz]*ua(?:d|l|ls)$", w) or w.startswith("ia"):
        return False
    if re.match(r"^.*[aeiouwy][bcdfghjkmnpqstvxz]+[rl]e$", w):
        return False
    return bool(ONE_SYLLABLE.match(w))


def no_vowel(part):
    return all(c in CONSONANTS or c == NO_VOWEL_LETTER for c in part)


def split_point(w, final, initial, compounds, not_compound):
    """Where the rules split a word no dictionary holds, or None: at a known final part
    after a known first part, the longest final part first."""
    if len(w) < 5 or one_syllable(w) or w in not_compound:
        return None
    if w in compounds:
        return compounds[w]
    for t in range(3, len(w) - 2):
        if w[t:] in final and w[:t] in initial:
            return None if no_vowel(w[:t]) else t
    return None


def compound_parts(parts, population, training):
    """The words that may end (final) and begin (initial) a compound: the parts less those
    that split no training compound right and four or more training words of the
    population wrong, the splitter run again after each cut until none is cut."""
    final, initial = set(parts), set(parts)
    while True:
        right, wrong = {}, {}
        for w in population:
            t = split_point(w, final, initial, {}, set())
            if t is None:
                continue
            tally = right if training.get(w) == t else wrong
            for key in (("final", w[t:]), ("initial", w[:t])):
                tally[key] = tally.get(key, 0) + 1
        cut_final = {b for b in final
                     if ("final", b) not in right and wrong.get(("final", b), 0) >= 4}
        cut_initial = {a for a in initial
                       if ("initial", a) not in right and wrong.get(("initial", a), 0) >= 4}
        if not cut_final and not cut_initial:
            return final, initial
        final -= cut_final
        initial -= cut_initial


def stressless(pron):
    return re.sub(r"\d", "", pron)


def oracle_compounds(words, cmu):
    """word -> split: the letters are two SCOWL 10-35 words A + B (A of two letters or
    more, B of three or more) and CMU's reading without stress is A's then B's."""
    out = {}
    for w in sorted(words):
        if w not in cmu:
            continue
        whole = stressless(cmu[w][0])
        for t in range(2, len(w) - 2):
            a, b = w[:t], w[t:]
            if a in words and b in words and a in cmu and b in cmu and \
                    whole == stressless(cmu[a][0]) + " " + stressless(cmu[b][0]):
                out[w] = t
                break
    return out


def inflected(w, words):
    for ending in ("s", "es", "ed", "ing", "er", "est"):
        if w.endswith(ending) and (w[:-len(ending)] in words or w[:-len(ending)] + "e" in words):
            return True
    return False


def make_compounds(scowl, cmu, heldout, lemmas, counts, keys, shape, write_set):
    """The compound sets and dictionary, and the held-out compounds (evaluation).
    scowl: SCOWL english-words 10 to 50, word -> class."""
    common = {w: c for w, c in scowl.items() if c <= 35}
    words = {w for w in common if re.fullmatch("[a-z]+", w)}
    oracle = oracle_compounds(words, cmu)
    training = {w: t for w, t in oracle.items() if w not in heldout}
    # Both parts of a split must be words. A set of the words that ended or began two
    # training compounds generalised badly: most held-out compounds end in a word no
    # training compound ends in, and a known final part after any letters split common
    # words (children: child + ren). So every SCOWL 10-35 training word of three letters
    # or more is a part, less the ones that split training words wrongly.
    parts = {w for w in words if len(w) >= 3 and w not in heldout}
    population = [w for w in words if w in cmu and w not in heldout]
    final, initial = compound_parts(parts, population, training)
    # The splitter over the training words no dictionary holds, the file empty.
    pool = [w for w in scowl if re.fullmatch("[a-z]+", w) and w not in heldout and w not in keys]
    not_compound, missed = set(), []
    for w in sorted(pool):
        t = split_point(w, final, initial, {}, set())
        if w in training:
            if t != training[w]:
                missed.append(w)
        elif t is not None and w not in oracle:
            not_compound.add(w)
    # The dictionary: missed compounds that are nouns or adjectives, first part 2 to
    # 7 letters, by frequency within each first-part length.
    entries, key_min, key_max = shape[0], shape[2], shape[3]
    want = {2: 33, 3: 60, 4: 85, 5: 71, 6: 23, 7: 8}
    nominal = lemmas["noun"] | lemmas["adj"]
    chosen = []
    missed_set = set(missed)
    for n, count in sorted(want.items()):
        fits = [w for w in training if training[w] == n and w in nominal
                and key_min <= len(w) <= key_max]
        # The ones the splitter misses first; too few of them: the compounds it
        # splits, most frequent first, keep the count (SOURCES.md).
        cands = by_frequency([w for w in fits if w in missed_set], common, counts, set()) + \
            by_frequency([w for w in fits if w not in missed_set], common, counts, set())
        chosen += [(w, n) for w in cands[:count]]
        if len(cands) < count:
            raise SystemExit("compounds: %d of %d with a first part of %d letters"
                             % (len(cands), count, n))
    with open(os.path.join(OUT, "compounds.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write((HEADER % "Compounds, split after their first part (LEFT letters).").replace(
            " PHONES KIND PATTERN", ""))
        for w, n in sorted(chosen):
            f.write("%s\t%d\t-\t1\n" % (w, n))
    write_set("final_compound_word", final, "Words that may end a compound (the second part).")
    write_set("initial_compound_word", initial, "Words that may begin a compound (the first part).")
    write_set("not_compound", not_compound, "Words the splitter splits that are no compound.")
    lengths = {}
    for _, n in chosen:
        lengths[n] = lengths.get(n, 0) + 1
    print("compounds: %d oracle, %d training, %d missed; sets %d final, %d initial, "
          "%d not_compound; dictionary %d (%d missed), first parts %s"
          % (len(oracle), len(training), len(missed), len(final), len(initial),
             len(not_compound), len(chosen), len([w for w, _ in chosen if w in missed_set]),
             sorted(lengths.items())))
    held = sorted((w, t) for w, t in oracle.items() if w in heldout)
    with open(os.path.join(HERE, "heldout_compounds.tsv"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write(HELDOUT_COMPOUNDS_HEADER)
        for w, t in held:
            f.write("%s\t%d\t%s\n" % (w, t, "inflected" if inflected(w, words) else "plain"))


HELDOUT_COMPOUNDS_HEADER = """\
# Generated by make_dictionaries.py; do not edit (see SOURCES.md).  Held out: never read to
# write or tune a rule.
# word: a held-out word (heldout_words.tsv) whose letters are two SCOWL 10-35 words A + B,
#   A of two letters or more and B of three or more, and whose CMU 0.7 reading without
#   stress is A's then B's.
# split: the letters of A.  form: inflected when the word is a listed word plus -s, -es,
#   -ed, -ing, -er or -est, else plain.
word\tsplit\tform
"""


def write_set_file(name, members, text, by="make_dictionaries.py"):
    with open(os.path.join(OUT, name + ".tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# Generated by data/english/%s; do not edit "
                "(see data/english/SOURCES.md).\n# %s\n" % (by, text))
        for w in sorted(members):
            f.write(w + "\n")


def write_sets_without_unseen(sets, notes, by, given=None):
    """Writes each set of SETS (name -> keys, a multi-word key's words joined by one
    blank) with its note, leaving out the keys that hold an unseen word (but the words
    GIVEN names for the set, which its own name gives), and prints what each kept and
    dropped."""
    unseen = unseen_words()
    for name in sorted(sets):
        keep = (given or {}).get(name, set())
        dropped = sorted(k for k in sets[name] if (set(k.split(" ")) & unseen) - keep)
        kept = sets[name] - set(dropped)
        write_set_file(name, kept, notes[name], by=by)
        print("%s: %d%s" % (name, len(kept),
                            ", held out: " + " / ".join(dropped) if dropped else ""))



def write_hand_sets(hand, by):
    """Writes the sets of HAND, (name, what the set holds, its members separated by
    blanks) each, with the description as the note, leaving out unseen words."""
    sets = {name: set(members.split()) for name, _, members in hand}
    notes = {name: why[0].upper() + why[1:] + "." for name, why, _ in hand}
    write_sets_without_unseen(sets, notes, by)

# ---- Affixes -----------------------------------------------------------------

# The affix dictionaries' keys, by hand: the standard English prefixes and
# suffixes, every pattern the strippers hand over among them (a test checks
# it against morphology.lit). A key's reading is CMU's in most training words
# that carry it (the rest a SCOWL word, the word's reading the affix's and
# the rest's); the reading given here serves where no training word does.
# A suffix's stress code is 1 or 2 where CMU stresses its vowel so there.
# ultra- is a held-out word and no key. ah is the single-prefix stripper's a
# before h, which it takes off whatever follows: the unstressed a- and the h
# (ahead, ahold, ahem; no training word outside the root dictionaries has it,
# so the reading is by hand). The name prefixes are those the name stripper
# hands over (vander- to nord-); des is read as in French names (Desjardins), the
# only words that hand it over, not as despair's des-. Six rare prefixes no
# stripper hands over (self, sur) make room for them within the dictionary's
# 113 keys; paleo is the medial-prefix stripper's (also for palaeo-, which it
# spells paleo-), sur- (surface, survey) none's. over, out, under, back and
# cross are no keys: they are words, and what begins with them the compound
# splitter takes (overseas, outlook, underground, backstage, crossword); the
# medial-prefix stripper's quasi, demi, octo, deca, giga take their places.
NONLEX_PREFIXES = """
hydro h Y d r o|thermo T R m o|micro m Y k r o|electro I l E k t r o|ortho c r T o
cyclo s Y k l o|oxy A k s i|deoxy d i A k s i|mono m A n o|penta p E n t x|poly p A l i
hetero h E t R o|a e|ah x h|cardio k a r d i o|fitz f I t s|mac m x k|mc m x k|o' o|un x n|dis d I s|re r i
inter I n t R|intra I n t r x|multi m H l t i|quasi k w A z i|post p o s t|pre p r i
pseudo s u d o|semi s E m i|sub s H b|super s u p R|trans t r A n z|octo A k t o
mis m I s|demi d E m i|counter k W n t R|extra E k s t r x|fore f c r|hyper h Y p R
hypo h Y p o|infra I n f r x|mid m I d|mini m I n i|macro m A k r o|mega m E g x
neo n i o|para p E r x|peri p E r x|tele t E l x|uni y u n x|bi b Y|tri t r Y|di d Y
iso Y s o|homo h o m o|geo J i o|bio b Y o|tetra t E t r x|hexa h E k s x
kilo k I l o|milli m I l x|centi s E n t x|nano n A n o|pan p A n
proto p r o t o|socio s o s i o|psycho s Y k o
neuro n U r o|photo f o t o|radio r e d i o|retro r E t r o|arch A r C
dia d Y x|epi E p x|hemi h E m i|mal m A l|meta m E t x|supra s u p r x
paleo p e l i o|syn s I n|sym s I m|vice v Y s|deca d E k x
de d x|du d u|la l x|le l x|vander v A n d R|dela d E l x|delos d E l o s|abou x b u
monte m a n t x|montes m a n t x s|montel m a n t x l|monten m a n t x n|sant s a n t
abdel A b d E l|abdu A b d u|des d e|lind l I n d|nord n c r d
giga g I g x|ex E k s|contra k A n t r x
non n A n|pro p r o|anti A n t Y|auto c t o|omni A m n I|co k o|aero E r o|astro A s t r o
"""
# Read by hand though training words read them: only names hand them over.
PREFIXES_BY_HAND = {"des"}
# Actions of the prefixes' own shapes (the reading as phone strings, " | "
# between two): the split readings, a syllable break inside the prefix's
# phones (au-to, om-ni); co- with its glide before a vowel (cooperate: k o w,
# not before a consonant: coworker) or before y, a vowel letter the letter
# classes count as a glide; non- never final; anti- and pro- as General
# American reads them (anti- with the vowel of tie, pro- with a full o).
NONLEX_FIXED = {"auto": (3, "split", "c | t o"), "omni": (82, "split", "A | m n I"),
                "co": (26, "vowel", "k o w | k o"), "non": (28, "notfinal", "n A n"),
                "anti": (74, "dialect", "A n t Y"), "pro": (111, "dialect", "p r o")}
# The context letter of the vowel action.
LEX_PREFIXES = [("a", "x"), ("be", "b I"), ("circum", "s R k x m"), ("en", "I n"),
                ("em", "I m")]

SUFFIXES = """
ing I G|in I n|ed x d|est x s t|er R|or R|ar R|man m x n|men m x n|land l x n d
mouth m x T|ation e S x n|tion S x n|ssion S x n|cion S x n|ise Y z|ly l i|arily E r x l i|edly x d l i|ful f x l|ness n x s|liness l i n x s|ess x s|ress r x s|ial i x l|ities x t i z|ancy x n s i|dom d x m|en x n|some s x m|ment m x n t|less l x s
able x b x l|ible x b x l|ic I k|ical I k x l|ity x t i|ous x s|ious i x s|ive I v
ish I S|ist x s t|ism I z x m|ance x n s|ence x n s|y i|ant x n t|ent x n t|hood h U d
ship S I p|dom d x m|like l Y k|wise w Y z|some s x m|en x n|ee i|eer I r|ese i z
ette E t|ique i k|esque E s k|ify x f Y|fy f Y|tion S x n|ssion S x n|cion S x n|ian i x n
ial i x l|ity x t i|ology A l x J i|ess x s|ite Y t|ide Y d|itude x t u d|ator e t R
ily x l i|ably x b l i|ibly x b l i|ally x l i|ness n x s|ure R|age I J|ling l I G
let l x t|y i|ie i|ey i|th T|ian i x n|al x l|ual u x l | y u x l|ually u x l i | y u x l i
ary x r i | E r i|ize x z | Y z|ery E r i|ative e t I v|ory c r i|ward w R d|ster s t R
ile x l|worth w R T|ician I S x n|ition I S x n|ality A l I t i|ibility x b I l I t i
ization x z e S x n|ian i x n|ency x n s i|ancy x n s i|ical I k x l|ish I S|oid O d
ous x s|osity A s x t i|ics I k s|an x n|ium i x m|ual u x l|aire E r|itis Y t I s
ific I f I k|icity I s x t i|arity E r x t i|ware w E r|ose o s|scape s k e p|ine Y n|ate e t
"""
# The suffixes of their own shapes: the dialect actions (General American's
# r-coloured -ward, -ster, -worth and reduced -ile; -ery, -ative, -ory with the
# secondary stress General American keeps on them); -ual and -ually without the
# glide after t (actual, eventually: the t's own sound), with it elsewhere
# (annual, manually); -ary reduced when a suffix after it already carries the
# secondary stress, else General American's full e r; -ize reduced before
# -ation (organization), else full, with primary stress before -able
# (recognizable) and secondary elsewhere, -ise its other spelling; -al joined with the -ly after it
# behind -ic (basically: -ically reads i k l i, the -ly morph spanning -ally). -edly is one
# key: its e is always sounded (supposedly, markedly), unlike the -ed it ends.
SUFFIX_FIXED = {"al": (5, "join", "x l"), "ward": (7, "dialect", None),
                "ster": (33, "dialect", None), "ile": (68, "dialect", "x l"),
                "worth": (75, "dialect", None), "ery": (13, "dialect_code2", "E r i"),
                "ative": (14, "dialect_code2", "e t I v"), "ory": (35, "dialect_code2", "c r i"),
                "ual": (18, "letter_before", "u x l | y u x l"),
                "ually": (19, "letter_before", "u x l i | y u x l i"),
                "ary": (46, "by_code", "x r i | E r i"),
                "ize": (48, "letters_after", "x z | Y z"),
                "ise": (48, "letters_after", "x z | Y z")}
# Keys that share one action (and reading): -er, -or, -ar (GA r-coloured
# schwa); -tion, -ssion, -cion; -ance and -ence (and -ize, -ise above).
SUFFIX_SHARED = [("er", "or", "ar"), ("tion", "ssion", "cion"), ("ance", "ence")]
# The counts of each shape, in the order the generated tables hold them: plain, code1, code2.
SUFFIX_CLASSES = {"plain": 35, "code1": 17, "code2": 13}


def parse_affixes(text):
    """[(key, phones)] of "key phones|key phones|..." (or a line each): " | " (blanks
    around) only inside a reading."""
    out, seen = [], set()
    for item in re.split(r"(?<! )\|(?! )", "|".join(text.strip().split("\n"))):
        item = item.strip()
        if not item:
            continue
        key, _, phones = item.partition(" ")
        if key not in seen:
            seen.add(key)
            out.append((key, phones.strip()))
    return out


def affix_reading(key, prefix, population, remainders, cmu, symbol):
    """CMU's reading of the affix in most training words that carry it, with the
    stress digits of its vowels, and how many words read so; None without any."""
    votes = {}
    for w in population:
        if len(w) < len(key) + 3 or not (w.startswith(key) if prefix else w.endswith(key)):
            continue
        whole = cmu[w][0].split()
        rest = w[len(key):] if prefix else w[:-len(key)]
        bases = [rest] if prefix else [rest, rest + "e", rest[:-1] if rest[-1:] == rest[-2:-1]
                                       else None, rest[:-1] + "y" if rest.endswith("i") else None]
        for base in bases:
            if not base or base not in remainders or base not in cmu:
                continue
            part = cmu[base][0].split()
            if len(part) >= len(whole):
                continue
            if prefix and stressless(" ".join(whole[-len(part):])) == stressless(" ".join(part)):
                read = whole[:-len(part)]
            elif not prefix and stressless(" ".join(whole[:len(part)])) == \
                    stressless(" ".join(part)):
                read = whole[len(part):]
            else:
                continue
            votes[tuple(read)] = votes.get(tuple(read), 0) + 1
            break
    if not votes:
        return None
    read = max(sorted(votes), key=lambda r: votes[r])
    names, digits = reading(" ".join(read), symbol)
    return names, digits, votes[read]


def make_affixes(training, remainders, cmu, symbol, heldout, shapes):
    """nonlex_prefixes, lex_prefixes and suffixes, and the length counts printed."""
    report = []

    def read(key, prefix, hand):
        got = None if prefix and key in PREFIXES_BY_HAND else \
            affix_reading(key, prefix, training, remainders, cmu, symbol)
        if got is None or not 1 <= len(got[0].split()) <= PHONES_MAX:
            report.append("%s by hand" % key)
            return hand, ""
        return got[0], got[1]

    def check(name, keys, actions):
        entries, count, kmin, kmax = shapes[name]
        for k in keys:
            if k in heldout:
                raise SystemExit("%s: %s is a held-out word" % (name, k))
            if not kmin <= len(k) <= kmax:
                raise SystemExit("%s: key %s of %d letters" % (name, k, len(k)))
        if len(keys) != entries or actions != count:
            raise SystemExit("%s: %d keys and %d actions, expected %d and %d"
                             % (name, len(keys), actions, entries, count))

    def lengths(rows, kinds):
        out, seen = {}, set()
        for r in rows:
            if r[5] in kinds and r[3] not in seen:
                seen.add(r[3])
                n = len(r[4].split(" | ")[0].split())
                out[n] = out.get(n, 0) + 1
        return sorted(out.items())

    # nonlex_prefixes: the plain ones take the free numbers in list order; Mc-
    # shares Mac-'s action (McDonald and MacDonald read alike).
    rows, action_of, number = [], {}, 0
    fixed_numbers = {a for a, _, _ in NONLEX_FIXED.values()}
    for key, hand in parse_affixes(NONLEX_PREFIXES):
        if key in NONLEX_FIXED:
            a, kind, phones = NONLEX_FIXED[key]
        else:
            phones, _ = read(key, True, hand)
            kind = "plain"
            if key == "mc":
                a, phones = action_of["mac"]
            else:
                number += 1
                while number in fixed_numbers:
                    number += 1
                a = number
            action_of[key] = (a, phones)
        rows.append((key, "-", "-", str(a), phones, kind, "-"))
    check("nonlex_prefixes", [r[0] for r in rows], len({r[3] for r in rows}))
    write_affixes("nonlex_prefixes", rows)
    print("nonlex_prefixes: plain phone lengths %s" % lengths(rows, ("plain",)))

    rows = [(k, "-", "-", str(i + 1), p, "plain", "-") for i, (k, p) in enumerate(LEX_PREFIXES)]
    check("lex_prefixes", [r[0] for r in rows], len(rows))
    write_affixes("lex_prefixes", rows)

    # suffixes: each key's class by CMU's stress on it; the first of each class
    # in list order until its count is met.
    want = dict(SUFFIX_CLASSES)
    shared = {k: g for g in SUFFIX_SHARED for k in g}
    rows, group_action, number = [], {}, 0
    fixed_numbers = {a for a, _, _ in SUFFIX_FIXED.values()}
    for key, hand in parse_affixes(SUFFIXES):
        if key in SUFFIX_FIXED:
            a, kind, phones = SUFFIX_FIXED[key]
            if phones is None:
                phones, _ = read(key, False, hand)
            rows.append((key, "-", "-", str(a), phones, kind, "-"))
            continue
        phones, digits = read(key, False, hand)
        g = shared.get(key)
        if g and g in group_action:
            a, kind, phones = group_action[g]
            rows.append((key, "-", "-", str(a), phones, kind, "-"))
            continue
        kind = "code1" if "1" in digits else "code2" if "2" in digits else "plain"
        if want[kind] == 0:
            report.append("%s (%s) left out" % (key, kind))
            continue
        want[kind] -= 1
        number += 1
        while number in fixed_numbers:
            number += 1
        if g:
            group_action[g] = (number, kind, phones)
        rows.append((key, "-", "-", str(number), phones, kind, "-"))
    if any(want.values()):
        raise SystemExit("suffixes: classes short by %s" % want)
    check("suffixes", [r[0] for r in rows], len({r[3] for r in rows}))
    write_affixes("suffixes", rows)
    for kind in ("plain", "code1", "code2"):
        print("suffixes: %s phone lengths %s" % (kind, lengths(rows, (kind,))))
    print("affixes: " + "; ".join(report))


def write_affixes(name, rows):
    text = {"nonlex_prefixes": "Non-lexical prefixes, by hand; readings from CMU 0.7 words.",
            "lex_prefixes": "Lexical prefixes, by hand; readings from CMU 0.7 words.",
            "suffixes": "Suffixes, by hand; readings and stress codes from CMU 0.7 words."}[name]
    with open(os.path.join(OUT, name + ".tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER % text)
        for row in sorted(rows, key=lambda r: r[0].encode("cp1252")):
            f.write("\t".join(row) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    ap.add_argument("--build", help="a configured build tree: find the misread keys again")
    ap.add_argument("--misread", default=MISREAD, help="the misread keys, one a line")
    args = ap.parse_args()
    shapes, patterned = read_shape_rows(), read_patterned()
    heldout = heldout_words()
    with tempfile.TemporaryDirectory() as tmp:
        pkg = import_sources.fetch(tmp, args.packages)
        cmu = import_sources.read_cmu(pkg["cmu"])
        words = read_scowl_classes(pkg["scowl"], ["english-words"])
        proper = read_scowl_classes(pkg["scowl"],
                                    ["english-proper-names", "american-proper-names"])
        anywhere = read_scowl_classes(pkg["scowl"], ["english-words", "american-words",
                                                     "english-proper-names",
                                                     "american-proper-names", "english-upper",
                                                     "american-upper"])
        rare_names = read_scowl_classes(pkg["scowl"], ["english-proper-names",
                                                       "american-proper-names", "english-upper",
                                                       "american-upper"],
                                        CLASSES + ("60", "70", "80", "95"))
        rare_words = read_scowl_classes(pkg["scowl"], ["english-words", "american-words"],
                                        ("60", "70", "80", "95"))
        lemmas, locations, counts = read_wordnet(pkg["wordnet"])
        exceptions = read_exceptions(pkg["wordnet"])
    symbol = phone_map()

    # The homographs are read by class (make_homographs.py): a key here would hold
    # one reading, and the homograph roots answer after every root dictionary.
    homographs = homograph_words()

    def usable(key):
        return key.lower() not in heldout and key.lower() in cmu and \
            key.lower() not in homographs and re.fullmatch("[A-Za-z]+", key)

    def read_of(key):
        return reading(cmu[key.lower()][0], symbol)

    def deal(name):
        d = Deal(name, shapes[name], patterned.get(name, 0))
        d.stress_first = misstressed
        if name != "GAroots":
            d.pattern_room = d.patterned
        return d

    all_lemmas = set().union(*lemmas.values())
    located = {w.lower() for w in locations}
    forms = [f for f in exceptions if f in words and usable(f)]
    names = [w for w in proper if w[:1].isupper() and w.lower() not in located]
    places = [w for w in locations if w[:1].isupper()]
    if args.build:
        # Every key a dictionary below may take, the held-out hash's left out.
        candidates = {w.lower() for w in
                      list(words) + forms + names + places + list(rare_names) + GA_ROOTS
                      if usable(w) and
                      import_sources.hash_int(w.lower()) % import_sources.HELDOUT_MODULUS}
        misread = pipeline_misread(os.path.abspath(args.build), candidates, cmu)
        with open(args.misread, "w", encoding="utf-8", newline="\n") as f:
            f.write("# Generated by make_dictionaries.py --build; do not edit (see "
                    "SOURCES.md).\n# Training keys the rules read wrongly without the "
                    "pronunciation dictionaries; \"stress\" where the primary\n# stress "
                    "is among the faults.\n")
            f.writelines(w + ("\tstress" if misread[w] else "") + "\n" for w in sorted(misread))
    with open(args.misread, encoding="utf-8") as f:
        rows = [line.split() for line in f if line.strip() and not line.startswith("#")]
    misread = {r[0] for r in rows}
    misstressed = {r[0] for r in rows if r[1:] == ["stress"]}

    # Roots, dealt out along the chain.
    pool = by_frequency([w for w in all_lemmas if w in words and usable(w)], words, counts,
                        misread)
    suffix_key, laxed, free = ROOTS2_SUFFIX_ROOT
    assert usable(suffix_key)
    stream = [(w, read_of(w)) for w in pool if w != suffix_key]
    roots = []
    for name in ROOT_CHAIN:
        d = deal(name)
        if name == "roots2":
            d.fix(ROOTS2_SUFFIX_ACTION, suffix_key, "suffix", "%s | %s" % (laxed, free))
        stream = d.take_readings(stream)
        roots.append(d)
    # Homophones among the lemmas run short for roots2: other SCOWL words of the
    # same reading (inflected forms: knows beside nose) may share after them.
    others = by_frequency([w for w in words if w not in all_lemmas and usable(w)], words,
                          counts, misread)
    stream += [(w, read_of(w)) for w in others]
    for d in roots:
        stream = d.take_sharers(stream)
    # Misread keys first leave rarer readings, with fewer homophones: SCOWL's rarer
    # words (60 to 95), then its names of every class, may share after them.
    if any(len(d.keys) < d.entries for d in roots):
        rare = [w for w in sorted(rare_words, key=lambda w: (rare_words[w], w))
                if w not in words and usable(w)]
        rare += [w.lower() for w in sorted(rare_names, key=lambda w: (rare_names[w], w))
                 if w.lower() not in words and w.lower() not in rare_words and usable(w)]
        stream = [(w, read_of(w)) for w in dict.fromkeys(rare)]
        for d in roots:
            if len(d.keys) < d.entries:
                stream = d.take_sharers(stream)
        # Still short: a reading no key shares gives way to one two unused lemmas share.
        unused = {w for w in pool} - {k for d in roots for k, _ in d.keys}
        for d in roots:
            d.swap_in_pairs([(w, read_of(w)) for w in pool if w in unused])
            unused -= {k for k, _ in d.keys}
    for d in roots:
        d.check()
        write(d.name, d.rows())

    # Whole words: the irregular forms.
    d = deal("eng_words")
    counts_of = {f: counts.get(exceptions[f], 0) for f in forms}
    stream = [(f, read_of(f)) for f in by_frequency(forms, words, counts_of, misread)]
    d.take_sharers(d.take_readings(stream))
    d.check()
    write("eng_words", d.rows())

    # Names and places, each with its French action.
    for name, population, french in (("pnames", names, FRENCH_NAMES),
                                     ("places", places, FRENCH_PLACES)):
        d = deal(name)
        population = [w for w in population if usable(w)]
        if name == "pnames":
            ranked = sorted(population, key=lambda w: (w.lower() not in misread, proper[w], w))
        else:
            ranked = by_frequency(population, anywhere, counts, misread)
        chosen = next(w for w in french if w in population)
        ranked.remove(chosen)
        d.fix(ORIGIN_ACTION, chosen, "origin", read_of(chosen)[0])
        stream = d.take_readings([(w, read_of(w)) for w in ranked])
        # Too few homophones in the population: the names of all SCOWL's classes
        # (for places any capitalised word) may share after them.
        stream += [(w, read_of(w)) for w in
                   sorted(rare_names, key=lambda w: (w.lower() not in misread, rare_names[w], w))
                   if w[:1].isupper() and usable(w) and w not in population
                   and (name == "places" or w.lower() not in located)]
        d.take_sharers(stream)
        d.check()
        write(name, d.rows())

    d = deal("GAroots")
    stream = [(w, read_of(w)) for w in GA_ROOTS if usable(w)]
    d.take_sharers(d.take_readings(stream))
    d.check()
    write("GAroots", d.rows())

    keys = set()
    for name in ROOT_CHAIN + ("eng_words", "pnames", "places", "GAroots"):
        with open(os.path.join(OUT, name + ".tsv"), encoding="utf-8") as f:
            keys.update(line.split("\t")[0] for line in f if not line.startswith("#"))
    make_compounds(words, cmu, heldout, lemmas, counts, keys, shapes["compounds"],
                   write_set_file)

    write("clitics", [(k, "-", "-", str(a), p, "clitic", "-") for k, a, p in
                      sorted(CLITICS, key=lambda c: c[0].encode("cp1252"))])
    training = [w for w in set(words) | {p.lower() for p in proper}
                if re.fullmatch("[a-z']+", w) and w not in heldout and w in cmu]
    remainders = {w for w in set(words) | {p.lower() for p in proper} if w in cmu}
    make_affixes(sorted(training), remainders, cmu, symbol, heldout, shapes)
    print("written: %s" % " ".join(ROOT_CHAIN + ("eng_words", "pnames", "places", "GAroots",
                                                 "clitics") + AFFIXES))


if __name__ == "__main__":
    sys.exit(main())
