// Word and sentence boundaries as tables over real text samples, per
// language.
#include <gtest/gtest.h>

#include <rules_universal/front_procs.h>
#include "front_test_util.h"

using namespace univ_test;

namespace {

// Language codes as the rules hold them.
constexpr int kEnglish = 1, kCode2 = 2, kCode3 = 3, kCode4 = 4, kCode5 = 5, kChinese = 6,
              kCode7 = 7;

struct PosCase {
    const char *text;
    int at, language;
    bool holds;
};

template <class Fn>
void runPositions(const PosCase *cases, size_t n, Fn fn, const char *what) {
    for (size_t i = 0; i < n; i++) {
        const PosCase &c = cases[i];
        TextRig r(c.text, c.language);
        r.range(c.at, c.at);
        EXPECT_EQ(fn(r.rx, &r.a) == 0, c.holds)
            << what << " \"" << c.text << "\" at " << c.at << " language " << c.language;
    }
}

}  // namespace

TEST(Boundaries, EndOfWord) {
    const PosCase cases[] = {
        {"ab cd", 2, kEnglish, true},
        {"abcd", 2, kEnglish, false},
        {"ab", 2, kEnglish, true},
        {"ab,c", 2, kEnglish, true},
        {"ab)c", 2, kEnglish, true},
        {"ab%c", 2, kEnglish, true},
        {"ab-c", 2, kEnglish, true},
        {"ab/c", 2, kEnglish, true},
        {"ab\x85"
         "c",
         2,
         kEnglish,
         true},
        {"ab's x", 2, kEnglish, true},
        // Q3 ends a word for Chinese and the codes 2, 3 and 5 only.
        {"ab\xb4"
         "c",
         2,
         kEnglish,
         false},
        {"ab\xb4"
         "c",
         2,
         kChinese,
         true},
        {"ab\xb4"
         "c",
         2,
         kCode2,
         true},
        {"ab\xb4"
         "c",
         2,
         kCode3,
         true},
        {"ab\xb4"
         "c",
         2,
         kCode5,
         true},
        {"ab\xb4"
         "c",
         2,
         kCode4,
         false},
        {"ni hao", 2, kChinese, true},
        {"nihao", 2, kChinese, false},
    };
    runPositions(cases, std::size(cases), end_of_word, "end_of_word");
}

TEST(Boundaries, BegOfWord) {
    const PosCase cases[] = {
        {"a-b", 2, kEnglish, true},
        {"a/b", 2, kEnglish, true},
        {"x ab", 2, kEnglish, true},
        {"xab", 2, kEnglish, false},
        {"x \"ab", 3, kEnglish, true},
        {"ab", 0, kEnglish, true},
        // Code 2: only after a hyphen or slash.
        {"x ab", 2, kCode2, false},
        {"a-b", 2, kCode2, true},
        // The guillemet opens a word in the Chinese sets only.
        {"x \xab"
         "ab",
         3,
         kChinese,
         true},
        {"x \xab"
         "ab",
         3,
         kEnglish,
         false},
        {"x [ab", 3, kCode7, true},
    };
    runPositions(cases, std::size(cases), beg_of_word, "beg_of_word");
}

TEST(Boundaries, EndOfSentence) {
    struct Case {
        const char *text;
        int at, language;
        bool title, holds;
    };
    const Case cases[] = {
        // English 1: a repeatable mark before a space, settled by the case
        // of what follows.
        {"ok? Then", 2, kEnglish, false, true},
        {"ok?! then", 2, kEnglish, false, false},
        {"ok? 42", 2, kEnglish, false, true},
        {"ok?", 2, kEnglish, false, true},
        // 2: marks inside parentheses, then the period.
        {"ok?).", 2, kEnglish, false, true},
        // 3: a final mark and closing quotes before the space.
        {"ok.\" then", 2, kEnglish, false, true},
        // 4: the wide gap after the mark, then a capital.
        {"ok.  Then", 2, kEnglish, false, true},
        {"ok.  then", 2, kEnglish, false, false},
        // 5: a capitalised word after the period; a word all in capitals
        // is none; after a title only a usual first word counts.
        {"ok. Then", 2, kEnglish, false, true},
        {"ok. then", 2, kEnglish, false, false},
        {"OK. THE", 2, kEnglish, false, false},
        {"Dr. The", 2, kEnglish, true, true},
        {"Dr. Smith", 2, kEnglish, true, false},
        // Code 4 takes tests 1 to 4, not 5.
        {"ok? Then", 2, kCode4, false, true},
        {"ok. Then", 2, kCode4, false, false},
        // Chinese 1 to 4; a title fails test 4 at once.
        {"hao? ni", 3, kChinese, false, true},
        {"hao.\xb4 ni", 3, kChinese, false, true},
        {"hao.  Ni", 3, kChinese, false, true},
        {"hao. Ni", 3, kChinese, false, true},
        {"hao. Ni", 3, kChinese, true, false},
        {"hao. ni", 3, kChinese, false, false},
        // Every other language ends the sentence.
        {"ok. then", 2, kCode7, false, true},
        {"ok, then", 2, kCode5, false, true},
    };
    for (const Case &c : cases) {
        TextRig r(c.text, c.language);
        if (c.title) univ::setShort(r.g().abbr_type, r.g().abbr_title.sval);
        r.range(c.at, c.at);
        EXPECT_EQ(end_of_sentence(r.rx, &r.a) == 0, c.holds)
            << "\"" << c.text << "\" language " << c.language;
    }
}

