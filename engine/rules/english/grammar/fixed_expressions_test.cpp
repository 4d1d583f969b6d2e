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
    // The three adapters give handlers of different arity one signature, so that run can hand over
    // both phrase ends whichever handler is under test. This one drops both ends, left drops the
    // right one, and both passes them on.
    return [h](Rulix_This_Struct *rx, VarStruct *, VarStruct *) { return h(rx); };
}
Handler left(int (*h)(Rulix_This_Struct *, VarStruct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *l, VarStruct *) { return h(rx, l); };
}
Handler both(int (*h)(Rulix_This_Struct *, VarStruct *, VarStruct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *l, VarStruct *r) { return h(rx, l, r); };
}

// One sentence set up for one handler call. The order of use matters: the constructor tags the
// words and sets the levels, then the phrases and a user's mark are added, then run looks up the
// phrase around the current word and calls the handler, and only after that do levels and found
// show its effect.
struct Stage : Fixture {
    size_t n = 0;  // the sentence's words
    // pl and pr are members because the handler gets their addresses and the destructor has to
    // clear them; they stay null until run finds a phrase for the current word. three holds the
    // number 3 and serves as both counts for set_adjacent_word_ptrs.
    VarStruct three{}, pl{}, pr{};
    // The two ends of the phrases in the order they were added; run searches this list instead of
    // the phrase stream.
    std::vector<std::pair<RObj, RObj>> phrases;

    // tags: one per word, blank-separated ("-" leaves a word as it is);
    // levels: one per word.
    Stage(const std::string &text, const std::string &tags, const std::vector<int> &levels)
        : Fixture(text) {
        // The count comes from the levels, not from the text, so a text that splits into another
        // number of words is reported by the check below. That check does not stop the
        // constructor, which is why runCases compares the two counts again.
        n = levels.size();
        EXPECT_EQ(words.size(), n) << text;
        std::stringstream in(tags);
        std::string t;
        // The loop also ends when the tags run out, so words beyond the last tag keep the category
        // they had. A blank separates tags, hence a tag with several parts is written with
        // slashes, as in aux/does/-/negat.
        for (size_t i = 0; i < n && in >> t; i++)
            if (t != "-") tag(i, t);
        // The levels are written after the tags, so the given level stands whatever tagging a word
        // does to it.
        for (size_t i = 0; i < n; i++) set(i, fld::word::stress_level, levels[i]);
        univ::setShort(three, 3);
        univ::setPtr(rx, g().chart_start, at(0));
    }
    // Clears the pointers that run and the handlers leave behind in the rule globals, as well as
    // the two phrase ends. This body runs before the destructor of Fixture, so rx can still be
    // used here.
    ~Stage() {
        RuleGlobals &gl = g();
        for (VarStruct *v : {&pl,
                             &pr,
                             &gl.found_word_ptr,
                             &gl.chart_start,
                             &gl.prev2_left,
                             &gl.prev2_right,
                             &gl.prev3_left,
                             &gl.prev3_right,
                             &gl.next2_left,
                             &gl.next2_right,
                             &gl.next3_left,
                             &gl.next3_right})
            univ::setPtr(rx, *v, nullptr);
    }
    // An intonation phrase from one sync to another, of a type.
    RObj phraseBetween(RObj a, RObj b, int type = val::inton_phr_type::u_dot) {
        // The pair is recorded before the token is made, so run can find the phrase by its ends
        // alone. The ends may be any two syncs: tests use this to put a boundary at a word's left
        // end or at its right end, with the blank between two words falling to one phrase or the
        // other.
        phrases.emplace_back(a, b);
        unsigned char bytes[8] = {};
        // The token starts with zeroed bytes, and its kind is read from the first field of the
        // inton_phr stream; the type is written into the token afterwards.
        TokenValue tv{bytes, vstmtbl[stm::inton_phr].fields[0].kind, 1};
        // Both ends are projected into the phrase stream first, and the token is then inserted
        // between them. The checks only record a failure and let the function go on.
        EXPECT_EQ(vdef_proj(rx, a, stm::inton_phr), 1);
        EXPECT_EQ(vdef_proj(rx, b, stm::inton_phr), 1);
        EXPECT_EQ(vins_tok(rx, stm::inton_phr, a, b, &tv), 1);
        // The insertion returns a status and not the token, so the token is fetched as the one to
        // the right of a before its type can be set.
        RObj tok = rxRightOf(rx, a, stm::inton_phr);
        rulixPutField(stm::inton_phr, fld::inton_phr::type, TFLDS(tok), type);
        return tok;
    }
    // Words first .. last as a phrase: its ends are the handler's phrase.
    void phraseOf(size_t first, size_t last, int type = val::inton_phr_type::u_dot) {
        // The phrase runs from the left end of its first word to the right end of its last,
        // without the blanks around it. Two calls in a row, such as words 0 to 1 and 2 to 6,
        // therefore leave a link between the phrases that holds no phrase, the one phraseEndBefore
        // steps across.
        phraseBetween(leftSync(first), rightSync(last), type);
    }
    // Gives the word the annotation that stands for a stress marked by the user. It must be set
    // before run; the rows that use it expect the marked word to keep its level while the handler
    // still returns 0.
    void user(size_t i) { set(i, fld::word::annot, val::word_annot::str); }
    // Word i is W, its neighbours found, the walk at its left end; the
    // handler's phrase is the one around it.
    int run(const Handler &h, size_t i) {
        RuleGlobals &gl = g();
        // The current word has to be set before its neighbours are looked up, since they are found
        // relative to it.
        current(i);
        set_adjacent_word_ptrs(rx, &three, &three);
        // The walk starts at the current word itself, so a handler that leaves the pointer alone
        // makes found return i, and a smaller index shows that it moved the walk to the left.
        univ::setPtr(rx, gl.found_word_ptr, leftSync(i));
        // The phrase that holds the word's right end.
        for (auto [a, b] : phrases) {
            // Skips a phrase that begins after the word's right end or ends before it. The right
            // end is tested because the left end can be shared: with phrases meeting at
            // leftSync(3), word 3 touches both there, but its right end lies past the first phrase
            // and only the second one is kept.
            if (visleft(rx, rightSync(i), a) || visleft(rx, b, rightSync(i))) continue;
            univ::setPtr(rx, pl, a);
            univ::setPtr(rx, pr, b);
        }
        // Fails when no phrase was added around the word; the handler is then still called, with
        // null phrase ends.
        EXPECT_NE(univ::ptrOf(pl), nullptr);
        return h(rx, &pl, &pr);
    }
    std::vector<int> levels() const {
        std::vector<int> out;
        // The cast to 16 bits restores the sign of reduced levels: a field read as 65534 becomes
        // -2, which is how the expected lists write it.
        for (size_t i = 0; i < n; i++)
            out.push_back(static_cast<int16_t>(field(i, fld::word::stress_level)));
        return out;
    }
    // The word whose left end found_word_ptr holds (-1: none).
    int found() {
        // Compares with left ends only, so a pointer left at a word's right end or inside a word
        // gives -1 and not the nearest word.
        RObj f = univ::ptrOf(g().found_word_ptr);
        for (size_t i = 0; i < n; i++)
            if (leftSync(i) == f) return static_cast<int>(i);
        return -1;
    }
};

