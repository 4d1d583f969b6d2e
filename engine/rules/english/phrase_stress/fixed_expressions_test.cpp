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

#include <rules_english/phrase_stress.h>
#include <rules_universal/procedures.h>

#include "../word_classes/testsupport/fixture_rig.h"
#include "fixed_expression_rules.h"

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
    std::vector<std::pair<RObj, RObj>> phrases;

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
    // words: "text:tags:level" for each word, blank-separated (tags "-":
    // none); the text may carry the punctuation after the word ("now,").
    explicit Stage(const std::string &words)
        : Stage(column(words, 0), column(words, 1), levelsOf(column(words, 2))) {}
    static std::string column(const std::string &words, int k) {
        std::stringstream in(words);
        std::string item, out;
        while (in >> item) {
            std::stringstream parts(item);
            std::string part;
            for (int i = 0; i <= k; i++) std::getline(parts, part, ':');
            out += (out.empty() ? "" : " ") + part;
        }
        return out;
    }
    static size_t count(const std::string &s) {
        std::stringstream in(s);
        size_t n = 0;
        for (std::string item; in >> item;) n++;
        return n;
    }
    static std::vector<int> levelsOf(const std::string &s) {
        std::stringstream in(s);
        std::vector<int> out;
        for (int v; in >> v;) out.push_back(v);
        return out;
    }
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
        phrases.emplace_back(a, b);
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
        // The phrase that holds the word's right end.
        for (auto [a, b] : phrases) {
            if (visleft(rx, rightSync(i), a) || visleft(rx, b, rightSync(i))) continue;
            univ::setPtr(rx, pl, a);
            univ::setPtr(rx, pr, b);
        }
        EXPECT_NE(univ::ptrOf(pl), nullptr);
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

// A row: the words, W's index, the handler's answer, every word's level
// after it, and the word found_word_ptr names; a word whose stress the
// user marked and the phrase's type where a row says so.
struct Case {
    const char *words;
    size_t w;
    int result;
    const char *after;
    int found;
    int user = -1;
    int type = val::inton_phr_type::u_dot;
};

void runCases(const Handler &h, const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        Stage s(c.words);
        if (s.words.size() != s.n) {
            ADD_FAILURE() << "words and levels differ: " << c.words;
            continue;
        }
        s.phraseOf(0, s.n - 1, c.type);
        if (c.user >= 0) s.user(static_cast<size_t>(c.user));
        EXPECT_EQ(s.run(h, c.w), c.result) << c.words;
        EXPECT_EQ(s.levels(), Stage::levelsOf(c.after)) << c.words;
        EXPECT_EQ(s.found(), c.found) << c.words;
    }
}

TEST(FixedExpressions, Matter) {
    runCases(none(handle_matter),
             {
                 // for THAT matter
                 {"for:prep:0 that:dem/that:0 matter:noun:1", 2, 0, "0 1 0", 1},
                 // the plural after a determiner
                 {"in:prep:0 the:det/def:-2 matters:noun:1", 2, 0, "0 -2 0", 1},
                 // no word before the determiner: case 1 fails, case 2 needs a verb
                 {"the:det/def:-2 matter:noun:1", 1, 94, "-2 1", 1},
                 // after a form of be the noun keeps its stress
                 {"what:pro:0 is:aux/be:0 the:det/def:-2 matter:noun:1", 3, 94, "0 0 -2 1", 3},
                 // so after a negated, unstressed have
                 {"hasn't:aux/hav/-/negat:-1 the:det/def:-2 matter:noun:1", 2, 94, "-1 -2 1", 2},
                 // the plural after a verb
                 {"make:verb:1 matters:noun:1 worse:adj:1", 1, 0, "1 0 1", 1},
                 // but not before a foreign preposition
                 {"make:verb:1 matters:noun:1 de:prep/foreign:0", 1, 94, "1 1 0", 1},
                 // a user's stress mark stays; the handler still succeeds
                 {"for:prep:0 that:dem/that:0 matter:noun:1", 2, 0, "0 1 1", 1, 2},
             });
    // The noun reading goes with the lowered stress.
    Stage s("for:prep:0 that:dem/that:0 matter:verb:1");
    s.phraseOf(0, 2);
    EXPECT_EQ(s.run(none(handle_matter), 2), 0);
    EXPECT_EQ(s.category(2), "noun");
}

