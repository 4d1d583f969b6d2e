// Apostrophes, the delimiter movers, the word searches and the set
// dictionaries they read.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <rulix/rulix_dict.h>

#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include "front2_procs.h"
#include "front_test_util.h"

using namespace univ_test;

namespace {
constexpr int kEnglish = 1, kChinese = 6;

int typeAt(TextRig &r, int k) {
    return univ::charType(univ::inpRight(r.rx, r.at(k)));
}
int where(TextRig &r, const VarStruct &v) {
    for (int k = 0; k < 40; k++)
        if (univ::samePosition(r.rx, univ::ptrOf(v), r.at(k))) return k;
    return -1;
}
}  // namespace

// For each of sets 2 to 5 a listed word is found and an unlisted one
// missed, written as the text stands in inp.
TEST(Words, SetDictionariesTwoToFive) {
    struct Case {
        int set;
        const char *listed, *unlisted;
    };
    const Case cases[] = {
        {2, "The", "Smith"},
        {3, "'Tis", "'Tos"},
        {4, "goin'", "gone'"},
        {5, "drive", "Drive"},
    };
    for (const Case &c : cases)
        for (bool listed : {true, false}) {
            const std::string w = listed ? c.listed : c.unlisted;
            TextRig r(w);
            const SetDictStruct *d = &rxSetDicts(r.rx)[c.set];
            EXPECT_EQ(setdlookup(r.rx, r.at(0), r.at(static_cast<int>(w.size())), d, stm::inp) != 0,
                      listed)
                << c.set << " " << w;
        }
}

TEST(Words, Apostrophes) {
    namespace t = val::inp_character_type;
    struct Case {
        const char *text;
        int at, language;
        int next;            // where next ends
        int apostropheType;  // its character_type afterwards
        const char *inp;
    };
    const Case cases[] = {
        // Alone between spaces: spelled, by its English name.
        {"a ' b", 2, kEnglish, 12, t::letter, "a_apostrophe_b"},
        // A listed word with a leading apostrophe: lowercased, one word.
        {"'Tis so", 0, kEnglish, 4, t::punct, "'tis_so"},
        // Any other apostrophe loses its punctuation type.
        {"'Tos so", 0, kEnglish, 1, t::undefined, "'Tos_so"},
        {"rock'n", 4, kChinese, 5, t::undefined, "rock'n"},
    };
    for (const Case &c : cases) {
        TextRig r(c.text, c.language);
        r.range(c.at, c.at);
        EXPECT_EQ(apostrophe(r.rx, &r.a, &r.b), 0) << c.text;
        EXPECT_EQ(where(r, r.b), c.next) << c.text;
        EXPECT_EQ(typeAt(r, c.at), c.apostropheType) << c.text;
        EXPECT_EQ(inpText(r.rx).substr(0, std::string(c.inp).size()), c.inp) << c.text;
    }
    TextRig r("ab");
    r.range(0, 0);
    EXPECT_EQ(apostrophe(r.rx, &r.a, &r.b), 94);
}