TEST(Boundaries, PotentialSentEndLooksAcrossClosingQuotes) {
    const PosCase cases[] = {
        {"ok.\") x", 5, kEnglish, true},
        {"ok?' x", 4, kEnglish, true},
        {"ok\" x", 3, kEnglish, false},
        {"hao.\xb4 x", 5, kChinese, true},
        {"hao.\xb4 x", 5, kEnglish, false},
    };
    for (const PosCase &c : cases) {
        TextRig r(c.text, c.language);
        univ::setPtr(r.rx, r.g().sent_end_candidate, nullptr);
        r.range(c.at, c.at);
        EXPECT_EQ(potential_sent_end(r.rx, &r.a) == 0, c.holds) << c.text;
        EXPECT_EQ(univ::ptrOf(r.g().sent_end_candidate) == r.at(c.at), c.holds) << c.text;
        univ::setPtr(r.rx, r.g().sent_end_candidate, nullptr);
    }
}

namespace {
int g_phrases = 0;
RObj g_phraseStart = nullptr;
int countPhrases(Rulix_This_Struct *, VarStruct *const *a) {
    g_phrases++;
    g_phraseStart = univ::ptrOf(*a[0]);
    return 0;
}
}  // namespace

TEST(Boundaries, CreateSentenceTwiceReusesTheBoundary) {
    TextRig r("ab cd");
    r.plugins.service[svc::build_phrases] = countPhrases;
    g_phrases = 0;
    RObj p = r.at(2);
    ASSERT_TRUE(univ::makePosition(r.rx, stm::word, p));
    // A word token ends there.
    int16_t one = 1;
    TokenValue tv{&one, vstmtbl[stm::word].fields[0].kind, 1};
    ASSERT_TRUE(vins_tok(r.rx, stm::word, univ::ptrOf(r.g().chart_first), p, &tv));
    r.range(2, 2);
    auto inpSyncs = [&] {
        int k = 0;
        for (RObj o = univ::ptrOf(r.g().chart_first); o; o = rxRightOf(r.rx, o, stm::inp))
            k += rxIsSync(o);
        return k;
    };
    const int before = inpSyncs();
    EXPECT_EQ(create_sentence(r.rx, &r.a), 0);
    EXPECT_EQ(inpSyncs(), before + 1);
    RObj first = g_phraseStart;
    EXPECT_EQ(create_sentence(r.rx, &r.a), 0);
    EXPECT_EQ(inpSyncs(), before + 1);
    EXPECT_EQ(g_phraseStart, first);
    EXPECT_EQ(g_phrases, 2);
    EXPECT_EQ(r.g().phrase_break_pending.sval, r.g().phr_statement.sval);
}

TEST(Boundaries, SeparateTokensOnlyInsideAWord) {
    TextRig r("ab cd");
    r.range(2, 2);
    EXPECT_EQ(separate_tokens(r.rx, &r.a), 94);
    EXPECT_EQ(inpText(r.rx).substr(0, 5), "ab_cd");
    r.range(1, 1);
    EXPECT_EQ(separate_tokens(r.rx, &r.a), 0);
    EXPECT_EQ(inpText(r.rx).substr(0, 6), "a_b_cd");
}

// A count of 10 cut with 3 characters right of the cut: 7 and 10.
TEST(Boundaries, DivideCharCountToken) {
    TextRig r("abcdefghij");
    RObj a = r.at(0), b = r.at(10);
    ASSERT_TRUE(vdel_2pt(r.rx, stm::char_count, a, b));
    unsigned char area[RULIX_MAX_TOKEN_SIZE] = {};
    int16_t ten = 10;
    vinitflds(r.rx, stm::char_count, area, &ten);
    TokenValue tv{area, static_cast<int16_t>(stm::char_count), 1};
    ASSERT_TRUE(vins_tok(r.rx, stm::char_count, a, b, &tv));
    ASSERT_EQ(charCounts(r.rx).front(), 10);
    r.range(7, 7);
    EXPECT_EQ(divide_char_count_token(r.rx, &r.a), 0);
    const std::vector<int> counts = charCounts(r.rx);
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[0], 7);
    EXPECT_EQ(counts[1], 10);
    // A char_count position itself is refused.
    r.range(7, 7);
    EXPECT_EQ(divide_char_count_token(r.rx, &r.a), 94);
}

