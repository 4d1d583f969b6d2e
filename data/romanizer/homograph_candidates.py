#!/usr/bin/env python3
"""Lists homograph candidates for hand decision (the build never runs it).

    python3 data/romanizer/homograph_candidates.py [COUNT] > /tmp/candidates.tsv

Prints jieba words, most frequent first, that hold a character with several readings
(kMandarin, kHanyuPinlu, kXHC1983) or one read with a neutral syllable, with the
default reading and a proposal: 一 and 不 changed by the sandhi rule (一 and 不 before
a fourth tone read 2, 一 before other tones 4; 第一, 统一, a final 一 and a digit 一 keep 1).
Each reading that goes into homographs.tsv is decided and written by hand.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "romanizer", "tables"))
import tablelib  # noqa: E402


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 3000
    chars = {}
    with open(os.path.join(HERE, "chars.tsv"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                c = line.rstrip("\n").split("\t")
                chars[c[0]] = c[1]
    many = tablelib.unihan_readings("/usr/share/unicode/Unihan_Readings.txt.bz2",
                                    ("kMandarin", "kHanyuPinlu", "kXHC1983"))
    words = []
    with open("/usr/lib/python3/dist-packages/jieba/dict.txt", encoding="utf-8") as f:
        for line in f:
            w, freq, tag = line.split()
            if not 2 <= len(w) <= 7 or tag in ("nr", "nrfg", "nrt"):
                continue
            if any(c not in chars for c in w):
                continue
            if any(len(many.get(c, ())) > 1 for c in w) or "一" in w or "不" in w:
                words.append((int(freq), w))
    words.sort(reverse=True)
    for freq, w in words[:count]:
        default = [chars[c] for c in w]
        prop = tablelib.yi_bu_spoken(w, default)
        others = " ".join("%s:%s" % (c, "/".join(sorted(many[c]))) for c in w
                          if len(many.get(c, ())) > 1)
        print("%s\t%d\t%s\t%s\t%s" % (w, freq, "".join(default), "".join(prop), others))


if __name__ == "__main__":
    main()
