// The phrase-stress handlers of fixed expressions, of now and then, of one
// and of phrase-initial words, each on fixture sentences: the words tagged
// and their levels set by hand as the category pass and the driver leave
// them, one intonation phrase over the sentence unless a case says
// otherwise, the neighbour pointers set for the current word as the
// driver sets them, and found_word_ptr at the current word's left end.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <rules_english/grammar.h>
#include <rules_universal/procedures.h>

#include "fixed_expression_rules.h"
#include "fixture_rig.h"

namespace fixed_expression_tests {

using english_categories::Fixture;

using Handler = std::function<int(Rulix_This_Struct *, VarStruct *, VarStruct *)>;

// A handler of no argument, or of the phrase's left end, or of both ends.
Handler none(int (*h)(Rulix_This_Struct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *, VarStruct *) { return h(rx); };
}
Handler left(int (*h)(Rulix_This_Struct *, VarStruct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *l, VarStruct *) { return h(rx, l); };
}
Handler both(int (*h)(Rulix_This_Struct *, VarStruct *, VarStruct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *l, VarStruct *r) { return h(rx, l, r); };
}

struct Stage : Fixture {
    size_t n = 0;  // the sentence's words
    VarStruct three{}, pl{}, pr{};

    // tags: one per word, blank-separated ("-" leaves a word as it is);
    // levels: one per word.
    Stage(const std::string &text, const std::string &tags, const std::vector<int> &levels)
        : Fixture(text) {
        n = levels.size();
        EXPECT_EQ(words.size(), n) << text;
        std::stringstream in(tags);
        std::string t;
        for (size_t i = 0; i < n && in >> t; i++)
            if (t != "-") tag(i, t);
        for (size_t i = 0; i < n; i++) set(i, fld::word::stress_level, levels[i]);
        univ::setShort(three, 3);
        univ::setPtr(rx, g().chart_start, at(0));
    }
    ~Stage() {
        RuleGlobals &gl = g();
        for (VarStruct *v : {&pl, &pr, &gl.found_word_ptr, &gl.chart_start, &gl.prev2_left,
                             &gl.prev2_right, &gl.prev3_left, &gl.prev3_right, &gl.next2_left,
                             &gl.next2_right, &gl.next3_left, &gl.next3_right})
            univ::setPtr(rx, *v, nullptr);
    }
    // An intonation phrase from one sync to another, of a type.
    RObj phraseBetween(RObj a, RObj b, int type = val::inton_phr_type::u_dot) {
        unsigned char bytes[8] = {};
        TokenValue tv{bytes, vstmtbl[stm::inton_phr].fields[0].kind, 1};
        EXPECT_EQ(vdef_proj(rx, a, stm::inton_phr), 1);
        EXPECT_EQ(vdef_proj(rx, b, stm::inton_phr), 1);
        EXPECT_EQ(vins_tok(rx, stm::inton_phr, a, b, &tv), 1);
        RObj tok = rxRightOf(rx, a, stm::inton_phr);
        rulixPutField(stm::inton_phr, fld::inton_phr::type, TFLDS(tok), type);
        return tok;
    }
    // Words first .. last as a phrase: its ends are the handler's phrase.
    void phraseOf(size_t first, size_t last, int type = val::inton_phr_type::u_dot) {
        phraseBetween(leftSync(first), rightSync(last), type);
    }
    void user(size_t i) { set(i, fld::word::annot, val::word_annot::str); }
    // Word i is W, its neighbours found, the walk at its left end; the
    // handler's phrase is the one around it.
    int run(const Handler &h, size_t i) {
        RuleGlobals &gl = g();
        current(i);
        set_adjacent_word_ptrs(rx, &three, &three);
        univ::setPtr(rx, gl.found_word_ptr, leftSync(i));
        RObj a = leftSync(i), b = rightSync(i);
        while (a && !rxMember(rx, a, stm::inton_phr)) a = rxLeftOf(rx, a, stm::inp);
        while (b && !rxMember(rx, b, stm::inton_phr)) b = rxRightOf(rx, b, stm::inp);
        univ::setPtr(rx, pl, a);
        univ::setPtr(rx, pr, b);
        return h(rx, &pl, &pr);
    }
    std::vector<int> levels() const {
        std::vector<int> out;
        for (size_t i = 0; i < n; i++)
            out.push_back(static_cast<int16_t>(field(i, fld::word::stress_level)));
        return out;
    }
    // The word whose left end found_word_ptr holds (-1: none).
    int found() {
        RObj f = univ::ptrOf(g().found_word_ptr);
        for (size_t i = 0; i < n; i++)
            if (leftSync(i) == f) return static_cast<int>(i);
        return -1;
    }
};

struct Case {
    const char *what;
    Handler handler;
    const char *text;
    const char *tags;
    std::vector<int> levels;
    size_t w;
    int result;
    std::vector<int> after;
    int found;
    int user = -1;  // a word whose stress the user marked
};

void runCases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        Stage s(c.text, c.tags, c.levels);
        if (s.words.size() != s.n) continue;
        s.phraseOf(0, s.n - 1);
        if (c.user >= 0) s.user(static_cast<size_t>(c.user));
        EXPECT_EQ(s.run(c.handler, c.w), c.result) << c.what << ": " << c.text;
        EXPECT_EQ(s.levels(), c.after) << c.what << ": " << c.text;
        EXPECT_EQ(s.found(), c.found) << c.what << ": " << c.text;
    }
}

