// Every English sentence of the engine's own tables, spoken through the
// whole system (libulx, the romanizer, the engine) and through the engine
// alone (mandarin_say -p): the two notations must be the same, stress
// marks and all, and no word of the text may be spoken as nothing. The
// sentences are read from the tables' sources at run time (each row's
// first string, in the tests under engine/rules/english that speak through
// the module), so a row added there is checked here too; the engine test holds its expected
// reading, this one that users get the same. Beside them, each expression that an English rule
// spells across words (a literal of the English .lit files that holds the separator between two
// words: "each other", "ice cream") is said alone and inside a sentence.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_fidelity/fidelity.h"
#include "system_speaker.h"

// The build names both (CMakeLists.txt); without them the engine-alone
// runs find no program and the tests fail, named.
#ifndef MANDARIN_SAY
#define MANDARIN_SAY "mandarin_say"
#endif
#ifndef MANDARIN_MODULE
#define MANDARIN_MODULE "mandarin.so"
#endif

namespace engine_tables {

using namespace system_speaker;
namespace ef = english_fidelity;
namespace fs = std::filesystem;

std::string readFile(const fs::path &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The files under engine/rules/english whose names end with suffix, in order.
std::vector<fs::path> englishRuleFiles(const std::string &suffix) {
    std::vector<fs::path> files;
    for (const auto &e :
         fs::recursive_directory_iterator(fs::path(ULX_SOURCE_DIR) / "engine/rules/english")) {
        const std::string name = e.path().filename().string();
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// An English sentence of a table: two words at least, a sentence mark at
// its end, and no pinyin syllable (a row of mixed text, "ni3 hao3").
bool englishSentence(const std::string &t) {
    static const std::regex pinyin(R"((^|[^A-Za-z])[a-z]+[0-5]($|[^A-Za-z0-9]))");
    static const std::regex letters("[A-Za-z]{2}");
    if (t.size() < 3 || t.find(' ') == std::string::npos) return false;
    if (t.back() != '.' && t.back() != '?' && t.back() != '!') return false;
    return std::regex_search(t, letters) && !std::regex_search(t, pinyin);
}

// Each line of the English rule files ending with suffix (and holding
// within, when given) that re matches, taken by take (empty: left out),
// once each, in file order.
std::vector<std::string> takenFromLines(
    const std::string &suffix, const std::string &within, const std::regex &re,
    const std::function<std::string(const std::string &, const std::smatch &)> &take) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const fs::path &f : englishRuleFiles(suffix)) {
        const std::string all = readFile(f);
        if (!within.empty() && all.find(within) == std::string::npos) continue;
        std::stringstream in(all);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, re)) continue;
            const std::string t = take(line, m);
            if (!t.empty() && seen.insert(t).second) out.push_back(t);
        }
    }
    return out;
}

