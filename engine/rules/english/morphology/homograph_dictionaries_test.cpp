// The homograph dictionaries on fixture sentences whose words are tagged
// by hand (as the category pass leaves them): each kind of entry read as
// each class, the rules of the roots with their own context sets, the
// category pass, a miss, and both look-up chains reaching them last.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <mandarin/dict_numbers.h>
#include <rules_english/lexicon.h>
#include <rules_english/morphology.h>

#include "../word_classes/testsupport/fixture_rig.h"
#include "test_set.h"

namespace {

namespace st = dict_no::set;

using HomogTags = std::vector<std::pair<size_t, const char *>>;

struct HomogCase {
    const char *text;
    size_t word;
    HomogTags tags;
    const char *phones;
    int set = -1;  // a context set and its one member, when the case needs one
    const char *member = "";
};

// Word i looked up as a root that is the whole word.
void runHomogRoots(const std::vector<HomogCase> &cases) {
    for (const HomogCase &c : cases) {
        english_categories::Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        std::vector<std::string> members;
        if (c.set >= 0) members.push_back(c.member);
        english_test::TestSet set(f.rx, c.set >= 0 ? c.set : st::wind_words, members);
        VarStruct *l = f.left(c.word), *r = f.right(c.word);
        EXPECT_EQ(homog_roots(f.rx, l, r, f.left(c.word), f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(c.word), c.phones) << c.text;
    }
}

// The class test's answer picks the reading; undecided, the kind's first.
TEST(HomographDictionaries, EachKindByClass) {
    runHomogRoots({
        {"the record", 1, {{1, "noun"}}, "r E k R d"},
        {"they record", 1, {{1, "verb"}}, "r x k c r d"},
        {"a record", 1, {{1, "noun_verb"}}, "r E k R d"},
        {"they live", 1, {{1, "verb"}}, "l I v"},
        {"very live", 1, {{1, "adj"}}, "l Y v"},
        {"the contract", 1, {{1, "noun"}}, "k a n t r A k t"},
        {"they contract", 1, {{1, "verb"}}, "k x n t r A k t"},
    });
}

// wind: a past form, the neighbours in wind_words (past a definite
// determiner), a noun or adjective, the class test, the noun by default.
TEST(HomographDictionaries, WindByItsNeighbours) {
    runHomogRoots({
        {"a wind", 1, {{1, "verb/ed"}}, "w I n d"},
        {"to wind", 1, {}, "w Y n d", st::wind_words, "to"},
        {"wind the clock", 0, {{1, "det/def"}}, "w Y n d", st::wind_words, "clock"},
        {"wind up", 0, {}, "w Y n d", st::wind_words, "up"},
        {"the wind", 1, {{1, "noun"}}, "w I n d"},
        {"they wind", 1, {{1, "verb"}}, "w Y n d"},
        {"a wind", 1, {}, "w I n d"},
    });
}

// lead: the word after in leading_words or Pb_words, the word's own class,
// the class test, the verb by default.
TEST(HomographDictionaries, LeadByItsNeighbours) {
    runHomogRoots({
        {"lead the", 0, {}, "l i d", st::leading_words, "the"},
        {"lead pipe", 0, {}, "l E d", st::Pb_words, "pipe"},
        {"red lead", 1, {{1, "adj"}}, "l E d"},
        {"they lead", 1, {{1, "verb"}}, "l i d"},
        {"the lead", 1, {{1, "noun"}}, "l E d"},
        {"a lead", 1, {}, "l i d"},
    });
}

// ally: the word after in ally_words or a noun the noun's reading, else
// the verb's.
TEST(HomographDictionaries, AllyByItsNeighbours) {
    runHomogRoots({
        {"ally forces", 0, {}, "A l Y", st::ally_words, "forces"},
        {"an ally", 1, {{1, "noun"}}, "A l Y"},
        {"to ally", 1, {}, "x l Y"},
    });
}

// close: the adjective's s before its letters and the words it is said
// of or after a verb; the verb's z before -d, -s, of, deal, at an
// ending; undecided, the class test, then z.
TEST(HomographDictionaries, CloseByItsLettersAndNeighbours) {
    runHomogRoots({
        // Each z below stands against the adjective the word is tagged.
        {"the close of day", 1, {{1, "adj"}, {2, "prep/of"}}, "k l o z"},
        {"close deals", 0, {{0, "adj"}}, "k l o z"},
        {"came to a close and", 3, {{2, "det/indef"}, {3, "adj"}, {4, "conj"}}, "k l o z"},
        {"came to a close by noon", 3, {{2, "det/indef"}, {4, "prep"}}, "k l o z"},
        {"to a close friend", 2, {{1, "det/indef"}, {3, "noun"}}, "k l o s"},
        {"stay close", 1, {{0, "verb"}}, "k l o s"},
        {"coming close", 1, {{0, "noun/ing"}}, "k l o s"},
        {"close together", 0, {}, "k l o s"},
        {"close to", 0, {}, "k l o s"},
        {"close friends", 0, {}, "k l o s"},
        {"very close", 1, {{1, "adj"}}, "k l o s"},
        {"they close", 1, {{1, "verb"}}, "k l o z"},
        {"close it", 0, {}, "k l o z"},
    });
    struct Inside {
        const char *word;
        const char *phones;
    } inside[] = {
        {"closely", "k l o s"},
        {"closest", "k l o s"},
        {"closeness", "k l o s"},
        {"closed", "k l o z"},
        {"closer", "k l o s"},
        {"closes", "k l o z"},
    };
    for (const Inside &c : inside) {
        english_categories::Fixture f(c.word);
        f.tag(0, "adj");
        EXPECT_EQ(homog_roots(f.rx, f.left(0), f.ptr(f.at(5)), f.left(0), f.right(0)), 0);
        EXPECT_EQ(f.phonesUpTo(0), c.phones) << c.word;
    }
}

// wind's letters before its neighbours and class: each word tagged the
// other class, so only the letters give its reading.
TEST(HomographDictionaries, WindByItsLetters) {
    struct LetterCase {
        const char *word;
        int rootStart, rootEnd;
        const char *tag;
        const char *phones;
    } cases[] = {
        {"windy", 0, 4, "verb", "w I n d"},
        {"window", 0, 4, "verb", "w I n d"},
        {"windows", 0, 4, "verb", "w I n d"},
        {"windbreak", 0, 4, "verb", "w I n d"},
        {"unwind", 2, 6, "noun", "w Y n d"},
        {"rewind", 2, 6, "noun", "w Y n d"},
        {"winding", 0, 4, "noun", "w Y n d"},
        {"winders", 0, 4, "noun", "w Y n d"},
        {"upwind", 2, 6, "verb", "w I n d"},
        {"headwind", 4, 8, "verb", "w I n d"},
        // Not to the word's end: the class decides.
        {"windowsill", 0, 4, "verb", "w Y n d"},
    };
    for (const LetterCase &c : cases) {
        english_categories::Fixture f(c.word);
        f.tag(0, c.tag);
        VarStruct *rl = f.ptr(f.at(c.rootStart)), *rr = f.ptr(f.at(c.rootEnd));
        EXPECT_EQ(homog_roots(f.rx, rl, rr, f.left(0), f.right(0)), 0) << c.word;
        EXPECT_EQ(f.phonesUpTo(0), c.phones) << c.word;
    }
}

// tear: the verb before ter_words and after wear and, or by the class
// test; else the drop.
TEST(HomographDictionaries, TearByItsNeighbours) {
    runHomogRoots({
        {"tear up", 0, {{0, "noun"}}, "t E r", st::ter_words, "up"},
        {"wear and tear", 2, {{2, "noun"}}, "t E r"},
        {"bear and tear", 2, {{2, "noun"}}, "t i r"},
        {"they tear", 1, {{1, "verb"}}, "t E r"},
        {"a tear", 1, {{1, "noun"}}, "t i r"},
        {"a tear", 1, {}, "t i r"},
    });
}

// lead's marks by the reading it chose: the metal a noun (plural with an
// s), the guide a verb (singular with an s, undecided bare, untouched
// after to); an adjective, or a noun read as the guide, keeps its fields.
TEST(HomographDictionaries, LeadMarksByItsReading) {
    struct MarkCase {
        const char *text;
        size_t word;
        HomogTags tags;
        int rootEnd;         // where the root ends, as a letter position
        const char *phones;  // the root's
        const char *category;
        const char *number;
        int set = -1;
        const char *member = "";
    } cases[] = {
        {"lead pipe", 0, {}, 4, "l E d", "noun", "sg", st::Pb_words, "pipe"},
        // A root inside a longer word is the guide's, and a noun keeps its
        // fields (follow the leads).
        {"the leads", 1, {{1, "noun"}}, 8, "l i d", "noun", "nonapp"},
        {"he leads", 1, {{1, "verb"}}, 7, "l i d", "verb", "sg"},
        {"they lead", 1, {{1, "verb"}}, 9, "l i d", "verb", "ambig"},
        // Untouched: the number the rig starts every word with.
        {"to lead", 1, {{0, "prep/inf"}, {1, "verb"}}, 7, "l i d", "verb", "nonapp"},
        {"red lead", 1, {{1, "adj"}}, 8, "l E d", "adj", "nonapp"},
        {"lead the", 0, {{0, "noun"}}, 4, "l i d", "noun", "nonapp", st::leading_words, "the"},
    };
    for (const MarkCase &c : cases) {
        english_categories::Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        std::vector<std::string> members;
        if (c.set >= 0) members.push_back(c.member);
        english_test::TestSet set(f.rx, c.set >= 0 ? c.set : st::wind_words, members);
        VarStruct *l = f.left(c.word);
        EXPECT_EQ(homog_roots(f.rx, l, f.ptr(f.at(c.rootEnd)), l, f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(c.word), c.phones) << c.text;
        EXPECT_EQ(f.category(c.word), c.category) << c.text;
        EXPECT_EQ(f.name(c.word, fld::word::number), c.number) << c.text;
    }
}

// lead and ally inside a longer word: -ing the verb; ally's
// verb reading with its stress on the last syllable (allying).
TEST(HomographDictionaries, ARootInsideItsWord) {
    {
        english_categories::Fixture f("leading");
        f.analyse(0);
        univ::setShort(f.g().gcat_pass, 0);
        EXPECT_EQ(homog_roots(f.rx, f.left(0), f.ptr(f.at(4)), f.left(0), f.right(0)), 0);
        EXPECT_EQ(f.phonesUpTo(0), "l i d I G");
    }
    {
        english_categories::Fixture f("allying");
        f.g().dict_stress_pattern.value.l = 0;
        EXPECT_EQ(homog_roots(f.rx, f.left(0), f.ptr(f.at(4)), f.left(0), f.right(0)), 0);
        EXPECT_EQ(f.phonesUpTo(0), "x l Y");
        EXPECT_EQ(f.g().dict_stress_pattern.value.l, 1);
    }
}

// The whole words: the plural of life beside the verb, and an entry of a
// noun and an adjective.
TEST(HomographDictionaries, WholeWords) {
    struct WordCase {
        const char *text;
        size_t word;
        const char *tag;
        const char *phones;
    } cases[] = {
        {"the lives", 1, "noun", "l Y v z"},
        {"he lives", 1, "verb", "l I v z"},
        {"the excesses", 1, "noun", "E k s E s I z"},
        {"the excesses", 1, "adj", "I k s E s I z"},
    };
    for (const WordCase &c : cases) {
        english_categories::Fixture f(c.text);
        f.tag(c.word, c.tag);
        EXPECT_EQ(eng_homog_words(f.rx, f.left(c.word), f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(c.word), c.phones) << c.text << " " << c.tag;
    }
}

// While the word classes are marked a hit only answers; a word no entry
// holds is 94 and gets nothing.
TEST(HomographDictionaries, TheCategoryPassAndAMiss) {
    english_categories::Fixture f("record glorp");
    univ::setShort(f.g().gcat_pass, 1);
    EXPECT_EQ(homog_roots(f.rx, f.left(0), f.right(0), f.left(0), f.right(0)), 0);
    EXPECT_EQ(eng_homog_words(f.rx, f.left(0), f.right(0)), 94);
    EXPECT_EQ(f.phonesUpTo(0), "");
    univ::setShort(f.g().gcat_pass, 0);
    EXPECT_EQ(homog_roots(f.rx, f.left(1), f.right(1), f.left(1), f.right(1)), 94);
    EXPECT_EQ(eng_homog_words(f.rx, f.left(1), f.right(1)), 94);
    EXPECT_EQ(f.phonesUpTo(1), "");
}

// The chains: the roots' look-up reaches homog_roots after every other root
// dictionary, the words' look-up eng_homog_words after eng_words.
TEST(HomographDictionaries, TheChainsReachThemLast) {
    english_categories::Fixture f("they record lives");
    f.tag(1, "verb");
    f.tag(2, "noun");
    init_eng_morph_vars(f.rx);
    EXPECT_EQ(eng_internal_dict_lookup(f.rx, f.left(1), f.right(1)), 0);
    EXPECT_EQ(f.phonesUpTo(1), "r x k c r d");
    EXPECT_EQ(eng_words_dict_lookup(f.rx, f.left(2), f.right(2)), 0);
    EXPECT_EQ(f.phonesUpTo(2), "l Y v z");
}

}  // namespace
