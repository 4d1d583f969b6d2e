// The phrase-stress handlers for auxiliaries, get, quantifiers, do, just,
// here and there and pronouns on fixture phrases: each word tagged and
// given its level by hand, the current word's neighbours found as the
// driver finds them, then the handler's answer, every word's level after
// it, and where the walk goes on (found_word_ptr).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rules_english/phrase_stress.h>
#include <rules_universal/procedures.h>

#include "../word_classes/testsupport/fixture_rig.h"

namespace auxp_stress_test {

using english_categories::Fixture;

enum Handler {
    modal_negat,
    aux_aux,
    get,
    quant,
    do_words,
    just,
    here_and_there,
    stressed_pronouns,
    pro2_cases,
};

// A phrase over the whole sentence; word `current` is W, its neighbours
// found by set_adjacent_word_ptrs (three each side) and found_word_ptr at
// its left end, as the driver leaves them before a handler.
struct StressRig : Fixture {
    // split: the phrase ends after that word and another one follows.
    StressRig(const std::string &text, const std::string &tags, const std::vector<int> &levels,
              size_t split = 0)
        : Fixture(text) {
        std::stringstream in(tags);
        std::string t;
        for (size_t i = 0; in >> t; i++) tag(i, t);
        for (size_t i = 0; i < levels.size(); i++) set(i, fld::word::stress_level, levels[i]);
        if (split) {
            phrase(0, split);
            phrase(split + 1, words.size() - 1);
        } else {
            phrase(0, words.size() - 1);
        }
        last = split ? split : words.size() - 1;
    }
    size_t last;
    ~StressRig() {
        RuleGlobals &gl = g();
        for (VarStruct *v : {&gl.prev2_left,
                             &gl.prev2_right,
                             &gl.prev3_left,
                             &gl.prev3_right,
                             &gl.next2_left,
                             &gl.next2_right,
                             &gl.next3_left,
                             &gl.next3_right,
                             &gl.found_word_ptr})
            univ::setPtr(rx, *v, nullptr);
    }
    int run(Handler h, size_t w) {
        current(w);
        VarStruct three{};
        univ::setShort(three, 3);
        set_adjacent_word_ptrs(rx, &three, &three);
        univ::setPtr(rx, g().found_word_ptr, leftSync(w));
        VarStruct *pl = left(0), *pr = right(last);
        switch (h) {
        case modal_negat:
            return handle_modal_negat(rx, pl);
        case aux_aux:
            return handle_aux_aux(rx);
        case get:
            return handle_get(rx);
        case quant:
            return handle_quant(rx, pl, pr);
        case do_words:
            return handle_do_words(rx, pl, pr);
        case just:
            return handle_just(rx);
        case here_and_there:
            return handle_here_and_there(rx, pr);
        case stressed_pronouns:
            return handle_stressed_pronouns(rx);
        case pro2_cases:
            return handle_pro2_cases(rx, pr);
        }
        return -1;
    }
    std::vector<int> levels() const {
        std::vector<int> out;
        for (size_t i = 0; i < words.size(); i++) out.push_back(stress(i));
        return out;
    }
    // The word whose left end found_word_ptr holds; -1 for another place.
    int found() const {
        RObj at = univ::ptrOf(const_cast<StressRig *>(this)->g().found_word_ptr);
        for (size_t i = 0; i < words.size(); i++)
            if (at == leftSync(i)) return static_cast<int>(i);
        return -1;
    }
};

struct Case {
    const char *text;
    const char *tags;
    std::vector<int> before;
    size_t w;
    int result;
    std::vector<int> after;
    int found;  // the word found_word_ptr is left at
};

// Runs one handler on each case.
void check(Handler handler, const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        StressRig r(c.text, c.tags, c.before);
        EXPECT_EQ(r.run(handler, c.w), c.result) << c.text;
        EXPECT_EQ(r.levels(), c.after) << c.text;
        EXPECT_EQ(r.found(), c.found) << c.text;
    }
}

