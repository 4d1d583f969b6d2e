// Every entry of the ten pronunciation dictionaries, alone, through the
// module as the host drives it: the word is read as its entry says, with
// the entry's stress pattern where it has one. The expected reading is that
// of the first dictionary in the look-up order that holds the key (whole
// words, then under General American GAroots, then the roots, names and
// places), realised as the last pipeline pass realises phones before r.
// A closed-class word takes the closed-class dictionary's reading in the
// category pass (word_classes/word_class_dictionaries_test.cpp checks those), so
// its entries here are passed over.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

struct Entry {
    std::string dict, phones, pattern;
};

const char *const kOrder[] = {"eng_words",
                              "GAroots",
                              "roots1a",
                              "roots1b",
                              "roots2",
                              "roots3",
                              "roots4",
                              "roots5",
                              "pnames",
                              "places"};

std::map<std::string, Entry> firstEntries() {
    std::map<std::string, Entry> out;
    for (const char *d : kOrder) {
        std::ifstream in(std::string(ENGLISH_DICTIONARIES) + "/lexicon/" + d + ".tsv");
        EXPECT_TRUE(in) << d;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> c;
            std::istringstream cols(line);
            for (std::string f; std::getline(cols, f, '\t');) c.push_back(f);
            if (c.size() != 7) continue;
            // The choosing root's reading without a suffix is its second.
            std::string phones = c[4];
            const size_t bar = phones.find(" | ");
            if (bar != std::string::npos) phones = phones.substr(bar + 3);
            out.emplace(c[0], Entry{d, phones, c[6]});
        }
    }
    std::ifstream closed(std::string(ENGLISH_DICTIONARIES) + "/lexicon/eng_gramm_cat_dict.tsv");
    EXPECT_TRUE(closed);
    for (std::string line; std::getline(closed, line);)
        if (!line.empty() && line[0] != '#') out.erase(line.substr(0, line.find('\t')));
    return out;
}

// The phones as General American realises them before an r of the same
// morph (A and e as E, o as c, u as U), as printed notation symbols.
std::string realised(const std::string &phones) {
    std::vector<std::string> p;
    std::istringstream in(phones);
    for (std::string s; in >> s;) p.push_back(s);
    std::string out;
    for (size_t i = 0; i < p.size(); i++) {
        std::string s = p[i];
        if (i + 1 < p.size() && p[i + 1] == "r") {
            if (s == "A" || s == "e") s = "E";
            if (s == "o") s = "c";
            if (s == "u") s = "U";
        }
        out += s;
    }
    return out;
}

const std::string kVowels = "iIeERAHauUocXxYWONM";

// The phones printed against the reading: after the syllables General
// American flaps t and d (F), makes t before a syllabic n a glottal stop
// and the n (and its reduced vowel) one syllabic N, and joins the reduced
// i and r into R.
bool readsAs(const std::string &out, size_t i, const std::string &want, size_t j) {
    if (i == out.size() || j == want.size()) return i == out.size() && j == want.size();
    const char o = out[i], w = want[j];
    if (o == w && readsAs(out, i + 1, want, j + 1)) return true;
    if (o == 'F' && (w == 't' || w == 'd')) return readsAs(out, i + 1, want, j + 1);
    if (o == '?' && w == 't') return readsAs(out, i + 1, want, j + 1);
    if (o == 'N' && w == 'n') return readsAs(out, i + 1, want, j + 1);
    if ((o == 'N' || o == 'R') && (w == 'x' || w == 'X') && j + 1 < want.size() &&
        want[j + 1] == (o == 'N' ? 'n' : 'r'))
        return readsAs(out, i + 1, want, j + 2);
    return false;
}

}  // namespace

TEST(EnglishDictionaries, EveryEntryAloneGivesItsReadingAndPattern) {
    const std::map<std::string, Entry> entries = firstEntries();
    ASSERT_GT(entries.size(), 1500u);
    std::vector<std::string> lines, keys;
    for (const auto &e : entries) {
        keys.push_back(e.first);
        lines.push_back(e.first + ".");
    }
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    std::vector<std::string> out;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    int wrong = 0;
    for (size_t i = 0; i < keys.size() && wrong < 20; i++) {
        const Entry &e = entries.at(keys[i]);
        // `[.1pi.0pxl]. -> phones "pipxl", stresses "10".
        std::string phones, stresses;
        for (char c : out[i]) {
            if (c >= '0' && c <= '9')
                stresses += c;
            else if (c != '`' && c != '[' && c != ']' && c != '.')
                phones += c;
        }
        const bool ok = readsAs(phones, 0, realised(e.phones), 0);
        bool stressOk = true;
        if (e.pattern != "-") {
            // The pattern's digits, a dropped leading 0 given back.
            size_t vowels = 0;
            for (char c : phones) vowels += kVowels.find(c) != std::string::npos;
            std::string want = e.pattern;
            while (want.size() < vowels) want = "0" + want;
            stressOk = stresses == want;
        }
        if (!ok || !stressOk) {
            wrong++;
            ADD_FAILURE() << keys[i] << " (" << e.dict << "): " << out[i] << ", expected "
                          << realised(e.phones) << " " << e.pattern;
        }
    }
}
