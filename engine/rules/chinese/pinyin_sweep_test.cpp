// Every syllable of the word pipeline's table spoken alone through ulx.h
// at 8000 samples per second: each is heard (samples, not silence), ends,
// and raises no rule error. All 427 take about 5 s under ASan + UBSan, so
// all run by default; ULX_ALL_SYLLABLES=0 runs a fixed sample that holds
// every initial and every final of the table (the default to take should
// the sweep outgrow a minute under the sanitizers).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pinyin_speech.h"

namespace {

struct Syllable {
    std::string pinyin, phones;
};

std::vector<Syllable> table() {
    std::vector<Syllable> out;
    std::ifstream in(CHINESE_TESTDATA "/syllable_phones.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

// The initial of a syllable as written (zh ch sh before z c s).
std::string initialOf(const std::string &s) {
    for (const char *two : {"zh", "ch", "sh"})
        if (s.compare(0, 2, two) == 0) return two;
    static const std::string consonants = "bpmfdtnlgkhjqxrzcswy";
    return !s.empty() && consonants.find(s[0]) != std::string::npos ? s.substr(0, 1) : "";
}

// The first syllable of each initial and of each final not yet taken, in
// table order: every initial and final is heard at least once.
std::vector<Syllable> coveringSample(const std::vector<Syllable> &all) {
    std::set<std::string> initials, finals;
    std::vector<Syllable> out;
    for (const Syllable &s : all) {
        std::string i = initialOf(s.pinyin), f = s.pinyin.substr(i.size());
        bool fresh = initials.insert(i).second;
        fresh = finals.insert(f).second || fresh;
        if (fresh) out.push_back(s);
    }
    return out;
}

bool allSyllables() {
    const char *v = getenv("ULX_ALL_SYLLABLES");
    return !v || strcmp(v, "0") != 0;
}

}  // namespace

TEST(PinyinSweep, TheTableAndItsSample) {
    std::vector<Syllable> all = table();
    ASSERT_EQ(all.size(), 426u);  // ng, which has no vowel letter, is spoken below
    std::vector<Syllable> sample = coveringSample(all);
    std::set<std::string> initials, finals;
    for (const Syllable &s : all) {
        initials.insert(initialOf(s.pinyin));
        finals.insert(s.pinyin.substr(initialOf(s.pinyin).size()));
    }
    std::set<std::string> si, sf;
    for (const Syllable &s : sample) {
        si.insert(initialOf(s.pinyin));
        sf.insert(s.pinyin.substr(initialOf(s.pinyin).size()));
    }
    EXPECT_EQ(si, initials);
    EXPECT_EQ(sf, finals);
    EXPECT_LT(sample.size(), all.size() / 3);
}

namespace {

// The texts of the sweep: each chosen syllable with a tone (1 to 4 in
// turn, as the word pipeline's table test gives them) as a sentence of its
// own, and ng last.
std::vector<std::string> sweepTexts() {
    std::vector<Syllable> all = table();
    std::vector<Syllable> chosen = allSyllables() ? all : coveringSample(all);
    std::set<std::string> wanted;
    for (const Syllable &c : chosen) wanted.insert(c.pinyin);
    std::vector<std::string> texts;
    for (size_t k = 0; k < all.size(); k++)
        if (wanted.count(all[k].pinyin))
            texts.push_back(all[k].pinyin + std::to_string(k % 4 + 1) + ".");
    texts.push_back("ng2.");
    return texts;
}

// Speaks every text of the sweep through one instance; the list of those
// the check refuses, with the reason.
std::string sweep(std::string (*check)(const pinyin_speech::Speech &), bool withNg) {
    std::vector<std::string> texts = sweepTexts();
    if (!withNg) texts.pop_back();
    pinyin_speech::Speaker speaker(8000);
    if (!speaker.ok()) return "no instance of language 6 (ULXINI not the build tree's ulx.ini?)";
    std::vector<std::string> failed;
    for (const std::string &text : texts) {
        std::string why = check(speaker.say(text));
        if (!why.empty()) failed.push_back(text + ": " + why);
    }
    std::string list;
    for (const std::string &f : failed) list += "\n  " + f;
    return failed.empty()
               ? ""
               : std::to_string(failed.size()) + " of " + std::to_string(texts.size()) + ":" + list;
}

std::string ruleError(const pinyin_speech::Speech &s) {
    if (!s.spoken || s.status != 0) return "status " + std::to_string(s.status) + " " + s.error;
    // One syllable lasts well under two seconds.
    if (s.samples.size() > 16000) return std::to_string(s.samples.size()) + " samples";
    return "";
}

std::string silence(const pinyin_speech::Speech &s) {
    if (s.samples.empty()) return "no samples";
    if (s.peak() < 200) return "silent (peak " + std::to_string(s.peak()) + ")";
    return ruleError(s);
}

}  // namespace

TEST(PinyinSweep, NoSyllableRaisesARuleError) {
    std::string failed = sweep(ruleError, true);
    EXPECT_TRUE(failed.empty()) << failed;
}

// ng is not asked to be heard: a syllable needs a vowel letter, so ng makes
// none and nothing is spoken.
TEST(PinyinSweep, EverySyllableIsHeard) {
    std::string failed = sweep(silence, false);
    EXPECT_TRUE(failed.empty()) << failed;
}
