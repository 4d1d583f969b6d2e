// The words the engine's lexicon holds, through the whole system (libulx,
// the romanizer, the engine) with the lexicon on: each read exactly as the
// lexicon's first reading (the English fidelity harness's exact comparison:
// phones and stress, a flap or glottal stop for t and d, either reduced
// vowel for an unstressed schwa). lexicon_words.tsv is written by
// make_lexicon_words.py from SCOWL and the lexicon, not by hand.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_fidelity/fidelity.h"
#include "notation_check.h"
#include "system_speaker.h"

namespace lexicon_words {

using namespace system_speaker;
namespace ef = english_fidelity;

std::string readFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> split(const std::string &line, char sep) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, sep);) out.push_back(field);
    return out;
}

const ef::Alphabet &alphabet() {
    static const ef::Alphabet a = [] {
        ef::Alphabet made;
        std::string err;
        EXPECT_TRUE(ef::parseAlphabet(
            readFile(std::string(ULX_SOURCE_DIR) + "/data/english/arpabet.tsv"), &made, &err))
            << err;
        return made;
    }();
    return a;
}

struct Word {
    std::string word, kind;
};

std::vector<Word> readWords() {
    std::vector<Word> out;
    std::stringstream in(readFile(std::string(TEST_SOURCE_DIR) + "/lexicon_words.tsv"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("word\t", 0) == 0) continue;
        std::vector<std::string> f = split(line, '\t');
        if (f.size() == 2) out.push_back({f[0], f[1]});
    }
    return out;
}

// word -> the lexicon's first reading.
std::map<std::string, std::vector<std::string>> firstReadings() {
    std::map<std::string, std::vector<std::string>> out;
    std::stringstream in(readFile(std::string(ULX_SOURCE_DIR) + "/data/english/cmu_lexicon.tsv"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("word\t", 0) == 0) continue;
        std::vector<std::string> f = split(line, '\t');
        if (f.size() != 2 || out.count(f[0])) continue;
        std::stringstream p(f[1]);
        std::vector<std::string> phones;
        for (std::string ph; p >> ph;) phones.push_back(ph);
        out[f[0]] = phones;
    }
    return out;
}

// The one English group of a word said alone, or why there is none.
std::string groupOf(Speaker &s, const std::string &word, std::string *why) {
    const std::string notation = s.phonemes(word);
    if (s.status() != 0) {
        *why = s.error();
        ulxClearErrors(s.h);
        return "";
    }
    std::vector<std::string> groups = ef::englishGroups(notation);
    if (groups.size() != 1) {
        *why = "groups in " + notation;
        return "";
    }
    return groups[0];
}

bool readsAs(const std::vector<std::string> &reading, const std::string &group) {
    ef::Alignment al =
        ef::align(reading, ef::flatten(ef::parseNotation(group, alphabet())), alphabet());
    return al.distance == 0;
}

struct Tally {
    int count = 0, hits = 0;
    std::vector<std::string> misses, vowelless;
};

// Every word of the table of the given kinds ("" for all but homographs),
// said alone.
// With stride n, every nth of those words.
Tally readAll(const std::string &kind, int stride = 1) {
    Tally t;
    Speaker s;
    EXPECT_NE(NULL_ULX_HAND, s.h);
    if (!s.h) return t;
    EXPECT_TRUE(s.useBuffer());
    static const std::map<std::string, std::vector<std::string>> first = firstReadings();
    int seen = 0;
    for (const Word &w : readWords()) {
        if (kind.empty() ? w.kind == "homograph" : w.kind != kind) continue;
        if (seen++ % stride != 0) continue;
        t.count++;
        auto it = first.find(w.word);
        if (it == first.end()) {
            t.misses.push_back(w.word + ": not in the lexicon (rerun make_lexicon_words.py)");
            continue;
        }
        std::string why;
        const std::string group = groupOf(s, w.word, &why);
        for (const std::string &v :
             notation_check::syllablesWithoutVowel("`[" + group + "]", alphabet()))
            t.vowelless.push_back(w.word + " " + v);
        if (!group.empty() && readsAs(it->second, group)) {
            t.hits++;
            continue;
        }
        std::string want;
        for (const std::string &p : it->second) want += " " + p;
        t.misses.push_back(w.word + " [" + group + "]" + why + " not" + want);
    }
    return t;
}

