"""Checks of data/english: the held-out lists are what their rules select, and no held-out
word leaks into a file the rules may read.

    ENGLISH_DATA_DIR=data/english python3 -m unittest -v data_test
"""

import hashlib
import os
import re
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
DATA = os.environ.get("ENGLISH_DATA_DIR", os.path.join(ROOT, "data", "english"))
sys.path.insert(0, os.path.join(ROOT, "data", "english"))
import import_sources  # noqa: E402


def rows(path, header=True):
    """The data rows of a TSV file: no comments, blank lines or header (the
    action dictionaries' files have none)."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if header:
                header = False
                continue
            out.append(line.split("\t"))
    return out


# The engine's compiled lexicon: the one file the engine reads that holds the held-out
# words (users hear them right; the rules' figures are measured with it off).
LEXICON = "cmu_lexicon.tsv"

MORPH_LISTS = ("heldout_inflections.tsv", "heldout_irregular.tsv", "heldout_derived.tsv",
               "heldout_prefixed.tsv")


def hash_mod(text, modulus):
    return int.from_bytes(hashlib.sha256(text.encode("utf-8")).digest(), "big") % modulus


def sources_table(text, heading):
    """The first column of the table under a "## heading" of SOURCES.md."""
    section = text.split("## " + heading + "\n", 1)
    if len(section) < 2:
        return None
    names = []
    for line in section[1].split("\n## ", 1)[0].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if line.startswith("|") and cells[0] not in ("file", "") and not set(cells[0]) <= set("-"):
            names.append(cells[0])
    return names


def given_keys(text):
    """(key, file name) pairs that the rules' own set names give (the compound dictionaries'
    keys, a fixed expression's word): the rows "| key | data/... |" of any section; such
    a key may be a held-out word."""
    out = set()
    for line in text.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if line.startswith("|") and len(cells) == 2 and cells[1].startswith("data/"):
            out.add((cells[0], os.path.basename(cells[1])))
    return out


def heldout_words(data_dir):
    """Every word held out: the held-out lists' first columns, both forms of the British
    pairs, the acronyms figure's tokens in lower case."""
    heldout = {r[0] for r in rows(os.path.join(data_dir, "heldout_words.tsv"))}
    # The morph figures' lists: their words are unseen too.
    for name in MORPH_LISTS + ("heldout_rare.tsv",):
        path = os.path.join(data_dir, name)
        if os.path.exists(path):
            heldout.update(r[0] for r in rows(path))
    pairs = os.path.join(data_dir, "heldout_british_pairs.tsv")
    if os.path.exists(pairs):
        heldout |= {w for r in rows(pairs) for w in r[:2]}
    acronyms = os.path.join(data_dir, "acronyms.tsv")
    if os.path.exists(acronyms):
        heldout |= {r[0].lower() for r in rows(acronyms) if r[3] == "yes"}
    return heldout


def skip_dirs(names):
    names[:] = [d for d in names if not d.startswith(("build", ".")) and d != "node_modules"]


def data_tables(data_dir):
    """(path, has header) of every TSV the rules or their generators may read: the
    folder's own but the evaluation-only ones and the lexicon, and every TSV of the
    other data folders (their first column is a key or a name; no header row)."""
    with open(os.path.join(data_dir, "SOURCES.md"), encoding="utf-8") as f:
        exempt = set(sources_table(f.read(), "Evaluation only") or [])
    out = [(os.path.join(data_dir, n), True) for n in sorted(os.listdir(data_dir))
           if n.endswith(".tsv") and n not in exempt and n != LEXICON]
    data_root = os.path.join(ROOT, "data")
    for folder, dirs, files in os.walk(data_root):
        skip_dirs(dirs)
        if os.path.normpath(folder).startswith(os.path.normpath(os.path.join(data_root, "english"))):
            continue
        out.extend((os.path.join(folder, n), False) for n in sorted(files) if n.endswith(".tsv"))
    return out


