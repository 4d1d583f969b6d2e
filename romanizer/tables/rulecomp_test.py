"""Checks of the rule compiler and of the generator's refusals (run by CTest)."""

import os
import shutil
import tempfile
import unittest

import gen_tables
import rulecomp
import tablelib

DATA = os.environ.get("ROM_DATA_DIR",
                      os.path.join(os.path.dirname(__file__), "..", "..", "data", "romanizer"))
GB = tablelib.load_gb18030(os.path.join(DATA, "gb18030_bmp.tsv"))


def comp(text, kind="rule"):
    return rulecomp.compile_rule(text, GB, kind)


class CompileTest(unittest.TestCase):
    def test_rules_compile_to_code_bytes(self):
        cases = [
            ("{Mz}?hang2{Qu}:xing2{Vu}", b"\x15?hang2a:xing2m"),
            # Nested rule as the else branch, grouping kept.
            ("[~]{Vz}?dei3{Vx}:({Vz}|{Az}?de0{Ud}:de2{Vu})",
             b"[~]m?dei3n:(m|\x01?de0\x12:de2m)"),
            # Negation, literal with a position digit, two words and an annotation.
            ("![.]&" + "的" + "2?(yi1{Mm} ge4{Qu} `x):yi1{Mm}",
             b"![.]&" + GB["的"] + b"2?(yi1\x16 ge4a `x):yi1\x16"),
            ("[`{Nn}1][@]a[#0][^D][+]]?a0{Yu}:a1{Yu}",
             b"[`J1][@]a[#0][^D][+]]?a0R:a1R"),
        ]
        for src, want in cases:
            with self.subTest(src=src):
                self.assertEqual(comp(src), want)

    def test_bare_conditions_and_attachments(self):
        self.assertEqual(comp("[~]{Nu}|[~]{Nz}", "cond"), b"[~]A|[~]A")
        self.assertEqual(comp("", "cond"), b"")
        self.assertEqual(comp("{Vz}?b {Vu}[yi2xia4]:d {Mq}", "attach"), b"m?b m[yi2xia4]:d \x17")
        self.assertEqual(comp("[1]?e {'}:d {Nu}", "attach"), b"[1]?e ':d A")

    def test_refusals_name_the_fault(self):
        cases = [
            ("{Mz}hang2{Qu}:xing2{Vu}", "expected an element"),
            ("{Mz}", "expected ?"),
            ("{Mz}?hang2{Qu}", "expected :"),
            ("{Qq}?a1{Nu}:a2{Nu}", "unknown category name 'Qq'"),
            ("行5?hang2{Qu}:xing2{Vu}", "position digit 5"),
            ("行?hang2{Qu}:xing2{Vu}", "needs a position digit"),
            ("{Mz}?hang2:xing2{Vu}", "expected a category name"),
            ("{Mz}?{Qu}:xing2{Vu}", "outcome without a word"),
            ("({Mz}?hang2{Qu}:xing2{Vu}", "expected )"),
            ("[%]?a1{Nu}:a2{Nu}", "unknown element"),
            ("{Mz}?hang2{Qu}:xing2{Vu} x", "text after the end"),
            # 東's second byte is "|": the interpreter would split the literal.
            ("東2?dong1{Nu}:dong1{Nu}", "reads as syntax"),
            ("{Mz}?hang2{Qu}:xing2{Vu}", None),
            # The interpreter follows 64 steps of "|": the 65th alternative would never
            # be tried, nor the rule read. Grouped in parentheses, the same alternatives fit.
            ("|".join(["行1"] * 64) + "?hang2{Qu}:xing2{Vu}", None),
            ("|".join(["行1"] * 65) + "?hang2{Qu}:xing2{Vu}", "nested deeper"),
            ("!" + "|".join(["行1"] * 64) + "?hang2{Qu}:xing2{Vu}", "nested deeper"),
            ("{Mz}?(" + "|".join(["行1"] * 63) + "?hang2{Qu}:xing2{Vu}):xing2{Vu}", None),
            ("{Mz}?(" + "|".join(["行1"] * 64) + "?hang2{Qu}:xing2{Vu}):xing2{Vu}", "nested deeper"),
            ("|".join(["(" + "|".join(["行1"] * 30) + ")"] * 3) + "?hang2{Qu}:xing2{Vu}", None),
        ]
        for src, msg in cases:
            with self.subTest(src=src):
                if msg is None:
                    comp(src)
                    continue
                with self.assertRaises(rulecomp.RuleError) as cm:
                    comp(src)
                self.assertIn(msg, str(cm.exception))
                self.assertIn(repr(src), str(cm.exception))
        with self.assertRaisesRegex(rulecomp.RuleError, "bad reading"):
            comp("{Vz}?b {Vu}[yi9]:d {Mq}", "attach")
        with self.assertRaisesRegex(rulecomp.RuleError, "needs a letter"):
            comp("{Vz}?{Vu}:d {Mq}", "attach")
        with self.assertRaisesRegex(rulecomp.RuleError, "cannot be written"):
            comp("{Vz}?b {Vu}[xyz2]:d {Mq}", "attach")

    def test_literals_and_outcomes_fit_the_work_buffer(self):
        # The interpreter copies a literal, or an outcome up to the next ":" or
        # the rule's end (closing parentheses included), into 100 bytes with a NUL.
        self.assertEqual(rulecomp.WORK_BUFFER, 100)
        fits = "行" * 49 + "2"  # 98 bytes
        comp(fits + "?a1{Nu}:a2{Nu}")
        with self.assertRaisesRegex(rulecomp.RuleError, "literal of 100 bytes does not fit"):
            comp("行" * 50 + "2?a1{Nu}:a2{Nu}")
        with self.assertRaisesRegex(rulecomp.RuleError, "literal of 100 bytes"):
            comp("行" * 50 + "2", "cond")
        # Syllables of 4 bytes each: 24 of them and a code byte are 97 bytes.
        words = "hao3" * 24 + "{Au}"
        comp("{Mz}?" + words + ":a1{Nu}")
        comp("{Mz}?a1{Nu}:" + words)
        with self.assertRaisesRegex(rulecomp.RuleError, "outcome of 101 bytes does not fit"):
            comp("{Mz}?a1{Nu}:" + "hao3" * 25 + "{Au}")
        # Two closing parentheses come with the inner else outcome: 97 + 2 + NUL fit...
        comp("{Mz}?a1{Nu}:({Az}?a1{Nu}:(" + "{Dz}?a1{Nu}:" + words + "))")
        # ...three do not.
        with self.assertRaisesRegex(rulecomp.RuleError, "outcome of 100 bytes"):
            comp("{Mz}?a1{Nu}:({Az}?a1{Nu}:({Dz}?a1{Nu}:({Vz}?a1{Nu}:" + words + ")))")
        # Several words with annotations count as one outcome.
        with self.assertRaisesRegex(rulecomp.RuleError, "does not fit"):
            comp("{Mz}?" + " ".join(["hao3hao3{Au} `annotation"] * 6) + ":a1{Nu}")
        # An attachment reading is part of its outcome.
        comp("{Vz}?b {Vu}[" + "xia4" * 23 + "]:d {Mq}", "attach")
        with self.assertRaisesRegex(rulecomp.RuleError, "outcome of 101 bytes"):
            comp("{Vz}?b {Vu}[" + "xia4" * 24 + "]:d {Mq}", "attach")

    def test_no_code_byte_reads_as_syntax(self):
        for name, code in tablelib.GRAMMAR:
            self.assertNotIn(code, rulecomp.SYNTAX, name)
            self.assertNotEqual(code, 0)


