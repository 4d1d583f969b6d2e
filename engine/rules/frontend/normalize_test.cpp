// The normalisation driver with the character-name hook as a recorder: what
// each token class reads, spells or passes over.
#include <gtest/gtest.h>

#include <mandarin/engsyn.h>
#include <mandarin/user_dict.h>

#include <rules_universal/front_procs.h>
#include "front_test_util.h"

using namespace univ_test;

namespace {

// What char_name was asked to name, one entry per call: the characters
// between its two positions and the spell-out mode then in force.
struct Names {
    std::vector<std::string> calls;
    int spr = 0, words = 0;
    bool stallSpr = false;
};
Names *&names() {
    static thread_local Names *n = nullptr;
    return n;
}

int recordName(Rulix_This_Struct *rx, VarStruct *const *a) {
    if (Names *n = names())
        n->calls.push_back(inpBetween(rx, univ::ptrOf(*a[0]), univ::ptrOf(*a[1])) + ":" +
                           std::to_string(ruleGlobals(rx)->spellout_mode.sval));
    return 0;
}

// handle_SPR(cur, next, 0): the phonetic text runs to the closing bracket.
int standInSpr(Rulix_This_Struct *rx, VarStruct *const *a) {
    Names *n = names();
    if (n) n->spr++;
    if (n && n->stallSpr) {
        // A faulty reader that hands back the position it started from.
        univ::setPtr(rx, *a[1], univ::ptrOf(*a[0]));
        return 0;
    }
    RObj x = univ::ptrOf(*a[1]);
    for (;;) {
        RObj after = nullptr;
        RObj t = univ::inpRight(rx, x, &after);
        if (!t) return 94;
        x = after;
        if (univ::inpSymbol(t) == val::inp_name::x5D) break;
    }
    univ::setPtr(rx, *a[1], x);
    return 0;
}

int countWords(Rulix_This_Struct *, VarStruct *const *) {
    if (Names *n = names()) n->words++;
    return 0;
}

// tok_dict(a, b): "abc" is replaced by "xy"; every span asked is kept.
std::vector<std::string> *&lookups() {
    static thread_local std::vector<std::string> *l = nullptr;
    return l;
}
int replaceAbc(Rulix_This_Struct *rx, VarStruct *const *a) {
    RObj from = univ::ptrOf(*a[0]), to = univ::ptrOf(*a[1]);
    const std::string span = inpBetween(rx, from, to);
    if (lookups()) lookups()->push_back(span);
    if (span != "abc") return 94;
    univ::deleteRange(rx, stm::inp, univ::settleRight(rx, from), to);
    univ::insertInpLeft(rx, to, val::inp_name::x, false);
    univ::insertInpLeft(rx, to, val::inp_name::y, false);
    return 0;
}

struct FrontRig : Rig {
    Names rec;
    FrontRig() : Rig(false) {
        names() = &rec;
        for (HookTargets &h : plugins.hook) (void)h;
        plugins.hook[hook::char_name] = {recordName, recordName};
        // Chinese holds for every token (Latin letters would turn English).
        plugins.service[svc::set_foreign_word_vals] = nullptr;
        plugins.service[svc::handle_SPR] = standInSpr;
        plugins.service[svc::build_words] = countWords;
        started = engsynStart(rx) == 0;
    }
    ~FrontRig() { names() = nullptr; }
    std::string read(const char *text, int mode = 0) {
        rec.calls.clear();
        univ::setShort(g().spellout_mode, mode);
        EXPECT_EQ(remaining(text), 0);
        std::string s;
        for (const std::string &c : rec.calls) s += "[" + c + "]";
        return s;
    }
};

}  // namespace

// Symbols reach the last class and are read by their names, a comma at the
// phrase start too; spaces are passed over, a list bullet is silent.
TEST(Normalize, EveryCharacterIsReadByNameAndNoneIsLost) {
    FrontRig r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.read("\xa7\xa4, \xb6"), "[\xa7:0][\xa4:0][,:0][\xb6:0]");
    EXPECT_EQ(r.read("x \x95 y"), "[x:0][y:0]");
    // The input is used up: the chart is empty again.
    EXPECT_EQ(inpText(r.rx), "");
    EXPECT_EQ(r.g().input_end_reached.sval, 1);
}