def leaks(data_dir):
    """(held-out word, file) for each held-out word that is a key of a file the rules
    may read: every TSV of the folder not listed as evaluation only, and every TSV of
    the other data folders (the dictionaries SOURCES.md lists as derived among them)."""
    with open(os.path.join(data_dir, "SOURCES.md"), encoding="utf-8") as f:
        sources = f.read()
    given = given_keys(sources)
    derived = sources_table(sources, "Dictionaries derived from these sources")
    if derived is None:
        raise AssertionError("SOURCES.md lists no derived dictionaries table")
    heldout = heldout_words(data_dir)
    tables = data_tables(data_dir)
    listed = {p for p, _ in tables}
    tables += [(os.path.normpath(os.path.join(ROOT, n)), False) for n in derived
               if os.path.normpath(os.path.join(ROOT, n)) not in listed]
    found = []
    for path, header in tables:
        for r in rows(path, header=header):
            if r[0].lower() in heldout and (r[0], os.path.basename(path)) not in given:
                found.append((r[0], os.path.basename(path)))
    return found


# A single word quoted in a test source ("word"), and a word of a rule example in a
# .lit comment: after a colon or inside parentheses ("# K2: ... keeps it: acre").
QUOTED_WORD = re.compile(r'"([A-Za-z]+)"')
EXAMPLE = re.compile(r"[:(]([^#()]*)")
TEST_SOURCE = re.compile(r"(_test\.(cpp|py)|_test_util\.h|_rig\.h|test[^/]*\.h)$")
# The tests that speak English: there every word of a string is read, as a
# sentence the test may speak.
ENGLISH_TESTS = ("engine/rules/english/", "engine/rules/frontend/", "system/")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def spoken_words(line):
    """The words of the strings of a source line that a test may speak: not
    a comment or an include, not a failure message (streamed with <<, joined
    with +, or a description holding ": "), not a format, not markup, a
    path, a file's extension or a name joined by _."""
    if line.strip().startswith(("//", "#", "*", "/*")):
        return []
    words = []
    for m in LITERAL.finditer(line):
        before, after = line[:m.start()].rstrip(), line[m.end():].lstrip()
        if before.endswith(("<<", "+", "AssertionError(")) or after.startswith(("<<", "+")):
            continue
        text = m.group(1)
        if ": " in text or "%" in text:
            continue
        text = re.sub(r"<[/?!]?[A-Za-z][^>]*>?", " ", text)
        text = re.sub(r"\S*/\S*|\.[A-Za-z]+\b|\\x[0-9a-fA-F]{2}|\\.", " ", text)
        words += [w for w in re.findall(r"[A-Za-z0-9_]+", text) if w.isalpha()]
    return words


def source_leaks(heldout, root=ROOT):
    """(held-out word, file) for each held-out word quoted in a test source or given as
    an example in a .lit file's comments, anywhere in the tree, and each word of a
    sentence an English test may speak."""
    found = set()
    for folder, dirs, files in os.walk(root):
        skip_dirs(dirs)
        for n in files:
            path = os.path.join(folder, n)
            if TEST_SOURCE.search(n):
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                words = QUOTED_WORD.findall(text)
                if os.path.relpath(path, root).replace(os.sep, "/").startswith(ENGLISH_TESTS):
                    for line in text.split("\n"):
                        words += spoken_words(line)
            elif n.endswith(".lit"):
                words = []
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        if "#" in line:
                            for m in EXAMPLE.finditer(line[line.index("#") + 1:]):
                                words += re.findall(r"[A-Za-z]+", m.group(1))
            else:
                continue
            found |= {(w.lower(), os.path.relpath(path, root)) for w in words
                      if w.lower() in heldout}
    return sorted(found)


