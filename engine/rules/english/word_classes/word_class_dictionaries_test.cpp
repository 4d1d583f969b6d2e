// The closed-class dictionary on the category rig: each word's fields,
// stress level and phones, alone and in a sentence, and the cases the
// completion keeps apart (a user's stress, a hyphen, quotes, the start of
// a sentence, another dialect, a clitic); the disambiguation dictionary's
// marking.
#include <gtest/gtest.h>
#include <rules_english/word_classes.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>

#include "testsupport/category_rig.h"

namespace {

using english_categories::Sentence;

struct Entry {
    std::string key, phones, kind, fields;
};

// The dictionary's data file, as the generator reads it: the fields as the
// rig prints them ("-" the field's first value).
std::vector<Entry> entries(const std::string &name) {
    std::vector<Entry> out;
    std::ifstream in(std::string(ENGLISH_DICTIONARIES) + "/lexicon/" + name + ".tsv");
    EXPECT_TRUE(in) << name;
    const std::map<int, std::string> none = {{6, "undef"}, {7, "non"}, {8, "no"}, {9, "nonapp"}};
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> c;
        std::istringstream cols(line);
        for (std::string f; std::getline(cols, f, '\t');) c.push_back(f);
        EXPECT_EQ(c.size(), 12u) << line;
        if (c.size() != 12) continue;
        std::string fields;
        for (int i = 6; i < 10; i++) fields += (c[i] == "-" ? none.at(i) : c[i]) + "/";
        out.push_back({c[0], c[4], c[5], fields + c[10]});
    }
    return out;
}