// One row of a table, filled by position. The last two members have defaults, so most rows stop at
// found or at user; a row that needs another phrase type has to write -1 for user first.
struct Case {
    const char *what;
    Handler handler;
    const char *text;
    const char *tags;
    std::vector<int> levels;
    size_t w;
    // The handler's return code: in these tables 0 means that it claimed the word and 94 that it
    // did not. A 0 does not imply that a level changed, so the levels are compared separately.
    int result;
    // Lists the levels of the whole sentence, not only of the current word, so a change to a
    // neighbour that should have been left alone fails the row too.
    std::vector<int> after;
    int found;
    int user = -1;  // a word whose stress the user marked
    int type = val::inton_phr_type::u_dot;
};

void runCases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        // A fresh stage for each row keeps the levels, marks and pointers of one sentence from
        // reaching the next.
        Stage s(c.text, c.tags, c.levels);
        // With the counts unequal the word indices of the row mean nothing, so it is skipped; the
        // constructor has already recorded the failure.
        if (s.words.size() != s.n) continue;
        s.phraseOf(0, s.n - 1, c.type);
        if (c.user >= 0) s.user(static_cast<size_t>(c.user));
        EXPECT_EQ(s.run(c.handler, c.w), c.result) << c.what << ": " << c.text;
        EXPECT_EQ(s.levels(), c.after) << c.what << ": " << c.text;
        EXPECT_EQ(s.found(), c.found) << c.what << ": " << c.text;
    }
}