TEST(FixedExpressions, WaitAMinute) {
    runCases(
        none(handle_wait_a_minute),
        {
            // lowered at the phrase's end
            {"wait:verb:1 a:det/indef:-2 moment:noun:1", 2, 0, "1 -2 0", 1},
            // before a preposition other than of
            {"wait:verb:1 a:det/indef:-2 moment:noun:1 in:prep:0", 2, 0, "1 -2 0 0", 1},
            // before of: the frame holds, the level stays
            {"wait:verb:1 a:det/indef:-2 moment:noun:1 of:prep/of:0", 2, 0, "1 -2 1 0", 1},
            // minute belongs to the set: the handler claims it and skips a
            {"wait:verb:1 a:det/indef:-2 minute:noun:1", 2, 0, "1 -2 1", 1},
            // the indefinite word first in its phrase: no word before it
            {"a:det/indef:-2 moment:noun:1", 1, 94, "-2 1", 1},
            // not a member of the set
            {"wait:verb:1 a:det/indef:-2 year:noun:1", 2, 94, "1 -2 1", 2},
            // a member followed by a noun is no expression
            {"buy:verb:1 a:det/indef:-2 second:adj:1 car:noun:1", 2, 94, "1 -2 1 1", 2},
            // for a while: the walk goes on before for
            {"rest:verb:1 for:prep:0 a:det/indef:-2 while:noun:1", 3, 0, "1 0 -2 0", 1},
            // a little while at the end
            {"wait:verb:1 a:det/indef:-2 little:adj:1 while:noun:1", 3, 0, "1 -2 1 0", 1},
            // for a short while inside the phrase
            {"for:prep:0 a:det/indef:-2 short:adj:1 while:noun:1 now:adj:1", 3, 0, "0 -2 1 0 1", 0},
            // a while inside the phrase, no for: claimed, unchanged
            {"rest:verb:1 a:det/indef:-2 while:noun:1 here:noun:1", 2, 0, "1 -2 1 1", 1},
            // both readings of the indefinite word: the word before W is taken
            {"for:prep:0 a:det/indef:-2 short:det/indef:-2 while:noun:1", 3, 0, "0 -2 -2 1", 2},
            // a user's stress mark stays
            {"wait:verb:1 a:det/indef:-2 moment:noun:1", 2, 0, "1 -2 1", 1, 2},
        });
    // The frame rebinds the words before W to the indefinite word and the
    // word before it.
    Stage s("wait:verb:1 a:det/indef:-2 little:adj:1 while:noun:1");
    s.phraseOf(0, 3);
    EXPECT_EQ(s.run(none(handle_wait_a_minute), 3), 0);
    EXPECT_EQ(univ::ptrOf(s.g().prev1_left), s.leftSync(1));
    EXPECT_EQ(univ::ptrOf(s.g().prev2_left), s.leftSync(0));
    EXPECT_EQ(univ::ptrOf(s.g().prev2_right), s.rightSync(0));
}

TEST(FixedExpressions, DontFeelWell) {
    const char *dont = "don't:aux/does/-/negat:1";
    auto row = [dont](const std::string &before, const std::string &after) {
        return before + " " + dont + " " + after;
    };
    const std::string rows[] = {
        row("I:pro/subj:0", "feel:verb:1 well:adv:1"),
        row("I:pro/subj:0", "feel:verb:1 so:adv/so:1 well:adv:1"),
        row("I:pro/subj:0", "sing:verb:1 well:adv:1"),
        row("I:pro/subj:0", "feel:verb:1 bad:adj:1"),
    };
    runCases(
        none(handle_dont_feel_well),
        {
            // no degree word: only W is lowered
            {rows[0].c_str(), 3, 0, "0 1 1 0", 2},
            // a degree word goes down with it
            {rows[1].c_str(), 4, 0, "0 1 1 0 0", 2},
            // not before the -ing form
            {"it:pro:0 is:aux/be:-2 not:not:1 looking:verb:1 good:adj:1", 4, 0, "0 -2 1 1 0", 3},
            // no negation
            {"I:pro/subj:0 feel:verb:1 well:adv:1", 2, 94, "0 1 1", 2},
            // a verb that is no verb of sense
            {rows[2].c_str(), 3, 94, "0 1 1 1", 3},
            // a word the expression does not end in
            {rows[3].c_str(), 3, 94, "0 1 1 1", 3},
            // a user's stress mark on the degree word stays
            {rows[1].c_str(), 4, 0, "0 1 1 1 0", 2, 3},
        });
}

