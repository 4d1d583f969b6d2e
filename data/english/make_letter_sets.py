#!/usr/bin/env python3
"""Derives the root sets the letter rules consult (cc_pronounced_ks .. y_pronounced_I, the
vowel sets a_pronounced_a .. u_pronounced_H) from the training words. Run by hand; the
build reads only the checked-in files.

    python3 data/english/make_letter_sets.py --build BUILD [--packages DIR] [--rounds N]

The words are the training words (SCOWL english-words 10 to 50 in CMU 0.7, not held out).
The letter report (letter_report.py: the morphology tests' LetterReport test) prints, for
each root of each word, the letter spans the rules wrote and the CMU phones the alignment
pairs with each. The first run is on a build whose sets are empty. A set is consulted on
the whole root by one rule; the spans that rule reads are the set's spans (make_sets
below). A training root enters a set when the set's string over those spans brings the
root's phones nearer CMU's (edits over the root's phones, stress left out, a reduced
vowel AH0 IH0 ER0 matching any vowel) in the word that is the root alone, and takes them
farther in no word that carries the root: a root whose words' CMU readings disagree there
stays out, and so does a root where the set would make its family take other letters
than the run shows (a vowel set on a digraph's first letter), what the freed letters
would read being unknown. An affixed word can speak against a set, never for one: the
report may pair an affix's phones with the root's last letters. The files are written,
the build is run again and the report reread; a member stays while no word speaks against
it, and one that a word speaks against once it is in stays out for good. Rounds repeat
until no set changes.

No held-out word, and neither form of a held-out British pair, is a member, nor does one
serve as evidence.
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import import_sources  # noqa: E402
import letter_report  # noqa: E402
import make_dictionaries as md  # noqa: E402

LIT = os.path.join(ROOT, "engine", "rules", "english", "pronunciation", "pronunciation.lit")
BRITISH_HELDOUT = os.path.join(HERE, "heldout_british_pairs.tsv")
TESTS = "engine/rules/english/morphology/engine_rules_english_morphology_tests"

# The engine's phones as CMU's (stress left out); the diaphones as General American
# has them (the report prints the rules' strings before they are broken into phones).
DIAPHONES = {"a@": ["AA"], "c@": ["AO"], "Aa": ["AE"], "H@": ["ER"], "Xx": ["AH"],
             "C": ["CH"], "J": ["JH"], "Y": ["AY"], "W": ["AW"], "O": ["OY"],
             "F": ["T"], "?": ["T"], "X": ["AH"], "L": ["AH", "L"]}
REDUCED = {"AH0", "IH0", "ER0"}
VOWELS = set(import_sources.VOWELS)


def literals():
    """(scope, label) -> text of pronunciation.lit."""
    out = {}
    with open(LIT, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'^(\S+)\s+(\S+)\s+(\S+)\s+"(.*)"\s+\d+\s*$', line)
            if m and not line.startswith("#"):
                out[(m.group(1), m.group(2))] = m.group(4)
    return out


def notation_table():
    """Engine phone -> CMU phones without stress, from the comparison alphabet."""
    table = dict(DIAPHONES)
    with open(os.path.join(HERE, "arpabet.tsv"), encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) == 3 and cells[2] in ("vowel", "consonant"):
                table.setdefault(cells[1], [re.sub(r"\d", "", cells[0])])
    return table


NOTATION = notation_table()
NAMES = sorted(NOTATION, key=len, reverse=True)


def engine_phones(text):
    """The CMU phones (no stress) of a string of engine phones, blanks or none between."""
    out = []
    for token in text.split():
        while token:
            name = next((n for n in NAMES if token.startswith(n)), None)
            if name is None:
                raise SystemExit("unknown phone in %r" % text)
            out += NOTATION[name]
            token = token[len(name):]
    return out


def bare(phones):
    return [re.sub(r"\d", "", p) for p in phones]


class Span:
    __slots__ = ("start", "end", "letters", "ours", "cmu", "rule")

    def __init__(self, start, letters, ours, cmu, rule):
        self.start, self.end, self.letters = start, start + len(letters), letters
        self.ours, self.cmu, self.rule = ours, cmu, rule


class Root:
    """A root of a word: its letters and its spans, offsets from the root's start."""

    def __init__(self, word, letters, spans):
        self.word, self.letters, self.spans = word, letters, spans
        self._distance = None

    def cmu(self):
        return sum((s.cmu for s in self.spans), [])

    def distance(self):
        if self._distance is None:
            self._distance = distance(self.ours(), self.cmu())
        return self._distance

    def ours(self, strings=None):
        """Our phones, with `strings` ({(i, j): phones}) over the letters i..j; None when
        a span boundary does not fall at i and j."""
        out, skip = [], -1
        strings = dict(strings or {})
        for s in self.spans:
            if s.start < skip:
                if s.end > skip:
                    return None
                continue
            over = next(((i, j) for i, j in strings if i == s.start), None)
            if over is not None:
                out += strings.pop(over)
                skip = over[1]
                if s.end > skip:
                    return None
                continue
            out += s.ours
        return None if strings else out

    def of_family(self, letter):
        return [s for s in self.spans if s.letters[:1] == letter]


