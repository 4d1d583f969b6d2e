// English syllables: words built from their morphs and phones, cut into
// syllables, and the syllable count of spellings.
#include <rules_english/pronunciation.h>
#include <fstream>
#include <set>

#include "english_word_test_util.h"

#ifndef ENGLISH_DATA
#define ENGLISH_DATA "data/english"
#endif

namespace {

using english_test::EnglishWord;
using english_test::Morph;

// Where each syllable begins: the longest onset English allows, the
// clusters no syllable begins with falling back to shorter ones, all
// consonants that begin a root in its first syllable, the consonants after
// a prefix in the syllable after it, a vowel after a vowel on its own.
TEST(EnglishSyllables, Onsets) {
    struct Case {
        std::vector<Morph> morphs;
        const char *syllables;
    } cases[] = {
        {{{"root", "ekstra", "E k s t r x"}}, "E k . s t r x"},
        {{{"root", "kompleks", "k a m p l E k s"}}, "k a m . p l E k s"},
        {{{"root", "atlas", "A t l x s"}}, "A t . l x s"},
        {{{"root", "athlete", "A T l i t"}}, "A T . l i t"},
        {{{"root", "badly", "b A d l i"}}, "b A d . l i"},
        {{{"root", "afraid", "x f r e d"}}, "x . f r e d"},
        {{{"root", "argue", "a r g y u"}}, "a r . g y u"},
        {{{"root", "value", "v A l y u"}}, "v A l . y u"},
        {{{"root", "singer", "s I G R"}}, "s I G . R"},
        {{{"root", "finger", "f I G g R"}}, "f I G . g R"},
        {{{"root", "chaos", "k e a s"}}, "k e . a s"},
        {{{"root", "strength", "s t r E G k T"}}, "s t r E G k T"},
        {{{"pre", "dis", "d I s"}, {"root", "trust", "t r H s t"}}, "d I s . t r H s t"},
        {{{"root", "distrust", "d I s t r H s t"}}, "d I . s t r H s t"},
        {{{"pre", "re", "r i"}, {"root", "act", "A k t"}}, "r i . A k t"},
        {{{"pre", "un", "H n"}, {"pre", "re", "r i"}, {"root", "ad", "E d"}}, "H n . r i . E d"},
        {{{"root", "kind", "k Y n d"},
          {"suf", "li", "l i"},
          {"suf", "nes", "n x s"},
          {"suf", "ez", "x z"}},
         "k Y n d . l i . n x . s x z"},
    };
    for (const Case &c : cases) {
        EnglishWord w(c.morphs);
        EXPECT_EQ(w.syllabify(), 0) << w.error();
        EXPECT_EQ(w.syllables(), c.syllables) << w.error();
    }
}

// The values the syllabifier leaves: 1 in a word of one vowel, 0 in every
// syllable once the word has counted more, also in a prefix syllabified
// while it was the only one; a group without a vowel is one syllable of
// its own. The phrase's count is none of the word's business.
TEST(EnglishSyllables, CountsAndValues) {
    struct Case {
        std::vector<Morph> morphs;
        int count;
        std::vector<int> values;
    } cases[] = {
        {{{"root", "kat", "k a t"}}, 1, {1}},
        {{{"root", "hElo", "h E l o"}}, 2, {0, 0}},
        {{{"pre", "un", "H n"}, {"root", "til", "t I l"}}, 2, {1, 0}},
        {{{"root", "hmm", "h m m"}}, 0, {0}},
        {{{"root", "kind", "k Y n d"}, {"suf", "li", "l i"}, {"suf", "nes", "n x s"}},
         3,
         {0, 0, 0}},
    };
    for (const Case &c : cases) {
        EnglishWord w(c.morphs);
        univ::setShort(w.g().syllable_count, 7);
        EXPECT_EQ(w.syllabify(), 0) << w.error();
        EXPECT_EQ(w.g().syll_count.sval, c.count) << w.syllables();
        EXPECT_EQ(w.values(), c.values) << w.syllables();
        EXPECT_EQ(w.g().syllable_count.sval, 7);
        char msg[256] = "";
        EXPECT_TRUE(chart_check(w.rx, msg, sizeof msg)) << msg;
    }
}

// A vowel whose onset no rule gives (the root start not before it, no
// prefix, a consonant no syllable begins with) begins its syllable at its
// own left boundary, not at an onset left unset or at the vowel before's.
TEST(EnglishSyllables, OnsetNoRuleGivesIsTheVowel) {
    EnglishWord w({{"root", "Gao", "G a o"}});
    VarStruct vowel{}, onset{};
    univ::setPtr(w.rx, onset, nullptr);
    univ::setPtr(w.rx, w.g().root_start, nullptr);
    for (int i : {1, 2}) {
        univ::setPtr(w.rx, vowel, w.at(i));
        EXPECT_EQ(assign_eng_syll_init_con(w.rx, &vowel, &onset), 0);
        EXPECT_EQ(univ::ptrOf(onset), w.at(i)) << i;
    }
    univ::setPtr(w.rx, w.left, w.at(0));
    EXPECT_EQ(break_into_eng_syllables(w.rx, &w.left, &w.right), 0);
    EXPECT_EQ(w.syllables(), "G . a . o");
    univ::setPtr(w.rx, vowel, nullptr);
    univ::setPtr(w.rx, onset, nullptr);
}

// The syllables a spelling suggests, added to the count it is given.
TEST(EnglishSyllables, EstimateFromSpelling) {
    struct Case {
        const char *word;
        int count;
    } cases[] = {
        {"cat", 1},    {"table", 2},  {"tables", 2},   {"tabled", 2}, {"called", 1}, {"make", 1},
        {"makes", 1},  {"the", 1},    {"wanted", 2},   {"faded", 2},  {"jumped", 1}, {"hundred", 2},
        {"horses", 2}, {"places", 2}, {"churches", 2}, {"nation", 2}, {"radio", 3},  {"being", 2},
        {"going", 2},  {"rain", 1},   {"day", 1},      {"boy", 1},    {"few", 1},    {"system", 2},
        {"happy", 2},  {"flower", 2}, {"eye", 1},      {"read", 1},   {"agreed", 2}, {"tree", 1},
    };
    for (const Case &c : cases) {
        univ_test::TextRig r(c.word);
        r.range(0, static_cast<int>(std::string(c.word).size()));
        VarStruct n{};
        univ::setShort(n, 10);
        EXPECT_EQ(estimate_eng_nsylls(r.rx, &n, &r.a, &r.b), 0);
        EXPECT_EQ(n.sval, 10 + c.count) << c.word;
    }
}

// The held-out words: the estimate from the spelling against the vowels of
// the word's CMU pronunciations (any of them), printed as the figure
// syllable_estimate.
TEST(EnglishSyllables, EstimateFigureOnHeldOutWords) {
    std::ifstream in(ENGLISH_DATA "/heldout_words.tsv");
    ASSERT_TRUE(in.good());
    struct Word {
        std::string spelling;
        std::set<int> counts;
    };
    std::vector<Word> list;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string word, cmu;
        std::getline(fields, word, '\t');
        std::getline(fields, cmu, '\t');
        if (word == "word") continue;
        Word w{word, {}};
        std::istringstream prons(cmu + " |");
        int vowels = 0;
        for (std::string t; prons >> t;) {
            if (t == "|") {
                w.counts.insert(vowels);
                vowels = 0;
            } else if (isdigit(static_cast<unsigned char>(t.back()))) {
                vowels++;
            }
        }
        list.push_back(w);
    }
    ASSERT_GT(list.size(), 2000u);
    int hits = 0;
    std::string misses;
    for (const Word &w : list) {
        univ_test::TextRig r(w.spelling);
        r.range(0, static_cast<int>(w.spelling.size()));
        VarStruct n{};
        univ::setShort(n, 0);
        EXPECT_EQ(estimate_eng_nsylls(r.rx, &n, &r.a, &r.b), 0);
        if (w.counts.count(n.sval))
            hits++;
        else if (misses.size() < 2000)
            misses += " " + w.spelling + "=" + std::to_string(n.sval);
    }
    const int count = static_cast<int>(list.size());
    const double percent = 100.0 * hits / count;
    printf("syllable_estimate %d/%d %.1f%% target 85%%\n", hits, count, percent);
    EXPECT_GE(percent, 85.0) << misses;
}

}  // namespace