// The word of a sentence that is the entry (in small letters), its index.
size_t find(const Sentence &s, const std::string &word) {
    for (size_t i = 0; i < s.spans.size(); i++) {
        std::string w = s.text.substr(s.spans[i].first, s.spans[i].second - s.spans[i].first);
        for (char &c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (w == word) return i;
    }
    return s.spans.size();
}

TEST(ClosedClassDictionary, EveryEntryAloneAndInASentence) {
    const auto all = entries("eng_gramm_cat_dict");
    ASSERT_EQ(all.size(), 228u);
    int checked = 0;
    for (const Entry &e : all) {
        // The kinds whose fields and phones do not depend on the context;
        // homog gives the fields alone, its phones come later.
        if (e.kind != "plain" && e.kind != "ga" && e.kind != "ga_s2" && e.kind != "s2" &&
            e.kind != "s1" && e.kind != "homog")
            continue;
        checked++;
        for (const std::string &text : {e.key, "the man " + e.key + " it"}) {
            Sentence s(text);
            ASSERT_EQ(s.run(), 0) << text;
            const size_t i = find(s, e.key);
            ASSERT_LT(i, s.words.size()) << text;
            EXPECT_EQ(s.fields(i), e.fields) << text;
            EXPECT_EQ(s.phones(i), e.kind == "homog" ? "" : e.phones) << text;
        }
    }
    EXPECT_EQ(checked, 173 + 13 + 2 + 7 + 2 + 5);
}

// Every negated contraction of the closed-class list is a negated
// auxiliary of the dictionary: the phrase stress finds a negation only
// there (ain't, which the list leaves out, reaches it by its spelling).
TEST(ClosedClassDictionary, EveryNegatedContractionIsANegatedAuxiliary) {
    std::map<std::string, std::string> fields;
    for (const Entry &e : entries("eng_gramm_cat_dict")) fields[e.key] = e.fields;
    std::ifstream in(std::string(ENGLISH_DATA) + "/closed_class.tsv");
    ASSERT_TRUE(in);
    int negated = 0;
    for (std::string line; std::getline(in, line);) {
        const std::string word = line.substr(0, line.find('\t'));
        if (word.size() < 4 || word.compare(word.size() - 3, 3, "n't") != 0) continue;
        negated++;
        ASSERT_TRUE(fields.count(word)) << word;
        EXPECT_EQ(fields[word].rfind("aux/", 0), 0u) << word << " " << fields[word];
        EXPECT_NE(fields[word].find("/negat/"), std::string::npos) << word << " " << fields[word];
    }
    EXPECT_GT(negated, 0);
}

// The kinds that look at the word, its sentence and its neighbours.
TEST(ClosedClassDictionary, ActionsOfTheirOwn) {
    struct Case {
        const char *text, *word, *fields, *phones;
    };
    const Case cases[] = {
        // Reduced unless the sentence begins with it.
        {"and then", "and", "conj/coord/no/nonapp/-1", "x n d"},
        {"we and they", "and", "conj/coord/no/nonapp/-2", "x n d"},
        {"rock n roll", "n", "conj/coord/no/nonapp/-2", "x n"},
        // The stem, the syllabic n and the ending.
        {"we couldn't go", "couldn't", "aux/modal/negat/ambig/-1", "k U d n ? t"},
        {"it won't", "won't", "aux/modal/negat/ambig/-1", "w o n ? t"},
        // With a clitic the plural noun over the whole word.
        {"yes", "yes", "undef/non/no/nonapp/-1", "y E s"},
        {"it", "it", "pro/subj_obj/no/sg/-2", "I t"},
        {"that", "that", "undef/that/no/nonapp/-1", "D x t"},
        {"that's it", "that's", "dem/be/auxil/nonapp/-1", "D x t s"},
        {"en route", "en", "prep/foreign/no/nonapp/-1", "A n"},
        // (before the hyphen the level stays)
        {"an en-suite room", "en", "adv/non/no/nonapp/0", "E n"},
        {"Ludwig van Beethoven", "van", "prep/foreign/no/nonapp/-1", "v A n"},
        {"a white van", "van", "noun/non/no/nonapp/1", "v A n"},
        {"La Paz", "la", "det/foreign/no/nonapp/-1", "l a"},
        {"do re mi fa so la", "la", "noun/non/no/nonapp/1", "l a"},
        {"El Paso", "el", "det/foreign/no/nonapp/-2", "E l"},
        {"the old el", "el", "noun/non/no/nonapp/1", "E l"},
        {"Del Monte", "del", "det/foreign/no/nonapp/-1", "d E l"},
        {"a dell", "dell", "undef/non/no/nonapp/1", "d E l"},
        {"he and i went", "i", "pro/subj/no/sg/0", "Y"},
        {"you and i", "i", "pro/subj/no/sg/-1", "Y"},
        {"i went", "i", "pro/subj/no/sg/-1", "Y"},
        {"to go", "to", "prep/inf/no/nonapp/-2", "t I"},
        {"according to them", "to", "prep/non/no/nonapp/-2", "t I"},
        {"ten men", "ten", "noun_adj/num/no/sg/1", "t E n"},
        {"ye, who", "ye", "pro/subj_obj/no/pl/1", "y i"},
        {"ye who", "ye", "pro/subj_obj/no/pl/0", "y i"},
        // (the clitic's own subcategory and phones after the glide)
        {"you're here", "you're", "pro/be/auxil/ambig/-1", "y R"},
        {"you see", "you", "pro/subj_obj/no/ambig/-1", "y u"},
        {"their house", "their", "det/poss/no/nonapp/-2", "D E r"},
    };
    for (const Case &c : cases) {
        Sentence s(c.text);
        ASSERT_EQ(s.run(), 0) << c.text;
        const size_t i = find(s, c.word);
        ASSERT_LT(i, s.words.size()) << c.text;
        EXPECT_EQ(s.fields(i), c.fields) << c.text;
        EXPECT_EQ(s.phones(i), c.phones) << c.text;
    }
}

TEST(ClosedClassDictionary, TheCompletionKeepsTheWordsOwnStress) {
    // A user's stress: the fields and phones, the word's own level.
    Sentence user("the man saw the dog");
    user.set(3, fld::word::annot, val::word_annot::acc);
    user.set(3, fld::word::stress_level, 1);
    ASSERT_EQ(user.run(), 0);
    EXPECT_EQ(user.fields(3), "det/def/no/nonapp/1");
    EXPECT_EQ(user.phones(3), "D x");
    EXPECT_EQ(user.fields(0), "det/def/no/nonapp/-2");
    // Before a hyphen the level stays, the other fields come.
    Sentence hyphen("the man saw the-dog");
    ASSERT_EQ(hyphen.run(), 0);
    EXPECT_EQ(hyphen.fields(3), "det/def/no/nonapp/0");
    // In quotes: the default token's fields, the level kept, the phones and
    // the root morph all the same.
    Sentence quoted("he said \"the\" twice");
    ASSERT_EQ(quoted.run(), 0);
    EXPECT_EQ(quoted.fields(2), "undef/non/no/nonapp/0");
    EXPECT_EQ(quoted.phones(2), "D x");
}

TEST(ClosedClassDictionary, AnotherDialectGetsTheFieldsWithoutThePhones) {
    Sentence ga("it was what it was", true), other("it was what it was", false);
    ASSERT_EQ(ga.run(), 0);
    ASSERT_EQ(other.run(), 0);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(other.fields(i), ga.fields(i));
        EXPECT_NE(ga.phones(i), "");
        EXPECT_EQ(other.phones(i), "");
    }
    EXPECT_EQ(other.fields(1), "aux/be/no/sg/-2");
    // A plain action reads alike in both.
    EXPECT_EQ(other.phones(0), ga.phones(0));
}

