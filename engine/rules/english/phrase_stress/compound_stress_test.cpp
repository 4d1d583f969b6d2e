// Compound stress on fixture sentences: the two noun-compound dictionaries
// alone, the set look-up's order, the leftward chain of compound_destress
// and the fixed names of special_compounds. Words are stressed by hand
// (level 1), as the word pipeline leaves content words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rules_english/phrase_stress.h>

#include "../word_classes/testsupport/fixture_rig.h"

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
        // The set pairs' own tests of the first word.
        {"chemical process", 0, 0},  // plant2 and plant1, but a chemical process
        {"chemical plant", 0, 1},
        {"garden drugs", 0, 1},      // drugs2 after a plant word
        {"head office", 0, 1},       // business2: office after head
        {"glorp office", 0, 0},      // office alone: the pair ends the lookup
        {"double agent", 0, 1},      // business2: agent after a date1 word
        {"farm diseases", 0, 1},     // disease2: after an animal1 word
        {"farm disease", 0, 0},      // plant2 holds disease: it ends the lookup
        {"fish oil", 0, 1},          // animal2: oil after a tank1 word
        {"music psychology", 0, 1},  // animal2: after lover1
        {"glorp psychology", 0, 0},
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

TEST(CompoundSetsLookup, DrugsAfterAPlantWordIsTheNoun) {
    Fixture f("garden drugs");
    f.tag(1, "verb");
    VarStruct flag = shortVar(0);
    EXPECT_EQ(compound_sets_lookup(f.rx, f.left(0), f.right(0), f.left(1), f.right(1), &flag), 0);
    EXPECT_EQ(f.field(1, fld::word::category), val::word_category::noun);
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

TEST(CompoundDestress, ThroughTheDriver) {
    // The walk lowers the last two nouns and goes on before the first,
    // which keeps its stress.
    Fixture f("the forest fire engine came");
    ASSERT_TRUE(f.phrase(0, 4));
    const char *tags[] = {"det/def", "noun", "noun", "noun", "verb"};
    for (size_t i = 0; i < 5; i++) {
        f.tag(i, tags[i]);
        f.set(i, fld::word::stress_level, i ? 1 : -2);
    }
    EXPECT_EQ(adjust_eng_word_stress(f.rx, f.left(0), f.right(4)), 0);
    EXPECT_EQ(level(f, 1), 1);
    EXPECT_EQ(level(f, 2), 0);
    EXPECT_EQ(level(f, 3), 0);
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
        {"e-mail", 1, true, 0, {1, 0}},      // e- takes the stress
        {"child-like", 1, true, 0, {1, 0}},  // suffix-like words after the hyphen
        {"clock-wise", 1, true, 0, {1, 0}},
        {"two-fold", 1, true, 0, {1, 0}},
        {"water-proofed", 1, true, 0, {1, 0}},
        {"child like", 1, true, 94, {1, 1}},     // not joined
        {"fire engine'll", 1, true, 0, {1, 0}},  // a contraction: looked up by the stem
        {"fire engine've", 1, true, 0, {1, 0}},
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
    // A fixed name applies to an unstressed second word too.
    Fixture g("ice cream");
    g.set(0, fld::word::stress_level, 1);
    g.set(1, fld::word::stress_level, 0);
    g.current(1);
    VarStruct n = shortVar(0);
    EXPECT_EQ(compound_destress(g.rx, g.left(0), g.right(0), &n), 0);
    EXPECT_EQ(n.sval, 1);
    EXPECT_EQ(level(g, 1), 1);
}

TEST(CompoundSetsLookup, AStemWhoseSIsNoPluralEndsTheLookup) {
    // news: its s morph stripped leaves new, in sg_only, so neither
    // business2 (news) nor the tagged compound hard news is reached.
    Fixture f("hard news");
    f.analyse(1);
    VarStruct flag = shortVar(0);
    EXPECT_EQ(compound_sets_lookup(f.rx, f.left(0), f.right(0), f.left(1), f.right(1), &flag), 94);
    EXPECT_EQ(flag.sval, 0);
}

TEST(CompoundDestress, LogInMakesTheFirstWordTheVerb) {
    struct Case {
        const char *text;
        const char *category;  // of the first word after
    } cases[] = {{"log-in", "verb"}, {"log-on", "verb"}, {"sign-in", "noun"}};
    for (const Case &c : cases) {
        Fixture f(c.text);
        stressAll(f, 2);
        f.tag(0, "noun");
        f.tag(1, "prep");
        f.current(1);
        VarStruct count = shortVar(0);
        EXPECT_EQ(compound_destress(f.rx, f.left(0), f.right(0), &count), 0) << c.text;
        EXPECT_EQ(level(f, 1), 0) << c.text;
        EXPECT_EQ(f.field(0, fld::word::category),
                  chartValueIndex(stm::word, fld::word::category, c.category))
            << c.text;
    }
}

TEST(SpecialCompounds, OneCasePerRule) {
    struct Case {
        const char *text;
        int result;
        std::vector<int> levels;
        bool found;  // found_word_ptr at the first word
    } cases[] = {
        {"White House", 0, {1, 0}, true},    // capitalised, a two-word name
        {"Fifth Street", 0, {1, 0}, false},  // an ordinal before Street
        {"fifth street", 94, {1, 1}, true},  // not capitalised; the pair alone
        {"ice cream", 0, {1, 1}, true},      // both keep the stress
        {"apple pie", 0, {1, 1}, true},      // left as it is
        {"Mr Smith", 0, {-1, 1}, true},      // a title
        {"so-called", 0, {1, 0}, true},      // joined
        {"so called", 0, {0, 1}, true},
        {"glorp blorp", 94, {1, 1}, true},  // no case, but the pair alone settles F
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

namespace {

// special_compounds on a pair inside a longer sentence: F and S by index,
// found_word_ptr set at S beforehand (-1: it stays there).
struct NameCase {
    const char *text;
    size_t first;
    int result;
    std::vector<int> levels;
    int found;
};

void checkNames(const std::vector<NameCase> &cases, bool phrase) {
    for (const NameCase &c : cases) {
        Fixture f(c.text);
        const size_t n = c.levels.size(), s = c.first + 1;
        ASSERT_EQ(f.words.size(), n) << c.text;
        if (phrase) {
            ASSERT_TRUE(f.phrase(0, n - 1));
        }
        for (size_t i = 0; i < n; i++) {
            const std::string w =
                f.text.substr(f.spans[i].first, f.spans[i].second - f.spans[i].first);
            f.set(i, fld::word::stress_level, 1);
            if (w == "the") f.tag(i, "det/def");
            if (w == "for") f.tag(i, "prep");
            if (w == "to") f.tag(i, "prep/inf");
            if (w == "them") f.tag(i, "pro/obj");
            if (w == "did") f.tag(i, "aux/does");
            if (w == "he") f.tag(i, "pro/subj");
            if (w == "the" || w == "to" || w == "for") f.set(i, fld::word::stress_level, 0);
        }
        univ::setPtr(f.rx, f.g().found_word_ptr, f.leftSync(s));
        EXPECT_EQ(special_compounds(f.rx, f.left(c.first), f.right(c.first), f.left(s), f.right(s)),
                  c.result)
            << c.text;
        for (size_t i = 0; i < n; i++)
            EXPECT_EQ(level(f, i), c.levels[i]) << c.text << " word " << i;
        const size_t found = c.found < 0 ? s : static_cast<size_t>(c.found);
        EXPECT_EQ(univ::ptrOf(f.g().found_word_ptr), f.leftSync(found)) << c.text;
    }
}

TEST(SpecialCompounds, NamesAndFixedPhrases) {
    checkNames(
        {
            // The last of three capitalised words; lower case is no name.
            {"the Empire State Building", 2, 0, {0, 1, 1, 0}, 1},
            {"the World Trade Center", 2, 0, {0, 1, 1, 0}, 1},
            {"the empire state building", 2, 94, {0, 1, 1, 1}, -1},
            // A building after a stressed capitalised name.
            {"the Chrysler Building", 1, 0, {0, 1, 0}, 1},
            // A name before Street, but not High, Lower or Upper Street.
            {"on Main Street", 1, 0, {1, 1, 0}, 1},
            {"on High Street", 1, 0, {1, 1, 1}, 1},
            {"on Lower Street", 1, 0, {1, 1, 1}, 1},
            {"on Upper Street", 1, 0, {1, 1, 1}, 1},
            // A river after its name and an article, not after a state's.
            {"the Hudson River", 1, 0, {0, 1, 0}, -1},
            {"the Red River Valley", 1, 0, {0, 0, 1, 1}, 1},
            {"the Missouri River", 1, 94, {0, 1, 1}, -1},
            // Two words alone are a phrase of their own: F is settled.
            {"Hudson River", 0, 94, {1, 1}, 0},
            // The stress on the second word, over a capitalised word before.
            {"New York", 0, 0, {0, 1}, 0},
            {"East New York", 1, 0, {0, 0, 1}, 0},
            {"new york", 0, 94, {1, 1}, 0},
            {"hot dog", 0, 0, {1, 0}, 0},
            // Idioms after the article only.
            {"the fast lane", 1, 0, {0, 1, 0}, 0},
            {"fast lane", 0, 94, {1, 1}, 0},
            {"ice cream cone", 1, 0, {1, 1, 0}, -1},
            {"that kind of thing", 2, 0, {1, 1, 0, 0}, 1},
            // thank you before very, after no or oh, and alone.
            {"thank you very much", 0, 0, {0, 0, 1, 1}, 0},
            {"no thank you", 1, 0, {1, 0, 1}, 0},
            {"oh thank you", 1, 0, {0, 0, 1}, 0},
            {"thank you", 0, 0, {1, 0}, 0},
        },
        false);
}

TEST(SpecialCompounds, APhraseOfTwoWords) {
    // The pair alone in its phrase (or after a preposition that begins
    // it): F is settled even when no sub-case applies.
    checkNames(
        {
            {"for them", 0, 0, {0, 1}, 0},
            {"for home", 0, 0, {0, 1}, 0},
            {"bless you", 0, 0, {1, 0}, 0},
            {"to bless you", 1, 94, {0, 1, 1}, 1},
            {"big dogs", 0, 94, {1, 1}, 0},
            // A tag of an auxiliary and a subject is left to the tag's own
            // stress: F is not settled here.
            {"did he", 0, 94, {1, 1}, -1},
            {"did dogs", 0, 94, {1, 1}, 0},
        },
        true);
    // Not alone in the phrase: nothing, found_word_ptr untouched.
    checkNames({{"big dogs bark", 0, 94, {1, 1, 1}, -1}}, true);
}

}  // namespace
