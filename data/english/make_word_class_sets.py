#!/usr/bin/env python3
"""Derives the word-class sets of the English category rules from WordNet 3.0 and SCOWL.
Run by hand; the build reads only the checked-in files.

    python3 data/english/make_word_class_sets.py [--packages DIR]

Fetches and checks the packages as import_sources.py does (the same pinned SHA-256s) and
writes, in data/rules/dictionaries/english/LAYER/:

  adverbs, adjs_or_advs, verb_adjs, noun_adjs, noun_verbs, noun_verb_adjs, adjectives,
  unambig_nouns, verbs
                     the one-token WordNet lemmas (a-z) in SCOWL english-words 10 to 50, by
                     the parts of speech they count under: a part counts when its senses
                     carry at least 10 % of the lemma's tag count (cntlist.rev), and every
                     listed part counts for a lemma without counts; a lemma that is
                     also an inflected form of another counts under that one's part
                     too (reading: read, a verb). Each lemma goes into
                     the one set named by its parts: adverb alone, adjective and adverb,
                     and so on. An adverb beside a noun or a verb reading is left out of
                     the choice (back, still, home: the rules' adverb sets are for words
                     that are adverbs or adjectives only).
  nouns              every such lemma that counts as a noun
  irreg_pl_nouns     noun.exc plurals unlike their singular
  sg_and_pl_nouns    noun.exc plurals spelled as their singular (apparatus, forceps)
  irreg_participles, past_tense_verbs
                     verb.exc past forms (not -ing, not -s): see PARTICIPLE below
  verb_to_verb       verbs WordNet gives the frame "Somebody ----s to INFINITIVE" (28)
  personal_names     names of SCOWL's proper-name and upper-case lists 10 to 50 in CMU 0.7 that
                     are no WordNet location and no common word (see SOURCES.md)
  participles_or_nouns, common_ing_adjs, un_verbs, not_to_verb, sg_or_pl_only_nouns
                     with --iterate BUILD only: by the category rig's report of each training
                     lemma's first category (ITERATED below); without it they are kept as
                     they are

Every word is a training word: no word of heldout_words.tsv or of the other evaluation lists
(md.unseen_words) is a member. A form of the
exception lists that is itself a WordNet lemma (bound, left, found) stays out of the form
sets: its own lemma sets class it. Keys are lower case, as the front end lowers a word's
letters before the rules look it up.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import import_sources  # noqa: E402
import make_dictionaries as md  # noqa: E402

BY = "make_word_class_sets.py"
POS_OF_SS_TYPE = {"1": "n", "2": "v", "3": "a", "4": "r", "5": "a"}
SHARE = 0.10  # a part counts from this share of the lemma's tag count
TO_INFINITIVE_FRAME = 28

# The number words that the noun sets' number rule marks (all_nouns_lookup_sets: a
# numeral of subcategory num, noun alone, else noun or adjective): make_word_classes.py's
# numbers but one and dozen, which that rule passes over.  They stay out of the part sets,
# which the category rules try first and which would claim them without the subcategory
# the rules for numbers read (two plus seven).
NUMBER_RULE_SKIPS = {"one", "dozen"}


def number_words():
    with open(md.dict_path("numbers"), encoding="utf-8") as f:
        return {w.strip() for w in f if w.strip() and not w.startswith("#")} - NUMBER_RULE_SKIPS


# The lemma sets by the parts a lemma counts under (adverb left out beside n or v).
PART_SETS = {
    frozenset("r"): "adverbs",
    frozenset("ar"): "adjs_or_advs",
    frozenset("va"): "verb_adjs",
    frozenset("na"): "noun_adjs",
    frozenset("nv"): "noun_verbs",
    frozenset("nva"): "noun_verb_adjs",
    frozenset("a"): "adjectives",
    frozenset("n"): "unambig_nouns",
    frozenset("v"): "verbs",
}
NOTES = {
    "adverbs": "WordNet lemmas in SCOWL 10-50 that count as adverbs only.",
    "adjs_or_advs": "WordNet lemmas in SCOWL 10-50 that count as adjectives and adverbs only.",
    "verb_adjs": "WordNet lemmas in SCOWL 10-50 that count as verbs and adjectives.",
    "noun_adjs": "WordNet lemmas in SCOWL 10-50 that count as nouns and adjectives.",
    "noun_verbs": "WordNet lemmas in SCOWL 10-50 that count as nouns and verbs.",
    "noun_verb_adjs": "WordNet lemmas in SCOWL 10-50 that count as nouns, verbs and "
                      "adjectives.",
    "adjectives": "WordNet lemmas in SCOWL 10-50 that count as adjectives only.",
    "unambig_nouns": "WordNet lemmas in SCOWL 10-50 that count as nouns only.",
    "verbs": "WordNet lemmas in SCOWL 10-50 that count as verbs only.",
    "nouns": "WordNet lemmas in SCOWL 10-50 that count as nouns.",
    "irreg_pl_nouns": "noun.exc plurals unlike their singular, in SCOWL 10-50.",
    "sg_and_pl_nouns": "noun.exc plurals spelled as their singular, in SCOWL 10-50.",
    "irreg_participles": "verb.exc past participles (and past forms that serve as both), "
                         "in SCOWL 10-50.",
    "past_tense_verbs": "verb.exc simple past forms, in SCOWL 10-50.",
    "verb_to_verb": "WordNet verbs with the to-infinitive frame, in SCOWL 10-50.",
    "personal_names": "SCOWL proper names 10-50 in CMU 0.7: no WordNet location, no common "
                      "word.",
    "adjectives_ending_in_y": "Stems of adj.exc comparatives and superlatives whose adjective "
                              "ends in y (happ: happier).",
    "adjectives_ending_in_e": "Stems of adj.exc comparatives and superlatives whose adjective "
                              "ends in e (larg: larger).",
    "adjectives_followed_by_er": "Adjectives whose adj.exc comparative adds -er (big: bigger).",
    "sg_nouns_in_men": "Singular WordNet nouns in -men, no plural of -man (specimen).",
    "foreign_a_words": "The word after a in WordNet's a_ lemmas (cappella: a cappella).",
    "noun_endings": "Endings of 3-7 letters that end training nouns (see SOURCES.md).",
    "adj_endings": "Endings of 3-6 letters that end training adjectives (see SOURCES.md).",
}
# Of the training words with the ending, those of the part, and how many training words
# an ending must end. Chosen over the training lemmas of one part of speech, five-fold (the
# endings drawn from four fifths, each word of the other fifth classed by the rules' ending
# order): 0.85 and 5 class 60 % of the words rightly and 3 % wrongly, 0.7 and 3 class 71 %
# rightly and 9 % wrongly; a half gains 2 % more right for 6 % more wrong.
ENDING_SHARE = 0.7
ENDING_WORDS = 3


def read_parts(pkg):
    """lemma -> {part: tag count} over the one-token a-z lemmas of the four data files,
    and lemma -> set of verbs' frames."""
    parts, frames = {}, {}
    for pos, tag in (("noun", "n"), ("verb", "v"), ("adj", "a"), ("adv", "r")):
        with open(os.path.join(pkg, md.WORDNET, "data." + pos), encoding="utf-8") as f:
            for line in f:
                if line.startswith("  "):
                    continue
                cols = line.split(" | ")[0].split()
                count = int(cols[3], 16)
                words = []
                for i in range(count):
                    w = re.sub(r"\(.*\)$", "", cols[4 + 2 * i]).lower()
                    words.append(w)
                    if re.fullmatch("[a-z]+", w):
                        parts.setdefault(w, {}).setdefault(tag, 0)
                if tag != "v":
                    continue
                at = 4 + 2 * count
                at += 1 + 4 * int(cols[at])  # the pointers
                for i in range(int(cols[at])):
                    num, which = int(cols[at + 2 + 3 * i]), int(cols[at + 3 + 3 * i], 16)
                    for j, w in enumerate(words):
                        if which in (0, j + 1):
                            frames.setdefault(w, set()).add(num)
    with open(os.path.join(pkg, md.WORDNET, "cntlist.rev"), encoding="utf-8") as f:
        for line in f:
            key, _, count = line.split()
            lemma, rest = key.split("%")
            tag = POS_OF_SS_TYPE[rest[0]]
            if lemma in parts and tag in parts[lemma]:
                parts[lemma][tag] += int(count)
    return parts, frames


