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
        // have before a past participle is reduced; one that opens a
        // question is not.
        {"They have eaten.", "pro,-1 aux,-2 verb_adj,2"},
        {"Have you eaten?", "aux,-1 pro,-1 verb,2"},
        // A stranded object pronoun keeps level 0; a compound's second word
        // is lowered.
        {"I saw them.", "pro,-1 verb,2 pro,0"},
        {"The fire engine came.", "det,-2 noun,1 noun,0 verb,2"},
        // A phrase-initial now after and is stressed.
        {"And now we wait.", "conj,-1 adv,1 pro,-1 verb,2"},
        // An operator between two numerals of the closed-class dictionary
        // is lowered, the numerals keeping their stress,
        {"Two plus three is five.", "noun,1 prep,0 noun,1 aux,-1 adj,2"},
        {"Zero plus nine is nine.", "noun,1 prep,0 noun,1 aux,-1 adj,2"},
        // and between the number words the category rules mark.
        {"Twenty plus seven is thirty.", "noun,1 prep,0 noun,1 aux,-1 adj,2"},
    };
    std::vector<std::string> lines;
    for (const Row &r : rows) lines.push_back(r.text);
    const std::vector<std::string> out = sayStress(lines, true);
    for (size_t i = 0; i < out.size(); i++)
        EXPECT_EQ(headerLevels(out[i]), rows[i].levels) << rows[i].text;
}

// have to: f for v, set while the phrases are built and kept by the word
// pipeline with its full vowel; the function words' weak forms reduce only
// a have the have rule reduced (before a past participle), not a main
// verb, a have that opens a question nor one that ends its phrase.
TEST(PhraseStressSay, HaveKeepsItsPhonesUnlessReduced) {
    struct Row {
        const char *text, *phones;
    } rows[] = {
        {"I have to go.", "`00 `[.0Y] `00 `[.0hAf] `00 `[.0tx] `2 `[.1go]."},
        {"They have two.", "`00 `[.0De] `00 `[.0hAv] `2 `[.1tu]."},
        {"Have you eaten?", "`00 `[.0hAv] `00 `[.0yu] `2 `[.1i?.0N]?"},
        {"They have eaten.", "`00 `[.0De] `00 `[.0hXv] `2 `[.1i?.0N]."},
    };
    std::vector<std::string> lines;
    for (const Row &r : rows) lines.push_back(r.text);
    const std::vector<std::string> out = sayStress(lines, false);
    for (size_t i = 0; i < out.size(); i++) EXPECT_EQ(out[i], rows[i].phones) << rows[i].text;
}

// The handlers for the words that end a phrase, through the module.
TEST(PhraseStressSay, PhraseFinalWords) {
    struct Row {
        const char *text, *levels;
    } rows[] = {
        // than before a final object pronoun stays unstressed.
        {"He is taller than me.", "pro,-1 aux,-1 adj,2 conj,-2 pro,0"},
        // have to at the end: have stressed; the second have ends the phrase,
        // so it is not reduced.
        {"I have to have.", "pro,-1 aux,2 prep,-2 aux,-1"},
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

// The word that carries a sentence's nucleus (`2 before its group): a
// short answer after a lone opening word is the clause itself, not a tag
// of it; a tag after a clause leaves the nucleus in the clause; each other
// and this one give it to the word before.
TEST(PhraseStressSay, TheNucleusWhereASpeakerPutsIt) {
    struct Row {
        const char *text;
        size_t word;  // counted from 0
    } rows[] = {
        {"Well, I think so.", 2},
        {"Yes, I think so.", 2},
        {"I don't think so.", 2},
        {"Oh, I see.", 2},
        {"Yes, I do.", 2},
        {"No, I don't.", 2},
        {"Well, I hope so.", 2},
        {"It is cold, isn't it?", 2},
        // A question of an auxiliary and a subject alone: the auxiliary.
        {"Can't he?", 0},
        {"Did he?", 0},
        {"Don't you?", 0},
        {"Wasn't it?", 0},
        {"Are you?", 0},
        {"Well, can't he?", 1},
        // The object before a tag's auxiliary is no subject of it.
        {"You like it, don't you?", 1},
        {"You saw it, didn't you?", 1},
        // Short answers and replies.
        {"I hope so.", 1},
        {"I guess so.", 1},
        {"Of course.", 1},
        {"Me too.", 1},
        {"So do I.", 2},
        {"I'm not sure.", 2},
        {"I don't know.", 2},
        {"Not at all.", 2},
        {"Yes, I know.", 2},
        {"No, I won't.", 2},
        {"Oh, I forgot.", 2},
        {"Yes, it is.", 2},
        {"No, it isn't.", 2},
        {"Thank you.", 0},
        {"No, thank you.", 1},
        {"They love each other.", 1},
        {"I want this one.", 2},
    };
    std::vector<std::string> lines;
    for (const Row &r : rows) lines.push_back(r.text);
    const std::vector<std::string> out = sayStress(lines, false);
    for (size_t i = 0; i < out.size(); i++) {
        // Each group with whether a nucleus mark stands between it and the
        // group before.
        std::vector<bool> nucleus;
        size_t from = 0;
        for (size_t at; (at = out[i].find("`[", from)) != std::string::npos;) {
            nucleus.push_back(out[i].substr(from, at - from).find("`2 ") != std::string::npos);
            from = out[i].find(']', at);
            if (from == std::string::npos) break;
        }
        ASSERT_GT(nucleus.size(), rows[i].word) << out[i];
        EXPECT_TRUE(nucleus[rows[i].word]) << rows[i].text << ": " << out[i];
    }
}

}  // namespace
