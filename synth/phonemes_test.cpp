// Phoneme tables over ulx.ini fixtures.
#include <ulxsynth/phonemes.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "testdata/inifixture.h"

namespace {

// The record key of a name of up to four characters.
int32_t nameKey(const char *name) {
    char bytes[4] = {0, 0, 0, 0};
    memcpy(bytes, name, strnlen(name, 4));
    int32_t k;
    memcpy(&k, bytes, 4);
    return k;
}

// A "Phoneme%u" entry for name with the three values and eight values
// derived from seed.
std::string entry(unsigned n, const char *name, int seed) {
    std::string line = "Phoneme" + std::to_string(n) + "=";
    for (int i = 0; i < 4; ++i)
        line += std::to_string(i < static_cast<int>(strlen(name)) ? name[i] : 0) + " ";
    line += std::to_string(-seed) + " 0 " + std::to_string(seed);
    for (int i = 0; i < 8; ++i) line += " " + std::to_string((seed + i) % 256);
    return line + "\n";
}

TEST(PhonemeRecord, ParsesTheFifteenNumbers) {
    PhonemeRecord r;
    memset(&r, 0, sizeof r);
    PhonemeData::parseRecord("112 105 110 0 -3 4 32767 1 2 3 4 5 6 7 255", &r);
    EXPECT_EQ(r.key(), nameKey("pin"));
    EXPECT_EQ(r.values[0], -3);
    EXPECT_EQ(r.values[2], 32767);
    EXPECT_EQ(r.attributes[0], 1);
    EXPECT_EQ(r.attributes[7], 255);

    // Numbers beyond their fields keep the low bits; a short entry leaves
    // the rest as it was; junk stops the reading.
    memset(&r, 0, sizeof r);
    PhonemeData::parseRecord("353 99999999999999999999999 97 97 65537", &r);
    EXPECT_EQ(static_cast<unsigned char>(r.name[0]), 353u & 0xff);
    EXPECT_EQ(r.name[2], 'a');
    EXPECT_EQ(r.values[0], 1);
    EXPECT_EQ(r.values[1], 0);
    memset(&r, 0, sizeof r);
    PhonemeData::parseRecord("97 x 98", &r);
    EXPECT_EQ(r.key(), nameKey("a"));
}

TEST(PhonemeData, ReadsUntilTheFirstMissingKeyAndSorts) {
    IniFixture ini("[6.0]\n" + entry(0, "zh", 1) + entry(1, "a", 2) + entry(2, "ang", 3) +
                   entry(4, "e", 4) + "\n");
    IniFileReader config;
    LangIdentifier zh(0x60000);
    PhonemeData table(&zh, config);
    ASSERT_EQ(table.getCount(), 3u);
    for (unsigned i = 1; i < table.getCount(); ++i)
        EXPECT_LT(table.getRecord(i - 1)->key(), table.getRecord(i)->key());
    const PhonemeRecord *ang = table.findPhoneme(nameKey("ang"));
    ASSERT_NE(ang, nullptr);
    EXPECT_EQ(ang->values[0], -3);
    EXPECT_EQ(ang->language, 0x60000);
    EXPECT_EQ(table.findPhoneme(nameKey("e")), nullptr);  // behind the gap
    EXPECT_EQ(table.getRecord(3), nullptr);

    LangIdentifier none(0x70000);
    PhonemeData empty(&none, config);
    EXPECT_EQ(empty.getCount(), 0u);
    EXPECT_EQ(empty.findPhoneme(nameKey("a")), nullptr);
}

TEST(PhonemeData, SearchFindsEveryRecordAndNothingElse) {
    // Names that differ only in their fourth character, names above and
    // below every record, a table size that is not a power of two.
    // A fourth byte above 0x7f makes the key negative: it sorts first.
    const char *names[] = {"aaaa", "aaab", "aaac", "ab", "b", "abc\xe4", "bbbz", "m", "zzzy"};
    std::string ini = "[1.0]\n";
    unsigned n = 0;
    for (const char *name : names) {
        ini += entry(n, name, static_cast<int>(n + 1));
        ++n;
    }
    IniFixture fixture(ini + "\n");
    IniFileReader config;
    LangIdentifier en(0x10000);
    for (unsigned count = 1; count <= n; ++count) {
        SCOPED_TRACE(count);
        PhonemeData table(&en, config, count);
        ASSERT_EQ(table.getCount(), count);
        for (unsigned i = 0; i < count; ++i) {
            const PhonemeRecord *r = table.findPhoneme(nameKey(names[i]));
            ASSERT_NE(r, nullptr) << names[i];
            EXPECT_EQ(r->key(), nameKey(names[i]));
            EXPECT_EQ(r->values[2], static_cast<int16_t>(i + 1));
        }
        for (const char *absent : {"aaad", "aaa", "zzzz", "\x7f\x7f\x7f\x7f", "\x80", "0"})
            EXPECT_EQ(table.findPhoneme(nameKey(absent)), nullptr) << absent;
    }
}

TEST(PhonemeData, StopsAtItsBoundAndKeepsWhatWasRead) {
    static_assert(PhonemeData::kMaxRecords <= 32767, "16-bit search indices");
    const unsigned keys = 40, bound = 20;
    std::string ini = "[2.0]\n";
    for (unsigned i = 0; i < keys; ++i) {
        char name[5] = {static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26), 0, 0, 0};
        ini += entry(i, name, static_cast<int>(i));
    }
    IniFixture fixture(ini + "\n");
    IniFileReader config;
    LangIdentifier es(0x20000);
    PhonemeData table(&es, config, bound);
    ASSERT_EQ(table.getCount(), bound);
    for (unsigned i = 0; i < keys; ++i) {
        char name[5] = {static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26), 0, 0, 0};
        EXPECT_EQ(table.findPhoneme(nameKey(name)) != nullptr, i < bound) << i;
    }
}

