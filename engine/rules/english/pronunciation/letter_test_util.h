// Test rig of the letter rules: a word spelled in the chart as morphs (a
// root without phones is left to the letter rules, phonesAssigned no),
// the letters-to-diaphones pass run on it, and what it wrote read back
// span by span: "ch:C ur: ch:C" (each phone-stream span's letters, a
// colon, its phones). A family can be called alone on one letter.
#ifndef ENGLISH_LETTER_TEST_UTIL_H
#define ENGLISH_LETTER_TEST_UTIL_H

#include <string>
#include <vector>

#include <rules_english/pronunciation.h>

#include "english_word_test_util.h"

namespace english_test {

struct SpelledWord : EnglishWord {
    // One root of the given letters.
    explicit SpelledWord(const std::string &root, const std::string &tail = "")
        : SpelledWord(std::vector<Morph>{{"root", root.c_str(), ""}}, tail) {}
    // Morphs: a root whose phones are "" is sounded out by the letter rules.
    explicit SpelledWord(const std::vector<Morph> &ms, const std::string &tail = "")
        : EnglishWord(ms, tail) {
        univ::setShort(g().current_dialect, g().dialect_ga.sval);
        int at0 = 0;
        for (const Morph &m : ms) {
            const int k = static_cast<int>(std::string(m.letters).size());
            if (std::string(m.name) == "root" && !*m.phones && !m.notation)
                rulixPutField(stm::morph,
                              fld::morph::phonesAssigned,
                              TFLDS(rxRightOf(rx, at(at0), stm::morph)),
                              val::morph_phonesAssigned::no);
            at0 += k;
        }
        n = at0;
    }
    ~SpelledWord() {
        for (VarStruct *v : {&g().letter_start, &g().letter_end}) univ::setPtr(rx, *v, nullptr);
    }
    int n = 0;

    // Pass 3 over the word.
    int letters() { return generate_diaphones(rx, &left, &right); }

    // The letter from i to j (letter counts) inside the root from r0 to
    // r1, as a family finds it; then the family alone.
    int family(int (*fn)(Rulix_This_Struct *), int i, int j, int r0, int r1) {
        univ::setPtr(rx, g().root_start, at(r0));
        univ::setPtr(rx, g().root_end, at(r1));
        univ::setPtr(rx, g().letter_start, at(i));
        univ::setPtr(rx, g().letter_end, at(j));
        return fn(rx);
    }
    // The letter i of a one-root word.
    int family(int (*fn)(Rulix_This_Struct *), int i) { return family(fn, i, i + 1, 0, n); }
    // How many letters letter_end lies after the word's start.
    int letterEnd() {
        RObj e = univ::ptrOf(g().letter_end);
        if (!e) return -1;
        e = univ::settleRight(rx, e);
        for (int k = 0; k <= n; k++)
            if (at(k) == e) return k;
        return -1;
    }

    static std::string name(int s, RObj o) {
        return vstmtbl[s].fields[0].values[rulixGetField(s, 0, TFLDS(o))];
    }
    // Each span of the phone stream inside the word: its letters, ":", its
    // phones; letters before the first phone boundary stand alone.
    std::string spans() {
        std::string out, letters, phones;
        RObj end = at(n);
        auto flush = [&] {
            if (letters.empty() && phones.empty()) return;
            out += (out.empty() ? "" : " ") + letters + ":" + phones;
            letters.clear();
            phones.clear();
        };
        for (RObj x = at(0); x && x != end;) {
            RObj o = rxRightOf(rx, x, stm::inp);
            if (!o) break;
            if (rxIsSync(o)) {
                x = o;
                continue;
            }
            RObj after = rxRightOf(rx, o, stm::inp);
            // The phones that begin at x (a phone boundary) up to the next
            // phone boundary.
            if (rxMember(rx, x, stm::phone)) {
                flush();
                // A string of several phones has boundaries of its own
                // inside the letters' span: read on to a letter boundary.
                for (RObj p = rxRightOf(rx, x, stm::phone); p; p = rxRightOf(rx, p, stm::phone)) {
                    if (!rxIsSync(p)) {
                        phones += name(stm::phone, p);
                        continue;
                    }
                    if (rxMember(rx, p, stm::inp)) break;
                }
            }
            letters += name(stm::inp, o);
            x = after;
        }
        flush();
        return out;
    }
    // The word's phones, one string.
    std::string phones() {
        std::string out;
        RObj end = univ::ptrOf(right);
        for (RObj o = univ::ptrOf(left); o && o != end; o = rxRightOf(rx, o, stm::phone))
            if (!rxIsSync(o)) out += name(stm::phone, o);
        return out;
    }
};

}  // namespace english_test

#endif
