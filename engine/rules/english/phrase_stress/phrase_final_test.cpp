// The phrase-stress handlers of phrase_final.cpp and
// phrase_final_pronouns.cpp on fixture sentences: every word tagged and
// given a level by hand, phrases laid over the words, the neighbours bound
// as the driver binds them (the words before W, the words after it inside
// its phrase), found_word_ptr at W; then one handler, its result, the
// levels it left and where the walk would go on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rules_english/phrase_stress.h>

#include "../word_classes/testsupport/fixture_rig.h"

namespace phrase_final_test {

using english_categories::Fixture;

// The handler under test with the ends of W's phrase.
using Handler = std::function<int(Rulix_This_Struct *, VarStruct *, VarStruct *)>;

Handler none(int (*h)(Rulix_This_Struct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *, VarStruct *) { return h(rx); };
}
Handler left(int (*h)(Rulix_This_Struct *, VarStruct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *pl, VarStruct *) { return h(rx, pl); };
}
Handler right(int (*h)(Rulix_This_Struct *, VarStruct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *, VarStruct *pr) { return h(rx, pr); };
}
Handler both(int (*h)(Rulix_This_Struct *, VarStruct *, VarStruct *)) {
    return [h](Rulix_This_Struct *rx, VarStruct *pl, VarStruct *pr) { return h(rx, pl, pr); };
}

struct Phrase {
    size_t first, last;
    const char *type;  // inton_phr.type by name
};

struct Case {
    const char *text;
    std::vector<const char *> tags;  // per word: "category/subcat/number/contrac"
    std::vector<int> levels;         // per word, before
    size_t w;                        // the current word
    int result;
    std::vector<int> want;             // per word, after
    int found;                         // the word found_word_ptr is left at
    std::vector<Phrase> phrases = {};  // none: one phrase of type "." over all
    int userStress = -1;               // a word annotated str by the user
};

struct Outcome {
    int result;
    std::vector<int> levels;
    int found;  // the index of the word that begins at found_word_ptr, -1 none
};

void setPhraseType(Fixture &f, size_t first, const char *type) {
    RObj tok = rxRightOf(f.rx, f.leftSync(first), stm::inton_phr);
    const int v = chartValueIndex(stm::inton_phr, fld::inton_phr::type, type);
    ASSERT_GE(v, 0) << type;
    rulixPutField(stm::inton_phr, fld::inton_phr::type, TFLDS(tok), v);
}

Outcome runCase(const Case &c, const Handler &h) {
    Fixture f(c.text);
    const size_t n = f.words.size();
    EXPECT_EQ(n, c.tags.size()) << c.text;
    EXPECT_EQ(n, c.levels.size()) << c.text;
    for (size_t i = 0; i < n && i < c.tags.size(); i++) f.tag(i, c.tags[i]);
    for (size_t i = 0; i < n && i < c.levels.size(); i++)
        f.set(i, fld::word::stress_level, c.levels[i]);
    if (c.userStress >= 0) f.set(c.userStress, fld::word::annot, val::word_annot::str);
    std::vector<Phrase> phrases = c.phrases;
    if (phrases.empty()) phrases.push_back({0, n - 1, "."});
    size_t pf = 0, pLast = n - 1;
    for (const Phrase &p : phrases) {
        EXPECT_TRUE(f.phrase(p.first, p.last)) << c.text;
        setPhraseType(f, p.first, p.type);
        if (c.w >= p.first && c.w <= p.last) pf = p.first, pLast = p.last;
    }
    f.current(c.w);
    RuleGlobals &g = f.g();
    VarStruct *prevs[][2] = {{&g.prev1_left, &g.prev1_right},
                             {&g.prev2_left, &g.prev2_right},
                             {&g.prev3_left, &g.prev3_right}};
    VarStruct *nexts[][2] = {{&g.next1_left, &g.next1_right},
                             {&g.next2_left, &g.next2_right},
                             {&g.next3_left, &g.next3_right}};
    for (size_t k = 0; k < 3; k++) {
        const bool hasPrev = c.w >= k + 1, hasNext = c.w + k + 1 <= pLast;
        univ::setPtr(f.rx, *prevs[k][0], hasPrev ? f.leftSync(c.w - k - 1) : nullptr);
        univ::setPtr(f.rx, *prevs[k][1], hasPrev ? f.rightSync(c.w - k - 1) : nullptr);
        univ::setPtr(f.rx, *nexts[k][0], hasNext ? f.leftSync(c.w + k + 1) : nullptr);
        univ::setPtr(f.rx, *nexts[k][1], hasNext ? f.rightSync(c.w + k + 1) : nullptr);
    }
    univ::setPtr(f.rx, g.found_word_ptr, f.leftSync(c.w));
    Outcome r;
    r.result = h(f.rx, f.left(pf), f.right(pLast));
    for (size_t i = 0; i < n; i++) r.levels.push_back(f.stress(i));
    r.found = -1;
    RObj at = univ::ptrOf(g.found_word_ptr);
    for (size_t i = 0; i < n; i++)
        if (at == f.leftSync(i)) r.found = static_cast<int>(i);
    for (auto &pair : prevs)
        for (VarStruct *v : pair) univ::setPtr(f.rx, *v, nullptr);
    for (auto &pair : nexts)
        for (VarStruct *v : pair) univ::setPtr(f.rx, *v, nullptr);
    univ::setPtr(f.rx, g.found_word_ptr, nullptr);
    return r;
}

void check(const std::vector<Case> &cases, const Handler &h) {
    for (const Case &c : cases) {
        const Outcome r = runCase(c, h);
        EXPECT_EQ(r.result, c.result) << c.text;
        EXPECT_EQ(r.levels, c.want) << c.text;
        EXPECT_EQ(r.found, c.found) << c.text;
    }
}

// Tags used below.
const char *const kSubj = "pro/subj";
const char *const kObj = "pro/obj";
const char *const kIt = "pro/subj_obj";
const char *const kModal = "aux/modal/-/no";
const char *const kBe = "aux/be/-/no";
const char *const kHave = "aux/hav/-/no";
const char *const kNoun = "noun/non";
const char *const kVerb = "verb/non";
const char *const kAdj = "adj/non";

TEST(PhraseFinal, SoAndToo) {
    check(
        {
            // I can too: the modal and too both stressed.
            {"I can too", {kSubj, kModal, "adv/too"}, {-1, -1, -1}, 2, 0, {-1, 1, 1}, 1},
            // he does so: does takes the stress, so keeps its level.
            {"he does so", {kSubj, "aux/does/-/no", "adv/so"}, {-1, -1, -1}, 2, 0, {-1, 1, -1}, 1},
            // a contracted auxiliary: the neighbours' levels decide too.
            {"he 's too", {kSubj, "aux/be/-/auxil", "adv/too"}, {-1, -1, -1}, 2, 0, {-1, -1, 1}, 2},
            {"big vans too", {kAdj, kNoun, "adv/too"}, {1, 1, -1}, 2, 0, {1, 1, 1}, 2},
            {"too big", {"adv/too", kAdj}, {-1, 1}, 0, 0, {1, 1}, 0},
            {"red too big", {kAdj, "adv/too", kAdj}, {1, -1, 1}, 1, 0, {1, 0, 1}, 1},
            // so not at the end: handled without a change; at the end it fails.
            {"so big", {"adv/so", kAdj}, {-1, 1}, 0, 0, {-1, 1}, 0},
            {"I think so", {kSubj, kVerb, "adv/so"}, {-1, 1, -1}, 2, 94, {-1, 1, -1}, 2},
            {"big car", {kAdj, kNoun}, {1, -1}, 1, 94, {1, -1}, 1},
        },
        none(handle_so_and_too));
}

TEST(PhraseFinal, Since) {
    check(
        {
            {"it has since gone",
             {kIt, kHave, "conj/subord", kVerb},
             {-1, -1, -1, 1},
             2,
             0,
             {-1, -1, 1, 1},
             1},
            // before a pronoun or a time word: only after an auxiliary have.
            {"has since the war",
             {kHave, "conj/subord", "det/def", kNoun},
             {-1, -1, -1, 1},
             1,
             0,
             {-1, 1, -1, 1},
             0},
            {"has since the day",
             {"verb/hav/-/no", "conj/subord", "det/def", kNoun},
             {-1, -1, -1, 1},
             1,
             0,
             {-1, -1, -1, 1},
             0},
            // a negated have: not the first case; nothing else applies.
            {"hasn't since gone",
             {"aux/hav/-/negat", "conj/subord", kVerb},
             {-1, -1, 1},
             1,
             0,
             {-1, -1, 1},
             1},
            {"ever since", {"adv/non", "conj/subord"}, {1, -1}, 1, 0, {1, 1}, 1},
            {"since when", {"conj/subord", "wh/non"}, {-1, -1}, 0, 0, {1, -1}, 0},
            {"because", {"conj/subord"}, {-1}, 0, 94, {-1}, 0},
        },
        none(handle_since));
}

TEST(PhraseFinal, ModalPrepAndAlwaysNever) {
    check(
        {
            {"you can in", {kIt, kModal, "prep/non"}, {-1, -1, -1}, 1, 0, {-1, 1, -1}, 1},
            {"you can go", {kIt, kModal, kVerb}, {-1, -1, 1}, 1, 94, {-1, -1, 1}, 1},
        },
        none(handle_modal_prep));
    check(
        {
            {"I always have", {kSubj, "adv/non", kHave}, {-1, 1, -1}, 2, 0, {-1, 1, 1}, 1},
            {"he never could have been",
             {kSubj, "adv/non", kModal, kHave, kBe},
             {-1, 1, -1, -1, -1},
             2,
             0,
             {-1, 1, 1, -1, -1},
             1},
            // a negated auxiliary after W: the construction fails.
            {"he never will haven't",
             {kSubj, "adv/non", kModal, "aux/hav/-/negat"},
             {-1, 1, -1, -1},
             2,
             94,
             {-1, 1, -1, -1},
             2},
            {"I always have it",
             {kSubj, "adv/non", kHave, kIt},
             {-1, 1, -1, -1},
             2,
             94,
             {-1, 1, -1, -1},
             2},
        },
        none(handle_always_and_never));
}

TEST(PhraseFinal, Demonstratives) {
    check(
        {
            // so am I: the auxiliary drops to -1, the pronoun rises.
            {"so am I", {"adv/so", kBe, kSubj}, {-1, -1, -1}, 2, 0, {-1, -1, 1}, 0},
            {"nor is that", {"conj/coord", kBe, "dem/that"}, {-1, -2, -1}, 2, 0, {-1, -1, 1}, 0},
            // a demonstrative first in its phrase and last in the sentence.
            {"before that", {"prep/non", "dem/that"}, {-1, -1}, 1, 0, {-1, 1}, 0},
            {"and that", {"conj/coord", "dem/that"}, {-1, -1}, 1, 94, {-1, -1}, 1},
            // without room around it the demonstrative is lowered (the rhythm
            // rule's own answer below).
            {"and this is big",
             {"conj/coord", "dem/non", kBe, kAdj},
             {1, -1, -1, 1},
             1,
             0,
             {1, 0, -1, 1},
             1},
            // after a be the opening contexts decide: a question's final
            // demonstrative after is takes no stress here.
            {"where is this",
             {"wh/non", kBe, "dem/non"},
             {-1, -1, -1},
             2,
             94,
             {-1, -1, -1},
             2,
             {{0, 2, "wh?"}}},
        },
        left(handle_dem));
    check(
        {
            {"just like this",
             {"adv/non", "prep/lik", "dem/non"},
             {1, -1, -1},
             2,
             0,
             {1, -1, -1},
             2},
            // like first in the phrase: no W-2.
            {"like this", {"prep/lik", "dem/non"}, {-1, -1}, 1, 94, {-1, -1}, 1},
        },
        none(handle_like_this));
    check(
        {
            {"not this", {"not/non", "dem/non"}, {-1, -1}, 1, 0, {-1, 1}, 0},
            {"even so", {"adv/non", "adv/so"}, {1, -1}, 1, 0, {1, 1}, 0},
            {"not this one", {"not/non", "dem/non", kNoun}, {-1, -1, 1}, 1, 94, {-1, -1, 1}, 1},
        },
        none(handle_not_this));
}

TEST(PhraseFinal, DemonstrativeLeftToTheRhythmRule) {
    // this before is: level 1 exactly when the rhythm rule raises it on
    // the same sentence, else 0; the handler succeeds either way.
    const Case c = {
        "and this is it", {"conj/coord", "dem/non", kBe, kIt}, {-1, -1, -1, -1}, 1, 0, {}, 1};
    const Outcome rhythm = runCase(c, [](Rulix_This_Struct *rx, VarStruct *, VarStruct *) {
        RuleGlobals &g = *ruleGlobals(rx);
        return priority1_str_situation(rx, &g.word_left, &g.word_right);
    });
    const Outcome r = runCase(c, left(handle_dem));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.levels, (std::vector<int>{-1, rhythm.result == 0 ? 1 : 0, -1, -1}));
    EXPECT_EQ(r.found, 1);
}

