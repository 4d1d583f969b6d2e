// The English phrase stress on fixture sentences whose words are tagged
// and given their levels by hand: the driver's walk with handler chains of
// the test's own (which word each handler sees, what ends a chain, where
// found_word_ptr sends the walk), the preparatory rules, the have words
// and the rhythm rules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <rules_english/phrase_stress.h>

#include "../word_classes/testsupport/fixture_rig.h"
#include "phrase_stress_rules.h"

namespace {

using english_categories::Fixture;
using english_phrase_stress::StressChains;

// A sentence, each word's fields ("aux/hav", "-" for none) and level, the
// whole sentence one intonation phrase.
struct Tagged : Fixture {
    Tagged(const std::string &text, const std::string &tags, const std::string &levels)
        : Fixture(text) {
        std::istringstream t(tags), l(levels);
        std::string tag;
        for (size_t i = 0; t >> tag; i++)
            if (tag != "-") this->tag(i, tag);
        int v = 0;
        for (size_t i = 0; l >> v; i++) set(i, fld::word::stress_level, v);
        EXPECT_TRUE(built && phrase(0, words.size() - 1)) << text;
    }
    int level(size_t i) const { return static_cast<int16_t>(field(i, fld::word::stress_level)); }
    std::string levels() const {
        std::string out;
        for (size_t i = 0; i < words.size(); i++) out += (i ? " " : "") + std::to_string(level(i));
        return out;
    }
    VarStruct *first() { return left(0); }
    VarStruct *last() { return right(words.size() - 1); }
    // Word i is the current word with its neighbours, as the driver sets
    // them up.
    void focus(size_t i) {
        current(i);
        VarStruct three{};
        univ::setShort(three, 3);
        set_adjacent_word_ptrs(rx, &three, &three);
    }
};

// ---- the walk, with fixture handlers -----------------------------------------

// What the fixture handlers saw: the index of the word each was called on,
// by its left end, as "handler@word".
std::vector<std::string> *g_calls = nullptr;
Tagged *g_fixture = nullptr;
// A handler of the stressed chain that settles a group: found_word_ptr :=
// this word's left end (or a position inside it, or none to keep W's).
int g_groupWord = -1;
bool g_inside = false;

int wordAt(Rulix_This_Struct *self, const VarStruct &v) {
    RObj at = univ::ptrOf(v);
    for (size_t i = 0; i < g_fixture->words.size(); i++)
        if (at == g_fixture->leftSync(i)) return static_cast<int>(i);
    (void)self;
    return -1;
}
void note(Rulix_This_Struct *self, const char *what) {
    g_calls->push_back(std::string(what) + "@" +
                       std::to_string(wordAt(self, ruleGlobals(self)->word_left)));
}
int failsA(Rulix_This_Struct *self) {
    note(self, "a1");
    return 94;
}
int holdsA(Rulix_This_Struct *self, VarStruct *phrase_left) {
    note(self, "a2");
    if (!phrase_left || !univ::ptrOf(*phrase_left)) return 94;
    if (g_groupWord >= 0) {
        RObj at = g_fixture->leftSync(static_cast<size_t>(g_groupWord));
        // Inside the word: the sync after its first letter.
        if (g_inside) at = rxRightOf(self, rxRightOf(self, at, stm::inp), stm::inp);
        univ::setPtr(self, ruleGlobals(self)->found_word_ptr, at);
    }
    return 0;
}
int neverA(Rulix_This_Struct *self) {
    note(self, "a3");
    return 0;
}
int failsB(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    note(self, "b1");
    return 94;
}
int lastB(Rulix_This_Struct *self) {
    note(self, "b2");
    return 94;
}

const rk::CallRow kTestStressed[] = {
    rk::call_row<failsA>("failsA"),
    rk::call_row<holdsA, english_phrase_stress::kPhraseLeft>("holdsA"),
    rk::call_row<neverA>("neverA")};
const rk::CallRow kTestUnstressed[] = {
    rk::call_row<failsB, english_phrase_stress::kWordL, english_phrase_stress::kWordR>("failsB"),
    rk::call_row<lastB>("lastB")};
const StressChains kTestChains = {kTestStressed, 3, kTestUnstressed, 2};

struct WalkCase {
    const char *text, *tags, *levels;
    int groupWord;  // the word whose left end (or inside) holdsA stores; -1 none
    bool inside;
    const char *calls;
};

// Levels 1 run the stressed chain, where the second handler holds and the
// third is never reached; the unstressed chain runs to its end. A group
// settled from W-2 sends the walk to W-3; a position inside a word counts
// as that word's left end. A user's stress mark and a preposition end the
// word's work before any chain.
TEST(PhraseStressWalk, ChainsAndWhereTheWalkGoesOn) {
    const std::vector<WalkCase> cases = {
        {"big red dogs run",
         "adj adj noun verb",
         "1 1 1 1",
         -1,
         false,
         "a1@3 a2@3 a1@2 a2@2 a1@1 a2@1 a1@0 a2@0"},
        {"she is in it",
         "pro aux prep pro",
         "-1 -1 -1 -2",
         -1,
         false,
         "b1@3 b2@3 b1@1 b2@1 b1@0 b2@0"},
        {"we saw two big dogs",
         "pro verb numb/num adj noun",
         "-1 1 1 1 1",
         2,
         false,
         "a1@4 a2@4 a1@1 a2@1 b1@0 b2@0"},
        {"we saw two big dogs",
         "pro verb numb/num adj noun",
         "-1 1 1 1 1",
         2,
         true,
         "a1@4 a2@4 a1@1 a2@1 b1@0 b2@0"},
        // A number of level 0 runs the stressed chain.
        {"we saw two", "pro verb noun/num", "-1 1 0", -1, false, "a1@2 a2@2 a1@1 a2@1 b1@0 b2@0"},
    };
    for (const WalkCase &c : cases) {
        Tagged f(c.text, c.tags, c.levels);
        std::vector<std::string> calls;
        g_calls = &calls;
        g_fixture = &f;
        g_groupWord = c.groupWord;
        g_inside = c.inside;
        EXPECT_EQ(
            english_phrase_stress::phrase_stress_walk(f.rx, f.first(), f.last(), &kTestChains), 0);
        std::string got;
        for (const std::string &s : calls) got += (got.empty() ? "" : " ") + s;
        EXPECT_EQ(got, c.calls) << c.text;
        // The current-word and neighbour pointers are cleared at the end.
        EXPECT_EQ(univ::ptrOf(f.g().word_left), nullptr) << c.text;
        g_calls = nullptr;
        g_groupWord = -1;
    }
    // A word the user stressed runs no chain; its noun_adj reading still
    // becomes adj, by the preparatory rules.
    Tagged f("big red dogs", "adj noun_adj noun", "1 1 1");
    f.set(1, fld::word::annot, val::word_annot::str);
    std::vector<std::string> calls;
    g_calls = &calls;
    g_fixture = &f;
    english_phrase_stress::phrase_stress_walk(f.rx, f.first(), f.last(), &kTestChains);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1@2", "a2@2", "a1@0", "a2@0"}));
    EXPECT_EQ(f.category(1), "adj");
    g_calls = nullptr;
}

// ---- the preparatory rules ---------------------------------------------------

struct LevelCase {
    const char *text, *tags, *levels;
    size_t word;
    const char *expected;  // the levels after the rule
};

// stress_at_phr_boundary on word W: the start of a phrase, the noun group
// after no, the end of a phrase and the word before a conjunction.
TEST(PhraseStressBoundary, LevelsAtThePhrasesEnds) {
    const std::vector<LevelCase> cases = {
        {"now we wait", "adv pro verb", "-1 -1 1", 0, "1 -1 1"},
        {"and then we left", "conj adv pro verb", "-1 -1 -1 1", 1, "-1 1 -1 1"},
        {"we left then", "pro verb adv", "-1 1 -1", 2, "-1 1 -1"},  // neither rule's place
        {"no good reason", "quant adj noun", "0 1 1", 0, "1 1 1"},
        {"no very old cats", "quant adv adj noun", "0 1 1 1", 0, "1 1 1 1"},
        {"no more", "quant quant", "0 -1", 0, "0 -1"},  // no noun follows
        {"and so on", "conj adv prep", "-2 -1 -1", 0, "-1 -1 -1"},
        {"i hope not", "pro verb not", "-1 1 -1", 2, "-1 1 1"},
        {"it is not", "pro aux/be not", "-1 -1 -1", 2, "-1 -1 -1"},  // after be
        {"come back", "verb adv", "1 -1", 1, "1 1"},
        {"i saw them", "pro verb pro/obj", "-1 1 -2", 2, "-1 1 0"},
        {"we met him and her",
         "pro verb pro/obj conj pro/obj",
         "-1 1 -2 -1 -2",
         2,
         "-1 1 0 -1 -2"},  // before a conjunction
        {"who is it for", "wh aux/be pro prep", "-1 -1 -2 -2", 3, "-1 -1 -2 -1"},
        {"to and from", "prep conj prep", "-2 -1 -2", 0, "-2 -1 -2"},  // to before and
        {"a big one", "det adj noun", "-2 1 -1", 2, "-2 1 -1"},        // one, a noun
        {"it is big", "pro aux adj", "-1 -1 1", 2, "-1 -1 1"},         // stressed: no change
    };
    for (const LevelCase &c : cases) {
        Tagged f(c.text, c.tags, c.levels);
        f.focus(c.word);
        stress_at_phr_boundary(f.rx, f.first(), f.last());
        EXPECT_EQ(f.levels(), c.expected) << c.text;
    }
}

struct CatsCase {
    const char *text, *tags;
    bool question;
    size_t word;
    int result;
    const char *subcat;  // W's subcategory after the rule
};

// assign_default_word_cats: a subject or object pronoun form decided by its
// neighbours; a noun_adj word read as an adjective.
TEST(PhraseStressDefaultCategories, SubjectOrObject) {
    const std::vector<CatsCase> cases = {
        {"that is you", "pro aux/be pro/subj_obj", false, 2, 0, "subj"},
        {"you know", "pro/subj_obj verb", false, 0, 0, "subj"},
        {"better than you think", "adj -/than pro/subj_obj verb", false, 2, 0, "subj"},
        {"and can you see", "conj aux pro/subj_obj verb", true, 2, 0, "subj"},
        {"can you see", "aux pro/subj_obj verb", false, 1, 94, "subj_obj"},  // open
        {"we saw you", "pro verb pro/subj_obj", false, 2, 0, "obj"},
        {"did we see you", "aux pro verb pro/subj_obj", true, 3, 94, "subj_obj"},
    };
    for (const CatsCase &c : cases) {
        Tagged f(c.text, c.tags, "");
        if (c.question) {
            RObj o = rxRightOf(f.rx, f.leftSync(0), stm::inton_phr);
            rulixPutField(
                stm::inton_phr, fld::inton_phr::type, TFLDS(o), val::inton_phr_type::u_qm);
        }
        f.focus(c.word);
        EXPECT_EQ(assign_default_word_cats(f.rx, f.first()), c.result) << c.text;
        EXPECT_EQ(f.name(c.word, fld::word::subcat), c.subcat) << c.text;
    }
    Tagged f("a fine day", "det noun_adj noun", "");
    f.focus(1);
    EXPECT_EQ(assign_default_word_cats(f.rx, f.first()), 0);
    EXPECT_EQ(f.category(1), "adj");
}

// ---- have ----------------------------------------------------------------------

// have_words over the whole phrase: have reduced before a participle, been,
// done, another have, a negation, or a subject after a wh-word; never at
// the phrase's start or end, nor a negative form.
TEST(PhraseStressHave, ReducedOrKept) {
    const std::vector<LevelCase> cases = {
        {"they have eaten", "pro aux/hav verb_adj/ed", "-1 -1 1", 1, "-1 -2 1"},
        {"have you eaten", "aux/hav pro/subj verb_adj/ed", "-1 -1 1", 0, "-1 -1 1"},
        {"we have", "pro aux/hav", "-1 -1", 1, "-1 -1"},
        {"i have been here", "pro aux/hav aux/be adv", "-1 -1 -1 1", 1, "-1 -2 -1 1"},
        {"we have done it", "pro aux/hav verb/does pro", "-1 -1 1 -2", 1, "-1 -2 1 -2"},
        {"we have not seen", "pro aux/hav not verb/ed", "-1 -1 -1 1", 1, "-1 -2 -1 1"},
        {"what have the dogs", "wh aux/hav det/def noun", "-1 -1 -2 1", 1, "-1 -2 -2 1"},
        {"what have dogs", "wh aux/hav noun", "-1 -1 1", 1, "-1 -1 1"},  // nothing after N
        {"so have you seen", "adv aux/hav pro/subj verb/ed", "1 -1 -1 1", 1, "1 -1 -1 1"},
        {"we haven't seen", "pro aux/hav/-/negat verb/ed", "-1 -1 1", 1, "-1 -1 1"},
        {"they having seen", "pro aux/hav verb/ed", "-1 -1 1", 1, "-1 -1 1"},
        {"i have two", "pro aux/hav numb", "-1 -1 1", 1, "-1 -1 1"},
    };
    for (const LevelCase &c : cases) {
        Tagged f(c.text, c.tags, c.levels);
        EXPECT_EQ(have_words(f.rx, f.first(), f.last()), 0) << c.text;
        EXPECT_EQ(f.levels(), c.expected) << c.text;
    }
    // A user's stress mark keeps its level.
    Tagged f("they have eaten", "pro aux/hav verb_adj/ed", "-1 -1 1");
    f.set(1, fld::word::annot, val::word_annot::str);
    have_words(f.rx, f.first(), f.last());
    EXPECT_EQ(f.levels(), "-1 -1 1");
}

// have to: have's phones become h A f, its level stays, when to is the
// infinitive marker or ends the phrase; before the preposition to, nothing.
TEST(PhraseStressHave, HaveToSoundsWithF) {
    struct Case {
        const char *text, *tags, *levels;
        bool f;
    };
    for (const Case &c : {Case{"i have to go", "pro aux/hav prep/inf verb", "-1 -1 -2 1", true},
                          Case{"i have to", "pro aux/hav prep", "-1 -1 -2", true},
                          Case{"i have to them", "pro aux/hav prep pro", "-1 -1 -2 -2", false}}) {
        Tagged f(c.text, c.tags, c.levels);
        for (size_t i : {size_t{1}}) {
            vdef_proj(f.rx, f.leftSync(i), stm::phone);
            vdef_proj(f.rx, f.rightSync(i), stm::phone);
        }
        EXPECT_EQ(have_words(f.rx, f.first(), f.last()), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(1), c.f ? "h A f" : "") << c.text;
        EXPECT_EQ(f.level(1), -1) << c.text;
    }
}

// ---- the rhythm rules -----------------------------------------------------------

// priority1_str_situation raises W among unstressed neighbours: W-1, W-2
// and W+1, or W-1, W+1 and W+2.
TEST(PhraseStressRhythm, RaiseAmongUnstressedNeighbours) {
    const std::vector<LevelCase> cases = {
        {"it was for him to do",
         "pro aux prep pro prep verb",
         "-2 -1 -2 -2 -2 1",
         3,
         "-2 -1 -2 1 -2 1"},
        {"big was for him to do",
         "adj aux prep pro prep verb",
         "1 -1 -2 -2 -2 -2",
         3,
         "1 -1 -2 1 -2 -2"},  // W-2 stressed: the second frame
        {"big was for him now",
         "adj aux prep pro adv",
         "1 -1 -2 -2 1",
         3,
         "1 -1 -2 -2 1"},                                                        // neither frame
        {"him to do it", "pro prep verb pro", "-2 -2 -2 -2", 0, "-2 -2 -2 -2"},  // no W-1
    };
    for (const LevelCase &c : cases) {
        Tagged f(c.text, c.tags, c.levels);
        priority1_str_situation(f.rx, f.left(c.word), f.right(c.word));
        EXPECT_EQ(f.levels(), c.expected) << c.text;
    }
}

// phr_final_str_situation: the preposition before the unstressed end of the
// phrase, or the pronoun after it.
TEST(PhraseStressRhythm, PhraseFinalPreposition) {
    struct Case {
        const char *text, *tags, *levels, *expected;
        int result;
    };
    const std::vector<Case> cases = {
        {"it was at it", "pro aux prep pro/obj", "-2 -1 -2 -2", "-2 -1 1 -2", 0},
        {"it was about it", "pro aux prep pro/obj", "-2 -1 -2 -2", "-2 -1 1 -2", 0},
        {"we looked at it", "pro verb prep pro/obj", "-1 1 -2 -2", "-1 1 -2 -2", 0},  // H stressed
        {"we gave him to them",
         "pro verb pro/obj prep pro/obj",
         "-1 1 -2 -2 -2",
         "-1 1 -2 -2 1",
         0},
        {"we gave it to them",
         "pro verb pro/obj prep pro/obj",
         "-1 1 -2 -2 -2",
         "-1 1 -2 -2 -2",
         94},  // H1 and T2: nothing
        {"we gave him about them",
         "pro verb pro/obj prep pro/obj",
         "-1 1 -2 -2 -2",
         "-1 1 -2 1 -2",
         0},  // a set preposition, though pronouns stand round it
        {"it was of it", "pro aux prep pro/obj", "-2 -1 -2 -2", "-2 -1 -2 -2", 94},
        {"we looked at dogs", "pro verb prep noun", "-1 1 -2 1", "-1 1 -2 1", 0},  // stressed end
    };
    for (const Case &c : cases) {
        Tagged f(c.text, c.tags, c.levels);
        EXPECT_EQ(phr_final_str_situation(f.rx, f.last()), c.result) << c.text;
        EXPECT_EQ(f.levels(), c.expected) << c.text;
    }
}

// priority2_str_situation: a run of six unstressed words, or five that end
// the phrase, gets one word raised (a verb first, else the last word of
// level 0 or more) and the start moves on past it; no run: start := end.
TEST(PhraseStressRhythm, RunsOfUnstressedWords) {
    struct Case {
        const char *text, *tags, *levels;
        size_t from;  // the word whose left end is the start
        const char *expected;
        int startAfter;  // the word whose left end the start becomes; -1 the end
    };
    const std::vector<Case> cases = {
        // Six from and: no verb, no word of level 0: on to the second word.
        {"and it is as if he got it",
         "conj pro aux prep conj pro verb pro",
         "-1 -2 -1 -2 -1 -2 0 -2",
         0,
         "-1 -2 -1 -2 -1 -2 0 -2",
         1},
        // Six from it: the sixth word touches the run's end, so the verb is
        // not taken; on to the second word.
        {"and it is as if he got it",
         "conj pro aux prep conj pro verb pro",
         "-1 -2 -1 -2 -1 -2 0 -2",
         1,
         "-1 -2 -1 -2 -1 -2 0 -2",
         2},
        // A verb inside the run is raised and the start goes past it.
        {"and it got as if he",
         "conj pro verb prep conj pro",
         "-1 -2 0 -2 -1 -2",
         0,
         "-1 -2 1 -2 -1 -2",
         3},
        // Five at the phrase's end, no verb: the last word of level 0.
        {"so it is as if it was",
         "adv pro aux prep conj pro aux",
         "1 -2 -1 -2 0 -2 -1",
         0,
         "1 -2 -1 -2 1 -2 -1",
         5},
        {"it is as if he", "pro aux prep conj pro", "-2 -1 -2 -1 -2", 0, "-2 -1 -2 -1 -2", 1},
        // Five unstressed words, not at the end: no run.
        {"and it is as if big",
         "conj pro aux prep conj adj",
         "-1 -2 -1 -2 -1 1",
         0,
         "-1 -2 -1 -2 -1 1",
         -1},
    };
    for (const Case &c : cases) {
        Tagged f(c.text, c.tags, c.levels);
        VarStruct *s = f.left(c.from), *e = f.last();
        EXPECT_EQ(priority2_str_situation(f.rx, s, e), 0) << c.text;
        EXPECT_EQ(f.levels(), c.expected) << c.text;
        RObj want = c.startAfter < 0 ? f.rightSync(f.words.size() - 1)
                                     : f.leftSync(static_cast<size_t>(c.startAfter));
        EXPECT_EQ(univ::ptrOf(*s), want) << c.text;
    }
}

// The driver's closing loop over a phrase of six unstressed words: one is
// raised and the loop ends.
TEST(PhraseStressRhythm, TheDriverRaisesOneOfSixAndEnds) {
    Tagged f("and it got as if he", "conj pro verb prep conj pro", "-1 -2 0 -2 -1 -2");
    EXPECT_EQ(adjust_eng_word_stress(f.rx, f.first(), f.last()), 0);
    int raised = 0;
    for (size_t i = 0; i < f.words.size(); i++) raised += f.level(i) > 0;
    EXPECT_EQ(raised, 1) << f.levels();
}

}  // namespace
