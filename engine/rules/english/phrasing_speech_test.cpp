// English phrasing through the module: the phrase headers and pauses of
// the enhanced notation (mandarin_say -e), and, read from the chart as the
// speech passes get it, what the notation does not print (a phrase's
// boundary tone and nuclear tone, which carry its kind).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <rulix/chart.h>
#include <rulix/chart_schema.h>

#include "driver_test_util.h"
#include "mandarin_say.h"

namespace {

// Each phrase of the enhanced notation as "type|words|pause".
std::vector<std::string> headers(const std::string &text) {
    std::vector<std::string> lines;
    std::string err;
    EXPECT_TRUE(mandarin_say::enhancedOf(text, &lines, &err)) << err;
    std::vector<std::string> out;
    static const std::regex phrase(R"(\{(\S+) [^}]*?#\(p(\d+)[^}]*\}[^%]*% ([^%]*?) %)");
    for (const std::string &l : lines)
        for (std::sregex_iterator m(l.begin(), l.end(), phrase), e; m != e; ++m)
            out.push_back((*m)[1].str() + "|" + (*m)[3].str() + "|" + (*m)[2].str());
    return out;
}

// The phrases of the chart when the phrase-level rules run (the last
// call's): "words nuc bound".
std::vector<std::string> *seen = nullptr;
PlugFn phraseLevel = nullptr;

std::string valueName(int s, int f, RObj t) {
    return vstmtbl[s].fields[f].values[rulixGetField(s, f, TFLDS(t))];
}

int snapshot(Rulix_This_Struct *self, VarStruct *const *args) {
    const int s = stm::inton_phr;
    if (seen) seen->clear();
    for (RObj o = rxRightOf(self, self->chart->left_boundary, s); o && seen;
         o = rxRightOf(self, o, s)) {
        if (rxIsSync(o)) continue;
        std::string words;
        RObj end = rxRightOf(self, o, s);
        for (RObj c = rxRightOf(self, rxLeftOf(self, o, s), stm::inp); c && c != end;
             c = rxRightOf(self, c, stm::inp)) {
            if (rxIsSync(c)) continue;
            const int code = univ::inpSymbol(c);
            const std::string ch = vstmtbl[stm::inp].fields[0].values[code];
            if (ch.size() == 1 && std::isalpha(static_cast<unsigned char>(ch[0])))
                words += ch;
            else if (code == val::inp_name::apostrophe)
                words += '\'';
            else if (!words.empty() && words.back() != ' ')
                words += ' ';
        }
        while (!words.empty() && words.back() == ' ') words.pop_back();
        seen->push_back(words + " " + valueName(s, fld::inton_phr::nuc_tone, o) + " " +
                        valueName(s, fld::inton_phr::bound_tone, o));
    }
    // The break priorities the walk left on the words (0 shows as -).
    std::string marks;
    for (RObj o = rxRightOf(self, self->chart->left_boundary, stm::word); o && seen;
         o = rxRightOf(self, o, stm::word)) {
        if (rxIsSync(o)) continue;
        const int v =
            static_cast<int16_t>(rulixGetField(stm::word, fld::word::brk_priority, TFLDS(o)));
        marks += v ? std::to_string(v) : "-";
    }
    if (seen) seen->push_back(marks);
    return phraseLevel ? phraseLevel(self, args) : 94;
}

std::vector<std::string> chartPhrases(const std::string &text) {
    univ_test::Rig r(false);
    phraseLevel = r.plugins.service[svc::phrase_level_rules];
    r.plugins.service[svc::phrase_level_rules] = snapshot;
    r.started = engsynStart(r.rx) == 0;
    EXPECT_TRUE(r.started);
    std::vector<std::string> out;
    seen = &out;
    r.sentences(mandarin_say::startAnnotations());
    r.remaining(text.c_str());
    seen = nullptr;
    return out;
}

TEST(EnglishPhrasing, PhraseTypesAndPausesOfTheNotation) {
    struct Case {
        const char *text;
        std::vector<std::string> phrases;  // type|words|pause
    } cases[] = {
        {"Where did you go?", {"wh?|where did you go|500"}},
        {"And where did you go?", {"wh?|and where did you go|500"}},
        // A pick-up word and a preposition passed over.
        {"And in which year did it end?", {"wh?|and in which year did it end|500"}},
        {"Is it red or blue?", {"alt?|is it red or blue|500"}},
        {"Is it red?", {"?|is it red|500"}},
        // The comma makes no break: city and state, a repeated intensifier.
        {"She moved to Austin, Texas.", {".|she moved to austin texas|500"}},
        {"It is very, very cold.", {".|it is very very cold|500"}},
        // A tag and a vocative: the short pause before them.
        {"It is cold, isn't it?", {",|it is cold|100", "?|isn't it|500"}},
        {"Come here, sir.", {",|come here|100", ".|sir|500"}},
        {"Go away, she says.", {",|go away|100", ".|she says|500"}},
        // A day before a month: the short pause after the day.
        {"On Monday, June fifth, we met.", {",|on monday|100", ",|june fifth|300", ".|we met|500"}},
        // Unpunctuated: adjectives before a noun stay together.
        {"The big old house was empty.", {".|the big old house was empty|500"}},
    };
    for (const Case &c : cases) EXPECT_EQ(headers(c.text), c.phrases) << c.text;
}

TEST(EnglishPhrasing, PhraseKindsReadFromTheChart) {
    struct Case {
        const char *text;
        // words nuc bound, then the words' break priorities
        std::vector<std::string> phrases;
    } cases[] = {
        // The tag takes no nuclear accent; the vocative and the said
        // phrase none either, the vocative a high boundary.
        {"It is cold, isn't it?", {"it is cold H lb", "isn't it noneZero hb", "-----"}},
        {"Come here, sir.", {"come here H lb", "sir none hb", "---"}},
        {"Go away, she says.", {"go away H lb", "she says none lb", "----"}},
        // A continuation phrase rises.
        {"However, we left.", {"however H hb", "we left H lb", "---"}},
        {"If it rains, we stay.", {"if it rains H hb", "we stay H lb", "2----"}},
        // A comma after a later stretch is no introductory clause.
        {"We left, if it rains, at once.",
         {"we left H lb", "if it rains H lb", "at once H lb", "--2----"}},
    };
    for (const Case &c : cases) EXPECT_EQ(chartPhrases(c.text), c.phrases) << c.text;
}

// The potential-break answer comes back through the hook: "so" before
// "that" takes the walk past "that" (both marked, the boundary before
// "so"); an emphatic adverb moves the break back before it.
TEST(EnglishPhrasing, TheBreakRulesMoveTheWordEnds) {
    struct Case {
        const char *text;
        std::vector<std::string> phrases;
    } cases[] = {
        {"We all left the house early so that we could eat.",
         {"we all left the house early H hb", "so that we could eat H lb", "------22---"}},
        {"We stayed at home all day just because it was raining very hard outside.",
         {"we stayed at home all day H hb",
          "just because it was raining very hard outside H lb",
          "------22------"}},
        {"We stayed at home all day because it was raining very hard outside.",
         {"we stayed at home all day H hb",
          "because it was raining very hard outside H lb",
          "------2------"}},
        // Adjectives before a noun across a comma are one phrase.
        {"They live in a small, quiet town.", {"they live in a small quiet town H lb", "-------"}},
    };
    for (const Case &c : cases) EXPECT_EQ(chartPhrases(c.text), c.phrases) << c.text;
}

}  // namespace