TEST(AuxiliaryStress, NegatedModalsAndAuxiliarySequences) {
    check(modal_negat,
          {
              // A negated modal right after its subject is stressed.
              {"i can't go", "pro/subj aux/modal/-/negat verb", {-1, -1, 2}, 1, 0, {-1, 1, 2}, 0},
              // After a noun subject it is left to the later handlers.
              {"john can't go",
               "noun/proper aux/modal/-/negat verb",
               {1, -1, 2},
               1,
               94,
               {1, -1, 2},
               1},
              // The subject must stand before it inside the phrase.
              {"can't go", "aux/modal/-/negat verb", {-1, 2}, 0, 94, {-1, 2}, 0},
              // A subject-or-object pronoun opening the phrase after a conjunction.
              {"and you can't go",
               "conj/coord pro/subj_obj aux/modal/-/negat verb",
               {-2, -1, -1, 2},
               2,
               0,
               {-2, -1, 1, 2},
               0},
              // ... but not after another word.
              {"tell you can't go",
               "verb pro/subj_obj aux/modal/-/negat verb",
               {1, -1, -1, 2},
               2,
               94,
               {1, -1, -1, 2},
               2},
              // A positive modal is no case of it.
              {"i can go", "pro/subj aux/modal verb", {-1, -1, 2}, 1, 94, {-1, -1, 2}, 1},
          });
    check(aux_aux,
          {
              // Two modals: the first is stressed, whatever the second.
              {"might could go", "aux/modal aux/modal verb", {-1, -1, 2}, 1, 0, {1, -1, 2}, 0},
              // would have been: have and been leave the auxiliary before alone.
              {"it would have been nice",
               "pro/subj aux/modal aux/hav aux/be adj",
               {-2, -1, -2, -1, 2},
               3,
               94,
               {-2, -1, -2, -1, 2},
               3},
              {"it would have been nice",
               "pro/subj aux/modal aux/hav aux/be adj",
               {-2, -1, -2, -1, 2},
               2,
               94,
               {-2, -1, -2, -1, 2},
               2},
              // Another auxiliary after a modal stresses the modal.
              {"you must be", "pro/subj aux/modal aux/be", {-1, -1, -1}, 2, 94, {-1, -1, -1}, 2},
              {"you must am", "pro/subj aux/modal aux/be", {-1, -1, -1}, 2, 0, {-1, 1, -1}, 1},
              // be before -ing leaves be alone; before another auxiliary be is
              // stressed.
              {"is having", "aux/be aux/hav", {-1, -1}, 1, 94, {-1, -1}, 1},
              {"was had", "aux/be aux/hav", {-1, -1}, 1, 0, {1, -1}, 0},
              {"has had", "aux/hav aux/hav", {-1, -1}, 1, 0, {1, -1}, 0},
          });
}

TEST(AuxiliaryStress, Get) {
    check(get,
          {
              // Not a form of get: the later handlers are tried.
              {"i gotta go", "pro/subj verb verb", {-1, 0, 2}, 1, 94, {-1, 0, 2}, 1},
              // After the subject at the end of the phrase, over an object.
              {"i got it", "pro/subj verb pro/subj_obj", {-1, 0, -2}, 1, 0, {-1, 1, -2}, 1},
              {"we gotten", "pro/subj verb", {-1, 0}, 1, 0, {-1, 1}, 1},
              // get to: stressed, not for a noun arriving after the.
              {"they got to go",
               "pro/subj verb prep/inf verb",
               {-1, 0, -2, 2},
               1,
               0,
               {-1, 1, -2, 2},
               1},
              {"the car got to the station",
               "det/def noun verb prep det/def noun",
               {-2, 1, 0, -2, -2, 2},
               2,
               0,
               {-2, 1, 0, -2, -2, 2},
               2},
              // hard to get in: the preposition is stressed too; at keeps its level.
              {"hard to get in", "adj prep/inf verb prep", {1, -2, 0, -2}, 2, 0, {1, -2, 1, 1}, 2},
              {"hard to get at", "adj prep/inf verb prep", {1, -2, 0, -2}, 2, 0, {1, -2, 1, -2}, 2},
              {"hard to get to", "adj prep/inf verb prep", {1, -2, 0, -2}, 2, 0, {1, -2, 1, -2}, 2},
              // The first word of the sentence, only in its plain form.
              {"get lost", "verb adj", {0, 2}, 0, 0, {1, 2}, 0},
              {"got lost", "verb adj", {0, 2}, 0, 0, {0, 2}, 0},
          });
}

TEST(AuxiliaryStress, TheWordsAfterAPhrasesEndAreNotItsOwn) {
    // got ends its phrase: the to of the next phrase makes no get to.
    StressRig r("vans got to go", "noun verb prep/inf verb", {1, 0, -2, 2}, 1);
    EXPECT_EQ(r.run(get, 1), 0);
    EXPECT_EQ(r.levels(), (std::vector<int>{1, 0, -2, 2}));
    StressRig one("vans got to go", "noun verb prep/inf verb", {1, 0, -2, 2});
    EXPECT_EQ(one.run(get, 1), 0);
    EXPECT_EQ(one.levels(), (std::vector<int>{1, 1, -2, 2}));
}

