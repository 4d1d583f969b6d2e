#!/usr/bin/env python3
"""Writes the word sets of the English phrase-stress handlers for the words that end a
phrase.  Run by hand; the build reads only the checked-in files.

    python3 data/english/make_phrase_final_sets.py

Writes, in data/rules/dictionaries/english/LAYER/:

  of_course_words    written for the project (HAND below), with the reason

Keys are lower case. No word of heldout_words.tsv or of the other evaluation lists
(md.unseen_words) is a member: the script prints what it dropped.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_dictionaries as md  # noqa: E402

BY = "make_phrase_final_sets.py"

# name, the reason, the members.
HAND = (
    ("of_course_words",
     "sentence adverbs of assent and likelihood that take the focus from a final modal "
     "two words after them (of course you can, maybe I will, surely it would): the modal "
     "keeps its level",
     "course sure surely certainly maybe perhaps probably possibly definitely obviously "
     "naturally hopefully absolutely"),
)


def main():
    md.write_hand_sets(HAND, BY)


if __name__ == "__main__":
    main()
