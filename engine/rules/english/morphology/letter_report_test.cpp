// The letter report as harness lines: each root's letter spans after the
// letter rules, the rule that wrote each and the CMU phones aligned with
// it. ULX_LETTER_REPORT_WORDS=FILE (lines "word<TAB>CMU|CMU...", the
// pronunciations' phones separated by blanks; "#" comments) reports those
// words instead of the sample, then the counts over them, for the
// derivation scripts in data/english/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/letter_report.h"

namespace {

using english_letter_report::analyse;
using english_letter_report::Counts;
using english_letter_report::reportLines;

english_fidelity::Alphabet alphabet() {
    std::ifstream in(std::string(ENGLISH_DATA) + "/arpabet.tsv");
    std::stringstream text;
    text << in.rdbuf();
    english_fidelity::Alphabet a;
    std::string err;
    EXPECT_TRUE(english_fidelity::parseAlphabet(text.str(), &a, &err)) << err;
    return a;
}

std::vector<std::vector<std::string>> prons(const std::string &column) {
    std::vector<std::vector<std::string>> out;
    std::stringstream in(column);
    for (std::string one; std::getline(in, one, '|');) {
        std::stringstream ps(one);
        std::vector<std::string> phones;
        for (std::string p; ps >> p;) phones.push_back(p);
        if (!phones.empty()) out.push_back(phones);
    }
    return out;
}

std::string joinedLines(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) out += l + "\n";
    return out;
}

}  // namespace

