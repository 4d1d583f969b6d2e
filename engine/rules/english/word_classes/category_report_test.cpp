// The category report: a word alone through the category pass, its first
// category and subcategory, and the set tests it reached with the letters
// each asked about (the set, the letters, + when the set holds them).
// ULX_CATEGORY_REPORT_WORDS=FILE (one word a line) prints a line for each
// word of the list; data/english/make_word_class_sets.py reads them to fill
// the sets that only the rules' own misses can choose.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <rulix/rulix_dict.h>
#include "testsupport/category_rig.h"

namespace {

using english_categories::Sentence;

// "cat WORD CATEGORY SUBCAT SET=LETTERS[+] ..." for the word alone.
std::string reportLine(const std::string &word) {
    Sentence s(word);
    if (s.words.size() != 1) return "cat " + word + " - -";
    struct Probe {
        std::string tests;
    } probe;
    rulixSetProbe(
        [](void *c, Rulix_This_Struct *self, int set, RObj from, RObj to, bool found) {
            auto *p = static_cast<Probe *>(c);
            std::string letters;
            if (from != to)
                for (RObj o = rxRightOf(self, from, stm::inp); o && o != to;
                     o = rxRightOf(self, o, stm::inp))
                    if (!rxIsSync(o))
                        letters += vstmtbl[stm::inp].fields[0].values[univ::inpSymbol(o)];
            p->tests += " ";
            p->tests += self->dict_names ? self->dict_names[set] : std::to_string(set);
            p->tests += "=" + letters + (found ? "+" : "");
        },
        &probe);
    s.run();
    rulixSetProbe(nullptr, nullptr);
    return "cat " + word + " " + s.category(0) + " " + s.name(0, fld::word::subcat) + probe.tests;
}

}  // namespace

TEST(CategoryReport, WordsAlone) {
    const std::string talks = reportLine("talks");
    EXPECT_EQ(talks.rfind("cat talks verb ", 0), 0u) << talks;
    EXPECT_NE(talks.find(" verbs=talk+"), std::string::npos) << talks;
    // The verb sets refuse an ing form; the ing adjectives take it.
    const std::string walking = reportLine("walking");
    EXPECT_EQ(walking.rfind("cat walking adj ing ", 0), 0u) << walking;
    EXPECT_NE(walking.find(" common_ing_adjs=walk+"), std::string::npos) << walking;
    const std::string zorpel = reportLine("zorpel");
    EXPECT_EQ(zorpel.rfind("cat zorpel undef ", 0), 0u) << zorpel;
    EXPECT_NE(zorpel.find(" noun_endings=rpel"), std::string::npos) << zorpel;
}

// The lines of a list (the sets' script reads them; its rounds change the
// sets, so it runs this test alone).
TEST(CategoryReport, List) {
    const char *file = std::getenv("ULX_CATEGORY_REPORT_WORDS");
    if (!file) GTEST_SKIP() << "ULX_CATEGORY_REPORT_WORDS not set";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    for (std::string w; std::getline(in, w);)
        if (!w.empty() && w[0] != '#') std::printf("%s\n", reportLine(w).c_str());
}
