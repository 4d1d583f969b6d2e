#!/usr/bin/env python3
"""Writes the word sets of the English phrase stress that no package holds.  Run by hand;
the build reads only the checked-in files.

    python3 data/english/make_phrase_stress_sets.py

Writes, in data/rules/dictionaries/english/LAYER/, the sets HAND lists below, each chosen by
hand from the grammar of English stress (which function words take the stress, or keep their full
vowel, at the end of a phrase), with the reason in its header.  No word of
heldout_words.tsv or of the other evaluation lists (md.unseen_words) is a member: the
script prints what it dropped.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_dictionaries as md  # noqa: E402

BY = "make_phrase_stress_sets.py"

# (name, why, members)
HAND = [
    ("phr_final_1stress_words",
     "function words and adverbs, unstressed inside a phrase, that take the stress when "
     "they end it: additive and contrastive adverbs (not yet), a particle or "
     "adverb of place and direction left at the end (come back; over there), wh-words "
     "left alone (but why), the independent possessives (it is mine), a quantifier "
     "standing for its noun (take some); too is left to the so-and-too rule, which "
     "stresses it with the auxiliary before it (I can too)",
     "either neither though also else yet again instead anyway anyhow ago enough "
     "here there where why how when what who whom whose whatever wherever "
     "away back off out up down in on over through around about along apart aside ahead "
     "behind below above beneath inside outside underneath across forward forwards "
     "home together "
     "mine yours hers ours theirs "
     "some any none each both all most more less least much many few several others"),
    ("phr_final_0stress_words",
     "object pronouns and the pro-form one, which end a phrase unstressed but not "
     "reduced (I saw them; the red one); a noun spelled alike is left to its own stress",
     "it them him her me us you one ones"),
    ("phr_final_nonreduced_words",
     "prepositions stranded at the end of a phrase, which keep their full vowel without "
     "the stress (what is it for; who did you go with)",
     "at for from of to into onto with upon than as toward towards"),
    ("phr_final_str_preps",
     "prepositions of two syllables or more, which take the stress before an unstressed "
     "pronoun at the end of a phrase (I thought about it; they walked behind us)",
     "about above across after against along among around before behind below beneath "
     "beside besides between beyond despite during inside outside over through "
     "throughout toward towards under underneath until upon within without"),
]


def main():
    md.write_hand_sets(HAND, BY)


if __name__ == "__main__":
    main()
