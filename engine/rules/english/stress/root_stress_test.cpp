// Root stress on words built in the chart: the alternations called
// directly (value and offset, the weight of the syllable between, the
// root's start, demotion), and the whole chain through the stress driver,
// one root per pattern, with the word sets filled by one-word fixtures.
#include <mandarin/dict_numbers.h>
#include <mandarin_module/tables.h>
#include <rules_english/stress.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulix_dict.h>

#include "module_stress_word.h"

namespace {

using univ_test::shortVar;

using english_test::EnglishWord;
using english_test::Morph;

// A word whose root-stress entries are the module's.
struct Rooted : english_test::ModuleStressWord {
    using ModuleStressWord::ModuleStressWord;
    // Syllables, and the root between letters a and b as the driver
    // leaves it for the patterns.
    void prepare(int a, int b) {
        EXPECT_EQ(syllabify(), 0) << error();
        univ::setPtr(rx, g().root_start, at(a));
        univ::setPtr(rx, g().root_end, at(b));
        univ::setShort(g().root_syll_count, 0);
        EXPECT_EQ(get_numRootSylls(
                      rx, &g().root_start, &g().root_end, &g().root_syll_count, &g().last_syll_end),
                  0);
    }
    std::vector<int> stressed() {
        EXPECT_EQ(syllabify(), 0) << error();
        EXPECT_EQ(stress(), 0) << error();
        char msg[256] = "";
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << msg;
        return values();
    }
};

TEST(EnglishRootStress, Alternations) {
    struct Case {
        const char *what;
        Morph root;
        bool strong;
        int v, n, demoted;
        std::vector<int> values;
    } cases[] = {
        // Long: V on the last syllable, the other value two syllables left
        // when the syllable between is heavy, three when it is light.
        {"long, heavy syllable two left",
         {"root", "kandelabr", "k A n d x l a b r"},
         false,
         1,
         0,
         0,
         {2, 0, 1}},
        {"long, light syllable two left",
         {"root", "kanimalor", "k A n I m x l c r"},
         false,
         1,
         0,
         0,
         {2, 0, 0, 1}},
        {"long, the root's first syllable keeps its 1",
         {"root", "kasle", "k a s x l"},
         false,
         1,
         1,
         1,
         {1, 0}},
        {"long, a 2 on the second syllable gives the first 1",
         {"root", "kasle", "k a s x l"},
         false,
         2,
         0,
         0,
         {1, 2}},
        // Strong: every second syllable to the root's start, 2 after the
        // first.
        {"strong over five syllables",
         {"root", "kanimatorel", "k A n I m x t o r E l"},
         true,
         1,
         0,
         0,
         {2, 0, 2, 0, 1}},
        {"strong, a lone syllable before the start is passed",
         {"root", "kanimalor", "k A n I m x l c r"},
         true,
         1,
         0,
         0,
         {0, 2, 0, 1}},
        {"strong, every store demoted",
         {"root", "kanimalor", "k A n I m x l c r"},
         true,
         1,
         1,
         1,
         {2, 0, 2, 0}},
    };
    for (const Case &c : cases) {
        Rooted w({c.root});
        const int n = static_cast<int>(std::string(c.root.letters).size());
        w.prepare(0, n);
        univ::setShort(w.g().syll_count, static_cast<int>(w.values().size()));
        univ::setShort(w.g().root_stress_demoted, c.demoted);
        VarStruct v = shortVar(c.v), off = shortVar(c.n);
        EXPECT_EQ(c.strong ? apply_strong_alternation(w.rx, &v, &off)
                           : apply_long_alternation(w.rx, &v, &off),
                  0)
            << c.what;
        EXPECT_EQ(w.values(), c.values) << c.what << ": " << w.syllables();
    }
}

// An offset as large as the root's syllable count stops at the root's
// first syllable: the prefix before it keeps its own value.
TEST(EnglishRootStress, OffsetPastTheRootStopsAtItsStart) {
    for (bool strong : {false, true}) {
        Rooted w({{"pre", "bi", "b Y"}, {"root", "kasle", "k a s x l"}});
        w.prepare(2, 7);
        ASSERT_EQ(w.g().root_syll_count.sval, 2);
        univ::setShort(w.g().syll_count, 3);
        const int prefix = w.values()[0];
        VarStruct v = shortVar(1), off = shortVar(2);
        EXPECT_EQ(strong ? apply_strong_alternation(w.rx, &v, &off)
                         : apply_long_alternation(w.rx, &v, &off),
                  0);
        EXPECT_EQ(w.values(), (std::vector<int>{prefix, 1, 0})) << strong << ": " << w.syllables();
    }
}

TEST(EnglishRootStress, SyllableWeight) {
    struct Case {
        const char *what;
        Morph root;
        int syllable;  // the syllable weighed, from 0
        bool heavy;
    } cases[] = {
        {"closed", {"root", "kalendar", "k A l x n d R"}, 1, true},
        {"open short vowel", {"root", "animal", "A n I m x l"}, 1, false},
        {"open reduced vowel", {"root", "kanada", "k A n x d x"}, 1, false},
        {"short vowel and r", {"root", "amerika", "x m E r x k x"}, 1, false},
        {"open long vowel of one letter", {"root", "potato", "p x t e t o"}, 1, false},
        {"open diphthong", {"root", "kaytel", "k Y t E l"}, 0, true},
        {"a vowel before a vowel", {"root", "kaos", "k e a s"}, 0, false},
    };
    for (const Case &c : cases) {
        Rooted w({c.root});
        w.prepare(0, static_cast<int>(std::string(c.root.letters).size()));
        // The right sync of the syllable weighed.
        VarStruct at{};
        RObj o = univ::ptrOf(w.left);
        for (int k = 0; k <= c.syllable && o;) {
            o = rxRightOf(w.rx, o, stm::syllable);
            if (o && rxIsSync(o)) k++;
        }
        univ::setPtr(w.rx, at, o);
        EXPECT_EQ(heavy_syllable(w.rx, &at), c.heavy ? 0 : 94) << c.what << ": " << w.syllables();
        univ::setPtr(w.rx, at, nullptr);
    }
}

// One root per pattern of the chain, through the stress driver.
TEST(EnglishRootStress, Chain) {
    struct Case {
        const char *what;
        Morph root;
        std::vector<int> values;
    } cases[] = {
        {"default, two syllables", {"root", "kasle", "k a s x l"}, {1, 0}},
        {"default, heavy penult", {"root", "kalendar", "k A l x n d R"}, {0, 1, 0}},
        {"default, light penult", {"root", "animal", "A n I m x l"}, {1, 0, 0}},
        {"default, light penult, a consonant last", {"root", "kanadk", "k A n x d x"}, {1, 0, 0}},
        {"default, the last syllable's 2", {"root", "kantalope", "k A n t x l o p"}, {1, 0, 2}},
        {"any origin: -ado", {"root", "avokado", "A v x k a d o"}, {2, 0, 1, 0}},
        {"penult -ic", {"root", "atomic", "x t a m I k"}, {0, 1, 0}},
        {"penult -tion", {"root", "kondition", "k x n d I S x n"}, {0, 1, 0}},
        {"penult: final vowel after consonants", {"root", "banana", "b x n A n x"}, {0, 1, 0}},
        {"final -eer", {"root", "engineer", "E n J x n i r"}, {2, 0, 1}},
        {"final -ette", {"root", "kasette", "k x s E t"}, {0, 1}},
        {"final -ay of three syllables", {"root", "holiday", "h a l I d e"}, {1, 0, 2}},
        {"final -ogue of three syllables", {"root", "katalogue", "k A t x l c g"}, {1, 0, 0}},
        {"final two: -phone", {"root", "telephone", "t E l x f o n"}, {1, 0, 2}},
        {"antepenult -ology", {"root", "biology", "b Y a l x J i"}, {0, 1, 0, 0}},
        {"penult two: -tary", {"root", "sekretary", "s E k r x t E r i"}, {1, 0, 2, 0}},
        {"special: -ative of four", {"root", "komparative", "k x m p A r x t I v"}, {0, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        Rooted w({c.root});
        EXPECT_EQ(w.stressed(), c.values) << c.what << ": " << w.syllables();
    }
}

using english_test::FixtureSet;

TEST(EnglishRootStress, StressSets) {
    namespace S = dict_no::set;
    const Morph four = {"root", "kanimalor", "k A n I m x l c r"};
    struct Case {
        int set;
        std::vector<int> values;
    } cases[] = {
        {S::zero_one_stress, {0, 1, 0, 0}},
        {S::all_one_stress, {1, 1, 0, 0}},
        {S::one_zero_one_stress, {1, 0, 1, 0}},
        {S::one_two_stress, {1, 2, 0, 0}},
        {S::two_one_stress, {2, 1, 0, 0}},
        {S::strong_alt_10, {0, 2, 0, 1}},
        {S::strong_alt_20, {0, 1, 0, 2}},
        {S::strong_alt_11, {2, 0, 1, 0}},
        {S::strong_alt_21, {1, 0, 2, 0}},
        {S::strong_alt_12, {0, 1, 0, 0}},
        {S::long_alt_10, {2, 0, 0, 1}},
        {S::long_alt_20, {1, 0, 0, 2}},
        {S::long_alt_11, {2, 0, 1, 0}},
        {S::long_alt_21, {1, 0, 2, 0}},
        {S::long_alt_12, {0, 1, 0, 0}},
        {S::one_stress, {1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        Rooted w({four});
        FixtureSet set(w, c.set, 0, 9);
        EXPECT_EQ(w.stressed(), c.values) << c.set << ": " << w.syllables();
    }
    {
        // one_two_stress is tried before two_one_stress.
        Rooted w({four});
        FixtureSet a(w, S::one_two_stress, 0, 9), b(w, S::two_one_stress, 0, 9);
        EXPECT_EQ(w.stressed(), (std::vector<int>{1, 2, 0, 0}));
    }
    {
        // A lexical prefix: the root's second syllable, no set asked.
        Rooted w({four});
        FixtureSet a(w, S::one_stress, 0, 9);
        univ::setShort(w.g().lex_prefix_found, 1);
        EXPECT_EQ(w.stressed(), (std::vector<int>{0, 1, 0, 0}));
    }
    {
        // The second root of a compound: direct stores stay 1, stores
        // through the demoting one become 2.
        Rooted w({{"root", "buk", "b U k"}, four});
        FixtureSet a(w, S::one_two_stress, 3, 12);
        EXPECT_EQ(w.stressed(), (std::vector<int>{1, 1, 2, 0, 0}));
    }
}

// The secondary stress at the root's start: only before a stressed
// second syllable, always after final_one's mark, never for the set.
TEST(EnglishRootStress, SecondaryAtTheStart) {
    {
        Rooted w({{"root", "garanty", "g A r x n t i"}});
        w.prepare(0, 7);
        univ::setShort(w.g().final_one_flag, 1);
        ASSERT_EQ(w.stress(), 0);
        EXPECT_EQ(w.values(), (std::vector<int>{2, 1, 0}));
    }
    {
        // Already stressed first syllable: untouched.
        Rooted w({{"root", "animal", "A n I m x l"}});
        univ::setShort(w.g().final_one_flag, 1);
        EXPECT_EQ(w.stressed(), (std::vector<int>{1, 0, 0}));
    }
    {
        Rooted w({{"root", "kasette", "k x s E t"}});
        univ::setShort(w.g().final_one_flag, 1);
        FixtureSet s(w, dict_no::set::no_two_stress_begin, 0, 7);
        EXPECT_EQ(w.stressed(), (std::vector<int>{0, 1}));
    }
}

}  // namespace

namespace {

// Whether the last syllable of a root stressed further left takes a 2.
TEST(EnglishRootStress, SecondaryOnTheLastSyllable) {
    struct Case {
        const char *what;
        Morph root;
        int classical, origin;
        bool yes;
    } cases[] = {
        {"classical origin, whatever the root", {"root", "kasle", "k a s x l"}, 1, 0, true},
        {"a reduced last vowel", {"root", "kasle", "k a s x l"}, 0, 0, false},
        {"a full last vowel of no listed ending", {"root", "kasel", "k a s E l"}, 0, 0, false},
        {"-ate after an unstressed syllable", {"root", "separate", "s E p x r e t"}, 0, 0, true},
        {"-ize", {"root", "realize", "r i x l Y z"}, 0, 0, true},
        {"ai and a consonant", {"root", "satellit", "s A t x l Y t"}, 0, 0, true},
        {"a long last syllable", {"root", "telephone", "t E l x f o n"}, 0, 0, true},
        {"Spanish -dor", {"root", "matador", "m A t x d c r"}, 0, 2, true},
        {"-bot", {"root", "robot", "r o b a t"}, 0, 0, true},
        {"-on after g and a vowel", {"root", "pentagon", "p E n t x g a n"}, 0, 0, true},
        {"-lock", {"root", "padlock", "p A d l a k"}, 0, 0, true},
        {"-lock after a doubled letter", {"root", "bullock", "b U l x k"}, 0, 0, false},
        {"a doubled letter after -oc", {"root", "boycott", "b O k a t"}, 0, 0, true},
        {"-cule", {"root", "molecule", "m a l x k y u l"}, 0, 0, true},
        {"-educt", {"root", "aqueduct", "A k w x d H k t"}, 0, 0, true},
        {"-yze", {"root", "analyze", "A n x l Y z"}, 0, 0, true},
        {"diagram's ending", {"root", "diagram", "d Y x g r A m"}, 0, 0, true},
        {"-ile after t", {"root", "turnstile", "t R n s t Y l"}, 0, 0, true},
        {"-ise is no listed ending", {"root", "franchise", "f r A n C Y z"}, 0, 0, false},
    };
    for (const Case &c : cases) {
        Rooted w({c.root});
        w.prepare(0, static_cast<int>(std::string(c.root.letters).size()));
        univ::setShort(w.g().classical_origin, c.classical);
        univ::setShort(w.g().origin_language, c.origin);
        EXPECT_EQ(two_stress_ending(w.rx), c.yes ? 0 : 94) << c.what << ": " << w.syllables();
    }
}

// The patterns that read the word's origin, and the long roots' own.
TEST(EnglishRootStress, OriginAndLongRoots) {
    struct Case {
        const char *what;
        Morph root;
        int origin;
        std::vector<int> values;
    } cases[] = {
        {"Spanish -mon on the last", {"root", "ramon", "r x m o n"}, 2, {0, 1}},
        {"Spanish -cos on the antepenult", {"root", "meksicos", "m E k s I k o s"}, 2, {1, 0, 0}},
        {"Spanish, no ending: the penult", {"root", "gonzales", "g x n z a l E s"}, 2, {0, 1, 0}},
        {"-ction in four syllables: the penult, 2 two before",
         {"root", "kontradiction", "k a n t r x d I k S x n"},
         0,
         {2, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        Rooted w({c.root});
        univ::setShort(w.g().origin_language, c.origin);
        EXPECT_EQ(w.stressed(), c.values) << c.what << ": " << w.syllables();
    }
}

}  // namespace

namespace {

// final_one: its set, and the French final path of four syllables (the
// long alternation, then the second syllable unstressed) against the
// strong alternation of any other origin.
TEST(EnglishRootStress, FinalStress) {
    const Morph four = {"root", "marionette", "m A r i x n E t"};
    {
        Rooted w({four});
        EXPECT_EQ(w.stressed(), (std::vector<int>{0, 2, 0, 1})) << w.syllables();
    }
    {
        Rooted w({four});
        univ::setShort(w.g().origin_language, 3);
        EXPECT_EQ(w.stressed(), (std::vector<int>{2, 0, 0, 1})) << w.syllables();
    }
    {
        Rooted w({{"root", "kasle", "k a s x l"}});
        FixtureSet s(w, dict_no::set::final_one_stress, 0, 5);
        EXPECT_EQ(w.stressed(), (std::vector<int>{0, 1})) << w.syllables();
    }
}

}  // namespace

namespace {

// The endings and beginnings of the root's edges, each with a real word:
// the antepenult kept before -aco and -abo, -eive and the French endings
// on the last syllable (with a 2 at a start of consonants and e or two
// consonants, after a recorded ee only at two vowels), and a full first
// vowel's 2 before a stressed second syllable.
TEST(EnglishRootStress, EdgesOfTheRoot) {
    struct Case {
        const char *what;
        Morph root;
        std::vector<int> values;
    } cases[] = {
        {"-aco keeps the antepenult", {"root", "monaco", "m a n x k o"}, {1, 0, 0}},
        {"-abo keeps the antepenult", {"root", "lavabo", "l A v x b o"}, {1, 0, 0}},
        {"-eive on the last", {"root", "receive", "r x s i v"}, {0, 1}},
        {"-ille, consonants and e first", {"root", "chenille", "S x n i l"}, {2, 1}},
        {"-onne, two consonants first", {"root", "cretonne", "k r x t a n"}, {2, 1}},
        {"-enne of three syllables", {"root", "julienne", "J u l i E n"}, {2, 0, 1}},
        {"-esse", {"root", "finesse", "f x n E s"}, {0, 1}},
        {"-ee recorded, consonants and e first: no 2", {"root", "decree", "d I k r i"}, {0, 1}},
        {"-ee recorded, two vowels first", {"root", "toupee", "t u p e"}, {2, 1}},
        {"-igree is no French -ee", {"root", "pedigree", "p E d I g r i"}, {1, 0, 0}},
        {"a before n and the boundary", {"root", "bandanna", "b x n d A n x"}, {2, 1, 0}},
        {"um- at the start", {"root", "umbrella", "x m b r E l x"}, {2, 1, 0}},
        {"hy- before dr", {"root", "hydraulic", "h Y d r c l I k"}, {2, 1, 0}},
        {"a first vowel before q", {"root", "sequester", "s x k w E s t R"}, {2, 1, 0}},
    };
    for (const Case &c : cases) {
        Rooted w({c.root});
        EXPECT_EQ(w.stressed(), c.values) << c.what << ": " << w.syllables();
    }
}

}  // namespace
