// The phrase stress of fixed expressions, now and then, one and phrase-
// initial words heard through the module: the category and level of the
// words they decide in the enhanced notation's headers (mandarin_say -e).
// Only those words are compared: the others belong to other rules.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

// The "category,level" header of each word of one line.
std::vector<std::string> headers(const std::string &line) {
    static const std::regex header(R"(<\+ ([a-zA-Z_]+,-?\d+) )");
    std::vector<std::string> out;
    for (std::sregex_iterator m(line.begin(), line.end(), header), e; m != e; ++m)
        out.push_back((*m)[1].str());
    return out;
}

TEST(FixedExpressionSay, TheWordsTheHandlersDecide) {
    struct Row {
        const char *text;
        size_t word;  // the word compared
        const char *header;
    } rows[] = {
        // then opens the sentence's first phrase.
        {"Then we left.", 0, "adv,1"},
        // right now: right in full form, now keeps the stress.
        {"Do it right now.", 2, "adv,-1"},
        // wait a moment: the expression's noun is lowered, wait takes the
        // nucleus.
        {"Wait a moment.", 2, "noun,0"},
        {"Wait a moment.", 0, "verb,2"},
        // a negated verb of sense before well or good: only that word is
        // lowered, and the negation is stressed.
        {"It doesn't look good.", 3, "adj,0"},
        {"I don't feel well.", 3, "adj,0"},
        {"I don't feel well.", 1, "aux,1"},
        {"I am not feeling well.", 4, "undef,0"},
        // think THAT way.
        {"I don't think that way.", 2, "verb,0"},
        {"I don't think that way.", 4, "noun,0"},
        // a wh question's first word.
        {"Where did you go?", 0, "wh,1"},
        {"How many came?", 0, "wh,1"},
        // this one: this takes the stress (and the nucleus).
        {"I want this one.", 2, "dem,2"},
        // at least: least is lowered, the object before it keeps the stress.
        {"For me at least.", 3, "quant,0"},
    };
    std::vector<std::string> lines;
    for (const Row &r : rows) lines.push_back(r.text);
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    std::vector<std::string> out;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); i++) {
        const std::vector<std::string> h = headers(out[i]);
        ASSERT_LT(rows[i].word, h.size()) << out[i];
        EXPECT_EQ(h[rows[i].word], rows[i].header) << rows[i].text << "\n" << out[i];
    }
}

}  // namespace
