#!/usr/bin/env python3
"""Build the GB18030 conversion blocks from data/romanizer/gb18030_bmp.tsv.

Usage: gen_codepage.py INPUT.tsv OUTPUT.cpp

The input must map every BMP code point from U+0080 up, less the surrogates,
to a distinct, well-formed GB18030 code.  Any fault stops the build.

Output: one array of 32-bit words and three indexes of 16-bit offsets into
it.  Each index entry points at a block whose first word tells its form:

  UCS-2 to GB18030, 32 codes a block
    0xFFFFFFFF           no code of the run has a mapping
    0xFFFF0000 | code    consecutive double-byte codes from code
    0xFF000000 | linear  consecutive four-byte codes from that linear number
    otherwise            a list of 32 codes, in 16-bit halves (low half first)
                         when the first word holds a double-byte second entry,
                         else in 32-bit words
  GB18030 to UCS-2, 32 (double-byte) or 72 (four-byte) codes a block
    0                    no mapping
    up to 0xFFFF         consecutive UCS-2 codes from that value
    otherwise            a list of 16-bit codes, low half first
"""

import sys

UNMAPPED = 0x3F  # '?'
DOUBLE_RUNS, FOUR_RUNS, UCS_RUNS = 756, 700, 2048


def fail(msg):
    sys.stderr.write("gen_codepage: %s\n" % msg)
    sys.exit(1)