TEST(Normalize, Backquotes) {
    struct Case {
        const char *text, *names;
        int spr;
    };
    const Case cases[] = {
        // A doubled backquote is consumed without output.
        {"a``b", "[a:0][b:0]", 0},
        // Before '[' it starts phonetic input, read to its ']'.
        {"a `[h@l]b", "[a:0][b:0]", 1},
        // A lone one (no annotation) is spelled with the rest of its token.
        {"`x y", "[`:2][x:2][y:0]", 0},
        // Escaped as the host escapes it: a punctuation mark ending its
        // token, which spelling leaves to the later classes; it is read by
        // its name, not taken as an escape.
        {"a \\\\` b", "[a:0][`:0][b:0]", 0},
        {"a \\\\`x b", "[a:0][`:2][x:2][b:0]", 0},
    };
    for (const Case &c : cases) {
        FrontRig r;
        EXPECT_EQ(r.read(c.text), c.names) << c.text;
        EXPECT_EQ(r.rec.spr, c.spr) << c.text;
    }
}

TEST(Normalize, SpellOutModes) {
    struct Case {
        int mode;
        const char *text, *names;
    };
    const Case cases[] = {
        // Mode 2 spells each token whole, punctuation included.
        {2, "ab, c", "[a:2][b:2][,:2][c:2]"},
        // Modes 1 and 3 spell runs of letters and digits; the comma goes to
        // its own class (here the last one, which names it).
        {1, "ab, c", "[a:1][b:1][,:1][c:1]"},
        {3, "a1,b", "[a:3][1:3][,:3][b:3]"},
    };
    for (const Case &c : cases) {
        FrontRig r;
        EXPECT_EQ(r.read(c.text, c.mode), c.names) << c.mode;
    }
}

// A class that succeeds without moving past its token would stall the
// loop: the driver hands the token to misc_chars, which always moves on.
TEST(Normalize, AClassThatConsumesNothingDoesNotStallTheDriver) {
    FrontRig r;
    r.rec.stallSpr = true;
    // The brackets after it are passed over (Chinese), the letter named.
    EXPECT_EQ(r.read("`[x] y"), "[`:0][x:0][y:0]");
    EXPECT_EQ(r.rec.spr, 1);
}

// Spelling: a range followed by a letter of another token gets a space
// after it, one followed by a space, punctuation or the end gets none, and
// digits read one by one never do. spellout_mode is 0 after a wrapper,
// whatever it was before.
TEST(SingleChars, SeparationAndModes) {
    struct Case {
        const char *text;
        int kind;         // token_kind before spelling
        const char *inp;  // inp after spelling the first two characters
    };
    const Case cases[] = {
        {"abc", 0, "ab_c"},
        {"abc", 1, "abc"},  // part of a word of letters
        {"123", 3, "123"},  // digits one by one
        {"ab c", 0, "ab_c"},
        {"ab,", 0, "ab,"},
    };
    for (const Case &c : cases) {
        FrontRig r;
        r.plugins.service[svc::normalize_text] = nullptr;
        // Read without normalising: the text stays in inp.
        r.plugins.service[svc::normalize_text] = [](Rulix_This_Struct *, VarStruct *const *) {
            return 0;
        };
        EXPECT_EQ(r.sentences(c.text), 0);
        RuleGlobals &g = r.g();
        VarStruct cur{}, next{};
        RObj a = univ::settleRight(r.rx, univ::ptrOf(g.chart_first));
        RObj after = nullptr;
        univ::inpRight(r.rx, a, &after);
        RObj b = nullptr;
        univ::inpRight(r.rx, after, &b);
        univ::setPtr(r.rx, cur, a);
        univ::setPtr(r.rx, next, b);
        univ::setShort(g.token_kind, c.kind);
        univ::setShort(g.spellout_mode, 3);
        EXPECT_EQ(spell_out_sequence(r.rx, &cur, &next), 0);
        EXPECT_EQ(inpText(r.rx).substr(0, std::string(c.inp).size()), c.inp) << c.text;
        EXPECT_EQ(g.token_kind.sval, g.tok_single_chars.sval);
        EXPECT_EQ(g.spellout_mode.sval, 0);
        EXPECT_EQ(r.rec.calls,
                  (std::vector<std::string>{std::string(1, c.text[0]) + ":2",
                                            std::string(1, c.text[1]) + ":2"}))
            << c.text;
        univ::setPtr(r.rx, cur, nullptr);
        univ::setPtr(r.rx, next, nullptr);
    }
}

