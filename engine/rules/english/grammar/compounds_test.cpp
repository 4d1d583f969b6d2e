// Compound stress on fixture sentences: the two noun-compound dictionaries
// alone, the set look-up's order, the leftward chain of compound_destress
// and the fixed names of special_compounds. Words are stressed by hand
// (level 1), as the word pipeline leaves content words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rules_english/grammar.h>

#include "fixture_rig.h"

namespace {

using english_categories::Fixture;

VarStruct shortVar(int v) {
    VarStruct s{};
    univ::setShort(s, v);
    return s;
}

int level(const Fixture &f, size_t i) {
    return f.field(i, fld::word::stress_level);
}

void stressAll(Fixture &f, size_t words) {
    for (size_t i = 0; i < words; i++) f.set(i, fld::word::stress_level, 1);
}

struct DictCase {
    const char *text;  // key word and partner, in the sentence's order
    bool keyFirst;     // noun_cmpnd1: the key is the first word
    int flagIn;
    int result;
    int flagOut;
};

TEST(NounCompoundDictionaries, KeyPartnerAndFlag) {
    const std::vector<DictCase> cases = {
        {"fire engine", false, 0, 0, 1},        // engine: its one set holds fire
        {"glorp engine", false, 0, 0, 0},       // a key with an unlisted partner
        {"glorp engine", false, 1, 0, 1},       // a flag that came as 1 stays 1
        {"engine glorp", false, 0, 94, 0},      // glorp is no key: the flag untouched
        {"high school", false, 0, 0, 1},        // action 1, its first set (school1)
        {"phrase school", false, 0, 0, 1},      // action 1 by its second set (book1)
        {"fire station", true, 0, 0, 1},        // noun_cmpnd1: fire2 holds station
        {"automobile battery", true, 0, 0, 1},  // two keys of one action (auto2)
        {"auto battery", true, 0, 0, 1},
        {"auto glorp", true, 0, 0, 0},
    };
    for (const DictCase &c : cases) {
        Fixture f(c.text);
        const size_t key = c.keyFirst ? 0 : 1, partner = 1 - key;
        VarStruct flag = shortVar(c.flagIn);
        auto proc = c.keyFirst ? noun_cmpnd1 : noun_cmpnd2;
        EXPECT_EQ(proc(f.rx, f.left(key), f.right(key), f.left(partner), f.right(partner), &flag),
                  c.result)
            << c.text;
        EXPECT_EQ(flag.sval, c.flagOut) << c.text;
    }
}

TEST(NounCompoundDictionaries, KeysOfOneActionAgree) {
    // The three keys of noun_cmpnd2 action 19 test the same sets.
    for (const char *key : {"suit", "lily", "office"}) {
        for (const char *partner : {"birthday", "glorp"}) {
            Fixture f(std::string(partner) + " " + key);
            Fixture g(std::string(partner) + " suit");
            VarStruct a = shortVar(0), b = shortVar(0);
            EXPECT_EQ(noun_cmpnd2(f.rx, f.left(1), f.right(1), f.left(0), f.right(0), &a), 0);
            EXPECT_EQ(noun_cmpnd2(g.rx, g.left(1), g.right(1), g.left(0), g.right(0), &b), 0);
            EXPECT_EQ(a.sval, b.sval) << partner << " " << key;
        }
    }
}

TEST(CompoundSetsLookup, OrderOfTheTests) {
    struct Case {
        const char *text;
        int result;
        int flag;
    } cases[] = {
        {"fire engine", 0, 1},
        {"forest fire", 0, 1},
        {"blood pressure",
         0,
         1},  // a tagged WordNet compound  // noun_cmpnd2 by a set of actions 27 to 159 (fire1)
        // insurance is noun_cmpnd2's key and auto none of its partners: the
        // lookup ends there, though noun_cmpnd1 would take auto insurance.
        {"auto insurance", 0, 0},
        {"high school", 0, 1},   // the second-word sets: school2 with school1
        {"glorp school", 0, 0},  // school2 ends the lookup with the flag as it was
        {"sales tax", 0, 1},     // a plural first word by the exceptions
        {"glorp blorp", 94, 0},  // nothing knows the pair
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        VarStruct flag = shortVar(0);
        VarStruct *stem = f.right(1);
        EXPECT_EQ(compound_sets_lookup(f.rx, f.left(0), f.right(0), f.left(1), stem, &flag),
                  c.result)
            << c.text;
        EXPECT_EQ(flag.sval, c.flag) << c.text;
    }
    Fixture f("auto insurance");
    VarStruct flag = shortVar(0);
    EXPECT_EQ(noun_cmpnd1(f.rx, f.left(0), f.right(0), f.left(1), f.right(1), &flag), 0);
    EXPECT_EQ(flag.sval, 1);
}

TEST(CompoundSetsLookup, AmericanCompoundsOnlyUnderGeneralAmerican) {
    // glass fiber: fiber is a second word of plant2 and glass none of plant1,
    // so only the American pairs make it a compound.
    for (bool ga : {true, false}) {
        Fixture f("glass fiber");
        univ::setShort(f.g().current_dialect, ga ? f.g().dialect_ga.sval : f.g().dialect_alt.sval);
        VarStruct flag = shortVar(0);
        EXPECT_EQ(compound_sets_lookup(f.rx, f.left(0), f.right(0), f.left(1), f.right(1), &flag),
                  0);
        EXPECT_EQ(flag.sval, ga ? 1 : 0) << ga;
    }
}

TEST(CompoundDestress, ChainOfCompounds) {
    // Three stressed nouns, two compounds: the last two lose the stress,
    // the walk goes on left of the first.
    Fixture f("forest fire engine");
    stressAll(f, 3);
    f.current(2);
    VarStruct count = shortVar(0);
    EXPECT_EQ(compound_destress(f.rx, f.left(1), f.right(1), &count), 0);
    EXPECT_EQ(count.sval, 2);
    EXPECT_EQ(level(f, 0), 1);
    EXPECT_EQ(level(f, 1), 0);
    EXPECT_EQ(level(f, 2), 0);
    EXPECT_EQ(univ::ptrOf(f.g().found_word_ptr), f.leftSync(0));
}

TEST(CompoundDestress, OnePair) {
    struct Case {
        const char *text;
        size_t word;
        bool first;  // W-1 given
        int result;
        std::vector<int> levels;
    } cases[] = {
        {"engine", 0, false, 94, {1}},          // no W-1
        {"glorp blorp", 1, true, 94, {1, 1}},   // no compound
        {"fire engines", 1, true, 0, {1, 0}},   // a plural by its stem
        {"fire engine's", 1, true, 0, {1, 0}},  // a possessive by its stem
        {"ice cream", 1, true, 0, {1, 1}},      // its own levels
        {"go-betweens", 1, true, 0, {1, 0}},    // joined: a stressed preposition's plural
        {"stand-by", 1, true, 0, {1, 0}},       // joined: by
        {"stand-bys", 1, true, 0, {1, 0}},
        {"stand bys", 1, true, 94, {1, 1}},  // not joined
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        stressAll(f, c.levels.size());
        f.current(c.word);
        if (c.word == 1) f.analyse(1);
        VarStruct count = shortVar(0);
        VarStruct *fl = c.first ? f.left(c.word - 1) : f.ptr(nullptr);
        VarStruct *fr = c.first ? f.right(c.word - 1) : f.ptr(nullptr);
        EXPECT_EQ(compound_destress(f.rx, fl, fr, &count), c.result) << c.text;
        for (size_t i = 0; i < c.levels.size(); i++)
            EXPECT_EQ(level(f, i), c.levels[i]) << c.text << " word " << i;
    }
    // An unstressed second word is no compound's (but for the fixed names).
    Fixture f("fire engine");
    f.set(0, fld::word::stress_level, 1);
    f.set(1, fld::word::stress_level, 0);
    f.current(1);
    VarStruct count = shortVar(0);
    EXPECT_EQ(compound_destress(f.rx, f.left(0), f.right(0), &count), 94);
}

TEST(SpecialCompounds, OneCasePerRule) {
    struct Case {
        const char *text;
        int result;
        std::vector<int> levels;
        bool found;  // found_word_ptr at the first word
    } cases[] = {
        {"White House", 0, {1, 0}, true},     // capitalised, a two-word name
        {"Fifth Street", 0, {1, 0}, false},   // an ordinal before Street
        {"fifth street", 94, {1, 1}, false},  // not capitalised
        {"ice cream", 0, {1, 1}, true},       // both keep the stress
        {"apple pie", 0, {1, 1}, true},       // left as it is
        {"Mr Smith", 0, {-1, 1}, true},       // a title
        {"so-called", 0, {1, 0}, true},       // joined
        {"so called", 0, {0, 1}, true},
        {"glorp blorp", 94, {1, 1}, false},
    };
    for (const Case &c : cases) {
        Fixture f(c.text);
        stressAll(f, 2);
        EXPECT_EQ(special_compounds(f.rx, f.left(0), f.right(0), f.left(1), f.right(1)), c.result)
            << c.text;
        for (size_t i = 0; i < 2; i++)
            EXPECT_EQ(level(f, i), c.levels[i]) << c.text << " word " << i;
        EXPECT_EQ(univ::ptrOf(f.g().found_word_ptr) == f.leftSync(0), c.found) << c.text;
    }
}

}  // namespace