def linear(code):
    b1, b2, b3, b4 = (code >> 24) & 0xFF, (code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF
    return (b1 - 0x81) * 12600 + (b2 - 0x30) * 1260 + (b3 - 0x81) * 10 + (b4 - 0x30)


def four_code(n):
    return ((0x81 + n // 12600) << 24) | ((0x30 + (n // 1260) % 10) << 16) | \
        ((0x81 + (n // 10) % 126) << 8) | (0x30 + n % 10)


def read_tsv(path):
    fwd = {}
    rev = {}
    last = -1
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 2:
                fail("%s:%d: expected two fields" % (path, no))
            try:
                cp = int(fields[0], 16)
                raw = bytes.fromhex(fields[1])
            except ValueError:
                fail("%s:%d: bad hex" % (path, no))
            if cp <= last:
                fail("%s:%d: code points out of order" % (path, no))
            last = cp
            if cp < 0x80 or cp > 0xFFFF or 0xD800 <= cp <= 0xDFFF:
                fail("%s:%d: U+%04X outside the BMP range" % (path, no, cp))
            if len(raw) == 2:
                ok = 0x81 <= raw[0] <= 0xFE and (0x40 <= raw[1] <= 0x7E or 0x80 <= raw[1] <= 0xFE)
            elif len(raw) == 4:
                ok = (0x81 <= raw[0] <= 0x84 and 0x30 <= raw[1] <= 0x39 and
                      0x81 <= raw[2] <= 0xFE and 0x30 <= raw[3] <= 0x39)
            else:
                ok = False
            if not ok:
                fail("%s:%d: malformed GB18030 code %s" % (path, no, fields[1]))
            code = int.from_bytes(raw, "big")
            if code in rev:
                fail("%s:%d: code %s given twice" % (path, no, fields[1]))
            fwd[cp] = code
            rev[code] = cp
    want = 0x10000 - 0x80 - 0x800
    if len(fwd) != want:
        fail("%d code points, expected %d" % (len(fwd), want))
    two = sum(1 for c in fwd.values() if c <= 0xFFFF)
    if two != 23940:
        fail("%d double-byte codes, expected 23940" % two)
    return fwd, rev


class Blocks:
    def __init__(self):
        self.words = []
        self.seen = {}

    def add(self, block):
        key = tuple(block)
        if key not in self.seen:
            if len(self.words) + len(block) > 0x10000:
                fail("block data exceeds 16-bit offsets")
            self.seen[key] = len(self.words)
            self.words.extend(block)
        return self.seen[key]


def halves(entries):
    return [entries[i] | (entries[i + 1] << 16) for i in range(0, len(entries), 2)]


def ucs_block(fwd, run):
    # Codes up to U+0080 are single bytes and never looked up: any value fits.
    wild = [run * 32 + i <= 0x80 for i in range(32)]
    codes = [None if wild[i] else fwd.get(run * 32 + i) for i in range(32)]
    real = [(i, c) for i, c in enumerate(codes) if not wild[i]]
    if all(c is None for _, c in real):
        return [0xFFFFFFFF]
    if all(c is not None for _, c in real):
        if all(c <= 0xFFFF for _, c in real):
            base = real[0][1] - real[0][0]
            if 0 <= base <= 0xFFFF and all(c == base + i for i, c in real):
                return [0xFFFF0000 | base]
        if all(c > 0xFFFF for _, c in real):
            base = linear(real[0][1]) - real[0][0]
            if 0 <= base < 0xFF0000 and all(linear(c) == base + i for i, c in real):
                return [0xFF000000 | base]
    entries = [UNMAPPED if c is None else c for c in codes]
    if all(e <= 0xFFFF for e in entries):
        block = halves(entries)
        w = block[0]
        if not (0x10000 <= w <= 0xFFFFFF or ((w >> 16) & 0xFF) > 0x3F) or \
                (w >> 24) == 0xFF:
            fail("run %d: 16-bit list not recognisable" % run)
        return block
    w = entries[0]
    if 0x10000 <= w <= 0xFFFFFF or ((w >> 16) & 0xFF) > 0x3F or (w >> 24) == 0xFF:
        fail("run %d: 32-bit list not recognisable" % run)
    return entries


def gb_block(values):
    if all(v is None for v in values):
        return [0]
    if all(v is not None for v in values):
        start = values[0]
        if 0 < start and start + len(values) - 1 <= 0xFFFF and \
                all(v == start + i for i, v in enumerate(values)):
            return [start]
    entries = [UNMAPPED if v is None else v for v in values]
    block = halves(entries)
    if block[0] <= 0xFFFF:
        fail("decode list not recognisable")
    return block


def main():
    if len(sys.argv) != 3:
        fail("usage: gen_codepage.py INPUT.tsv OUTPUT.cpp")
    fwd, rev = read_tsv(sys.argv[1])
    blocks = Blocks()
    ucs = [blocks.add(ucs_block(fwd, r)) for r in range(UCS_RUNS)]
    double = []
    for r in range(DOUBLE_RUNS):
        vals = []
        for n in range(r * 32, r * 32 + 32):
            code = ((0x81 + n // 192) << 8) | (0x40 + n % 192)
            vals.append(rev.get(code))
        double.append(blocks.add(gb_block(vals)))
    four = []
    for r in range(FOUR_RUNS):
        four.append(blocks.add(gb_block([rev.get(four_code(n)) for n in range(r * 72, r * 72 + 72)])))
    used_four = sum(1 for c in fwd.values() if c > 0xFFFF)
    if max(linear(c) for c in fwd.values() if c > 0xFFFF) >= FOUR_RUNS * 72 or used_four == 0:
        fail("four-byte codes beyond the index")

    out = []
    out.append("// Generated by gen_codepage.py from data/romanizer/gb18030_bmp.tsv; do not edit.")
    out.append("#include \"codepage_table.h\"")
    out.append("")
    out.append("namespace romcp {")

    def emit(decl, values, fmt, per):
        out.append("%s = {" % decl)
        for i in range(0, len(values), per):
            out.append("    " + ", ".join(fmt % v for v in values[i:i + per]) + ",")
        out.append("};")

    emit("const uint32_t kBlockData[%d]" % len(blocks.words), blocks.words, "0x%08Xu", 6)
    emit("const uint16_t kUcsIndex[%d]" % UCS_RUNS, ucs, "%d", 12)
    emit("const uint16_t kDoubleIndex[%d]" % DOUBLE_RUNS, double, "%d", 12)
    emit("const uint16_t kFourIndex[%d]" % FOUR_RUNS, four, "%d", 12)
    out.append("const unsigned kBlockWords = %d;" % len(blocks.words))
    out.append("}  // namespace romcp")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