// Three spaces shrink to one, step by step, unless a char_count position
// lies between the last two.
TEST(Normalize, AdjacentSpacesMerge) {
    for (bool countBetween : {false, true}) {
        FrontRig r;
        r.plugins.service[svc::normalize_text] = [](Rulix_This_Struct *, VarStruct *const *) {
            return 0;
        };
        EXPECT_EQ(r.sentences("a b"), 0);
        ASSERT_EQ(inpText(r.rx), "a_b");
        RObj a = univ::settleRight(r.rx, univ::ptrOf(r.g().chart_first));
        RObj s0 = nullptr, s1 = nullptr;
        univ::inpRight(r.rx, a, &s0);   // after 'a': a char_count position
        univ::inpRight(r.rx, s0, &s1);  // after the space: one too
        if (countBetween) {
            // A space left of s0: the char_count position s0 lies between
            // it and the reader's space.
            ASSERT_TRUE(univ::insertInpLeft(r.rx, s0, val::inp_name::separator, false));
        } else {
            ASSERT_TRUE(univ::insertInpLeft(r.rx, s1, val::inp_name::separator, false));
        }
        ASSERT_TRUE(univ::insertInpLeft(r.rx, s1, val::inp_name::separator, false));
        ASSERT_EQ(inpText(r.rx), "a___b");
        VarStruct cur{};
        univ::setPtr(r.rx, cur, s1);
        EXPECT_EQ(merge_adjacent_spaces(r.rx, &cur), 0);
        EXPECT_EQ(merge_adjacent_spaces(r.rx, &cur), 0);
        EXPECT_EQ(inpText(r.rx), countBetween ? "a__b" : "a_b") << countBetween;
        univ::setPtr(r.rx, cur, nullptr);
    }
}

// A replacement is normalised again from the same place, and no second
// lookup starts inside it.
TEST(Normalize, DictionaryReplacementIsReadAgainWithoutASecondLookup) {
    FrontRig r;
    std::vector<std::string> asked;
    lookups() = &asked;
    r.plugins.hook[hook::tok_dict] = {replaceAbc, replaceAbc};
    // "xy" has no vowel: spelled.
    EXPECT_EQ(r.read("abc d"), "[x:2][y:2][d:0]");
    EXPECT_EQ(asked, (std::vector<std::string>{"abc", "d"}));
    EXPECT_EQ(univ::ptrOf(r.g().reproc_end_ptr), nullptr);
    lookups() = nullptr;
}

// Forced synthesis ends the call at once: the sentence is cut where the
// count passes its limit; the text after the cut is read in the next
// sentence, none lost.
TEST(Normalize, ForcedSynthesisCutsAndNothingIsLost) {
    FrontRig r;
    static int cuts = 0;
    cuts = 0;
    r.plugins.service[svc::count_cumulative_chars] = standInCount;
    r.plugins.service[svc::create_sentence] = [](Rulix_This_Struct *rx, VarStruct *const *a) {
        cuts++;
        return standInCreateSentence(rx, a);
    };
    // Past the limit of 1,200 characters.
    // Each word reaches the letter rules once.
    r.plugins.hook[hook::normalize_letters] = {recordName, recordName};
    std::string text;
    for (int i = 0; i < 700; i++) text += "ab ";
    r.read(text.c_str());
    EXPECT_GE(cuts, 1);
    EXPECT_EQ(r.rec.calls.size(), 700u) << cuts;
}

// A word the active user dictionary's token volume holds is replaced, the
// replacement read again, and no lookup starts inside it.
TEST(Normalize, UserDictionaryTokenVolumeReplacesAWord) {
    FrontRig r;
    std::vector<std::string> asked;
    lookups() = &asked;
    r.plugins.hook[hook::tok_dict] = {replaceAbc, replaceAbc};
    VarStruct a{}, b{}, c{};
    init_user_dicts(r.rx, &a, &b, &c);
    DictionarySet *set = engsynNewDict(r.rx);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(engsynUpdateDict(set, 0, "pq", "%+"), 0);  // read by name: no letter class takes it
    ASSERT_EQ(engsynSetDict(r.rx, set), 0);
    EXPECT_EQ(r.read("pq d"), "[%:0][+:0][d:0]");
    // "pq" came from the user dictionary; inside "%+" nothing was asked.
    EXPECT_EQ(asked, (std::vector<std::string>{"d"}));
    lookups() = nullptr;
    engsynSetDict(r.rx, nullptr);
    engsynDeleteDict(set);
}

