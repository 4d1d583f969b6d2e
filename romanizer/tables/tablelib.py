"""Shared definitions of the romanizer's table formats (python3, standard library only).

Used by the build generator (gen_tables.py) and by the import scripts under
data/romanizer/, so that both read readings, categories and GB18030 bytes the
same way.
"""

import functools
import re
import unicodedata

# Initial and final tables of the two-byte pinyin code; entry 0 is a placeholder.
CONSONANTS = [".", "zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l", "z", "c", "s",
              "r", "j", "q", "x", "g", "k", "h", "y", "w"]
VOWELS = [".", "iang", "iong", "uang", "ang", "eng", "ing", "iao", "ian", "ong", "uan", "uai",
          "uei", "uue", "ai", "ao", "an", "er", "ei", "en", "ia", "ie", "in", "iu", "ou", "ua",
          "uo", "ui", "uu", "un", "ue", "a", "e", "i", "o", "u"]
NO_INITIAL = 255

# Name to code, in search order (a code with two names prints as the first).
GRAMMAR = [("Au", 1), ("Az", 1), ("Aa", 2), ("As", 3), ("Du", 4), ("Dz", 4), ("Dd", 5),
           ("Dt", 6), ("Dr", 7), ("Dn", 9), ("Dm", 14), ("Uu", 8), ("Uz", 8), ("Uv", 15),
           ("Ua", 16), ("Ub", 17), ("Uc", 19), ("Ud", 18), ("Cu", 20), ("Cz", 20), ("Iu", 101),
           ("Iz", 101), ("In", 102), ("Iv", 103), ("Ia", 104), ("Ii", 105), ("Ib", 106),
           ("Ip", 107), ("Yu", 82), ("Yz", 82), ("Yi", 83), ("Ye", 84), ("Nu", 65), ("Nz", 65),
           ("Na", 66), ("Nb", 67), ("Nc", 68), ("Nh", 69), ("Nv", 70), ("Nm", 71), ("Ny", 72),
           ("Nx", 73), ("Nn", 74), ("Ng", 75), ("Nl", 76), ("Nt", 77), ("Nf", 78), ("Nd", 79),
           ("Nr", 80), ("Np", 81), ("Ne", 119), ("Mu", 21), ("Mz", 21), ("Mm", 22), ("Mq", 23),
           ("Ou", 116), ("Oz", 116), ("Pu", 108), ("Pz", 108), ("Ru", 85), ("Rz", 85),
           ("Rh", 86), ("Rr", 87), ("Ri", 88), ("Qu", 97), ("Qz", 97), ("Qn", 98), ("Qv", 99),
           ("Qt", 100), ("Vu", 109), ("Vz", 109), ("Vx", 110), ("Va", 111), ("Vb", 112),
           ("Vn", 113), ("Vd", 114), ("Vl", 115), ("Vc", 118), ("Fu", 117), ("Fz", 117),
           ("Xu", 120), ("Xz", 120)]
GCAT = dict(GRAMMAR)
# Category byte without a name: the word takes an added erhua syllable.  Written "'" in
# the data files.
ERHUA_CODE = 39
GCAT["'"] = ERHUA_CODE
CODE_NAME = {}
for _n, _c in GRAMMAR:
    CODE_NAME.setdefault(_c, _n)

DEF_STRESS = ["3", "23", "323", "3223", "32323", "212123", "2121213", "21212123"]

_SYL = re.compile(r"[a-z]+[0-4]")