// In the rows that succeed the noun goes from 1 to 0 and the walk ends at the word before it. Only
// a demonstrative gains the stress: for that matter turns 0, 0, 1 into 0, 1, 0, while in the
// matters leaves the article at -2. The rows that fail expect both the levels and the walk as they
// were.
TEST(FixedExpressions, Matter) {
    const Handler h = none(handle_matter);
    runCases({
        {"the demonstrative after for takes the stress",
         h,
         "for that matter",
         "prep dem/that noun",
         {0, 0, 1},
         2,
         0,
         {0, 1, 0},
         1},
        {"the plural after a determiner",
         h,
         "in the matters",
         "prep det/def noun",
         {0, -2, 1},
         2,
         0,
         {0, -2, 0},
         1},
        {"no word before the determiner: case 1 fails, case 2 needs a verb",
         h,
         "the matter",
         "det/def noun",
         {-2, 1},
         1,
         94,
         {-2, 1},
         1},
        {"after a form of be the noun keeps its stress",
         h,
         "what is the matter",
         "pro aux/be det/def noun",
         {0, 0, -2, 1},
         3,
         94,
         {0, 0, -2, 1},
         3},
        {"a negated have before it keeps it too",
         h,
         "hasn't the matter",
         "aux/hav/-/negat det/def noun",
         {-1, -2, 1},
         2,
         94,
         {-1, -2, 1},
         2},
        {"the plural after a verb",
         h,
         "make matters worse",
         "verb noun adj",
         {1, 1, 1},
         1,
         0,
         {1, 0, 1},
         1},
        {"but not before a foreign preposition",
         h,
         "make matters de",
         "verb noun prep/foreign",
         {1, 1, 0},
         1,
         94,
         {1, 1, 0},
         1},
        {"a user's stress mark stays; the handler still succeeds",
         h,
         "for that matter",
         "prep dem/that noun",
         {0, 0, 1},
         2,
         0,
         {0, 1, 1},
         1,
         2},
    });
    // The noun reading goes with the lowered stress.
    Stage s("for that matter", "prep dem/that verb", {0, 0, 1});
    // The table does not look at categories, so this sentence is run by itself, with matter tagged
    // as a verb to show that the handler changes the category and not just the level.
    s.phraseOf(0, 2);
    EXPECT_EQ(s.run(none(handle_matter), 2), 0);
    EXPECT_EQ(s.category(2), "noun");
}

// The rows tell three outcomes apart: not claimed, claimed with the noun lowered, and claimed with
// its level kept. The last column shows how far the frame reached: in wait a little while the walk
// ends at a, past the adjective, and in rest for a while it ends at for, one word further left
// than the article.
TEST(FixedExpressions, WaitAMinute) {
    const Handler h = none(handle_wait_a_minute);
    runCases({
        {"lowered at the phrase's end",
         h,
         "wait a moment",
         "verb det/indef noun",
         {1, -2, 1},
         2,
         0,
         {1, -2, 0},
         1},
        {"before a preposition other than of",
         h,
         "wait a moment in",
         "verb det/indef noun prep",
         {1, -2, 1, 0},
         2,
         0,
         {1, -2, 0, 0},
         1},
        {"before of: the frame holds, the level stays",
         h,
         "wait a moment of",
         "verb det/indef noun prep/of",
         {1, -2, 1, 0},
         2,
         0,
         {1, -2, 1, 0},
         1},
        {"minute belongs to the set: the handler claims it and skips a",
         h,
         "wait a minute",
         "verb det/indef noun",
         {1, -2, 1},
         2,
         0,
         {1, -2, 1},
         1},
        {"the indefinite word first in its phrase: no word before it",
         h,
         "a moment",
         "det/indef noun",
         {-2, 1},
         1,
         94,
         {-2, 1},
         1},
        {"not a member of the set",
         h,
         "wait a year",
         "verb det/indef noun",
         {1, -2, 1},
         2,
         94,
         {1, -2, 1},
         2},
        {"a member followed by a noun is no expression",
         h,
         "buy a second car",
         "verb det/indef adj noun",
         {1, -2, 1, 1},
         2,
         94,
         {1, -2, 1, 1},
         2},
        {"for a while: the walk goes on before for",
         h,
         "rest for a while",
         "verb prep det/indef noun",
         {1, 0, -2, 1},
         3,
         0,
         {1, 0, -2, 0},
         1},
        {"a little while at the end",
         h,
         "wait a little while",
         "verb det/indef adj noun",
         {1, -2, 1, 1},
         3,
         0,
         {1, -2, 1, 0},
         1},
        {"for a short while inside the phrase",
         h,
         "for a short while now",
         "prep det/indef adj noun adj",
         {0, -2, 1, 1, 1},
         3,
         0,
         {0, -2, 1, 0, 1},
         0},
        {"a while inside the phrase, no for: claimed, unchanged",
         h,
         "rest a while here",
         "verb det/indef noun noun",
         {1, -2, 1, 1},
         2,
         0,
         {1, -2, 1, 1},
         1},
        {"both readings of the indefinite word: the word before W is taken",
         h,
         "for a short while",
         "prep det/indef det/indef noun",
         {0, -2, -2, 1},
         3,
         0,
         {0, -2, -2, 1},
         2},
        {"a user's stress mark stays",
         h,
         "wait a moment",
         "verb det/indef noun",
         {1, -2, 1},
         2,
         0,
         {1, -2, 1},
         1,
         2},
    });
    // The frame rebinds the words before W to the indefinite word and the
    // word before it.
    Stage s("wait a little while", "verb det/indef adj noun", {1, -2, 1, 1});
    s.phraseOf(0, 3);
    // By position the words before while are little (2) and a (1). After the handler the pointers
    // name a (1) and wait (0) instead, so code that runs later and reads prev1 or prev2 sees the
    // frame without the adjective.
    EXPECT_EQ(s.run(none(handle_wait_a_minute), 3), 0);
    EXPECT_EQ(univ::ptrOf(s.g().prev1_left), s.leftSync(1));
    EXPECT_EQ(univ::ptrOf(s.g().prev2_left), s.leftSync(0));
    EXPECT_EQ(univ::ptrOf(s.g().prev2_right), s.rightSync(0));
}