// At the real bound: more "Phoneme" keys than 16-bit indices can search.
// Reading 32769 keys through the configuration reader takes long, so it
// runs only with ULX_LONG_TESTS set.
TEST(PhonemeData, MoreKeysThanSixteenBitsCanIndex) {
    if (!getenv("ULX_LONG_TESTS")) GTEST_SKIP() << "set ULX_LONG_TESTS to run";
    const unsigned keys = PhonemeData::kMaxRecords + 2;
    std::string ini = "[3.0]\n";
    for (unsigned i = 0; i < keys; ++i) {
        int32_t key = static_cast<int32_t>(keys - i);  // reverse order: the sort has work
        char name[5] = {0, 0, 0, 0, 0};
        memcpy(name, &key, 4);
        ini += "Phoneme" + std::to_string(i) + "=" + std::to_string(name[0] & 0xff) + " " +
               std::to_string(name[1] & 0xff) + " 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    }
    IniFixture fixture(ini + "\n");
    IniFileReader config;
    LangIdentifier fr(0x30000);
    PhonemeData table(&fr, config);
    ASSERT_EQ(table.getCount(), PhonemeData::kMaxRecords);
    for (unsigned i = 0; i < keys; ++i) {
        int32_t key = static_cast<int32_t>(keys - i);
        EXPECT_EQ(table.findPhoneme(key) != nullptr, i < PhonemeData::kMaxRecords) << i;
    }
}

TEST(Phonemes, OneTablePerLanguage) {
    IniFixture ini(
        "[LanguageIndependent]\nPhoneme0=97 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n\n"
        "[6.0]\nCallbackFlag=0x33f\n" +
        entry(0, "a", 10) + entry(1, "b", 11) + "\n[11.1]\n" + entry(0, "a", 20) +
        // A second section of the same name replaces the first table
        // without losing it, and the key reads made while storing do not
        // send the section walk back to the first one.
        "\n[6.0]\n" + entry(0, "a", 30) + "\n[8.0]\nPath=x\n\n");
    Phonemes phonemes;
    LangIdentifier zh(0x60000), zhUcs2(0x60800), ct(0xb0001), ja(0x80000), ko(0xa0000);

    const PhonemeRecord *a6 = phonemes.getPhoneme(&zh, nameKey("a"));
    const PhonemeRecord *a11 = phonemes.getPhoneme(&ct, nameKey("a"));
    ASSERT_NE(a6, nullptr);
    ASSERT_NE(a11, nullptr);
    EXPECT_NE(a6, a11);
    EXPECT_EQ(a6->language, 0x60000);
    EXPECT_EQ(a11->language, 0xb0001);
    EXPECT_EQ(a11->values[2], 20);
    EXPECT_EQ(phonemes.getPhoneme(&zhUcs2, nameKey("b")), phonemes.getPhoneme(&zh, nameKey("b")));
    EXPECT_NE(phonemes.getPhoneme(&zh, nameKey("b")), nullptr);
    EXPECT_EQ(phonemes.getPhoneme(&ct, nameKey("b")), nullptr);
    EXPECT_EQ(phonemes.getPhoneme(&ja, nameKey("a")), nullptr);  // no entries
    EXPECT_EQ(phonemes.getPhoneme(&ko, nameKey("a")), nullptr);  // out of range
    EXPECT_EQ(phonemes.getPhoneme(nullptr, nameKey("a")), nullptr);
}

}  // namespace
