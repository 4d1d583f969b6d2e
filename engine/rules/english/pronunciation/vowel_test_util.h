// Family tables of the vowel letters on the letter rig: the family run on
// one letter of its root, and what it left read back: the word's phones,
// the letters its string covers, origin_language. A root may be made the
// one word of a set, and an earlier letter's phone written over it.
#ifndef ENGLISH_VOWEL_TEST_UTIL_H
#define ENGLISH_VOWEL_TEST_UTIL_H

#include <cstring>
#include <string>
#include <vector>

#include <mandarin/dict_numbers.h>
#include <rulix/rulix_dict.h>

#include "letter_test_util.h"

namespace english_test {

// A word of one root morph without phones.
inline std::vector<Morph> root(const char *letters) {
    return {{"root", letters, ""}};
}

struct LetterWord : SpelledWord {
    std::vector<unsigned char> setWords;
    SetDictStruct savedSet{};
    int overridden = -1;

    using SpelledWord::SpelledWord;
    ~LetterWord() {
        if (overridden >= 0) rxSetDicts(rx)[overridden] = savedSet;
    }
    // Set n holds the one word.
    void inSet(int set, const std::string &word) {
        SetDictStruct &d = rxSetDicts(rx)[set];
        savedSet = d;
        overridden = set;
        setWords.clear();
        for (char c : word) {
            const char name[2] = {c, 0};
            setWords.push_back(static_cast<unsigned char>(chartValueIndex(stm::inp, 0, name)));
        }
        setWords.push_back(0);
        d.words = setWords.data();
        d.count = 1;
        d.length = static_cast<int32_t>(setWords.size());
        d.width = 1;
    }
    // One phone over the letters i .. j (what an earlier letter wrote).
    void phoneOver(int i, int j, const char *name) {
        unsigned char bytes[8] = {static_cast<unsigned char>(chartValueIndex(stm::phone, 0, name))};
        TokenValue tv{bytes, VK_SYM8, 1};
        vdef_proj(rx, at(i), stm::phone);
        vdef_proj(rx, at(j), stm::phone);
        EXPECT_EQ(vins_tok(rx, stm::phone, at(i), at(j), &tv), 1);
    }
    // How many letters letter_start lies after the word's start.
    int letterStart() {
        RObj e = univ::settleRight(rx, univ::ptrOf(g().letter_start));
        for (int k = 0; k <= n; k++)
            if (at(k) == e) return k;
        return -1;
    }
};

// A case of a family table: the root (with a prefix or suffix where the
// rule reads across), the vowel's place, the word's origin code before,
// and what the family leaves.
struct VowelCase {
    const char *rule;
    std::vector<Morph> morphs;
    int letter;          // letters before the vowel, from the word's start
    const char *phones;  // the word's phones after the family
    int end;             // letter_end afterwards: letters before it
    int originBefore = 0;
    int originAfter = -1;  // -1: unchanged
    int set = -1;          // the root is the one word of this set
};

inline void runVowelCases(int (*f)(Rulix_This_Struct *), const std::vector<VowelCase> &cases) {
    for (const VowelCase &c : cases) {
        LetterWord w(c.morphs);
        const std::string word = EnglishWord::spelling(c.morphs);
        int a = 0, b = 0, at0 = 0;
        for (const Morph &m : c.morphs) {
            const int k = static_cast<int>(std::string(m.letters).size());
            if (c.letter >= at0 && c.letter < at0 + k) {
                a = at0;
                b = at0 + k;
                if (c.set >= 0) w.inSet(c.set, m.letters);
            }
            at0 += k;
        }
        univ::setShort(w.g().origin_language, c.originBefore);
        EXPECT_EQ(w.family(f, c.letter, c.letter + 1, a, b), 0) << c.rule << " " << word;
        EXPECT_EQ(w.phones(), c.phones) << c.rule << " " << word;
        EXPECT_EQ(w.letterEnd(), c.end) << c.rule << " " << word;
        EXPECT_EQ(w.g().origin_language.sval, c.originAfter < 0 ? c.originBefore : c.originAfter)
            << c.rule << " " << word;
        EXPECT_EQ(w.error(), "") << c.rule << " " << word;
    }
}

}  // namespace english_test

#endif