// Where the expression matches, the walk ends at the verb of sense, whether or not a degree word
// stands between: feel is word 2 both for well at 3 and for well at 4. The last row shows that
// each word is lowered on its own, since the marked so stays at 1 while well still drops to 0.
TEST(FixedExpressions, DontFeelWell) {
    const Handler h = none(handle_dont_feel_well);
    runCases({
        {"no degree word: only W is lowered",
         h,
         "I don't feel well",
         "pro/subj aux/does/-/negat verb adv",
         {0, 1, 1, 1},
         3,
         0,
         {0, 1, 1, 0},
         2},
        {"a degree word goes down with it",
         h,
         "I don't feel so well",
         "pro/subj aux/does/-/negat verb adv/so adv",
         {0, 1, 1, 1, 1},
         4,
         0,
         {0, 1, 1, 0, 0},
         2},
        {"not before the -ing form",
         h,
         "it is not looking good",
         "pro aux/be not verb adj",
         {0, -2, 1, 1, 1},
         4,
         0,
         {0, -2, 1, 1, 0},
         3},
        {"no negation", h, "I feel well", "pro/subj verb adv", {0, 1, 1}, 2, 94, {0, 1, 1}, 2},
        {"a verb that is no verb of sense",
         h,
         "I don't sing well",
         "pro/subj aux/does/-/negat verb adv",
         {0, 1, 1, 1},
         3,
         94,
         {0, 1, 1, 1},
         3},
        {"a word the expression does not end in",
         h,
         "I don't feel bad",
         "pro/subj aux/does/-/negat verb adj",
         {0, 1, 1, 1},
         3,
         94,
         {0, 1, 1, 1},
         3},
        {"a user's stress mark on the degree word stays",
         h,
         "I don't feel so well",
         "pro/subj aux/does/-/negat verb adv/so adv",
         {0, 1, 1, 1, 1},
         4,
         0,
         {0, 1, 1, 1, 0},
         2,
         3},
    });
}

// Which word gains the stress depends on the verb. With think or works the verb drops to 0 and the
// demonstrative rises to 1; a form of be is itself raised from -2 to 1 and the demonstrative stays
// as it was. The row with like returns 94 and yet moves the walk from 3 to 1, so a failed call
// does not guarantee an unmoved found_word_ptr.
TEST(FixedExpressions, ThatWay) {
    const Handler h = none(handle_that_way);
    runCases({
        {"a verb of manner: the demonstrative takes the stress",
         h,
         "I don't think that way",
         "pro/subj aux/does/-/negat verb dem/that noun",
         {0, 1, 1, -2, 1},
         4,
         0,
         {0, 1, 0, 1, 0},
         2},
        {"this way as well",
         h,
         "it works this way",
         "pro verb dem noun",
         {0, 1, 0, 1},
         3,
         0,
         {0, 0, 1, 0},
         1},
        {"a form of be keeps the stress",
         h,
         "it has been that way",
         "pro aux/hav aux/be dem noun",
         {0, -2, -2, -2, 1},
         4,
         0,
         {0, -2, 1, -2, 0},
         2},
        {"a copula keeps it",
         h,
         "it seems that way",
         "pro verb dem noun",
         {0, 1, 0, 1},
         3,
         0,
         {0, 1, 0, 0},
         1},
        {"a passive after be keeps it",
         h,
         "it was done that way",
         "pro aux/be verb/ed dem noun",
         {0, -2, 1, 0, 1},
         4,
         0,
         {0, -2, 1, 0, 0},
         2},
        {"no verb the rules know: fails, but the walk goes on before it",
         h,
         "I like that way",
         "pro verb dem noun",
         {0, 1, 0, 1},
         3,
         94,
         {0, 1, 0, 1},
         1},
        {"not at the phrase's end",
         h,
         "think that way now",
         "verb dem noun adv",
         {1, 0, 1, 1},
         2,
         94,
         {1, 0, 1, 1},
         2},
        {"no verb before it", h, "the that way", "det dem noun", {-2, 0, 1}, 2, 94, {-2, 0, 1}, 2},
    });
}