class HeldOutWords(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = rows(os.path.join(DATA, "heldout_words.tsv"))
        cls.closed = {r[0] for r in rows(os.path.join(DATA, "closed_class.tsv"))}
        cls.gone = import_sources.withdrawn()
        cls.own = {r[0]: r[1] for r in rows(os.path.join(DATA, "arpabet.tsv"))
                   if r[2] in ("vowel", "consonant")}

    def test_every_row_is_selected_by_its_hash(self):
        self.assertGreater(len(self.rows), 2000)
        for r in self.rows:
            self.assertEqual(len(r), 4, r)
            self.assertRegex(r[0], "^[a-z]+$")
            self.assertEqual(hash_mod(r[0], 12), 0, r[0])
            self.assertNotIn(r[0], self.closed)
            self.assertNotIn(r[0], self.gone)
        words = [r[0] for r in self.rows]
        self.assertEqual(words, sorted(set(words), key=lambda w: w.encode()))

    def test_notation_and_syllables_are_a_cmu_pronunciation(self):
        for word, cmu, notation, syllables in self.rows:
            prons = [p.split() for p in cmu.split(" | ")]
            written = [import_sources.notation_of(" ".join(p), self.own) for p in prons]
            self.assertIn(notation, written, word)
            if syllables:
                # The same phones and stresses, cut into syllables with one vowel each.
                self.assertEqual(syllables[0], ".", word)
                self.assertEqual(re.sub(r"\.(\d)", "", syllables).replace(".", ""),
                                 re.sub(r"\d", "", notation), word)
                digits = re.findall(r"\d", notation)
                self.assertEqual(re.findall(r"\.(\d)", syllables), digits, word)

    def test_most_words_have_syllables(self):
        with_syllables = sum(1 for r in self.rows if r[3])
        self.assertGreater(with_syllables, 0.85 * len(self.rows))


class BritishPairs(unittest.TestCase):
    def test_every_pair_is_its_rewrite_and_held_out_by_its_american_form(self):
        pairs = rows(os.path.join(DATA, "heldout_british_pairs.tsv"))
        self.assertEqual(len(pairs), 55)
        rewrites = {"our": "or", "re": "er", "yse": "yze", "ise": "ize", "ogue": "og",
                    "ence": "ense", "ll": "l", "ae": "e", "oe": "e", "mme": "m"}
        gone = import_sources.withdrawn()
        for british, american, cls in pairs:
            self.assertEqual(hash_mod(american, 12), 0, american)
            self.assertNotIn(american, gone)
            self.assertNotIn(british, gone)
            self.assertIn(cls, rewrites)
            at = [i for i in range(len(british)) if british.startswith(cls, i) and
                  british[:i] + rewrites[cls] + british[i + len(cls):] == american]
            self.assertTrue(at, british)


class RunningText(unittest.TestCase):
    def test_every_sentence_is_selected_by_its_hash(self):
        text = rows(os.path.join(DATA, "running_text.tsv"))
        self.assertGreater(len(text), 900)
        self.assertEqual([r[0] for r in text], [str(i + 1) for i in range(len(text))])
        sentences = [r[1] for r in text]
        self.assertEqual(sentences, sorted(set(sentences), key=lambda s: s.encode()))
        for s in sentences:
            self.assertEqual(hash_mod(s, 50), 0, s)
            self.assertEqual(s, s.strip())


class PhraseBreaks(unittest.TestCase):
    """The hand-marked breaks: exactly the running-text sentences the selection names,
    each unchanged but for its marks."""

    INNER_MARKS = set(',;:()[]"!?.')

    def selected(self, sentence):
        body = sentence[:-1] if sentence[-1:] in "!?." else sentence
        return len(body.split()) >= 8 and not self.INNER_MARKS & set(body)

    def test_sentences_are_the_selection_with_marks_only(self):
        text = {r[0]: r[1] for r in rows(os.path.join(DATA, "running_text.tsv"))}
        marked = rows(os.path.join(DATA, "eval", "phrase_breaks.tsv"))
        self.assertEqual([r[0] for r in marked],
                         [n for n, s in text.items() if self.selected(s)])
        for number, sentence in marked:
            self.assertEqual(sentence.replace("| ", "").replace("|", ""), text[number])
            self.assertNotRegex(sentence, r"^\||\|$|\|\s*\|", number)

    def test_second_marking_covers_every_seventh_sentence(self):
        text = {r[0]: r[1] for r in rows(os.path.join(DATA, "running_text.tsv"))}
        first = [r[0] for r in rows(os.path.join(DATA, "eval", "phrase_breaks.tsv"))]
        second = rows(os.path.join(DATA, "eval", "phrase_breaks_second.tsv"))
        self.assertEqual([r[0] for r in second], first[::7][:30])
        for number, sentence in second:
            self.assertEqual(sentence.replace("| ", "").replace("|", ""), text[number])

    def test_the_selection_rule(self):
        for sentence, chosen in (("one two three four five six seven eight", True),
                                 ("one two three four five six seven eight?", True),
                                 ("one two three four five six seven", False),
                                 ("one two three, four five six seven eight", False),
                                 ("one two three four five six seven eight.x", False),
                                 ("one `two' three four five six seven eight", True)):
            self.assertEqual(self.selected(sentence), chosen, sentence)


class PhraseStress(unittest.TestCase):
    def test_the_first_sentences_with_one_mark_per_word(self):
        text = rows(os.path.join(DATA, "running_text.tsv"))
        marked = rows(os.path.join(DATA, "eval", "phrase_stress.tsv"))
        self.assertEqual([r[:2] for r in marked], [r[:2] for r in text[:150]])
        for number, sentence, marks in marked:
            self.assertRegex(marks, r"^[01]+$", number)
            self.assertEqual(len(marks), len(import_sources.TOKEN.findall(sentence)), number)

    def test_second_marking_covers_every_fifth_sentence(self):
        first = {r[0]: r[1] for r in rows(os.path.join(DATA, "eval", "phrase_stress.tsv"))}
        second = rows(os.path.join(DATA, "eval", "phrase_stress_second.tsv"))
        self.assertEqual([r[0] for r in second], list(first)[::5][:30])
        for number, sentence, marks in second:
            self.assertEqual(sentence, first[number])
            self.assertRegex(marks, r"^[01]+$", number)
            self.assertEqual(len(marks), len(import_sources.TOKEN.findall(sentence)), number)


class ComparisonAlphabet(unittest.TestCase):
    def test_symbols_are_engine_phones(self):
        chart = {r[0] for r in rows(os.path.join(ROOT, "data", "chart", "phone_features.tsv"))}
        for arpa, symbol, cls in rows(os.path.join(DATA, "arpabet.tsv")):
            self.assertIn(symbol, chart, arpa)
            self.assertIn(cls, ("vowel", "consonant", "reduced", "flap", "glottal"))

    def test_rows_follow_the_filters_ipa_table(self):
        """arpabet.tsv is what import_sources.py --alphabet writes from ipa_notation.tsv: a
        changed IPA row must be carried over (rerun it)."""
        want = import_sources.arpabet_rows(import_sources.read_ipa_table())
        self.assertEqual([tuple(r) for r in rows(os.path.join(DATA, "arpabet.tsv"))],
                         [tuple(r) for r in want])

    def test_ipa_is_read_pair_first(self):
        table = import_sources.read_ipa_table()
        for ipa, notation in (("tʃ", "C"), ("dʒ", "J"), ("aɪ", "Y"), ("aʊ", "W"), ("ɔɪ", "O"),
                              ("oʊ", "o"), ("eɪ", "e"), ("ə", "x"), ("ɚ", "R"), ("ʌ", "H"),
                              ("ts", "ts")):
            self.assertEqual(import_sources.ipa_to_notation(table, ipa), notation, ipa)
        with self.assertRaises(SystemExit):
            import_sources.ipa_to_notation(table, "ǃ")


class WeakForms(unittest.TestCase):
    """weak_forms.tsv: each word a function word the closed-class dictionary leaves
    unstressed, each reading unstressed ARPAbet."""

    def test_words_and_readings(self):
        levels = {}
        closed = os.path.join(ROOT, "data", "rules", "dictionaries", "english", "lexicon",
                              "eng_gramm_cat_dict.tsv")
        for r in rows(closed, header=False):
            levels.setdefault(r[0], set()).add(int(r[10]))
        phones = {r[0] for r in rows(os.path.join(DATA, "arpabet.tsv"))}
        words = rows(os.path.join(DATA, "weak_forms.tsv"))
        self.assertTrue(words)
        self.assertEqual([w for w, _ in words], sorted({w for w, _ in words}))
        for word, readings in words:
            self.assertTrue(levels.get(word) and max(levels[word]) < 0, word)
            for reading in readings.split("|"):
                reading = reading.split()
                self.assertTrue(reading, word)
                for ph in reading:
                    self.assertIn(ph, phones, word)
                    self.assertFalse(ph[-1] in "12", word)


class Leaks(unittest.TestCase):
    def test_no_heldout_word_is_a_key_elsewhere(self):
        self.assertEqual(leaks(DATA), [])

    def test_no_heldout_word_in_a_test_or_a_rule_example(self):
        self.assertEqual(source_leaks(heldout_words(DATA)), [])

    def test_the_withdrawn_words_are_no_held_out_words(self):
        gone = import_sources.withdrawn()
        self.assertGreater(len(gone), 0)
        self.assertEqual(gone & heldout_words(DATA), set())

    def test_a_quoted_word_and_a_rule_example_are_found(self):
        """The check itself, on a tree of its own: a held-out word quoted in a test, or
        given after a colon in a .lit comment, is reported; in rule text or prose it is
        not."""
        word = rows(os.path.join(DATA, "heldout_words.tsv"))[0][0]
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "rules"))
            with open(os.path.join(tmp, "rules", "x_test.cpp"), "w", encoding="utf-8") as f:
                f.write('EXPECT_EQ(read("%s"), "a");\n' % word)
            with open(os.path.join(tmp, "rules", "x.lit"), "w", encoding="utf-8") as f:
                f.write("# K1: the e stays: %s.\nx K1 inp \"%s\" 1\n" % (word, word))
            with open(os.path.join(tmp, "rules", "x.cpp"), "w", encoding="utf-8") as f:
                f.write('read("%s");\n' % word)
            self.assertEqual(source_leaks({word}, tmp),
                             [(word, os.path.join("rules", "x.lit")),
                              (word, os.path.join("rules", "x_test.cpp"))])

    def test_a_word_of_an_english_tests_sentence_is_found(self):
        """Inside a sentence an English test speaks, a held-out word is reported; in
        its failure message, a path or a name joined by _ it is not."""
        word = rows(os.path.join(DATA, "heldout_words.tsv"))[0][0]
        with tempfile.TemporaryDirectory() as tmp:
            folder = os.path.join(tmp, "engine", "rules", "english")
            os.makedirs(folder)
            with open(os.path.join(folder, "y_test.cpp"), "w", encoding="utf-8") as f:
                f.write('EXPECT_EQ(read("the %s, they said."), "a") << "no %s";\n'
                        'open("/usr/%s/x"); check("%s_figure");\n' % (word, word, word, word))
            with open(os.path.join(folder, "z_test.cpp"), "w", encoding="utf-8") as f:
                f.write('ADD_FAILURE() << "%s not read";\n' % word)
            self.assertEqual(source_leaks({word}, tmp),
                             [(word, os.path.join("engine", "rules", "english", "y_test.cpp"))])

    def test_the_lexicon_holds_every_heldout_word_and_only_it_is_exempt(self):
        """The lexicon is exempt by name: the same word in any other key file leaks."""
        lexicon = {r[0] for r in rows(os.path.join(DATA, LEXICON))}
        heldout = rows(os.path.join(DATA, "heldout_words.tsv"))
        self.assertEqual([r[0] for r in heldout if r[0] not in lexicon], [])
        word = heldout[0][0]
        with tempfile.TemporaryDirectory() as tmp:
            for name in os.listdir(DATA):
                if name.endswith((".tsv", ".md")):
                    shutil.copy(os.path.join(DATA, name), tmp)
            with open(os.path.join(tmp, "cmu_lexicon2.tsv"), "w", encoding="utf-8") as f:
                f.write("word\tcmu\n%s\tAH0\n" % word)
            self.assertEqual(leaks(tmp), [(word, "cmu_lexicon2.tsv")])

    def test_a_planted_word_is_found(self):
        """The check itself: a held-out word added to a key file, or to a derived
        dictionary SOURCES.md lists, is reported; an evaluation-only file is not."""
        word = rows(os.path.join(DATA, "heldout_words.tsv"))[0][0]
        with tempfile.TemporaryDirectory() as tmp:
            for name in os.listdir(DATA):
                if name.endswith((".tsv", ".md")):
                    shutil.copy(os.path.join(DATA, name), tmp)
            with open(os.path.join(tmp, "closed_class.tsv"), "a", encoding="utf-8") as f:
                f.write(word + "\tplanted\n")
            with open(os.path.join(tmp, "tagged_sample.tsv"), "w", encoding="utf-8") as f:
                f.write("word\ttag\n%s\tNN\n" % word)
            os.mkdir(os.path.join(tmp, "dicts"))
            derived = os.path.join(tmp, "dicts", "derived.tsv")
            with open(derived, "w", encoding="utf-8") as f:
                f.write("# KEY LEFT RIGHT ACTION\n%s\t-\t-\t1\n" % word.upper())
            with open(os.path.join(tmp, "SOURCES.md"), "a", encoding="utf-8") as f:
                f.write("| %s | test |\n" % os.path.relpath(derived, ROOT))
            with open(os.path.join(tmp, "SOURCES.md"), encoding="utf-8") as f:
                text = f.read()
            text = text.replace("| arpabet.tsv |", "| tagged_sample.tsv | a test |\n| arpabet.tsv |")
            with open(os.path.join(tmp, "SOURCES.md"), "w", encoding="utf-8") as f:
                f.write(text)
            found = sorted(leaks(tmp))
        self.assertEqual(found, sorted([(word, "closed_class.tsv"), (word.upper(), "derived.tsv")]))


    def test_a_given_key_is_exempt_only_in_its_own_file(self):
        with open(os.path.join(DATA, "SOURCES.md"), encoding="utf-8") as f:
            given = given_keys(f.read())
        heldout = {r[0] for r in rows(os.path.join(DATA, "heldout_words.tsv"))}
        key, name = sorted(k for k in given if k[0] in heldout)[0]
        with tempfile.TemporaryDirectory() as tmp:
            for n in os.listdir(DATA):
                if n.endswith((".tsv", ".md")):
                    shutil.copy(os.path.join(DATA, n), tmp)
            with open(os.path.join(tmp, "closed_class.tsv"), "a", encoding="utf-8") as f:
                f.write(key + "\tplanted\n")
            self.assertEqual(leaks(tmp), [(key, "closed_class.tsv")], name)


