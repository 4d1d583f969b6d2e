#!/usr/bin/env python3
"""Build generator of the romanizer's built-in tables.

    gen_tables.py DATA_DIR OUT.cpp

Reads the checked-in UTF-8 TSV files of DATA_DIR (data/romanizer), checks them and
writes the binary tables as constant arrays into OUT.cpp.  Any error stops the build
with a message naming the file and line.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rulecomp  # noqa: E402
import tablelib  # noqa: E402

HOMO_SOURCES = ("hand", "pinyin-pro", "composed")
HOMO_SIZES = {2: 11, 3: 15, 4: 19, 5: 21, 6: 25, 7: 29, 8: 0}
SYMBOL_CLASSES = set("SPEBAIMDWUC")
# The special-rule sources: table, word, rule on each line.
RULE_FILES = ["rule_words.tsv", "rules_polyphones.tsv", "rules_pauses.tsv",
              "rules_measures.tsv", "rules_attachments.tsv"]
# Tables of words of two or more characters, which the segmentation must be able to make.
WORD_RULES = ("ChiSpec52", "ChiSpec62", "ChiSpec63", "ChiSpec72")
# name, key bytes, entry bytes, rule kind (None: no rule area)
SPEC_TABLES = [("ChiSpec10", 1, 3, None), ("ChiSpec11", 2, 2, None),
               ("ChiSpec12", 3, 3, None), ("ChiSpec21", 4, 4, None),
               ("ChiSpec31", 2, 4, "cond"), ("ChiSpec41", 3, 3, None),
               ("ChiSpec51", 2, 4, "cond"), ("ChiSpec52", 4, 6, "cond"),
               ("ChiSpec61", 2, 4, "rule"), ("ChiSpec62", 4, 6, "rule"),
               ("ChiSpec63", 6, 8, "rule"), ("ChiSpec70", 1, 3, "attach"),
               ("ChiSpec71", 2, 4, "attach"), ("ChiSpec72", 4, 6, "attach"),
               ("ChiSpec81", 13, 15, "reading")]


class DataError(Exception):
    pass


def read_tsv(data, name, ncols):
    rows = []
    path = os.path.join(data, name)
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line == "" or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < ncols:
                raise DataError("%s:%d: expected %d columns" % (name, n, ncols))
            rows.append((n, cols))
    return rows


class Gen:
    def __init__(self, data):
        self.data = data
        self.gb = tablelib.load_gb18030(os.path.join(data, "gb18030_bmp.tsv"))
        self.counts = []

    def err(self, name, line, msg):
        raise DataError("%s:%d: %s" % (name, line, msg))

    def enc(self, name, line, text, two=False):
        try:
            b = tablelib.encode_text(self.gb, text)
        except ValueError as e:
            self.err(name, line, str(e))
        if two and any(len(self.gb[c]) != 2 for c in text):
            self.err(name, line, "%r: every character must have two bytes" % text)
        return b

    def reading(self, name, line, text, n=None):
        try:
            codes = tablelib.encode_reading(text)
        except ValueError as e:
            self.err(name, line, str(e))
        if n is not None and len(codes) != 2 * n:
            self.err(name, line, "reading %r has %d syllables, word %d characters" %
                     (text, len(codes) // 2, n))
        return codes

    # --- stress patterns -----------------------------------------------------------
    def stress(self):
        pats = ["", ""]
        for n, (p,) in ((n, c[:1]) for n, c in read_tsv(self.data, "stress.tsv", 1)):
            if not p or any(ch not in "0123" for ch in p) or len(p) > 8:
                self.err("stress.tsv", n, "bad stress pattern %r" % p)
            if p in pats:
                self.err("stress.tsv", n, "duplicate pattern %r" % p)
            pats.append(p)
        for d in tablelib.DEF_STRESS:
            if d not in pats:
                raise DataError("stress.tsv: default pattern %r missing" % d)
        if len(pats) > 255:
            raise DataError("stress.tsv: more than 253 patterns")
        self.stress_pats = pats
        self.stress_code = {p: i for i, p in enumerate(pats) if i >= 2}

    def gcat(self, name, line, cat):
        if cat == "":
            return 0
        if cat not in tablelib.GCAT:
            self.err(name, line, "unknown category %r" % cat)
        return tablelib.GCAT[cat]

    # --- character index --------------------------------------------------------
    def index(self):
        self.chars = {}
        self.default_syllables = {}
        entries = []
        for n, c in read_tsv(self.data, "chars.tsv", 3):
            ch, rd, cat = c[0], c[1], c[2]
            if len(ch) != 1:
                self.err("chars.tsv", n, "key %r is not one character" % ch)
            key = self.enc("chars.tsv", n, ch)
            if ch in self.chars:
                self.err("chars.tsv", n, "duplicate character %r" % ch)
            if rd == "-":
                code = b"\0\0"  # no reading of its own: fixed reading in ChiSpec81
            else:
                code = self.reading("chars.tsv", n, rd, 1)
            g = self.gcat("chars.tsv", n, cat) if rd != "-" else 0
            s = self.stress_code["3"] if g else 0
            self.chars[ch] = (code, g)
            self.default_syllables[ch] = tablelib.code_syllable(code)
            entries.append((key.ljust(4, b"\0"), code, g, s, ch))
        keys = [e[0] for e in entries]
        if keys != sorted(keys):
            raise DataError("chars.tsv: keys not sorted by GB18030 bytes")
        self.index_entries = entries

    def default_reading(self, word):
        return b"".join(self.chars[c][0] for c in word)

    # --- lexicon ------------------------------------------------------------------
    def read_as(self, word):
        """The syllables the converter reads for a word: its homograph row, its fixed
        reading, else the characters' defaults with the suffix rule on the last one."""
        reading = self.homo_reading.get(word) or self.fixed_reading.get(word)
        if reading:
            return tablelib.syllables(reading)
        return tablelib.plain_reading(word, self.default_syllables)

    def neutral_stress(self, word, name, line):
        """The default pattern, with 0 for each syllable the word's reading makes neutral
        (the strongest of the others then 3); stress.tsv must list it."""
        pat = tablelib.DEF_STRESS[len(word) - 1]
        tones = [s[-1:] for s in self.read_as(word)]
        if "0" not in tones:
            return pat
        out = ["0" if t == "0" else d for d, t in zip(pat, tones)]
        if "3" not in out and any(d != "0" for d in out):
            i = max(range(len(out)), key=lambda k: (out[k], -k))
            out[i] = "3"
        out = "".join(out)
        if out not in self.stress_code:
            self.err(name, line, "%r needs the stress pattern %s, which stress.tsv lacks" %
                     (word, out))
        return out

    def lexicon(self):
        self.lex_words = set()
        blocks = {}
        for n, c in read_tsv(self.data, "lexicon.tsv", 2):
            w, cat = c[0], c[1]
            if not 2 <= len(w) <= 8:
                self.err("lexicon.tsv", n, "%r: words have 2 to 8 characters" % w)
            for ch in w:
                if ch not in self.chars:
                    self.err("lexicon.tsv", n, "%r: character %r not in the index" % (w, ch))
            b = self.enc("lexicon.tsv", n, w, two=True)
            g = self.gcat("lexicon.tsv", n, cat)
            if g == 0:
                self.err("lexicon.tsv", n, "%r needs a category" % w)
            stress = c[2] if len(c) > 2 and c[2] else self.neutral_stress(w, "lexicon.tsv", n)
            if stress not in self.stress_code or len(stress) != len(w):
                self.err("lexicon.tsv", n, "%r: bad stress %r" % (w, stress))
            if any(d != "0" and t[-1:] == "0" for d, t in zip(stress, self.read_as(w))):
                self.err("lexicon.tsv", n, "%r: stress %s stresses a neutral syllable" %
                         (w, stress))
            lists = blocks.setdefault(w[0], [[] for _ in range(7)])
            lists[len(w) - 2].append((b[2:], g, self.stress_code[stress], n))
            self.lex_words.add(w)
        lex = bytearray()
        offsets = {}
        self.nwords = 0
        for ch in sorted(blocks, key=lambda c: self.gb[c]):
            offsets[ch] = len(lex)
            lists = blocks[ch]
            for lst in lists:
                lex += len(lst).to_bytes(2, "little")
            for lst in lists:
                lst.sort()
                for i in range(1, len(lst)):
                    if lst[i][0] == lst[i - 1][0]:
                        self.err("lexicon.tsv", lst[i][3], "duplicate word")
                for rest, g, s, _ in lst:
                    lex += rest + bytes([g, s])
                    self.nwords += 1
        self.lex = bytes(lex)
        self.lex_offsets = offsets

    # --- homographs ---------------------------------------------------------------
    def homographs(self):
        tables = {n: [] for n in range(2, 9)}
        self.dropped = 0
        for n, c in read_tsv(self.data, "homographs.tsv", 3):
            w, rd, src = c[0], c[1], c[2]
            if src not in HOMO_SOURCES:
                self.err("homographs.tsv", n, "unknown source %r" % src)
            if not 2 <= len(w) <= 7:
                self.err("homographs.tsv", n, "%r: homographs have 2 to 7 characters" % w)
            for ch in w:
                if ch not in self.chars:
                    self.err("homographs.tsv", n, "%r: character %r not in the index" % (w, ch))
            b = self.enc("homographs.tsv", n, w, two=True)
            codes = self.reading("homographs.tsv", n, rd, len(w))
            if codes == self.default_reading(w) and w[-1] not in tablelib.SUFFIX_NEUTRAL:
                # Equal to the characters' defaults: nothing to say (but a final 子 or
                # 儿 keeps its tone against the suffix rule only through its row).
                self.dropped += 1
                continue
            e = (b + codes).ljust(HOMO_SIZES[len(w)], b"\0")
            tables[len(w)].append((b, e, n))
        self.homo = {}
        for ln, lst in tables.items():
            lst.sort()
            for i in range(1, len(lst)):
                if lst[i][0] == lst[i - 1][0]:
                    self.err("homographs.tsv", lst[i][2], "duplicate word")
            self.homo[ln] = b"".join(e for _, e, _ in lst)
            self.homo_count = getattr(self, "homo_count", {})
            self.homo_count[ln] = len(lst)

    # --- symbols ------------------------------------------------------------------
    def symbols(self):
        wide = {c[0]: c[1] for _, c in read_tsv(self.data, "fullwidth.tsv", 2)}
        ents = []
        for n, c in read_tsv(self.data, "symbols.tsv", 3):
            s, cls, rep = c[0], c[1], c[2]
            if rep == "":
                if s not in wide:
                    self.err("symbols.tsv", n, "%r has no replacement and no <wide> form" % s)
                rep = wide[s]
            b = self.enc("symbols.tsv", n, s)
            if len(s) != 1 or len(b) != 2:
                self.err("symbols.tsv", n, "%r: a symbol is one two-byte character" % s)
            if cls not in SYMBOL_CLASSES:
                self.err("symbols.tsv", n, "unknown class %r" % cls)
            rep = rep.replace("\\t", "\t").replace("\\s", " ")
            if not rep.isascii() or len(rep) > 13:
                self.err("symbols.tsv", n, "replacement %r: at most 13 ASCII characters" % rep)
            ents.append((b, (b + cls.encode() + rep.encode()).ljust(17, b"\0"), n))
        ents.sort()
        for i in range(1, len(ents)):
            if ents[i][0] == ents[i - 1][0]:
                self.err("symbols.tsv", ents[i][2], "duplicate symbol")
        self.sym = b"".join(e for _, e, _ in ents)
        self.nsym = len(ents)

    # --- surnames, map, names -------------------------------------------------------
    def surnames(self):
        # Every one-character surname of the name lists reads as its default, capitalised,
        # unless surnames.tsv gives its name reading.
        readings = {}
        for n, c in read_tsv(self.data, "names.tsv", 3):
            if c[0] == "surname" and c[1] in self.chars and self.chars[c[1]][0] != b"\0\0":
                rd = tablelib.code_syllable(self.chars[c[1]][0])
                readings[c[1]] = (rd[0].upper() + rd[1:], n, "names.tsv")
        for n, c in read_tsv(self.data, "surnames.tsv", 2):
            ch, rd = c[0], c[1]
            if len(ch) != 1 or ch not in self.chars:
                self.err("surnames.tsv", n, "%r is not an indexed character" % ch)
            if not rd[:1].isupper():
                self.err("surnames.tsv", n, "surname reading %r starts upper case" % rd)
            self.reading("surnames.tsv", n, rd[0].lower() + rd[1:], 1)
            readings[ch] = (rd, n, "surnames.tsv")
        ents = []
        for ch, (rd, n, f) in readings.items():
            ents.append((self.enc(f, n, ch, two=True), rd, n))
        ents.sort()
        self.surn = ents

    def fanjian(self):
        ents = []
        for n, c in read_tsv(self.data, "fanjian.tsv", 2):
            t, s = self.enc("fanjian.tsv", n, c[0]), self.enc("fanjian.tsv", n, c[1])
            if len(c[0]) != 1 or len(c[1]) != 1 or len(s) > len(t):
                self.err("fanjian.tsv", n, "pair %r %r: one character each, simplified "
                         "no longer than traditional" % (c[0], c[1]))
            if tablelib.is_gb2312_hanzi(t):
                # Text in GB2312 holds the character itself, with its own reading.
                self.err("fanjian.tsv", n, "%r is a GB2312 character" % c[0])
            ents.append((t, s, n))
        ents.sort()
        for i in range(1, len(ents)):
            if ents[i][0] == ents[i - 1][0]:
                self.err("fanjian.tsv", ents[i][2], "duplicate character")
        self.fj = ents

    def names(self):
        lists = {}
        for n, c in read_tsv(self.data, "names.tsv", 3):
            kind, chars, w = c
            if kind not in ("surname", "double", "middle", "final") or w not in "123":
                self.err("names.tsv", n, "bad list or weight")
            want = 2 if kind == "double" else 1
            if len(chars) != want:
                self.err("names.tsv", n, "%r: %d characters expected" % (chars, want))
            b = self.enc("names.tsv", n, chars, two=True)
            if kind == "double":
                lists.setdefault("double", bytearray()).extend(b + w.encode())
            else:
                lists.setdefault(kind + w, bytearray()).extend(b)
        self.namelists = lists

    # --- special-rule tables ------------------------------------------------------
    def spec(self):
        rows = {t[0]: [] for t in SPEC_TABLES}
        # A rule folder of test fixtures may hold rule_words.tsv alone; run() makes sure
        # the data folder has every file.
        files = [f for f in RULE_FILES
                 if f == RULE_FILES[0] or os.path.exists(os.path.join(self.data, f))]
        homographs = getattr(self, "homo_reading", {})
        words = getattr(self, "lex_words", None)
        for f in files:
            for n, c in read_tsv(self.data, f, 2):
                if c[0] not in rows:
                    self.err(f, n, "unknown table %r" % c[0])
                rows[c[0]].append(((f, n), c[1], c[2] if len(c) > 2 else ""))
        self.specs = []
        for name, kb, eb, kind in SPEC_TABLES:
            ents = []
            area = bytearray()
            for n, word, rule in rows[name]:
                if name == "ChiSpec70":
                    key = bytes([self.gcat(*n, word.strip("{}"))])
                elif name == "ChiSpec41":
                    key = self.enc(*n, word)
                    if len(word) != 2 or len(key) != 3 or not word[1].isdigit():
                        self.err(*n, "%r: a character and a digit" % word)
                else:
                    key = self.enc(*n, word, two=True)
                if name in WORD_RULES and words is not None and word not in words:
                    # Rules of longer words see the segmentation's words only.
                    self.err(*n, "%r is not a lexicon word; %s would never see it" % (word, name))
                if name in ("ChiSpec62", "ChiSpec63") and word in homographs:
                    # The homograph reading is taken before any rule is tried.
                    self.err(*n, "%r has a homograph reading; %s would never be read" %
                             (word, name))
                if name == "ChiSpec81":
                    if len(key) > 12:
                        self.err(*n, "%r longer than 12 bytes" % word)
                    key = key.ljust(kb, b"\0")
                    self.reading(*n, rule)
                    compiled = rule.encode()
                elif kind is None:
                    if rule:
                        self.err(*n, "%s takes no rule" % name)
                    compiled = None
                else:
                    try:
                        compiled = rulecomp.compile_rule(rule, self.gb, kind)
                    except rulecomp.RuleError as e:
                        self.err(*n, str(e))
                if len(key) != kb:
                    self.err(*n, "%r: key of %d bytes, %s needs %d" %
                             (word, len(key), name, kb))
                ent = key
                if eb == kb + 2:
                    if len(area) > 0xFFFF:
                        self.err(*n, "rule area beyond 64 KiB")
                    ent += len(area).to_bytes(2, "little")
                    area += compiled + b"\0"
                ents.append((key, ent.ljust(eb, b"\0"), n))
            ents.sort()
            for i in range(1, len(ents)):
                if ents[i][0] == ents[i - 1][0]:
                    self.err(*ents[i][2], "duplicate key in %s" % name)
            self.specs.append((name, kb, eb, b"".join(e for _, e, _ in ents), len(ents),
                               bytes(area)))

    def simplified_only(self):
        # Input is simplified before look-up: a word holding a mapped traditional
        # character could never be found.
        trad = {c[0] for _, c in read_tsv(self.data, "fanjian.tsv", 2)}
        for name, col in [("lexicon.tsv", 0), ("homographs.tsv", 0)] + [(f, 1) for f in RULE_FILES]:
            for n, c in read_tsv(self.data, name, col + 1):
                bad = [ch for ch in c[col] if ch in trad]
                if bad:
                    self.err(name, n, "%r holds traditional %r, which input never keeps" %
                             (c[col], bad[0]))

    def run(self):
        self.stress()
        self.index()
        self.simplified_only()
        self.homo_reading = {c[0]: c[1] for _, c in read_tsv(self.data, "homographs.tsv", 2)}
        self.fixed_reading = {c[1]: c[2] for _, c in read_tsv(self.data, "rule_words.tsv", 2)
                              if c[0] == "ChiSpec81" and len(c) > 2}
        for f in RULE_FILES:
            if not os.path.exists(os.path.join(self.data, f)):
                self.err(f, 0, "missing")
        self.lexicon()
        self.homographs()
        self.symbols()
        self.surnames()
        self.fanjian()
        self.names()
        self.spec()
        # Index entries point at their lexicon blocks.
        idx = bytearray()
        for key, code, g, s, ch in self.index_entries:
            off = self.lex_offsets.get(ch, 0xFFFFFFFF)
            idx += key + b"\0" + code + bytes([g, s]) + b"\0\0\0" + off.to_bytes(4, "little")
        self.idx = bytes(idx)
        for ch in self.lex_offsets:
            if ch not in self.chars:
                raise DataError("lexicon block of %r has no index entry" % ch)