TEST(PhraseFinal, Comparisons) {
    check(
        {
            // taller than he is: the subject pronoun takes the stress.
            {"he is taller than he is",
             {kSubj, kBe, kAdj, "conj/than", kSubj, kBe},
             {-1, -1, 1, -1, -1, -1},
             5,
             0,
             {-1, -1, 1, -1, 1, -1},
             4},
            // a negated final auxiliary: no frame.
            {"taller than he isn't",
             {kAdj, "conj/than", kSubj, "aux/be/-/negat"},
             {1, -1, -1, -1},
             3,
             94,
             {1, -1, -1, -1},
             3},
            // the opener right before W cannot be X: the search goes on.
            {"big as it is than is",
             {kAdj, "conj/as", kIt, kBe, "conj/than", kBe},
             {1, -1, -1, -1, -1, -1},
             5,
             94,
             {1, -1, -1, -1, -1, -1},
             5},
            // as big as he isn't: the pronoun, and a stressed second as drops.
            {"as big as he really is",
             {"conj/as", kAdj, "conj/as", kSubj, "adv/non", kBe},
             {-1, 1, 1, -1, -1, -1},
             5,
             0,
             {-1, 1, 0, 1, -1, -1},
             3},
            // a verb followed only by negative levels: nothing marked.
            {"I left because he said it was",
             {kSubj, kVerb, "conj/subord", kSubj, kVerb, kIt, kBe},
             {-1, 1, -1, -1, 1, -1, -1},
             6,
             0,
             {-1, 1, -1, -1, 1, -1, -1},
             4},
            // the opener is the first word: no Y.
            {"because he said it was",
             {"conj/subord", kSubj, kVerb, kIt, kBe},
             {-1, -1, 1, -1, -1},
             4,
             94,
             {-1, -1, 1, -1, -1},
             4},
            // than we could have: the modal.
            {"more money than we could have",
             {"adv/non", kNoun, "conj/than", kSubj, kModal, kHave},
             {1, 1, -1, -1, -1, -1},
             5,
             0,
             {1, 1, -1, -1, 1, -1},
             4},
            // than after a word that opens no comparison.
            {"the money than we could have",
             {"det/def", kNoun, "conj/than", kSubj, kModal, kHave},
             {-1, 1, -1, -1, -1, -1},
             5,
             94,
             {-1, 1, -1, -1, -1, -1},
             5},
        },
        right(handle_better_than));
}

