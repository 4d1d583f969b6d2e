// Homographs read whole through the module (mandarin_say -p): each
// sentence holds the word in the brackets given, phones and stress
// together, so that a reading chosen by its neighbours is also stressed as
// that reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

struct SayRow {
    const char *text, *word;
};

void sayEach(const std::vector<SayRow> &rows) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    o.lexicon = false;
    std::vector<std::string> lines, out;
    for (const SayRow &r : rows) lines.push_back(r.text);
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); i++)
        EXPECT_NE(out[i].find(rows[i].word), std::string::npos) << rows[i].text << ": " << out[i];
}

}  // namespace

// desert's rules choose the leaving's reading where the class tests leave
// the word undecided: its stress is the verb's too.
TEST(HomographSay, StressFollowsTheReadingChosen) {
    sayEach({
        {"they desert it.", "`[.0dI.1zRF]"},
        {"the desert is here.", "`[.1dE.0zRF]"},
    });
}

// read: the present r i d against the past r E d, one sentence per rule
// that decides in running text, in the list's order.
TEST(HomographSay, ReadByItsTense) {
    sayEach({
        {"he is reading.", "`[.1ri.0FIG]"},        // inside a longer word
        {"I will read it.", "`[.1riF]"},           // a modal before it
        {"to read is fun.", "`[.1riF]"},           // an infinitive marker
        {"does he read it?", "`[.1riF]"},          // do, a subject between
        {"let's read it.", "`[.1riF]"},            // let's
        {"please read it.", "`[.1riF]"},           // please
        {"I always read it.", "`[.1riF]"},         // always
        {"don't read it.", "`[.1riF]"},            // a negation in n't
        {"he has read it.", "`[.1rEF]"},           // have
        {"I do not read it.", "`[.1riF]"},         // not
        {"I read a story.", "`[.1riF]"},           // before a story
        {"let you read it.", "`[.1riF]"},          // let you
        {"let me read it.", "`[.1riF]"},           // an object
        {"Read it now.", "`[.1riF]"},              // a capital
        {"when he came, I read it.", "`[.1rEF]"},  // after a past form
        {"they walked and read.", "`[.1rEd]"},     // a past verb before and
        {"they sit and read.", "`[.1rid]"},        // a present one
        {"he read and writes.", "`[.1riF]"},       // a present verb after and
        {"he read and wrote.", "`[.1rEF]"},        // a past one
        {"they read it.", "`[.1rEF]"},             // otherwise the past
    });
}

// wound: the injury w u n d against wind's past w W n d.
TEST(HomographSay, WoundByItsNeighbours) {
    sayEach({
        {"he was wounded.", "`[.1wun.0dXd]"},  // inside a longer word
        {"the wounding stopped.", "`[.1wun.0dIG]"},
        {"the rope unwound.", "`[.0xn.1wWnd]"},  // un-, re-
        {"rewound it.", "`[.2ri.1wWnd]"},
        {"the wound is deep.", "`[.1wund]"},        // a noun
        {"she wound it.", "`[.1wWnd]"},             // a singular subject
        {"he has wound it.", "`[.1wWnd]"},          // have
        {"it was wound up.", "`[.1wWnd]"},          // be
        {"they wound the clock.", "`[.1wWnd]"},     // a wind word past the determiner
        {"they wound up the clock.", "`[.1wWnd]"},  // a wind word after it
        {"a wound healed.", "`[.1wund]"},           // otherwise the injury
    });
}

// polish: the nation's p o l I S with a capital where it reads as a noun,
// the shine's otherwise.
TEST(HomographSay, PolishByItsCapital) {
    sayEach({
        {"I like Polish food.", "`[.1pol.0IS]"},
        {"buy Nail Polish now.", "`[.1pal.0IS]"},  // nail before it
        {"the polish is dry.", "`[.1pal.0IS]"},    // no capital
        {"polish the car.", "`[.1pal.0IS]"},       // the verb
    });
}

// mainland: the noun stressed 1 2, the adjective 1 0 with its reduced
// vowel.
TEST(HomographSay, MainlandByItsNeighbours) {
    sayEach({
        {"Mainland Shetland is green.", "`[.1men.2lAnd]"},  // the island's name
        {"in mainland China.", "`[.1men.0lxnd]"},           // before China
        {"the mainland is far.", "`[.1men.2lAnd]"},         // a noun
    });
}

// implement is read in pieces: the shared phones, then the verb's last
// ones for a verb, the noun's otherwise.
TEST(HomographSay, AReadingInPieces) {
    sayEach({
        {"they implemented it.", "`[.1Im.0plx.2mEn.0txF]"},
        {"the implement is here.", "`[.1Im.0plx.0mxnt]"},
    });
}