TEST(QuantifierStress, SomeAndClauseFinalQuantifiers) {
    check(quant,
          {
              {"i want it", "pro/subj verb pro", {-1, 2, -2}, 2, 94, {-1, 2, -2}, 2},
              // Clause-final some keeps the stress; before its noun it is left.
              {"i want some", "pro/subj verb quant/some", {-1, 2, -2}, 2, 0, {-1, 2, 1}, 2},
              {"i want some water",
               "pro/subj verb quant/some noun",
               {-1, 1, -2, 2},
               2,
               0,
               {-1, 1, -2, 2},
               2},
              // some of the ...: stressed opening the phrase, else level 0.
              {"some of them", "quant/some prep/of pro", {-2, -2, -1}, 0, 0, {1, -2, -1}, 0},
              {"take some of them",
               "verb quant/some prep/of pro",
               {2, -2, -2, -1},
               1,
               0,
               {2, 0, -2, -1},
               1},
              // Another quantifier at the end, after a verb opening the phrase:
              // it is reduced and nothing else changes.
              {"take any", "verb quant/any", {2, 0}, 1, 0, {2, -1}, 1},
              // ... after do not have: have takes the stress, not is reduced.
              {"i do not have any",
               "pro/subj aux/does not verb/hav quant/any",
               {-1, -1, 1, 1, 0},
               4,
               0,
               {-1, -1, -1, 1, -1},
               2},
              // An existential: no change, the walk goes on at the word after there.
              {"there are many people",
               "there aux/be quant noun",
               {-1, -1, 0, 2},
               2,
               0,
               {-1, -1, 0, 2},
               1},
              // any after a negative contraction: no change.
              {"isn't any", "aux/be/-/negat quant/any", {1, 0}, 1, 0, {1, 0}, 1},
              // No step: success, no change.
              {"few men came", "quant noun verb", {0, 1, 2}, 0, 0, {0, 1, 2}, 0},
              {"none came", "quant verb", {0, 2}, 0, 0, {1, 2}, 0},
          });
}

TEST(DoStress, EntryAndInfinitive) {
    check(
        do_words,
        {
            {"i don't know", "pro/subj aux/does/-/negat verb", {-1, -1, 2}, 1, 94, {-1, -1, 2}, 1},
            {"so do i", "conj/so aux/does pro/subj", {1, -1, 1}, 1, 0, {1, -1, 1}, 0},
            {"i do too", "pro/subj aux/does adv/too", {-1, -1, 1}, 1, 94, {-1, -1, 1}, 1},
            // After to: level 0 before a stressed word, else 1; after nothing to
            // it keeps its level.
            {"want to do more",
             "verb prep/inf aux/does quant",
             {1, -2, -1, 1},
             2,
             0,
             {1, -2, 0, 1},
             1},
            {"want to do it",
             "verb prep/inf aux/does pro",
             {1, -2, -1, -2},
             2,
             0,
             {1, -2, 1, -2},
             1},
            {"nothing to do it",
             "pro2 prep/inf aux/does pro",
             {1, -2, -1, -2},
             2,
             0,
             {1, -2, -1, -2},
             1},
            // A question's auxiliary before its subject, and the clause-final do
            // after a pronoun subject.
            {"do you like it",
             "aux/does pro/subj_obj verb pro",
             {-1, -1, 2, -2},
             0,
             0,
             {0, -1, 2, -2},
             0},
            {"i do", "pro/subj aux/does", {-1, -1}, 1, 0, {-1, 1}, 1},
            // Otherwise the main verb. After a noun, before a word that is
            // neither conjunction nor verb, the short-verb rules then decide
            // (here: do gives the stress up).
            {"men do work", "noun aux/does noun", {1, -1, 1}, 1, 0, {1, 0, 1}, 1},
            {"they do work", "pro/subj aux/does noun", {-1, -1, 1}, 1, 0, {-1, 1, 1}, 1},
            {"men do say", "noun aux/does verb", {1, -1, 1}, 1, 0, {1, 1, 1}, 1},
            {"men do and", "noun aux/does conj", {1, -1, -2}, 1, 0, {1, 0, -2}, 1},
            // done as the main verb: a preposition after it goes to level 0
            // from above, one already below 0 keeps its level.
            {"have you done with",
             "aux/hav pro/subj_obj aux/does prep",
             {-1, -1, -1, 1},
             2,
             0,
             {-1, -1, 1, 0},
             2},
            {"have you done with",
             "aux/hav pro/subj_obj aux/does prep",
             {-1, -1, -1, -2},
             2,
             0,
             {-1, -1, 1, -2},
             2},
        });
}

