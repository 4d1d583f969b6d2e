// The consonant families l to z, t and y, each called on one letter of a
// root built in the chart: the letters it takes and the phones it writes,
// one case per rule; the variables its rules set.
#include <gtest/gtest.h>
#include <rules_english/pronunciation.h>

#include <string>
#include <vector>

#include "letter_test_util.h"

namespace {

using english_test::SpelledWord;
using LetterFamily = int (*)(Rulix_This_Struct *);

// The family on one letter of a one-root word: "letters taken/phones
// written over them".
struct LetterCall : SpelledWord {
    // Both variables start at 0, so a value read after the call is one the family left, not one
    // carried from elsewhere.
    explicit LetterCall(const std::string &root) : SpelledWord(root) {
        univ::setShort(g().origin_language, 0);
        univ::setShort(g().final_one_flag, 0);
    }
    // Calls one family directly at letter pos and reports what it did. On phone at 0 the scan ends
    // at letter 2 with f written, so the answer is 2/f. Letters before pos have not been read, so
    // a rule that needs an earlier letter's phone must have it placed first with phone().
    std::string run(LetterFamily fn, int pos) {
        EXPECT_EQ(family(fn, pos), 0) << error();
        const int end = letterEnd();
        std::string out = std::to_string(end - pos) + "/";
        RObj from = at(pos), to = at(end);
        // With no phone sync at the first letter nothing was written there, and the answer ends at
        // the slash: the silent l of calm gives 1/.
        if (!rxMember(rx, from, stm::phone)) return out;
        std::string phones;
        // The phone stream holds syncs as well as phones, so the syncs are skipped. The walk stops
        // at the sync after the last letter taken, or at the end of the stream.
        for (RObj o = rxRightOf(rx, from, stm::phone); o && o != to;
             o = rxRightOf(rx, o, stm::phone))
            if (!rxIsSync(o)) phones += (phones.empty() ? "" : " ") + name(stm::phone, o);
        return out + phones;
    }
    // A phone over letters i .. j, as an earlier letter wrote it.
    void phone(int i, int j, const char *name) {
        // The token's value is one byte, the phone's index among the names of field 0; the rest of
        // the buffer stays zero.
        unsigned char bytes[8] = {static_cast<unsigned char>(chartValueIndex(stm::phone, 0, name))};
        TokenValue tv{bytes, VK_SYM8, 1};
        // Both ends are projected into the phone stream before the phone is inserted between them.
        vdef_proj(rx, at(i), stm::phone);
        vdef_proj(rx, at(j), stm::phone);
        // The insertion answers 1 here, where the families answer 0 when they succeed.
        EXPECT_EQ(vins_tok(rx, stm::phone, at(i), at(j), &tv), 1);
    }
    short origin() { return g().origin_language.sval; }
};

// One call and its result. pos counts letters from 0 in the root, and rule is only a label for the
// failure message, so a wrong label does not fail a test.
struct SpanCase {
    const char *root;
    int pos;
    const char *expect;  // letters taken / phones written ("" none)
    const char *rule;
};

void checkSpans(LetterFamily family, const std::vector<SpanCase> &cases) {
    for (const SpanCase &c : cases) {
        // A new word for each case: the families write into the chart and the variables, and a
        // shared word would let one case change the next.
        LetterCall w(c.root);
        EXPECT_EQ(w.run(family, c.pos), c.expect) << c.root << " (" << c.rule << ")";
    }
}

// The same, with the origin_language each case leaves.
struct SpanOriginCase {
    const char *root;
    int pos;
    const char *expect;
    // 0 is also the value the constructor writes, so a case expecting 0 shows that no other origin
    // was left behind.
    short origin;
};

void checkSpansAndOrigin(LetterFamily family, const std::vector<SpanOriginCase> &cases) {
    for (const SpanOriginCase &c : cases) {
        LetterCall w(c.root);
        // The origin is read only after the call, since run() is what lets the rule set it.
        EXPECT_EQ(w.run(family, c.pos), c.expect) << c.root;
        EXPECT_EQ(w.origin(), c.origin) << c.root;
    }
}

// The pairs mark the edges of a rule: calf loses its l where bald keeps it, and table takes its
// final e together with the l, so the e gets no call of its own.
TEST(ConsonantL, OneCasePerRule) {
    checkSpans(l_rules,
               {
                   {"calm", 2, "1/", "1: silent before m"},
                   {"halve", 2, "1/", "1: silent before v, final e"},
                   {"folk", 2, "1/", "2"},
                   {"salient", 2, "4/l y x n", "3"},
                   {"resilience", 4, "4/l y x n", "3: before c"},
                   {"finle", 3, "2/x l", "4"},
                   {"table", 3, "2/x l", "5"},
                   {"let", 0, "1/l", "6"},
                   {"calf", 2, "1/", "1"},
                   {"bald", 2, "1/l", "6: not before d"},
               });
}

// The same letters read differently by place: damn at the root's end takes both m and n, mnemo at
// its start gives n, and amnesty takes the m alone and leaves the n.
TEST(ConsonantM, OneCasePerRule) {
    checkSpans(m_rules,
               {
                   {"mnemo", 0, "2/n", "1"},
                   {"damn", 2, "2/m", "2: mn"},
                   {"lamb", 2, "2/m", "2: mb"},
                   {"number", 2, "4/m b R", "3"},
                   {"mbera", 0, "4/m b R", "3: at the root's start"},
                   {"map", 0, "1/m", "4"},
                   {"amnesty", 1, "1/m", "4: mn not at the root's start or end"},
               });
}

// Where ng reads G both letters are taken, so the g is not sounded again. In finger only the n is
// taken and the g is left for its own family.
TEST(ConsonantN, OneCasePerRule) {
    checkSpans(n_rules,
               {
                   {"sing", 2, "2/G", "1: root end"},
                   {"gingham", 2, "2/G", "1: h and a letter"},
                   {"kingdom", 2, "2/G", "1: -dom"},
                   {"gangster", 2, "2/G", "1: -ster"},
                   {"finger", 2, "1/n", "2"},
                   {"no", 0, "1/n", "2"},
               });
}

TEST(ConsonantP, OneCasePerRule) {
    checkSpans(p_rules,
               {
                   {"phone", 0, "2/f", "1"},
                   {"graph", 3, "2/f", "1"},
                   {"psychic", 0, "5/s Y k", "2a"},
                   {"psalm", 0, "2/s", "2b"},
                   {"pneuma", 0, "2/n", "2c"},
                   {"pfizer", 0, "2/f", "2d"},
                   {"pen", 0, "1/p", "2e"},
                   {"taps", 2, "1/p", "3"},
               });
    // psychic takes five letters at once, its y among them, so the flag is set here by the p
    // family; hype below shows the y family setting it too.
    LetterCall w("psychic");
    w.run(p_rules, 0);
    EXPECT_EQ(w.g().final_one_flag.sval, 1);
}

// The phone alone does not tell the rules apart: conquer and vasquez both give 2/k, but only
// vasquez leaves an origin. The -que of antique takes three letters, while que standing alone
// gives k w and leaves the e.
TEST(ConsonantQ, OneCasePerRuleAndTheOriginItSets) {
    checkSpansAndOrigin(q_rules,
                        {
                            {"antique", 4, "3/k", 3},
                            {"conquer", 3, "2/k", 0},
                            {"liquor", 2, "2/k", 0},
                            {"vasquez", 3, "2/k", 2},
                            {"mosquito", 3, "2/k", 2},
                            {"mosquitos", 3, "2/k", 2},
                            {"tequila", 2, "2/k", 2},
                            {"quijote", 0, "2/k", 2},
                            {"queen", 0, "2/k w", 0},
                            {"soliloquy", 6, "2/k w", 0},
                            {"iraq", 3, "1/k", 0},
                            {"qatar", 0, "1/k", 0},
                            {"que", 0, "2/k w", 0},
                        });
}

// In acre the final e is taken and x is written before the r; in core, with a vowel before the r,
// the e is left.
TEST(ConsonantR, OneCasePerRule) {
    checkSpans(r_rules,
               {
                   {"acre", 2, "2/x r", "1c"},
                   {"core", 2, "1/r", "1d: after a vowel"},
                   {"red", 0, "1/r", "2"},
               });
}

TEST(ConsonantW, OneCasePerRule) {
    checkSpans(w_rules,
               {
                   {"write", 0, "2/r", "1"},
                   {"awry", 1, "1/w", "2: wr inside the root"},
                   {"wet", 0, "1/w", "2"},
               });
}

// The count shows where the next family starts: anxious takes x, i, o and u and leaves the s, and
// excite takes the c with the x so that no second consonant is read from it.
TEST(ConsonantX, OneCasePerRuleAndTheOriginItSets) {
    checkSpansAndOrigin(x_rules,
                        {
                            {"xiong", 0, "1/S", 6},
                            {"xian", 0, "1/S", 6},
                            {"xu", 0, "1/S", 6},
                            {"xylo", 0, "1/z", 0},
                            {"anxious", 2, "4/k S x", 0},
                            {"complexion", 6, "3/k S x", 0},
                            {"luxury", 2, "2/k S x", 0},
                            {"excite", 1, "2/k s", 0},
                            {"box", 2, "1/k s", 0},
                        });
}

// lopez and fez end in the same letters and give the same z, but only lopez sets the origin. In
// przyb the z is taken with no phone written.
TEST(ConsonantZ, OneCasePerRuleAndTheOriginItSets) {
    checkSpansAndOrigin(z_rules,
                        {
                            {"zhivago", 0, "2/Z", 0},
                            {"lopez", 4, "1/z", 2},
                            {"ortiz", 4, "1/z", 2},
                            {"fez", 2, "1/z", 0},
                            {"przyb", 2, "1/", 0},
                            {"waltz", 4, "1/t s", 0},
                            {"zoo", 0, "1/z", 0},
                            {"ozone", 1, "1/z", 0},
                        });
}

// The i after t is taken in nation (2/S) but left in negotiate (1/S), where it still has a sound
// of its own. nietzsche takes its final e with the cluster, six letters, while nietzschean stops
// before the e at five.
TEST(ConsonantT, OneCasePerRule) {
    checkSpans(t_rules,
               {
                   {"negotiate", 4, "1/S", "2a: t alone"},
                   {"christianity", 5, "1/C", "2a: after s"},
                   {"partiality", 3, "1/S", "2a: after r"},
                   {"nation", 2, "2/S", "2b"},
                   {"patient", 2, "2/S", "2b: -tient"},
                   {"bathe", 2, "2/D", "3"},
                   {"mother", 2, "2/D", "3: -ther"},
                   {"northern", 3, "2/D", "3: after r, -thern"},
                   {"panther", 3, "2/T", "4: after n"},
                   {"think", 0, "2/T", "4b"},
                   {"matthew", 2, "3/T", "4a: after a"},
                   {"bitthe", 2, "2/t", "4a: the h left to its own family"},
                   {"watch", 2, "3/C", "5"},
                   {"nature", 2, "1/C", "6"},
                   {"blitz", 3, "2/t s", "7b"},
                   {"nietzsche", 3, "6/C", "7a: at the root's end"},
                   {"nietzschean", 3, "5/t s S", "7a: inside the root"},
                   {"lucretius", 5, "2/S", "8"},
                   {"ten", 0, "1/t", "9"},
               });
    // After an s the ti of -tion reads C.
    LetterCall w("question");
    // The s is letter 3 and only the t family is called, so its phone is placed by hand. Here C
    // depends on it; christianity above gets its C with no phone placed.
    w.phone(3, 4, "s");
    EXPECT_EQ(w.run(t_rules, 4), "2/C");
}

// The last letter matters as much as the next one: sky and happy both end in y, but give Y and i.
// dyin takes the y and writes nothing before the i.
TEST(ConsonantY, OneCasePerRule) {
    checkSpans(y_rules,
               {
                   {"yes", 0, "1/y", "4a"},
                   {"yvonne", 0, "1/i", "4b"},
                   {"yggdrasil", 0, "1/I", "4c"},
                   {"myrtle", 1, "2/R", "5"},
                   {"martyr", 4, "2/R", "5: at the root's end"},
                   {"hype", 1, "1/Y", "6a"},
                   {"hymn", 1, "1/I", "6a: before mn"},
                   {"typical", 1, "1/I", "6a: before pica"},
                   {"fyl", 1, "1/I", "6b"},
                   {"sky", 2, "1/Y", "6c: last letter"},
                   {"cycle", 1, "1/Y", "6c: consonant, l, vowel"},
                   {"cypher", 1, "1/Y", "6c: ph and a vowel"},
                   {"dye", 1, "2/Y", "6d: e taken"},
                   {"cyan", 1, "1/Y", "6d: a vowel"},
                   {"gym", 1, "1/I", "6e"},
                   {"cynic", 1, "1/I", "6e: n before i"},
                   {"dyin", 1, "1/", "6e: before i, nothing"},
                   {"analyze", 4, "1/Y", "7"},
                   {"classify", 7, "1/Y", "8a"},
                   {"happy", 4, "1/i", "8b"},
                   {"satyre", 3, "1/Y", "9"},
                   {"analyst", 4, "1/I", "10"},
                   {"goodbye", 5, "2/Y", "11: after db"},
                   {"kanye", 3, "2/i", "11"},
                   {"beyond", 2, "1/y", "12"},
               });
    // hype and sky both write Y, but only hype, by rule 6a, leaves the flag at 1.
    LetterCall w("hype");
    w.run(y_rules, 1);
    EXPECT_EQ(w.g().final_one_flag.sval, 1);
    LetterCall v("sky");
    v.run(y_rules, 2);
    EXPECT_EQ(v.g().final_one_flag.sval, 0);
}

}  // namespace

