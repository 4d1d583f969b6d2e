// The English phrase stress heard through the module: the category and
// level of each word in the enhanced notation's headers (mandarin_say -e),
// and the phones the phrase stress set, which the word pipeline keeps
// (mandarin_say -p).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

std::vector<std::string> sayStress(const std::vector<std::string> &lines, bool enhanced) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = enhanced;
    o.phonemes = !enhanced;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    EXPECT_EQ(out.size(), lines.size());
    return out;
}

// The words' "category,level" headers of one line of the enhanced notation,
// blank-separated.
std::string headerLevels(const std::string &line) {
    static const std::regex header(R"(<\+ ([a-zA-Z_]+,-?\d+) )");
    std::string out;
    for (std::sregex_iterator m(line.begin(), line.end(), header), e; m != e; ++m)
        out += (out.empty() ? "" : " ") + (*m)[1].str();
    return out;
}

TEST(PhraseStressSay, LevelsOfTheWords) {
    struct Row {
        const char *text, *levels;
    } rows[] = {
        // have before a past participle is reduced.
        {"They have eaten.", "pro,-1 aux,-2 verb_adj,2"},
        // A stranded object pronoun keeps level 0; a compound's second word
        // is lowered.
        {"I saw them.", "pro,-1 verb,2 pro,0"},
        {"The fire engine came.", "det,-2 noun,1 noun,0 verb,2"},
        // A phrase-initial now after and is stressed.
        {"And now we wait.", "conj,-1 adv,1 pro,-1 verb,2"},
        // An operator between two numerals of the closed-class dictionary
        // is lowered, the numerals keeping their stress,
        {"Two plus three is five.", "adj,1 prep,0 adj,1 aux,-1 adj,2"},
        {"Zero plus nine is nine.", "adj,1 prep,0 adj,1 aux,-1 adj,2"},
        // and between the number words the category rules mark.
        {"Twenty plus seven is thirty.", "adj,1 prep,0 adj,1 aux,-1 adj,2"},
    };
    std::vector<std::string> lines;
    for (const Row &r : rows) lines.push_back(r.text);
    const std::vector<std::string> out = sayStress(lines, true);
    for (size_t i = 0; i < out.size(); i++)
        EXPECT_EQ(headerLevels(out[i]), rows[i].levels) << rows[i].text;
}

// have to: f for v, set while the phrases are built and kept by the word
// pipeline (the reduced vowel is the weak form of the level have keeps).
TEST(PhraseStressSay, HaveToKeepsItsPhones) {
    const std::vector<std::string> out = sayStress({"I have to go.", "They have two."}, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "`00 `[.0Y] `00 `[.0hXf] `00 `[.0tx] `2 `[.1go].");
    EXPECT_NE(out[1].find("`[.0hXv]"), std::string::npos) << out[1];
}

// The handlers for the words that end a phrase, through the module.
TEST(PhraseStressSay, PhraseFinalWords) {
    struct Row {
        const char *text, *levels;
    } rows[] = {
        // than before a final object pronoun stays unstressed.
        {"He is taller than me.", "pro,-1 aux,-1 adj,2 conj,-2 pro,0"},
        // have to at the end: have stressed, a second have reduced.
        {"I have to have.", "pro,-1 aux,2 prep,-2 aux,-2"},
        // an exclamative how keeps the stress, the final be does not.
        {"How nice it is!", "wh,1 adj,2 pro,-2 aux,0"},
        // a final auxiliary after always; a modal after maybe keeps its level.
        {"I always have.", "pro,-1 adv,1 aux,2"},
        {"Maybe you can.", "adv,2 pro,-1 aux,-2"},
        // so am I: the pronoun, the auxiliary in full form.
        {"So am I.", "adv,-1 aux,-1 pro,2"},
    };
    std::vector<std::string> lines;
    for (const Row &r : rows) lines.push_back(r.text);
    const std::vector<std::string> out = sayStress(lines, true);
    for (size_t i = 0; i < out.size(); i++)
        EXPECT_EQ(headerLevels(out[i]), rows[i].levels) << rows[i].text;
}

}  // namespace
