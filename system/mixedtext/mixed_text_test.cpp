// Character and pinyin text through the whole system (libulx, the
// romanizer, the engine), as rows.tsv says a listener hears it: the
// syllables and their tones from the engine's phonetic notation, each
// English stretch against the CMU readings of its words (the English
// fidelity harness's comparison, vowels by quality, stress not compared).
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_fidelity/fidelity.h"
#include "notation_check.h"
#include "pinyin_compare.h"
#include "system_speaker.h"

namespace mixed_text {

using namespace system_speaker;
namespace ef = english_fidelity;

struct Row {
    ULXLanguageDialect language = kCharacters;
    std::string text, heard, needs;
};

void PrintTo(const Row &r, std::ostream *os) {
    *os << r.text;
}

// The heard column as the syllable comparison reads it: each bracketed
// stretch one foreign word, which stands for any run of syllables.
std::string syllablesHeard(const std::string &heard) {
    std::string out;
    for (size_t at = 0; at < heard.size(); ++at) {
        if (heard[at] != '[') {
            out += heard[at];
            continue;
        }
        size_t end = heard.find(']', at);
        out += "[x]";
        if (end == std::string::npos) break;
        at = end;
    }
    return out;
}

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

std::vector<Row> readRows() {
    std::vector<Row> rows;
    std::stringstream in(readFile(std::string(TEST_SOURCE_DIR) + "/rows.tsv"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("code set\t", 0) == 0) continue;
        std::vector<std::string> f = split(line, '\t');
        Row r;
        if (f.size() != 4 || (f[0] != "characters" && f[0] != "pinyin")) {
            r.text = "bad row: " + line;  // fails in the test, named
        } else {
            r.language = f[0] == "pinyin" ? kPinyin : kCharacters;
            r.text = f[1];
            r.heard = f[2];
            r.needs = f[3];
        }
        rows.push_back(r);
    }
    return rows;
}

// The reduced forms the phrase rules give function words inside a
// phrase, which CMU does not list: General American drops the d of "and"
// before a consonant ("five dollars and fifty cents"). The other weak
// forms of those rules ("the" as DH AH0 or DH IY0, "to" as T AH0) are
// CMU readings already.
const struct {
    const char *word, *reading;
} kPhraseWeakForms[] = {
    {"and", "AH0 N"},
};

// word -> its CMU readings (english_readings.tsv), and the phrase rules'
// weak forms above.
std::map<std::string, std::vector<std::vector<std::string>>> readReadings() {
    std::map<std::string, std::vector<std::vector<std::string>>> out;
    for (const auto &w : kPhraseWeakForms) {
        std::stringstream p(w.reading);
        std::vector<std::string> phones;
        for (std::string ph; p >> ph;) phones.push_back(ph);
        out[w.word].push_back(phones);
    }
    std::stringstream in(readFile(std::string(TEST_SOURCE_DIR) + "/english_readings.tsv"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("word\t", 0) == 0) continue;
        std::vector<std::string> f = split(line, '\t');
        if (f.size() != 2) continue;
        for (const std::string &reading : split(f[1], '|')) {
            std::stringstream p(reading);
            std::vector<std::string> phones;
            for (std::string ph; p >> ph;) phones.push_back(ph);
            out[f[0]].push_back(phones);
        }
    }
    return out;
}

const ef::Alphabet &alphabet() {
    static const ef::Alphabet a = [] {
        ef::Alphabet made;
        std::string err;
        const std::string text =
            readFile(std::string(ULX_SOURCE_DIR) + "/data/english/arpabet.tsv");
        EXPECT_TRUE(ef::parseAlphabet(text, &made, &err)) << err;
        return made;
    }();
    return a;
}

// The English stretches of the notation in order: the English groups
// ("[.1A.0pxl]", without the brackets) between two pinyin groups
// ("[+...]") or the ends.
std::vector<std::vector<std::string>> englishStretches(const std::string &notation) {
    std::vector<std::vector<std::string>> out;
    bool open = false;
    for (size_t at = 0; (at = notation.find("`[", at)) != std::string::npos;) {
        size_t end = notation.find(']', at);
        if (end == std::string::npos) break;
        std::string body = notation.substr(at + 2, end - at - 2);
        if (!body.empty() && body[0] == '+') {
            open = false;
        } else {
            if (!open) out.emplace_back();
            open = true;
            out.back().push_back(body);
        }
        at = end + 1;
    }
    return out;
}

// The words of each bracketed stretch of the heard column.
std::vector<std::vector<std::string>> expectedStretches(const std::string &heard) {
    std::vector<std::vector<std::string>> out;
    for (size_t at = 0; (at = heard.find('[', at)) != std::string::npos;) {
        size_t end = heard.find(']', at);
        if (end == std::string::npos) break;
        std::stringstream words(heard.substr(at + 1, end - at - 1));
        out.emplace_back();
        for (std::string w; words >> w;) out.back().push_back(w);
        at = end + 1;
    }
    return out;
}

using Readings = std::map<std::string, std::vector<std::vector<std::string>>>;

// Every way of reading the words one after the other (their readings
// joined), or empty when a word has no reading.
std::vector<std::vector<std::string>> joinedReadings(const std::vector<std::string> &words,
                                                     const Readings &cmu) {
    std::vector<std::vector<std::string>> all{{}};
    for (const std::string &w : words) {
        auto it = cmu.find(w);
        if (it == cmu.end()) return {};
        std::vector<std::vector<std::string>> next;
        for (const auto &before : all)
            for (const auto &reading : it->second) {
                next.push_back(before);
                next.back().insert(next.back().end(), reading.begin(), reading.end());
            }
        all.swap(next);
    }
    return all;
}

// An English stretch reads as its words: group by group when the engine
// printed one group a word, else the groups joined against the words'
// readings joined (letter names may come as one group or several). Empty
// when it does; else what differs.
std::string stretchMiss(const std::vector<std::string> &words,
                        const std::vector<std::string> &groups, const Readings &cmu) {
    const ef::Alphabet &a = alphabet();
    if (groups.size() == words.size()) {
        std::string miss;
        for (size_t i = 0; i < words.size(); ++i) {
            auto it = cmu.find(words[i]);
            if (it == cmu.end())
                miss += " " + words[i] + ": no reading (rerun make_english_readings.py)";
            else if (!ef::readsAsOneOf(it->second, groups[i], a))
                miss += " " + words[i] + ": [" + groups[i] + "]";
        }
        return miss;
    }
    std::string joined, shown;
    for (const std::string &g : groups) {
        joined += g;
        shown += "[" + g + "]";
    }
    std::vector<std::vector<std::string>> readings = joinedReadings(words, cmu);
    if (readings.empty()) return " a word has no reading (rerun make_english_readings.py)";
    return ef::readsAsOneOf(readings, joined, a) ? "" : " printed " + shown;
}

// What a listener must never hear (notation_check.h), over every text.
const std::vector<std::vector<std::string>> &signNames() {
    static const std::vector<std::vector<std::string>> names =
        notation_check::chineseSignNames(readFile(
            std::string(ULX_SOURCE_DIR) + "/data/rules/dictionaries/chinese/chi_char_name.tsv"));
    return names;
}

std::string notationOf(Speaker &s, const std::string &text) {
    std::string n = s.phonemes(text);
    EXPECT_EQ(0, s.status()) << text << ": " << s.error();
    EXPECT_EQ(std::vector<std::string>{}, notation_check::syllablesWithoutVowel(n, alphabet()))
        << text << ": syllables without a vowel in " << n;
    const notation_check::SpokenFaults heard = notation_check::spokenFaults(text, n, signNames());
    EXPECT_FALSE(heard.any()) << text << ": " << notation_check::describe(heard) << " in " << n;
    ulxClearErrors(s.h);
    return n;
}

std::string englishOf(Speaker &s, const std::string &text) {
    std::string joined;
    for (const auto &stretch : englishStretches(notationOf(s, text)))
        for (const std::string &g : stretch) joined += g;
    return joined;
}

// What the English stretches of a row need, asked of the engine on texts
// of their own: "numbers", English numbers read as words (a number in an
// English sentence adds English phones); "letters", a capital letter token
// spelled by the letters' names (two letters, two vowels). A row's misses
// name the need the engine lacks.
bool engineHas(Speaker &s, const std::string &need) {
    if (need == "numbers")
        return englishOf(s, "It is 13 now.").size() > englishOf(s, "It is now.").size();
    if (need == "letters") {
        int vowels = 0;
        for (const ef::Phone &p :
             ef::flatten(ef::parseNotation(englishOf(s, "这是PQ。"), alphabet())))
            vowels += alphabet().isVowel(p.symbol);
        return vowels >= 2;
    }
    return need == "-";
}

class MixedText : public ::testing::TestWithParam<Row> {};

TEST_P(MixedText, HeardAsTheTableSays) {
    const Row &r = GetParam();
    ASSERT_FALSE(r.heard.empty()) << r.text;
    system_speaker::Setup setup = recordingSetup();
    setup.language = r.language;
    Speaker s(setup);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    static const Readings cmu = readReadings();
    const std::vector<std::vector<std::string>> want = expectedStretches(r.heard);
    // Nothing outside the brackets: a sentence of English words.
    std::string outside;
    for (size_t at = 0, depth = 0; at < r.heard.size(); ++at) {
        char c = r.heard[at];
        depth += c == '[';
        if (!depth && c != ' ') outside += c;
        depth -= depth && c == ']';
    }
    const bool englishOnly = outside.empty();
    std::vector<std::string> misses;
    // Annotations in text off (the default) and on (the romanizer's
    // normaliser reads the text first).
    for (int annotations = 0; annotations < 2; ++annotations) {
        SCOPED_TRACE(r.text + (annotations ? ", annotations in text on" : ", annotations off"));
        ASSERT_EQ(0, ulxSetParam(s.h, ulxAnnotationsInText, annotations));
        const std::string notation = notationOf(s, r.text);
        ASSERT_FALSE(notation.empty());
        // The syllables, an English stretch standing for any run of them.
        std::vector<systest::Syllable> heard = systest::syllablesOf(syllablesHeard(r.heard));
        std::vector<systest::Syllable> got = systest::engineSyllables(notation);
        size_t chinese = 0;
        for (const auto &x : heard) chinese += !x.foreign();
        systest::Score score = systest::compare(heard, got);
        EXPECT_EQ(static_cast<int>(chinese), score.syllables) << notation;
        EXPECT_EQ(static_cast<int>(chinese), score.tonesRight) << notation;
        // A sentence of English words has no pinyin group at all.
        if (englishOnly) {
            EXPECT_EQ(0, ef::pinyinGroups(notation)) << notation;
        }
        const std::vector<std::vector<std::string>> stretches = englishStretches(notation);
        if (stretches.size() != want.size()) {
            misses.push_back(std::to_string(stretches.size()) + " English stretches, not " +
                             std::to_string(want.size()) + ": " + notation);
            continue;
        }
        for (size_t i = 0; i < want.size(); ++i) {
            std::string miss = stretchMiss(want[i], stretches[i], cmu);
            if (!miss.empty())
                misses.push_back("stretch " + std::to_string(i + 1) + ":" + miss + " in " +
                                 notation);
        }
    }
    if (misses.empty()) return;
    // A miss fails, whatever the engine lacks; the need only explains it.
    const std::string lacking =
        engineHas(s, r.needs) ? "" : " (the engine lacks English " + r.needs + ")";
    for (const std::string &m : misses) ADD_FAILURE() << r.text << ": " << m << lacking;
}

INSTANTIATE_TEST_SUITE_P(Rows, MixedText, ::testing::ValuesIn(readRows()),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return "row" + std::to_string(info.index + 1);
                         });