TEST(PhraseFinal, IsComma) {
    const std::vector<Phrase> commas = {{0, 1, ","}, {2, 3, ","}};
    check(
        {
            {"if it is, we go",
             {"conj/subord", kIt, kBe, kSubj, kVerb},
             {-1, -1, -1, -1, 1},
             2,
             0,
             {-1, -1, 1, -1, 1},
             2,
             {{0, 2, ","}, {3, 4, ","}}},
            // the next phrase is of another type.
            {"if it is, we go",
             {"conj/subord", kIt, kBe, kSubj, kVerb},
             {-1, -1, -1, -1, 1},
             2,
             94,
             {-1, -1, -1, -1, 1},
             2,
             {{0, 2, ","}, {3, 4, "."}}},
            // the last phrase: none follows.
            {"if it is",
             {"conj/subord", kIt, kBe},
             {-1, -1, -1},
             2,
             94,
             {-1, -1, -1},
             2,
             {{0, 2, ","}}},
        },
        both(handle_is_comma));
    (void)commas;
}

TEST(PhraseFinal, PhraseFinalModal) {
    check(
        {
            {"yes I can", {"interj/non", kSubj, kModal}, {1, -1, -1}, 2, 0, {1, -1, 1}, 1},
            {"I really will", {kSubj, "adv/non", kModal}, {-1, 1, -1}, 2, 0, {-1, 1, 1}, 0},
            // maybe you can: the modal keeps its level, the walk goes on before
            // maybe.
            {"and maybe you can",
             {"conj/coord", "adv/non", kIt, kModal},
             {-1, 1, -1, -1},
             3,
             0,
             {-1, 1, -1, -1},
             1},
            {"whatever you can", {"wh/non", kIt, kModal}, {-1, -1, -1}, 2, 0, {-1, -1, -1}, 0},
            {"that could", {"dem/that", kModal}, {-1, -1}, 1, 94, {-1, -1}, 1},
            {"those could", {"dem/non", kModal}, {-1, -1}, 1, 0, {-1, 1}, 0},
            // first in its phrase: the word before serves as W-1 when the
            // boundary lies at W's left end only, not when it lies at the end
            // of the word before.
            {"I can", {kSubj, kModal}, {-1, -1}, 1, 0, {-1, 1}, 0, {{1, 1, "."}}},
            {"I can", {kSubj, kModal}, {-1, -1}, 1, 94, {-1, -1}, 1, {{0, 0, "."}, {1, 1, "."}}},
            // the first word of the sentence: no word before it.
            {"can", {kModal}, {-1}, 0, 94, {-1}, 0},
            // not phrase-final.
            {"I can go", {kSubj, kModal, kVerb}, {-1, -1, 1}, 1, 94, {-1, -1, 1}, 1},
        },
        right(handle_phr_final_modal));
}

