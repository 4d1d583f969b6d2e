// The realisation of diaphones on fixture words: every row under General
// American and under the other dialect, the stress a replacement keeps,
// the skip phone, and that no diaphone is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rules_english/procedures.h>

#include "spr_test_util.h"

using namespace spr_test;

namespace {

// One foreign word of one syllable over the phones (names separated by
// blanks), each phone over a letter of its own.
Sentence wordOf(const std::vector<std::string> &phones) {
    Syllable s;
    for (const std::string &ph : phones) s.push_back({"x", ph});
    return Sentence().word({{s}, 1, true, {}, {1}}).phrase();
}

struct Phone {
    std::string name;
    int cls, stress;
};

std::vector<Phone> phonesOf(Rig &r) {
    std::vector<Phone> out;
    for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::phone); o;
         o = rxRightOf(r.rx, o, stm::phone))
        if (!rxIsSync(o))
            out.push_back(
                {vstmtbl[stm::phone].fields[0].values[rulixGetField(stm::phone, 0, TFLDS(o))],
                 rulixGetField(stm::phone, fld::phone::class_, TFLDS(o)),
                 rulixGetField(stm::phone, fld::phone::stress, TFLDS(o))});
    return out;
}

// The names, a glide (class glide) marked with "~".
std::string namesOf(const std::vector<Phone> &phones) {
    std::string out;
    for (const Phone &p : phones)
        out += (out.empty() ? "" : " ") + p.name + (p.cls == val::phone_class::glide ? "~" : "");
    return out;
}

using Pass = int (*)(Rulix_This_Struct *, VarStruct *, VarStruct *);

// The word's phones after the pass (break_into_phones, or the whole
// pipeline) under the dialect, each phone given stress 1 first.
std::vector<Phone> broken(const std::vector<std::string> &phones, bool ga,
                          Pass pass = break_into_phones) {
    Rig r;
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.load(wordOf(phones))) << r.error;
    for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::phone); o;
         o = rxRightOf(r.rx, o, stm::phone))
        if (!rxIsSync(o)) rulixPutField(stm::phone, fld::phone::stress, TFLDS(o), 1);
    univ::setShort(r.g().current_dialect, ga ? r.g().dialect_ga.sval : r.g().dialect_alt.sval);
    RObj w = r.rx->chart->left_boundary;
    RObj t = rxRightOf(r.rx, w, stm::word);
    VarStruct a = r.P(w), b = r.P(rxRightOf(r.rx, t, stm::word));
    EXPECT_EQ(pass(r.rx, &a, &b), 0);
    char msg[256] = "";
    EXPECT_TRUE(chart_check(r.rx, msg, sizeof msg)) << msg;
    univ::setPtr(r.rx, a, nullptr);
    univ::setPtr(r.rx, b, nullptr);
    return phonesOf(r);
}

std::vector<std::string> split(const std::string &s) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s + " ") {
        if (c != ' ') {
            w += c;
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

}  // namespace

TEST(BreakIntoPhones, EveryRowUnderBothDialects) {
    struct Case {
        const char *in, *ga, *other;
    } cases[] = {
        // Rows 1 to 5: the dialect's vowel; another dialect keeps the diaphone.
        {"f a@ D R", "f a D R", "f a@ D R"},
        {"T c@ t", "T c t", "T c@ t"},
        {"b Aa T", "b A T", "b Aa T"},
        {"h H@ i", "h R i", "h H@ i"},
        {"b Xx z", "b X z", "b Xx z"},
        // Rows 6 to 8: a vowel and its offglide; 9 and 10: the affricates,
        // in every dialect.
        {"p Y s", "p a y~ s", "p a y~ s"},
        {"m W T", "m a w~ T", "m a w~ T"},
        {"C O s", "t S c y~ s", "t S c y~ s"},
        {"J u J", "d Z u d Z", "d Z u d Z"},
        // Rows 11 to 13: vowels before r inside the word, General American
        // only; row 11 takes the A row 3 writes too, but a phone row 3
        // wrote is not examined again.
        {"m A r i", "m E r i", "m A r i"},
        {"m e r i", "m E r i", "m e r i"},
        {"s t o r i", "s t c r i", "s t o r i"},
        {"J u r i", "d Z U r i", "d Z u r i"},
        {"Aa r i", "A r i", "Aa r i"},
        // Not before r: unchanged.
        {"m A n", "m A n", "m A n"},
        {"o", "o", "o"},
        // The skip phone stays.
        {"GAP Y", "GAP a y~", "GAP a y~"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(namesOf(broken(split(c.in), true)), c.ga) << c.in;
        EXPECT_EQ(namesOf(broken(split(c.in), false)), c.other) << c.in;
    }
}

// A replacement keeps the phone's stress, the offglide and both phones of
// an affricate too.
TEST(BreakIntoPhones, ReplacementsKeepTheStress) {
    for (const char *in : {"p Y s", "C O", "h H@ r", "m A r i"}) {
        for (const Phone &p : broken(split(in), true))
            EXPECT_EQ(p.stress, 1) << in << " " << p.name;
    }
}

// Every phone the notation reads and every diaphone, in one word: after
// the pipeline under General American only final phones are left, and
// none of Q, L, @.
TEST(BreakIntoPhones, NoDiaphoneIsLeft) {
    const std::vector<std::string> all = split(
        "i I e E R F A H a u U o c X x Y W O p b t d k g ? f v T D s z S Z C J h m n G l r y w "
        "c@ a@ Aa H@ Xx");
    for (const Phone &p : broken(all, true, eng_symbolic_rules))
        for (const char *left :
             {"c@", "a@", "Aa", "H@", "Xx", "Y", "W", "O", "C", "J", "Q", "L", "@"})
            EXPECT_NE(p.name, left);
}

// A word without phones: nothing to do.
TEST(BreakIntoPhones, AWordWithoutPhones) {
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.load(Sentence().word({{{{"ab", ""}}}, 1, true, {}, {1}}).phrase())) << r.error;
    RObj w = r.rx->chart->left_boundary;
    RObj t = rxRightOf(r.rx, w, stm::word);
    VarStruct a = r.P(w), b = r.P(rxRightOf(r.rx, t, stm::word));
    EXPECT_EQ(break_into_phones(r.rx, &a, &b), 0);
    EXPECT_TRUE(phonesOf(r).empty());
    univ::setPtr(r.rx, a, nullptr);
    univ::setPtr(r.rx, b, nullptr);
}