def c_bytes(b):
    if not b:
        return "{0}"
    lines = []
    for i in range(0, len(b), 24):
        lines.append(",".join(str(x) for x in b[i:i + 24]))
    return "{\n" + ",\n".join(lines) + "}"


def c_str(b):
    return '"' + "".join("\\%03o" % x if x < 32 or x > 126 or x in (34, 63, 92) else chr(x)
                         for x in b) + '"'


def write(g, path):
    o = []
    o.append("// Generated by gen_tables.py from data/romanizer; do not edit.")
    o.append('#include "tables_data.h"')
    o.append("namespace romtables {")
    o.append("const uint8_t Idx_pIndexTB[] = %s;" % c_bytes(g.idx))
    o.append("const uint32_t Idx_count = %d;" % (len(g.idx) // 16))
    o.append("const uint8_t Lex_pLexTB[] = %s;" % c_bytes(g.lex))
    o.append("const uint32_t Lex_size = %d;" % len(g.lex))
    o.append("const uint32_t Lex_words = %d;" % g.nwords)
    for n in range(2, 9):
        o.append("static const uint8_t homo%d[] = %s;" % (n, c_bytes(g.homo[n])))
    o.append("const uint8_t *const HomoTB[7] = {%s};" % ",".join("homo%d" % n for n in range(2, 9)))
    o.append("const uint16_t HomoCount[7] = {%s};" % ",".join(str(g.homo_count[n]) for n in range(2, 9)))
    o.append("const uint16_t HomoSize[7] = {%s};" % ",".join(str(HOMO_SIZES[n]) for n in range(2, 9)))
    o.append("const uint8_t Sym_pSymbTB[] = %s;" % c_bytes(g.sym))
    o.append("const uint32_t Sym_count = %d;" % g.nsym)
    o.append("const char *const StressTable[] = {%s, nullptr};" %
             ",".join(c_str(p.encode()) for p in g.stress_pats))
    o.append("const int StressCount = %d;" % len(g.stress_pats))
    o.append("const CharPair pSurNamePY[] = {%s};" %
             ",".join("{%s,%s}" % (c_str(b), c_str(r.encode())) for b, r, _ in g.surn))
    o.append("const uint32_t SurNameCount = %d;" % len(g.surn))
    o.append("const CharPair FanJianMap[] = {%s};" %
             ",".join("{%s,%s}" % (c_str(t), c_str(s)) for t, s, _ in g.fj))
    o.append("const uint32_t FanJianCount = %d;" % len(g.fj))
    keys = ["surname3", "surname2", "surname1", "double", "middle3", "middle2", "middle1",
            "final3", "final2", "final1"]
    o.append("const char *const NameLists[10] = {%s};" %
             ",".join(c_str(bytes(g.namelists.get(k, b""))) for k in keys))
    specs = []
    for i, (name, kb, eb, words, count, area) in enumerate(g.specs):
        o.append("static const uint8_t spec%d_words[] = %s;" % (i, c_bytes(words)))
        o.append("static const uint8_t spec%d_rules[] = %s;" % (i, c_bytes(area)))
        specs.append('{"%s",spec%d_words,spec%d_rules,%d,%d,%d,%d}' %
                     (name, i, i, count, len(area), kb, eb))
    o.append("const SpecSource SpecTables[15] = {%s};" % ",\n".join(specs))
    o.append("}  // namespace romtables")
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write("\n".join(o) + "\n")
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 3:
        print("usage: gen_tables.py DATA_DIR OUT.cpp", file=sys.stderr)
        return 2
    g = Gen(sys.argv[1])
    try:
        g.run()
    except DataError as e:
        print("gen_tables: %s" % e, file=sys.stderr)
        return 1
    write(g, sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
