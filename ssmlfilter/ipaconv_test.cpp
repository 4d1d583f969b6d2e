// IPA to phonetic notation and the UTF-8 conversions.
#include <ssmlcore/ipaconv.h>

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Notation {
    int result;
    std::string spr;
    unsigned size;
};

Notation convert(const std::string &ipa, int language, unsigned capacity = 64) {
    std::vector<char> spr(capacity + 1, 'Z');
    unsigned size = capacity;
    int r = IPAToSPR(ipa.data(), static_cast<int>(ipa.size()), spr.data(), &size, language);
    spr[capacity] = '\0';
    return {r, r == 0 || r == -3 ? std::string(spr.data()) : std::string(), size};
}

TEST(IpaConv, WordsInEachLanguage) {
    struct Case {
        const char *ipa;
        int language;
        const char *spr;
    } cases[] = {
        {"tʃeɪs", 0x10000, "Ces"},  // t+ʃ and e+ɪ are one symbol each
        {"tʃeɪs", 0x10001, "Ces"},
        {"ˈhɛloʊ", 0x10000, "1hElo"},
        {"e", 0x10000, "e"},
        {"e", 0x10001, "E"},
        {"i", 0x10000, "i"},
        {"i", 0x10001, "X"},
        {"l̩m̩n̩", 0x10000, "xlMN"},
        {"l̩m̩n̩", 0x10001, "Lxmxn"},
        {"ʔ", 0x10000, "?"},
        {"ʔ", 0x10001, "?"},
        {"ʔ", 0x30000, ""},  // unknown to the table: dropped
        {"bɔ̃ʒuʁ", 0x30000, "b'o~'Zur"},
        {"pfɛɐ̯t", 0x40000, "pERt"},
        {"ˈʃtʁaːsə", 0x40000, "1Stras@"},  // long a is a, short a A
        {"kʰaŋ", 0xa0000, "khang"},
        {"tsɯnami", 0x80000, "'ts'unami"},
        {"😀a", 0x10000, "a"},  // a supplementary character: two units no table knows
        // The code set of an instance does not change the table.
        {"tʃeɪs", 0x10800, "Ces"},
        {"e", 0x10800, "e"},
        {"e", 0x10801, "E"},
        {"l̩m̩n̩", 0x10801, "Lxmxn"},
    };
    for (const Case &c : cases) {
        Notation n = convert(c.ipa, c.language);
        EXPECT_EQ(0, n.result) << c.ipa << " " << std::hex << c.language;
        EXPECT_EQ(c.spr, n.spr) << c.ipa << " " << std::hex << c.language;
        EXPECT_EQ(strlen(c.spr), n.size) << c.ipa;
    }
}

TEST(IpaConv, PairWinsAndConsumesTheNextCodePoint) {
    // a+ɪ is "Y"; without the pair it would read "aI".
    EXPECT_EQ("Y", convert("aɪ", 0x10000).spr);
    EXPECT_EQ("aI", convert("aˑɪ", 0x10000).spr);  // ˑ is unknown and dropped, but breaks the pair
    // The consumed code point is not read again: ɔ+ɪ, then ɪ alone.
    EXPECT_EQ("OI", convert("ɔɪɪ", 0x10000).spr);
    // German p+f gives p and takes the f.
    EXPECT_EQ("p", convert("pf", 0x40000).spr);
    EXPECT_EQ("pE", convert("pɛ", 0x40000).spr);

    char symbol[2 * kIpaSymbolBufferSize] = "";
    int consumed = 7;
    EXPECT_EQ(0, UsEnIPAToSPRConverter(0x0061, 0x028A, symbol, &consumed));
    EXPECT_STREQ("W", symbol);
    EXPECT_EQ(1, consumed);
    EXPECT_EQ(0, UsEnIPAToSPRConverter(0x2016, -1, symbol, &consumed));
    EXPECT_STREQ("W`p150", symbol);  // appended
    EXPECT_EQ(0, consumed);
    EXPECT_EQ(-1, KoKoIPAToSPRConverter(0x0294, -1, symbol, &consumed));
    EXPECT_STREQ("W`p150", symbol);
}

TEST(IpaConv, DispatchByPackedLanguage) {
    // l is "r" in the Japanese table, "l" elsewhere; k is "kk" in Korean;
    // a is "A" in German.
    struct Case {
        int language;
        const char *spr;
    } cases[] = {
        {0x10000, "lka"},
        {0x30000, "lka"},
        {0x30001, "lkA"},
        {0x40000, "lkA"},
        {0x50000, "rka"},
        {0x60000, "rka"},
        {0x60801, "rka"},
        {0x70000, "rka"},
        {0x80000, "rka"},
        {0x80800, "lkka"},
        {0x90000, "lkka"},
        {0xa0000, "lkka"},
        {0x20000, ""},
        {0x20001, ""},
        {0xb0001, ""},
        {0x10100, ""},
    };
    for (const Case &c : cases) {
        Notation n = convert("lka", c.language);
        EXPECT_EQ(0, n.result) << std::hex << c.language;
        EXPECT_EQ(c.spr, n.spr) << std::hex << c.language;
    }
}