def counted_parts(counts):
    total = sum(counts.values())
    if total == 0:
        return set(counts)
    return {p for p, c in counts.items() if c >= SHARE * total}


def past_forms(pkg):
    """lemma -> its verb.exc past forms (no -ing or -s forms, no multi-word ones)."""
    forms = {}
    with open(os.path.join(pkg, md.WORDNET, "verb.exc"), encoding="utf-8") as f:
        for line in f:
            cols = line.split()
            form, lemma = cols[0], cols[1]
            if form == lemma or not re.fullmatch("[a-z]+", form) or \
                    form.endswith("ing") or form.endswith("s"):
                continue
            forms.setdefault(lemma, []).append(form)
    return forms


def participle(form, siblings):
    """Whether a past form is (also) a past participle: every -ed or -n form (abetted,
    arisen, gone), the u beside a sibling's a (begun: began), and a lemma's only past
    form when it ends in t or d (bought, built, bled serve as both). The rest are simple
    pasts (arose, went, came)."""
    if form.endswith("ed") or form.endswith("n") or form.endswith("ne"):
        return True
    for s in siblings:
        if len(s) == len(form) and any(a == "a" and b == "u" for a, b in zip(s, form)) \
                and sum(a != b for a, b in zip(s, form)) == 1:
            return True
    return not siblings and form[-1] in "td"