// Spans with their rules and readings: a digraph a rule takes whole (ch),
// a silent e, a suffix the rules leave to the affix dictionary, a letter
// CMU reads otherwise (the y of a made-up reading).
TEST(LetterReport, EachSpansRuleAndReading) {
    const english_fidelity::Alphabet a = alphabet();
    struct Case {
        const char *word, *cmu, *lines;
    } cases[] = {
        {"chat",
         "CH AE1 T",
         "lspan chat root chat 0 0 ch c/7 C CH 1\n"
         "lspan chat root chat 0 2 a a/39 A AE1 1\n"
         "lspan chat root chat 0 3 t t/9 t T 1\n"
         "lword chat CH_AE1_T 0\n"},
        // The silent l keeps no phone; the suffix takes the phones after
        // the root's.
        {"walking",
         "W AO1 K IH0 NG",
         "lspan walking root walk 0 0 w w/2 w W 1\n"
         "lspan walking root walk 0 1 a a/14 c AO1 1\n"
         "lspan walking root walk 0 2 l l/1 - - 1\n"
         "lspan walking root walk 0 3 k k/3 k K 1\n"
         "lspan walking suf - 4 4 ing - - IH0_NG 0\n"
         "lword walking W_AO1_K_IH0_NG 2\n"},
        // A silent e; the nearer of two readings.
        {"make",
         "M EY1 K EY1|M EY1 K",
         "lspan make root make 0 0 m m/4 m M 1\n"
         "lspan make root make 0 1 a a/11 e EY1 1\n"
         "lspan make root make 0 2 k k/3 k K 1\n"
         "lspan make root make 0 3 e e/17 - - 1\n"
         "lword make M_EY1_K 0\n"},
        // A sub-rule: i rule 8's l (ie after consonants alone).
        {"field",
         "F IY1 L D",
         "lspan field root field 0 0 f f/1 f F 1\n"
         "lspan field root field 0 1 ie i/8l i IY1 1\n"
         "lspan field root field 0 3 l l/6 l L 1\n"
         "lspan field root field 0 4 d d/3 d D 1\n"
         "lword field F_IY1_L_D 0\n"},
        // x writes two phones where CMU reads others: two edits, one span.
        {"exact",
         "IH0 G Z AE1 K T",
         "lspan exact root exact 0 0 e e/34 E IH0 1\n"
         "lspan exact root exact 0 1 x x/4 k_s G_Z 0\n"
         "lspan exact root exact 0 2 a a/39 A AE1 1\n"
         "lspan exact root exact 0 3 c c/closing k K 1\n"
         "lspan exact root exact 0 4 t t/9 t T 1\n"
         "lword exact IH0_G_Z_AE1_K_T 2\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(joinedLines(reportLines(analyse(c.word, prons(c.cmu), a))), c.lines) << c.word;

    const char *file = std::getenv("ULX_LETTER_REPORT_WORDS");
    if (!file) return;
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    Counts counts;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        const std::string word = line.substr(0, tab);
        const auto report =
            analyse(word,
                    tab == std::string::npos ? decltype(prons("")){} : prons(line.substr(tab + 1)),
                    a);
        for (const std::string &l : reportLines(report)) std::printf("%s\n", l.c_str());
        counts.add(report);
    }
    for (const std::string &l : counts.lines()) std::printf("%s\n", l.c_str());
}

// The counts: agreement per family and per pair, and every rule of a
// family that acted, those no word reached with 0.
TEST(LetterReport, CountsListEveryRuleOfAFamilyThatActed) {
    const english_fidelity::Alphabet a = alphabet();
    Counts counts;
    counts.add(analyse("walking", prons("W AO1 K IH0 NG"), a));
    counts.add(analyse("walk", prons("W AO1 K"), a));
    counts.add(analyse("exact", prons("IH0 G Z AE1 K T"), a));
    counts.add(analyse("field", prons("F IY1 L D"), a));
    const std::string lines = joinedLines(counts.lines());
    for (const char *want : {"lfamily x 0 1\n",
                             "lfamily l 3 3\n",
                             "lpair x x k_s 0 1\n",
                             "lpair a a c 2 2\n",
                             "lrule l/1 2\n",
                             "lrule l/2 0\n",
                             "lrule c/closing 1\n",
                             "lrule c/1 0\n",
                             "lrule i/8l 1\n",
                             "lrule i/8 1\n"})
        EXPECT_NE(lines.find(want), std::string::npos) << want << lines;
    EXPECT_EQ(lines.find("lfamily -"), std::string::npos) << "affixes are no family";
}

namespace {

// The word's morphs as the letter report leaves them: name and letters.
std::vector<std::pair<std::string, std::string>> morphsOf(const english_letter_report::Report &r) {
    std::vector<std::pair<std::string, std::string>> out;
    int at = -1;
    for (const auto &u : r.units) {
        if (out.empty() || u.rootStart != at || u.morph != out.back().first)
            out.push_back({u.morph, ""});
        out.back().second += u.letters;
        at = u.rootStart;
    }
    return out;
}

std::string shown(const std::vector<std::pair<std::string, std::string>> &ms) {
    std::string out;
    for (const auto &[name, letters] : ms) out += (out.empty() ? "" : "+") + name + ":" + letters;
    return out;
}

// The letters the morphs spell in the word: an e that the suffix
// stripping restored before a vowel goes again (analyze + ed), and a
// suffix -is- is the -iz- the affix dictionary reads it as (-ise, -ised,
// -ising, -isation share -ize's reading).
std::string surface(const std::vector<std::pair<std::string, std::string>> &ms) {
    std::string out;
    for (size_t i = 0; i < ms.size(); i++) {
        std::string letters = ms[i].second;
        const bool suffix = ms[i].first == "suf";
        if (suffix && letters.size() >= 3 && letters.compare(0, 2, "is") == 0 &&
            std::string("eia").find(letters[2]) != std::string::npos)
            letters[1] = 'z';
        if (suffix && !out.empty() && out.back() == 'e' && !letters.empty() &&
            std::string("aeiou").find(letters[0]) != std::string::npos)
            out.pop_back();
        out += letters;
    }
    return out;
}

}  // namespace

// british_spellings: the held-out British pairs of the classes the rules
// rewrite (-our, -re, -yse in the letter rules; -ise and ll by affix
// stripping) whose British form's morphs carry the American form's
// letters.
TEST(LetterReport, BritishSpellingsFigure) {
    const english_fidelity::Alphabet a = alphabet();
    std::ifstream in(std::string(ENGLISH_DATA) + "/heldout_british_pairs.tsv");
    ASSERT_TRUE(in);
    int hits = 0, counted = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("british\t", 0) == 0) continue;
        std::stringstream cols(line);
        std::string british, american, cls;
        std::getline(cols, british, '\t');
        std::getline(cols, american, '\t');
        std::getline(cols, cls, '\t');
        if (cls != "our" && cls != "re" && cls != "yse" && cls != "ise" && cls != "ll") continue;
        const auto got = morphsOf(analyse(british, {}, a));
        counted++;
        if (surface(got) == american)
            hits++;
        else
            std::printf("british_spellings miss %s %s %s [%s]\n",
                        cls.c_str(),
                        british.c_str(),
                        american.c_str(),
                        shown(got).c_str());
    }
    ASSERT_GT(counted, 0);
    const english_fidelity::Figure figure{"british_spellings", 90, nullptr};
    std::printf("%s\n", english_fidelity::figureLine(figure, hits, counted).c_str());
    // Short of its target of 90 %: the floor is what the rules reach (39 of
    // 50), and a drop below it fails.
    EXPECT_GE(1000L * hits, 780L * counted)
        << "british_spellings " << hits << "/" << counted << " fell below its floor of 78.0 %";
}

