// The Chinese phrase-break rules on words whose categories, subcategories
// and syllable counts are set by hand (what the romanizer's category
// annotations give them), and the unpunctuated phrases they lead to.
#include <gtest/gtest.h>

#include <rules_chinese/phrasing.h>

#include "phrasing_test_util.h"

namespace {

using phrasing_test::pauses;
using phrasing_test::phrases;
using phrasing_test::Words;
namespace C = val::word_category;
namespace S = val::word_subcat;

constexpr int kNon = S::non;

struct W {
    const char *text;
    int category, subcat, sylls;
};

// The words of the text with their classes; the candidate position is the
// start of word `at` (or, at = size, the end of the last word).
struct Breaks : Words {
    explicit Breaks(const std::vector<W> &ws) : Words(join(ws)) {
        EXPECT_EQ(words.size(), ws.size());
        for (size_t i = 0; i < ws.size() && i < words.size(); i++)
            cls(static_cast<int>(i), ws[i].category, ws[i].subcat, ws[i].sylls);
    }
    static std::string join(const std::vector<W> &ws) {
        std::string s;
        for (const W &w : ws) s += (s.empty() ? "" : " ") + std::string(w.text);
        return s;
    }
    // The level the finder gives back, 0 when it fails.
    int level(int (*finder)(Rulix_This_Struct *, VarStruct *, VarStruct *, VarStruct *), int at) {
        int n = static_cast<int>(words.size());
        VarStruct pos = ptr(at < n ? start(at) : end(n - 1)),
                  e = ptr(at < n ? end(at) : end(n - 1));
        VarStruct lv = num(0);
        int r = finder(rx, &pos, &e, &lv);
        univ::setPtr(rx, pos, nullptr);
        univ::setPtr(rx, e, nullptr);
        return r == 0 ? lv.sval : 0;
    }
};

TEST(ChineseBreaks, ObligatoryAfterAShortPhrase) {
    struct Case {
        std::vector<W> words;
        int at, level;
    } cases[] = {
        // At the end of the phrase, with no word after it.
        {{{"hao3", C::undef, S::ip, 1}}, 1, 1},
        {{{"hao3", C::undef, S::ip, 1}, {"ma1", C::noun, kNon, 1}}, 1, 1},
        {{{"hao3", C::undef, S::ip, 1}, {"de0", C::undef, S::de, 1}}, 1, 0},
        {{{"hao3", C::noun, kNon, 1}, {"ma1", C::noun, kNon, 1}}, 1, 0},
    };
    for (const Case &c : cases) {
        Breaks r(c.words);
        EXPECT_EQ(r.level(find_chi_obligatory_phrase, c.at), c.level) << Breaks::join(c.words);
    }
}

TEST(ChineseBreaks, PotentialBreakLevels) {
    struct Case {
        std::vector<W> words;
        int at, level;
    } cases[] = {
        // de0: a verb, a noun and "de" before a verb.
        {{{"mai3", C::verb, kNon, 1},
          {"shu1", C::noun, kNon, 1},
          {"de0", C::undef, S::de, 1},
          {"zou3", C::verb, kNon, 1}},
         3,
         4},
        // le0: strict syllable counts for the verb before the aspect mark.
        {{{"xue2xi2", C::verb, kNon, 2}, {"le0", C::tense, kNon, 1}, {"shu1", C::noun, kNon, 1}},
         2,
         7},
        {{{"xue2", C::verb, kNon, 1}, {"le0", C::tense, kNon, 1}, {"shu1", C::noun, kNon, 1}},
         2,
         0},
        {{{"xue2xi2", C::verb, kNon, 2}, {"le0", C::tense, kNon, 1}, {"zou3", C::verb, kNon, 1}},
         2,
         0},
        // A phrase before a word of more than three syllables.
        {{{"zhe4ge4", C::phrase, kNon, 2}, {"xi1hong2shi4", C::verb, kNon, 3}}, 1, 0},
        {{{"zhe4ge4", C::phrase, kNon, 2}, {"ma3ma0ma3ma0", C::verb, kNon, 4}}, 1, 5},
        // A title and a given name before a verb.
        {{{"lao3shi1", C::undef, S::title, 2},
          {"wang2", C::undef, S::fname, 1},
          {"shuo1", C::verb, kNon, 1}},
         2,
         6},
        // Before the be-word, which needs one more word that is not "de".
        {{{"ta1", C::noun, kNon, 1}, {"shi4", C::undef, S::be, 1}}, 1, 0},
        {{{"ta1", C::noun, kNon, 1},
          {"ye3", C::adv, kNon, 1},
          {"shi4", C::undef, S::be, 1},
          {"ren2", C::noun, kNon, 1}},
         1,
         5},
        {{{"ta1", C::noun, kNon, 1}, {"shi4", C::undef, S::be, 1}, {"de0", C::undef, S::de, 1}},
         1,
         0},
        // The earlier rule wins: "de", a three-syllable noun, an auxiliary
        // give 5 (the noun-phrase rule), not 7 (the auxiliary rule).
        {{{"de0", C::undef, S::de, 1},
          {"zhong1guo2ren2", C::noun, kNon, 3},
          {"hui4", C::aux, kNon, 1}},
         2,
         5},
        // The auxiliary rule: more than two syllables before it; an adverb
        // may stand between.
        {{{"zhong1guo2", C::noun, kNon, 2}, {"hui4", C::aux, kNon, 1}}, 1, 0},
        {{{"zhong1guo2ren2", C::noun, kNon, 3}, {"hui4", C::aux, kNon, 1}}, 1, 7},
        {{{"zhong1guo2ren2", C::noun, kNon, 3},
          {"ye3", C::adv, kNon, 1},
          {"hui4", C::aux, kNon, 1}},
         1,
         7},
        // A noun before a long conjunction or preposition.
        {{{"ren2", C::noun, kNon, 1}, {"yin1wei4ru2guo3", C::conj, kNon, 4}}, 1, 7},
        // After a time expression.
        {{{"ji3", C::numb, kNon, 1}, {"tian1", C::quant, kNon, 1}, {"wo3", C::pro, kNon, 1}}, 2, 5},
        {{{"ji3", C::numb, kNon, 1}, {"tian1", C::quant, kNon, 1}, {"san1", C::numb, kNon, 1}},
         2,
         0},
        {{{"wu3", C::numb, kNon, 1}, {"tian1", C::quant, kNon, 1}, {"wo3", C::pro, kNon, 1}}, 2, 0},
        // Nothing before the position.
        {{{"ta1", C::noun, kNon, 1}}, 0, 0},
    };
    for (const Case &c : cases) {
        Breaks r(c.words);
        EXPECT_EQ(r.level(find_chi_potential_phrase, c.at), c.level) << Breaks::join(c.words);
    }
}

TEST(ChineseBreaks, FewestSyllablesAndTheCommaHooks) {
    Words r("ni3hao3");
    struct Case {
        int level, before, after;
    } cases[] = {
        {1, 9, 9}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 5}, {7, 7, 5}, {8, 9, 9}};
    for (const Case &c : cases) {
        VarStruct lv = Words::num(c.level), b = Words::num(9), a = Words::num(9);
        EXPECT_EQ(set_chi_min_syll_vals(r.rx, &lv, &b, &a), 0);
        EXPECT_EQ(b.sval, c.before) << c.level;
        EXPECT_EQ(a.sval, c.after) << c.level;
    }
    VarStruct x = r.ptr(r.start(0)), y = r.ptr(r.end(0));
    EXPECT_EQ(chi_non_phrasal_comma(r.rx, &x), 94);
    EXPECT_EQ(chi_post_comma_phrase(r.rx, &x, &y), 94);
    EXPECT_EQ(apply_chi_comma_rules(r.rx, &x, &y), 94);
    univ::setPtr(r.rx, x, nullptr);
    univ::setPtr(r.rx, y, nullptr);
}

