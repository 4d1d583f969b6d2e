// Homographs in sentences through the whole system (libulx, the romanizer,
// the engine), in character text and in pinyin text: each row's word read
// as its sentence calls for (rows.tsv), by quality and, with two syllables
// or more, its primary stress (the English fidelity harness's comparison of
// a homograph in its frame).
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_fidelity/fidelity.h"
#include "notation_check.h"
#include "system_speaker.h"

namespace {

using namespace system_speaker;
namespace ef = english_fidelity;

struct Row {
    std::string sentence, word, reading;
    std::string phrase;  // "stressed", "unstressed" or empty: not checked
};

std::string readFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<Row> readRows(const char *name = "rows.tsv") {
    std::vector<Row> rows;
    std::stringstream in(readFile(std::string(TEST_SOURCE_DIR) + "/" + name));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("sentence\t", 0) == 0) continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        Row r;
        if (f.size() == 3 || f.size() == 4)
            r = {f[0], f[1], f[2], f.size() == 4 ? f[3] : ""};
        else
            r.sentence = "bad row: " + line;  // no word: fails, named
        rows.push_back(r);
    }
    return rows;
}

// For each English group of the notation, whether a level annotation of 0
// or below (`0, `00) stands between it and the group before: the phrase
// has lowered the word.
std::vector<bool> loweredGroups(const std::string &notation) {
    std::vector<bool> out;
    bool lowered = false;
    for (size_t at = 0; at < notation.size(); ++at) {
        if (notation[at] != '`') continue;
        if (notation.compare(at, 2, "`[") == 0) {
            const size_t end = notation.find(']', at);
            if (notation.compare(at + 2, 1, "+") != 0) out.push_back(lowered);
            lowered = false;
            if (end == std::string::npos) break;
            at = end;
            continue;
        }
        size_t digits = at + 1;
        while (digits < notation.size() && notation[digits] == '0') ++digits;
        const bool zeros = digits > at + 1 && (digits == notation.size() ||
                                               notation[digits] == ' ' || notation[digits] == '`');
        lowered = lowered || zeros;
    }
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

// A reading in the notation as ARPAbet phones, a vowel with its stress
// digit; empty when a symbol has no phone of its own.
std::vector<std::string> arpabetOf(const std::string &notation, const ef::Alphabet &a) {
    std::vector<std::string> out;
    for (const ef::Phone &p : ef::flatten(ef::parseNotation(notation, a))) {
        std::string found;
        for (const auto &[phone, symbol] : a.own) {
            const bool vowel = std::isdigit(static_cast<unsigned char>(phone.back()));
            if (symbol != p.symbol || vowel != a.isVowel(p.symbol)) continue;
            if (vowel && phone.back() - '0' != (p.stress < 0 ? 0 : p.stress)) continue;
            found = phone;
            break;
        }
        if (found.empty()) return {};
        out.push_back(found);
    }
    return out;
}

// The words of a sentence in order, lower-cased (a run of letters, an
// apostrophe between letters kept).
std::vector<std::string> wordsOf(const std::string &sentence) {
    std::vector<std::string> out;
    std::string w;
    for (size_t i = 0; i <= sentence.size(); ++i) {
        const char c = i < sentence.size() ? sentence[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c)) ||
            (c == '\'' && !w.empty() && i + 1 < sentence.size() &&
             std::isalpha(static_cast<unsigned char>(sentence[i + 1])))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

// The reading conversion itself, on readings whose phones are known.
TEST(HomographSentences, ReadingsInTheNotation) {
    const ef::Alphabet &a = alphabet();
    EXPECT_EQ((std::vector<std::string>{"R", "IH0", "K", "AO1", "R", "D"}),
              arpabetOf(".0rI.1kcrd", a));
    EXPECT_EQ((std::vector<std::string>{"L", "AY1", "V", "Z"}), arpabetOf(".1lYvz", a));
    EXPECT_TRUE(arpabetOf(".1q", a).empty());  // no phone of its own
    EXPECT_TRUE(ef::readsAsWhole(arpabetOf(".1rE.0kRd", a), ".1rE.0kRd", a));
    EXPECT_FALSE(ef::readsAsWhole(arpabetOf(".1rE.0kRd", a), ".0rI.1kcrd", a));
    EXPECT_EQ((std::vector<std::string>{"i", "will", "record", "it"}),
              wordsOf("I will record it."));
    EXPECT_EQ((std::vector<bool>{true, false, true, false}),
              loweredGroups(" `vv92`00 `[.0Xt] `[.1twEn.0ti] `0 `[.1plHs] `[+ni3] `2 `[.1wHn]."));
}

// Words their context reads (context_rows.tsv), in both kinds of text:
// every row is read right, its phones, its stress and, where the row says,
// its stress in the phrase.
TEST(HomographSentences, EveryContextRowReadsRight) {
    const std::vector<Row> rows = readRows("context_rows.tsv");
    ASSERT_GE(rows.size(), 70u);
    const ef::Alphabet &a = alphabet();
    for (ULXLanguageDialect language : {kCharacters, kPinyin}) {
        system_speaker::Setup setup = recordingSetup();
        setup.language = language;
        Speaker s(setup);
        ASSERT_NE(NULL_ULX_HAND, s.h);
        ASSERT_TRUE(s.useBuffer());
        for (const Row &r : rows) {
            SCOPED_TRACE(r.sentence + (language == kPinyin ? " (pinyin)" : ""));
            ASSERT_FALSE(r.word.empty());
            const std::vector<std::string> want = arpabetOf(r.reading, a);
            ASSERT_FALSE(want.empty()) << r.reading;
            ASSERT_TRUE(r.phrase.empty() || r.phrase == "stressed" || r.phrase == "unstressed")
                << r.phrase;
            const std::vector<std::string> words = wordsOf(r.sentence);
            size_t at = 0;
            while (at < words.size() && words[at] != r.word) ++at;
            ASSERT_LT(at, words.size()) << "no " << r.word;
            const std::string notation = s.phonemes(r.sentence);
            EXPECT_EQ(0, s.status()) << s.error();
            ulxClearErrors(s.h);
            const std::vector<std::string> groups = ef::englishGroups(notation);
            ASSERT_EQ(groups.size(), words.size()) << notation;
            EXPECT_TRUE(ef::readsAsWhole(want, groups[at], a))
                << r.word << " is not " << r.reading << ": " << notation;
            if (!r.phrase.empty()) {
                const std::vector<bool> lowered = loweredGroups(notation);
                ASSERT_EQ(lowered.size(), words.size()) << notation;
                EXPECT_EQ(r.phrase == "unstressed", lowered[at])
                    << r.word << " is not " << r.phrase << " in the phrase: " << notation;
            }
        }
    }
}

// Every row, in both kinds of text; a row read wrong in either is a miss,
// listed. The rows' readings are those a speaker gives; the floor is what
// the rules reach today and may only rise.
TEST(HomographSentences, ReadAsTheSentenceCallsFor) {
    const std::vector<Row> rows = readRows();
    ASSERT_GE(rows.size(), 60u);
    const ef::Alphabet &a = alphabet();
    int hits = 0;
    for (ULXLanguageDialect language : {kCharacters, kPinyin}) {
        system_speaker::Setup setup = recordingSetup();
        setup.language = language;
        Speaker s(setup);
        ASSERT_NE(NULL_ULX_HAND, s.h);
        ASSERT_TRUE(s.useBuffer());
        for (const Row &r : rows) {
            ASSERT_FALSE(r.word.empty()) << r.sentence;
            const std::vector<std::string> want = arpabetOf(r.reading, a);
            ASSERT_FALSE(want.empty()) << r.sentence << ": " << r.reading;
            const std::vector<std::string> words = wordsOf(r.sentence);
            size_t at = 0;
            while (at < words.size() && words[at] != r.word) ++at;
            ASSERT_LT(at, words.size()) << r.sentence << ": no " << r.word;
            const std::string notation = s.phonemes(r.sentence);
            EXPECT_EQ(0, s.status()) << r.sentence << ": " << s.error();
            ulxClearErrors(s.h);
            EXPECT_EQ(std::vector<std::string>{},
                      notation_check::syllablesWithoutVowel(notation, a))
                << r.sentence << ": syllables without a vowel in " << notation;
            const std::vector<std::string> groups = ef::englishGroups(notation);
            const bool right =
                groups.size() == words.size() && ef::readsAsWhole(want, groups[at], a);
            hits += right;
            if (!right)
                std::printf("  miss%s %s %s: %s\n",
                            language == kPinyin ? " (pinyin)" : "",
                            r.sentence.c_str(),
                            r.reading.c_str(),
                            notation.c_str());
        }
    }
    const int count = static_cast<int>(rows.size()) * 2;
    std::printf("homograph_sentences %d/%d\n", hits, count);
    EXPECT_GE(hits, 184) << "homograph_sentences";
}

}  // namespace
