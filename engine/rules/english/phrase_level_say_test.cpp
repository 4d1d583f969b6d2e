// The rules across word boundaries heard through the module (mandarin_say
// -p): an all-English sentence gets them, a sentence with a Chinese word
// keeps the Chinese phrase-level pass, English words and all; a comma
// stops them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

struct Row {
    const char *text, *printed;
};

void expectSaid(const std::vector<Row> &rows, bool lexicon = true) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    o.lexicon = lexicon;
    std::vector<std::string> lines, out;
    for (const Row &r : rows) lines.push_back(r.text);
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); i++) EXPECT_EQ(out[i], rows[i].printed) << rows[i].text;
}

}  // namespace

TEST(PhraseLevelSay, OnlyAllEnglishSentences) {
    expectSaid({
        {"bread and butter.", "`[.1brEF] `00 `[.0Xn] `2 `[.1bH.0FR]."},
        {"go to the end.", "`[.1go] `00 `[.0Fx] `00 `[.0Di] `2 `[.1End]."},
        {"ta1 shuo1 bread and butter.",
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1brEd] `00 `[.0Xnd] `2 `[.1bH.0FR]."},
        {"ta1 shuo1 go to the end.",
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1go] `00 `[.0tX] `00 `[.0DX] `2 `[.1End]."},
        // Each sentence of a text is judged by its own words.
        {"ta1 shuo1 go to the end. go to the end.",
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1go] `00 `[.0tX] `00 `[.0DX] `2 `[.1End]."
         "`[.1go] `00 `[.0Fx] `00 `[.0Di] `2 `[.1End]."},
        {"go to the end. ta1 shuo1 go to the end.",
         "`[.1go] `00 `[.0Fx] `00 `[.0Di] `2 `[.1End]."
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1go] `00 `[.0tX] `00 `[.0DX] `2 `[.1End]."},
    });
}

// A word's syllables are its own phones': before a function word that
// begins with a vowel (its phones there since the category pass) the final
// consonant stays in the word's last syllable, a flap too, never a
// syllable without a vowel (m e . k). The rules alone, the lexicon off.
TEST(PhraseLevelSay, NoSyllableWithoutAVowelBeforeAVowelInitialWord) {
    expectSaid(
        {
            {"Rice is good.", "`[.1rYs] `00 `[.0Iz] `2 `[.1gUd]."},
            {"I hate it.", "`00 `[.0Y] `2 `[.1heF] `0 `[.1It]."},
            {"make it", "`2 `[.1mek] `0 `[.1It]"},
            {"bike in", "`[.1bYk] `2 `[.1In]"},
            {"The blikate is here.", "`00 `[.0Dx] `[.1blI.2keF] `00 `[.0Iz] `2 `[.1hir]."},
            // Before a consonant nothing changed.
            {"make them", "`2 `[.1mek] `0 `[.1Dxm]"},
        },
        false);
}

// Two roots of one word that the analysis found (pop per, tip pet, book
// keeper) share the consonant between them: spoken once, not twice; two
// words keep theirs (went to). The rules alone.
TEST(PhraseLevelSay, ADoubledConsonantIsSpokenOnce) {
    expectSaid(
        {
            {"popper", "`[.1pa.2pR]"},
            {"tippet", "`[.1tI.2pEt]"},
            {"bookkeeper", "`[.1bU.2ki.0pR]"},
            {"hopper", "`[.1ha.0pR]"},
            {"alan went to paris.", "`[.1Al.0xn] `[.1wEnt] `00 `[.0tx] `2 `[.1pEr.0xs]."},
        },
        false);
}

// A flap joins two words of one stretch of speech: after a comma's pause
// the next word's t or d stays a stop, as after a full stop; inside the
// phrase the flaps stay.
TEST(PhraseLevelSay, NoFlapAfterAComma) {
    expectSaid({
        {"Please, do it.", "`[.1pliz], `00 `[.0du] `2 `[.1It]."},
        {"Wait, do it.", "`[.1wet], `00 `[.0du] `2 `[.1It]."},
        {"I said, do it.", "`00 `[.0Y] `2 `[.1sEd], `00 `[.0du] `2 `[.1It]."},
        {"Stop. Do it.", "`[.1stap].`00 `[.0du] `2 `[.1It]."},
        {"I know, to be fair.", "`00 `[.0Y] `2 `[.1no], `00 `[.0tx] `00 `[.0bi] `2 `[.1fEr]."},
        {"Go, today.", "`[.1go], `[.0tx.1de]."},
        {"Wait, I go.", "`[.1wet], `00 `[.0Y] `2 `[.1go]."},
        {"Wait I go.", "`[.1weF] `00 `[.0Y] `2 `[.1go]."},
        {"Get it.", "`2 `[.1gEF] `0 `[.1It]."},
        {"Say to me.", "`2 `[.1se] `00 `[.0Fx] `0 `[.1mi]."},
    });
}
