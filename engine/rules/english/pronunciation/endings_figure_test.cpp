// inflection_endings: the held-out -s and -ed forms (those whose word
// without the ending, or with its y or single consonant back, is a word
// of the held-out list or a dictionary key), the stem's CMU phones under
// a built root and the ending's one phone after it: pass 4 must give
// CMU's ending (s, z, a reduced vowel + z; t, d, a reduced vowel + d).
// Target 98 %. Printed as a harness line.
#include <rules_english/pronunciation.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <english_fidelity/fidelity.h>

#include "english_word_test_util.h"

#ifndef ENGLISH_DATA
#define ENGLISH_DATA "data/english"
#endif

namespace {

using english_test::EnglishWord;
using english_test::Morph;

std::vector<std::vector<std::string>> tsv(const std::string &path, bool header) {
    std::vector<std::vector<std::string>> out;
    EXPECT_TRUE(english_fidelity::readTsv(path, &out, header)) << path;
    return out;
}

// CMU symbol -> the engine's phone, the plain segment of each (no flap,
// glottal stop or reduced form).
std::map<std::string, std::string> arpabet() {
    std::map<std::string, std::string> m;
    for (const auto &r : tsv(std::string(ENGLISH_DATA) + "/arpabet.tsv", true))
        if (r.size() >= 3 && (r[2] == "vowel" || r[2] == "consonant") && !m.count(r[0]))
            m[r[0]] = r[1];
    return m;
}

bool reduced(const std::string &p) {
    return p == "IH0" || p == "AH0";
}
// The phones after which CMU's ending has its own reduced vowel (the
// sibilants before z, t and d before d).
bool takesVowel(const std::string &before, bool plural) {
    static const std::set<std::string> sibilants = {"S", "Z", "SH", "ZH", "CH", "JH"};
    return plural ? sibilants.count(before) > 0 : before == "T" || before == "D";
}

}  // namespace

TEST(EnglishEndingsFigure, HeldOutSAndEdForms) {
    const std::string dir = ENGLISH_DATA;
    const auto map = arpabet();
    std::set<std::string> known;
    const auto held = tsv(dir + "/heldout_words.tsv", true);
    for (const auto &r : held) known.insert(r[0]);
    for (const char *d :
         {"roots1a", "roots1b", "roots2", "roots3", "roots4", "roots5", "eng_words"})
        for (const auto &r :
             tsv(dir + "/../rules/dictionaries/english/lexicon/" + d + ".tsv", false))
            known.insert(r[0]);
    auto lemma = [&](const std::string &w, const std::string &end) {
        if (w.size() <= end.size() + 1 || w.compare(w.size() - end.size(), end.size(), end) != 0)
            return false;
        const std::string stem = w.substr(0, w.size() - end.size());
        return known.count(stem) || known.count(stem + "e") ||
               (stem.back() == 'i' && known.count(stem.substr(0, stem.size() - 1) + "y")) ||
               (stem.size() > 2 && stem.back() == stem[stem.size() - 2] &&
                known.count(stem.substr(0, stem.size() - 1)));
    };
    int right = 0, counted = 0;
    for (const auto &r : held) {
        const std::string &w = r[0];
        const bool plural = lemma(w, "s") || lemma(w, "es");
        const bool past = !plural && (lemma(w, "ed") || lemma(w, "d"));
        if (!plural && !past) continue;
        const std::string cmu = r[1].substr(0, r[1].find(" | "));
        std::vector<std::string> ph = english_test::words(cmu);
        if (ph.size() < 2) continue;
        // CMU's ending: the last phone, with a reduced vowel before z or d.
        const std::string last = ph.back();
        if (plural ? (last != "S" && last != "Z") : (last != "T" && last != "D")) continue;
        ph.pop_back();
        std::string want = last == "S" ? "s" : last == "Z" ? "z" : last == "T" ? "t" : "d";
        if ((last == "Z" || last == "D") && ph.size() >= 2 && reduced(ph.back()) &&
            takesVowel(ph[ph.size() - 2], plural)) {
            ph.pop_back();
            want = "X " + want;
        }
        std::string stemPhones;
        bool mapped = true;
        for (const std::string &p : ph) {
            auto it = map.find(p);
            if (it == map.end()) {
                mapped = false;
                break;
            }
            stemPhones += (stemPhones.empty() ? "" : " ") + it->second;
        }
        if (!mapped || ph.empty()) continue;
        // Letters enough for the phones (their spelling does not matter
        // here: no final y, no Mc).
        const std::string letters(std::max<size_t>(ph.size(), 1), 'b');
        EnglishWord word({{"root", letters.c_str(), stemPhones.c_str()},
                          {"suf", plural ? "s" : "d", plural ? "s" : "d"}});
        pre_syll_phone_adjustments(word.rx, &word.left, &word.right);
        // The phones after the stem's.
        std::string got = word.syllables();
        got = got.size() > stemPhones.size() ? got.substr(stemPhones.size() + 1) : "";
        counted++;
        right += got == want;
        if (got != want && getenv("ULX_ENGLISH_FIDELITY_SHOW"))
            std::printf("%s: %s want %s\n", w.c_str(), got.c_str(), want.c_str());
    }
    ASSERT_GT(counted, 0);
    std::printf("inflection_endings %d/%d %.1f %% (target 98 %%)\n",
                right,
                counted,
                100.0 * right / counted);
    // Every ending was right when this test last changed: any miss is a drop.
    EXPECT_EQ(right, counted) << "inflection_endings fell below 100 %";
}