TEST(JustStress, TheAdverbAndThePronounPatterns) {
    check(
        just,
        {
            {"a just man", "det adj noun", {-2, 0, 2}, 1, 0, {-2, 0, 2}, 1},
            {"i was just", "pro/subj aux/be adv", {-1, -1, 0}, 2, 0, {-1, -1, 1}, 2},
            {"just now", "adv adv", {0, 1}, 0, 0, {1, 1}, 0},
            // just so: not at the phrase's start.
            {"just so", "adv adv/so", {0, 0}, 0, 0, {0, 0}, 0},
            {"it is just so", "pro aux/be adv adv/so", {-1, -1, 0, 0}, 2, 0, {-1, -1, 1, 0}, 2},
            {"just in time", "adv prep noun", {0, -2, 2}, 0, 0, {1, -2, 2}, 0},
            // After a wh word with a contracted be: just is stressed and the walk
            // still takes the wh word next.
            {"who's just left", "wh/-/-/auxil adv verb/ed", {-1, 0, 2}, 1, 0, {-1, 1, 2}, 1},
            {"have just left", "aux/hav adv verb/ed", {-1, 0, 2}, 1, 0, {-1, 1, 2}, 0},
            {"just walking", "adv verb/ing", {0, 1}, 0, 0, {1, 1}, 0},
            {"just going", "adv verb/ing", {0, 1}, 0, 0, {0, 1}, 0},
            // but me: the pronoun and but; with a preposition between, only
            // the pronoun.
            {"nobody but me", "pro2 conj pro/obj", {1, -2, -2}, 2, 0, {1, 1, 1}, 1},
            {"all but for me", "quant conj prep pro/obj", {1, -2, -2, -2}, 3, 0, {1, -2, -2, 1}, 1},
            {"not even that", "not adv dem", {1, 1, -1}, 2, 0, {1, 1, 1}, 0},
            {"for me", "prep pro/obj", {-2, -2}, 1, 94, {-2, -2}, 1},
        });
}

TEST(HereAndThere, Cases) {
    check(
        here_and_there,
        {
            {"it is", "pro aux/be", {-1, -1}, 1, 94, {-1, -1}, 1},
            // The existential there opening the phrase stays as it is.
            {"there is a cat", "there aux/be det noun", {-1, -1, -2, 2}, 0, 0, {-1, -1, -2, 2}, 0},
            // there ending a phrase after a verb of putting and its object.
            {"put it there", "verb pro/subj_obj there", {2, -2, -1}, 2, 0, {2, -2, 1}, 0},
            // there is: be takes the stress; a not before it is reduced.
            {"yes there is", "intj there aux/be", {1, -1, -1}, 1, 0, {1, 0, 1}, 1},
            {"so there not is", "adv/so there not aux/be", {1, -1, 1, -1}, 1, 0, {1, 0, -1, 1}, 1},
            // there is some ...: the later handlers are tried.
            {"there is some water",
             "there aux/be quant/some noun",
             {-1, -1, -2, 2},
             0,
             94,
             {-1, -1, -2, 2},
             0},
            {"there is some", "there aux/be quant/some", {-1, -1, -2}, 0, 0, {-1, 1, -2}, 0},
            // A place word before it: lowered before any case, and with nothing
            // else the walk goes on before it.
            {"go home there", "verb adv there", {1, 1, -1}, 2, 0, {1, 0, 0}, 1},
            {"go over there", "verb prep there", {1, -2, -1}, 2, 0, {1, -2, 1}, 1},
            {"hi there", "intj there", {1, -1}, 1, 0, {1, 0}, 0},
            {"come in here", "verb prep there", {2, -2, -1}, 2, 0, {2, 1, -1}, 1},
            {"near here", "prep there", {-2, -1}, 1, 0, {-1, 1}, 0},
            // A coordinated pair is the pair handler's: both words stressed,
            // the walk goes on before the first.
            {"here and there", "there conj/coord there", {-1, -2, -1}, 2, 0, {1, -2, 1}, 0},
        });
}