// The stretch reader and the comparison on notation written here: one
// group a word, letters in one group or several, a stretch cut by pinyin.
TEST(MixedTextCompare, StretchesAgainstReadings) {
    const Readings cmu = readReadings();
    const auto stretches = englishStretches("`2 `[+.wo3] `[.1A.0pxl] `2 `[+.ge4] `[.1Em] `[.1pi].");
    ASSERT_EQ(2u, stretches.size());
    EXPECT_EQ(std::vector<std::string>{".1A.0pxl"}, stretches[0]);
    EXPECT_EQ("", stretchMiss({"apple"}, stretches[0], cmu));
    EXPECT_EQ("", stretchMiss({"m.", "p."}, stretches[1], cmu));
    EXPECT_EQ("", stretchMiss({"m.", "p."}, {".1Em.1pi"}, cmu));
    EXPECT_NE("", stretchMiss({"m.", "p."}, {".1mp"}, cmu));
    EXPECT_NE("", stretchMiss({"apple"}, {".1Em"}, cmu));
    EXPECT_NE("", stretchMiss({"unlisted"}, {".1Em"}, cmu));
    // "and" in full and as the phrase rules reduce it; nothing shorter.
    EXPECT_EQ("", stretchMiss({"and"}, {".0Xnd"}, cmu));
    EXPECT_EQ("", stretchMiss({"and"}, {".0Xn"}, cmu));
    EXPECT_NE("", stretchMiss({"and"}, {".0X"}, cmu));
    EXPECT_NE("", stretchMiss({"cents"}, {".1sEn"}, cmu));
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"i", "was"}, {"apple"}}),
              expectedStretches("[i was] ge4 [apple]"));
}

// A byte code set's phoneme text reaches the speaker's notation whole:
// pinyin bytes and GB18030 characters read as the UCS-2 characters do.
TEST(MixedTextSpeaker, PhonemesInEveryCodeSet) {
    const std::vector<systest::Syllable> want = systest::syllablesOf("ni3 hao3 shi4 jie4");
    const struct {
        ULXLanguageDialect language;
        const char *text;
    } rows[] = {
        {kCharacters, "你好世界。"},
        {kPinyin, "ni3 hao3 shi4 jie4."},
        {0x60000, "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7\xA1\xA3"},  // GB18030 bytes
    };
    for (const auto &r : rows) {
        system_speaker::Setup setup = recordingSetup();
        setup.language = r.language;
        Speaker s(setup);
        ASSERT_TRUE(s.useBuffer());
        const std::string notation = notationOf(s, r.text);
        systest::Score score = systest::compare(want, systest::engineSyllables(notation));
        EXPECT_EQ(4, score.syllables) << std::hex << r.language << ": " << notation;
        EXPECT_EQ(4, score.tonesRight) << std::hex << r.language << ": " << notation;
    }
}

}  // namespace mixed_text
