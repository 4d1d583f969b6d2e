"""Checks of the shipped word data, read back from the compiled tables.

    ROM_DATA_DIR=data/romanizer python3 -m unittest -v data_test

- no lexicon word reads an inner word with the characters' defaults where that word
  alone reads otherwise (but where an overlapping inner word is read as itself), but
  for the recorded exceptions of reading_exceptions.tsv;
- no lexicon word's stress pattern stresses a syllable its reading makes neutral;
- every homograph reading is of syllables Unihan lists for their characters
  (char_readings.tsv), but for the recorded exceptions;
- no traditional-to-simplified pair maps a character of GB2312.
"""

import os
import unittest

import gen_tables
import tablelib

DATA = os.environ.get("ROM_DATA_DIR",
                      os.path.join(os.path.dirname(__file__), "..", "..", "data", "romanizer"))


def rows(name, ncols):
    return [c for _, c in gen_tables.read_tsv(DATA, name, ncols)]


class Compiled:
    """The tables as the module sees them: words, readings and stress patterns."""

    def __init__(self):
        g = gen_tables.Gen(DATA)
        g.run()
        self.g = g
        chars = {}
        for key, code, _, _, ch in g.index_entries:
            chars[ch] = tablelib.code_syllable(code)
        self.defaults = chars
        by_bytes = {b: c for c, b in g.gb.items()}
        self.homo = {}
        for n in range(2, 8):
            size = gen_tables.HOMO_SIZES[n]
            t = g.homo[n]
            for i in range(0, len(t), size):
                e = t[i:i + size]
                w = "".join(by_bytes[e[k:k + 2]] for k in range(0, 2 * n, 2))
                self.homo[w] = [tablelib.code_syllable(e[2 * n + k:2 * n + k + 2])
                                for k in range(0, 2 * n, 2)]
        self.fixed = {}
        for name, kb, eb, words, count, area in g.specs:
            if name != "ChiSpec81":
                continue
            for i in range(count):
                e = words[i * eb:(i + 1) * eb]
                key = e[:12].rstrip(b"\0")
                w, k = "", 0
                while k < len(key):
                    n = 2 if key[k:k + 2] in by_bytes else 4
                    w += by_bytes[key[k:k + n]]
                    k += n
                off = int.from_bytes(e[kb:kb + 2], "little")
                rd = area[off:area.index(b"\0", off)].decode()
                self.fixed[w] = tablelib.syllables(rd)
        # Lexicon: word -> stress pattern.
        self.lexicon = {}
        offsets = {off: ch for ch, off in g.lex_offsets.items()}
        for off, first in offsets.items():
            counts = [int.from_bytes(g.lex[off + 2 * k:off + 2 * k + 2], "little")
                      for k in range(7)]
            p = off + 14
            for k, cnt in enumerate(counts):
                n = k + 2
                esize = 2 * (n - 1) + 2
                for _ in range(cnt):
                    e = g.lex[p:p + esize]
                    w = first + "".join(by_bytes[e[j:j + 2]] for j in range(0, 2 * (n - 1), 2))
                    self.lexicon[w] = g.stress_pats[e[-1]]
                    p += esize

    def reading(self, word):
        return (self.homo.get(word) or self.fixed.get(word) or
                tablelib.plain_reading(word, self.defaults))

    def inner_words(self, word):
        """The lexicon words inside a word, shorter than it: (position, word)."""
        n = len(word)
        return [(i, word[i:j]) for i in range(n) for j in range(i + 2, min(n, i + 8) + 1)
                if j - i < n and word[i:j] in self.lexicon]


_COMPILED = None


def compiled():
    global _COMPILED
    if _COMPILED is None:
        _COMPILED = Compiled()
    return _COMPILED


def exceptions(kind):
    return {(c[1], c[2]) for c in rows("reading_exceptions.tsv", 4) if c[0] == kind}


class WordDataTest(unittest.TestCase):
    def test_no_hidden_inner_reading(self):
        # An inner word read with its characters' defaults where it alone reads otherwise
        # is hidden, unless another inner word overlapping it is read as itself there
        # (旅行家 is 旅行|家, so 行家 hang2jia0 is no word of it) or the word is a
        # reduplication (清清楚楚).
        t = compiled()
        allowed = exceptions("inner")
        bad = []
        for w in t.lexicon:
            if tablelib.is_aabb(w):
                continue
            r = t.reading(w)
            inner = t.inner_words(w)
            for i, v in inner:
                own = t.reading(v)
                dflt = [t.defaults[c] for c in v]
                # 一 and 不 take their tones from the word they stand in.
                keep = [k for k, c in enumerate(v) if c not in "一不"]
                if all(own[k] == dflt[k] for k in keep):
                    continue
                here = r[i:i + len(v)]
                if not all(here[k] == dflt[k] for k in keep) or (w, v) in allowed:
                    continue
                claimed = any(i2 < i + len(v) and i < i2 + len(v2) and (i2, v2) != (i, v) and
                              r[i2:i2 + len(v2)] == t.reading(v2) for i2, v2 in inner)
                if not claimed:
                    bad.append("%s %s: %s hides %s" % (w, "".join(r), v, "".join(own)))
        self.assertEqual([], bad[:50], "%d words" % len(bad))

    def test_no_stressed_neutral_syllable(self):
        t = compiled()
        bad = [w for w, pat in t.lexicon.items()
               if any(s.endswith("0") and d != "0"
                      for s, d in zip(t.reading(w), pat or tablelib.DEF_STRESS[len(w) - 1]))]
        self.assertEqual([], bad[:50], "%d words" % len(bad))
        # The fault that started it: the pronoun's neutral 们 was stressed.
        self.assertEqual("30", t.lexicon["我们"])

    def test_homograph_syllables_listed_by_unihan(self):
        t = compiled()
        listed = {c[0]: set(c[1].split()) for c in rows("char_readings.tsv", 2)}
        allowed = exceptions("unlisted")
        bad = []
        for w, syls in t.homo.items():
            for c, s in zip(w, syls):
                if not tablelib.listed_syllable(c, s, listed) and (w, c + s) not in allowed:
                    bad.append("%s %s" % (w, c + s))
        self.assertEqual([], bad[:50], "%d readings" % len(bad))

    def test_no_gb2312_character_is_mapped(self):
        t = compiled()
        self.assertEqual([], [tr for tr, _, _ in t.g.fj if tablelib.is_gb2312_hanzi(tr)])
        self.assertGreater(len(t.g.fj), 2000)


if __name__ == "__main__":
    unittest.main()
