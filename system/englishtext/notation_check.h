// Checks over the engine's phonetic notation that any whole-system table
// can call: the reading as a list of words (each English group with its
// syllables' stress digits left out, each pinyin syllable with its tone),
// and the syllables that hold no vowel (a syllable the synthesizer cannot
// voice). Needs english_fidelity_core for the English alphabet.
#ifndef SYSTEM_NOTATION_CHECK_H
#define SYSTEM_NOTATION_CHECK_H

#include <ctype.h>

#include <initializer_list>
#include <set>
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

// What a listener must never hear in the notation of a text, by kind: a
// sign named in the other language (a Chinese sign's name in a text with no
// Chinese character, an English word in Chinese text without Latin
// letters), the book-title marks read as less-than and greater-than, the
// romanizer's own annotations spelled out, and a pause over 2 s that the
// text did not ask for (no "`p" annotation, no SSML break), and the name
// of a mark that the text reads silently (撇号 for a quote, 句号 or
// "period" for a sentence's end) where the text neither says the name nor
// holds the mark standing alone.
struct SpokenFaults {
    std::vector<std::string> crossNames, titleMarks, annotations, pauses, marksNamed;
    bool any() const {
        return !crossNames.empty() || !titleMarks.empty() || !annotations.empty() ||
               !pauses.empty() || !marksNamed.empty();
    }
};

// The names of the signs in the Chinese rules as pinyin syllables: the
// expansions of data/rules/dictionaries/chinese/chi_char_name.tsv for keys
// that are neither letters nor digits, and the names its context actions
// choose (engine/rules/chinese/frontend/forms.lit).
inline std::vector<std::vector<std::string>> chineseSignNames(const std::string &tsv) {
    std::vector<std::vector<std::string>> out;
    auto syllables = [](const std::string &pinyin) {
        std::vector<std::string> s;
        std::string syl;
        for (char c : pinyin) {
            syl += c;
            if (c >= '0' && c <= '5') {
                s.push_back(syl);
                syl.clear();
            }
        }
        return s;
    };
    size_t at = 0;
    while (at < tsv.size()) {
        size_t end = tsv.find('\n', at);
        if (end == std::string::npos) end = tsv.size();
        std::string line = tsv.substr(at, end - at);
        at = end + 1;
        if (line.empty() || (line[0] == '#' && (line.size() == 1 || line[1] == ' '))) continue;
        size_t tab = line.find('\t');
        size_t last = line.rfind('\t');
        if (tab == std::string::npos || last == tab) continue;
        std::string key = line.substr(0, tab), name = line.substr(last + 1);
        unsigned char k = static_cast<unsigned char>(key[0]);
        // Letters, digits and the superscript digits have no sign's name.
        if (name == "-" || (k < 0x80 && isalnum(k)) || (k >= 0xC3 && k <= 0xC5) ||
            key == "\xc2\xb9" || key == "\xc2\xb2" || key == "\xc2\xb3")
            continue;
        out.push_back(syllables(name));
    }
    for (const char *n : {"ju4hao4",
                          "lian2jie1hao4",
                          "dou4hao4",
                          "xing1hao4",
                          "pie3hao4",
                          "kuo4hao4",
                          "kai1kuo4hao4",
                          "bi4kuo4hao4",
                          "mao4hao4",
                          "jia1hao4"})
        out.push_back(syllables(n));
    return out;
}

inline bool holdsChinese(const std::string &text) {
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0xE3 || c > 0xE9) continue;
        unsigned u = (c & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F)) return true;
    }
    return false;
}

inline bool holdsLatinLetter(const std::string &text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 && isalpha(c)) return true;
        // Full-width letters (U+FF21 to U+FF5A) and Latin-1 letters.
        if (c == 0xEF && i + 2 < text.size() && (text[i + 1] == '\xBC' || text[i + 1] == '\xBD'))
            return true;
        if (c == 0xC3) return true;
    }
    return false;
}