// The rules and sub-rules of the vowel families that fire on no training
// word (the letter report over them with the sets empty), each on a word
// that reaches it through the letter loop; and, for the rules an earlier one
// shadows, the word with the rule that takes it. The set rules, the
// French and classical readings that no letter of the word marks, o rule
// 34 (rule 12 takes every -oCa) and u rule 4 (it writes nothing and the
// family goes on) are tested on the families alone (vowels_test.cpp,
// vowels_o_test.cpp, vowels_u_test.cpp).
TEST(LetterReport, VowelRulesNoTrainingWordReaches) {
    const english_fidelity::Alphabet a = alphabet();
    struct Case {
        const char *word;
        int start;
        const char *rule;
    } cases[] = {
        {"calais", 3, "a/21"},
        {"jose", 3, "e/14"},  // j made the word Spanish
        {"xian", 1, "i/5"},   // x made it Chinese
        {"chine", 2, "i/14"},
        {"ciao", 1, "i/26"},
        {"jose", 1, "o/6"},
        {"croix", 2, "o/7"},
        {"chrom", 3, "o/36"},
        {"coque", 1, "o/37"},
        {"josue", 1, "o/38"},
        {"hugh", 1, "u/6"},
        {"chuan", 2, "u/21"},
        {"mueller", 1, "u/26"},
        // Sub-rules.
        {"faux", 1, "a/26d"},
        {"strauss", 3, "a/26g"},
        {"brae", 2, "a/30b"},
        {"keyring", 1, "e/19a"},
        {"leigh", 1, "e/26e"},
        {"sheikh", 2, "e/26f"},
        {"oedema", 0, "o/28a"},
        {"boeuf", 1, "o/28c"},
        {"roux", 1, "o/32l"},
        {"bouef", 1, "o/32n"},
        {"louie", 1, "o/32p"},
        {"bieat", 1, "i/8n"},  // ie before a and a consonant: no real word found
        // e 26l (ei before s) never acts: 26k takes ei before s first.
        {"weiss", 1, "e/26k"},
        // Shadowed: the strong vowel (a 11, e 27, i 17) takes a 12 (-tion),
        // a 32 (-ade), e 30 (-rior: exterior), i 28 (-ible); a 20 takes -yard before
        // a 33; o 12 takes kyo- before o 39; s rule 9 takes -sual before
        // u rule 8.
        {"nation", 1, "a/11"},
        {"charade", 4, "a/11"},
        {"lanyard", 4, "a/20"},
        {"exterior", 3, "e/27"},
        {"possible", 4, "i/17"},
        {"kyoto", 2, "o/12"},
        {"visual", 2, "s/9"},
    };
    for (const Case &c : cases) {
        std::string got;
        for (const auto &u : analyse(c.word, {}, a).units)
            if (u.start == c.start) got = u.rule;
        EXPECT_EQ(got, c.rule) << c.word << " at " << c.start;
    }
}
