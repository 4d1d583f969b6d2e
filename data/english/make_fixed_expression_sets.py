#!/usr/bin/env python3
"""Writes the word sets of the fixed expressions of English phrase stress. Run by hand;
the build reads only the checked-in files.

    python3 data/english/make_fixed_expression_sets.py

Every set is written for the project (HAND below, each with the reason); no package is
read. A multi-word member has its words joined by "_" here and by one blank in the file,
as the phrase's letters read. The sets hold word forms, not lemmas: the rules look up the
word as it stands. No word of heldout_words.tsv or of the other evaluation lists
(md.unseen_words) is a member, nor is a phrase holding one, except the words the sets'
own names give (GIVEN): the script prints what it dropped. Written, in
data/rules/dictionaries/english/LAYER/:

  wait_a_minute_words  what follows the indefinite word of wait a minute
  verbs_of_sense       the verbs of don't feel well
  pre_that_way_verbs   the verbs before that way that leave it the stress
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_dictionaries as md  # noqa: E402

BY = "make_fixed_expression_sets.py"


def forms(*verbs):
    """The forms of each verb, given as "base" (regular: -s, -ed, -ing by the usual
    spelling rules) or as "base/s/past/participle/ing" where it is irregular."""
    out = []
    for v in verbs:
        if "/" in v:
            out.extend(f for f in v.split("/") if f)
            continue
        if v.endswith("e"):
            stem = v[:-1]
            out += [v, v + "s", stem + "ed", stem + "ing"]
        elif v.endswith(("ss", "sh", "ch", "x")):
            out += [v, v + "es", v + "ed", v + "ing"]
        else:
            out += [v, v + "s", v + "ed", v + "ing"]
    return " ".join(out)


# The sets written for the project: (name, why, members).
HAND = [
    ("wait_a_minute_words", "the short spans of time said after a, the expression of "
     "wait a minute and just a moment, and while with the modifiers that go with it (for "
     "a while, a little while)",
     "minute moment second sec jiffy tick while little_while short_while"),
    ("verbs_of_sense", "verbs of perception and appearance that a negated speaker's state "
     "follows (I don't feel well, it doesn't look good), as the base form after a negated "
     "auxiliary and the -ing form after not",
     "feel feeling look looking seem seeming sound sounding smell smelling taste tasting"),
    ("pre_that_way_verbs", "verbs of manner that that way or this way follows as their "
     "adverbial (I don't think that way, it doesn't work that way): the demonstrative "
     "takes the stress from the verb",
     forms("think/thinks/thought//thinking", "act", "behave", "talk", "work", "happen",
           "go/goes/went/gone/going", "do/does/did/done/doing", "turn", "live", "dress",
           "walk", "come/comes/came//coming", "run/runs/ran//running", "treat",
           "feel/feels/felt//feeling", "look", "speak/speaks/spoke/spoken/speaking",
           "write/writes/wrote/written/writing", "move", "play", "drive/drives/drove/"
           "driven/driving", "cook", "vote", "grow/grows/grew/grown/growing",
           "fall/falls/fell/fallen/falling")),
]

# Words a set's own name gives: kept though held out, and exempt by name from the leak
# test (SOURCES.md lists them).
GIVEN = {"wait_a_minute_words": {"minute"}}


def hand_sets():
    return {name: {" ".join(w.split("_")) for w in members.split()}
            for name, _, members in HAND}


def main():
    notes = {name: why[0].upper() + why[1:] + "." for name, why, _ in HAND}
    md.write_sets_without_unseen(hand_sets(), notes, BY, GIVEN)


if __name__ == "__main__":
    main()
