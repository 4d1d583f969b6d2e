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

#include "fixture_rig.h"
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
}

}  // namespace