// The walk ends at the preposition at, so that both words are passed over together. For me at
// least raises me from -2 to 1 because a preposition precedes it; in ask me at least the word
// before is a verb and me stays at -2, though least is lowered in both.
TEST(FixedExpressions, AtLeast) {
    const Handler h = none(handle_at_least);
    runCases({
        {"closing the phrase", h, "at least", "prep adj", {0, 1}, 1, 0, {0, 0}, 0},
        {"an object after a preposition before it takes the stress",
         h,
         "for me at least",
         "prep pro/obj prep adj",
         {0, -2, 0, 1},
         3,
         0,
         {0, 1, 0, 0},
         2},
        {"an object without the preposition does not",
         h,
         "ask me at least",
         "verb pro/obj prep adj",
         {1, -2, 0, 1},
         3,
         0,
         {1, -2, 0, 0},
         2},
        {"not at the phrase's end",
         h,
         "at least three",
         "prep adj numb",
         {0, 1, 1},
         1,
         94,
         {0, 1, 1},
         1},
        {"a user's stress mark stays", h, "at least", "prep adj", {0, 1}, 1, 0, {0, 1}, 0, 1},
    });
}

// The handler runs on other and looks back at the word before it. In they reach other the letters
// just before other also spell each, so that row fails only if the left end of the word is tested
// as well as its letters.
TEST(FixedExpressions, EachOther) {
    const Handler h = none(handle_each_other);
    runCases({
        {"both words lowered",
         h,
         "they helped each other",
         "pro verb quant other",
         {0, 1, 1, 1},
         3,
         0,
         {0, 1, 0, 0},
         2},
        {"other of another category",
         h,
         "they helped each other",
         "pro verb quant adj",
         {0, 1, 1, 1},
         3,
         94,
         {0, 1, 1, 1},
         3},
        {"each must be a word of its own",
         h,
         "they reach other",
         "pro verb other",
         {0, 1, 1},
         2,
         94,
         {0, 1, 1},
         2},
        {"a user's stress mark on each stays",
         h,
         "they helped each other",
         "pro verb quant other",
         {0, 1, 1, 1},
         3,
         0,
         {0, 1, 1, 0},
         2,
         2},
    });
}

// The handler returns 0 for now and then even when it changes nothing, and 94 only for another
// word, so the levels carry the test. Where are you now appears twice with the same words: as a wh
// question it raises now to 1, as a statement it leaves it at 0. In every now and then the walk
// ends at now, which is reduced to -1 while then takes the stress.
TEST(NowAndThen, OneWordAndItsNeighbours) {
    const Handler h = both(handle_now_and_then);
    runCases({
        {"then opening the sentence's first phrase",
         h,
         "Then we left",
         "adv pro/subj verb",
         {0, 0, 1},
         0,
         0,
         {1, 0, 1},
         0},
        {"then before a preposition stays",
         h,
         "then in the morning",
         "adv prep det noun",
         {0, 0, -2, 1},
         0,
         0,
         {0, 0, -2, 1},
         0},
        {"then after if in its own phrase stays",
         h,
         "if you go then",
         "conj pro/subj verb adv",
         {0, 0, 1, 0},
         3,
         0,
         {0, 0, 1, 0},
         3},
        {"so if ... then stays",
         h,
         "so if you go then",
         "conj/so conj pro/subj verb adv",
         {0, 0, 0, 1, 0},
         4,
         0,
         {0, 0, 0, 1, 0},
         4},
        {"now closing a phrase after two unstressed words",
         h,
         "it is now",
         "pro aux/be adv",
         {0, -2, 0},
         2,
         0,
         {0, -2, 1},
         2},
        {"now in a wh question",
         h,
         "where are you now",
         "wh aux/be pro adv",
         {1, -2, 1, 0},
         3,
         0,
         {1, -2, 1, 1},
         3,
         -1,
         val::inton_phr_type::wh_qm},
        {"now closing a statement after a stressed word",
         h,
         "where are you now",
         "wh aux/be pro adv",
         {1, -2, 1, 0},
         3,
         0,
         {1, -2, 1, 0},
         3},
        {"now opening a phrase before a negated contraction: the next word",
         h,
         "now don't go",
         "adv aux/does/-/negat verb",
         {0, 0, 1},
         0,
         0,
         {0, 1, 1},
         0},
        {"now before a word of its own", h, "now wait", "adv verb", {0, 0}, 0, 0, {0, 1}, 0},
        {"now with a comma before a stressed word",
         h,
         "now, John",
         "adv noun",
         {0, 1},
         0,
         0,
         {0, 1},
         0},
        {"now with a comma before a reduced word: nothing after it takes it",
         h,
         "now, the end",
         "adv det noun",
         {0, -2, 1},
         0,
         0,
         {1, -2, 1},
         0},
        {"after from it keeps the stress",
         h,
         "weeks from now",
         "noun prep adv",
         {1, 0, 0},
         2,
         0,
         {1, 0, 1},
         2},
        {"lowered at the end after a stressed word",
         h,
         "I am busy now",
         "pro aux/be adj adv",
         {0, -2, 1, 0},
         3,
         0,
         {0, -2, 1, 0},
         3},
        {"right now: right in full form, the walk goes on before it",
         h,
         "do it right now",
         "verb pro adv adv",
         {1, 0, 1, 0},
         3,
         0,
         {1, 0, -1, 1},
         2},
        {"just now",
         h,
         "he left just now",
         "pro verb adv adv",
         {0, 1, 0, 0},
         3,
         0,
         {0, 1, -1, 1},
         2},
        {"now and then as one expression",
         h,
         "every now and then",
         "quant adv conj adv",
         {1, 0, 0, 0},
         3,
         0,
         {1, -1, 0, 1},
         1},
        {"then inside the phrase that nothing matches",
         h,
         "we then left",
         "pro/subj adv verb",
         {0, 0, 1},
         1,
         0,
         {0, 1, 1},
         1},
        {"a user's stress mark stays",
         h,
         "we then left",
         "pro/subj adv verb",
         {0, 0, 1},
         1,
         0,
         {0, 0, 1},
         1,
         1},
        {"another word", h, "we left", "pro/subj verb", {0, 1}, 0, 94, {0, 1}, 0},
    });
}