TEST(FixedExpressions, ThatWay) {
    runCases(
        none(handle_that_way),
        {
            // a verb of manner: the demonstrative takes the stress
            {"I:pro/subj:0 don't:aux/does/-/negat:1 think:verb:1 that:dem/that:-2 way:noun:1",
             4,
             0,
             "0 1 0 1 0",
             2},
            // this way as well
            {"it:pro:0 works:verb:1 this:dem:0 way:noun:1", 3, 0, "0 0 1 0", 1},
            // a form of be keeps the stress
            {"it:pro:0 has:aux/hav:-2 been:aux/be:-2 that:dem:-2 way:noun:1",
             4,
             0,
             "0 -2 1 -2 0",
             2},
            // a copula keeps it
            {"it:pro:0 seems:verb:1 that:dem:0 way:noun:1", 3, 0, "0 1 0 0", 1},
            // a passive after be keeps it
            {"it:pro:0 was:aux/be:-2 done:verb/ed:1 that:dem:0 way:noun:1", 4, 0, "0 -2 1 0 0", 2},
            // no verb the rules know: fails, but the walk goes on before it
            {"I:pro:0 like:verb:1 that:dem:0 way:noun:1", 3, 94, "0 1 0 1", 1},
            // not at the phrase's end
            {"think:verb:1 that:dem:0 way:noun:1 now:adv:1", 2, 94, "1 0 1 1", 2},
            // no verb before it
            {"the:det:-2 that:dem:0 way:noun:1", 2, 94, "-2 0 1", 2},
        });
}

TEST(FixedExpressions, AtLeast) {
    runCases(none(handle_at_least),
             {
                 // closing the phrase
                 {"at:prep:0 least:adj:1", 1, 0, "0 0", 0},
                 // an object after a preposition before it takes the stress
                 {"for:prep:0 me:pro/obj:-2 at:prep:0 least:adj:1", 3, 0, "0 1 0 0", 2},
                 // an object without the preposition does not
                 {"ask:verb:1 me:pro/obj:-2 at:prep:0 least:adj:1", 3, 0, "1 -2 0 0", 2},
                 // not at the phrase's end
                 {"at:prep:0 least:adj:1 three:numb:1", 1, 94, "0 1 1", 1},
                 // a user's stress mark stays
                 {"at:prep:0 least:adj:1", 1, 0, "0 1", 0, 1},
             });
}

TEST(FixedExpressions, EachOther) {
    runCases(none(handle_each_other),
             {
                 // both words lowered
                 {"they:pro:0 helped:verb:1 each:quant:1 other:other:1", 3, 0, "0 1 0 0", 2},
                 // other of another category
                 {"they:pro:0 helped:verb:1 each:quant:1 other:adj:1", 3, 94, "0 1 1 1", 3},
                 // each must be a word of its own
                 {"they:pro:0 reach:verb:1 other:other:1", 2, 94, "0 1 1", 2},
                 // a user's stress mark on each stays
                 {"they:pro:0 helped:verb:1 each:quant:1 other:other:1", 3, 0, "0 1 1 0", 2, 2},
             });
}

