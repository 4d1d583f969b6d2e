// Syllable-by-syllable comparison of pinyin readings: the expected reading
// of a sentence against what a module produced, aligned by edit distance so
// one missing or extra syllable costs one syllable, not the rest of the
// sentence.
#ifndef SYSTEM_FIDELITY_PINYIN_COMPARE_H
#define SYSTEM_FIDELITY_PINYIN_COMPARE_H

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace systest {

struct Syllable {
    std::string letters;  // lower case, ü as "v"; empty: a foreign word
    char tone = '0';      // '0' neutral, '1' to '4'
    bool foreign() const { return letters.empty(); }
};

// One syllable in any of the system's spellings: "lv4", "lu:4", "luu4",
// "Zhang1", tone 5 or no digit for the neutral tone. False for anything
// that is no letters-then-digit syllable.
inline bool parseSyllable(const std::string &word, Syllable *out) {
    if (word.empty()) return false;
    char t = word.back();
    size_t end = word.size() - 1;
    if (t < '0' || t > '9') {
        t = '0';
        end = word.size();
    } else if (t > '5') {
        return false;
    }
    std::string l;
    for (size_t i = 0; i < end; ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        if (c == ':' && !l.empty() && l.back() == 'u') {
            l.back() = 'v';
        } else if (c >= 'a' && c <= 'z') {
            l += c;
        } else {
            return false;
        }
    }
    // "uu" is the romanizer's ü.
    size_t at;
    while ((at = l.find("uu")) != std::string::npos) l.replace(at, 2, "v");
    if (l.empty()) return false;
    out->letters = l;
    out->tone = t == '5' ? '0' : t;
    return true;
}

// The syllables of a reading written with spaces; a word in brackets (a
// word spoken as English) stands for any run of syllables.
inline std::vector<Syllable> syllablesOf(const std::string &reading) {
    std::vector<Syllable> out;
    std::istringstream in(reading);
    std::string w;
    while (in >> w) {
        Syllable s;
        if (w.front() == '[')
            out.push_back(Syllable{});
        else if (parseSyllable(w, &s))
            out.push_back(s);
    }
    return out;
}

// The syllables of the engine's phonetic notation: the pinyin of each
// override "`[+.ni3.hao3]", syllables after "." or a tone digit ("wan2er":
// wan2, er), no digit for the neutral tone. Only a group that opens with
// "+" is pinyin: an English word's group ("`[.1hE.0lo]") carries English
// phones, not syllables of the reading. Other annotations and the
// punctuation carry no syllables.
inline std::vector<Syllable> engineSyllables(const std::string &notation) {
    std::vector<Syllable> out;
    size_t at = 0;
    while ((at = notation.find("`[", at)) != std::string::npos) {
        size_t end = notation.find(']', at);
        if (end == std::string::npos) break;
        if (notation.compare(at + 2, 1, "+") != 0) {
            at = end + 1;
            continue;
        }
        std::string body = notation.substr(at + 2, end - at - 2), syl;
        auto flush = [&] {
            Syllable s;
            if (!syl.empty() && parseSyllable(syl, &s)) out.push_back(s);
            syl.clear();
        };
        for (char c : body) {
            if (c == '.' || c == '+' || c == '-' || c == ' ') {
                flush();
            } else {
                syl += c;
                if (c >= '0' && c <= '5') flush();
            }
        }
        flush();
        at = end + 1;
    }
    return out;
}

inline std::string spell(const std::vector<Syllable> &s) {
    std::string out;
    for (auto &x : s) out += (out.empty() ? "" : " ") + x.letters + x.tone;
    return out;
}

// The notation's pinyin syllables in order with "[en]" in the place of
// each English word (an English word read in more than one group, as
// iPhone's letter and word, gives one "[en]").
inline std::string groupsOf(const std::string &notation) {
    std::string out;
    for (size_t at = 0; (at = notation.find("`[", at)) != std::string::npos; at += 2) {
        const size_t end = notation.find(']', at);
        if (end == std::string::npos) break;
        const bool pinyin = notation.compare(at + 2, 1, "+") == 0;
        if (!pinyin && out.size() >= 4 && out.compare(out.size() - 4, 4, "[en]") == 0) continue;
        const std::string g =
            pinyin ? spell(engineSyllables(notation.substr(at, end + 1 - at))) : "[en]";
        out += (out.empty() ? "" : " ") + g;
    }
    return out;
}

struct Score {
    int syllables = 0;     // expected syllables and extra ones produced
    int lettersRight = 0;  // aligned with the same letters
    int tonesRight = 0;    // and the same tone
    Score &operator+=(const Score &o) {
        syllables += o.syllables;
        lettersRight += o.lettersRight;
        tonesRight += o.tonesRight;
        return *this;
    }
};

// A tone is right when it is the expected one, or 2 for an expected third
// tone before another third tone (the sandhi as spoken).
inline bool toneRight(const std::vector<Syllable> &want, size_t i, char got) {
    if (want[i].tone == got) return true;
    return want[i].tone == '3' && got == '2' && i + 1 < want.size() && want[i + 1].tone == '3';
}

// What became of each expected syllable in compare().
enum Mark : char { kWrong = 0, kLettersRight = 1, kToneRight = 2 };

// marks, when given, receives a Mark for each expected syllable (foreign
// words and missing syllables kWrong).
inline Score compare(const std::vector<Syllable> &want, const std::vector<Syllable> &got,
                     std::vector<Mark> *marks = nullptr) {
    if (marks) marks->assign(want.size(), kWrong);
    size_t n = want.size(), m = got.size();
    // d[i][j]: cost of want[0,i) against got[0,j). A syllable with the same
    // letters costs nothing (its tone is read off the path); a foreign word
    // takes any run of syllables for nothing.
    auto same = [&](size_t i, size_t j) { return want[i].letters == got[j].letters; };
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
        bool f = want[i - 1].foreign();
        d[i][0] = d[i - 1][0] + (f ? 0 : 1);
        for (size_t j = 1; j <= m; ++j) {
            if (f) {
                d[i][j] = std::min(d[i - 1][j], d[i][j - 1]);
            } else {
                d[i][j] = std::min({d[i - 1][j] + 1,
                                    d[i][j - 1] + 1,
                                    d[i - 1][j - 1] + (same(i - 1, j - 1) ? 0 : 1)});
            }
        }
    }
    Score s;
    size_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && want[i - 1].foreign()) {
            if (j > 0 && d[i][j] == d[i][j - 1]) {
                --j;
            } else {
                --i;
            }
        } else if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (same(i - 1, j - 1) ? 0 : 1)) {
            ++s.syllables;
            if (same(i - 1, j - 1)) {
                ++s.lettersRight;
                bool tone = toneRight(want, i - 1, got[j - 1].tone);
                s.tonesRight += tone;
                if (marks) (*marks)[i - 1] = tone ? kToneRight : kLettersRight;
            }
            --i;
            --j;
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            ++s.syllables;  // missing
            --i;
        } else {
            ++s.syllables;  // extra
            --j;
        }
    }
    return s;
}

}  // namespace systest

#endif
