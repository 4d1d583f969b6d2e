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
            c == '\x1f' || c == '\t' || c == '\n')
            c = ' ';
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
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
    for (const Row &r : rows) lines.push_back(r.input);
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.phonemes = true;
    std::vector<std::string> out;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < rows.size(); i++)
        EXPECT_EQ(joined(wordsOf(out[i + 1])), joined(wordsOf(rows[i].normalised)))
            << path << ":" << rows[i].line << ": " << rows[i].input;
}