def inflected_parts(w, verbs, nouns, exc_lemma):
    """The parts a lemma has as an inflected form of another: the past or
    participle of a verb (built: build, tired: tire, lost: lose, reading: read),
    a verb's -s or a noun's plural (needs: need)."""
    found = set()
    if exc_lemma.get(w) in verbs:
        found.add("v")
    stems = []
    if w.endswith("ing") and len(w) > 5:
        s = w[:-3]
        stems += [s, s + "e"] + ([s[:-1]] if len(s) > 2 and s[-1] == s[-2] else [])
    if w.endswith("ed") and len(w) > 4:
        s = w[:-2]
        stems += [s, w[:-1]] + ([s[:-1]] if len(s) > 2 and s[-1] == s[-2] else []) + \
            ([s[:-1] + "y"] if s.endswith("i") else [])
    if any(x in verbs for x in stems if x != w):
        found.add("v")
    if w.endswith("s") and not w.endswith("ss") and len(w) > 3:
        plain = [w[:-1]] + ([w[:-2]] if w.endswith("es") else []) + \
            ([w[:-3] + "y"] if w.endswith("ies") else [])
        if any(x in verbs for x in plain):
            found.add("v")
        if any(x in nouns for x in plain):
            found.add("n")
    return found


def endings(sets, parts, training):
    """noun_endings and adj_endings: the endings that a word's own set would
    not need, chosen over the training lemmas as if each were missing from
    the word sets. An ending (3 to 7 letters for nouns, 3 to 6 for
    adjectives, a letter before it) is a member when at least ENDING_WORDS
    training lemmas end in it and ENDING_SHARE of them count under the part.
    The adjective endings are chosen over the words no noun ending takes:
    the rules try the noun endings first."""
    lemmas = {w: counted_parts(c) for w, c in parts.items() if training(w)}

    def choose(words, part, lengths):
        tally = {}
        for w, ps in words.items():
            for n in lengths:
                if len(w) > n:
                    e = w[-n:]
                    hit, total = tally.get(e, (0, 0))
                    tally[e] = (hit + (part in ps), total + 1)
        return {e for e, (hit, total) in tally.items()
                if total >= ENDING_WORDS and hit >= ENDING_SHARE * total}

    nouns = choose(lemmas, "n", range(3, 8))
    sets["noun_endings"] = nouns
    # Nor the -ive words the noun-adjective ending rule gives both classes
    # (native, massive): an adjective ending would shadow it.
    rest = {w: ps for w, ps in lemmas.items()
            if not any(len(w) > n and w[-n:] in nouns for n in range(3, 8))
            and not re.search("[aeiou][^aeiou]+ive$", w)}
    sets["adj_endings"] = choose(rest, "a", range(3, 7))


# The sets the rules' own misses fill: the rig runs each training lemma alone
# with the set as it stands (empty at first), and a lemma whose first
# category WordNet does not give goes into the first of these sets its run
# asked about whose test gives a part WordNet does, the letters asked about
# the member; until no set changes. Set -> (the parts its test gives, note).
ITERATED = {
    "participles_or_nouns": ("nv", "Bases whose -ed form is a noun or a verb, by the "
                                   "category report (see SOURCES.md)."),
    "common_ing_adjs": ("a", "Bases whose -ing form is an adjective, by the category report "
                             "(see SOURCES.md)."),
    "un_verbs": ("v", "Verbs after un- (undo), by the category report (see SOURCES.md)."),
    "not_to_verb": ("n", "Nouns no other test finds, by the category report (see "
                         "SOURCES.md)."),
    "sg_or_pl_only_nouns": ("n", "Nouns no other test finds, by the category report (see "
                                 "SOURCES.md)."),
}
CATEGORY_PARTS = {"noun": "n", "verb": "v", "adj": "a", "adv": "r", "noun_verb": "nv",
                  "noun_adj": "na", "verb_adj": "va", "adj_adv": "ar", "disambigDict": "nvar"}