def load_gb18030(path):
    """Reads the checked-in BMP mapping (hex code point, hex bytes) into char -> bytes."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            cp, hexbytes = line.split()[:2]
            table[chr(int(cp, 16))] = bytes.fromhex(hexbytes)
    # The mapping starts at U+0080; ASCII is itself.
    for c in range(0x80):
        table.setdefault(chr(c), bytes([c]))
    return table


def encode_text(gb, text):
    out = bytearray()
    for ch in text:
        b = gb.get(ch)
        if b is None:
            raise ValueError("no GB18030 bytes for %r (U+%04X)" % (ch, ord(ch)))
        out += b
    return bytes(out)


def syllables(reading):
    """Splits "yin2hang2" into ["yin2", "hang2"]; raises on anything else."""
    parts = _SYL.findall(reading)
    if "".join(parts) != reading or not parts:
        raise ValueError("bad reading %r" % reading)
    return parts


# Longest initial first, so that "zh" is tried before "z".
_INITIALS_LONGEST_FIRST = sorted(range(1, len(CONSONANTS)), key=lambda i: -len(CONSONANTS[i]))


# The generator encodes each of about 1,300 syllables tens of thousands of times.
@functools.lru_cache(maxsize=None)
def encode_syllable(syl):
    """"zhong1" -> (1, 59): initial index (255 for none), tone * 50 + final index."""
    letters, tone = syl[:-1], int(syl[-1])
    for ini in _INITIALS_LONGEST_FIRST:
        c = CONSONANTS[ini]
        if letters.startswith(c) and letters[len(c):] in VOWELS[1:]:
            return ini, tone * 50 + VOWELS.index(letters[len(c):])
    if letters in VOWELS[1:]:
        return NO_INITIAL, tone * 50 + VOWELS.index(letters)
    raise ValueError("syllable %r cannot be written as pinyin code" % syl)


def encode_reading(reading):
    out = bytearray()
    for s in syllables(reading):
        out += bytes(encode_syllable(s))
    return bytes(out)


_TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}


def from_marked(syl):
    """Converts a tone-marked syllable ("lǜ", "xíng", "de") to the output form ("luu4",
    "xing2", "de0"); ü is written "uu".  Returns None for syllables outside the code
    tables (m, n, ng, hm, ê)."""
    tone = 0
    letters = []
    for ch in unicodedata.normalize("NFD", syl):
        if ch in _TONE_MARKS:
            tone = _TONE_MARKS[ch]
        elif ch == "\u0308":  # diaeresis: u -> uu
            letters.append("u")
        elif ch == "\u0302":  # circumflex (ê) cannot be coded
            return None
        else:
            letters.append(ch)
    s = "".join(letters).lower()
    out = s + str(tone)
    try:
        encode_syllable(out)
    except ValueError:
        return None
    return out


def is_gb2312_hanzi(b):
    """True for the two GB18030 bytes of a character of GB2312's hanzi rows (B0A1 to
    F7FE): text in that code set has the character itself, so it is never mapped away."""
    return len(b) == 2 and 0xB0 <= b[0] <= 0xF7 and 0xA1 <= b[1] <= 0xFE


# The suffix characters the converter reads neutral at the end of a word of two or more
# characters unless the word has a reading of its own.
SUFFIX_NEUTRAL = {"儿": "er0", "子": "zi0"}


DIGIT_CHARS = "〇零一二三四五六七八九"


def yi_bu_spoken(word, syls):
    """Writes 一 and 不 of a word as spoken, the convention of homograph readings: before a
    fourth tone both read 2, 一 before the other tones 4; 第一, 统一, a final 一 and a
    digit 一 (十一, 一九九八) keep 1;
    a neutral 一 or 不 (看一看, 对不起) stays neutral.  syls: one syllable per character."""
    out = list(syls)
    for i, c in enumerate(word):
        if c not in "一不" or out[i].endswith("0"):
            continue
        out[i] = "yi1" if c == "一" else "bu4"
        if i + 1 >= len(word) or (c == "一" and i > 0 and word[i - 1] in "第统"):
            continue
        # 一 as a digit: after a numeral (十一, 九一八) or before a digit (一九九八, 一一).
        if c == "一" and ((i > 0 and word[i - 1] in DIGIT_CHARS + "十") or
                         word[i + 1] in DIGIT_CHARS):
            continue
        nxt = out[i + 1][-1]
        if nxt == "4":
            out[i] = out[i][:-1] + "2"
        elif c == "一" and nxt in "123":
            out[i] = out[i][:-1] + "4"
    return out


# Where the import scripts read Debian's packages (unicode-data, python3-jieba).
UNIHAN_READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"
JIEBA_DICT = "/usr/lib/python3/dist-packages/jieba/dict.txt"


def jieba_frequencies(path=JIEBA_DICT):
    """Each word of jieba's dictionary with its highest frequency."""
    freq = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            w, n, _ = line.split()
            freq[w] = max(freq.get(w, 0), int(n))
    return freq


def unihan_values(path, fields):
    """(character, field, value) of each line of a Unihan file for the given fields."""
    import bz2
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cp, key, value = line.rstrip("\n").split("\t")
            if key in fields:
                yield chr(int(cp[2:], 16)), key, value


def unihan_readings(path, fields=("kMandarin", "kHanyuPinlu", "kXHC1983", "kHanyuPinyin")):
    """Every reading Unihan lists for a character in the given fields, in the output
    form ("xing2"): char -> set."""
    many = {}
    for ch, _, value in unihan_values(path, fields):
        for v in value.split():
            v = v.split(":")[-1].split("(")[0]
            for syl in v.split(","):
                r = from_marked(syl)
                if r:
                    many.setdefault(ch, set()).add(r)
    return many


def data_rows(path):
    """The rows of a data TSV file, split at tabs; blank and comment lines left out."""
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f
                if line.strip() and not line.startswith("#")]


def plain_reading(word, defaults):
    """What the converter reads for a word without a reading of its own: the characters'
    default syllables, the last made neutral by the suffix rule (子 zi0, 儿 er0)."""
    syls = [defaults[c] for c in word]
    if len(word) >= 2 and word[-1] in SUFFIX_NEUTRAL:
        syls[-1] = SUFFIX_NEUTRAL[word[-1]]
    return syls


def listed_syllable(ch, syl, listed):
    """Whether Unihan lists the syllable for the character: the syllable itself, or, for a
    neutral syllable, a listed syllable with the same letters (Unihan lists no neutral
    tones for most characters).  一 and 不 are checked by their letters, their tones
    following the spoken convention."""
    have = listed.get(ch, ())
    if syl in have:
        return True
    if syl.endswith("0") or ch in "一不":
        return any(h[:-1] == syl[:-1] for h in have)
    return False


def code_syllable(code):
    """Two pinyin code bytes back to the syllable text ("yin2"); "" for no reading."""
    if code == b"\0\0":
        return ""
    return (CONSONANTS[code[0]] if code[0] != NO_INITIAL else "") + \
        VOWELS[code[1] % 50] + str(code[1] // 50)


def is_aabb(word):
    """A reduplicated AABB word (清清楚楚): read as its characters, whatever AB reads."""
    return len(word) == 4 and word[0] == word[1] and word[2] == word[3]
