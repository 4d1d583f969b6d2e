"""The IPA table generator: what it refuses, and what it writes of a good file."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_ipa_tables  # noqa: E402

HEADER = "# a comment\nipa\tshown\tus_en\tfr_fr\n"
GOOD = "0061\ta\ta\ta\n0061 026A\taɪ\tY\t-\n0061 0303\ta◌̃\t-\t'a~'\n0062\tb\tb\t-\n"


class Generator(unittest.TestCase):
    def write(self, text):
        f = tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False, encoding="utf-8")
        f.write(text)
        f.close()
        self.addCleanup(os.unlink, f.name)
        return f.name

    def test_bad_files_are_refused_with_the_line(self):
        cases = [
            (HEADER + "0062\tb\tb\tb\n0061\ta\ta\ta\n", ":4: keys unsorted or repeated"),
            (HEADER + "0061\ta\ta\ta\n0061\ta\ta\ta\n", ":4: keys unsorted or repeated"),
            (HEADER + "0061\tb\ta\ta\n", ":3: shown 'b' is not 'a'"),
            (HEADER + "0061\ta\t\ta\n", ":3: bad notation '' for us_en"),
            (HEADER + '0061\ta\t"\ta\n', ":3: bad notation"),
            (HEADER + "0061\ta\ta\n", ":3: needs 4 cells"),
            (HEADER + "00zz\ta\ta\ta\n", ":3: bad code point"),
            (HEADER + "0061 0062 0063\tabc\ta\ta\n", ":3: one or two code points"),
            (HEADER + "0061\ta\t-\t-\n", ":3: no language has a row"),
            (HEADER + "0061\ta\ta\t-\n", "fr_fr has no rows"),
            ("ipa\tus_en\n0061\ta\n", "the header must be"),
        ]
        for text, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(gen_ipa_tables.TableError) as e:
                    gen_ipa_tables.read(self.write(text))
                self.assertIn(message, str(e.exception))

    def test_a_language_without_pairs_stops_the_build(self):
        path = self.write(HEADER + "0061\ta\ta\ta\n0061 026A\taɪ\tY\t-\n")
        out = os.path.join(tempfile.mkdtemp(), "ipatables.h")
        self.assertEqual(gen_ipa_tables.main(["gen", path, out]), 1)
        self.assertFalse(os.path.exists(out))

    def test_each_language_gets_its_plain_and_pair_table_in_order(self):
        path = self.write(HEADER + GOOD)
        out = os.path.join(tempfile.mkdtemp(), "ipatables.h")
        self.assertEqual(gen_ipa_tables.main(["gen", path, out]), 0)
        with open(out, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("constexpr IpaPlain kUsEnPlain[] = {\n"
                      '    {0x0061, "a"},  // a\n    {0x0062, "b"},  // b\n};', text)
        self.assertIn("constexpr IpaPair kUsEnPairs[] = {\n"
                      '    {0x0061, 0x026A, "Y"},', text)
        self.assertIn("constexpr IpaPlain kFrFrPlain[] = {\n"
                      '    {0x0061, "a"},  // a\n};', text)
        self.assertIn('    {0x0061, 0x0303, "\'a~\'"},  // a + combining tilde\n};', text)
        self.assertEqual(gen_ipa_tables.table(path, "fr_fr"),
                         {(0x61,): "a", (0x61, 0x303): "'a~'"})


if __name__ == "__main__":
    unittest.main()