void report(const char *name, const Tally &t) {
    std::printf(
        "%s %d/%d %.2f%%\n", name, t.hits, t.count, t.count ? 100.0 * t.hits / t.count : 0.0);
    for (size_t i = 0; i < t.misses.size() && i < 60; i++)
        std::printf("  %s\n", t.misses[i].c_str());
}

TEST(LexiconWords, TheTableIsTheScriptsOutput) {
    const std::vector<Word> words = readWords();
    // SCOWL 10 to 50 less the held-out words: some 39,000, of them some
    // 700 doubled-consonant inflections.
    EXPECT_GT(words.size(), 30000u);
    int doubled = 0;
    for (const Word &w : words) doubled += w.kind == "doubled";
    EXPECT_GT(doubled, 500);
}

// hopped is not hoped, planned not planed, winning not wining: the word
// as written reaches the lexicon, not the root the analysis restored.
// Two of them are entries of the pronunciation word dictionary, which the
// chain asks before the lexicon, and that reads their secondary stress as
// none (the phones are the lexicon's); any other miss fails.
TEST(LexiconWords, EveryDoubledConsonantInflectionReadsAsTheLexicon) {
    const Tally t = readAll("doubled");
    report("lexicon_doubled", t);
    ASSERT_GT(t.count, 500);
    const std::vector<std::string> known = {"incurred [.0In.1kRd] not IH2 N K ER1 D",
                                            "kidnapped [.1kId.0nApt] not K IH1 D N AE2 P T"};
    for (const std::string &m : t.misses)
        EXPECT_NE(std::find(known.begin(), known.end(), m), known.end()) << m;
    EXPECT_TRUE(t.vowelless.empty()) << t.vowelless.front();
}

// lexicon_keys: the share of the table's words (homographs, which the
// rules read by the word's class in context, aside) read exactly as the
// lexicon's first reading. The floor is the share reached; a drop fails.
// Under the sanitizers (LEXICON_KEYS_STRIDE) every tenth word is read: the
// same code for a tenth of the time; the figure and its floor are the
// plain build's.
TEST(LexiconWords, LexiconKeysFigure) {
#ifdef LEXICON_KEYS_STRIDE
    const int stride = LEXICON_KEYS_STRIDE;
#else
    const int stride = 1;
#endif
    const Tally t = readAll("-", stride);
    report("lexicon_keys", t);
    ASSERT_GT(t.count, 30000 / stride);
    RecordProperty("lexicon_keys", std::to_string(100.0 * t.hits / t.count));
    if (stride == 1) {
        EXPECT_GE(1000.0 * t.hits / t.count, 996.0);
    }
    std::string vowelless;
    for (size_t i = 0; i < t.vowelless.size() && i < 20; i++) vowelless += " " + t.vowelless[i];
    EXPECT_TRUE(t.vowelless.empty()) << t.vowelless.size() << " words:" << vowelless;
}

TEST(LexiconWords, TheVowellessCheckFindsItsFault) {
    EXPECT_EQ(std::vector<std::string>{"[.1rY.0s]"},
              notation_check::syllablesWithoutVowel("`[.1rY.0s] `[.0Iz]", alphabet()));
    EXPECT_EQ(std::vector<std::string>{"[.1he.0F]"},
              notation_check::syllablesWithoutVowel("`2 `[.1he.0F].", alphabet()));
    // Syllabic l, r and n are vowels of the notation; a pinyin group is not read.
    EXPECT_TRUE(notation_check::syllablesWithoutVowel(
                    "`[.1bA.0FL] `[.1bR.0dR] `[.1bI?.0N] `[+.wo3]", alphabet())
                    .empty());
}

}  // namespace lexicon_words
