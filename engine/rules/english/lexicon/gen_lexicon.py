#!/usr/bin/env python3
"""Compiles the CMU word list (data/english/cmu_lexicon.tsv) into the engine's lexicon
blob, which the module links as read-only bytes shared by every instance.

    gen_lexicon.py ARPABET_TSV PHONE_FEATURES_TSV INP_CHARS_TSV LEXICON_TSV OUT_BIN OUT_H

OUT_H names the blob's size and SHA-256, so that the object linking it changes (and a
compiler cache misses) whenever the blob does.

Checks every line (a key of a-z with apostrophes only between letters, keys sorted by
byte, every ARPAbet phone known, a stress digit on every vowel, no reading twice) and
fails with the file's line number on the first fault.

A reading without a vowel is left out (the rules read the word).

Which reading the engine uses: the first of a word's readings, CMU's own order, which
puts the common or strong form first (record: R EH1 K ER0 D before R IH0 K AO1 R D,
read: R EH1 D before R IY1 D). The word-class dictionaries and the text-form rules
keep the words whose reading depends on the context (function words and their weak
forms, homographs a pass decides, numbers and letters); the later readings are kept
in the blob for such passes but not read by the chain.

Layout (little endian):
  "ULXLEX1\\0"
  u32 words, u32 blocks, u32 longest key, u32 reserved 0
  256 bytes: the lower-case key character of each inp value (0: no key character)
  u32 per block: the block's offset from the start of the records
  records, BLOCK words a block, the first of a block written whole:
    u8 letters shared with the word before, u8 letters that follow, those letters,
    u8 readings, per reading: u8 phones, the phone codes, the stress pattern
The stress pattern is one decimal digit per syllable (CMU's stress digits of the
vowels in order); a word of more than nine syllables keeps its last nine. The blob
holds the digits as one number in base 3, seven bits a byte from the lowest, the top
bit set on every byte but the last: a byte for up to four syllables, where four
bytes a reading were most of the lexicon's resident pages.
"""

import hashlib
import re
import struct
import sys

BLOCK = 16
KEY = re.compile(r"[a-z]+(?:'[a-z]+)*")
MAX_KEY = 254


def fail(where, message):
    sys.exit("%s: %s" % (where, message))


def read_tsv(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#") or not line:
                continue
            rows.append((n, line.split("\t")))
    return rows


def arpabet_symbols(path):
    """ARPAbet phone with stress -> the engine's phone name."""
    symbol = {}
    for _, cols in read_tsv(path):
        if len(cols) == 3 and cols[2] in ("vowel", "consonant"):
            symbol[cols[0]] = cols[1]
    return symbol


def phone_codes(path):
    """phone name -> its value in the phone stream (the row order, GAP 0)."""
    codes = {}
    for _, cols in read_tsv(path):
        if cols[0] == "name":
            continue
        codes[cols[0]] = len(codes)
    return codes


def inp_map(path):
    """inp value -> lower-case key character, for the letters and the apostrophe."""
    table = bytearray(256)
    for n, cols in read_tsv(path):
        if cols[0] == "value":
            continue
        value, hexbyte = int(cols[0]), cols[1]
        if hexbyte in ("GAP", "-") or value > 255:
            continue
        try:
            ch = chr(int(hexbyte, 16))
        except ValueError:
            continue
        low = ch.lower()
        if ("a" <= low <= "z" and ch.isascii()) or ch == "'":
            table[value] = ord(low)
    return table


def read_lexicon(path, symbol, codes):
    """[(key, [(phone codes, pattern)])] in key order."""
    words, last = [], None
    with open(path, encoding="utf-8", errors="strict") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for n, line in enumerate(lines, 1):
        where = "%s:%d" % (path, n)
        if line.startswith("#") or line == "word\tcmu":
            continue
        cols = line.split("\t")
        if len(cols) != 2:
            fail(where, "expected a word and its phones, tab between")
        key, pron = cols
        if not KEY.fullmatch(key) or len(key) > MAX_KEY:
            fail(where, "malformed key %r" % key)
        phones, digits = [], ""
        for p in pron.split(" "):
            if p + "0" in symbol:
                fail(where, "vowel %r without its stress digit" % p)
            name = symbol.get(p)
            if name is None:
                fail(where, "unknown phone %r" % p)
            if p[-1].isdigit():
                if p[-1] not in "012":
                    fail(where, "stress digit of %r not 0, 1 or 2" % p)
                digits += p[-1]
            phones.append(codes[name])
        if not digits:
            # A reading without a vowel (an abbreviation spoken as its letters' sounds)
            # would give the syllables no nucleus: the rules read such a word.
            continue
        if len(phones) > 255:
            fail(where, "too many phones")
        pattern = int(digits[-9:])
        if last is not None and key.encode() < last.encode():
            fail(where, "key %r out of order after %r" % (key, last))
        if key == last:
            if (phones, pattern) in words[-1][1]:
                fail(where, "reading given twice")
            words[-1][1].append((phones, pattern))
        else:
            words.append((key, [(phones, pattern)]))
        last = key
    if not words:
        fail(path, "no words")
    return words


def pattern_bytes(pattern):
    """The decimal stress digits as a base-3 number in 7-bit groups, lowest first."""
    value, scale = 0, 1
    while pattern:
        value += pattern % 10 * scale
        pattern //= 10
        scale *= 3
    out = bytearray()
    while True:
        low = value & 0x7F
        value >>= 7
        if not value:
            out.append(low)
            return bytes(out)
        out.append(low | 0x80)


def compile_blob(words, inp):
    records, offsets, prev = bytearray(), [], b""
    for i, (key, readings) in enumerate(words):
        k = key.encode()
        if i % BLOCK == 0:
            offsets.append(len(records))
            shared = 0
        else:
            shared = 0
            while shared < min(len(k), len(prev), 255) and k[shared] == prev[shared]:
                shared += 1
        rest = k[shared:]
        records += bytes([shared, len(rest)]) + rest + bytes([len(readings)])
        for phones, pattern in readings:
            records += bytes([len(phones)]) + bytes(phones) + pattern_bytes(pattern)
        prev = k
    longest = max(len(k) for k, _ in words)
    head = b"ULXLEX2\0" + struct.pack("<IIII", len(words), len(offsets), longest, 0)
    index = b"".join(struct.pack("<I", o) for o in offsets)
    return head + bytes(inp) + index + bytes(records)


def main(argv):
    if len(argv) != 7:
        sys.exit(__doc__.split("\n\n")[1])
    symbol = arpabet_symbols(argv[1])
    codes = phone_codes(argv[2])
    for name in symbol.values():
        if name not in codes:
            fail(argv[2], "no phone %r" % name)
    words = read_lexicon(argv[4], symbol, codes)
    blob = compile_blob(words, inp_map(argv[3]))
    with open(argv[5], "wb") as f:
        f.write(blob)
    with open(argv[6], "w", encoding="utf-8", newline="\n") as f:
        f.write("// Generated by gen_lexicon.py; do not edit.\n"
                "#define CMU_LEXICON_BYTES %d\n"
                "#define CMU_LEXICON_SHA256 \"%s\"\n" % (len(blob), hashlib.sha256(blob).hexdigest()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
