#!/usr/bin/env python3
"""Writes the word sets of the English phrase-stress handlers for do, just and here and
there.  Run by hand; the build reads only the checked-in files.

    python3 data/english/make_auxiliary_sets.py

No package lists these words: each set is written for the project (HAND below, with the
reason for it). Keys are lower case, one word each; a verb set holds the forms a phrase
spells, since the handlers look the word up as it stands. No word of heldout_words.tsv or
of the other evaluation lists (md.unseen_words) is a member: the script prints what it
dropped.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_dictionaries as md  # noqa: E402

BY = "make_auxiliary_sets.py"

# (name, why, members)
HAND = [
    ("post_do1_words", "words after which a form of do is the unstressed auxiliary: the "
     "subject pronouns and the indefinite persons of a question or an inversion (do you "
     "like it, does anyone know)",
     "i you we they he she people anyone anybody everyone everybody someone somebody ye"),
    ("pre_finaldo1_words", "words before a form of do that ends a clause and stands for its "
     "verb phrase, which then takes the stress (yes, I do; who does; I really do)",
     "i you we they he she it who nobody everybody everyone somebody someone anybody "
     "anyone one really still certainly definitely sure actually usually always also "
     "too"),
    ("just_words", "words before which just takes the stress (just now, just then, just "
     "fine, just enough)",
     "now then right fine enough once yet here there because barely about like "
     "perfect exactly"),
    ("just_ing_words", "-ing forms after which just stays unstressed, the light verbs of "
     "an action about to happen or under way (I was just going to call; we are just "
     "getting started)",
     "going getting coming trying starting beginning leaving being doing saying thinking "
     "wondering looking finishing waiting sitting"),
    ("locwords", "adverbs of place that stand before here or there and leave it the "
     "stress (back there, outside here, home there)",
     "home upstairs downstairs outside inside abroad indoors outdoors overseas nearby "
     "everywhere somewhere anywhere nowhere elsewhere downtown uptown underground ashore "
     "aboard overhead offshore back away"),
    ("locverbs", "verbs of putting, staying and moving whose object is followed by here or "
     "there as the place, which then takes the stress (put it there, leave them here); "
     "each with its forms",
     "put puts putting live lives lived living go goes went going come comes came coming "
     "stay stays stayed staying sit sits sat sitting stand stands stood standing leave "
     "leaves left leaving keep keeps kept keeping wait waits waited waiting stop stops "
     "stopped hide hides hid hidden place places placed set sets setting park parks "
     "parked lay lays laid hang hangs hung move moves moved walk walks walked run runs "
     "ran drive drives drove driven take takes took taken bring brings brought send sends "
     "sent meet meets met"),
]


def main():
    md.write_hand_sets(HAND, BY)


if __name__ == "__main__":
    main()