TEST(PhraseFinal, PhraseFinalInfinitive) {
    check(
        {
            // a following have with a positive level is reduced.
            {"I have to have",
             {kSubj, kHave, "prep/inf", kHave},
             {-1, -1, -1, 1},
             1,
             0,
             {-1, 1, -1, -2},
             1},
            {"I have to be",
             {kSubj, kHave, "prep/inf", kBe},
             {-1, -1, -1, -1},
             1,
             0,
             {-1, 1, -1, -1},
             1},
            {"I have to go",
             {kSubj, kHave, "prep/inf", kVerb},
             {-1, -1, -1, 1},
             1,
             94,
             {-1, -1, -1, 1},
             1},
        },
        none(handle_phr_final_infinitive));
}

TEST(PhraseFinal, HaveBeen) {
    check(
        {
            // how nice it has been: the wh word, not the be.
            {"how nice it is", {"wh/non", kAdj, kIt, kBe}, {-1, 1, -1, -1}, 3, 0, {1, 1, -1, 0}, 2},
            // a comma phrase with a final be: no change.
            {"it would have been, he",
             {kIt, kModal, kHave, kBe, kSubj},
             {-1, -1, -1, -1, -1},
             3,
             0,
             {-1, -1, -1, 1, -1},
             1,
             {{0, 3, ","}, {4, 4, "."}}},
            {"it may have been, he",
             {kIt, "verb/non", kHave, kBe, kSubj},
             {-1, -1, -1, -1, -1},
             3,
             0,
             {-1, -1, -1, -1, -1},
             1,
             {{0, 3, ","}, {4, 4, "."}}},
            {"I have it", {kSubj, kHave, kIt}, {-1, -1, -1}, 1, 0, {-1, 1, -1}, 0},
            {"couldn't have", {"aux/modal/-/negat", kHave}, {1, -1}, 1, 0, {1, 1}, 0},
            {"I have gone", {kSubj, kHave, kVerb}, {-1, -1, 1}, 1, 94, {-1, -1, 1}, 1},
        },
        both(handle_have_been));
}