// The first string of each brace-initialised row of the English tables
// that speak through the engine module (the tests that drive mandarin_say):
// the say tables, the phrasing table, the mixed and normalisation rows.
// Rows in annotated text or phonetic notation are the engine's own input,
// not text a user hands libulx.
std::vector<std::string> tableSentences() {
    static const std::regex row(R"re(^\s*\{"((?:[^"\\]|\\.)*)")re");
    return takenFromLines(
        "_test.cpp", "mandarin_say", row, [](const std::string &, const std::smatch &m) {
            const std::string t = m[1].str();
            const bool plain = t.find_first_of("\\`[") == std::string::npos;
            return plain && englishSentence(t) ? t : std::string();
        });
}

// The expressions the English rules spell across words: the inp literals
// of the English .lit files made of two or more words of letters joined
// by the separator ("each\x1fother" gives "each other").
std::vector<std::string> crossWordExpressions() {
    static const std::regex lit(R"re(^\s*\S+\s+\S+\s+inp\s+"((?:[^"\\]|\\.)*)"\s+\d+)re");
    return takenFromLines(".lit", "", lit, [](const std::string &line, const std::smatch &m) {
        static const std::regex word("[a-z']+");
        if (line[0] == '#') return std::string();
        std::vector<std::string> words;
        std::string text = m[1].str(), w;
        bool letters = true;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text.compare(i, 4, "\\x1f") == 0) {
                if (!w.empty()) words.push_back(w);
                letters = letters && (w.empty() || std::regex_match(w, word));
                w.clear();
                if (i < text.size()) i += 3;
            } else {
                w += text[i];
            }
        }
        std::string joined;
        if (words.size() < 2 || !letters) return joined;
        for (const std::string &x : words) joined += (joined.empty() ? "" : " ") + x;
        return joined;
    });
}

// The engine alone: mandarin_say -p over the texts, one line each.
std::vector<std::string> engineNotations(const std::vector<std::string> &texts) {
    char name[] = "/tmp/ulx_engine_tables_XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    if (fd < 0) return {};
    std::string all;
    for (const std::string &t : texts) all += t + "\n";
    EXPECT_EQ(static_cast<ssize_t>(all.size()), write(fd, all.data(), all.size()));
    close(fd);
    const std::string cmd =
        std::string("'") + MANDARIN_SAY + "' -p -m '" + MANDARIN_MODULE + "' < " + name;
    std::vector<std::string> out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        std::string line;
        for (int c; (c = fgetc(p)) != EOF;) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        EXPECT_EQ(0, pclose(p)) << cmd;
    }
    unlink(name);
    return out;
}

// The notation without the voice annotation libulx sends first and the
// blanks around it.
std::string plain(std::string n) {
    for (size_t at; (at = n.find("`vv92")) != std::string::npos;) n.erase(at, 5);
    const size_t b = n.find_first_not_of(' '), e = n.find_last_not_of(' ');
    return b == std::string::npos ? "" : n.substr(b, e - b + 1);
}

// The English words of a text: two or more letters, an apostrophe inside.
size_t englishWordCount(const std::string &text) {
    static const std::regex word("[A-Za-z]{2,}('[A-Za-z]+)?");
    return std::distance(std::sregex_iterator(text.begin(), text.end(), word),
                         std::sregex_iterator());
}

// Each text through libulx against the engine alone; the failures name
// the text and both notations.
void expectSameOnBothPaths(const std::vector<std::string> &texts) {
    const std::vector<std::string> engine = engineNotations(texts);
    ASSERT_EQ(texts.size(), engine.size());
    Speaker s(recordingSetup());
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    int differ = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string got = plain(s.phonemes(texts[i]));
        EXPECT_EQ(0, s.status()) << texts[i] << ": " << s.error();
        ulxClearErrors(s.h);
        if (got != plain(engine[i])) {
            ++differ;
            ADD_FAILURE() << texts[i] << "\n  libulx " << got << "\n  engine " << engine[i];
        }
        const size_t groups = ef::englishGroups(got).size();
        EXPECT_GE(groups, englishWordCount(texts[i]))
            << "a word spoken as nothing: " << texts[i] << "\n  " << got;
    }
    std::printf("%zu texts, %d read otherwise through libulx\n", texts.size(), differ);
}

TEST(EngineTables, SentencesReadAsTheEngineReadsThem) {
    const std::vector<std::string> texts = tableSentences();
    // The tables hold well over a hundred English sentences: far fewer
    // means the rows were not found.
    ASSERT_GE(texts.size(), 100u);
    expectSameOnBothPaths(texts);
}

TEST(EngineTables, CrossWordExpressionsReadAsTheEngineReadsThem) {
    const std::vector<std::string> found = crossWordExpressions();
    ASSERT_GE(found.size(), 50u);
    for (const char *e : {"at least", "ice cream", "now and then", "thank you", "the other"})
        EXPECT_NE(std::find(found.begin(), found.end(), e), found.end()) << e;
    std::vector<std::string> texts;
    for (const std::string &e : found) {
        texts.push_back(static_cast<char>(toupper(static_cast<unsigned char>(e[0]))) + e.substr(1) +
                        ".");
        texts.push_back("They said " + e + " again.");
    }
    expectSameOnBothPaths(texts);
}

// The rows found: a table row, a mixed row and a row of two strings.
TEST(EngineTables, RowsTakenAsEnglishSentences) {
    EXPECT_TRUE(englishSentence("They love each other."));
    EXPECT_TRUE(englishSentence("they desert it."));
    EXPECT_FALSE(englishSentence("ni3 cats hao3."));
    EXPECT_FALSE(englishSentence("cold"));
    EXPECT_FALSE(englishSentence("wh?|where did you go|500"));
    EXPECT_EQ(3u, englishWordCount("I don't like it."));
}

}  // namespace engine_tables