// Three phrases: the text's words split at the two indices (each phrase
// from its first word's left end, so the gap before it lies outside).
struct Phrases : Stage {
    Phrases(const std::string &text, const std::string &tags, const std::vector<int> &levels,
            size_t second, size_t third, int firstType = val::inton_phr_type::u_comma)
        : Stage(text, tags, levels) {
        // second and third are the indices of the first words of those phrases. With 3 and 5 over
        // eight words the phrases hold words 0 to 2, 3 to 4 and 5 to 7, with the blanks between
        // them in no phrase.
        phraseOf(0, second - 1, firstType);
        phraseOf(second, third - 1, val::inton_phr_type::u_comma);
        phraseOf(third, n - 1);
    }
};

// Here then opens the third phrase, and what decides is whether an if is found in the phrases
// before it: found, then stays at 0; not found, it rises to 1. The row with the full stop differs
// from the first one in its text alone, as tags, split and phrase types are the same. The last row
// stays at 0 for another reason, the conjunction after then.
TEST(NowAndThen, ThenAfterAConditionalPhrase) {
    struct Row {
        const char *what;
        const char *text;
        const char *tags;
        size_t second, third;
        int level;  // then's, after the handler
    } rows[] = {
        {"if two phrases back",
         "if you go, we stay, then we eat",
         "conj pro/subj verb pro/subj verb adv pro/subj verb",
         3,
         5,
         0},
        {"a conjunction and if",
         "and if you go, we stay, then we eat",
         "conj conj pro/subj verb pro/subj verb adv pro/subj verb",
         4,
         6,
         0},
        {"perhaps and if",
         "perhaps if you go, we stay, then we eat",
         "adv conj pro/subj verb pro/subj verb adv pro/subj verb",
         4,
         6,
         0},
        {"a sentence ended between: its if is not found",
         "if you go. we stay, then we eat",
         "conj pro/subj verb pro/subj verb adv pro/subj verb",
         3,
         5,
         1},
        {"no if",
         "as you go, we stay, then we eat",
         "conj pro/subj verb pro/subj verb adv pro/subj verb",
         3,
         5,
         1},
        {"then before a conjunction stays",
         "as you go, we stay, then if",
         "conj pro/subj verb pro/subj verb adv conj",
         3,
         5,
         0},
    };
    for (const Row &r : rows) {
        // The tags are counted to size the list of levels, which start at 0, so a level of 1
        // afterwards is the handler's doing.
        std::stringstream in(r.tags);
        std::string t;
        size_t words = 0;
        while (in >> t) words++;
        Phrases s(r.text, r.tags, std::vector<int>(words, 0), r.second, r.third);
        // The index of the third phrase is also the index of its first word, which is then in
        // these sentences.
        EXPECT_EQ(s.run(both(handle_now_and_then), r.third), 0) << r.what;
        EXPECT_EQ(s.levels()[r.third], r.level) << r.what;
    }
}

TEST(NowAndThen, FindAnIfWithoutAPhraseBefore) {
    // An unset boundary: nothing is read, the search fails.
    Stage s("if you go", "conj pro/subj verb", {0, 0, 1});
    s.phraseOf(0, 2);
    // A variable that points at nothing; within this test it hides the adapter of the same name.
    VarStruct none{};
    EXPECT_EQ(find_an_if(s.rx, &none), 94);
    // The phrase before ends where this one begins (no link between): then
    // has no phrase end before it, find_an_if is not misled, then is raised.
    Stage t("if you go then we eat", "conj pro/subj verb adv pro/subj verb", {0, 0, 1, 0, 0, 1});
    t.phraseBetween(t.leftSync(0), t.rightSync(2));
    // Both phrases share the sync at the right end of go, so moving left from the start of the
    // second finds no empty link and phraseEndBefore would give null. With phraseOf the blank
    // would lie between them and the earlier phrase would be reachable.
    t.phraseBetween(t.rightSync(2), t.rightSync(5));
    // Puts the start of the sentence at the first letter, so that if lies inside the same sentence
    // as then and its not being found comes from the phrase boundary.
    univ::setPtr(t.rx, t.g().sentence_start, t.at(0));
    EXPECT_EQ(t.run(both(handle_now_and_then), 3), 0);
    EXPECT_EQ(t.levels()[3], 1);
}