TEST(ClosedClassDictionary, TheSCliticsSubcategory) {
    struct Case {
        const char *text, *fields;
    };
    const Case cases[] = {
        {"one's own", "undef/be_poss/no/sg/-1"},
        {"everyone's here", "pro2/be_poss_nom/no/sg/1"},
        {"nobody's here", "pro2/be_poss_nom/no/sg/1"},
        // Any other clitic keeps what the contraction gave.
        {"everyone'll go", "pro2/modal/auxil/sg/1"},
    };
    for (const Case &c : cases) {
        Sentence s(c.text);
        ASSERT_EQ(s.run(), 0) << c.text;
        EXPECT_EQ(s.fields(0), c.fields) << c.text;
    }
}

TEST(DisambiguationDictionary, TheMarkingPassLeavesTheClassOpen) {
    const char *keys[] = {"up",
                          "fast",
                          "right",
                          "else",
                          "enough",
                          "back",
                          "just",
                          "long",
                          "little",
                          "own",
                          "like",
                          "pretty",
                          "still"};
    for (const char *k : keys) {
        Sentence s(std::string("the ") + k);
        s.range(s.spans[1].first, s.spans[1].second);
        univ::setShort(s.g().disambig_pass, 0);
        EXPECT_EQ(eng_gramm_cat_disambig_dict(s.rx, &s.a, &s.b), 0) << k;
        EXPECT_EQ(s.fields(1), "disambigDict/non/no/nonapp/0") << k;
    }
    Sentence s("the man");
    s.range(s.spans[1].first, s.spans[1].second);
    EXPECT_EQ(eng_gramm_cat_disambig_dict(s.rx, &s.a, &s.b), 94);
    EXPECT_EQ(s.fields(1), "undef/non/no/nonapp/0");
}

}  // namespace