TEST(PhraseFinal, TagQuestions) {
    const std::vector<Phrase> tag = {{0, 2, ","}, {3, 4, "?"}};
    check(
        {
            {"it is cold, isn't it",
             {kIt, kBe, kAdj, "aux/be/-/negat", kIt},
             {-1, -1, 1, -1, -1},
             3,
             0,
             {-1, -1, 1, 1, -1},
             3,
             tag},
            // a negated contraction with no category yet.
            {"it is cold, isn't it",
             {kIt, kBe, kAdj, "undef/non", kIt},
             {-1, -1, 1, 0, -1},
             3,
             0,
             {-1, -1, 1, 1, -1},
             3,
             tag},
            {"it is cold, very it",
             {kIt, kBe, kAdj, "undef/non", kIt},
             {-1, -1, 1, 0, -1},
             3,
             94,
             {-1, -1, 1, 0, -1},
             3,
             tag},
            // the pronoun of the tag: W must begin the phrase.
            {"it is cold, isn't it",
             {kIt, kBe, kAdj, "aux/be/-/negat", kIt},
             {-1, -1, 1, -1, -1},
             4,
             94,
             {-1, -1, 1, -1, -1},
             4,
             tag},
            // a contracted auxiliary.
            {"it is cold, 's it",
             {kIt, kBe, kAdj, "aux/be/-/auxil", kIt},
             {-1, -1, 1, -1, -1},
             3,
             94,
             {-1, -1, 1, -1, -1},
             3,
             tag},
        },
        both(handle_tag_questions));
}