TEST(ThisOne, TheWordThatTakesTheStress) {
    const Handler h = none(handle_this_one);
    runCases({
        {"this one",
         h,
         "I want this one",
         "pro/subj verb dem pro/one",
         {0, 1, 0, 0},
         3,
         0,
         {0, 1, 1, 0},
         2},
        {"this one of: nothing changes",
         h,
         "this one of yours",
         "dem pro/one prep pro",
         {0, 0, 0, 1},
         1,
         0,
         {0, 0, 0, 1},
         1},
        {"that one at the end",
         h,
         "I want that one",
         "pro/subj verb dem/that pro/one",
         {0, 1, 0, 0},
         3,
         0,
         {0, 1, 1, 0},
         2},
        {"the subject before be",
         h,
         "that is one",
         "dem aux/be pro/one",
         {0, -2, 0},
         2,
         0,
         {1, -2, 0},
         0},
        {"a modal between: W-2 is the modal",
         h,
         "it must be one",
         "pro/subj aux/modal aux/be pro/one",
         {0, 0, -2, 0},
         3,
         0,
         {0, 1, -2, 0},
         0},
        {"have after a negated do",
         h,
         "I don't have one",
         "pro/subj aux/does/-/negat aux/hav pro/one",
         {0, 1, 0, 0},
         3,
         0,
         {0, 1, 1, 0},
         0},
        {"no before one",
         h,
         "I have no one",
         "pro/subj aux/hav det pro/one",
         {0, 0, 0, 0},
         3,
         0,
         {0, 0, 1, 0},
         0},
        {"a pronoun, a time word, no",
         h,
         "them now no one",
         "pro adv/tim det pro/one",
         {0, 0, 0, 0},
         3,
         0,
         {0, 0, 1, 0},
         0},
        {"a pronoun and no", h, "them no one", "pro det pro/one", {0, 0, 0}, 2, 0, {0, 1, 0}, 0},
        {"a one at level -1 is not taken",
         h,
         "I want this one",
         "pro/subj verb dem pro/one",
         {0, 1, 0, -1},
         3,
         94,
         {0, 1, 0, -1},
         3},
        {"not the word one",
         h,
         "I want this cat",
         "pro/subj verb dem noun",
         {0, 1, 0, 0},
         3,
         94,
         {0, 1, 0, 0},
         3},
        {"no word before it", h, "one", "pro/one", {0}, 0, 94, {0}, 0},
    });
}

// The same words with the boundary moved by one blank give opposite results, so these sentences
// set their phrases by hand instead of going through the table.
TEST(ThisOne, AtThePhrasesEdges) {
    // of opening the next phrase does not stop this one.
    Stage a("I want this one of course", "pro/subj verb dem pro/one prep noun", {0, 1, 0, 0, 0, 1});
    // The phrase ends at one, and of belongs to the next. In the table above, this one of yours
    // lies in a single phrase and there of blocks the change.
    a.phraseOf(0, 3);
    a.phraseOf(4, 5);
    EXPECT_EQ(a.run(none(handle_this_one), 3), 0);
    EXPECT_EQ(a.levels()[2], 1);
    // one opening a phrase whose boundary lies at its own left end: the
    // last word of the phrase before serves as W-1.
    Stage b("I want this one", "pro/subj verb dem pro/one", {0, 1, 0, 0});
    // The blank before one belongs to the first phrase, so the boundary and the left end of one
    // are the same sync and this can still be reached from there.
    b.phraseBetween(b.leftSync(0), b.leftSync(3));
    b.phraseBetween(b.leftSync(3), b.rightSync(3));
    EXPECT_EQ(b.run(none(handle_this_one), 3), 0);
    EXPECT_EQ(b.levels()[2], 1);
    // A boundary at the right end of the word before stops the look back.
    Stage c("I want this one", "pro/subj verb dem pro/one", {0, 1, 0, 0});
    // Here the blank belongs to the second phrase: the boundary lies at the right end of this, the
    // handler returns 94 and this stays at 0.
    c.phraseBetween(c.leftSync(0), c.rightSync(2));
    c.phraseBetween(c.rightSync(2), c.rightSync(3));
    EXPECT_EQ(c.run(none(handle_this_one), 3), 94);
    EXPECT_EQ(c.levels()[2], 0);
}