namespace {
// convert_monetary_exp(a, b, code, d): the digits after the symbol are the
// amount; the code asked is kept.
std::vector<int> *&moneyCodes() {
    static thread_local std::vector<int> *c = nullptr;
    return c;
}
int standInMoney(Rulix_This_Struct *rx, VarStruct *const *a) {
    if (moneyCodes()) moneyCodes()->push_back(a[2]->sval);
    RObj x = univ::ptrOf(*a[1]);
    RObj after = nullptr;
    bool digits = false;
    while (univ::charType(univ::inpRight(rx, x, &after)) == val::inp_character_type::digit) {
        x = univ::settleRight(rx, after);
        digits = true;
    }
    if (!digits) return 94;
    univ::setPtr(rx, *a[1], x);
    return 0;
}
int g_language = 6;
int standInLanguage(Rulix_This_Struct *rx, VarStruct *const *) {
    univ::setShort(ruleGlobals(rx)->current_language, g_language);
    return 0;
}
}  // namespace

// The last class reads a currency character with the amount after it
// (dollar 1, euro 7, pound 4 but for codes 5 and 9); without an amount, or
// where the language has no reading, the character is read by its name.
TEST(Normalize, CurrencyCharactersReadTheirAmount) {
    struct Case {
        const char *text;
        int language;
        const char *names;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"$12 x", 6, "[x:0]", {1}},
        {"\x80"
         "5 x",
         1,
         "[x:0]",
         {7}},
        {"\xa3"
         "5 x",
         6,
         "[x:0]",
         {4}},
        // Code 5 has no character names of its own: nothing is named, and
        // the pound is not read as money.
        {"\xa3"
         "5 x",
         5,
         "",
         {}},
        {"$ x", 6, "[$:0][x:0]", {1}},
    };
    for (const Case &c : cases) {
        FrontRig r;
        std::vector<int> codes;
        moneyCodes() = &codes;
        g_language = c.language;
        r.plugins.service[svc::set_foreign_word_vals] = standInLanguage;
        r.plugins.hook[hook::convert_monetary_exp] = {standInMoney, standInMoney};
        EXPECT_EQ(r.read(c.text), c.names) << c.text;
        EXPECT_EQ(codes, c.codes) << c.text;
        moneyCodes() = nullptr;
    }
}

// An empty range names nothing, is still spelled characters and is kept
// apart from the letter after it; a range that forced synthesis cuts stops
// after the character where the count reaches its limit, with nothing
// inserted.
TEST(SingleChars, EmptyAndForcedCutRanges) {
    for (bool cut : {false, true}) {
        FrontRig r;
        r.plugins.service[svc::normalize_text] = [](Rulix_This_Struct *, VarStruct *const *) {
            return 0;
        };
        EXPECT_EQ(r.sentences("abc x"), 0);
        RuleGlobals &g = r.g();
        RObj s0 = univ::settleRight(r.rx, univ::ptrOf(g.chart_first));
        RObj s1 = nullptr, s3 = s0;
        univ::inpRight(r.rx, s0, &s1);
        s1 = univ::settleRight(r.rx, s1);
        for (int i = 0; i < 3; i++) {
            RObj after = nullptr;
            univ::inpRight(r.rx, s3, &after);
            s3 = univ::settleRight(r.rx, after);
        }
        VarStruct cur{}, next{};
        univ::setPtr(r.rx, cur, cut ? s0 : s1);
        univ::setPtr(r.rx, next, cut ? s3 : s1);
        univ::setShort(g.token_kind, 0);
        univ::setShort(g.spelled_forced_synthesis, 0);
        if (cut) univ::setShort(g.normalized_char_count, g.forced_synthesis_limit.sval);
        EXPECT_EQ(single_chars(r.rx, &cur, &next), 0);
        EXPECT_EQ(g.token_kind.sval, g.tok_single_chars.sval);
        if (cut) {
            EXPECT_EQ(r.rec.calls, (std::vector<std::string>{"a:0"}));
            EXPECT_EQ(g.spelled_forced_synthesis.sval, 1);
            EXPECT_TRUE(univ::samePosition(r.rx, univ::ptrOf(next), s1));
            EXPECT_EQ(inpText(r.rx).substr(0, 5), "abc_x");
        } else {
            EXPECT_TRUE(r.rec.calls.empty());
            EXPECT_EQ(inpText(r.rx).substr(0, 6), "a_bc_x");
        }
        univ::setPtr(r.rx, cur, nullptr);
        univ::setPtr(r.rx, next, nullptr);
    }
}
