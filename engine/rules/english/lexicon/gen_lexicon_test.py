"""The lexicon generator refuses each kind of malformed line with its line number, and
compiles a good file into a blob whose words and keys it can read back.

    python3 -m unittest -v gen_lexicon_test
"""

import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
GEN = os.path.join(HERE, "gen_lexicon.py")
TABLES = [os.path.join(ROOT, "data", "english", "arpabet.tsv"),
          os.path.join(ROOT, "data", "chart", "phone_features.tsv"),
          os.path.join(ROOT, "data", "chart", "inp_chars.tsv")]
HEADER = "# a comment\nword\tcmu\n"


def load_generator():
    spec = importlib.util.spec_from_file_location("gen_lexicon", GEN)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def run(text):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "lexicon.tsv")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        out = os.path.join(tmp, "out.bin")
        r = subprocess.run([sys.executable, GEN] + TABLES + [src, out, out + ".h"],
                           capture_output=True, text=True)
        blob = b""
        if r.returncode == 0:
            with open(out, "rb") as f:
                blob = f.read()
        return r.returncode, r.stderr.replace(src, "lexicon.tsv"), blob


class Refusals(unittest.TestCase):
    def test_each_malformed_line_is_refused_with_its_number(self):
        good = "aback\tAH0 B AE1 K\n"
        cases = [
            ("aback AH0 B AE1 K\n", "lexicon.tsv:3: expected a word and its phones"),
            ("aback\tAH0 B AE1 K\textra\n", "lexicon.tsv:3: expected a word and its phones"),
            ("Aback\tAH0 B AE1 K\n", "lexicon.tsv:3: malformed key 'Aback'"),
            ("'bout\tB AW1 T\n", "lexicon.tsv:3: malformed key \"'bout\""),
            ("r2d2\tAA1 R\n", "lexicon.tsv:3: malformed key 'r2d2'"),
            ("aback\tAH0 B AE1 Q\n", "lexicon.tsv:3: unknown phone 'Q'"),
            ("aback\tAH0 B AE K\n", "lexicon.tsv:3: vowel 'AE' without its stress digit"),
            ("aback\tAH0  B AE1 K\n", "lexicon.tsv:3: unknown phone ''"),
        ]
        for line, message in cases:
            code, err, _ = run(HEADER + line)
            self.assertNotEqual(code, 0, line)
            self.assertIn(message, err, line)
        code, err, _ = run(HEADER + good + "aardvark\tAA1 R D V AA2 R K\n")
        self.assertIn("lexicon.tsv:4: key 'aardvark' out of order after 'aback'", err)
        code, err, _ = run(HEADER + good + good)
        self.assertIn("lexicon.tsv:4: reading given twice", err)
        code, err, _ = run(HEADER)
        self.assertIn("no words", err)

    def test_a_good_file_compiles_every_word_and_reading(self):
        text = HEADER + ("aback\tAH0 B AE1 K\nhmm\tHH M\nread\tR EH1 D\nread\tR IY1 D\n"
                         "word\tW ER1 D\n")
        code, err, blob = run(text)
        self.assertEqual(code, 0, err)
        self.assertEqual(blob[:8], b"ULXLEX2\0")
        words, blocks, longest, _ = struct.unpack("<IIII", blob[8:24])
        # hmm has no vowel: left to the rules.
        self.assertEqual((words, blocks, longest), (3, 1, 5))
        records = blob[24 + 256 + 4 * blocks:]
        # aback: no shared letters, 5 follow, one reading of 4 phones, pattern 01 = 1.
        self.assertEqual(records[:8], b"\x00\x05aback\x01")
        self.assertEqual(records[8], 4)
        self.assertEqual(records[13], 1)
        # read follows at once (no letters shared), with its two readings.
        self.assertEqual(records[14:21], b"\x00\x04read\x02")

    def test_stress_patterns_are_base_3_in_seven_bit_groups(self):
        gen = load_generator()
        cases = [
            (0, b"\x00"),
            (1, b"\x01"),
            (2, b"\x02"),
            (10, b"\x03"),                      # 1 0
            (102, b"\x0b"),                     # 9 + 2
            (2222, b"\x50"),                    # four syllables: one byte
            (22222, b"\xf2\x01"),               # 242
            (222222222, b"\xe2\x99\x01"),       # nine syllables: 3^9 - 1
        ]
        for pattern, want in cases:
            with self.subTest(pattern=pattern):
                self.assertEqual(gen.pattern_bytes(pattern), want)


if __name__ == "__main__":
    unittest.main()