TEST(NowAndThen, OneWordAndItsNeighbours) {
    runCases(both(handle_now_and_then),
             {
                 // then opening the sentence's first phrase
                 {"Then:adv:0 we:pro/subj:0 left:verb:1", 0, 0, "1 0 1", 0},
                 // then before a preposition stays
                 {"then:adv:0 in:prep:0 the:det:-2 morning:noun:1", 0, 0, "0 0 -2 1", 0},
                 // then after if in its own phrase stays
                 {"if:conj:0 you:pro/subj:0 go:verb:1 then:adv:0", 3, 0, "0 0 1 0", 3},
                 // so if ... then stays
                 {"so:conj/so:0 if:conj:0 you:pro:0 go:verb:1 then:adv:0", 4, 0, "0 0 0 1 0", 4},
                 // now closing a phrase after two unstressed words
                 {"it:pro:0 is:aux/be:-2 now:adv:0", 2, 0, "0 -2 1", 2},
                 // now in a wh question
                 {"where:wh:1 are:aux/be:-2 you:pro:1 now:adv:0",
                  3,
                  0,
                  "1 -2 1 1",
                  3,
                  -1,
                  val::inton_phr_type::wh_qm},
                 // now closing a statement after a stressed word
                 {"where:wh:1 are:aux/be:-2 you:pro:1 now:adv:0", 3, 0, "1 -2 1 0", 3},
                 // now opening a phrase before a negated contraction: the next word
                 {"now:adv:0 don't:aux/does/-/negat:0 go:verb:1", 0, 0, "0 1 1", 0},
                 // now before a word of its own
                 {"now:adv:0 wait:verb:0", 0, 0, "0 1", 0},
                 // now with a comma before a stressed word
                 {"now,:adv:0 John:noun:1", 0, 0, "0 1", 0},
                 // now with a comma before a reduced word: nothing after it takes it
                 {"now,:adv:0 the:det:-2 end:noun:1", 0, 0, "1 -2 1", 0},
                 // after from it keeps the stress
                 {"weeks:noun:1 from:prep:0 now:adv:0", 2, 0, "1 0 1", 2},
                 // lowered at the end after a stressed word
                 {"I:pro:0 am:aux/be:-2 busy:adj:1 now:adv:0", 3, 0, "0 -2 1 0", 3},
                 // right now: right in full form, the walk goes on before it
                 {"do:verb:1 it:pro:0 right:adv:1 now:adv:0", 3, 0, "1 0 -1 1", 2},
                 // just now
                 {"he:pro:0 left:verb:1 just:adv:0 now:adv:0", 3, 0, "0 1 -1 1", 2},
                 // now and then as one expression
                 {"every:quant:1 now:adv:0 and:conj:0 then:adv:0", 3, 0, "1 -1 0 1", 1},
                 // then inside the phrase that nothing matches
                 {"we:pro/subj:0 then:adv:0 left:verb:1", 1, 0, "0 1 1", 1},
                 // a user's stress mark stays
                 {"we:pro/subj:0 then:adv:0 left:verb:1", 1, 0, "0 0 1", 1, 1},
                 // another word
                 {"we:pro/subj:0 left:verb:1", 0, 94, "0 1", 0},
             });
}

TEST(NowAndThen, ThenAfterAConditionalPhrase) {
    // Three phrases, [0 .. second) [second .. third) [third ..), each from
    // its first word's left end, so the gap before it lies outside; then
    // opens the third, we eat follows it.
    struct Row {
        const char *what;
        const char *first;  // the first phrase, as the words are written
        const char *tags;
        int level;  // then's, after the handler
    } rows[] = {
        {"if two phrases back", "if you go,", "conj pro verb", 0},
        {"a conjunction and if", "and if you go,", "conj conj pro verb", 0},
        {"perhaps and if", "perhaps if you go,", "adv conj pro verb", 0},
        {"thus and if", "thus if you go,", "adv conj pro verb", 0},
        {"a sentence ended between: its if is not found", "if you go.", "conj pro verb", 1},
        {"no if", "as you go,", "conj pro verb", 1},
    };
    for (const Row &r : rows) {
        const std::string tags = std::string(r.tags) + " pro verb adv pro verb";
        const size_t first = Stage::count(r.tags);
        const size_t words = first + 5;
        Stage s(std::string(r.first) + " we stay, then we eat", tags, std::vector<int>(words, 0));
        s.phraseOf(0, first - 1, val::inton_phr_type::u_comma);
        s.phraseOf(first, first + 1, val::inton_phr_type::u_comma);
        s.phraseOf(first + 2, words - 1);
        EXPECT_EQ(s.run(both(handle_now_and_then), first + 2), 0) << r.what;
        EXPECT_EQ(s.levels()[first + 2], r.level) << r.what;
    }
    // then before a conjunction stays.
    Stage s(
        "as you go, we stay, then if", "conj pro verb pro verb adv conj", {0, 0, 1, 0, 1, 0, 0});
    s.phraseOf(0, 2, val::inton_phr_type::u_comma);
    s.phraseOf(3, 4, val::inton_phr_type::u_comma);
    s.phraseOf(5, 6);
    EXPECT_EQ(s.run(both(handle_now_and_then), 5), 0);
    EXPECT_EQ(s.levels()[5], 0);
}