namespace {
// find_enclitic_to_right(q, end): "s" after the period is an enclitic.
int encliticS(Rulix_This_Struct *rx, VarStruct *const *a) {
    RObj after = nullptr;
    RObj t = univ::inpRight(rx, univ::ptrOf(*a[0]), &after);
    if (univ::inpSymbol(t) != val::inp_name::s) return 94;
    univ::setPtr(rx, *a[1], univ::settleRight(rx, after));
    return 0;
}
int deleteInp(Rulix_This_Struct *rx, VarStruct *const *a) {
    return univ::deleteRange(rx, stm::inp, univ::ptrOf(*a[0]), univ::ptrOf(*a[1])) ? 0 : 94;
}
}  // namespace

TEST(Boundaries, ProcessTrailingPeriod) {
    struct Case {
        const char *text;
        int period, language;
        bool state;
        int result;         // 0 or 94
        const char *after;  // inp after the call, from its start
        int pAfter;         // p afterwards, in characters of that text
    };
    const Case cases[] = {
        {"etc... x", 3, kEnglish, false, 0, "etc..._x", 3},    // ellipsis tail
        {"Mr. smith", 2, kEnglish, false, 0, "Mr._smith", 3},  // the period belongs
        {"end. The", 3, kEnglish, false, 0, "end._The", 3},    // it ends the sentence
        // A state abbreviation whose letters came from more than one input
        // token (split below) keeps its period; read as one, the period
        // belongs to it.
        {"Pa. smith", 2, kEnglish, true, 0, "Pa._smith", 2},
        {"Pa. smith", -2, kEnglish, true, 0, "Pa._smith", 3},
        {"abc.s x", 3, kEnglish, false, 0, "abcs_x", 4},  // before an enclitic
        {"abc x", 3, kEnglish, false, 94, "abc_x", 3},    // no period
    };
    for (const Case &c : cases) {
        TextRig r(c.text, c.language);
        const int period = c.period < 0 ? -c.period : c.period;
        if (c.state && c.period > 0) {
            r.range(1, 1);
            ASSERT_EQ(divide_char_count_token(r.rx, &r.a), 0);
        }
        r.plugins.hook[hook::find_enclitic_to_right].eng = encliticS;
        r.plugins.service[svc::delete_inp_from_left] = deleteInp;
        if (c.state) univ::setShort(r.g().abbr_type, r.g().abbr_state.sval);
        VarStruct start{}, none{};
        univ::setPtr(r.rx, start, r.at(0));
        r.range(period, period);
        EXPECT_EQ(process_trailing_period(r.rx, &start, &r.a, &none), c.result) << c.text;
        const std::string inp = inpText(r.rx);
        EXPECT_EQ(inp.substr(0, std::string(c.after).size()), c.after) << c.text;
        int where = -1;
        for (int k = 0; k < 12; k++)
            if (univ::samePosition(r.rx, univ::ptrOf(r.a), r.at(k))) where = k;
        EXPECT_EQ(where, c.pAfter) << c.text;
        univ::setPtr(r.rx, start, nullptr);
    }
}

// The period's deletion frees a sync that the calling procedure saved for
// its second alternative; backtracking to it must find a live name.
TEST(Boundaries, CallerBacktracksOverTheDeletedPeriod) {
    TextRig r("abc.s x", kEnglish);
    r.plugins.hook[hook::find_enclitic_to_right].eng = encliticS;
    r.plugins.service[svc::delete_inp_from_left] = deleteInp;
    int second = -1;
    auto caller = [&](Rulix_This_Struct *rx) {
        rk::Proc p(rx, {});
        rk::Ptr start(p), at(p), end(p), afterPeriod(p);
        univ::setPtr(rx, *start.v(), r.at(0));
        univ::setPtr(rx, *at.v(), r.at(3));
        univ::setPtr(rx, *afterPeriod.v(), r.at(4));
        return p.run(
            rk::test(rk::alt(rk::seq(rk::T(process_trailing_period, start.v(), at.v(), end.v()),
                                     rk::when([] { return false; })),
                             rk::seq(rk::run([&] { second = end_of_word(rx, afterPeriod.v()); })))),
            rk::succeed());
    };
    EXPECT_EQ(caller(r.rx), 0);
    EXPECT_NE(second, -1);
    EXPECT_EQ(inpText(r.rx).substr(0, 6), "abcs_x");
}