TEST(FixedExpressions, Matter) {
    const Handler h = none(handle_matter);
    runCases({
        {"the demonstrative after for takes the stress", h, "for that matter",
         "prep dem/that noun", {0, 0, 1}, 2, 0, {0, 1, 0}, 1},
        {"the plural after a determiner", h, "in the matters", "prep det/def noun", {0, -2, 1}, 2,
         0, {0, -2, 0}, 1},
        {"no word before the determiner: case 1 fails, case 2 needs a verb", h, "the matter",
         "det/def noun", {-2, 1}, 1, 94, {-2, 1}, 1},
        {"after a form of be the noun keeps its stress", h, "what is the matter",
         "pro aux/be det/def noun", {0, 0, -2, 1}, 3, 94, {0, 0, -2, 1}, 3},
        {"a negated have before it keeps it too", h, "hasn't the matter",
         "aux/hav/-/negat det/def noun", {-1, -2, 1}, 2, 94, {-1, -2, 1}, 2},
        {"the plural after a verb", h, "make matters worse", "verb noun adj", {1, 1, 1}, 1, 0,
         {1, 0, 1}, 1},
        {"but not before a foreign preposition", h, "make matters de", "verb noun prep/foreign",
         {1, 1, 0}, 1, 94, {1, 1, 0}, 1},
        {"a user's stress mark stays; the handler still succeeds", h, "for that matter",
         "prep dem/that noun", {0, 0, 1}, 2, 0, {0, 1, 1}, 1, 2},
    });
    // The noun reading goes with the lowered stress.
    Stage s("for that matter", "prep dem/that verb", {0, 0, 1});
    s.phraseOf(0, 2);
    EXPECT_EQ(s.run(none(handle_matter), 2), 0);
    EXPECT_EQ(s.category(2), "noun");
}

TEST(FixedExpressions, WaitAMinute) {
    const Handler h = none(handle_wait_a_minute);
    runCases({
        {"lowered at the phrase's end", h, "wait a moment", "verb det/indef noun", {1, -2, 1}, 2,
         0, {1, -2, 0}, 1},
        {"before a preposition other than of", h, "wait a moment in", "verb det/indef noun prep",
         {1, -2, 1, 0}, 2, 0, {1, -2, 0, 0}, 1},
        {"before of: the frame holds, the level stays", h, "wait a moment of",
         "verb det/indef noun prep/of", {1, -2, 1, 0}, 2, 0, {1, -2, 1, 0}, 1},
        {"minute belongs to the set: the handler claims it and skips a", h, "wait a minute",
         "verb det/indef noun", {1, -2, 1}, 2, 0, {1, -2, 1}, 1},
        {"the indefinite word first in its phrase: no word before it", h, "a moment",
         "det/indef noun", {-2, 1}, 1, 94, {-2, 1}, 1},
        {"not a member of the set", h, "wait a year", "verb det/indef noun", {1, -2, 1}, 2, 94,
         {1, -2, 1}, 2},
        {"a member followed by a noun is no expression", h, "buy a second car",
         "verb det/indef adj noun", {1, -2, 1, 1}, 2, 94, {1, -2, 1, 1}, 2},
        {"for a while: the walk goes on before for", h, "rest for a while",
         "verb prep det/indef noun", {1, 0, -2, 1}, 3, 0, {1, 0, -2, 0}, 1},
        {"a little while at the end", h, "wait a little while", "verb det/indef adj noun",
         {1, -2, 1, 1}, 3, 0, {1, -2, 1, 0}, 1},
        {"for a short while inside the phrase", h, "for a short while now",
         "prep det/indef adj noun adj", {0, -2, 1, 1, 1}, 3, 0, {0, -2, 1, 0, 1}, 0},
        {"a while inside the phrase, no for: claimed, unchanged", h, "rest a while here",
         "verb det/indef noun noun", {1, -2, 1, 1}, 2, 0, {1, -2, 1, 1}, 1},
        {"both readings of the indefinite word: the word before W is taken", h,
         "for a short while", "prep det/indef det/indef noun", {0, -2, -2, 1}, 3, 0,
         {0, -2, -2, 1}, 2},
        {"a user's stress mark stays", h, "wait a moment", "verb det/indef noun", {1, -2, 1}, 2, 0,
         {1, -2, 1}, 1, 2},
    });
    // The frame rebinds the words before W to the indefinite word and the
    // word before it.
    Stage s("wait a little while", "verb det/indef adj noun", {1, -2, 1, 1});
    s.phraseOf(0, 3);
    EXPECT_EQ(s.run(none(handle_wait_a_minute), 3), 0);
    EXPECT_EQ(univ::ptrOf(s.g().prev1_left), s.leftSync(1));
    EXPECT_EQ(univ::ptrOf(s.g().prev2_left), s.leftSync(0));
    EXPECT_EQ(univ::ptrOf(s.g().prev2_right), s.rightSync(0));
}

