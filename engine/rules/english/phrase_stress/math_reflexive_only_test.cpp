// The phrase-stress handlers of math words, reflexive pronouns and only,
// and the short-verb destressing, on fixture sentences: the words tagged
// and stressed by hand, W made current with its neighbours bound as the
// driver binds them (three each side) and found_word_ptr at W's left end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rules_english/phrase_stress.h>
#include <rules_universal/procedures.h>

#include "../word_classes/testsupport/fixture_rig.h"

namespace handler_stress {

using english_categories::Fixture;

struct Case {
    const char *text;
    size_t word;                     // W
    std::vector<const char *> tags;  // "" leaves a word untagged
    std::vector<int> levels;         // before
    int result;
    std::vector<int> after;  // the levels after
    int found;               // found_word_ptr at this word's left end (-1: W's own)
};

// W current, its neighbours bound, found_word_ptr at W; the whole
// sentence one intonation phrase.
void bind(Fixture &f, size_t w) {
    f.current(w);
    VarStruct three{};
    univ::setShort(three, 3);
    set_adjacent_word_ptrs(f.rx, &three, &three);
    univ::setPtr(f.rx, f.g().found_word_ptr, f.leftSync(w));
}

void check(const Case &c, const std::function<int(Fixture &)> &handler) {
    Fixture f(c.text);
    ASSERT_EQ(f.words.size(), c.levels.size()) << c.text;
    ASSERT_TRUE(f.phrase(0, f.words.size() - 1)) << c.text;
    for (size_t i = 0; i < c.tags.size(); i++)
        if (*c.tags[i]) f.tag(i, c.tags[i]);
    for (size_t i = 0; i < c.levels.size(); i++) f.set(i, fld::word::stress_level, c.levels[i]);
    bind(f, c.word);
    EXPECT_EQ(handler(f), c.result) << c.text;
    for (size_t i = 0; i < c.after.size(); i++)
        EXPECT_EQ(f.field(i, fld::word::stress_level), c.after[i]) << c.text << " word " << i;
    const size_t found = c.found < 0 ? c.word : static_cast<size_t>(c.found);
    EXPECT_EQ(univ::ptrOf(f.g().found_word_ptr), f.leftSync(found)) << c.text;
}

TEST(MathWords, OperatorsBeforeANumber) {
    const char *num = "noun/num";
    const std::vector<Case> cases = {
        // An operator between numbers; the walk goes on before it.
        {"two plus three", 2, {num, "", num}, {1, 1, 1}, 0, {1, 0, 1}, 1},
        // over is lowered but left to the walk.
        {"six over two", 2, {num, "", num}, {1, 1, 1}, 0, {1, 0, 1}, -1},
        // An operator verb and its preposition.
        {"six divided by two", 3, {num, "", "", num}, {1, 1, 0, 1}, 0, {1, 0, 0, 1}, 1},
        {"ten divided into two", 3, {num, "", "", num}, {1, 1, 0, 1}, 0, {1, 0, 0, 1}, 1},
        // up to, with the counting verb before it, but not a noun after an
        // article, nor a word that only begins like the verb.
        {"it adds up to ten", 4, {"", "", "", "", num}, {0, 1, 1, 0, 1}, 0, {0, 0, 0, 0, 1}, 1},
        {"a count up to ten",
         4,
         {"det/indef", "", "", "", num},
         {0, 1, 1, 0, 1},
         0,
         {0, 1, 0, 0, 1},
         2},
        {"address up to ten", 3, {"", "", "", num}, {1, 1, 0, 1}, 0, {1, 0, 0, 1}, 1},
        {"up to ten", 2, {"", "", num}, {1, 0, 1}, 0, {0, 0, 1}, 0},
        // Not arithmetic: the handler fails and changes nothing.
        {"two and three", 2, {num, "", num}, {1, 0, 1}, 94, {1, 0, 1}, -1},
        {"six to two", 2, {num, "", num}, {1, 0, 1}, 94, {1, 0, 1}, -1},
        {"plus glorp", 1, {"", ""}, {1, 1}, 94, {1, 1}, -1},
        // A number at the start of the sentence.
        {"three", 0, {num}, {1}, 94, {1}, -1},
    };
    for (const Case &c : cases) check(c, [](Fixture &f) { return handle_math_words(f.rx); });
}

TEST(ReflexivePronouns, AfterTheVerb) {
    // R is W, V the word before it, as the driver hands them over.
    auto driverCall = [](Fixture &f) {
        RuleGlobals &g = f.g();
        return handle_reflexive_pronouns(f.rx,
                                         &g.prev2_left,
                                         &g.prev1_left,
                                         &g.prev1_right,
                                         &g.word_left,
                                         &g.word_right,
                                         &g.next1_right);
    };
    const char *refl = "pro/refl", *verb = "verb";
    const std::vector<Case> cases = {
        {"she hurt herself", 2, {"", verb, refl}, {0, 1, 1}, 0, {0, 1, -1}, 1},
        // hurt read as a noun: no verb of the set before the reflexive.
        {"she hurt herself", 2, {"", "noun", refl}, {0, 1, 1}, 0, {0, 1, 1}, -1},
        // Before not: contrastive, and case 3 does not lower it either.
        {"she hurt herself not him", 2, {"", verb, refl}, {0, 1, 1, 1, 0}, 0, {0, 1, 1, 1, 0}, -1},
        // A verb of the X oneself lemmas, whatever its category.
        {"they prove themselves", 2, {"", "", refl}, {0, 1, 1}, 0, {0, 1, -1}, 1},
        // to with a word after the reflexive, but not at the end.
        {"said to herself that", 2, {verb, "prep", refl}, {1, 0, 1, 0}, 0, {1, 0, -1, 0}, 1},
        {"said to herself", 2, {verb, "prep", refl}, {1, 0, 1}, 0, {1, 0, 1}, -1},
        // Before a particle or preposition of the verb.
        {"he pulled himself onto it", 2, {"", verb, refl}, {0, 1, 1, 1, 0}, 0, {0, 1, -1, 1, 0}, 1},
        {"she wore herself out", 2, {"", verb, refl}, {0, 1, 1, 1}, 0, {0, 1, -1, 1}, 1},
        {"he turned himself around", 2, {"", verb, refl}, {0, 1, 1, 1}, 0, {0, 1, -1, 1}, 1},
        // but not after for or by, nor after a pronoun.
        {"for herself out", 1, {"prep", refl}, {0, 1, 1}, 0, {0, 1, 1}, -1},
        {"by himself into", 1, {"prep", refl}, {0, 1, 1}, 0, {0, 1, 1}, -1},
        {"them themselves to", 1, {"pro/obj", refl}, {0, 1, 0}, 0, {0, 1, 0}, -1},
        // in and of itself: kept, the walk goes on before and.
        {"in and of itself",
         3,
         {"prep", "conj/coord", "prep", refl},
         {0, 0, 0, 1},
         0,
         {0, 0, 0, 1},
         1},
        // No word before it; no reflexive at all.
        {"herself", 0, {refl}, {1}, 0, {1}, -1},
        {"she hurt him", 2, {"", verb, "pro/obj"}, {0, 1, 1}, 94, {0, 1, 1}, -1},
    };
    for (const Case &c : cases) check(c, driverCall);
}

TEST(ReflexivePronouns, ShiftedByThePrepositionRules) {
    // From the preposition rules: R is W-1, V W-2, and W ends the list.
    Fixture f("she helped herself to it");
    ASSERT_TRUE(f.phrase(0, 4));
    f.tag(1, "verb");
    f.tag(2, "pro/refl");
    f.tag(3, "prep");
    f.analyse(1);
    for (size_t i = 0; i < 5; i++) f.set(i, fld::word::stress_level, i == 1 || i == 2 ? 1 : 0);
    bind(f, 3);
    RuleGlobals &g = f.g();
    EXPECT_EQ(handle_reflexive_pronouns(f.rx,
                                        &g.prev3_left,
                                        &g.prev2_left,
                                        &g.prev2_right,
                                        &g.prev1_left,
                                        &g.prev1_right,
                                        &g.word_right),
              0);
    EXPECT_EQ(f.field(2, fld::word::stress_level), -1);
    EXPECT_EQ(univ::ptrOf(g.found_word_ptr), f.leftSync(1));
}

TEST(Only, BeforeAStressedNumberAndANoun) {
    const char *only = "adv/only", *num = "noun/num";
    const std::vector<Case> cases = {
        {"only two people", 0, {only, num, "noun"}, {1, 1, 1}, 0, {0, 1, 1}, -1},
        {"only two glorps", 0, {only, num, "undef"}, {1, 1, 1}, 0, {0, 1, 1}, -1},
        {"the only two people",
         1,
         {"det/def", only, num, "noun"},
         {0, 1, 1, 1},
         94,
         {0, 1, 1, 1},
         -1},
        {"only two people", 0, {only, num, "noun"}, {1, 0, 1}, 94, {1, 0, 1}, -1},
        {"only two more", 0, {only, num, "quant"}, {1, 1, 1}, 94, {1, 1, 1}, -1},
        {"only two", 0, {only, num}, {1, 1}, 94, {1, 1}, -1},
    };
    for (const Case &c : cases) check(c, [](Fixture &f) { return handle_only(f.rx); });
}

TEST(DestressShortVerbs, GateCasesAndFallback) {
    auto run = [](Fixture &f) {
        VarStruct *end = f.right(f.words.size() - 1);
        return destress_short_verbs(f.rx, end);
    };
    const std::vector<Case> cases = {
        // The head and the verb alone in the phrase.
        {"dogs bark", 1, {"noun", "verb"}, {1, 1}, 0, {1, 1}, -1},
        // Only unstressed words after it.
        {"dogs bark at it",
         1,
         {"noun", "verb", "prep", "pro/obj"},
         {1, 1, 0, 0},
         0,
         {1, 1, 0, 0},
         -1},
        // A pronoun of pro2 takes the stress from the verb.
        {"someone cut wood", 1, {"pro2", "verb", "noun"}, {0, 1, 1}, 0, {1, 0, 1}, 0},
        // do before the verb takes it too.
        {"you do look tired",
         2,
         {"pro/subj", "aux/does", "verb", "adj"},
         {0, 0, 1, 1},
         0,
         {0, 1, 0, 1},
         1},
        // After a frequency adverb the verb keeps it.
        {"they never walk home",
         2,
         {"pro/subj", "adv", "verb", "noun"},
         {0, 1, 1, 1},
         0,
         {0, 1, 1, 1},
         -1},
        {"they always walk home",
         2,
         {"pro/subj", "adv", "verb", "noun"},
         {0, 1, 1, 1},
         0,
         {0, 1, 1, 1},
         -1},
        // After to, before an unstressed word with a stressed one later.
        {"to help us now",
         1,
         {"prep/inf", "verb", "pro/obj", "adv"},
         {0, 1, 0, 1},
         0,
         {0, 1, 0, 1},
         0},
        // Past be: a participle keeps it.
        {"vans are parked here",
         2,
         {"noun", "aux/be", "verb/ed", "adv"},
         {1, 0, 1, 1},
         0,
         {1, 0, 1, 1},
         -1},
        // A noun head in mid-phrase: the verb loses it.
        {"the cat cut wood",
         2,
         {"det/def", "noun", "verb", "noun"},
         {0, 1, 1, 1},
         0,
         {0, 1, 0, 1},
         -1},
        // No gate: after a subject pronoun (past be), before a stressed
        // word, the verb loses it; not before a preposition.
        {"we are cut short",
         2,
         {"pro/subj", "aux/be", "undef", "adj"},
         {0, 0, 1, 1},
         0,
         {0, 0, 0, 1},
         -1},
        {"we cut through", 1, {"pro/subj", "undef", "prep"}, {0, 1, 1}, 94, {0, 1, 1}, -1},
        {"we cut wood", 1, {"pro/subj", "undef", "noun"}, {0, 1, 1}, 0, {0, 0, 1}, -1},
        // Fixed contexts that keep the verb's stress.
        {"I don't know what",
         2,
         {"pro/subj", "aux/does/-/negat", "verb", "wh"},
         {0, 1, 1, 1},
         0,
         {0, 1, 1, 1},
         1},
        {"you can walk", 2, {"pro/subj", "aux/modal", "verb"}, {0, 0, 1}, 0, {0, 0, 1}, 1},
        {"have that fixed", 2, {"aux/hav", "dem", "verb/ed"}, {0, 0, 1}, 0, {0, 0, 1}, 0},
        {"the meeting takes place",
         2,
         {"det/def", "noun", "verb", "noun"},
         {0, 1, 1, 1},
         0,
         {0, 1, 1, 1},
         -1},
        {"the meeting takes time",
         2,
         {"det/def", "noun", "verb", "noun"},
         {0, 1, 1, 1},
         0,
         {0, 1, 0, 1},
         -1},
    };
    for (const Case &c : cases) check(c, run);
}

TEST(DestressShortVerbs, AnUndefinedWordBecomesTheVerb) {
    // Its number by an s that begins a morph; a word that is no verb's
    // -s form keeps the number ambiguous.
    struct NumCase {
        const char *text;
        const char *number;
    } cases[] = {{"the dog walks home", "sg"}, {"the dogs walk home", "ambig"}};
    for (const NumCase &c : cases) {
        Fixture f(c.text);
        ASSERT_TRUE(f.phrase(0, 3));
        f.tag(0, "det/def");
        f.tag(1, "noun");
        f.analyse(2);
        for (size_t i = 0; i < 4; i++) f.set(i, fld::word::stress_level, i ? 1 : 0);
        bind(f, 2);
        destress_short_verbs(f.rx, f.right(3));
        EXPECT_EQ(f.field(2, fld::word::category), val::word_category::verb) << c.text;
        EXPECT_EQ(f.field(2, fld::word::number),
                  chartValueIndex(stm::word, fld::word::number, c.number))
            << c.text;
        EXPECT_EQ(f.field(2, fld::word::stress_level), 0) << c.text;
    }
}

}  // namespace handler_stress