// buffet: the striking stressed 1 0, the meal 0 1, each reading with its
// own stress.
TEST(HomographSay, BuffetByItsNeighbours) {
    sayEach({
        {"the storm buffeted the ship.", "`[.1bH.0fx.0FXd]"},   // a verb
        {"waves buffet its hull.", "`[.1bH.0fxF]"},             // an object after it
        {"winds buffet the coast.", "`[.1bH.0fxt]"},            // an object after the
        {"he took a buffet to the head.", "`[.1bH.0fxt]"},      // the blow
        {"the winds buffet him.", "`[.1bH.0fxt] `0 `[.1hIm]"},  // him, not lowered, keeps its h
        {"we ate at the buffet.", "`[.0bx.1fe]"},               // the meal
    });
}

// invalid: the word classes make it a noun wherever it stands, and the
// noun's reading is stressed on its first syllable alone.
TEST(HomographSay, InvalidAsTheWordClassesLeaveIt) {
    sayEach({
        {"the invalid is here.", "`[.1In.0vx.0lxF]"},
    });
}

// The whole words read by the word's stress level: a reduced word takes
// its weak reading and its last syllable's stress, one of level 0 its
// reading all the same (no level leaves it without phones).
TEST(HomographSay, ByTheWordsStressLevel) {
    sayEach({
        {"I sat amongst them.", "`[.0x.1mHGst]"},
        {"Whereas he left, I stayed.", "`[.0wE.1rAz]"},
        {"Whereas.", "`[.0wE.1rAz]"},
        {"more than this.", "`[.0DXn]"},
        {"we shall see.", "`[.0Sxl]"},
        {"once upon a time.", "`[.2x.1pan]"},
        {"stay until noon.", "`[.2xn.1tIl]"},
    });
}

// supposed by its rule list: after be the participle, after be before
// to and before to in a question supposed to, an adjective before a noun
// the adjective's reading, else the past.
TEST(HomographSay, SupposedByItsRuleList) {
    sayEach({
        {"It may be supposed so.", "`[.0sx.1pozd]"},
        {"He is supposed to go.", "`[.0sx.1post]"},
        {"Is he supposed to go?", "`[.0sx.1post]"},
        {"The supposed cure failed.", "`[.0sx.1po.0zId]"},
        {"I supposed so.", "`[.0sx.1pozd]"},
    });
}

// learned by its class: the adjective's two syllables before a noun, the
// participle after its subject and in the passive.
TEST(HomographSay, LearnedByItsClass) {
    sayEach({
        {"A learned man spoke.", "`[.1lR.0nId]"},
        {"She learned fast.", "`[.1lRnd]"},
        {"It can be learned quickly.", "`[.1lRnd]"},
        {"It has been learned.", "`[.1lRnd]"},
    });
}

// The words that are a function word or a content word, decided by their
// handlers in the disambiguation passes: the noun's full vowel and stress.
TEST(HomographSay, FunctionWordsByTheirNeighbours) {
    sayEach({
        {"I bought a can of beans.", "`[.1kAn]"},
        {"I can swim.", "`00 `[.0kXn]"},
        {"The will was read.", "`[.1wIl]"},
        {"I will go.", "`00 `[.0wXl]"},
        {"The does ran into the woods.", "`[.1doz]"},
        {"I was born in May.", "`2 `[.1me]"},
        {"It is a must.", "`2 `[.1mHst]"},
        {"With all his might.", "`2 `[.1mYt]"},
        {"It looks like rain.", "`00 `[.0lYk]"},
        {"You like him, don't you?", "`[.1lYk]"},
        {"He is still here.", "`[.1stIl]"},
        {"The 3rd and 4th rows.", "`[.1TRF]"},
    });
}

// Words read by the text around them: a verb in s after its subject, the
// rip of tear before in, bass after its catch, refuse by its class.
TEST(HomographSay, ByTheirContext) {
    sayEach({
        {"My aunt lives in Ohio.", "`[.1lIvz]"},
        {"They saved many lives.", "`[.1lYvz]"},
        {"There is a tear in the sleeve.", "`[.1tEr]"},
        {"There was a tear in his eye.", "`[.1tir]"},
        {"He fished for bass all day.", "`[.1bAs]"},
        {"He plays the bass.", "`[.1bes]"},
        {"The refuse was collected on Monday.", "`[.1rE.0fyus]"},
        {"I refuse to go.", "`[.0rx.1fyuz]"},
    });
}