# ---- What each set reads -------------------------------------------------------------
#
# A set's test yields, per root, the spans its rule reads: (i, j, reading) with the
# letters i..j and the CMU phones (no stress) the set's string stands for; or BLOCK
# where the set would have its family take letters otherwise than the run did.

BLOCK = "block"


def whole_family(letter, forms):
    """A set its family tests first, on every letter of the root the family is called
    for: each span of the family must be one of `forms` (the letter alone, or doubled:
    the second gets the same string and the two merge)."""
    def spans(root, reading):
        out = []
        for s in root.of_family(letter):
            if not re.fullmatch(forms, s.letters):
                return BLOCK
            out.append((s.start, s.end, reading))
        return out
    return spans


def digraph(letters, follow=None):
    """A set tested where the family has taken `letters` (optionally with what may
    follow in the root): each such span of the run."""
    def spans(root, reading):
        out = []
        for s in root.spans:
            if s.letters == letters and (follow is None or
                                         re.match(follow, root.letters[s.end:])):
                out.append((s.start, s.end, reading))
        return out
    return spans


def letter_pair(first, second, context):
    """A set tested on a letter and the one after it, which the set's string takes in
    (ie, et, re, st): the two letters however the run split them, where `context(root,
    i)` holds for the first letter at i."""
    def spans(root, reading):
        out = []
        for i, ch in enumerate(root.letters[:-1]):
            if ch == first and root.letters[i + 1] == second and context(root, i) and \
                    any(s.start == i for s in root.spans):
                out.append((i, i + 2, reading))
        return out
    return spans


