// The classes and the number frame called one by one on text read into
// inp: where they end, what they leave in the chart and the variables.
#include <gtest/gtest.h>

#include <cctype>

#include <mandarin/user_dict.h>
#include <rulix/rulix_dict.h>

#include "front2_test_util.h"

using namespace front2_test;

TEST(Front2Numbers, CountDigits) {
    struct Case {
        const char *text;
        int count, end;
    } cases[] = {
        {"1,234,567 x", 7, 9},
        {"12,34", 2, 2},
        {"1,2345", 1, 1},
        {"123", 3, 3},
    };
    for (const Case &c : cases) {
        HandRig r(c.text);
        r.range(0, 0);
        EXPECT_EQ(count_digits(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(r.g().digit_count.sval, c.count) << c.text;
        EXPECT_EQ(r.where(r.b), c.end) << c.text;
    }
}

// The gate opens with the romanizer's sentence end after the letters, with
// "the" twice before them, or for English letters closed by a period ("Dr.
// Jones" in a plain sentence); letters without a period in a bare sentence
// keep it shut.
TEST(Front2Letters, AbbreviationGate) {
    const struct {
        const char *text;
        int cur, result, end;
    } cases[] = {
        {"U.S. saw a ship `##.", 0, 0, 4},
        {"so the ship and the U.S. fleet", 20, 0, 24},
        {"U.S. saw the ship", 0, 0, 4},
        {"a ship and the U.S. fleet", 15, 0, 19},
        {"US saw the ship", 0, 94, -1},
    };
    for (const auto &c : cases) {
        HandRig r(c.text);
        r.log.abbreviation = "U.S";
        r.range(c.cur, c.cur + 1);
        EXPECT_EQ(abbreviation(r.rx, &r.a, &r.b, &r.c), c.result) << c.text << r.log.all();
        if (c.result == 0) {
            EXPECT_EQ(r.where(r.b), c.end) << c.text;
        }
    }
}

// Volume 2 of the current set through the abbreviation class.
TEST(Front2UserDict, AbbreviationsFromVolumeTwo) {
    struct Case {
        const char *translation;  // null: no current set
        int result;
        const char *inp;
        int undone;
    } cases[] = {
        {"United States", 0, "united states", 0},
        {"Jean-Paul Sartre", 0, "jean-paul sartre", 0},
        // "Brt" has no vowel: the look-up is undone.
        {"Brt Xq", 94, "U.S", 1},
        {nullptr, 94, "U.S", 0},
        // A character outside the input table: the text stays.
        {"Un\x01ted", 94, "U.S", 0},
    };
    for (const Case &c : cases) {
        HandRig r("U.S. and the");
        DictionarySet *set = nullptr;
        if (c.translation) {
            set = new DictionarySet(r.rx);
            ASSERT_EQ(set->updateEntry(2, "U.S", c.translation), 0);
            setCurrentUserDict(r.rx, set);
        }
        r.range(0, 3);
        univ::setShort(r.g().user_dict_undone, 0);
        EXPECT_EQ(user_abbr_dict(r.rx, &r.a, &r.b), c.result) << c.translation;
        EXPECT_EQ(r.text().substr(0, std::string(c.inp).size()), c.inp) << c.translation;
        EXPECT_EQ(r.g().user_dict_undone.sval, c.undone) << c.translation;
        setCurrentUserDict(r.rx, nullptr);
        delete set;
    }
}

// A range longer than the key the look-up reads is put back whole.
TEST(Front2UserDict, UndoneReplacementRestoresTheWholeRange) {
    const std::string key(79, 'k'), text = key + "kkkkkkkkkkk";
    HandRig r(text + " x");
    DictionarySet set(r.rx);
    ASSERT_EQ(set.updateEntry(2, key.c_str(), "Brt"), 0);
    setCurrentUserDict(r.rx, &set);
    r.range(0, static_cast<int>(text.size()));
    EXPECT_EQ(user_abbr_dict(r.rx, &r.a, &r.b), 94);
    EXPECT_EQ(r.text().substr(0, text.size() + 2), text + "_x");
    setCurrentUserDict(r.rx, nullptr);
}

// user_rootdict runs once per word: the built-in dictionary lookup it
// leads to (here a stand-in caller that tries user roots again) is refused.
TEST(Front2UserDict, UserRootsOncePerWord) {
    HandRig r("Cats x");
    static thread_local int calls = 0, inner = -1;
    calls = 0;
    inner = -1;
    r.plugins.service[svc::eng_words_dict_lookup] = [](Rulix_This_Struct *rx, VarStruct *const *a) {
        calls++;
        inner = user_rootdict(rx, a[0], a[1]);
        return 94;
    };
    DictionarySet set(r.rx);
    ASSERT_EQ(set.updateEntry(1, "Cats", "Cat"), 0);
    setCurrentUserDict(r.rx, &set);
    r.range(0, 4);
    EXPECT_EQ(user_rootdict(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(inner, 94);
    EXPECT_EQ(r.g().user_root_done.sval, 1);
    EXPECT_EQ(r.g().root_in_dict.sval, 1);
    EXPECT_EQ(r.text().substr(0, 3), "cat");
    // Done for this word: a second look-up is refused at once.
    EXPECT_EQ(user_rootdict(r.rx, &r.a, &r.b), 94);
    setCurrentUserDict(r.rx, nullptr);
}

TEST(Front2UserDict, LegalWords) {
    struct Case {
        const char *text;
        int result;
    } cases[] = {{"cat", 0}, {"gym", 0}, {"brt", 94}, {"yy", 94}, {"a-b", 94}};
    for (const Case &c : cases) {
        HandRig r(c.text);
        r.range(0, static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(isLegalWord(r.rx, &r.a, &r.b), c.result) << c.text;
    }
}

// Sets 0 and 1: a listed word found, an unlisted one missed.
TEST(Front2Sets, PerUnitWordsAndExtensions) {
    struct Case {
        int set;
        const char *word;
        bool listed;
    } cases[] = {{front2::kPerUnitWords, "h", true},
                 {front2::kPerUnitWords, "zz", false},
                 {front2::kThreeLetterExtensions, "txt", true},
                 {front2::kThreeLetterExtensions, "qzx", false}};
    for (const Case &c : cases) {
        HandRig r(c.word);
        const SetDictStruct *d = &rxSetDicts(r.rx)[c.set];
        EXPECT_EQ(
            setdlookup(
                r.rx, r.at(0), r.at(static_cast<int>(std::string(c.word).size())), d, stm::inp) !=
                0,
            c.listed)
            << c.word;
    }
}

TEST(Front2Numbers, LongNumberUnderCodeNineIsLeftAlone) {
    HandRig r("1234567890123456789 x", kCode9);
    r.range(0, 19);
    EXPECT_EQ(spell_out_large_num(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(r.log.all(), "");
    EXPECT_EQ(r.text().substr(0, 21), "1234567890123456789_x");
}

// The English year range: the hyphen is read with the range reading in
// force, which is cleared again; the number after it starts apart.
TEST(Front2Numbers, HyphenBetweenNumbers) {
    for (bool year : {true, false}) {
        HandRig r("1914-1918 x");
        if (year) univ::setShort(r.g().number_format, r.g().numf_year.sval);
        r.range(0, 4);
        EXPECT_EQ(hyphen_between_nums(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(r.log.all(), year ? "name(-!1)" : "name(-)");
        EXPECT_EQ(r.g().hyphen_number_reading.sval, 0);
        // The separators before the second number; pos stands before it.
        const std::string t = r.text();
        EXPECT_EQ(t.substr(0, 6), "1914-_");
        EXPECT_EQ(r.where(r.b), static_cast<int>(t.find("1918")));
    }
}

// A comma in running text leaves no code: the word boundary before it
// becomes a phrase boundary.
TEST(Front2Punctuation, CommaProjectsItsWordBoundary) {
    ClassRig r(kEnglish);
    ASSERT_TRUE(r.started);
    std::vector<int> before;
    r.plugins.service[svc::create_sentence] = [](Rulix_This_Struct *rx, VarStruct *const *a) {
        // The sentence's inton_phr syncs inside the text, as character counts.
        std::string marks;
        int k = 0;
        RuleGlobals &g = *ruleGlobals(rx);
        for (RObj o = rxRightOf(rx, univ::ptrOf(g.chart_first), stm::inp);
             o && o != univ::ptrOf(*a[0]);
             o = rxRightOf(rx, o, stm::inp)) {
            if (!rxIsSync(o)) {
                k++;
                continue;
            }
            if (rxMember(rx, o, stm::inton_phr)) note("phrase@" + std::to_string(k));
        }
        return standInCreateSentence(rx, a);
    };
    // The sentence is cut at the input end (the loop stops there).
    EXPECT_EQ(r.read("ab, ba"), "word(ab) word(ba) phrase@2");
}

TEST(Front2Letters, ThreeLetterExtension) {
    struct Case {
        const char *text;
        int mode, result;
        const char *inp, *events;
    } cases[] = {
        {"a.txt x", 0, 0, "a__dot___txt_x", ""},
        {"a.qzx x", 0, 0, "a__dot___q____zx_x", "name(q:2) name(z:2) name(x:2)"},
        {"a.* x", 0, 0, "a__dot___star_x", ""},
        {"a.txt x", 1, 94, "a.txt_x", ""},
    };
    for (const Case &c : cases) {
        HandRig r(c.text);
        univ::setShort(r.g().spellout_mode, c.mode);
        r.range(1, -1);
        univ::makePosition(r.rx, stm::word, r.at(1));  // a word ends before the dot
        EXPECT_EQ(three_letter_extension(r.rx, &r.a), c.result) << c.text;
        EXPECT_EQ(r.text().substr(0, std::string(c.inp).size()), c.inp) << c.text;
        EXPECT_EQ(r.log.all(), c.events) << c.text;
    }
}

// A pause that is no phrase: the pause phone of the duration asked for
// between two new empty steps of inp left of the position; the text and
// the phrases stay as they were.
TEST(Front2Boundaries, NonPhrasePauseIsAPausePhoneOnly) {
    HandRig r("ab cd", kChinese);
    r.range(3, -1);
    RObj at = univ::ptrOf(r.a);
    VarStruct dur{};
    univ::setShort(dur, 100);
    const std::string before = r.text();
    ASSERT_EQ(insert_non_phrase_pause(r.rx, &r.a, &dur), 0);
    EXPECT_EQ(r.text(), before);
    std::vector<std::string> pauses;
    for (RObj o = rxRightOf(r.rx, univ::ptrOf(r.g().chart_first), stm::phone); o;
         o = rxRightOf(r.rx, o, stm::phone)) {
        if (rxIsSync(o)) continue;
        const int name = univ::fieldOf(stm::phone, 0, o);
        pauses.push_back(std::string(vstmtbl[stm::phone].fields[0].values[name]) + ":" +
                         std::to_string(univ::fieldOf(stm::phone, fld::phone::duration, o)));
        // It ends where the position was: what follows is untouched.
        RObj right = rxRightOf(r.rx, o, stm::phone);
        EXPECT_TRUE(right && univ::samePosition(r.rx, right, at));
    }
    EXPECT_EQ(pauses, std::vector<std::string>{"#:100"});
    for (RObj o = rxRightOf(r.rx, univ::ptrOf(r.g().chart_first), stm::inton_phr); o;
         o = rxRightOf(r.rx, o, stm::inton_phr))
        EXPECT_TRUE(rxIsSync(o)) << "a phrase was made";
}

// Proper names on both sides of a range: the word after it and the word
// before it are both capitalised words that start no sentence.
TEST(Front2Marks, BetweenProperNames) {
    struct Case {
        const char *text;
        int a, b;  // the range: after the word before, before the word after
        bool holds;
    } cases[] = {
        {"by Smith & Wesson", 8, 10, true},
        {"by Smith & wesson", 8, 10, false},
        {"by smith & Wesson", 8, 10, false},
        {"Smith & Wesson", 5, 7, false},  // the first word starts the sentence
        {"by Smith &", 8, 10, false},     // no word after
    };
    for (const Case &c : cases) {
        HandRig r(c.text);
        // One word token over each run of letters.
        for (int i = 0; r.at(i);) {
            int j = i;
            while (r.at(j) && std::isalpha(static_cast<unsigned char>(c.text[j]))) j++;
            if (j > i) {
                r.range(i, j);
                VarStruct *args[] = {&r.a, &r.b};
                standInWords(r.rx, args);
            }
            i = j + 1;
        }
        RObj start = univ::ptrOf(r.g().sentence_start);
        univ::setPtr(r.rx, r.g().sentence_start, r.at(0));
        r.range(c.a, c.b);
        EXPECT_EQ(between_proper_names(r.rx, &r.a, &r.b) == 0, c.holds) << c.text;
        univ::setPtr(r.rx, r.g().sentence_start, start);
    }
}

// An e-mail address: each sign by its name, a part of one letter and a
// last part of two spelled, the rest left to be read as words.
TEST(Front2Letters, Address) {
    struct Case {
        const char *text;
        int result;
        const char *events;
    } cases[] = {
        {"a.b@work.co.uk x",
         0,
         "name(a:2) name(.:2) name(b:2) name(@:2) name(.:2) name(.:2) name(u:2) name(k:2)"},
        {"tom_62@mail.net. x", 0, "name(_:2) name(@:2) name(.:2)"},
        {"help-desk@firm.com x", 0, "name(-:2) name(@:2) name(.:2)"},
        {"a.b.c x", 94, ""},
        {"bob@mail x", 94, ""},
        {"@mail.com x", 94, ""},
    };
    for (const Case &c : cases) {
        HandRig r(c.text);
        r.range(0, -1);
        EXPECT_EQ(address(r.rx, &r.a), c.result) << c.text << " " << r.text();
        EXPECT_EQ(r.log.all(), c.events) << c.text;
    }
}