// A letter token takes an apostrophe between letters in (no longer
// punctuation), and the word built over the token keeps it: the clitic
// rules find "don't" whole. Pinyin and an apostrophe at either end of the
// letters stay outside.
TEST(Words, InnerApostrophesStayInTheLetterToken) {
    namespace t = val::inp_character_type;
    struct Case {
        const char *text;
        int language;
        int next;        // where the token ends
        int apostrophe;  // the first apostrophe's place
        int type;        // its character_type afterwards
    };
    const Case cases[] = {
        {"don't x", kEnglish, 5, 3, t::undefined},
        {"She's x", kEnglish, 5, 3, t::undefined},
        {"rock'n'roll x", kEnglish, 11, 4, t::undefined},
        {"I'd've x", kEnglish, 6, 1, t::undefined},
        // At the end of the letters: left to the final-apostrophe rules.
        {"boys' x", kEnglish, 4, 4, t::punct},
        {"don' t", kEnglish, 3, 3, t::punct},
        // Pinyin keeps its syllable apostrophe out of the word.
        {"xi1'an1 x", kChinese, 3, 3, t::punct},
    };
    for (const Case &c : cases) {
        TextRig r(c.text, c.language);
        r.range(0, 0);
        ASSERT_EQ(letter_sequence(r.rx, &r.a, &r.b), 0) << c.text;
        EXPECT_EQ(where(r, r.b), c.next) << c.text;
        EXPECT_EQ(typeAt(r, c.apostrophe), c.type) << c.text;
        // One word over the token, and nothing else.
        EXPECT_EQ(build_words(r.rx, &r.a, &r.b), 0) << c.text;
        std::vector<std::pair<int, int>> words;
        for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::word); o;
             o = rxRightOf(r.rx, o, stm::word))
            if (!rxIsSync(o)) {
                VarStruct s{}, e{};
                univ::setPtr(r.rx, s, rxLeftOf(r.rx, o, stm::word));
                univ::setPtr(r.rx, e, rxRightOf(r.rx, o, stm::word));
                words.emplace_back(where(r, s), where(r, e));
                univ::setPtr(r.rx, s, nullptr);
                univ::setPtr(r.rx, e, nullptr);
            }
        EXPECT_EQ(words, (std::vector<std::pair<int, int>>{{0, c.next}})) << c.text;
    }
}

TEST(Words, FinalApostrophes) {
    struct Case {
        const char *text;
        int end, language, endAfter;
    };
    const Case cases[] = {
        {"ab'' x", 4, kChinese, 2},   // two stripped one after the other
        {"cats' x", 5, kEnglish, 5},  // kept after L1 in English
        {"dogs' x", 5, kChinese, 4},
        {"goin' x", 5, kEnglish, 5},  // a listed word keeps it
        {"ab'c x", 3, kEnglish, -1},  // no word end: fails
    };
    for (const Case &c : cases) {
        TextRig r(c.text, c.language);
        VarStruct start{};
        univ::setPtr(r.rx, start, r.at(0));
        r.range(c.end, c.end);
        const int rc = process_final_apostrophe(r.rx, &start, &r.a);
        EXPECT_EQ(rc, c.endAfter < 0 ? 94 : 0) << c.text;
        if (c.endAfter >= 0) {
            EXPECT_EQ(where(r, r.a), c.endAfter) << c.text;
        }
        univ::setPtr(r.rx, start, nullptr);
    }
}

TEST(Words, DelimiterMovers) {
    struct Case {
        const char *text;
        int at, language;
        bool punct;
        int after;
    };
    const Case cases[] = {
        {"ab\")' x", 2, kEnglish, false, 5},
        {"ab x", 2, kEnglish, false, 2},
        {"ab\xb4 x", 2, kEnglish, false, 2},
        {"ab\xb4 x", 2, kChinese, false, 3},
        {"ab.,\" x", 2, kEnglish, true, 5},
        {"ab.,\" x", 2, kEnglish, false, 2},
    };
    for (const Case &c : cases) {
        TextRig r(c.text, c.language);
        r.range(c.at, c.at);
        EXPECT_EQ((c.punct ? skip_punct_and_delimiters : skip_delimiters)(r.rx, &r.a), 0);
        EXPECT_EQ(where(r, r.a), c.after) << c.text;
    }
}