def make_sets(lit):
    L = lambda scope, label: lit[(scope, label)]  # noqa: E731
    vowels = set("aeiou")
    cons = lambda c: c.isalpha() and c not in vowels  # noqa: E731

    def voiced_neighbour(c):
        return not cons(c) or c in {L("s_rules", p) for p in ("P11", "P1", "P12", "P13", "P14")}

    def s_spans(root):
        """The s spans s_rules reaches past its rules 1 to 3 (-sm, sch, sh) and the
        root's first letter (rule 4)."""
        out = []
        for s in root.of_family("s"):
            rest = root.letters[s.start + 1:]
            if s.start == 0 or rest == L("s_rules", "P1") or \
                    rest.startswith(L("s_rules", "P2")) or rest.startswith(L("s_rules", "P5")):
                continue
            out.append(s)
        return out

    def voice_s(root, reading):
        out = []
        for s in s_spans(root):
            i = s.start
            if s.letters != "s" or i + 1 >= len(root.letters):
                continue
            if i == 1 or any(root.letters[:i + 1] == L("s_rules", p) + "s"
                             for p in ("P7", "P8", "P9", "P10")):
                continue  # rule 6 (de-, re- before a vowel) comes first
            if voiced_neighbour(root.letters[i - 1]) and voiced_neighbour(root.letters[i + 1]):
                out.append((i, i + 1, reading))
        return out

    def unvoice_s(root, reading):
        out = []
        for s in s_spans(root):
            if not re.fullmatch("ss?", s.letters):
                return BLOCK
            out.append((s.start, s.end, reading))
        return out

    def sch_k(root, reading):
        """ch_pronounced_k is read by c's ch and by a root-initial sch before a vowel."""
        out = digraph("ch")(root, ["K"])
        if root.letters.startswith("sch") and len(root.letters) > 3 and \
                not cons(root.letters[3]):
            out.append((0, 3, ["S", "K"]))
        return out

    def l_silent(root, reading):
        """The l of -alk, -alm, -alf, -alv(e): the rules leave it silent but for the set."""
        out = []
        ends = [L("cons_l_z", p) for p in ("P2", "P3", "P4", "P5")]
        for i in range(1, len(root.letters) - 1):
            tail = root.letters[i + 1:]
            if root.letters[i] == "l" and root.letters[i - 1] == L("cons_l_z", "P1") and \
                    any(tail in (e, e + L("cons_l_z", "P6")) for e in ends):
                if any(s.start == i and s.end == i + 1 for s in root.spans):
                    out.append((i, i + 1, reading))
        return out

    def st_le(root, i):
        return 0 < i and root.letters[i - 1] in vowels and \
            root.letters[i + 1:] == L("s_rules", "P35") + L("s_rules", "P36")

    def re_end(root, i):
        return i == len(root.letters) - 2

    def et_end(root, i):
        return i >= 2 and i == len(root.letters) - 2 and \
            root.letters[i - 1] in (L("e_rules", "P38"), L("e_rules", "P28")) and \
            root.letters[i - 2] in vowels

    def ie_any(root, i):
        return True

    def de_re(root, reading):
        if len(root.letters) > 1 and root.letters[1] == "e" and \
                root.letters[0] in (L("e_rules", "P2"), L("e_rules", "P3")):
            return [(1, 2, reading)]
        return []

    def a_after_w(root, i):
        return i > 0 and (root.letters[i - 1] in "wy" or root.letters[max(0, i - 2):i] == "qu")

    # name -> (spans, reading, group, vowel set, what the rule is)
    sets = collections.OrderedDict()

    def add(name, spans, reading, group, rule, vowel=False, when=None):
        sets[name] = dict(spans=spans, reading=reading.split(), group=group, rule=rule,
                          vowel=vowel, when=when)

    add("cc_pronounced_ks", digraph("cc", "i"), "K S", "cci",
        "c_rules 5: cc before i (vaccine), k s for C")
    add("ch_pronounced_k", sch_k, "K", "ch",
        "c_rules 7 and s_rules 2: ch (chaos) and a root-initial sch (school) read k")
    add("ch_pronounced_S", digraph("ch"), "SH", "ch", "c_rules 7: ch read S (chef)")
    add("g_pronounced_g", whole_family("g", "gg?"), "G", "g",
        "g_rules 1: every g of the root reads g (get)")
    add("g_pronounced_J", whole_family("g", "gg?"), "JH", "g",
        "g_rules 2: every g of the root reads J (gem)")
    add("gu_pronounced_g", digraph("gu", "[aeiouy]"), "G", "gu",
        "g_rules 13: gu before a vowel reads g, the u silent (guest)")
    add("j_pronounced_J", whole_family("j", "j"), "JH", "j", "j_rules 1: j reads J")
    add("j_pronounced_h", whole_family("j", "j"), "HH", "j",
        "j_as_spanish_h: j reads h (Spanish)")
    add("l_pronounced_l", l_silent, "L", "l",
        "l_rules 1: the l of a final -alk, -alm, -alf, -alv(e) sounds (valve)")
    add("qu_pronounced_kw", digraph("qu", "[aeiouy]"), "K W", "qu",
        "q_rules 1: qu before a vowel reads k w")
    add("qu_pronounced_k", digraph("qu", "[aeiouy]"), "K", "qu",
        "q_rules 1: qu before a vowel reads k")
    add("re_pronounced_rx", letter_pair("r", "e", re_end), "R AH", "re",
        "r_rules 1: a final -re reads r x (genre)")
    add("re_pronounced_re", letter_pair("r", "e", re_end), "R EY", "re",
        "r_rules 1: a final -re reads r e (padre)")
    add("st_pronounced_s", letter_pair("s", "t", st_le), "S", "st",
        "s_rules 19: -stle with a silent t (castle)")
    add("voice_s", voice_s, "Z", "s", "s_rules 7: s between voiced neighbours reads z (whose)")
    add("unvoice_s", unvoice_s, "S", "s", "s_rules 5: an s past rules 1 to 4 reads s (basal)")
    add("th_pronounced_t", whole_family("t", "tt?|th"), "T", "t",
        "t_rules 1: t reads t, and th reads t (thomas)")
    add("y_pronounced_Y", whole_family("y", "y"), "AY", "y", "y_rules 1: y reads Y", True)
    add("y_pronounced_i", whole_family("y", "y"), "IY", "y", "y_rules 2: y reads i", True)
    add("y_pronounced_I", whole_family("y", "y"), "IH", "y", "y_rules 3: y reads I", True)
    # The vowel families.
    one = lambda v: whole_family(v, v + v + "?")  # noqa: E731
    add("a_pronounced_a", one("a"), "AA", "a", "a_rules 1: a reads a (spa)", True,
        lambda root, i: not a_after_w(root, i))
    add("a_pronounced_e", one("a"), "EY", "a", "a_rules 2: a reads e", True)
    add("a_pronounced_A", one("a"), "AE", "a", "a_rules 3: a reads A", True)
    add("a_pronounced_c", one("a"), "AO", "a", "a_rules 4: a reads c", True)
    add("a_pronounced_a_ac", one("a"), "AA", "a",
        "a_rules 5: a reads a@ (the lot vowel after w, qu: swan)", True, a_after_w)
    add("ae_pronounced_e", digraph("ae"), "EY", "ae", "a_rules 30: ae reads e", True)
    add("au_pronounced_c", digraph("au"), "AO", "au", "a_rules 26: au reads c", True)
    add("au_pronounced_W", digraph("au"), "AW", "au", "a_rules 26: au reads W", True)
    add("e_pronounced_e", one("e"), "EY", "e", "e_rules 5: e reads e", True)
    add("e_pronounced_E", one("e"), "EH", "e", "e_rules 4: e reads E", True)
    add("de_re_pronounced_with_i", de_re, "IY", "dere",
        "e_rules 2: the e of a root-initial de-, re- reads i (recent)", True)
    add("e_pronounced_i", one("e"), "IY", "e", "e_rules 3: e reads i", True)
    add("ea_pronounced_E", digraph("ea"), "EH", "ea", "e_rules 25: ea reads E", True)
    add("ea_pronounced_e", digraph("ea"), "EY", "ea", "e_rules 25: ea reads e", True)
    add("ea_pronounced_i", digraph("ea"), "IY", "ea", "e_rules 25: ea reads i", True)
    add("ea_pronounced_a", digraph("ea"), "AA", "ea", "e_rules 25: ea reads a", True)
    add("ee_pronounced_e", digraph("ee", "$"), "EY", "ee",
        "e_rules 9: a final ee reads e (French)", True)
    add("ei_pronounced_e", digraph("ei"), "EY", "ei", "e_rules 26: ei reads e", True)
    add("ei_pronounced_Y", digraph("ei"), "AY", "ei", "e_rules 26: ei reads Y", True)
    add("et_pronounced_e", letter_pair("e", "t", et_end), "EY", "et",
        "e_rules 33: a final -et after a vowel and l or n reads e, the t silent", True)
    add("i_pronounced_Y", one("i"), "AY", "i", "i_rules 1: i reads Y", True)
    add("i_pronounced_i", one("i"), "IY", "i", "i_rules 2: i reads i", True)
    add("i_pronounced_I", one("i"), "IH", "i", "i_rules 3: i reads I", True)
    add("ie_pronounced_i", letter_pair("i", "e", ie_any), "IY", "ie",
        "i_rules 8: ie reads i", True)
    add("ie_pronounced_YE", letter_pair("i", "e", ie_any), "AY EH", "ie",
        "i_rules 8: ie reads Y E", True)
    add("ie_pronounced_yE", letter_pair("i", "e", ie_any), "Y EH", "ie",
        "i_rules 8: ie reads y E", True)
    add("o_pronounced_o", one("o"), "OW", "o", "o_rules 2: o reads o", True)
    add("o_pronounced_H", one("o"), "AH", "o", "o_rules 3: o reads H", True)
    add("o_pronounced_c", one("o"), "AO", "o", "o_rules 4: o reads c@", True)
    add("o_pronounced_u", one("o"), "UW", "o", "o_rules 1: o reads u", True)
    add("o_pronounced_a", one("o"), "AA", "o", "o_rules 5: o reads a@", True)
    add("ou_pronounced_u", digraph("ou"), "UW", "ou", "o_rules 32: ou reads u", True)
    add("ou_pronounced_H", digraph("ou"), "AH", "ou", "o_rules 32: ou reads H", True)
    add("ow_pronounced_W", digraph("ow"), "AW", "ow", "o_rules 33: ow reads W", True)
    add("u_pronounced_u", one("u"), "UW", "u", "u_rules 1: u reads u, no y before", True)
    add("u_pronounced_U", one("u"), "UH", "u", "u_rules 2: u reads U", True)
    add("u_pronounced_H", one("u"), "AH", "u", "u_rules 3: u reads H", True)
    return sets