TEST(HereAndThere, RestOfThePhraseUnstressed) {
    // there is the last word: a form of be before it stresses there, and
    // not when punctuation stands before the phrase's end.
    StressRig r("he is there", "pro/subj aux/be there", {-1, -1, -1});
    EXPECT_EQ(r.run(here_and_there, 2), 0);
    EXPECT_EQ(r.levels(), (std::vector<int>{-1, -1, 1}));
    StressRig s("he is there.", "pro/subj aux/be there", {-1, -1, -1});
    s.current(2);
    VarStruct three{};
    univ::setShort(three, 3);
    set_adjacent_word_ptrs(s.rx, &three, &three);
    univ::setPtr(s.rx, s.g().found_word_ptr, s.leftSync(2));
    EXPECT_EQ(handle_here_and_there(s.rx, s.ptr(s.at(12))), 0);
    EXPECT_EQ(s.levels(), (std::vector<int>{-1, -1, 0}));
}

TEST(HereAndThere, AUsersStressMarkStays) {
    // The handler acts as without the mark, but the marked word keeps its
    // level: mark_word_stress refuses it.
    StressRig r("put it there", "verb pro/subj_obj there", {2, -2, -1});
    r.set(2, fld::word::annot, val::word_annot::str);
    EXPECT_EQ(r.run(here_and_there, 2), 0);
    EXPECT_EQ(r.levels(), (std::vector<int>{2, -2, -1}));
    EXPECT_EQ(r.found(), 0);
}

TEST(PronounStress, CoordinationsAndLeadIns) {
    check(stressed_pronouns,
          {
              {"he or she", "pro/subj conj/coord pro/subj", {-1, -2, -1}, 0, 0, {0, -2, -1}, 0},
              {"he and she", "pro/subj conj/coord pro/subj", {-1, -2, -1}, 0, 94, {-1, -2, -1}, 0},
              // someone and me: lowered; with W-2 no pro2 word the handler fails
              // but the walk goes on before the coordinator.
              {"someone and me", "pro2 conj/coord pro/obj", {1, -2, 1}, 2, 0, {1, -2, 0}, 1},
              {"john and me", "noun conj/coord pro/obj", {1, -2, 1}, 2, 94, {1, -2, 1}, 1},
              // The coordination starts as the fifth word of the phrase: no case.
              {"a b c d someone and me",
               "det noun noun noun pro2 conj/coord pro/obj",
               {-2, 1, 1, 1, 1, -2, 1},
               6,
               94,
               {-2, 1, 1, 1, 1, -2, 1},
               6},
              {"all of them", "quant prep/of pro/obj", {1, -2, 1}, 2, 0, {1, -2, 0}, 0},
              {"all of us boys",
               "quant prep/of pro/obj noun",
               {1, -2, 1, 2},
               2,
               94,
               {1, -2, 1, 2},
               2},
          });
    check(pro2_cases,
          {
              // Indefinite pronouns: stressed opening the phrase, after or, after a
              // verb ending the phrase; elsewhere no change, but success.
              {"something fell", "pro2 verb", {0, 2}, 0, 0, {1, 2}, 0},
              {"it or something", "pro conj pro2", {-1, -2, 0}, 2, 0, {-1, -2, 1}, 1},
              {"saw someone", "verb pro2", {2, 0}, 1, 0, {2, 1}, 0},
              {"nothing fell", "pro2 verb", {0, 2}, 0, 94, {0, 2}, 0},
              {"the dog bit someone big",
               "det noun verb pro2 adj",
               {-2, 1, 1, 0, 2},
               3,
               0,
               {-2, 1, 1, 0, 2},
               3},
          });
}

TEST(PronounStress, AnEndingOfTheVerbBeforeLeavesTheWalkInsideIt) {
    // doing something: the ending -ing starts at a phone boundary inside
    // doing, and the walk goes on from there (the driver takes it as the
    // word's own left end and goes on before it).
    StressRig r("doing something", "verb/ing pro2", {1, 0});
    ASSERT_EQ(vdef_proj(r.rx, r.at(2), stm::phone), 1);
    EXPECT_EQ(r.run(pro2_cases, 1), 0);
    EXPECT_EQ(r.levels(), (std::vector<int>{1, 1}));
    EXPECT_EQ(univ::ptrOf(r.g().found_word_ptr), r.at(2));
    // With no phone boundary there the case does not hold: the verb
    // before the phrase's end raises it instead, the walk going on there.
    StressRig s("doing something", "verb/ing pro2", {1, 0});
    EXPECT_EQ(s.run(pro2_cases, 1), 0);
    EXPECT_EQ(s.found(), 0);
    // something else: not raised by the ending.
    StressRig e("doing something else", "verb/ing pro2 adv", {1, 0, 1});
    ASSERT_EQ(vdef_proj(e.rx, e.at(2), stm::phone), 1);
    EXPECT_EQ(e.run(pro2_cases, 1), 0);
    EXPECT_EQ(e.found(), 1);
}

}  // namespace auxp_stress_test