TEST(NowAndThen, FindAnIfWithoutAPhraseBefore) {
    // An unset boundary: nothing is read, the search fails.
    Stage s("if you go", "conj pro/subj verb", {0, 0, 1});
    s.phraseOf(0, 2);
    VarStruct none{};
    EXPECT_EQ(find_an_if(s.rx, &none), 94);
    // The phrase before ends where this one begins (no link between): then
    // has no phrase end before it, find_an_if is not misled, then is raised.
    Stage t("if you go then we eat", "conj pro/subj verb adv pro/subj verb", {0, 0, 1, 0, 0, 1});
    t.phraseBetween(t.leftSync(0), t.rightSync(2));
    t.phraseBetween(t.rightSync(2), t.rightSync(5));
    EXPECT_EQ(t.run(both(handle_now_and_then), 3), 0);
    EXPECT_EQ(t.levels()[3], 1);
}

TEST(ThisOne, TheWordThatTakesTheStress) {
    runCases(none(handle_this_one),
             {
                 // this ONE: this takes it
                 {"I:pro/subj:0 want:verb:1 this:dem:0 one:pro/one:0", 3, 0, "0 1 1 0", 2},
                 // this one of: nothing changes
                 {"this:dem:0 one:pro/one:0 of:prep:0 yours:pro:1", 1, 0, "0 0 0 1", 1},
                 // that one at the end
                 {"I:pro/subj:0 want:verb:1 that:dem/that:0 one:pro/one:0", 3, 0, "0 1 1 0", 2},
                 // the subject before be
                 {"that:dem:0 is:aux/be:-2 one:pro/one:0", 2, 0, "1 -2 0", 0},
                 // a modal between: W-2 is the modal
                 {"it:pro/subj:0 must:aux/modal:0 be:aux/be:-2 one:pro/one:0", 3, 0, "0 1 -2 0", 0},
                 // have after a negated do
                 {"I:pro/subj:0 don't:aux/does/-/negat:1 have:aux/hav:0 one:pro/one:0",
                  3,
                  0,
                  "0 1 1 0",
                  0},
                 // no before one
                 {"I:pro/subj:0 have:aux/hav:0 no:det:0 one:pro/one:0", 3, 0, "0 0 1 0", 0},
                 // a pronoun, a time word, no
                 {"them:pro:0 now:adv/tim:0 no:det:0 one:pro/one:0", 3, 0, "0 0 1 0", 0},
                 // a pronoun and no
                 {"them:pro:0 no:det:0 one:pro/one:0", 2, 0, "0 1 0", 0},
                 // a one at level -1 is not taken
                 {"I:pro/subj:0 want:verb:1 this:dem:0 one:pro/one:-1", 3, 94, "0 1 0 -1", 3},
                 // not the word one
                 {"I:pro/subj:0 want:verb:1 this:dem:0 cat:noun:0", 3, 94, "0 1 0 0", 3},
                 // no word before it
                 {"one:pro/one:0", 0, 94, "0", 0},
             });
}

TEST(ThisOne, AtThePhrasesEdges) {
    // of opening the next phrase does not stop this one.
    Stage a("I want this one of course", "pro/subj verb dem pro/one prep noun", {0, 1, 0, 0, 0, 1});
    a.phraseOf(0, 3);
    a.phraseOf(4, 5);
    EXPECT_EQ(a.run(none(handle_this_one), 3), 0);
    EXPECT_EQ(a.levels()[2], 1);
    // one opening a phrase whose boundary lies at its own left end: the
    // last word of the phrase before serves as W-1.
    Stage b("I want this one", "pro/subj verb dem pro/one", {0, 1, 0, 0});
    b.phraseBetween(b.leftSync(0), b.leftSync(3));
    b.phraseBetween(b.leftSync(3), b.rightSync(3));
    EXPECT_EQ(b.run(none(handle_this_one), 3), 0);
    EXPECT_EQ(b.levels()[2], 1);
    // A boundary at the right end of the word before stops the look back.
    Stage c("I want this one", "pro/subj verb dem pro/one", {0, 1, 0, 0});
    c.phraseBetween(c.leftSync(0), c.rightSync(2));
    c.phraseBetween(c.rightSync(2), c.rightSync(3));
    EXPECT_EQ(c.run(none(handle_this_one), 3), 94);
    EXPECT_EQ(c.levels()[2], 0);
}

