#!/usr/bin/env python3
"""Lists segmentation candidates for hand decision (the build never runs it).

    python3 data/romanizer/segmentation_candidates.py [COUNT] > /tmp/segmentation.tsv

The longest match cuts ABC as AB|C even where BC is the word meant (被评|为先|进 for
被|评为|先进).  This prints the lexicon words AB and BC that overlap on a character B
which BC reads otherwise than AB does (not counting 一, 不 and neutral syllables), where BC is the more frequent jieba word, the
most frequent BC first: ABC, AB and its frequency, BC and its frequency, B's reading in
each.  A hand decision then either removes AB from the lexicon (lexicon_removed.tsv,
when it is no word of the standard language) or gives the first character a binding
digit (rule_words.tsv, ChiSpec41).  jieba's dictionary is the Debian package
python3-jieba (Expat), as for lexicon.tsv.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "romanizer", "tables"))
import tablelib  # noqa: E402



def rows(name):
    return tablelib.data_rows(os.path.join(HERE, name))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 500
    chars = {r[0]: r[1] for r in rows("chars.tsv")}
    lexicon = {r[0] for r in rows("lexicon.tsv")}
    homo = {r[0]: r[1] for r in rows("homographs.tsv")}
    freq = tablelib.jieba_frequencies()

    def reading(w):
        return tablelib.syllables(homo[w]) if w in homo else tablelib.plain_reading(w, chars)

    two = [w for w in lexicon if len(w) == 2]
    by_first = {}
    for w in two:
        by_first.setdefault(w[0], []).append(w)
    out = []
    for ab in two:
        for bc in by_first.get(ab[1], ()):
            fa, fb = freq.get(ab, 0), freq.get(bc, 0)
            if fb <= fa:
                continue
            ra, rb = reading(ab)[1], reading(bc)[0]
            # 一 and 不 change tone by their neighbour, neutral syllables by position:
            # only another reading of B counts.
            if ab[1] not in "一不" and ra != rb and "0" not in (ra[-1], rb[-1]):
                out.append((fb, ab + bc[1], ab, fa, bc, ra, rb))
    out.sort(reverse=True)
    for fb, abc, ab, fa, bc, ra, rb in out[:count]:
        print("%s\t%s %d\t%s %d\t%s/%s" % (abc, ab, fa, bc, fb, ra, rb))


if __name__ == "__main__":
    main()
