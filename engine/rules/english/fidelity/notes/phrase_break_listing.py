"""The sentence-by-sentence listing of phrase_breaks.md: each sentence of
eval/phrase_breaks.tsv through `mandarin_say -e --no-lexicon` alone, each word
with the category its header prints, and before a word `|=` (a hand mark the
engine breaks at too), `|-` (a hand mark with no break) or `|+` (a break at no
mark); then the marks given a break by the category of the word after them.
Evaluation only: nothing here is read by a rule.

    python3 phrase_break_listing.py <mandarin_say> [data/english]
"""

import collections
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", "..", "data", "english"))
sys.path.insert(0, os.path.dirname(HERE))
from data_test import rows  # noqa: E402  (the data files' TSV reader)


def marked_words(text):
    words, marks = [], set()
    for w in text.split():
        if w == "|":
            marks.add(len(words))
            continue
        if w.endswith("|"):
            w = w[:-1]
            marks.add(len(words) + 1)
        words.append(w)
    return words, marks - {0, len(words)}


def engine_phrases(say, line):
    out = subprocess.run([say, "-e", "--no-lexicon"], input=line + "\n", capture_output=True,
                         text=True, timeout=60).stdout
    phrases = []
    for phrase in re.findall(r"\{[^{}]*\}", out):
        phrases.append(re.findall(r"<\+ ([a-zA-Z_0-9]+),-?[0-9]+", phrase))
    return phrases


def main():
    say = sys.argv[1]
    data = sys.argv[2] if len(sys.argv) > 2 else DATA
    by_cat = collections.defaultdict(lambda: [0, 0, 0])
    totals = [0, 0, 0, 0]  # marks, given, breaks, unaligned
    for number, text, *_ in rows(os.path.join(data, "eval", "phrase_breaks.tsv")):
        words, marks = marked_words(text)
        line = " ".join(words)
        if line[-1:].isalnum():
            line += "."
        phrases = engine_phrases(say, line)
        cats = [c for p in phrases for c in p]
        if len(cats) != len(words):
            totals[3] += 1
            print("    %s unaligned (%d words, %d printed): %s" % (number, len(words), len(cats),
                                                                   text))
            continue
        breaks, at = set(), 0
        for p in phrases[:-1]:
            at += len(p)
            breaks.add(at)
        breaks -= {0, len(words)}
        shown = []
        for i, (w, c) in enumerate(zip(words, cats)):
            mark = "|=" if i in marks and i in breaks else "|-" if i in marks else (
                "|+" if i in breaks else "")
            if mark:
                shown.append(mark)
            if i in marks or i in breaks:
                row = by_cat[c]
                row[0] += i in marks
                row[1] += i in marks and i in breaks
                row[2] += i in breaks and i not in marks
            shown.append("%s/%s" % (w, c))
        totals[0] += len(marks)
        totals[1] += len(marks & breaks)
        totals[2] += len(breaks)
        print("    %s %s" % (number, " ".join(shown)))
    print()
    print("    marks %d, given a break %d, breaks %d, sentences not aligned %d" % tuple(totals))
    print()
    print("    category   marks  given a break  breaks at no mark")
    for c, (m, g, b) in sorted(by_cat.items(), key=lambda kv: (-kv[1][0], kv[0])):
        print("    %-10s %5d %3d %3d" % (c, m, g, b))


if __name__ == "__main__":
    main()