class Acronyms(unittest.TestCase):
    def test_held_out_by_the_hash_and_labelled(self):
        got = rows(os.path.join(DATA, "acronyms.tsv"))
        gone = import_sources.withdrawn()
        self.assertGreater(len(got), 100)
        for r in got:
            self.assertIn(r[1], ("spell", "word"), r)
            held = hash_mod(r[0].lower(), 3) == 0 and r[0].lower() not in gone
            self.assertEqual(r[3], "yes" if held else "no", r)

    def test_a_held_out_acronym_in_a_set_is_a_leak(self):
        token = next(r[0] for r in rows(os.path.join(DATA, "acronyms.tsv")) if r[3] == "yes")
        with tempfile.TemporaryDirectory() as tmp:
            for name in os.listdir(DATA):
                if name.endswith((".tsv", ".md")):
                    shutil.copy(os.path.join(DATA, name), tmp)
            with open(os.path.join(tmp, "closed_class.tsv"), "a", encoding="utf-8") as f:
                f.write(token.lower() + "\tplanted\n")
            self.assertIn((token.lower(), "closed_class.tsv"), leaks(tmp))


class MorphLists(unittest.TestCase):
    def test_every_row_is_held_out_by_its_hash(self):
        """By the lemma, the base, or (the prefixed words) the word itself."""
        heldout = {r[0] for r in rows(os.path.join(DATA, "heldout_words.tsv"))}
        for name, column in (("heldout_inflections.tsv", 1), ("heldout_irregular.tsv", 1),
                             ("heldout_derived.tsv", 1), ("heldout_prefixed.tsv", 0)):
            got = rows(os.path.join(DATA, name))
            self.assertGreater(len(got), 50, name)
            for r in got:
                self.assertEqual(hash_mod(r[column], 12), 0, (name, r))
        for r in rows(os.path.join(DATA, "heldout_prefixed.tsv")):
            self.assertIn(r[0], heldout)
            if r[1] != "-":
                self.assertEqual(r[0][:int(r[2])], r[1], r)

    def test_a_planted_form_is_found(self):
        """A word of a morph list in a key file is a leak like a held-out word."""
        form = rows(os.path.join(DATA, "heldout_derived.tsv"))[0][0]
        with tempfile.TemporaryDirectory() as tmp:
            for name in os.listdir(DATA):
                if name.endswith((".tsv", ".md")):
                    shutil.copy(os.path.join(DATA, name), tmp)
            with open(os.path.join(tmp, "closed_class.tsv"), "a", encoding="utf-8") as f:
                f.write(form + "\tplanted\n")
            self.assertEqual(leaks(tmp), [(form, "closed_class.tsv")])


