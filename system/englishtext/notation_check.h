// Checks over the engine's phonetic notation that any whole-system table
// can call: the reading as a list of words (each English group with its
// syllables' stress digits left out, each pinyin syllable with its tone),
// and the syllables that hold no vowel (a syllable the synthesizer cannot
// voice). Needs english_fidelity_core for the English alphabet.
#ifndef SYSTEM_NOTATION_CHECK_H
#define SYSTEM_NOTATION_CHECK_H

#include <string>
#include <vector>

#include "english_fidelity/fidelity.h"

namespace notation_check {

// The groups of the notation in order: "`[.1wEl]" gives "[.wEl]",
// "`[+.san1.ge4]" gives "san1" and "ge4".
inline std::vector<std::string> readingOf(const std::string &notation) {
    std::vector<std::string> out;
    for (size_t at = 0; (at = notation.find("`[", at)) != std::string::npos;) {
        size_t end = notation.find(']', at);
        if (end == std::string::npos) break;
        std::string body = notation.substr(at + 2, end - at - 2);
        at = end + 1;
        if (!body.empty() && body[0] == '+') {
            std::string syl;
            for (size_t i = 1; i <= body.size(); ++i) {
                if (i == body.size() || body[i] == '.') {
                    if (!syl.empty()) out.push_back(syl);
                    syl.clear();
                } else {
                    syl += body[i];
                }
            }
            continue;
        }
        std::string word = "[";
        for (size_t i = 0; i < body.size(); ++i) {
            word += body[i];
            if (body[i] == '.' && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '9')
                ++i;
        }
        out.push_back(word + "]");
    }
    return out;
}

inline std::string joined(const std::vector<std::string> &words) {
    std::string s;
    for (const std::string &w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

// Every syllable of the notation without a vowel, as "[group]" or the
// pinyin syllable; empty when each has one. English syllables by the
// alphabet's vowels and syllabic consonants, pinyin syllables by their
// vowel letters.
inline std::vector<std::string> syllablesWithoutVowel(const std::string &notation,
                                                      const english_fidelity::Alphabet &a) {
    std::vector<std::string> out;
    for (size_t at = 0; (at = notation.find("`[", at)) != std::string::npos;) {
        size_t end = notation.find(']', at);
        if (end == std::string::npos) break;
        std::string body = notation.substr(at + 2, end - at - 2);
        at = end + 1;
        if (!body.empty() && body[0] == '+') {
            for (const std::string &syl : readingOf("`[" + body + "]"))
                if (syl.find_first_of("aeiouv") == std::string::npos) out.push_back(syl);
            continue;
        }
        for (const auto &syl : english_fidelity::parseNotation(body, a)) {
            bool vowel = false;
            // The syllabic l, n and m carry a syllable as a vowel does.
            for (const auto &p : syl)
                vowel = vowel || a.isVowel(p.symbol) || p.symbol == "L" || p.symbol == "N" ||
                        p.symbol == "M";
            if (!vowel && !syl.empty()) out.push_back("[" + body + "]");
        }
    }
    return out;
}

}  // namespace notation_check

#endif
