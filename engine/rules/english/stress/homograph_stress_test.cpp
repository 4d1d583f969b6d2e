// Homograph stress by word class on words built in the chart: each set's
// root read as each class (the word's category, which the word classes'
// homograph tests read), the stress codes one by one, a root split from
// its prefix, and the adjective reading refused for a root without its
// phone.
#include <mandarin/dict_numbers.h>
#include <mandarin_module/tables.h>
#include <rules_english/stress.h>
#include <rules_universal/structure_procs.h>

#include "module_stress_word.h"

namespace {

using univ_test::shortVar;

using english_test::EnglishWord;
using english_test::FixtureSet;
using english_test::Morph;
namespace C = val::word_category;
namespace S = dict_no::set;

// A word whose stress services are the module's, its category given.
struct ClassWord : english_test::ModuleStressWord {
    ClassWord(const std::vector<Morph> &ms, int category) : ModuleStressWord(ms) {
        rulixPutField(
            stm::word, fld::word::category, TFLDS(rxRightOf(rx, at(0), stm::word)), category);
    }
    std::vector<int> stressed() {
        EXPECT_EQ(syllabify(), 0) << error();
        EXPECT_EQ(stress(), 0) << error();
        return values();
    }
};

const Morph kRecord = {"root", "rekord", "r E k R d"};
const Morph kAnimate = {"root", "animate", "A n x m e t"};

TEST(HomographStress, EachSetByClass) {
    struct Case {
        int set;
        Morph root;
        int category;
        std::vector<int> values;
    } cases[] = {
        // Verb on the second syllable, anything else 1 2.
        {S::noun_verb_12, kRecord, C::verb, {0, 1}},
        {S::noun_verb_12, kRecord, C::noun, {1, 2}},
        {S::noun_verb_12, kRecord, C::noun_verb, {1, 2}},
        // Verb on the second, anything else on the first alone.
        {S::noun_verb_10, kRecord, C::verb, {0, 1}},
        {S::noun_verb_10, kRecord, C::noun, {1, 0}},
        // Noun 1 2, anything else on the second.
        {S::noun_verb_01, kRecord, C::noun, {1, 2}},
        {S::noun_verb_01, kRecord, C::noun_verb, {0, 1}},
        // Noun 1 2, anything else 2 1.
        {S::noun_verb_21, kRecord, C::noun, {1, 2}},
        {S::noun_verb_21, kRecord, C::verb, {2, 1}},
        // Verb by the strong alternation (the -ate's 2), else the first.
        {S::noun_verb_100, kAnimate, C::verb, {1, 0, 2}},
        {S::noun_verb_100, kAnimate, C::noun, {1, 0, 0}},
        // Verb strong; anything else the adjective, on the antepenult.
        {S::verb_adj_100, kAnimate, C::verb, {1, 0, 2}},
        {S::verb_adj_100, kAnimate, C::noun_verb, {1, 0, 0}},
        // Adjective the adjective's; anything else strong.
        {S::verb_adj_102, kAnimate, C::adj, {1, 0, 0}},
        {S::verb_adj_102, kAnimate, C::noun_verb, {1, 0, 2}},
    };
    for (const Case &c : cases) {
        ClassWord w({c.root}, c.category);
        FixtureSet set(w, c.set, 0, static_cast<int>(std::string(c.root.letters).size()));
        EXPECT_EQ(w.stressed(), c.values)
            << c.set << " " << c.root.letters << " " << c.category << ": " << w.syllables();
    }
}

// A root named alone: perfect's verb on its second syllable, any other
// class on the first.
TEST(HomographStress, ANamedRoot) {
    struct Case {
        Morph root;
        int category;
        std::vector<int> values;
    } cases[] = {
        {{"root", "perfect", "p R f E k t"}, C::verb, {0, 1}},
        {{"root", "perfect", "p R f E k t"}, C::adj, {1, 0}},
        {{"root", "perfect", "p R f E k t"}, C::noun_verb, {1, 0}},
    };
    for (const Case &c : cases) {
        ClassWord w({c.root}, c.category);
        EXPECT_EQ(w.stressed(), c.values)
            << c.root.letters << " " << c.category << ": " << w.syllables();
    }
}

// The adjective reading reduces the -ate's vowel; the verb keeps it.
TEST(HomographStress, TheAdjectiveReducesItsPhone) {
    for (int category : {C::adj, C::verb}) {
        ClassWord w({kAnimate}, category);
        FixtureSet set(w, S::verb_adj_102, 0, 7);
        w.stressed();
        EXPECT_EQ(w.syllables(), category == C::adj ? "A . n x . m x t" : "A . n x . m e t")
            << category;
    }
}

// A root the analysis split from its prefix is found with it, and the
// noun's stress is the prefix's syllable.
TEST(HomographStress, ARootWithItsPrefix) {
    for (int category : {C::noun, C::verb}) {
        ClassWord w({{"pre", "kom", "k a m"}, {"root", "pakt", "p A k t"}}, category);
        FixtureSet set(w, S::noun_verb_10, 0, 7);
        EXPECT_EQ(w.stressed(),
                  category == C::noun ? (std::vector<int>{1, 0}) : (std::vector<int>{0, 1}))
            << category << ": " << w.syllables();
    }
}

// Called on the root alone, the prefixed root is stressed from the word's
// start and root_start is given back as it was.
TEST(HomographStress, ThePrefixedRootsStartIsGivenBack) {
    ClassWord w({{"pre", "kom", "k a m"}, {"root", "pakt", "p A k t"}}, C::noun);
    FixtureSet set(w, S::noun_verb_10, 0, 7);
    ASSERT_EQ(w.syllabify(), 0) << w.error();
    univ::setPtr(w.rx, w.g().root_start, w.at(3));
    univ::setPtr(w.rx, w.g().root_end, w.at(7));
    EXPECT_EQ(multi_stress(w.rx, &w.g().root_start, &w.g().root_end), 0);
    EXPECT_EQ(w.values(), (std::vector<int>{1, 0}));
    EXPECT_EQ(univ::ptrOf(w.g().root_start), w.at(3));
}

// A root no set holds: multi_stress fails and leaves the syllables alone.
TEST(HomographStress, NoSetNoStress) {
    ClassWord w({kRecord}, C::noun);
    ASSERT_EQ(w.syllabify(), 0) << w.error();
    univ::setPtr(w.rx, w.g().root_start, w.at(0));
    univ::setPtr(w.rx, w.g().root_end, w.at(6));
    EXPECT_EQ(multi_stress(w.rx, &w.g().root_start, &w.g().root_end), 94);
    EXPECT_EQ(w.values(), (std::vector<int>{0, 0}));
}

// A root before a derivational suffix is not read by its class: the
// derivation's stress is the stress rules' (collector).
TEST(HomographStress, NotBeforeADerivation) {
    ClassWord w({{"root", "kolekt", "k x l E k t"}, {"suf", "or", "R"}}, C::noun);
    FixtureSet set(w, S::noun_verb_01, 0, 6);
    ASSERT_EQ(w.syllabify(), 0) << w.error();
    univ::setPtr(w.rx, w.g().root_start, w.at(0));
    univ::setPtr(w.rx, w.g().root_end, w.at(6));
    EXPECT_EQ(multi_stress(w.rx, &w.g().root_start, &w.g().root_end), 94);
}

// Each code's stores on a two-syllable root; a code beyond 4 stores
// nothing and succeeds.
TEST(HomographStress, InsertEngStressCodes) {
    struct Case {
        int code;
        std::vector<int> values;
    } cases[] = {{1, {1, 0}}, {2, {0, 1}}, {3, {1, 2}}, {4, {2, 1}}, {0, {0, 0}}, {5, {0, 0}}};
    for (const Case &c : cases) {
        ClassWord w({kRecord}, C::noun);
        ASSERT_EQ(w.syllabify(), 0) << w.error();
        univ::setPtr(w.rx, w.g().root_start, w.at(0));
        univ::setPtr(w.rx, w.g().root_end, w.at(6));
        VarStruct code = shortVar(c.code);
        EXPECT_EQ(insert_eng_stress(w.rx, &w.g().root_start, &code), 0) << c.code;
        EXPECT_EQ(w.values(), c.values) << c.code;
    }
}

// insert_adj_stress refuses a root whose second-to-last phone is not the
// full -ate vowel: nothing changes.
TEST(HomographStress, TheAdjectiveStressRefusesARootWithoutItsPhone) {
    ClassWord w({{"root", "animal", "A n x m x l"}}, C::adj);
    ASSERT_EQ(w.syllabify(), 0) << w.error();
    univ::setPtr(w.rx, w.g().root_start, w.at(0));
    univ::setPtr(w.rx, w.g().root_end, w.at(6));
    const std::string before = w.syllables();
    EXPECT_EQ(insert_adj_stress(w.rx, &w.g().root_start, &w.g().root_end), 94);
    EXPECT_EQ(w.syllables(), before);
    EXPECT_EQ(w.values(), (std::vector<int>{0, 0, 0}));
}

}  // namespace