// A sentence of classed words closed by a period through build_phrases:
// the unpunctuated phrases and their pauses.
struct Sentence : Breaks {
    int mark;
    explicit Sentence(const std::vector<W> &ws)
        : Breaks(withPeriod(ws)), mark(static_cast<int>(join(ws).size())) {}
    static std::vector<W> withPeriod(std::vector<W> ws) {
        ws.back().text = strdupPeriod(ws.back().text);
        return ws;
    }
    static const char *strdupPeriod(const char *t) {
        static thread_local std::vector<std::string> keep;
        keep.push_back(std::string(t) + ".");
        return keep.back().c_str();
    }
    int close() {
        univ::setShort(g().phrase_break_pending, g().phr_statement.sval);
        range(mark, mark + 1);
        return build_phrases(rx, &a, &b);
    }
};

TEST(ChineseBreaks, UnpunctuatedPhrasesAndTheirPauses) {
    // A long noun before an auxiliary: a level-7 break, then 100 ms.
    {
        Sentence r({{"zhong1hua2ren2min2gong4he2guo2", C::noun, kNon, 7},
                    {"hui4", C::aux, kNon, 1},
                    {"fa1zhan3jing1ji4", C::verb, kNon, 4}});
        ASSERT_EQ(r.close(), 0);
        EXPECT_EQ(phrases(r.rx), "1 , H l lb 1 0 | 2 . H l lb 2 0");
        EXPECT_EQ(pauses(r.rx), "100 500");
        EXPECT_EQ(r.get(1, fld::word::brk_priority), 7);
    }
    // Two level-5 candidates: after the first break of level 2 or more the
    // stretch gets no other; its pause is 300 ms.
    {
        Sentence r({{"de0", C::undef, S::de, 1},
                    {"zhong1guo2ren2min2", C::noun, kNon, 5},
                    {"ye3", C::adv, kNon, 1},
                    {"de0", C::undef, S::de, 1},
                    {"lao3bai3xing4ren2", C::noun, kNon, 5},
                    {"ta1men0", C::pro, kNon, 5}});
        ASSERT_EQ(r.close(), 0);
        EXPECT_EQ(phrases(r.rx), "1 , H l lb 1 0 | 2 . H l lb 2 0");
        EXPECT_EQ(pauses(r.rx), "300 500");
        // The second candidate keeps its priority.
        EXPECT_EQ(r.get(5, fld::word::brk_priority), 5);
    }
    // Too few syllables before the break for its level: none.
    {
        Sentence r({{"zhong1guo2ren2", C::noun, kNon, 3},
                    {"hui4", C::aux, kNon, 1},
                    {"fa1zhan3jing1ji4", C::verb, kNon, 4}});
        ASSERT_EQ(r.close(), 0);
        EXPECT_EQ(phrases(r.rx), "1 . H l lb 2 0");
    }
}

TEST(ChineseBreaks, WithoutPhrasePredictionOnlyCommasBreak) {
    std::vector<W> ws = {{"zhong1hua2ren2min2gong4he2guo2,", C::noun, kNon, 7},
                         {"zhong1hua2ren2min2gong4he2guo2", C::noun, kNon, 7},
                         {"hui4", C::aux, kNon, 1},
                         {"fa1zhan3jing1ji4", C::verb, kNon, 4}};
    for (bool predict : {true, false}) {
        Sentence r(ws);
        RuleGlobals &g = r.g();
        univ::setShort(g.phrase_prediction, predict ? g.rule_yes.sval : g.rule_no.sval);
        ASSERT_TRUE(univ::makePosition(r.rx, stm::inton_phr, r.end(0)));
        ASSERT_EQ(r.close(), 0);
        EXPECT_EQ(phrases(r.rx),
                  predict ? "1 , H l lb 1 0 | 2 , H l lb 1 0 | 3 . H l lb 2 0"
                          : "1 , H l lb 1 0 | 2 . H l lb 2 0");
        EXPECT_EQ(pauses(r.rx), predict ? "300 100 500" : "300 500");
    }
}

}  // namespace