TEST(FixedExpressions, DontFeelWell) {
    const Handler h = none(handle_dont_feel_well);
    runCases({
        {"no degree word: only W is lowered", h, "I don't feel well",
         "pro/subj aux/does/-/negat verb adv", {0, 1, 1, 1}, 3, 0, {0, 1, 1, 0}, 2},
        {"a degree word goes down with it", h, "I don't feel so well",
         "pro/subj aux/does/-/negat verb adv/so adv", {0, 1, 1, 1, 1}, 4, 0, {0, 1, 1, 0, 0}, 2},
        {"not before the -ing form", h, "it is not looking good", "pro aux/be not verb adj",
         {0, -2, 1, 1, 1}, 4, 0, {0, -2, 1, 1, 0}, 3},
        {"no negation", h, "I feel well", "pro/subj verb adv", {0, 1, 1}, 2, 94, {0, 1, 1}, 2},
        {"a verb that is no verb of sense", h, "I don't sing well",
         "pro/subj aux/does/-/negat verb adv", {0, 1, 1, 1}, 3, 94, {0, 1, 1, 1}, 3},
        {"a word the expression does not end in", h, "I don't feel bad",
         "pro/subj aux/does/-/negat verb adj", {0, 1, 1, 1}, 3, 94, {0, 1, 1, 1}, 3},
        {"a user's stress mark on the degree word stays", h, "I don't feel so well",
         "pro/subj aux/does/-/negat verb adv/so adv", {0, 1, 1, 1, 1}, 4, 0, {0, 1, 1, 1, 0}, 2,
         3},
    });
}

TEST(FixedExpressions, ThatWay) {
    const Handler h = none(handle_that_way);
    runCases({
        {"a verb of manner: the demonstrative takes the stress", h, "I don't think that way",
         "pro/subj aux/does/-/negat verb dem/that noun", {0, 1, 1, -2, 1}, 4, 0,
         {0, 1, 0, 1, 0}, 2},
        {"this way as well", h, "it works this way", "pro verb dem noun", {0, 1, 0, 1}, 3, 0,
         {0, 0, 1, 0}, 1},
        {"a form of be keeps the stress", h, "it has been that way", "pro aux/hav aux/be dem noun",
         {0, -2, -2, -2, 1}, 4, 0, {0, -2, 1, -2, 0}, 2},
        {"a copula keeps it", h, "it seems that way", "pro verb dem noun", {0, 1, 0, 1}, 3, 0,
         {0, 1, 0, 0}, 1},
        {"a passive after be keeps it", h, "it was done that way", "pro aux/be verb/ed dem noun",
         {0, -2, 1, 0, 1}, 4, 0, {0, -2, 1, 0, 0}, 2},
        {"no verb the rules know: fails, but the walk goes on before it", h, "I like that way",
         "pro verb dem noun", {0, 1, 0, 1}, 3, 94, {0, 1, 0, 1}, 1},
        {"not at the phrase's end", h, "think that way now", "verb dem noun adv", {1, 0, 1, 1}, 2,
         94, {1, 0, 1, 1}, 2},
        {"no verb before it", h, "the that way", "det dem noun", {-2, 0, 1}, 2, 94, {-2, 0, 1}, 2},
    });
}

TEST(FixedExpressions, AtLeast) {
    const Handler h = none(handle_at_least);
    runCases({
        {"closing the phrase", h, "at least", "prep adj", {0, 1}, 1, 0, {0, 0}, 0},
        {"an object after a preposition before it takes the stress", h, "for me at least",
         "prep pro/obj prep adj", {0, -2, 0, 1}, 3, 0, {0, 1, 0, 0}, 2},
        {"an object without the preposition does not", h, "ask me at least",
         "verb pro/obj prep adj", {1, -2, 0, 1}, 3, 0, {1, -2, 0, 0}, 2},
        {"not at the phrase's end", h, "at least three", "prep adj numb", {0, 1, 1}, 1, 94,
         {0, 1, 1}, 1},
        {"a user's stress mark stays", h, "at least", "prep adj", {0, 1}, 1, 0, {0, 1}, 0, 1},
    });
}

TEST(FixedExpressions, EachOther) {
    const Handler h = none(handle_each_other);
    runCases({
        {"both words lowered", h, "they helped each other", "pro verb quant other",
         {0, 1, 1, 1}, 3, 0, {0, 1, 0, 0}, 2},
        {"other of another category", h, "they helped each other", "pro verb quant adj",
         {0, 1, 1, 1}, 3, 94, {0, 1, 1, 1}, 3},
        {"each must be a word of its own", h, "they reach other", "pro verb other", {0, 1, 1}, 2,
         94, {0, 1, 1}, 2},
        {"a user's stress mark on each stays", h, "they helped each other",
         "pro verb quant other", {0, 1, 1, 1}, 3, 0, {0, 1, 1, 0}, 2, 2},
    });
}

}  // namespace fixed_expression_tests
