// Test rig of the adjustments after the syllables: a word built from its
// morphs and phones (or spelled and sounded by the letter rules),
// syllabified, each syllable given the stress of its digit, then pass 7
// (or one adjustment) run on it under a dialect; the phones read back
// with "." between syllables, a flap as F+t or F+d and an n made a vowel
// (the glottal stop's syllabic n) as n=.
#ifndef ENGLISH_POST_SYLL_TEST_UTIL_H
#define ENGLISH_POST_SYLL_TEST_UTIL_H

#include <string>
#include <vector>

#include <rules_english/pronunciation.h>

#include "letter_test_util.h"

namespace english_test {

// The syllables from one sync to the next take the digits' stress, one
// digit each.
inline void stressSyllables(Rulix_This_Struct *rx, RObj from, RObj to, const std::string &stress,
                            const std::string &what) {
    size_t i = 0;
    for (RObj o = rxRightOf(rx, from, stm::syllable); o && o != to;
         o = rxRightOf(rx, o, stm::syllable))
        if (!rxIsSync(o)) {
            if (i < stress.size())
                rulixPutField(stm::syllable, fld::syllable::name, TFLDS(o), stress[i] - '0');
            i++;
        }
    EXPECT_EQ(i, stress.size()) << what << ": one digit per syllable";
}

// Syllabifies the word and gives its syllables the digits' stress; the
// stress pass's end of the root's last syllable is the word's end.
inline void giveStress(EnglishWord &w, const std::string &stress) {
    EXPECT_EQ(w.syllabify(), 0) << w.error();
    stressSyllables(w.rx, w.rx->chart->left_boundary, nullptr, stress, w.syllables());
    univ::setPtr(w.rx, w.g().last_syll_end, univ::ptrOf(w.right));
}

inline void setDialect(EnglishWord &w, bool ga) {
    univ::setShort(w.g().current_dialect, ga ? w.g().dialect_ga.sval : w.g().dialect_alt.sval);
}

// A phone's name; a flap with the stop it stands for (F+t, F+d), an n made
// a vowel as n=.
inline std::string phoneLabel(RObj o) {
    const int v = rulixGetField(stm::phone, 0, TFLDS(o));
    std::string name = vstmtbl[stm::phone].fields[0].values[v];
    const int ghost = rulixGetField(stm::phone, fld::phone::diaph_ghost, TFLDS(o));
    if (ghost == val::phone_diaph_ghost::plus_t) name += "+t";
    if (ghost == val::phone_diaph_ghost::plus_d) name += "+d";
    const int cls = rulixGetField(stm::phone, fld::phone::class_, TFLDS(o));
    if (cls == val::phone_class::vow && name == "n") name += "=";
    return name;
}

// The phones, "." where a syllable begins inside the word.
inline std::string adjustedPhones(EnglishWord &w) {
    std::string out;
    RObj end = univ::ptrOf(w.right);
    for (RObj o = univ::ptrOf(w.left); o && o != end; o = rxRightOf(w.rx, o, stm::phone)) {
        if (rxIsSync(o)) {
            if (!out.empty() && rxMember(w.rx, o, stm::syllable)) out += " .";
            continue;
        }
        out += (out.empty() ? "" : " ") + phoneLabel(o);
    }
    for (size_t i; (i = out.find(". .")) != std::string::npos;) out.erase(i, 2);
    return out;
}

// The phones' stress digits, one per phone.
inline std::string phoneStress(EnglishWord &w) {
    std::string out;
    RObj end = univ::ptrOf(w.right);
    for (RObj o = univ::ptrOf(w.left); o && o != end; o = rxRightOf(w.rx, o, stm::phone))
        if (!rxIsSync(o))
            out += static_cast<char>('0' + rulixGetField(stm::phone, fld::phone::stress, TFLDS(o)));
    return out;
}

// The morph token that begins `letters` letters into the word.
inline void setMorphField(EnglishWord &w, int letters, int field, int value) {
    rulixPutField(stm::morph, field, TFLDS(rxRightOf(w.rx, w.at(letters), stm::morph)), value);
}

// Built from its phones (a text after it, so that the word does not end
// the chart).
struct StressedWord : EnglishWord {
    StressedWord(const std::vector<Morph> &ms, const std::string &stress, bool ga = true)
        : EnglishWord(ms, " .") {
        setDialect(*this, ga);
        giveStress(*this, stress);
    }
    ~StressedWord() {
        for (VarStruct *v : {&g().letter_start, &g().letter_end}) univ::setPtr(rx, *v, nullptr);
    }
    int adjust() { return post_syll_adjustments(rx, &left, &right); }
};

// A word, its syllables' stress, the phones after pass 7 and the dialect.
struct Pass7Case {
    std::vector<Morph> morphs;
    const char *stress;
    const char *after;
    bool ga = true;
};

inline void runPass7Cases(const std::vector<Pass7Case> &cases) {
    for (const Pass7Case &c : cases) {
        StressedWord w(c.morphs, c.stress, c.ga);
        const std::string word = EnglishWord::spelling(c.morphs) + (c.ga ? "" : " (other dialect)");
        EXPECT_EQ(w.adjust(), 0) << word;
        EXPECT_EQ(adjustedPhones(w), c.after) << word;
        EXPECT_EQ(w.error(), "") << word;
        // Every edit leaves a chart whose streams hold together.
        char msg[256] = "";
        EXPECT_TRUE(chart_check(w.rx, msg, sizeof msg)) << word << ": " << msg;
    }
}

// A root the letter rules sound, then passes 4 to 7 with the given stress.
inline std::string soundedAndAdjusted(const std::string &root, const std::string &stress, bool ga) {
    SpelledWord w(std::vector<Morph>{{"root", root.c_str(), ""}}, " .");
    setDialect(w, ga);
    EXPECT_EQ(w.letters(), 0) << root;
    pre_syll_phone_adjustments(w.rx, &w.left, &w.right);
    giveStress(w, stress);
    EXPECT_EQ(post_syll_adjustments(w.rx, &w.left, &w.right), 0) << root;
    EXPECT_EQ(w.error(), "") << root;
    return adjustedPhones(w);
}

}  // namespace english_test

#endif