namespace {

namespace C = val::word_category;
namespace S = val::word_subcat;

// The disambiguation dictionary on word `at` in a pass, the neighbours'
// categories and subcategories set first (word index, field, value).
struct Decided {
    int result;
    std::string fields;
    int nextStress;
};
Decided decide(const std::string &text, size_t at, int pass,
               std::vector<std::tuple<size_t, int, int>> given = {}) {
    Sentence s(text);
    for (auto [i, f, v] : given) s.set(i, f, v);
    s.set(at, fld::word::category, C::disambigDict);
    RuleGlobals &g = s.g();
    univ::setShort(g.disambig_pass, pass);
    univ::setPtr(s.rx, g.sentence_last_word_end, s.at(s.spans.back().second));
    s.range(s.spans[at].first, s.spans[at].second);
    const int r = eng_gramm_cat_disambig_dict(s.rx, &s.a, &s.b);
    univ::setShort(g.disambig_pass, 0);
    univ::setPtr(s.rx, g.sentence_last_word_end, nullptr);
    return {r, s.fields(at), at + 1 < s.words.size() ? s.stress(at + 1) : 0};
}

TEST(DisambiguationDictionary, TheDecidingActions) {
    constexpr int cat = fld::word::category, sub = fld::word::subcat;
    struct Case {
        const char *text;
        size_t at;
        int pass;
        std::vector<std::tuple<size_t, int, int>> given;
        const char *fields;
    };
    const Case cases[] = {
        {"someone else", 1, 2, {{0, cat, C::pro2}}, "adj/non/no/nonapp/0"},
        {"what else", 1, 2, {{0, cat, C::wh}}, "adv/non/no/nonapp/0"},
        {"good enough", 1, 2, {{0, cat, C::adj}}, "adv/non/no/nonapp/0"},
        {"enough food", 0, 2, {{1, cat, C::noun}}, "adj/non/no/nonapp/0"},
        {"is enough", 1, 2, {{0, sub, S::be}}, "adj/non/no/nonapp/0"},
        {"a little while", 1, 2, {{0, sub, S::indef}}, "adj/non/no/nonapp/0"},
        {"little by little", 0, 2, {}, "adv/non/no/nonapp/0"},
        {"my own", 1, 2, {{0, sub, S::poss}}, "noun_adj/non/no/nonapp/0"},
        {"her own", 1, 2, {{0, sub, S::obj_poss}}, "noun_adj/non/no/nonapp/0"},
        {"they own", 1, 2, {{0, sub, S::subj}}, "verb/non/no/nonapp/0"},
        {"i like it", 1, 2, {}, "undef/non/no/nonapp/0"},
        {"the pretty girl", 1, 2, {{0, sub, S::def}, {2, cat, C::noun}}, "adj/very/no/nonapp/0"},
        {"pretty good", 0, 2, {{1, cat, C::adj}}, "adv/very/no/nonapp/0"},
        {"the right man", 1, 2, {{2, cat, C::noun}}, "adj/non/no/nonapp/0"},
        {"the right", 1, 2, {}, "adv/non/no/nonapp/0"},
        {"back home", 0, 2, {{1, cat, C::adv}}, "adv/non/no/nonapp/0"},
        {"just the man", 0, 2, {{1, cat, C::det}}, "adv/non/no/nonapp/-1"},
        // After a determiner, just before a coordinator, an adjective and a
        // noun is the adjective; without the noun the adverb.
        {"a just and fair law",
         1,
         2,
         {{0, cat, C::det}, {2, sub, S::coord}, {3, cat, C::adj}, {4, cat, C::noun}},
         "adj/non/no/nonapp/0"},
        {"a just and fair",
         1,
         2,
         {{0, cat, C::det}, {2, sub, S::coord}, {3, cat, C::adj}},
         "adv/non/no/nonapp/-1"},
        {"a still-life", 1, 2, {}, "adv/non/no/nonapp/0"},
        {"it still works", 1, 2, {{2, cat, C::verb}}, "adv/non/no/nonapp/0"},
        {"a fast-to-learn game", 1, 2, {}, "adj/non/no/nonapp/0"},
        {"a fast car", 1, 2, {{2, cat, C::noun}}, "undef/non/no/nonapp/0"},
        // Deferred in the first pass: the word keeps its open class.
        {"the pretty thing", 1, 1, {{0, sub, S::def}}, "disambigDict/non/no/nonapp/0"},
        {"the right thing", 1, 1, {}, "disambigDict/non/no/nonapp/0"},
    };
    for (const Case &c : cases) {
        const Decided d = decide(c.text, c.at, c.pass, c.given);
        EXPECT_EQ(d.result, 0) << c.text;
        EXPECT_EQ(d.fields, c.fields) << c.text;
    }
    // The last pass with no rule for still fails, the class left open.
    const Decided none = decide("the still", 1, 2, {{0, sub, S::def}});
    EXPECT_EQ(none.result, 94);
    EXPECT_EQ(none.fields, "disambigDict/non/no/nonapp/0");
    // long before a postposition: that word is stressed, long cleared.
    const Decided postposition = decide("long since", 0, 2, {{1, cat, C::postpos}});
    EXPECT_EQ(postposition.fields, "undef/non/no/nonapp/0");
    EXPECT_EQ(postposition.nextStress, 1);
}

// Actions 1, 2 and 8 write the template of the next word built; a
// sentence's words are built before its category pass and every word from
// the default token at the next sentence's set-up, so the next sentence's
// first word is unaffected.
TEST(DisambiguationDictionary, TheNextWordTokenReachesNoWord) {
    Sentence s("they looked up");
    s.set(1, fld::word::category, C::verb);
    RuleGlobals &g = s.g();
    univ::setShort(g.disambig_pass, 2);
    s.range(s.spans[2].first, s.spans[2].second);
    EXPECT_EQ(eng_gramm_cat_disambig_dict(s.rx, &s.a, &s.b), 0);
    univ::setShort(g.disambig_pass, 0);
    EXPECT_EQ(s.fields(2), "undef/non/no/nonapp/0");
    EXPECT_EQ(rulixGetField(stm::word, fld::word::category, rxTokenVarArea(g.word_vals.ptr())),
              C::adv);
    // The next sentence's set-up; then the "x" the rig puts after the
    // sentence, built as that sentence's first word.
    ASSERT_EQ(reset_sent_vars(s.rx), 0);
    const int n = static_cast<int>(s.text.size());
    s.range(n + 1, n + 2);
    ASSERT_EQ(build_words(s.rx, &s.a, &s.b), 0);
    RObj x = rxRightOf(s.rx, s.at(n + 1), stm::word);
    ASSERT_TRUE(x && !rxIsSync(x));
    EXPECT_EQ(rulixGetField(stm::word, fld::word::category, TFLDS(x)), C::undef);
}

}  // namespace
