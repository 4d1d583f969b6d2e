// Test rig of the adjustments after the syllables: a word built from its
// morphs and phones, syllabified, each syllable given the stress of its
// digit, then pass 7 (or one adjustment) run on it under a dialect; the
// phones read back with "." between syllables, a flap as F+t or F+d and a
// consonant made a vowel (the glottal stop's n) with "=".
#ifndef ENGLISH_POST_SYLL_TEST_UTIL_H
#define ENGLISH_POST_SYLL_TEST_UTIL_H

#include <string>
#include <vector>

#include <rules_english/procedures.h>

#include "english_word_test_util.h"

namespace english_test {

struct StressedWord : EnglishWord {
    // stress: one digit per syllable the syllabifier makes.
    StressedWord(const std::vector<Morph> &ms, const std::string &stress, bool ga = true)
        : EnglishWord(ms, " .") {
        univ::setShort(g().current_dialect, ga ? g().dialect_ga.sval : g().dialect_alt.sval);
        EXPECT_EQ(syllabify(), 0) << error();
        size_t i = 0;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::syllable); o;
             o = rxRightOf(rx, o, stm::syllable))
            if (!rxIsSync(o)) {
                EXPECT_LT(i, stress.size()) << spelling(ms) << ": more syllables than digits";
                if (i < stress.size())
                    rulixPutField(stm::syllable, fld::syllable::name, TFLDS(o), stress[i] - '0');
                i++;
            }
        EXPECT_EQ(i, stress.size()) << spelling(ms) << ": " << syllables();
        // The stress pass leaves the root's last syllable's end; here the
        // word's.
        univ::setPtr(rx, g().last_syll_end, univ::ptrOf(right));
    }
    ~StressedWord() {
        for (VarStruct *v : {&g().letter_start, &g().letter_end}) univ::setPtr(rx, *v, nullptr);
    }
    int adjust() { return post_syll_adjustments(rx, &left, &right); }
    // The phones, "." where a syllable begins inside the word.
    std::string phones() {
        std::string out;
        RObj end = univ::ptrOf(right);
        for (RObj o = univ::ptrOf(left); o && o != end; o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) {
                if (!out.empty() && rxMember(rx, o, stm::syllable)) out += " .";
                continue;
            }
            const int v = rulixGetField(stm::phone, 0, TFLDS(o));
            std::string name = vstmtbl[stm::phone].fields[0].values[v];
            const int ghost = rulixGetField(stm::phone, fld::phone::diaph_ghost, TFLDS(o));
            if (ghost == val::phone_diaph_ghost::plus_t) name += "+t";
            if (ghost == val::phone_diaph_ghost::plus_d) name += "+d";
            const int cls = rulixGetField(stm::phone, fld::phone::class_, TFLDS(o));
            if (cls == val::phone_class::vow && vstmtbl[stm::phone].fields[0].values[v][0] == 'n')
                name += "=";
            out += (out.empty() ? "" : " ") + name;
        }
        for (size_t i; (i = out.find(". .")) != std::string::npos;) out.erase(i, 2);
        return out;
    }
    // The phones' stress digits, one per phone.
    std::string phoneStress() {
        std::string out;
        RObj end = univ::ptrOf(right);
        for (RObj o = univ::ptrOf(left); o && o != end; o = rxRightOf(rx, o, stm::phone))
            if (!rxIsSync(o))
                out += static_cast<char>('0' + rulixGetField(stm::phone, fld::phone::stress, TFLDS(o)));
        return out;
    }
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
        const std::string word =
            EnglishWord::spelling(c.morphs) + (c.ga ? "" : " (other dialect)");
        EXPECT_EQ(w.adjust(), 0) << word;
        EXPECT_EQ(w.phones(), c.after) << word;
        EXPECT_EQ(w.error(), "") << word;
    }
}

}  // namespace english_test

#endif