# ---- Judging a root ------------------------------------------------------------------

def matches(ours, cmu):
    """Our phone (CMU's, no stress) against CMU's: the same, or any vowel for a reduced
    one (the comparison takes either)."""
    return ours == re.sub(r"\d", "", cmu) or (cmu in REDUCED and ours in VOWELS)


def distance(ours, cmu):
    """Edits from our phones to CMU's."""
    row = list(range(len(cmu) + 1))
    for i, o in enumerate(ours, 1):
        prev, row[0] = row[0], i
        for j, c in enumerate(cmu, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1,
                                       prev + (0 if matches(o, c) else 1))
    return row[-1]


def judge(root, spec):
    """'need': the set's string over a span its rule reads brings the root's phones
    nearer CMU's, and over none farther; 'ok': it changes nothing; 'against': it takes
    them farther, or the set would make the family take other letters. The root's
    phones are compared whole, so that a phone the alignment gave a neighbour counts."""
    spans = spec["spans"](root, spec["reading"])
    if spans == BLOCK:
        return "against"
    if not spans:
        return "ok"
    cmu, before = root.cmu(), root.distance()
    need = False
    for i, j, reading in spans:
        ours = root.ours({(i, j): reading})
        if ours is None:
            return "against"
        after = distance(ours, cmu)
        if after > before or (after < before and spec["when"] and
                              not spec["when"](root, i)):
            return "against"
        need = need or after < before
    return "need" if need else "ok"