TEST(IpaConv, CapacityStopsTheCount) {
    Notation n = convert("ˈhɛloʊ", 0x10000, 3);
    EXPECT_EQ(-3, n.result);
    EXPECT_EQ("1h", n.spr);
    EXPECT_EQ(3u, n.size);
    n = convert("ˈhɛloʊ", 0x10000, 6);
    EXPECT_EQ(0, n.result);
    EXPECT_EQ("1hElo", n.spr);
    n = convert("‖", 0x10000, 5);  // "`p150" needs 6 bytes
    EXPECT_EQ(-3, n.result);
    EXPECT_EQ("", n.spr);
    EXPECT_EQ(5u, n.size);
    n = convert("a", 0x10000, 0);
    EXPECT_EQ(-3, n.result);
    EXPECT_EQ(0u, n.size);
}

TEST(IpaConv, DecodingErrorsEndTheConversion) {
    struct Case {
        std::string bytes;
        int result;
    } cases[] = {
        {"a\xC9", -2},
        {"\xE2\x80", -2},
        {"\x80", -4},
        {"a\xBF", -4},
        {"\xF8\x88\x80\x80\x80", -4},
        {"\xC0\xAF", -5},
        {"\xED\xA0\x80", -5},
        {"\xE0\x80\xAF", -5},
        {"\xF4\x90\x80\x80", -5},
        {"\xF5\x80\x80\x80", -5},
        {"\xC3\x28", -5},
    };
    for (const Case &c : cases) {
        char spr[8] = "keep";
        unsigned size = sizeof spr;
        EXPECT_EQ(c.result,
                  IPAToSPR(c.bytes.data(), static_cast<int>(c.bytes.size()), spr, &size, 0x10000));
        EXPECT_STREQ("keep", spr);
    }
    char spr[8];
    unsigned size = sizeof spr;
    EXPECT_EQ(-6, IPAToSPR(nullptr, 3, spr, &size, 0x10000));
    EXPECT_EQ(-6, IPAToSPR("a", 0, spr, &size, 0x10000));
}

TEST(IpaConv, DecoderUnitsAndRoom) {
    unsigned units[4];
    unsigned count = 4;
    EXPECT_EQ(0, ConvertUTF8toUCS32("a\xC3\xA9\xF0\x9F\x98\x80", 7, units, &count));
    ASSERT_EQ(4u, count);
    EXPECT_EQ(0x61u, units[0]);
    EXPECT_EQ(0xE9u, units[1]);
    EXPECT_EQ(0xD83Du, units[2]);
    EXPECT_EQ(0xDE00u, units[3]);

    // A supplementary character needs two units of room.
    count = 3;
    EXPECT_EQ(-3, ConvertUTF8toUCS32("a\xC3\xA9\xF0\x9F\x98\x80", 7, units, &count));
    EXPECT_EQ(2u, count);
    count = 1;
    EXPECT_EQ(-3, ConvertUTF8toUCS32("ab", 2, units, &count));
    EXPECT_EQ(1u, count);
    // The units before an error are kept and counted.
    count = 4;
    EXPECT_EQ(-5, ConvertUTF8toUCS32("ab\xC0\xAF", 4, units, &count));
    EXPECT_EQ(2u, count);
}

TEST(IpaConv, EncoderForms) {
    const unsigned points[] = {0x41, 0xE9, 0x20AC, 0x1F600, 0xD800, 0x1FFFFF, 0x200000};
    char out[32];
    unsigned size = sizeof out;
    EXPECT_EQ(0, ConvertUCS32toUTF8(points, 7, out, &size));
    EXPECT_EQ(std::string("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\xA0\x80\xF7\xBF\xBF\xBF"
                          "\xEF\xBF\xBD"),
              std::string(out, size));
    // The character that would pass the capacity is not written.
    size = 5;
    EXPECT_EQ(-3, ConvertUCS32toUTF8(points, 7, out, &size));
    EXPECT_EQ(3u, size);
}

TEST(IpaConv, WellFormedSequences) {
    struct Case {
        const char *bytes;
        int length;
        bool valid;
    } cases[] = {
        {"a", 1, true},
        {"\xC2\x80", 2, true},
        {"\xC1\xBF", 2, false},
        {"\xE0\xA0\x80", 3, true},
        {"\xE0\x9F\xBF", 3, false},
        {"\xED\xA0\x80", 3, true},
        {"\xF0\x90\x80\x80", 4, true},
        {"\xF0\x8F\xBF\xBF", 4, false},
        {"\xF4\x8F\xBF\xBF", 4, true},
        {"\xF4\x90\x80\x80", 4, false},
        {"\xC3\xA9", 1, false},
        {"ab", 2, false},
        {"\xC3\x28", 2, false},
        {"", 0, false},
        {"\xF0\x90\x80\x80\x80", 5, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.valid, IsValidUTF8(reinterpret_cast<const unsigned char *>(c.bytes), c.length))
            << c.length;
}

}  // namespace