TEST(PhraseFinal, PronounAndBe) {
    check(
        {
            // frame B, a statement: the pronoun.
            {"and so is he",
             {"conj/coord", "adv/so", kBe, kSubj},
             {-1, -1, -1, -1},
             3,
             0,
             {-1, -1, -1, 1},
             2},
            // frame B in a question: the auxiliary.
            {"can you", {kModal, kIt}, {-1, -1}, 1, 0, {1, -1}, 0, {{0, 1, "?"}}},
            // frame B in a wh question: the wh rule stresses the auxiliary.
            {"where is it",
             {"wh/non", kBe, kIt},
             {-1, -1, -2},
             2,
             0,
             {-1, 1, -2},
             1,
             {{0, 2, "wh?"}}},
            // frame A: than he is.
            {"than he is", {"conj/than", kSubj, kBe}, {-1, -1, -1}, 2, 0, {-1, 1, -1}, 0},
            // than it is: the final be.
            {"than it is", {"conj/than", kIt, kBe}, {-1, -1, -1}, 2, 0, {-1, -1, 1}, 0},
            // have you been: no change.
            {"have you been", {kHave, kIt, kBe}, {-1, -1, -1}, 2, 0, {-1, -1, -1}, 0},
        },
        both(handle_phr_final_pronoun_be));
}

TEST(PhraseFinal, WhAuxiliary) {
    check(
        {
            // where is it?: the auxiliary.
            {"where is it",
             {"wh/non", kBe, kIt},
             {-1, -1, -1},
             2,
             0,
             {-1, 1, -1},
             1,
             {{0, 2, "wh?"}}},
            // how are you?: you.
            {"how are you",
             {"wh/non", kBe, kIt},
             {-1, -1, -1},
             2,
             0,
             {-1, -1, 1},
             1,
             {{0, 2, "wh?"}}},
            // how much it is: the auxiliary of the embedded clause.
            {"I know how much it is",
             {kSubj, kVerb, "wh/non", "adv/non", kIt, kBe},
             {-1, 1, -1, 1, -1, -1},
             5,
             0,
             {-1, 1, -1, 1, -1, 1},
             4},
            // which one it was: one is stressed too.
            {"which one it was",
             {"wh/non", "pro/one", kIt, kBe},
             {-1, -1, -1, -1},
             3,
             0,
             {-1, 1, -1, 1},
             2},
            {"he is", {kSubj, kBe}, {-1, -1}, 1, 94, {-1, -1}, 1},
        },
        right(handle_wh_phr_final_aux));
}

