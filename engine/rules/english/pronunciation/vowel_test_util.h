// Test rig of the vowel letter families: a word of morphs built as the
// syllable rig builds it, the family run on one letter of its root with
// the driver's pointers set, and what it left read back: the phones of the
// word, the letters its string covers, origin_language.
#ifndef ENGLISH_VOWEL_TEST_UTIL_H
#define ENGLISH_VOWEL_TEST_UTIL_H

#include <cstring>
#include <string>
#include <vector>

#include <mandarin/dict_numbers.h>
#include <rulix/rulix_dict.h>

#include "english_word_test_util.h"

namespace english_test {

using Family = int (*)(Rulix_This_Struct *);

// A word of one root morph without phones.
inline std::vector<Morph> root(const char *letters) {
    return {{"root", letters, ""}};
}

struct LetterWord : EnglishWord {
    std::vector<unsigned char> setWords;
    SetDictStruct savedSet{};
    int overridden = -1;

    using EnglishWord::EnglishWord;
    ~LetterWord() {
        if (overridden >= 0) rxSetDicts(rx)[overridden] = savedSet;
        for (VarStruct *v : {&g().letter_start, &g().letter_end}) univ::setPtr(rx, *v, nullptr);
    }
    // Set n holds the one word.
    void inSet(int n, const std::string &word) {
        SetDictStruct &d = rxSetDicts(rx)[n];
        savedSet = d;
        overridden = n;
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
    // The family on the letter after `letter` letters, in the root a .. b.
    int run(Family f, int a, int b, int letter) {
        univ::setPtr(rx, g().root_start, at(a));
        univ::setPtr(rx, g().root_end, at(b));
        univ::setPtr(rx, g().letter_start, at(letter));
        univ::setPtr(rx, g().letter_end, at(letter + 1));
        return f(rx);
    }
    // The letters before a pointer's position.
    int lettersBefore(VarStruct &v) {
        RObj p = univ::settleRight(rx, univ::ptrOf(v));
        for (int i = 0; i < 64; i++)
            if (at(i) == p) return i;
        return -1;
    }
    // Every phone of the word, blank separated.
    std::string phones() {
        std::string out;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::phone); o;
             o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) continue;
            const int v = rulixGetField(stm::phone, 0, TFLDS(o));
            out += (out.empty() ? "" : " ") + std::string(vstmtbl[stm::phone].fields[0].values[v]);
        }
        return out;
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

inline void runVowelCases(Family f, const std::vector<VowelCase> &cases) {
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
        EXPECT_EQ(w.run(f, a, b, c.letter), 0) << c.rule << " " << word;
        EXPECT_EQ(w.phones(), c.phones) << c.rule << " " << word;
        EXPECT_EQ(w.lettersBefore(w.g().letter_end), c.end) << c.rule << " " << word;
        EXPECT_EQ(w.g().origin_language.sval, c.originAfter < 0 ? c.originBefore : c.originAfter)
            << c.rule << " " << word;
        EXPECT_EQ(w.error(), "") << c.rule << " " << word;
    }
}

}  // namespace english_test

#endif