namespace {

// Here the whole word is read, so a family that took too few letters would show up as an extra
// phone from the next one.
TEST(ConsonantLetters, TakenLettersGetNoCallOfTheirOwn) {
    // The word's phones hold the family's string, and none of what the
    // taken letters would have given by their own families.
    struct {
        // The phone names are searched as one run without spaces, and case matters: matthew must
        // hold T and no t, kingdom G and no g.
        const char *root, *has, *lacks;
    } cases[] = {
        {"blitz", "ts", "z"},
        {"write", "r", "w"},
        {"graph", "f", "p"},
        {"kingdom", "G", "g"},
        {"psychic", "sYk", "p"},
        {"nietzsche", "C", "z"},
        {"matthew", "T", "t"},
    };
    for (const auto &c : cases) {
        SpelledWord w(c.root);
        EXPECT_EQ(w.letters(), 0);
        const std::string phones = w.phones();
        EXPECT_NE(phones.find(c.has), std::string::npos) << c.root << ": " << phones;
        EXPECT_EQ(phones.find(c.lacks), std::string::npos) << c.root << ": " << phones;
    }
}

// The origin is read after the last letter, so a later letter that reset it would fail the case.
// fez and queen are the controls that must end at 0.
TEST(ConsonantLetters, TheOriginARuleSetsStaysForTheRestOfTheWord) {
    for (const auto &c : std::vector<std::pair<const char *, short>>{
             {"antique", 3},
             {"vasquez", 2},
             {"lopez", 2},
             {"xiong", 6},
             {"fez", 0},
             {"queen", 0},
         }) {
        SpelledWord w(c.first);
        // SpelledWord is used directly here, without the constructor of LetterCall that clears the
        // origin, so it is cleared by hand.
        univ::setShort(w.g().origin_language, 0);
        EXPECT_EQ(w.letters(), 0);
        EXPECT_EQ(w.g().origin_language.sval, c.second) << c.first;
    }
}

}  // namespace

namespace {

TEST(ConsonantLetters, AFrenchQuReadsTheChOfALaterRoot) {
    // antique's -que sets the French origin; the ch of the next root then
    // reads as in chef, where alone it reads as in chat.
    SpelledWord alone("chat");
    EXPECT_EQ(alone.letters(), 0);
    SpelledWord after({{"root", "antique", ""}, {"root", "chat", ""}});
    // Cleared first, so that the 3 found below can only come from reading this word.
    univ::setShort(after.g().origin_language, 0);
    EXPECT_EQ(after.letters(), 0);
    EXPECT_EQ(after.g().origin_language.sval, 3);
    const std::string a = alone.phones(), b = after.phones();
    EXPECT_EQ(a.substr(0, 1), "C") << a;
    // The later root begins with S (its a is read the French way too).
    ASSERT_GE(b.size(), a.size()) << b;
    // The later root's phones are found by counting back from the end by the length of the lone
    // word's, which holds while both readings of chat are equally long. The size check above must
    // stop the test, since the unsigned difference would otherwise wrap round.
    EXPECT_EQ(b.substr(b.size() - a.size(), 1), "S") << b;
}

}  // namespace
