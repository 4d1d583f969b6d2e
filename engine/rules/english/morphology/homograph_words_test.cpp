// The whole homograph words of a shape of their own, on fixture sentences
// tagged by hand: each shape's readings under each of its conditions
// (dialect, the word's stress level, its class, the text around it), the
// phones inserted over the word and the stress pattern left for the
// stress rules.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <rules_english/lexicon.h>

#include "../word_classes/testsupport/fixture_rig.h"

namespace {

constexpr long kHomogUnset = 7;  // the pattern before the call: an action that stores none keeps it

struct HomogWordRow {
    const char *text;
    size_t word;
    const char *phones;  // "+t" after a flap standing for t
    long pattern = kHomogUnset;
    std::vector<std::pair<size_t, const char *>> tags = {};
    int level = 0;  // the word's stress level
    bool ga = true;
    int result = 0;
};

// The phones over word i, a flap's ghost after it.
std::string homogPhonesOf(const english_categories::Fixture &f, size_t i) {
    std::string out;
    for (RObj o = f.leftSync(i); o && o != f.rightSync(i); o = rxRightOf(f.rx, o, stm::phone)) {
        if (rxIsSync(o)) continue;
        const int v = rulixGetField(stm::phone, 0, TFLDS(o));
        out += (out.empty() ? "" : " ") + std::string(vstmtbl[stm::phone].fields[0].values[v]);
        if (rulixGetField(stm::phone, fld::phone::diaph_ghost, TFLDS(o)) ==
            val::phone_diaph_ghost::plus_t)
            out += "+t";
    }
    return out;
}

void runHomogWords(const std::vector<HomogWordRow> &rows) {
    for (const HomogWordRow &c : rows) {
        const std::string what = std::string(c.text) + (c.ga ? "" : " (other dialect)") +
                                 " level " + std::to_string(c.level);
        english_categories::Fixture f(c.text);
        if (!c.ga) univ::setShort(f.g().current_dialect, f.g().dialect_alt.sval);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        f.set(c.word, fld::word::stress_level, static_cast<int16_t>(c.level));
        f.g().dict_stress_pattern.value.l = kHomogUnset;
        EXPECT_EQ(eng_homog_words(f.rx, f.left(c.word), f.right(c.word)), c.result) << what;
        EXPECT_EQ(homogPhonesOf(f, c.word), c.phones) << what;
        EXPECT_EQ(f.g().dict_stress_pattern.value.l, c.pattern) << what;
    }
}

// General American words: the reading and its pattern under GA only; the
// fixed readings whose stress is General American's; the GA readings
// whose stress is fixed.
TEST(HomographWords, ByDialect) {
    runHomogWords({
        {"the clerk", 1, "k l R k"},
        {"the clerk", 1, "", kHomogUnset, {}, 0, false},
        {"a magazine", 1, "m A g x z i n", 102},
        {"a magazine", 1, "", kHomogUnset, {}, 0, false},
        {"the princess", 1, "p r I n s E s", 10},
        {"the princess", 1, "p r I n s E s", kHomogUnset, {}, 0, false},
        {"uphill", 0, "H p h I l", 11},
        {"a dynasty", 1, "d Y n x s t i", 100},
        {"a dynasty", 1, "", 100, {}, 0, false},
    });
}

// By the word's stress level: a reduced word (below 0) takes the weak
// reading and the last syllable's stress; a level of 0 the strong reading,
// the same reading with no pattern, or 21. No level leaves the word
// without phones.
TEST(HomographWords, ByStressLevel) {
    runHomogWords({
        {"more than this", 1, "D x n", 1, {}, -1},
        {"more than this", 1, "D A n", kHomogUnset, {}, 0},
        {"we shall go", 1, "S x l", 1, {}, -2},
        {"we shall go", 1, "S A l", kHomogUnset, {}, 1},
        {"amongst them", 0, "x m H G s t", 1, {}, -1},
        {"amongst them", 0, "x m H G s t", kHomogUnset, {}, 0},
        {"whereas it", 0, "w E r A z", 1, {}, -2},
        // whereas keeps its second syllable's stress unreduced too.
        {"whereas it", 0, "w E r A z", 1, {}, 0},
        {"until now", 0, "x n t I l", 21, {}, 0},
        {"until now", 0, "", 1, {}, -1, false},
        {"upon it", 0, "x p a n", 21, {}, 0},
        {"upon it", 0, "x p a n", 1, {}, -1, false},
    });
}

// By the word's class: an adjective is stressed 1 2, anything else 2 1.
TEST(HomographWords, ByCategory) {
    runHomogWords({
        {"the upstairs room", 1, "H p s t E r z", 12, {{1, "adj"}}},
        {"go upstairs", 1, "H p s t E r z", 21, {{1, "adv"}}},
        {"go downstairs", 1, "d W n s t E r z", 21},
    });
}

// By the text around the word.
TEST(HomographWords, ByNeighbouringText) {
    runHomogWords({
        // the: a vowel letter after it, but not that of europe
        {"the apple", 0, "D i"},
        {"the europe", 0, "D x"},
        {"the dog", 0, "D x"},
        // sow: these, those, there after it, within the phrase
        {"sow these seeds", 0, "s o"},
        {"sow those seeds", 0, "s o"},
        {"the sow", 1, "s W"},
        // resume: your before it
        {"your resume", 1, "r E z x m e"},
        {"resume it", 0, "r I z u m"},
        // Louis, Bernard: st or st. before them
        {"st. louis", 1, "l u I s", 10},
        {"st louis", 1, "l u I s", 10},
        {"louis", 0, "l u i", 210},
        {"st. bernard", 1, "b R n a r d", 21},
        {"dear bernard", 1, "b R n R d"},
        // re before a colon; bass before fish; los before ange, else nothing
        {"re: the plan", 0, "r i"},
        {"re the plan", 0, "r e"},
        {"bass fishing", 0, "b A s"},
        {"bass guitar", 0, "b e s"},
        // bass after the words of its catch, two words back at most
        {"fished for bass", 2, "b A s"},
        {"caught a bass", 2, "b A s"},
        {"sea bass", 1, "b A s"},
        {"season bass", 1, "b e s"},
        {"fish and then the bass", 4, "b e s"},
        {"los angeles", 0, "l o s"},
        {"los", 0, "", kHomogUnset, {}, 0, true, 94},
    });
}

// In pieces: the shared first phones, one phone, the rest; the pattern the
// action has, or none. The flap of waterproof stands for its t, and its
// pattern is stored, under GA only.
TEST(HomographWords, InPieces) {
    runHomogWords({
        {"intend", 0, "I n t E n d", 1},
        {"inland", 0, "I n l A n d"},
        {"intervene", 0, "I n t R v i n", 201},
        {"waterproof", 0, "w c F+t R p r u f", 102},
        {"waterproof", 0, "", kHomogUnset, {}, 0, false},
    });
}

// supposed, its rule list in order: after be or been the participle
// s x p o z d (A), whatever follows; after a form of be (past not or an
// adverb) and before to the s x p o s t of supposed to (B); before to in a
// question B too (the whole-system table holds that rule's sentence: the
// rig has no question phrase); an adjective before a noun the adjective's
// s x p o z I d (J); else A. A and B store the word's pattern 1 (the
// last syllable), J 10 (the one before its -ed).
TEST(HomographWords, SupposedByItsRuleList) {
    const char *a = "s x p o z d", *b = "s x p o s t", *j = "s x p o z I d";
    runHomogWords({
        // 1: be, been, even where rule 2 or 4 would hold
        {"be supposed to go", 1, a, 1, {{0, "aux/be"}, {2, "prep/inf"}}},
        {"been supposed cures", 1, a, 1, {{1, "adj"}, {2, "noun"}}},
        // 2: is supposed to, is not supposed to, was always supposed to
        {"is supposed to go", 1, b, 1, {{0, "aux/be"}, {2, "prep/inf"}}},
        {"is not supposed to go", 2, b, 1, {{0, "aux/be"}, {1, "not"}, {3, "prep/inf"}}},
        {"was always supposed to go", 2, b, 1, {{0, "aux/be"}, {1, "adv"}, {3, "prep/inf"}}},
        // be without to after it, to without be before it or a question
        {"is supposed here", 1, a, 1, {{0, "aux/be"}}},
        {"they supposed to go", 1, a, 1, {{2, "prep/inf"}}},
        // 4: an adjective before a noun; a verb before one is rule 5's
        {"the supposed cure", 1, j, 10, {{1, "adj"}, {2, "noun"}}},
        {"he supposed things", 1, a, 1, {{1, "verb"}, {2, "noun"}}},
    });
}

}  // namespace