TEST(PhraseFinal, PhraseFinalBe) {
    check(
        {
            {"let it be", {kVerb, kIt, "aux/be/-/no"}, {1, -1, -1}, 2, 0, {1, -1, 1}, 2},
            {"it must be", {kIt, kModal, kBe}, {-1, -1, -1}, 2, 0, {-1, -1, 1}, 2},
            {"you must be", {kIt, kModal, "verb/be/-/no"}, {-1, -1, -1}, 2, 0, {-1, -1, 1}, 2},
            {"I am", {kSubj, "aux/be/-/no"}, {-1, -1}, 1, 0, {-1, 1}, 0},
            {"she sure is", {kSubj, kAdj, kBe}, {-1, 1, -1}, 2, 0, {-1, 1, 1}, 0},
            {"happy he is", {kAdj, kSubj, kBe}, {1, -1, -1}, 2, 0, {1, -1, -1}, 0},
            // a reduced final be is said in full, and the handler fails.
            {"the cat is", {"det/def", kNoun, kBe}, {-1, 1, -2}, 2, 94, {-1, 1, -1}, 2},
        },
        none(handle_phr_final_be));
}

TEST(PhraseFinal, NotMeAndAsIs) {
    check(
        {
            {"not me", {"not/non", kObj}, {-1, -1}, 1, 0, {-1, 1}, 0},
            {"not big", {"not/non", kAdj}, {-1, 1}, 1, 94, {-1, 1}, 1},
        },
        none(handle_not_me));
    check(
        {
            {"sold as is", {kVerb, "conj/as", kBe}, {1, -1, -1}, 2, 0, {1, 0, 1}, 1},
            {"sold as it is",
             {kVerb, "conj/as", kIt, kBe},
             {1, -1, -1, -1},
             3,
             94,
             {1, -1, -1, -1},
             3},
        },
        none(handle_as_is));
}

TEST(PhraseFinal, PhraseFinalPronoun) {
    check(
        {
            {"what about him", {"wh/non", "prep/non", kObj}, {-1, -1, -1}, 2, 0, {-1, -1, 1}, 1},
            {"what about it", {"wh/non", "prep/non", kIt}, {-1, -1, -1}, 2, 0, {-1, 1, -1}, 1},
            {"how about that",
             {"wh/non", "prep/non", "dem/that"},
             {-1, -1, -1},
             2,
             0,
             {-1, 1, -1},
             1},
            {"give it to me",
             {kVerb, kIt, "prep/non", kObj},
             {1, -1, -1, -1},
             3,
             0,
             {1, -1, -1, 1},
             1},
            // a subject pronoun in a statement, and in a question (fails).
            {"than I", {"conj/than", kSubj}, {-1, -1}, 1, 0, {-1, 1}, 1},
            {"than I", {"conj/than", kSubj}, {-1, -1}, 1, 94, {-1, -1}, 1, {{0, 1, "?"}}},
            {"this and that",
             {"dem/non", "conj/coord", "dem/that"},
             {-1, -1, -1},
             2,
             0,
             {-1, -1, 1},
             2},
            // the object after and ends its phrase: the next phrase's first word
            // decides.
            {"him and me big",
             {kObj, "conj/coord", kObj, kAdj},
             {-1, -1, -1, 1},
             2,
             94,
             {-1, -1, -1, 1},
             2,
             {{0, 2, "."}, {3, 3, "."}}},
            {"him and me go",
             {kObj, "conj/coord", kObj, kVerb},
             {-1, -1, -1, 1},
             2,
             0,
             {-1, -1, 1, 1},
             2,
             {{0, 2, "."}, {3, 3, "."}}},
            {"and look at it",
             {"conj/coord", kVerb, "prep/non", kIt},
             {-1, -1, -1, -1},
             3,
             0,
             {-1, -1, 1, -1},
             3},
            {"and look at them",
             {"conj/coord", kVerb, "prep/non", kObj},
             {-1, -1, -1, -1},
             3,
             0,
             {-1, -1, -1, 1},
             3},
            {"and some of them",
             {"conj/coord", "quant/some", "prep/of", kObj},
             {-1, -1, -1, -1},
             3,
             0,
             {-1, 1, -1, -1},
             3},
            {"we have them", {kSubj, kHave, kObj}, {-1, -1, -1}, 1, 0, {-1, 1, -1}, 1},
            // a user's stress mark stays, and the handler still succeeds.
            {"not for me",
             {"not/non", "prep/non", kObj},
             {-1, -1, -1},
             2,
             0,
             {-1, -1, -1},
             2,
             {},
             2},
        },
        left(handle_phr_final_pronoun));
}

}  // namespace phrase_final_test
