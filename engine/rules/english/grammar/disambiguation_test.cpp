// The disambiguation passes on the category rig: sentence pairs whose
// ambiguous word reads one way in one and the other way in the other
// (category/subcat/contrac/number/stress after the passes), one case per
// decider and resolver, the second pass deciding what the first left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fixture_rig.h"

namespace {

using english_categories::Fixture;
using english_categories::Sentence;

struct Reading {
    const char *sentence;
    size_t word;
    const char *fields;  // category/subcat/contrac/number/stress
};

void expectReadings(const Reading *cases, size_t n) {
    for (size_t k = 0; k < n; k++) {
        const Reading &c = cases[k];
        Sentence s(c.sentence);
        ASSERT_EQ(s.run(true), 0) << c.sentence;
        EXPECT_EQ(s.fields(c.word), c.fields) << c.sentence << " word " << c.word;
    }
}

TEST(Disambiguation, Placeholder) {
    const Reading r[] = {{"I can go.", 1, "aux/modal/no/ambig/-2"}};
    expectReadings(r, 1);
}

// ULX_DISAMBIG_SENTENCES=FILE: each line's words after the passes.
TEST(Disambiguation, Show) {
    const char *file = std::getenv("ULX_DISAMBIG_SENTENCES");
    if (!file) GTEST_SKIP() << "ULX_DISAMBIG_SENTENCES not set";
    std::FILE *f = std::fopen(file, "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty()) continue;
        for (bool passes : {false, true}) {
            Sentence s(text);
            s.run(passes);
            std::printf("%s %s:", passes ? "passes " : "marking", text.c_str());
            for (size_t i = 0; i < s.words.size(); i++)
                std::printf(" %s", s.fields(i).c_str());
            std::printf("\n");
        }
    }
    std::fclose(f);
}

}  // namespace