def derive(roots, sets, previous, excluded, dropped):
    """The members after one run: the previous members nothing speaks against, and the
    roots a word needs in a set and none speaks against; a root two sets of one rule
    would both take is left out of both. A member something speaks against once it is
    in (the set reads its other words wrong) is dropped for good (`dropped` grows), so
    that the rounds cannot swing."""
    verdicts = collections.defaultdict(lambda: collections.defaultdict(set))
    for root in roots:
        if root.letters in excluded:
            continue
        for name, spec in sets.items():
            verdict = judge(root, spec)
            # An affix's phones may be paired with the root's last letters (the report
            # leaves an affix the dictionary reads without phones): a word of more
            # than its root can speak against a set, never for one.
            if verdict == "need" and root.letters != root.word:
                verdict = "ok"
            verdicts[root.letters][name].add(verdict)
    members = {name: set() for name in sets}
    for letters, by_set in verdicts.items():
        chosen = collections.defaultdict(list)
        for name, seen in by_set.items():
            if "against" in seen:
                if letters in previous.get(name, ()):
                    dropped[name].add(letters)
                continue
            if letters in dropped[name]:
                continue
            if "need" in seen or letters in previous.get(name, ()):
                chosen[sets[name]["group"]].append(name)
        for names in chosen.values():
            if len(names) == 1:
                members[names[0]].add(letters)
    return members


