// Homograph stress of the roots named alone, on sentences whose words are
// tagged by hand as the category pass leaves them: the word's whole
// pipeline is run and its syllables' stress read back, so that the
// neighbours the sections read are real words of the chart.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <mandarin/dict_numbers.h>
#include <rules_english/procedures.h>
#include <rules_english/stress.h>

#include "../morphology/test_set.h"
#include "../word_classes/testsupport/fixture_rig.h"

namespace {

using Tags = std::vector<std::pair<size_t, const char *>>;

struct StressCase {
    const char *text;
    size_t word;
    Tags tags;
    std::vector<int> values;
    int set = -1;  // a context set and its one member, when the case needs one
    const char *member = "";
    int hide = -1;        // a stress set emptied: the named root's own section decides
    bool ga = true;       // the dialect
    bool phrase = false;  // the sentence one intonation phrase
};

// Word i's syllable values after its pipeline.
std::vector<int> stressOf(english_categories::Fixture &f, size_t i) {
    EXPECT_EQ(eng_symbolic_rules(f.rx, f.left(i), f.right(i)), 0);
    std::vector<int> out;
    RObj end = f.rightSync(i);
    for (RObj o = f.leftSync(i); o && o != end; o = rxRightOf(f.rx, o, stm::syllable))
        if (!rxIsSync(o))
            out.push_back(rulixGetField(stm::syllable, fld::syllable::name, TFLDS(o)));
    return out;
}

void run(const std::vector<StressCase> &cases) {
    for (const StressCase &c : cases) {
        english_categories::Fixture f(c.text);
        if (!c.ga) univ::setShort(f.g().current_dialect, f.g().dialect_alt.sval);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        if (c.phrase) {
            EXPECT_TRUE(f.phrase(0, f.words.size() - 1)) << c.text;
        }
        std::vector<std::string> members;
        if (c.set >= 0) members.push_back(c.member);
        english_test::TestSet set(f.rx, c.set >= 0 ? c.set : dict_no::set::wind_words, members);
        english_test::TestSet hidden(f.rx, c.hide >= 0 ? c.hide : dict_no::set::ally_words, {});
        EXPECT_EQ(stressOf(f, c.word), c.values) << c.text;
    }
}

namespace S = dict_no::set;

TEST(HomographStressSections, RecordBeforeItsAttributiveWords) {
    run({
        {"a record player", 1, {{1, "noun"}, {2, "noun"}}, {1, 0}, S::record_words, "player"},
        // The context decides over the class, and past an is.
        {"they record time", 1, {{1, "verb"}, {2, "noun"}}, {1, 0}, S::record_words, "time"},
        {"the record is high", 1, {{1, "noun"}, {2, "aux/be"}}, {1, 0}, S::record_words, "high"},
        // The other dialect: no store, and no other rule stresses it.
        {"a record player",
         1,
         {{1, "noun"}, {2, "noun"}},
         {0, 0},
         S::record_words,
         "player",
         -1,
         false},
        {"they record it", 1, {{1, "verb"}}, {0, 1}, S::record_words, "player"},
    });
}

TEST(HomographStressSections, NamedRootsByClass) {
    run({
        {"they torment", 1, {{1, "verb"}}, {2, 1}, -1, "", S::noun_verb_21},
        {"the torment", 1, {{1, "noun"}}, {1, 2}, -1, "", S::noun_verb_21},
        {"an august body", 1, {{1, "adj"}}, {2, 1}},
        {"in august", 1, {{1, "noun"}}, {1, 0}},
        {"an attribute", 1, {{1, "noun"}}, {1, 0, 2}},
        {"they attribute", 1, {{1, "verb"}}, {0, 1, 0}},
        {"a moderate", 1, {{1, "noun"}}, {1, 0, 0}},
        {"they moderate", 1, {{1, "verb"}}, {1, 0, 2}},
        {"a recess", 1, {{1, "noun"}}, {1, 2}},
        {"they recess", 1, {{1, "verb"}}, {0, 1}},
        {"the present", 1, {{1, "noun"}}, {1, 0}, -1, "", S::noun_verb_10},
        {"they present", 1, {{1, "verb"}}, {0, 1}, -1, "", S::noun_verb_10},
        {"a suspect", 1, {{1, "noun"}}, {1, 2}, -1, "", S::noun_verb_01},
        {"they suspect", 1, {{1, "verb"}}, {0, 1}, -1, "", S::noun_verb_01},
        {"the compound", 1, {{1, "noun"}}, {1, 2}, -1, "", S::noun_verb_01},
        {"they combine", 1, {{1, "verb"}}, {0, 1}, -1, "", S::noun_verb_01},
        {"very separate", 1, {{1, "adj"}}, {1, 0, 0}},
    });
}

TEST(HomographStressSections, NamedRootsByNeighbours) {
    run({
        {"the incense", 1, {{0, "det"}}, {1, 2}, -1, "", S::noun_verb_12},
        {"incense cones", 0, {{1, "noun"}}, {1, 2}, -1, "", S::noun_verb_12},
        {"it is incense", 2, {{2, "adj"}}, {0, 1}, -1, "", S::noun_verb_12},
        {"they invalid him", 1, {{1, "verb"}}, {1, 0, 0}},
        {"he is invalid", 2, {{1, "verb/be"}}, {2, 1, 0}, -1, "", -1, true, true},
        {"an invalid password", 1, {}, {2, 1, 0}, S::not_valid_words, "password"},
        {"an invalid dog", 1, {}, {1, 0, 0}, S::animal1, "dog"},
        {"the invalid", 1, {{1, "noun"}}, {1, 0, 0}},
        {"very invalid", 1, {{1, "adj"}}, {2, 1, 0}},
        {"the escort", 1, {{1, "noun"}}, {1, 2}, -1, "", S::noun_verb_21},
        {"they escort them", 1, {{1, "verb"}}, {2, 1}, -1, "", S::noun_verb_21},
        {"they escort out", 1, {{1, "verb"}}, {1, 2}, -1, "", S::noun_verb_21, true, true},
        {"they escort out and go", 1, {{1, "verb"}, {3, "conj"}}, {1, 2}, -1, "", S::noun_verb_21},
        {"they convert to", 1, {{1, "verb"}}, {1, 2}, -1, "", S::noun_verb_10, true, true},
        {"they convert", 1, {{1, "verb"}}, {2, 1}, -1, "", S::noun_verb_10},
    });
}

// Word i's pipeline, then multi_stress again on its letters from..to
// (the whole word when to is 0) as the root: for the roots the pipeline
// hands to another rule first (a compound's parts, a place's own stress).
std::vector<int> directly(english_categories::Fixture &f, size_t i, int from = 0, int to = 0) {
    stressOf(f, i);
    RuleGlobals &gl = f.g();
    const int start = f.spans.at(i).first;
    RObj a = f.at(start + from), b = to ? f.at(start + to) : f.rightSync(i);
    univ::setPtr(f.rx, gl.word_start, f.leftSync(i));
    univ::setPtr(f.rx, gl.word_end, f.rightSync(i));
    univ::setPtr(f.rx, gl.root_start, a);
    univ::setPtr(f.rx, gl.root_end, b);
    univ::setShort(gl.prefix_count, 0);
    univ::setShort(gl.root_stress_demoted, 0);
    for (RObj o = f.leftSync(i); o && o != f.rightSync(i); o = rxRightOf(f.rx, o, stm::syllable))
        if (!rxIsSync(o)) rulixPutField(stm::syllable, fld::syllable::name, TFLDS(o), 0);
    EXPECT_EQ(multi_stress(f.rx, &gl.root_start, &gl.root_end), 0) << f.text;
    std::vector<int> out;
    for (RObj o = f.leftSync(i); o && o != f.rightSync(i); o = rxRightOf(f.rx, o, stm::syllable))
        if (!rxIsSync(o))
            out.push_back(rulixGetField(stm::syllable, fld::syllable::name, TFLDS(o)));
    for (VarStruct *v : {&gl.word_start, &gl.word_end, &gl.root_start, &gl.root_end})
        univ::setPtr(f.rx, *v, nullptr);
    return out;
}

// The -use and -fuse roots: the noun's and the adjective's s, the verb's
// z, stressed alike.
TEST(HomographStressSections, TheLastPhoneByClass) {
    struct Case {
        const char *text;
        size_t word;
        const char *tag;
        const char *last;
        std::vector<int> values;
    } cases[] = {
        {"the abuse", 1, "noun", "s", {0, 1}},
        {"a recess", 1, "noun", "s", {1, 2}},
        {"very diffuse", 1, "adj", "s", {0, 1}},
        {"they diffuse", 1, "verb", "z", {0, 1}},
    };
    for (const Case &c : cases) {
        english_categories::Fixture f(c.text);
        f.tag(c.word, c.tag);
        EXPECT_EQ(stressOf(f, c.word), c.values) << c.text;
        RObj last = rxLeftOf(f.rx, f.rightSync(c.word), stm::phone);
        while (last && rxIsSync(last)) last = rxLeftOf(f.rx, last, stm::phone);
        ASSERT_TRUE(last) << c.text;
        EXPECT_STREQ(
            vstmtbl[stm::phone].fields[0].values[rulixGetField(stm::phone, 0, TFLDS(last))], c.last)
            << c.text;
    }
}

// The roots the pipeline hands to another rule first (content and upset
// split as compounds, Concord a place with its own stress), stressed by
// multi_stress on their letters: to one's heart's content the adjective's
// stress, a capital inside the sentence the name's, a plural s the strong
// alternation's 2 (1 0 2), else its 1.
TEST(HomographStressSections, NamedRootsOnTheirLetters) {
    struct Case {
        const char *text;
        size_t word;
        const char *tag;
        int to;
        std::vector<int> values;
        int hide = -1;
    } cases[] = {
        {"to his heart's content", 3, "noun", 0, {0, 1}, S::noun_verb_12},
        {"the content", 1, "noun", 0, {1, 2}, S::noun_verb_12},
        {"they content", 1, "verb", 0, {0, 1}, S::noun_verb_12},
        {"we saw Concord", 2, "verb", 0, {1, 2}},
        {"Concord is", 0, "verb", 0, {0, 1}},
        {"we concord", 1, "verb", 0, {0, 1}},
        {"an upset", 1, "noun", 0, {1, 2}, S::noun_verb_01},
        {"they upset", 1, "verb", 0, {0, 1}, S::noun_verb_01},
        {"he dictates", 1, "verb", 7, {1, 0, 2}, S::noun_verb_01},
        {"they dictate", 1, "verb", 0, {0, 1}, S::noun_verb_01},
    };
    for (const Case &c : cases) {
        english_categories::Fixture f(c.text);
        english_test::TestSet hidden(f.rx, c.hide >= 0 ? c.hide : S::ally_words, {});
        f.tag(c.word, c.tag);
        if (std::string(c.text).find("heart") != std::string::npos) f.tag(1, "det/poss");
        EXPECT_EQ(directly(f, c.word, 0, c.to), c.values) << c.text;
    }
}

}  // namespace

// noun_verb_01 after an amount's word is the noun whatever the class test
// says; verb_adj_102's roots that begin so read as the adjective also as a
// noun (the set's one member here: associate).
TEST(HomographStressSections, AmountWordsAndNounsOfTheAdjectiveRoots) {
    run({
        {"a ten percent discount", 3, {{3, "verb"}}, {1, 2}},
        {"a ten dollar discount", 3, {{3, "verb"}}, {1, 2}},
        {"they discount it", 1, {{1, "verb"}}, {0, 1}},
        {"an associate", 1, {{1, "adj"}}, {0, 1, 0, 0}, S::verb_adj_102, "associate"},
        {"they associate it", 1, {{1, "verb"}}, {0, 1, 0, 2}, S::verb_adj_102, "associate"},
    });
}
