#!/usr/bin/env python3
"""Writes the word sets of the phrase-stress handlers of time words, short verbs and fixed
expressions. Run by hand; the build reads only the checked-in files.

    python3 data/english/make_time_and_expression_sets.py [--packages DIR]

Fetches and checks the packages as import_sources.py does (the same pinned SHA-256s).
Written, in data/rules/dictionaries/english/LAYER/:

  pname_words        the given names among the words of SCOWL's english- and
                     american-proper-names and -upper lists 10 to 35 (a hand choice: SCOWL
                     does not tell given names from surnames, months or peoples)
  short_verbs_before_of, short_verbs_before_prep
                     short verbs (a noun and a verb lemma of WordNet 3.0, SCOWL english- or
                     american-words 10 or 20, one syllable in every CMU 0.7 reading: the rule
                     of short_verbs) chosen by hand (HAND below)
  time_adverbials, non_pre_time_adverbials, pre_again_words, sort_words, pre_thing_words,
  north_words        written for the project (HAND below)

Every member is a CMU 0.7 word and a training word: no word of heldout_words.tsv or of
the other evaluation lists (md.unseen_words) is a member (the script names each word it
leaves out).
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_short_verb_sets as svs  # noqa: E402

BY = "make_time_and_expression_sets.py"
NAME_CLASSES = ("10", "20", "35")
NAME_KINDS = ["english-proper-names", "american-proper-names", "english-upper",
              "american-upper"]

# The given names that may stand among the proper-name lists; only those the lists hold
# are kept.
GIVEN_NAMES = ("john mary james robert michael william david richard joseph thomas charles "
               "christian chrissie chrissy george elizabeth anne ann jane peter paul")

# NAME, what it holds, members, whether each member must be a short verb.
HAND = [
    # Deictic time adverbs, which lose their stress at the end of a clause after the word
    # that carries the news (we met John yesterday).
    ("time_adverbials", "Deictic time adverbs, lowered at the end of a clause, by hand",
     "today tonight tomorrow yesterday ago lately recently nowadays anymore earlier later "
     "afterwards afterward beforehand overnight", False),
    # Words that single the time adverb out, so that it keeps its stress (only yesterday,
    # even today, later tonight).
    ("non_pre_time_adverbials", "Words after which a time adverb keeps its stress, by hand",
     "only even just early late later earlier not since until till before after from as "
     "still", False),
    # Words after which again is left as it stands (never again, once again).
    ("pre_again_words", "Words after which again keeps its level, by hand",
     "never once yet over back home all", False),
    # Nouns of kind before of and thing (that sort of thing).
    ("sort_words", "Nouns of kind in that sort of thing, by hand",
     "sort sorts kind kinds type types manner form variety class brand style", False),
    # Adjectives that leave thing its stress after the (the real thing, the right thing).
    ("pre_thing_words", "Words before thing that leave it its stress, by hand",
     "real right wrong very proper done", False),
    # The second words of compass place names (North Carolina, South Africa).
    ("north_words", "Second words of compass place names, by hand",
     "carolina dakota korea africa america pole sea island islands wales sudan vietnam "
     "yemen atlantic pacific ossetia bend", False),
    # Short verbs that are nouns before of (a cup of tea, the top of the hill).
    ("short_verbs_before_of", "Short verbs read as nouns before of, by hand",
     "cup top end piece set bunch lot part side back front pair sort cut drop glass "
     "group heap host pile pound sack slice stack taste touch trace bite load box bag "
     "bowl can case dose round share sum chain string team sheet pinch "
     "plate tin pack crowd", True),
    # Light short verbs that go on to the later cases before a stressed particle (come on,
    # go out, get up): the particle takes the stress.
    ("short_verbs_before_prep", "Short verbs decided on before a stressed particle, by hand",
     "come go get put set let", True),
]


def main():
    src = svs.read_sources(NAME_KINDS, NAME_CLASSES)
    names, training, short_verb = src.names, src.training, src.short_verb
    out = {}
    listed = {n.lower() for n in names if re.fullmatch("[A-Z][a-z]+", n)}
    given = [w for w in GIVEN_NAMES.split() if w in listed]
    out["pname_words"] = ("Given names of SCOWL proper names 10-35 in CMU 0.7",
                          [w for w in given if training(w)],
                          [w for w in given if not training(w)])
    for name, text, members, short in HAND:
        words = members.split()
        if short:
            missing = [w for w in words if not short_verb(w)]
            if missing:
                raise SystemExit("%s: not short verbs: %s" % (name, " ".join(missing)))
        out[name] = (text, [w for w in words if training(w)],
                     [w for w in words if not training(w)])
    svs.write_sets(out, BY)


if __name__ == "__main__":
    main()