# ---- The letter report ---------------------------------------------------------------

def roots_of(spans_by_word):
    """Each letter-read root of each word, from the report's spans: a root's spans are
    consecutive spans of one word with that root."""
    roots = []
    for word, spans in spans_by_word.items():
        last = None
        for s in spans:
            if s.morph != "root" or s.rule == "dict":
                last = None
                continue
            if last is None or last[0] != s.root or s.start != last[2]:
                last = [s.root, Root(word, s.root, []), s.start, s.start]
                roots.append(last[1])
            last[2] = s.start + len(s.letters)
            last[1].spans.append(Span(s.start - last[3], s.letters,
                                      engine_phones(" ".join(s.ours)), s.cmu, s.rule))
    # A root the chart spells otherwise than its spans is not judged.
    return [r for r in roots if "".join(s.letters for s in r.spans) == r.letters]


def british_heldout():
    """Both forms of each held-out British pair."""
    out = set()
    if os.path.exists(BRITISH_HELDOUT):
        with open(BRITISH_HELDOUT, encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    out.update(line.rstrip("\n").split("\t")[:2])
    return out


TEXT = "Training roots CMU reads as the set says where its rule consults it ({rule})."


def write_sets(sets, members):
    for name, spec in sets.items():
        md.write_set_file(name, members[name], TEXT.format(rule=spec["rule"]),
                          "make_letter_sets.py")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", required=True, help="the build folder (ninja)")
    ap.add_argument("--packages", help="folder holding the package files already fetched")
    ap.add_argument("--rounds", type=int, default=8)
    args = ap.parse_args()
    heldout = md.heldout_words()
    # No word of an evaluation list (the morph figures' forms too) enters a set.
    excluded = heldout | british_heldout() | md.unseen_words()
    with tempfile.TemporaryDirectory() as tmp:
        pkg = import_sources.fetch(tmp, args.packages)
        rows = [r for r in letter_report.training_rows(pkg, heldout) if r[0] not in excluded]
    sets = make_sets(literals())
    members = {name: set() for name in sets}
    dropped = {name: set() for name in sets}
    for round_no in range(args.rounds):
        write_sets(sets, members)
        subprocess.run(["ninja", "-C", args.build, "-j", "4", TESTS], check=True,
                       stdout=subprocess.DEVNULL)
        roots = roots_of(letter_report.run(os.path.join(args.build, TESTS), rows)[0])
        if not roots:
            raise SystemExit("the letter report printed no roots")
        found = derive(roots, sets, members, excluded, dropped)
        changed = [n for n in sets if found[n] != members[n]]
        print("round %d: %d roots; %s" % (round_no + 1, len(roots),
                                          "; ".join("%s %d" % (n, len(found[n]))
                                                    for n in sets)), flush=True)
        members = found
        if not changed:
            break
        print("  changed: %s" % ", ".join(changed), flush=True)
    else:
        write_sets(sets, members)
        raise SystemExit("no fixed point after %d rounds" % args.rounds)
    for name in sets:
        leaked = members[name] & excluded
        if leaked:
            raise SystemExit("%s: held-out words %s" % (name, sorted(leaked)))
    # SOURCES.md's list.
    for name, spec in sets.items():
        print("- %s (%d members): %s." % (name, len(members[name]), spec["rule"]))


if __name__ == "__main__":
    sys.exit(main())
