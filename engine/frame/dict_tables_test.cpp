// The generated dictionary tables: descriptors in the manifest's order, key
// blobs in the byte formats the run time's lookups read, and test
// dictionaries from data files found by those lookups.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <mandarin/dict_numbers.h>
#include <mandarin/dict_tables.h>
#include <rulix/chart.h>
#include <rulix/chart_access.h>
#include <rulix/rulix_dict.h>
#include <rulix/rulix_scan.h>

#include "engsyn_test_util.h"

// The same manifest with testdata/dictionaries/ filled (air2, compounds).
extern const SetDictStruct test_vsetdtbl_glob[kSetDictCount];
extern const ActDictStruct test_vactdtbl_glob[kActDictCount];
// The blob lists share the descriptors' indexes: entry i holds the key bytes that descriptor i
// counts in its count and length.
extern const unsigned char *const test_kSetKeyBlobs[kSetDictCount];
extern const unsigned char *const test_kActEntryBlobs[kActDictCount];
extern const char *const test_kSetDictNames[kSetDictCount];

namespace {

constexpr int kAir2 = dict_no::set::air2;
constexpr int kCompounds = dict_no::action::compounds;

// The generated numbers name the dictionaries the tables hold under them.
TEST(DictTables, NumbersNameTheirDictionaries) {
    struct Case {
        int number;
        // Each case carries the name table to look in, so set and action numbers, which both count
        // from 0, can share one loop.
        const char *const *names;
        const char *name;
    } cases[] = {
        {dict_no::set::eng_per_unit_words, kSetDictNames, "eng_per_unit_words"},
        {dict_no::set::apostrophe_final_words, kSetDictNames, "apostrophe_final_words"},
        {dict_no::set::chi_acronyms, kSetDictNames, "chi_acronyms"},
        {dict_no::set::Tone3BecomeTone0, kSetDictNames, "Tone3BecomeTone0"},
        {dict_no::action::noun_cmpnd1, kActDictNames, "noun_cmpnd1"},
        {dict_no::action::chi_tok_dict, kActDictNames, "chi_tok_dict"},
        {dict_no::action::GAroots, kActDictNames, "GAroots"},
    };
    for (const Case &c : cases) EXPECT_STREQ(c.names[c.number], c.name);
}

TEST(DictTables, DescriptorsInManifestOrder) {
    EXPECT_STREQ(kSetDictNames[0], "eng_per_unit_words");
    EXPECT_STREQ(kSetDictNames[kAir2], "air2");
    // 514 and 27 are the last indexes of the 515 set and 28 action dictionaries, so a dictionary
    // added or dropped earlier in the manifest shows up here as a shifted name.
    EXPECT_STREQ(kSetDictNames[514], "Tone3BecomeTone0");
    EXPECT_STREQ(kActDictNames[0], "noun_cmpnd1");
    EXPECT_STREQ(kActDictNames[kCompounds], "compounds");
    EXPECT_STREQ(kActDictNames[27], "GAroots");
    for (int i = 0; i < kActDictCount; i++) {
        const ActDictStruct &d = vactdtbl_glob[i];
        // Among the action dictionaries only compounds carries a gen_a other than -1.
        EXPECT_EQ(d.gen_a, i == kCompounds ? 2 : -1) << i;
        EXPECT_EQ(d.gen_b, -1);
        EXPECT_EQ(d.gen_zero, 0);
        EXPECT_EQ(d.stream, 1);
    }
    // Every blob agrees with its descriptor: n keys, n zero bytes.
    for (int i = 0; i < kSetDictCount; i++) {
        const SetDictStruct &d = vsetdtbl_glob[i];
        EXPECT_EQ(d.stream, 1);
        int zeros = 0;
        // A key ends in a zero byte and has none inside it, so the zeros within length must equal
        // the number of keys. A wrong length or a lost terminator breaks the equality.
        for (int k = 0; k < d.length; k++) zeros += kSetKeyBlobs[i][k] == 0;
        EXPECT_EQ(zeros, d.count) << kSetDictNames[i];
        // The test tables must keep the build's numbering, or the dict_no constants used with them
        // would pick other dictionaries.
        EXPECT_EQ(test_kSetDictNames[i], std::string(kSetDictNames[i]));
    }
}

TEST(DictTables, SetBlobSortedByUnsignedCodesPrefixFirst) {
    namespace n = val::inp_name;
    // The order is that of the character codes, not of ASCII: Air comes after airline because a is
    // 14 and A is 33. The terminator is lower than any letter's code, which puts air ahead of
    // airbus.
    const unsigned char expect[] = {
        n::a, n::i, n::r, 0,                            // listed twice, kept once
        n::a, n::i, n::r, n::b,   n::u, n::s, 0,        // a prefix sorts first
        n::a, n::i, n::r, n::l,   n::i, n::n, n::e, 0,  //
        n::A, n::i, n::r, 0,                            // a holds a low code (14), A 33
        n::c, n::a, n::f, n::xE9, 0,                    // beyond ASCII
    };
    const SetDictStruct &d = test_vsetdtbl_glob[kAir2];
    EXPECT_EQ(d.count, 5);
    // The five keys take 4 + 7 + 8 + 4 + 5 = 28 bytes with their terminators. This must hold
    // before the comparison below, which reads that many bytes from the blob.
    ASSERT_EQ(d.length, static_cast<int32_t>(sizeof expect));
    EXPECT_EQ(std::memcmp(test_kSetKeyBlobs[kAir2], expect, sizeof expect), 0);
}

TEST(DictTables, ActionBlobIndexesEntriesInKeyOrder) {
    namespace n = val::inp_name;
    const ActDictStruct &d = test_vactdtbl_glob[kCompounds];
    ASSERT_EQ(d.count, 5);
    // Length counts the keys with their terminators, 24 bytes here, and leaves out the index and
    // the four bytes that follow each key.
    EXPECT_EQ(d.length, 4 + 8 + 5 + 5 + 2);
    const unsigned char *b = test_kActEntryBlobs[kCompounds];
    // The blob opens with a two-byte offset for each entry, 10 bytes for five entries. The offsets
    // count from the end of that index, not from the start of the blob.
    const unsigned char *area = b + 2 * d.count;
    // air, airport, base (3), base (4), "#" (code 197): duplicates keep
    // the file's order.
    const unsigned char air[] = {n::a, n::i, n::r, 0, 255, 255, 1, 0};
    const unsigned char airport[] = {n::a, n::i, n::r, n::p, n::o, n::r, n::t, 0, 3, 255, 2, 0};
    const unsigned char base3[] = {n::b, n::a, n::s, n::e, 0, 1, 3, 3, 0};
    const unsigned char base4[] = {n::b, n::a, n::s, n::e, 0, 2, 255, 4, 0};
    const unsigned char hash[] = {n::x23, 0, 255, 255, 5, 0};
    const unsigned char *want[] = {air, airport, base3, base4, hash};
    const size_t sizes[] = {sizeof air, sizeof airport, sizeof base3, sizeof base4, sizeof hash};
    for (int i = 0; i < 5; i++) {
        // Offsets are stored low byte first. With the entries end to end in this order they come
        // to 0, 8, 20, 29 and 38.
        int offset = b[2 * i] | (b[2 * i + 1] << 8);
        EXPECT_EQ(std::memcmp(area + offset, want[i], sizes[i]), 0) << i;
    }
    // Each entry costs 6 bytes beyond its key: 2 in the index and 4 after the terminator. That
    // gives 30 + 24 = 54 bytes for the whole blob.
    EXPECT_EQ(actDictBytes(&d), 6 * 5 + d.length);
}

VarStruct pointerTo(RObj sync) {
    // The sync's address is kept as an integer in value.p; textTo casts it back.
    VarStruct v{};
    v.kind = VK_POINTER;
    v.value.p = reinterpret_cast<uintptr_t>(sync);
    return v;
}

// An instance whose tables are the test tables, bound at start.
struct TestDictEngine {
    engsyn_test::Engine e{false};
    TestDictEngine() {
        Rulix_This_Struct *rx = e.rx;
        if (!rx) return;
        // The test tables have to be in place before engsynStart, because starting binds each
        // descriptor's words to the blob in the instance's list. The copies fit because the
        // instance allocates its tables with the same two counts.
        std::memcpy(rx->set_dict_table, test_vsetdtbl_glob, sizeof test_vsetdtbl_glob);
        std::memcpy(rx->act_dict_table, test_vactdtbl_glob, sizeof test_vactdtbl_glob);
        // The cast only lifts the const of the list's slots. The list is the instance's own heap
        // array, so the build's blob lists stay as they are.
        auto *sets = const_cast<const unsigned char **>(rx->set_dict_list);
        auto *acts = const_cast<const unsigned char **>(rx->act_dict_list);
        for (int i = 0; i < kSetDictCount; i++) sets[i] = test_kSetKeyBlobs[i];
        for (int i = 0; i < kActDictCount; i++) acts[i] = test_kActEntryBlobs[i];
        engsynStart(rx);
    }
    // The text alone in inp, the registers around it.
    bool put(const char *text) {
        Rulix_This_Struct *rx = e.rx;
        // Resetting first keeps the previous case's text out of inp. The boundaries are fetched
        // afresh for the registers once the text is in.
        initrulix(rx, 0, nullptr);
        if (insert_string(rx, stm::inp, right_rulix(rx), text) != 1) return false;
        VarStruct l = pointerTo(left_rulix(rx)), r = pointerTo(right_rulix(rx));
        lpta_rpta_loadp(rx, &l, &r);
        return true;
    }
    std::string textTo(const VarStruct &p) {
        char buf[64];
        auto *to = reinterpret_cast<SyncMark>(p.value.p);
        // The left boundary itself means no text, so it is answered without an extraction. A
        // failed extraction gives "?", which no case expects and so fails the comparison.
        if (to == left_rulix(e.rx)) return "";
        if (!extract_string(e.rx, stm::inp, left_rulix(e.rx), to, buf, sizeof buf)) return "?";
        return buf;
    }
};

TEST(DictTables, FilledTestDictionariesAreFoundByTheLookups) {
    TestDictEngine t;
    Rulix_This_Struct *rx = t.e.rx;
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(rx->set_dict_table[kAir2].words, test_kSetKeyBlobs[kAir2]);
    struct SetCase {
        const char *text;
        bool found;
    };
    // Only whole keys match: ai is a mere prefix and airlines runs past airline. Air is found
    // because it is listed itself, while aIr is not, and cafe fails because its last letter is not
    // the listed xE9.
    const SetCase sets[] = {{"air", true},
                            {"Air", true},
                            {"airbus", true},
                            {"airline", true},
                            {"ai", false},
                            {"airlines", false},
                            {"aIr", false},
                            {"cafe", false}};
    for (const SetCase &c : sets) {
        ASSERT_TRUE(t.put(c.text)) << c.text;
        // A lookup answers 0 for found, so the result is compared with 0 rather than used as a
        // truth value.
        EXPECT_EQ(setd_lookup(rx, stm::inp, kAir2) == 0, c.found) << c.text;
    }

    struct ActCase {
        const char *text;
        int action;                // 0: not found
        const char *left, *right;  // text up to each pointer after the lookup
    };
    const ActCase acts[] = {
        {"air", 1, "", ""},
        {"airport", 2, "air", ""},
        {"airports", 0, "", ""},
        {"#", 5, "", ""},
    };
    for (const ActCase &c : acts) {
        ASSERT_TRUE(t.put(c.text)) << c.text;
        // Both pointers start at the left boundary, so textTo gives an empty string for one the
        // lookup has not moved. For airport only the left one moves, to just after air.
        VarStruct p = pointerTo(left_rulix(rx)), q = pointerTo(left_rulix(rx));
        int r = actd_lookup(rx, kCompounds, &p, &q);
        EXPECT_EQ(r == 0, c.action != 0) << c.text;
        // The matched action and the pointers are looked at only after a hit.
        if (r != 0) continue;
        EXPECT_EQ(rulixMatchedAction(rx), c.action) << c.text;
        EXPECT_EQ(t.textTo(p), c.left) << c.text;
        EXPECT_EQ(t.textTo(q), c.right) << c.text;
    }
    // A key listed twice: whichever entry the search meets.
    ASSERT_TRUE(t.put("base"));
    VarStruct p = pointerTo(left_rulix(rx)), q = pointerTo(left_rulix(rx));
    ASSERT_EQ(actd_lookup(rx, kCompounds, &p, &q), 0);
    int action = rulixMatchedAction(rx);
    EXPECT_TRUE(action == 3 || action == 4) << action;
    // The pointer must come from the same entry as the action: base with action 3 has first byte 1
    // and gives b, the one with action 4 has 2 and gives ba.
    EXPECT_EQ(t.textTo(p), action == 3 ? "b" : "ba");
}

}  // namespace