// Raising needs three words after the current one, none of them stressed. In that is what he said
// they stand at -2, -1 and -2, and the stressed said does not count, being the fourth; that is it
// has only two, and what John said meets a 1 at the third. The walk stays at the current word in
// these rows, raised or not.
TEST(PhraseInitialWords, DemonstrativesAndQuantifiers) {
    const Handler h = left(handle_phr_initial_funct_wds);
    runCases({
        {"a demonstrative before three unstressed words",
         h,
         "that is what he said",
         "dem/that aux/be wh pro verb",
         {0, -2, -1, -2, 1},
         0,
         0,
         {1, -2, -1, -2, 1},
         0},
        {"a quantifier opening the phrase",
         h,
         "all of it was",
         "quant prep pro aux",
         {0, -1, -2, -2},
         0,
         0,
         {1, -1, -2, -2},
         0},
        {"after a conjunction",
         h,
         "and these are not the",
         "conj dem aux not det",
         {0, 0, -2, -1, -2},
         1,
         0,
         {0, 1, -2, -1, -2},
         1},
        {"only two words after it",
         h,
         "that is it",
         "dem/that aux/be pro",
         {0, -2, -2},
         0,
         94,
         {0, -2, -2},
         0},
        {"a stressed word among the three",
         h,
         "that is what John said",
         "dem/that aux/be wh noun verb",
         {0, -2, -1, 1, 1},
         0,
         94,
         {0, -2, -1, 1, 1},
         0},
        {"neither first nor after a function word",
         h,
         "John saw that it was",
         "noun verb dem pro aux",
         {1, 1, 0, -2, -2},
         2,
         94,
         {1, 1, 0, -2, -2},
         2},
    });
    // that opening the phrase after a comma phrase is left to the next
    // handler; after a full stop it is raised.
    for (int type : {val::inton_phr_type::u_comma, val::inton_phr_type::u_dot}) {
        Stage s("he said that is what he did",
                "pro verb dem/that aux/be wh pro verb",
                {0, 1, 0, -2, -1, -2, 1});
        // The type goes to the phrase before that, and the phrase that holds the word is the same
        // in both rounds. The three words after it are unstressed as well, so the type alone
        // decides between 94 with level 0 and 0 with level 1.
        s.phraseOf(0, 1, type);
        s.phraseOf(2, 6);
        EXPECT_EQ(s.run(h, 2), type == val::inton_phr_type::u_comma ? 94 : 0);
        EXPECT_EQ(s.levels()[2], type == val::inton_phr_type::u_comma ? 0 : 1);
    }
}

// What and how are claimed with 0 but keep their level, so the result alone would not tell them
// from a raised word. How many rises while how manyfold does not, which needs the test for a
// word's end. Whom and which after a preposition rise in a statement; the other words need a wh
// question, with at most two words before them in these rows.
TEST(PhraseInitialWords, WhWords) {
    const Handler h = left(handle_phr_initial_wh);
    struct Row {
        const char *what;
        const char *text;
        const char *tags;
        size_t w;
        // The type of the one phrase laid over the whole sentence.
        int type;
        int result, level;
    } rows[] = {
        {"whom after a preposition",
         "to whom it was",
         "prep wh pro aux",
         1,
         val::inton_phr_type::u_dot,
         0,
         1},
        {"which after a preposition",
         "in which we live",
         "prep wh pro verb",
         1,
         val::inton_phr_type::u_dot,
         0,
         1},
        {"a wh question's first word",
         "where did you go",
         "wh aux pro verb",
         0,
         val::inton_phr_type::wh_qm,
         0,
         1},
        {"after a conjunction and an adverb",
         "and so where did you go",
         "conj adv wh aux pro verb",
         2,
         val::inton_phr_type::wh_qm,
         0,
         1},
        {"what keeps its level",
         "what did you do",
         "wh aux pro verb",
         0,
         val::inton_phr_type::wh_qm,
         0,
         0},
        {"how keeps it", "how did it go", "wh aux pro verb", 0, val::inton_phr_type::wh_qm, 0, 0},
        {"how many", "how many came", "wh quant verb", 0, val::inton_phr_type::wh_qm, 0, 1},
        {"how much", "how much is it", "wh quant aux pro", 0, val::inton_phr_type::wh_qm, 0, 1},
        {"how come", "how come you left", "wh verb pro verb", 0, val::inton_phr_type::wh_qm, 0, 1},
        {"how many must end a word", "how manyfold", "wh adj", 0, val::inton_phr_type::wh_qm, 0, 0},
        {"not a wh question", "where you go", "wh pro verb", 0, val::inton_phr_type::u_dot, 94, 0},
        {"three words before it",
         "and so then where did you go",
         "conj adv adv wh aux pro verb",
         3,
         val::inton_phr_type::wh_qm,
         94,
         0},
    };
    for (const Row &r : rows) {
        std::stringstream in(r.tags);
        std::string t;
        size_t words = 0;
        while (in >> t) words++;
        // The words all start at level 0, so the stress of the neighbours plays no part in these
        // rows and a 1 in the last column can only come from the handler.
        Stage s(r.text, r.tags, std::vector<int>(words, 0));
        s.phraseOf(0, words - 1, r.type);
        EXPECT_EQ(s.run(h, r.w), r.result) << r.what;
        EXPECT_EQ(s.levels()[r.w], r.level) << r.what;
    }
}

}  // namespace fixed_expression_tests