class Homographs(unittest.TestCase):
    """The homograph data: the tagged pairs as selected, and the homograph keys read
    by no other pronunciation dictionary (a root dictionary answers first and would
    hold one reading)."""
    # All of them in the lexicon layer's folder.
    DICTS = os.path.join(ROOT, "data", "rules", "dictionaries", "english", "lexicon")
    PRONUNCIATION = ("roots1a", "roots1b", "roots2", "roots3", "roots4", "roots5",
                     "GAroots", "pnames", "places", "eng_words")

    def test_the_pairs_and_their_held_out_words(self):
        pairs = rows(os.path.join(DATA, "homograph_pairs.tsv"), header=False)
        heldout = {r[0] for r in rows(os.path.join(DATA, "heldout_words.tsv"))}
        words = {r[0] for r in pairs}
        self.assertEqual(len(words), 219)
        self.assertEqual({r[0] for r in pairs if r[5] == "heldout"}, words & heldout)
        self.assertEqual(len(words & heldout), 18)
        for r in pairs:
            self.assertIn(r[1], ("noun", "verb", "adj", "-"), r)

    def test_no_homograph_key_is_read_elsewhere(self):
        keys = set()
        for name in ("homog_roots", "eng_homog_words"):
            keys |= {r[0] for r in rows(os.path.join(self.DICTS, name + ".tsv"), header=False)}
        # The roots, the whole words read by class and those of a shape of their own,
        # and the class-read words written by hand (refuse, learned, minute).
        self.assertEqual(len(keys), 56 + 62 + 62 + 3)
        for name in self.PRONUNCIATION:
            other = {r[0].lower() for r in rows(os.path.join(self.DICTS, name + ".tsv"),
                                               header=False)}
            self.assertEqual(keys & other, set(), name)


class Sources(unittest.TestCase):
    def test_every_file_has_a_row(self):
        with open(os.path.join(DATA, "SOURCES.md"), encoding="utf-8") as f:
            text = f.read()
        listed = {c.split(",")[0] for c in sources_table(text, "Files")}
        for name in os.listdir(DATA):
            if name.endswith(".tsv"):
                self.assertIn(name, listed)
        for name in os.listdir(os.path.join(DATA, "licences")):
            self.assertIn("licences/" + name, text)


if __name__ == "__main__":
    unittest.main()