// Whether the notation spells out a word group annotation of the
// romanizer (`gFu.5_ read as "G F U point five"): the letter name of g,
// the names of the category's two letters and "point", in a text that
// says no "point".
inline bool annotationSpelled(const std::string &text, const std::vector<std::string> &reading) {
    static const std::set<std::string> letterNames = {
        "[.e]",  "[.bi]", "[.si]", "[.di]", "[.i]",   "[.Ef]", "[.Ji]", "[.eC]",       "[.Y]",
        "[.Je]", "[.ke]", "[.El]", "[.Em]", "[.En]",  "[.o]",  "[.pi]", "[.kyu]",      "[.ar]",
        "[.Es]", "[.ti]", "[.yu]", "[.vi]", "[.Eks]", "[.wY]", "[.zi]", "[.dH.bxl.yu]"};
    std::string lower = text;
    for (char &c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (lower.find("point") != std::string::npos) return false;
    for (size_t i = 0; i + 3 < reading.size(); ++i)
        if (reading[i] == "[.Ji]" && letterNames.count(reading[i + 1]) &&
            letterNames.count(reading[i + 2]) && reading[i + 3] == "[.pOnt]")
            return true;
    return false;
}

inline SpokenFaults spokenFaults(const std::string &text, const std::string &notation,
                                 const std::vector<std::vector<std::string>> &signNames) {
    SpokenFaults f;
    const std::vector<std::string> r = readingOf(notation);
    const bool chinese = holdsChinese(text);
    for (size_t i = 0; i < r.size(); ++i) {
        const bool pinyin = r[i][0] != '[';
        if (!chinese && pinyin) {
            for (const auto &name : signNames) {
                if (name.empty() || i + name.size() > r.size()) continue;
                bool same = true;
                for (size_t k = 0; k < name.size() && same; ++k) same = r[i + k] == name[k];
                if (same) {
                    std::string n;
                    for (const std::string &s : name) n += s;
                    f.crossNames.push_back(n);
                    break;
                }
            }
        }
        if (chinese && !pinyin && !holdsLatinLetter(text)) f.crossNames.push_back(r[i]);
    }
    if (annotationSpelled(text, r)) f.annotations.push_back("G, two letters, point");
    std::string lower = text;
    for (char &c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // A mark standing as a word of its own (a blank or the line's start
    // before it, a blank or the end after it: "以 . 开头", "' is a quote"),
    // and a point that starts a word (.lock files), is a literal the
    // listener is told.
    auto literal = [&](char mark, bool starting) {
        for (size_t i = text.find(mark); i != std::string::npos; i = text.find(mark, i + 1))
            if ((i == 0 || isspace(static_cast<unsigned char>(text[i - 1]))) &&
                (starting || i + 1 == text.size() ||
                 isspace(static_cast<unsigned char>(text[i + 1]))))
                return true;
        return false;
    };
    const bool saysApostrophe =
        text.find("\xe6\x92\x87\xe5\x8f\xb7") != std::string::npos || literal('\'', false);
    const bool saysFullStop =
        text.find("\xe5\x8f\xa5\xe5\x8f\xb7") != std::string::npos || literal('.', true);
    for (size_t i = 0; i < r.size(); ++i) {
        const bool named = i + 1 < r.size() && r[i + 1] == "hao4";
        if (named && r[i] == "pie3" && !saysApostrophe) f.marksNamed.push_back("pie3hao4");
        if (named && r[i] == "ju4" && !saysFullStop) f.marksNamed.push_back("ju4hao4");
        if (r[i] == "[.pIr.i.xd]" && lower.find("period") == std::string::npos && !saysFullStop)
            f.marksNamed.push_back("period");
    }
    auto holds = [&](std::initializer_list<const char *> signs) {
        for (const char *s : signs)
            if (text.find(s) != std::string::npos) return true;
        return false;
    };
    // The names as a group of their own ("晓。语" reads xiao3 and yu2 apart).
    if (notation.find("`[+.xiao3.yu2]") != std::string::npos &&
        !holds({"<", "\xef\xbc\x9c", "\xe2\x89\xa4", "\xe5\xb0\x8f\xe4\xba\x8e"}))
        f.titleMarks.push_back("xiao3yu2");
    if (notation.find("`[+.da4.yu2]") != std::string::npos &&
        !holds({">", "\xef\xbc\x9e", "\xe2\x89\xa5", "\xe5\xa4\xa7\xe4\xba\x8e"}))
        f.titleMarks.push_back("da4yu2");
    if (text.find("`p") == std::string::npos && text.find("<break") == std::string::npos) {
        for (size_t at = 0; (at = notation.find("`p", at)) != std::string::npos;) {
            at += 2;
            long ms = 0;
            size_t d = at;
            while (d < notation.size() && notation[d] >= '0' && notation[d] <= '9' && ms < 1000000)
                ms = ms * 10 + (notation[d++] - '0');
            if (ms > 2000) f.pauses.push_back("`p" + std::to_string(ms));
        }
    }
    return f;
}

inline std::string describe(const SpokenFaults &f) {
    std::string s;
    auto list = [&](const char *what, const std::vector<std::string> &v) {
        if (v.empty()) return;
        s += std::string(s.empty() ? "" : "; ") + what + ":";
        for (const std::string &x : v) s += " " + x;
    };
    list("a sign named in the other language", f.crossNames);
    list("book-title marks as less or greater", f.titleMarks);
    list("annotation spelled", f.annotations);
    list("a pause not asked for", f.pauses);
    list("a silent mark named", f.marksNamed);
    return s;
}

}  // namespace notation_check

#endif
