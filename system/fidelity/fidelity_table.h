// The tables of sentences and expected readings (sentences.tsv,
// heldout.tsv) and the figures kept over them: syllables and tones right
// overall and for each scored class of characters. Shared by the fidelity
// tests and heldout_score, so every figure is counted the same way.
#ifndef SYSTEM_FIDELITY_FIDELITY_TABLE_H
#define SYSTEM_FIDELITY_FIDELITY_TABLE_H

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pinyin_compare.h"

namespace systest {

struct Row {
    std::string group, text, pinyin;
};

// The rows of a table: group, text and pinyin separated by tabs; "#" lines
// and empty lines are comments.
inline std::vector<Row> readTable(const std::string &path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Row r;
        std::istringstream f(line);
        std::getline(f, r.group, '\t');
        std::getline(f, r.text, '\t');
        std::getline(f, r.pinyin);
        rows.push_back(r);
    }
    return rows;
}

inline double percent(int part, int whole) {
    return whole ? 100.0 * part / whole : 0.0;
}

// The code points of UTF-8 text (a broken sequence gives U+FFFD per byte).
inline std::vector<unsigned> codePoints(const std::string &s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        unsigned u = len == 1 ? c : c & (0x7Fu >> len);
        for (size_t k = 1; k < len; ++k)
            u = u << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out.push_back(u);
        i += len;
    }
    return out;
}

inline bool isHan(unsigned u) {
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
}

// A row of Chinese characters and punctuation only: no digit, no Latin
// letter. Its n-th character is its n-th syllable.
inline bool chineseOnly(const std::string &text) {
    for (unsigned u : codePoints(text))
        if ((u < 0x80 && std::isalnum(static_cast<int>(u))) || (u >= 0xFF10 && u <= 0xFF19) ||
            (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A))
            return false;
    return true;
}

// The Chinese characters of a row, one per syllable.
inline std::vector<unsigned> hanOf(const std::string &text) {
    std::vector<unsigned> out;
    for (unsigned u : codePoints(text))
        if (isHan(u)) out.push_back(u);
    return out;
}

// The scored classes: polyphones and the word-final 子 and 儿 (every 子 and
// 儿 of the held-out table's Chinese rows ends its word).
struct ScoredClass {
    unsigned code;
    const char *name;
};
constexpr ScoredClass kClasses[] = {
    {0x8FD8, "还"},
    {0x4E3A, "为"},
    {0x7684, "的"},
    {0x884C, "行"},
    {0x957F, "长"},
    {0x8C03, "调"},
    {0x7A7A, "空"},
    {0x66F4, "更"},
    {0x5904, "处"},
    {0x5047, "假"},
    {0x5B50, "word-final 子"},
    {0x513F, "word-final 儿"},
};
constexpr size_t kClassCount = sizeof kClasses / sizeof kClasses[0];

inline int classOf(unsigned u) {
    for (size_t k = 0; k < kClassCount; ++k)
        if (kClasses[k].code == u) return static_cast<int>(k);
    return -1;
}

// The figures of one path (a module, a library) over the rows it read.
struct Tally {
    int sentences = 0;
    Score all;
    Score classes[kClassCount];  // syllables: the class's occurrences

    void add(const Row &row, const std::vector<Syllable> &got) {
        std::vector<Syllable> want = syllablesOf(row.pinyin);
        std::vector<Mark> marks;
        all += compare(want, got, &marks);
        ++sentences;
        if (!chineseOnly(row.text)) return;
        std::vector<unsigned> han = hanOf(row.text);
        if (han.size() != want.size()) return;  // the table's own test reports it
        for (size_t i = 0; i < han.size(); ++i) {
            int k = classOf(han[i]);
            if (k < 0) continue;
            ++classes[k].syllables;
            classes[k].lettersRight += marks[i] != kWrong;
            classes[k].tonesRight += marks[i] == kToneRight;
        }
    }

    // One line for the whole and one for each class with occurrences, each
    // line beginning with the table's name.
    std::string lines(const std::string &path, const char *table = "heldout") const {
        std::string out;
        char buf[256];
        std::snprintf(buf,
                      sizeof buf,
                      "%s %s: %d sentences, %d syllables: %.1f %% syllables right, %.1f %% with "
                      "their tones\n",
                      table,
                      path.c_str(),
                      sentences,
                      all.syllables,
                      percent(all.lettersRight, all.syllables),
                      percent(all.tonesRight, all.syllables));
        out += buf;
        for (size_t k = 0; k < kClassCount; ++k) {
            const Score &c = classes[k];
            if (!c.syllables) continue;
            std::snprintf(
                buf,
                sizeof buf,
                "%s %s, %s: %d occurrences: %.1f %% syllables right, %.1f %% with their tones\n",
                table,
                path.c_str(),
                kClasses[k].name,
                c.syllables,
                percent(c.lettersRight, c.syllables),
                percent(c.tonesRight, c.syllables));
            out += buf;
        }
        return out;
    }

    // The figures below their targets ("overall", class names), separated
    // by commas; empty when every target is met.
    std::string missed(double overall, double perClass) const {
        std::string out;
        auto check = [&](const Score &s, double target, const char *what) {
            if (percent(s.lettersRight, s.syllables) < target ||
                percent(s.tonesRight, s.syllables) < target)
                out += std::string(out.empty() ? "" : ", ") + what;
        };
        check(all, overall, "overall");
        for (size_t k = 0; k < kClassCount; ++k)
            if (classes[k].syllables) check(classes[k], perClass, kClasses[k].name);
        return out;
    }
};

}  // namespace systest

#endif