TEST(PhraseInitialWords, DemonstrativesAndQuantifiers) {
    runCases(
        left(handle_phr_initial_funct_wds),
        {
            // a demonstrative before three unstressed words
            {"that:dem/that:0 is:aux/be:-2 what:wh:-1 he:pro:-2 said:verb:1",
             0,
             0,
             "1 -2 -1 -2 1",
             0},
            // a quantifier opening the phrase
            {"all:quant:0 of:prep:-1 it:pro:-2 was:aux:-2", 0, 0, "1 -1 -2 -2", 0},
            // after a conjunction
            {"and:conj:0 these:dem:0 are:aux:-2 not:not:-1 the:det:-2", 1, 0, "0 1 -2 -1 -2", 1},
            // only two words after it
            {"that:dem/that:0 is:aux/be:-2 it:pro:-2", 0, 94, "0 -2 -2", 0},
            // a stressed word among the three
            {"that:dem/that:0 is:aux/be:-2 what:wh:-1 John:noun:1 said:verb:1",
             0,
             94,
             "0 -2 -1 1 1",
             0},
            // neither first nor after a function word
            {"John:noun:1 saw:verb:1 that:dem:0 it:pro:-2 was:aux:-2", 2, 94, "1 1 0 -2 -2", 2},
        });
    // The third word after it opens the next phrase.
    Stage n("that:dem/that:0 is:aux/be:-2 what:wh:-1 he:pro:-2 did:verb:1");
    n.phraseOf(0, 2);
    n.phraseOf(3, 4);
    EXPECT_EQ(n.run(left(handle_phr_initial_funct_wds), 0), 94);
    EXPECT_EQ(n.levels()[0], 0);
    // that opening the phrase after a comma phrase is left to the next
    // handler; after a full stop it is raised.
    for (int type : {val::inton_phr_type::u_comma, val::inton_phr_type::u_dot}) {
        Stage s(
            "he:pro:0 said:verb:1 that:dem/that:0 is:aux/be:-2 what:wh:-1 he:pro:-2 did:verb:1");
        s.phraseOf(0, 1, type);
        s.phraseOf(2, 6);
        const bool comma = type == val::inton_phr_type::u_comma;
        EXPECT_EQ(s.run(left(handle_phr_initial_funct_wds), 2), comma ? 94 : 0);
        EXPECT_EQ(s.levels()[2], comma ? 0 : 1);
    }
}

TEST(PhraseInitialWords, WhWords) {
    const int wh = val::inton_phr_type::wh_qm;
    runCases(
        left(handle_phr_initial_wh),
        {
            // whom after a preposition
            {"to:prep:0 whom:wh:0 it:pro:0 was:aux:0", 1, 0, "0 1 0 0", 1},
            // which after a preposition
            {"in:prep:0 which:wh:0 we:pro:0 live:verb:0", 1, 0, "0 1 0 0", 1},
            // a wh question's first word
            {"where:wh:0 did:aux:0 you:pro:0 go:verb:0", 0, 0, "1 0 0 0", 0, -1, wh},
            // after a conjunction and an adverb
            {"and:conj:0 so:adv:0 where:wh:0 did:aux:0", 2, 0, "0 0 1 0", 2, -1, wh},
            // what keeps its level
            {"what:wh:0 did:aux:0 you:pro:0 do:verb:0", 0, 0, "0 0 0 0", 0, -1, wh},
            // how keeps it
            {"how:wh:0 did:aux:0 it:pro:0 go:verb:0", 0, 0, "0 0 0 0", 0, -1, wh},
            // how many, how much, how come
            {"how:wh:0 many:quant:0 came:verb:0", 0, 0, "1 0 0", 0, -1, wh},
            {"how:wh:0 much:quant:0 is:aux:0 it:pro:0", 0, 0, "1 0 0 0", 0, -1, wh},
            {"how:wh:0 come:verb:0 you:pro:0 left:verb:0", 0, 0, "1 0 0 0", 0, -1, wh},
            // how many must end a word
            {"how:wh:0 manyfold:adj:0", 0, 0, "0 0", 0, -1, wh},
            // not a wh question
            {"where:wh:0 you:pro:0 go:verb:0", 0, 94, "0 0 0", 0},
            // three words before it
            {"and:conj:0 so:adv:0 then:adv:0 where:wh:0 did:aux:0", 3, 94, "0 0 0 0 0", 3, -1, wh},
        });
}

}  // namespace fixed_expression_tests