class GeneratorTest(unittest.TestCase):
    """The generator refuses bad data, naming the file and line."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        for f in os.listdir(DATA):
            if f.endswith(".tsv"):
                shutil.copy(os.path.join(DATA, f), self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_with(self, name, text, mode="a"):
        with open(os.path.join(self.dir, name), mode, encoding="utf-8") as f:
            f.write(text)
        g = gen_tables.Gen(self.dir)
        with self.assertRaises(gen_tables.DataError) as cm:
            g.run()
        return str(cm.exception)

    def test_shipped_data_compiles(self):
        g = gen_tables.Gen(self.dir)
        g.run()
        self.assertGreater(len(g.idx) // 16, 20000)
        self.assertGreater(g.nwords, 50000)
        self.assertGreater(g.homo_count[2], 100)

    def test_refusals(self):
        cases = [
            ("rule_words.tsv", "ChiSpec61\t重\t{Az}8?chong2{Au}:zhong4{Au}\n", "rule_words.tsv:"),
            ("rule_words.tsv", "ChiSpec61\t重\t重7?chong2{Au}:zhong4{Au}\n", "position digit 7"),
            ("rule_words.tsv", "ChiSpec61\t行\t{Az}?a1{Nu}:a2{Nu}\n", "duplicate key"),
            # A word's homograph reading is read before its rule: the rule would be dead.
            ("rules_polyphones.tsv", "ChiSpec62\t银行\t{Mz}?yin2hang2{Nu}:yin2xing2{Nu}\n",
             "has a homograph reading"),
            ("rules_pauses.tsv", "ChiSpec52\t但\t[^]\n", "rules_pauses.tsv:"),
            ("rules_attachments.tsv", "ChiSpec71\t们\t{Rz}?a {Ru}:d {Nu}\n", "duplicate key"),
            ("homographs.tsv", "银行\tyin2\thand\n", "1 syllables, word 2"),
            ("homographs.tsv", "银行\tyin2hvng2\thand\n", "cannot be written"),
            ("homographs.tsv", "银行\tyin2hang2\tweb\n", "unknown source"),
            # Text in GB2312 holds these characters themselves (幺 yao1, 後 hou4).
            ("fanjian.tsv", "幺\t么\n", "GB2312 character"),
            # 我们 reads men0: a stressed second syllable is refused, and a neutral
            # pattern stress.tsv lacks stops the build.
            ("lexicon.tsv", "我们家\tNu\t323\n", "stresses a neutral syllable"),
            ("lexicon.tsv", "们们们们\tNu\n", "stress.tsv lacks"),
            ("lexicon.tsv", "가가\tNu\n", "not in the index"),
            ("lexicon.tsv", "银行\tQq\n", "unknown category"),
            ("lexicon.tsv", "银行\tNu\n", "duplicate word"),
            ("symbols.tsv", "ⅱ\tZ\t2\n", "unknown class"),
            ("fanjian.tsv", "刾\t㓨\n", "no longer than"),
            ("stress.tsv", "34\n", "bad stress pattern"),
            ("homographs.tsv", "銀行\tyin2hang2\thand\n", "holds traditional '銀'"),
        ]
        for name, text, msg in cases:
            with self.subTest(text=text):
                self.tearDown()
                self.setUp()
                self.assertIn(msg, self.run_with(name, text))

    def test_unsorted_index_and_missing_default_stress(self):
        path = os.path.join(self.dir, "chars.tsv")
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        body = [l for l in lines if not l.startswith("#")]
        body[10], body[11] = body[11], body[10]
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(body)
        self.assertIn("not sorted", str(self._fail()))
        self.tearDown()
        self.setUp()
        path = os.path.join(self.dir, "stress.tsv")
        with open(path, encoding="utf-8") as f:
            kept = [l for l in f if l.strip() != "2121213"]
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(kept)
        self.assertIn("'2121213' missing", str(self._fail()))

    def _fail(self):
        with self.assertRaises(gen_tables.DataError) as cm:
            gen_tables.Gen(self.dir).run()
        return cm.exception

    def test_homograph_equal_to_defaults_is_dropped(self):
        g0 = gen_tables.Gen(self.dir)
        g0.run()
        with open(os.path.join(self.dir, "homographs.tsv"), "a", encoding="utf-8") as f:
            f.write("学校\txue2xiao4\thand\n")
            # A final 子 keeps its tone against the suffix rule only through its row.
            f.write("扇子\tshan4zi3\thand\n")
        g = gen_tables.Gen(self.dir)
        g.run()
        self.assertEqual(g.homo_count[2], g0.homo_count[2] + 1)
        self.assertEqual(g.dropped, g0.dropped + 1)


if __name__ == "__main__":
    unittest.main()
