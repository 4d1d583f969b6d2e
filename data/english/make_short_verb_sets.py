#!/usr/bin/env python3
"""Writes the word sets of the phrase stress of short verbs and reflexive pronouns.
Run by hand; the build reads only the checked-in files.

    python3 data/english/make_short_verb_sets.py [--packages DIR]

Fetches and checks the packages as import_sources.py does (the same pinned SHA-256s).
Written, in data/rules/dictionaries/english/LAYER/:

  short_verbs        the words of SCOWL english-words or american-words 10 and 20 that
                     are both a noun and a verb lemma of WordNet 3.0 (index.noun,
                     index.verb) and whose every CMU 0.7 pronunciation has one syllable
                     (look, cut, walk: the verbs that may lose their stress in a phrase)
  refl_verbs         the X of WordNet's verb lemmas X_oneself (pride oneself)
  potential_refl_verbs, phr_final_short_verbs, short_verbs_before_funct,
  short_verbs_after_to, need_verbs
                     written for the project (HAND below); the short-verb sets take the
                     -s and -ed forms of their verbs too where CMU 0.7 holds them

Every member is a CMU 0.7 word and a training word: no word of heldout_words.tsv or of
the other evaluation lists (md.unseen_words) is a member (the script names each word it
leaves out).
"""

import argparse
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import import_sources  # noqa: E402
import make_dictionaries as md  # noqa: E402

BY = "make_short_verb_sets.py"
SHORT_VERB_CLASSES = ("10", "20")

# NAME, what it holds, members, whether the verbs' -s and -ed forms are added.
HAND = [
    # Verbs often but not always followed by a reflexive object, which is then
    # unstressed (she hurt herself); the reflexive keeps its stress after others.
    ("potential_refl_verbs", "Verbs often taken with a reflexive object, by hand",
     "hurt cut burn injure kill enjoy help introduce express dress wash shave blame defend "
     "protect prepare teach remind excuse control convince imagine push force allow let "
     "amuse behave busy content devote distance expose isolate seat settle warm dry "
     "console comfort treat", False),
    # Short verbs that keep their stress at the end of a phrase (he will come).
    ("phr_final_short_verbs", "Short verbs stressed at the end of a phrase, by hand",
     "come go stay stop wait start win lose rest sleep laugh cry smile work fall fail "
     "die live grow change move pay", True),
    # Short verbs that keep their stress before an unstressed word (look at it, wait
    # for him): a verb of motion, perception or speech before its preposition.
    ("short_verbs_before_funct", "Short verbs stressed before an unstressed word, by "
     "hand", "look wait talk think hope care ask walk run turn fight vote live work "
     "speak listen laugh point", True),
    # Short verbs that keep their stress after infinitive to before an unstressed word
    # (to see it, to help us).
    ("short_verbs_after_to", "Short verbs stressed after to before an unstressed word, "
     "by hand", "see help find keep stop try leave meet watch hear thank kill save "
     "change", True),
    # Verbs of need and wish before an object and a participle (need it done).
    ("need_verbs", "Verbs of need and wish before an object and a participle, by hand",
     "need needs needed want wants wanted like likes liked get gets got prefer prefers "
     "preferred", False),
]


def one_syllable(prons):
    return all(len(re.findall(r"\d", p)) == 1 for p in prons)


def forms(verb):
    if re.search("[^aeiou]y$", verb):
        return [verb, verb[:-1] + "ies", verb[:-1] + "ied"]
    stem = verb[:-1] if verb.endswith("e") else verb
    doubled = re.fullmatch(r"[^aeiou]*[aeiou][bdgmnpt]", verb)
    return [verb, verb + ("es" if re.search("(s|sh|ch|x|z|o)$", verb) else "s"),
            verb + verb[-1] + "ed" if doubled else stem + "ed"]


class Sources:
    """What the short-verb rule reads: CMU 0.7, SCOWL's classes 10 and 20 of English and
    American words, WordNet's noun and verb lemmas, and SCOWL's classes CLASSES of the
    word lists KINDS (names) when asked; and which words are training words."""

    def __init__(self, pkg, kinds=(), classes=()):
        self.cmu = import_sources.read_cmu(pkg["cmu"])
        wn = os.path.join(pkg["wordnet"], md.WORDNET)
        self.scowl = md.read_scowl_classes(pkg["scowl"], ["english-words", "american-words"],
                                           SHORT_VERB_CLASSES)
        self.names = md.read_scowl_classes(pkg["scowl"], list(kinds), classes) if kinds else []
        self.nouns, self.verbs = (lemmas(os.path.join(wn, "index." + part))
                                  for part in ("noun", "verb"))
        self.unseen = md.unseen_words()

    def training(self, w):
        return w in self.cmu and w not in self.unseen

    def short_verb(self, w):
        """The rule of short_verbs: a noun and a verb of one syllable in SCOWL 10-20."""
        return (w in self.scowl and w in self.nouns and w in self.verbs and w in self.cmu
                and one_syllable(self.cmu[w]))


def lemmas(index):
    with open(index, encoding="utf-8") as f:
        return {line.split(" ", 1)[0] for line in f if not line.startswith(" ")}


def read_sources(kinds=(), classes=()):
    ap = argparse.ArgumentParser(description=sys.modules["__main__"].__doc__.split("\n")[0])
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        return Sources(import_sources.fetch(tmp, args.packages), kinds, classes)


def write_sets(out, by):
    """OUT: name -> (note, members kept, members left out); each set written and told."""
    for name, (text, words, dropped) in out.items():
        md.write_set_file(name, set(words), text + ".", by=by)
        print("%s %d%s" % (name, len(set(words)),
                           "; left out " + " ".join(sorted(dropped)) if dropped else ""))


def main():
    src = read_sources()
    cmu, verbs, unseen, training = src.cmu, src.verbs, src.unseen, src.training
    out = {}
    short = [w for w in src.scowl if re.fullmatch("[a-z]+", w) and src.short_verb(w)]
    out["short_verbs"] = ("Nouns and verbs of one syllable in SCOWL 10-20",
                          [w for w in short if w not in unseen],
                          [w for w in short if w in unseen])
    refl = [m.group(1) for m in (re.fullmatch("([a-z]+)_oneself", v) for v in verbs) if m]
    out["refl_verbs"] = ("The X of the WordNet verbs X_oneself",
                         [w for w in refl if training(w)], [w for w in refl if not training(w)])
    for name, text, members, with_forms in HAND:
        words = members.split()
        if with_forms:
            words = [f for w in words for f in forms(w) if f == w or f in cmu]
        out[name] = (text, [w for w in words if training(w)],
                     [w for w in words if not training(w)])
    write_sets(out, BY)


if __name__ == "__main__":
    main()
