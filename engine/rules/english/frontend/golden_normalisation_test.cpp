// The golden normalisation table (testdata/golden_normalisation.tsv):
// each input goes through the module as mandarin_say -p drives it, after
// "`etxt1" (and with the phones off, so that only the normalised text is
// printed); what print_normalized_inp writes is held to the table word for
// word.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

// The words of a normalised text: punctuation, the annotation marks the
// printer leaves and the token separator split words like blanks.
std::vector<std::string> wordsOf(const std::string &text) {
    std::string s = text;
    for (char &c : s)
        if (c == ',' || c == '.' || c == ';' || c == ':' || c == '!' || c == '?' || c == '`' ||
            c == '(' || c == ')' || c == '\x1f' || c == '\t' || c == '\n')
            c = ' ';
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The table is UTF-8; the engine reads Windows-1252 (the currency signs
// and fractions of its rows are in both).
std::string windows1252(const std::string &utf8) {
    static const char32_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t u = extra ? c & (0x3F >> extra) : c;
        for (int k = 1; k <= extra && i + k < utf8.size(); k++) u = u << 6 | (utf8[i + k] & 0x3F);
        i += extra + 1;
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char byte = '?';
        for (int k = 0; k < 32; k++)
            if (kHigh[k] == u) byte = static_cast<char>(0x80 + k);
        out += byte;
    }
    return out;
}

std::string joined(const std::vector<std::string> &words) {
    std::string out;
    for (const std::string &w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

struct Row {
    std::string input, normalised;
    int line;
};

std::vector<Row> readTable(const std::string &path) {
    std::ifstream in(path);
    std::vector<Row> rows;
    int n = 0;
    for (std::string row; std::getline(in, row);) {
        n++;
        if (row.empty() || row[0] == '#') continue;
        size_t tab = row.find('\t');
        if (tab == std::string::npos || row.find('\t', tab + 1) != std::string::npos) {
            ADD_FAILURE() << path << ":" << n << ": expected INPUT<TAB>NORMALISED";
            continue;
        }
        rows.push_back({row.substr(0, tab), row.substr(tab + 1), n});
    }
    return rows;
}

}  // namespace

TEST(GoldenNormalisation, EveryRowReadsAsTheTableSays) {
    const std::string path = NORMALISATION_TESTDATA "/golden_normalisation.tsv";
    std::vector<Row> rows = readTable(path);
    ASSERT_FALSE(rows.empty()) << path;
    // The first line switches the printing on; its own output is dropped.
    std::vector<std::string> lines{"`espr0 `etxt1"};
    for (const Row &r : rows) lines.push_back(windows1252(r.input));
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    std::vector<std::string> out;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(joined(wordsOf(out[i + 1])), joined(wordsOf(rows[i].normalised)))
            << path << ":" << rows[i].line << ": " << rows[i].input;
}

// The English text forms as the engine reads them (testdata/
// english_forms.tsv): each line's phonetic notation exactly, one instance
// reading every row in turn.
TEST(EnglishForms, EveryRowReadsAsTheTableSays) {
    const std::string path = NORMALISATION_TESTDATA "/english_forms.tsv";
    std::vector<Row> rows = readTable(path);
    ASSERT_FALSE(rows.empty()) << path;
    std::vector<std::string> lines;
    for (const Row &r : rows) lines.push_back(windows1252(r.input));
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    std::vector<std::string> out;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(out[i], rows[i].normalised)
            << path << ":" << rows[i].line << ": " << rows[i].input;
}

// No text is lost, wherever the input is cut, and the text after is read
// in its own call: a run of letters past the forced cut, a byte no symbol
// stands for, the amount after a colon that once stopped an instance.
TEST(EnglishForms, EveryWordIsReadAndTheNextTextToo) {
    std::string letters;
    for (int i = 0; i < 201; i++) letters += "A.";
    const struct {
        std::string text;
        std::vector<std::string> heard;
        int letters;  // the letter A's name read this often, or -1
    } cases[] = {
        {letters + " the cat sat. The dog ran.", {"[.1kAt]", "[.1sAt]", "[.1dcg]", "[.1rAn]"}, 201},
        {"a \x8f b.", {"[.1bi]"}, -1},
        {"This is: $13.99 Hello world.", {"[.1TR.1tin]", "[.1sEnts]", "[.1wRld]"}, -1},
    };
    std::vector<std::string> lines;
    for (const auto &c : cases) {
        lines.push_back(c.text);
        lines.push_back("yes.");
    }
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    std::vector<std::string> out;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const std::string &got = out[2 * i];
        for (const std::string &h : cases[i].heard)
            EXPECT_NE(got.find(h), std::string::npos) << cases[i].text << " lacks " << h;
        if (cases[i].letters >= 0) {
            int n = 0;
            for (size_t at = got.find("[.1e]"); at != std::string::npos;
                 at = got.find("[.1e]", at + 1))
                n++;
            EXPECT_EQ(n, cases[i].letters) << "letters read";
        }
        EXPECT_EQ(out[2 * i + 1], "`[.1yEs].") << "the text after " << cases[i].text;
    }
}
