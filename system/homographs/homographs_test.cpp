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

// One row's sentence as spoken: its notation, its words and where the
// row's word stands among them, the reading wanted as ARPAbet phones.
struct Spoken {
    std::string notation;
    std::vector<std::string> words, want;
    size_t at = 0;
    bool pinyin = false;
};

// Each row spoken in character text, then in pinyin text, one instance
// for each kind; check(row, spoken) judges it.
template <class Check>
void speakEach(const std::vector<Row> &rows, Check check) {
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
            Spoken sp;
            sp.pinyin = language == kPinyin;
            sp.want = arpabetOf(r.reading, a);
            ASSERT_FALSE(sp.want.empty()) << r.reading;
            sp.words = wordsOf(r.sentence);
            while (sp.at < sp.words.size() && sp.words[sp.at] != r.word) ++sp.at;
            ASSERT_LT(sp.at, sp.words.size()) << "no " << r.word;
            sp.notation = s.phonemes(r.sentence);
            EXPECT_EQ(0, s.status()) << s.error();
            ulxClearErrors(s.h);
            check(r, sp);
        }
    }
}

// Words their context reads (context_rows.tsv), in both kinds of text:
// every row is read right, its phones, its stress and, where the row says,
// its stress in the phrase.
TEST(HomographSentences, EveryContextRowReadsRight) {
    const std::vector<Row> rows = readRows("context_rows.tsv");
    ASSERT_GE(rows.size(), 70u);
    const ef::Alphabet &a = alphabet();
    speakEach(rows, [&](const Row &r, const Spoken &sp) {
        ASSERT_TRUE(r.phrase.empty() || r.phrase == "stressed" || r.phrase == "unstressed")
            << r.phrase;
        const std::vector<std::string> groups = ef::englishGroups(sp.notation);
        ASSERT_EQ(groups.size(), sp.words.size()) << sp.notation;
        EXPECT_TRUE(ef::readsAsWhole(sp.want, groups[sp.at], a))
            << r.word << " is not " << r.reading << ": " << sp.notation;
        if (!r.phrase.empty()) {
            const std::vector<bool> lowered = loweredGroups(sp.notation);
            ASSERT_EQ(lowered.size(), sp.words.size()) << sp.notation;
            EXPECT_EQ(r.phrase == "unstressed", lowered[sp.at])
                << r.word << " is not " << r.phrase << " in the phrase: " << sp.notation;
        }
    });
}

// Every row, in both kinds of text; a row read wrong in either is a miss,
// listed. The rows' readings are those a speaker gives; the floor is what
// the rules reach today and may only rise.
TEST(HomographSentences, ReadAsTheSentenceCallsFor) {
    const std::vector<Row> rows = readRows();
    ASSERT_GE(rows.size(), 60u);
    const ef::Alphabet &a = alphabet();
    int hits = 0;
    speakEach(rows, [&](const Row &r, const Spoken &sp) {
        EXPECT_EQ(std::vector<std::string>{}, notation_check::syllablesWithoutVowel(sp.notation, a))
            << "syllables without a vowel in " << sp.notation;
        const std::vector<std::string> groups = ef::englishGroups(sp.notation);
        const bool right =
            groups.size() == sp.words.size() && ef::readsAsWhole(sp.want, groups[sp.at], a);
        hits += right;
        if (!right)
            std::printf("  miss%s %s %s: %s\n",
                        sp.pinyin ? " (pinyin)" : "",
                        r.sentence.c_str(),
                        r.reading.c_str(),
                        sp.notation.c_str());
    });
    const int count = static_cast<int>(rows.size()) * 2;
    std::printf("homograph_sentences %d/%d\n", hits, count);
    EXPECT_GE(hits, 184) << "homograph_sentences";
}

}  // namespace