TEST(Words, FinalParenthetical) {
    static int deletions = 0;
    auto del = [](Rulix_This_Struct *rx, VarStruct *const *a) {
        ++deletions;
        return univ::deleteRange(rx, stm::inp, univ::ptrOf(*a[0]), univ::ptrOf(*a[1])) ? 0 : 94;
    };
    struct Case {
        const char *text;
        int end, language, result, removed;
        const char *inp;
    };
    const Case cases[] = {
        {"book(s) x", 4, kEnglish, 0, 2, "books_x"},
        {"box(es) x", 3, kEnglish, 0, 2, "boxes_x"},
        {"add(ed) x", 3, kEnglish, 0, 2, "added_x"},
        {"book(s)x", 4, kEnglish, 0, 0, "book(s)x"},  // no word end after it
        {"book(t) x", 4, kEnglish, 94, 0, "book(t)_x"},
        {"book(s) x", 4, kChinese, 94, 0, "book(s)_x"},
    };
    for (const Case &c : cases) {
        deletions = 0;
        TextRig r(c.text, c.language);
        r.plugins.service[svc::delete_inp_from_left] = del;
        r.plugins.service[svc::delete_inp_from_right] = del;
        VarStruct start{};
        univ::setPtr(r.rx, start, r.at(0));
        r.range(c.end, 0);
        EXPECT_EQ(process_final_parenthetical(r.rx, &start, &r.a), c.result) << c.text;
        EXPECT_EQ(deletions, c.removed) << c.text;
        EXPECT_EQ(inpText(r.rx).substr(0, std::string(c.inp).size()), c.inp) << c.text;
        univ::setPtr(r.rx, start, nullptr);
    }
}

TEST(Words, SearchesAndAbbreviationContext) {
    {
        TextRig r("ab cd, ef", kEnglish);
        r.range(2, 2);
        VarStruct ws{}, we{};
        univ::setPtr(r.rx, ws, r.at(0));
        univ::setPtr(r.rx, we, r.at(0));
        EXPECT_EQ(find_next_word(r.rx, &r.a, &ws, &we), 0);
        EXPECT_EQ(where(r, ws), 3);
        EXPECT_EQ(where(r, we), 5);
        EXPECT_EQ(find_next_token(r.rx, &r.a, &ws, &we), 0);
        EXPECT_EQ(where(r, we), 6);
        r.range(5, 5);
        EXPECT_EQ(find_next_word(r.rx, &r.a, &ws, &we), 94);
        univ::setPtr(r.rx, ws, nullptr);
        univ::setPtr(r.rx, we, nullptr);
    }
    struct Case {
        const char *text;
        int at;
        bool precedes, before, ambiguous;
    };
    const Case cases[] = {
        {"No. 5", 2, true, true, false},  // the point of the abbreviation
        {"No 5", 2, true, false, true},
        {"No. The", 2, false, false, true},  // ends the sentence
        {"etc... x", 3, false, false, true},
    };
    for (const Case &c : cases) {
        TextRig r(c.text, kEnglish);
        r.range(c.at, c.at);
        VarStruct q{};
        EXPECT_EQ(precedes_number(r.rx, &r.a, &q) == 0, c.precedes) << c.text;
        EXPECT_EQ(abbr_before_num(r.rx, &r.a) == 0, c.before) << c.text;
        EXPECT_EQ(ambig_abbr(r.rx, &r.a) == 0, c.ambiguous) << c.text;
        univ::setPtr(r.rx, q, nullptr);
    }
}

// A token ends at a character boundary of the input as it came in, past
// punctuation and closing characters; inside a replacement still being
// read only the replacement's end counts.
TEST(Words, EndOfTokenInsideAReplacement) {
    TextRig r("ab.) cd", kEnglish);
    // The reader's boundaries stand between the words; a character the
    // rules inserted adds none.
    RObj x = univ::insertInpLeft(r.rx, r.at(1), val::inp_name::x, false);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(inpText(r.rx).substr(0, 8), "axb.)_cd");
    struct Case {
        int at;
        bool reproc, holds;
    };
    const Case cases[] = {
        {1, false, false},
        {2, false, false},  // inside the word
        {3, false, true},   // past ".)" to the boundary
        {5, false, true},
        {3, true, true},   // the replacement's end itself
        {5, true, false},  // elsewhere while it is read
    };
    for (const Case &c : cases) {
        univ::setPtr(r.rx, r.g().reproc_end_ptr, c.reproc ? r.at(3) : nullptr);
        r.range(c.at, c.at);
        EXPECT_EQ(end_of_token(r.rx, &r.a) == 0, c.holds) << c.at << " " << c.reproc;
    }
    univ::setPtr(r.rx, r.g().reproc_end_ptr, nullptr);
}
