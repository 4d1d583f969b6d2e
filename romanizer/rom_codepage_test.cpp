/*
 * Checks the code page functions and the converter between GB18030 bytes and UCS-2 units, first on
 * hand-picked characters, then on a whole mapping file and the codes it leaves out. The selected
 * code page is state of the process, so the test of the unselected state has to run first, and the
 * tests of lengths and searches select 18030 themselves. Two helpers wrap the converter and copy
 * each result out of the buffer that its next call reuses.
 */
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <romcore/codepage.h>

namespace {

// Adds the closing zero to a copy of the text. A null result becomes a visible marker, so the
// comparison fails with a message instead of reading through null.
std::string toGb(UnicodeConverter &c, const std::vector<unsigned short> &text) {
    std::vector<unsigned short> z(text);
    z.push_back(0);
    char *out = nullptr;
    EXPECT_EQ(0, c.UCS2ToMBCS(z.data(), &out, 1));
    return out ? std::string(out) : std::string("<null>");
}

std::vector<unsigned short> toUcs(UnicodeConverter &c, const std::string &bytes) {
    unsigned short *out = nullptr;
    EXPECT_EQ(0, c.MBCSToUCS2(bytes.c_str(), &out));
    std::vector<unsigned short> v;
    // The copy ends at the first zero unit, so a stray zero in the middle shows up as a shortened
    // vector.
    for (unsigned short *p = out; p && *p; ++p) v.push_back(*p);
    return v;
}

// Must run before anything selects a code page in this process.
TEST(RomCodePage, NothingSelectedIsSingleByte) {
    EXPECT_EQ(1252, getmcp());
    EXPECT_EQ(1, mclen("\xB0\xA1"));
    EXPECT_EQ(1, mclen("\x81\x30\x81\x30"));
    EXPECT_EQ(4, mstrlen("\xB0\xA1\xB0\xA1"));
}

TEST(RomCodePage, SelectionAndCharacterLengths) {
    EXPECT_EQ(-1, setmcp(936));
    ASSERT_EQ(0, setmcp(18030));
    // A refused selection must leave 18030 in force, which the next check confirms.
    EXPECT_EQ(-1, setmcp(936));
    EXPECT_EQ(18030, getmcp());
    struct {
        const char *text;
        int length;
    } cases[] = {
        {"A", 1},
        {"\xB0\xA1", 2},
        {"\x81\x30\x81\x30", 4},
        {"\x81\x30", 2},  // four-byte start cut short by the NUL
        {"\x81", 1},      // lead byte before the NUL
        {"\x81\x0A", 1},  // a line feed is never a trail byte
        {"\x81 ", 1},     // nor a space
        {"\x81\x7F", 1},  // 7F and FF are no trail bytes
        {"\x81\xFF", 1},
        {"\x81\x30\x41\x30", 2},  // no four-byte third byte: the two-byte rule
        {"\x81\x30\x81\x41", 2},  // no digit as fourth byte
        {"\xFF\xA1", 1},
        {"\x80\xA1", 1},
    };
    for (const auto &c : cases) EXPECT_EQ(c.length, mclen(c.text)) << c.text;
    EXPECT_EQ(3, mstrlen("A\xB0\xA1\x81\x30\x81\x30"));
    // A lead byte without a valid trail byte counts alone: 81, the line feed and the last 81 make
    // 3.
    EXPECT_EQ(3, mstrlen("\x81\n\x81"));
}

TEST(RomCodePage, SearchesStayOnCharacterBoundaries) {
    ASSERT_EQ(0, setmcp(18030));
    // B0 A1 | A1 B0 | 41: the pattern A1 A1 straddles two characters.
    char text[] =
        "\xB0\xA1\xA1\xB0"
        "A";
    // A plain byte search would report a hit at offset 1, in the middle of the first character.
    EXPECT_EQ(nullptr, mstrstr(text, "\xA1\xA1"));
    EXPECT_EQ(text + 2, mstrstr(text, "\xA1\xB0"));
    EXPECT_EQ(text, mstrstr(text, ""));
    char mixed[] =
        "a\x81\x30\x81\x30"
        "0\xB0\xA1";
    EXPECT_EQ(mixed + 5, mstrchr(mixed, '0'));  // not the 30 inside the four bytes
    // A multibyte character is passed as one number with its first byte highest.
    EXPECT_EQ(mixed + 1, mstrchr(mixed, 0x81308130u));
    EXPECT_EQ(mixed + 6, mstrchr(mixed, 0xB0A1u));
    // A1 occurs here only as the second byte of B0 A1, so as a character it is absent.
    EXPECT_EQ(nullptr, mstrchr(mixed, 0xA1u));
}

TEST(RomCodePage, KnownConversions) {
    UnicodeConverter c;
    struct {
        unsigned short ucs;
        const char *gb;
    } forward[] = {
        {0x554A, "\xB0\xA1"},
        {0x20AC, "\xA2\xE3"},
        {0x00A4, "\xA1\xE8"},
        {0x0081, "\x81\x30\x81\x31"},
        {0x0080, "\x80"},
        {0xD800, "?"},
        {0xDFFF, "?"},
        {0xE816, "\xFE\x51"},
        {0xE78D, "\xA6\xD9"},
        {0xFE10, "\x84\x31\x82\x36"},
        {0x1E3F, "\xA8\xBC"},
        {0xFFFF, "\x84\x31\xA4\x39"},
        {0x0041, "A"},
    };
    for (const auto &f : forward) EXPECT_EQ(f.gb, toGb(c, {f.ucs})) << std::hex << f.ucs;

    struct {
        const char *gb;
        std::vector<unsigned short> ucs;
    } backward[] = {
        {"\xB0\xA1", {0x554A}},
        {"\x84\x31\xA4\x39", {0xFFFF}},
        {"\xFF", {'?'}},
        {"\x81\x0A\x41", {'?', 0x0A, 'A'}},
        {"\xFE\x51", {0xE816}},
        {"\xA6\xD9", {0xE78D}},
        {"\x84\x31\x82\x36", {0xFE10}},
        {"\xA8\xBC", {0x1E3F}},
        {"\x80", {0x80}},
        {"\x81\x30\x81\x30", {0x80}},
        {"\x81\x30\x41", {'?', 'A'}},
        {"\x84\x31\xA5\x30", {'?'}},  // past the BMP's last code
        {"\xFE\x39\xFE\x39", {'?'}},  // beyond the four-byte index
        {"\xB0\x7F", {'?', 0x7F}},
        {"\x81\x30\x81", {'?', '?'}},
    };
    // A broken sequence costs one '?' and decoding goes on behind it: 81 0A 41 loses only the 81,
    // while 81 30 41 loses two bytes and keeps the A.
    for (const auto &b : backward) EXPECT_EQ(b.ucs, toUcs(c, b.gb)) << b.gb;

    // Starts as a non-null value, so the check below can tell a null that was written from an
    // untouched pointer.
    char *out = reinterpret_cast<char *>(1);
    EXPECT_EQ(0, c.UCS2ToMBCS(nullptr, &out, 1));
    EXPECT_EQ(nullptr, out);
}

TEST(RomCodePage, ResultBufferIsReused) {
    UnicodeConverter c;
    // The longer text goes first, so the second result fits the buffer already there and both
    // pointers must be equal. The first result is overwritten by then.
    const unsigned short longer[] = {0x554A, 0x554A, 0x554A, 0};
    const unsigned short shorter[] = {0x41, 0};
    char *first = nullptr, *second = nullptr;
    ASSERT_EQ(0, c.UCS2ToMBCS(longer, &first, 1));
    ASSERT_EQ(0, c.UCS2ToMBCS(shorter, &second, 1));
    EXPECT_EQ(first, second);
    EXPECT_STREQ("A", first);
    unsigned short *w1 = nullptr, *w2 = nullptr;
    ASSERT_EQ(0, c.MBCSToUCS2("\xB0\xA1\xB0\xA1", &w1));
    ASSERT_EQ(0, c.MBCSToUCS2("A", &w2));
    EXPECT_EQ(w1, w2);
    EXPECT_EQ('A', w1[0]);
    EXPECT_EQ(0, w1[1]);
}

// Every code of the checked-in mapping, both ways, and every double-byte
// and four-byte code the mapping does not list gives '?'.
TEST(RomCodePage, WholeMappingAgreesWithTheDataFile) {
    std::ifstream in(ULX_SOURCE_DIR "/data/romanizer/gb18030_bmp.tsv");
    ASSERT_TRUE(in.good());
    std::map<std::string, unsigned> reverse;
    UnicodeConverter c;
    std::string line;
    int count = 0, mismatches = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        unsigned cp = 0;
        char hex[16] = {0};
        // The width 15 leaves room for the NUL in hex. A line without both fields ends the test.
        ASSERT_EQ(2, sscanf(line.c_str(), "%x\t%15s", &cp, hex));
        std::string bytes;
        for (int i = 0; hex[i] && hex[i + 1]; i += 2) {
            unsigned b;
            sscanf(hex + i, "%2x", &b);
            bytes += static_cast<char>(b);
        }
        reverse[bytes] = cp;
        ++count;
        // U+0080 is left out of the encoding half because it encodes to the single byte 80,
        // although 81 30 81 30 decodes to it too.
        if (cp != 0x80 && toGb(c, {static_cast<unsigned short>(cp)}) != bytes) ++mismatches;
        if (toUcs(c, bytes) != std::vector<unsigned short>{static_cast<unsigned short>(cp)})
            ++mismatches;
    }
    // Equals the 65536 BMP codes less 128 ASCII codes and 2048 surrogates.
    EXPECT_EQ(63360, count);
    EXPECT_EQ(0, mismatches);

    int unlisted = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // 7F is no trail byte: such a pair decodes to two units, '?' and 7F, and would be
            // counted wrongly.
            if (trail == 0x7F) continue;
            std::string b{static_cast<char>(lead), static_cast<char>(trail)};
            if (!reverse.count(b) && toUcs(c, b) != std::vector<unsigned short>{'?'}) ++unlisted;
        }
    // Counts through the four-byte codes with leads 81 to 84, the last digit fastest. For example
    // n = 39419 gives 84 31 A4 39, which is U+FFFF, so the codes from 39420 on must all give '?'.
    for (int n = 0; n < 4 * 12600; ++n) {
        std::string b{static_cast<char>(0x81 + n / 12600),
                      static_cast<char>(0x30 + n / 1260 % 10),
                      static_cast<char>(0x81 + n / 10 % 126),
                      static_cast<char>(0x30 + n % 10)};
        if (!reverse.count(b) && toUcs(c, b) != std::vector<unsigned short>{'?'}) ++unlisted;
    }
    EXPECT_EQ(0, unlisted);
}

}  // namespace