WORD_CLASS_TESTS = "engine/rules/english/word_classes/engine_rules_english_word_classes_tests"


def read_members(name):
    path = md.dict_path(name)
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def category_report(build, words):
    """word -> (first category, subcategory, [(set, letters, found)]) from the rig's
    report."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
        f.write("\n".join(sorted(words)) + "\n")
        f.flush()
        out = subprocess.run([os.path.join(build, WORD_CLASS_TESTS),
                              "--gtest_filter=CategoryReport.List"],
                             env=dict(os.environ, ULX_CATEGORY_REPORT_WORDS=f.name),
                             check=True, capture_output=True, text=True).stdout
    report = {}
    for line in out.splitlines():
        cols = line.split()
        if len(cols) < 4 or cols[0] != "cat":
            continue
        tests = []
        for t in cols[4:]:
            name, _, letters = t.partition("=")
            tests.append((name, letters.rstrip("+"), letters.endswith("+")))
        report[cols[1]] = (cols[2], cols[3], tests)
    return report


def iterate(build, lemmas, heldout):
    sets = {name: set() for name in ITERATED}
    for round_ in range(1, 20):
        for name in ITERATED:
            md.write_set_file(name, sets[name], ITERATED[name][1], by=BY)
        subprocess.run(["ninja", "-C", build, "-j", "4",
                        "engine_rules_english_word_classes_tests"],
                       check=True, stdout=subprocess.DEVNULL)
        report = category_report(build, lemmas)
        added = 0
        for w, (category, subcat, tests) in sorted(report.items()):
            wanted = lemmas[w]
            if set(CATEGORY_PARTS.get(category, "")) & wanted:
                continue
            for name, letters, found in tests:
                # The participle set's test is asked about every base; it
                # marks an ed form and is for those.
                if name == "participles_or_nouns" and subcat != "ed":
                    continue
                # WordNet lists many -ing and -ed forms as nouns only (asking,
                # bearing) that running text uses as verbs: the noun set
                # takes none.
                if ITERATED.get(name, ("",))[0] == "n" and subcat in ("ing", "ed"):
                    continue
                if name in ITERATED and not found and set(ITERATED[name][0]) & wanted and \
                        re.fullmatch("[a-z]+", letters) and letters not in heldout:
                    if letters not in sets[name]:
                        sets[name].add(letters)
                        added += 1
                    break
        print("round %d: %d added; %s" % (round_, added, ", ".join(
            "%s %d" % (n, len(sets[n])) for n in ITERATED)))
        if not added:
            return
    raise SystemExit("the iterated sets did not settle")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    ap.add_argument("--iterate", metavar="BUILD",
                    help="fill the sets only the rules' misses choose (ITERATED), rebuilding "
                         "the word-class tests in this build folder for each round")
    args = ap.parse_args()
    heldout = md.unseen_words()
    with tempfile.TemporaryDirectory() as tmp:
        pkg = import_sources.fetch(tmp, args.packages)
        cmu = import_sources.read_cmu(pkg["cmu"])
        words = md.read_scowl_classes(pkg["scowl"], ["english-words"])
        # Capitalised words (Chinese, Republican) by their lower-case keys.
        upper = {w.lower() for w in md.read_scowl_classes(pkg["scowl"], ["english-upper"])
                 if re.fullmatch("[A-Z][a-z]+", w)}
        # The commonest first names (John, Mary) are in SCOWL's upper-case
        # lists, not its proper names.
        proper = md.read_scowl_classes(pkg["scowl"],
                                       ["english-proper-names", "american-proper-names",
                                        "english-upper", "american-upper"])
        parts, frames = read_parts(pkg["wordnet"])
        _, locations, _ = md.read_wordnet(pkg["wordnet"])
        forms = past_forms(pkg["wordnet"])
        wn = os.path.join(pkg["wordnet"], md.WORDNET)
        with open(os.path.join(wn, "noun.exc"), encoding="utf-8") as f:
            noun_exc = [line.split()[:2] for line in f if line.strip()]
        with open(os.path.join(wn, "adj.exc"), encoding="utf-8") as f:
            adj_exc = [line.split()[:2] for line in f if line.strip()]
        a_phrases = set()
        for pos in ("noun", "verb", "adj", "adv"):
            with open(os.path.join(wn, "data." + pos), encoding="utf-8") as f:
                a_phrases.update(m.group(1).lower() for m in re.finditer(
                    r" a_([A-Za-z]+)(?:_[A-Za-z_]+)? [0-9a-f] ", f.read()))

    def training(w):
        return w in words and w not in heldout and re.fullmatch("[a-z]+", w)

    exc_lemma = {}
    for lemma, past in forms.items():
        for form in past:
            exc_lemma.setdefault(form, lemma)
    verbs = {x for x, c in parts.items() if "v" in counted_parts(c)}
    nouns = {x for x, c in parts.items() if "n" in counted_parts(c)}
    sets = {name: set() for name in NOTES}
    numbers = number_words()
    for lemma, counts in parts.items():
        if not (training(lemma) or (lemma in upper and lemma not in heldout)):
            continue
        counted = counted_parts(counts) | inflected_parts(lemma, verbs, nouns, exc_lemma)
        if "n" in counted:
            sets["nouns"].add(lemma)
        if counted != {"r"} and counted != {"a", "r"}:
            counted.discard("r")
        name = PART_SETS.get(frozenset(counted))
        if name and lemma not in numbers:
            sets[name].add(lemma)
        if "v" in counted and TO_INFINITIVE_FRAME in frames.get(lemma, ()):
            sets["verb_to_verb"].add(lemma)

    for form, lemma in noun_exc:
        if not training(form):
            continue
        if form == lemma:
            sets["sg_and_pl_nouns"].add(form)
        elif form not in parts:
            sets["irreg_pl_nouns"].add(form)

    for lemma, past in forms.items():
        for form in past:
            if not training(form) or form in parts:
                continue
            siblings = [s for s in past if s != form and not s.endswith("ed")]
            kind = "irreg_participles" if participle(form, siblings) else "past_tense_verbs"
            sets[kind].add(form)

    # The stems the rules' stem lookups read: an adjective's before its
    # final e (larg: large, larger, largest) or y (happ: happy, happier,
    # from adj.exc), and the adjectives whose adj.exc comparative adds -er
    # to them, a final consonant doubled (big: bigger).
    adjective = {w for w, c in parts.items() if training(w) and "a" in counted_parts(c)}
    for lemma in adjective:
        if lemma.endswith("e") and len(lemma) > 2:
            sets["adjectives_ending_in_e"].add(lemma[:-1])
    for form, lemma in adj_exc:
        if not training(form) or lemma not in adjective:
            continue
        if lemma.endswith("y") and form in (lemma[:-1] + "ier", lemma[:-1] + "iest"):
            sets["adjectives_ending_in_y"].add(lemma[:-1])
        elif form in (lemma + "er", lemma + lemma[-1] + "er"):
            sets["adjectives_followed_by_er"].add(lemma)
    # And those whose -er form is a SCOWL word that WordNet has as no noun
    # (taller; not ruler).
    for lemma in adjective:
        er = lemma + "er"
        if er in words and er not in heldout and "n" not in counted_parts(parts.get(er, {})):
            sets["adjectives_followed_by_er"].add(lemma)
    # -men nouns that are no plural of a -man noun (specimen, not firemen).
    plural_of_man = {f for f, l in noun_exc if l.endswith("man") and f == l[:-3] + "men"}
    for lemma, counts in parts.items():
        if lemma.endswith("men") and training(lemma) and lemma not in plural_of_man and \
                lemma[:-3] + "man" not in parts and "n" in counted_parts(counts):
            sets["sg_nouns_in_men"].add(lemma)
    # The foreign words after a (a cappella, a priori): no common English
    # word (a bit, a lot are English), and la of a la carte, a la mode.
    common = {w for w, level in words.items() if level <= 35}
    sets["foreign_a_words"] = {w for w in a_phrases if re.fullmatch("[a-z]+", w)
                               and w not in heldout and (w not in common or w == "la")}
    endings(sets, parts, training)

    located = {w.lower() for w in locations}
    for name in proper:
        w = name.lower()
        if re.fullmatch("[A-Z][a-z]+", name) and w in cmu and w not in heldout and \
                w not in located and w not in words:
            sets["personal_names"].add(w)

    # An ending or a stem may spell a held-out word (aged, art): it stays out,
    # as no key is ever a held-out word.
    dropped = 0
    for name in sorted(sets):
        dropped += len(sets[name] & heldout)
        md.write_set_file(name, sets[name] - heldout, NOTES[name], by=BY)
    print("endings and stems left out as held-out words: %d" % dropped)
    lemmas = {w: counted_parts(c) for w, c in parts.items() if training(w)}
    if args.iterate:
        iterate(args.iterate, lemmas, heldout)
    else:
        for name in ITERATED:
            md.write_set_file(name, read_members(name), ITERATED[name][1], by=BY)
    print("written: " + ", ".join("%s %d" % (n, len(sets[n] - heldout)) for n in sorted(sets)))


if __name__ == "__main__":
    main()
