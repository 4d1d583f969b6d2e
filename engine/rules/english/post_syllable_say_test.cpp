// The adjustments after the syllables heard through the module
// (mandarin_say -p), General American: a flap between a stressed and an
// unstressed vowel, an unstressed final vowel reduced, R for -er, one l at
// a morph boundary. (atom, atomic, button and aroma wait for the root
// stress that puts their primary stress where General American does; the
// rig's table in pronunciation/post_syllable_test.cpp holds them.) The
// rules alone: the CMU lexicon would give these words their phones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"

TEST(PostSyllableSay, GeneralAmerican) {
    struct Row {
        const char *word, *printed;
    } rows[] = {
        {"beater", "`[.1bi.0FR]"},
        {"dogma", "`[.1dag.0mX]"},
        {"alter", "`[.1cl.0tR]"},
        {"builder", "`[.1bIl.0dR]"},
        {"coolly", "`[.1ku.0li]"},
        {"hallway", "`[.1hcl.2we]"},
    };
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    o.lexicon = false;
    std::vector<std::string> lines, out;
    for (const Row &r : rows) lines.push_back(r.word);
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); i++) EXPECT_EQ(out[i], rows[i].printed) << rows[i].word;
}
