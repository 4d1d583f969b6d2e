// The sentence driver and input reading with test stand-ins of the later
// procedures they call.
#include <gtest/gtest.h>

#include "driver_test_util.h"

using namespace univ_test;

namespace {

std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &x : v) s += "[" + x + "]";
    return s;
}

}  // namespace

TEST(Driver, TextWithoutAMarkWaitsForTheRemainingCall) {
    DriverRig r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.sentences("hello world"), 0);
    EXPECT_EQ(joined(r.rec.sentences), "");
    EXPECT_EQ(inpText(r.rx), "hello_world");
    EXPECT_EQ(r.remaining(nullptr), 0);
    EXPECT_EQ(joined(r.rec.sentences), "[hello_world]");
    EXPECT_EQ(inpText(r.rx), "");
}

TEST(Driver, TwoSentencesInOneCallAreTakenAndTheRestWaits) {
    DriverRig r;
    EXPECT_EQ(r.sentences("One two. Three four? Five"), 0);
    EXPECT_EQ(joined(r.rec.sentences), "[One_two.][Three_four?]");
    EXPECT_EQ(inpText(r.rx), "Five");
}

TEST(Driver, OutputModesDecideTheSpeechPassesAndIndices) {
    struct Case {
        int mode;  // 0 text only, 1 speech, 2 enhanced phonetic text
        int speech;
        size_t indices;
    };
    const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 0, 0}};
    for (const Case &c : cases) {
        DriverRig r;
        univ::setShort(r.g().output_mode, c.mode);
        EXPECT_EQ(r.sentences("aa bb. cc dd. ee"), 0);
        // The text rules and the clean-up run in every mode.
        EXPECT_EQ(r.rec.sentences.size(), 2u) << c.mode;
        EXPECT_EQ(r.rec.textRules, 2) << c.mode;
        EXPECT_EQ(inpText(r.rx), "ee") << c.mode;
        // The pause after each word, and an index with it, only in speech.
        EXPECT_EQ(r.rec.speech, c.speech) << c.mode;
        EXPECT_EQ(r.rec.wordIndices.size(), c.indices) << c.mode;
    }
}

TEST(Driver, WaitingInputCountsFromZeroAfterASentence) {
    DriverRig r;
    EXPECT_EQ(r.sentences("One two. Three four? Five"), 0);
    // "One two." is 8 characters; "Three four?" counts from 0 again.
    EXPECT_EQ(r.rec.cuts, (std::vector<int>{8, 12}));
    // The separator's blank and "Five " (the link's blank counted too).
    EXPECT_EQ(charCounts(r.rx), (std::vector<int>{1, 6}));
    EXPECT_EQ(r.g().input_char_count.sval, 6);
    EXPECT_EQ(r.g().reported_char_pos.sval, 0);
}

// Text as the host escapes it: '|' for the token reader; '^', a backquote
// and a backslash for the input reader too (an escape pair is one character).
TEST(InputReading, EscapedTextReachesInpAsTheApplicationWroteIt) {
    const std::string ff = "\xff";
    struct Case {
        std::vector<std::string> lines;
        std::string inp;
    };
    const Case cases[] = {
        {{"a\\|b \\\\^c \\\\`d"}, "a|b_\\^c_\\`d"},
        {{"\\\\\\\\n \\\\\\\\t \\\\\\\\1 \\\\\\\\x"}, "\\\\n_\\\\t_\\\\1_\\\\x"},
        {{"C:\\\\\\\\new" + ff + "z"}, "C:\\\\new" + ff + "z"},
        {{"a\\|b\n", "\\\\^c\n", ff + "\\\\`"}, "a|b_\\^c_" + ff + "\\`"},
    };
    for (const Case &c : cases) {
        DriverRig r;
        for (const std::string &l : c.lines) EXPECT_EQ(r.sentences(l), 0);
        EXPECT_EQ(inpText(r.rx), c.inp);
        EXPECT_EQ(joined(r.rec.sentences), "");
        // 0xFF is a character like any other: nothing ended the input early.
        EXPECT_EQ(r.remaining(nullptr), 0);
        EXPECT_EQ(joined(r.rec.sentences), "[" + c.inp + "]");
    }
}

TEST(InputReading, DelimiterRunsAndTheInputEnd) {
    struct Case {
        const char *text;
        const char *inp;
    };
    // Two delimiters add the wide-gap blank, one does not; delimiters at the
    // end (the link ends every line with one) leave no token.
    const Case cases[] = {
        {"ab cd", "ab_cd"},
        {"ab  cd", "ab_ cd"},
        {"ab   cd    ", "ab_ cd"},
        {"  ab", "_ ab"},  // the waiting input loses the leading separator
    };
    for (const Case &c : cases) {
        DriverRig r;
        EXPECT_EQ(r.sentences(c.text), 0);
        EXPECT_EQ(inpText(r.rx), c.inp) << c.text;
        EXPECT_EQ(r.g().input_exhausted.sval, 1) << c.text;
    }
}

TEST(InputReading, EscapeAtTheEndTakesTheLinksBlank) {
    // The escape applies to the blank the link ends the line with; the next
    // read ends the input.
    DriverRig r;
    EXPECT_EQ(r.sentences("ab\\\\"), 0);
    EXPECT_EQ(inpText(r.rx), "ab\\ ");
    EXPECT_EQ(r.g().input_exhausted.sval, 1);
}

TEST(InputReading, EmptyLineReportsThePendingIndexOnce) {
    DriverRig r;
    EXPECT_EQ(r.sentences(""), 0);
    EXPECT_EQ(r.rec.wordIndices, std::vector<int>{0});
    EXPECT_EQ(inpText(r.rx), "");
    EXPECT_EQ(r.rec.potentialCalls, 0);
}

namespace {

std::string tokens(int count, int lastLetters) {
    std::string t;
    for (int i = 0; i < count; i++) {
        if (i) t += ' ';
        t += std::string(i + 1 == count ? lastLetters : 9, 'a' + i % 26);
    }
    return t;
}

// Reads the whole link into the chart with get_tok alone (no driver).
void readAll(Rig &r, const std::string &text) {
    ulxLinkDataFromULX(r.rx->link->main_link, text.c_str());
    reset_sent_vars(r.rx);
    while (get_tok(r.rx) == 0) {}
}

}  // namespace

TEST(InputReading, GetInputStopsAt600CountedCharacters) {
    DriverRig r;
    EXPECT_EQ(r.sentences(tokens(80, 9)), 0);
    ASSERT_FALSE(r.rec.cuts.empty());
    // The cut is the start of the last token read (its separator before it).
    EXPECT_GE(r.rec.cuts[0], 590);
    EXPECT_LT(r.rec.cuts[0], 600);
}

TEST(InputReading, ForcedCutAt1200CountedCharactersNot1199) {
    for (int letters : {8, 9}) {
        DriverRig r;
        // 120 tokens and their blanks (the last one the link's).
        readAll(r, tokens(120, letters));
        EXPECT_EQ(r.g().input_char_count.sval, 1191 + letters);
        VarStruct at{};
        univ::setPtr(r.rx, at, univ::ptrOf(r.g().input_end_ptr));
        EXPECT_EQ(forced_synthesis(r.rx, &at), letters == 9 ? 0 : 94) << letters;
        EXPECT_EQ(r.rec.sentences.size(), letters == 9 ? 1u : 0u);
    }
}

TEST(Indices, WordAndUserIndicesFromCharCountFields) {
    DriverRig r;
    readAll(r, "abc def ghi");
    // As the word-category and user-index annotations would mark them.
    const int s = stm::char_count;
    int orig[] = {4, 0, 9}, user[] = {1, 0, 3};
    int i = 0;
    RObj end = univ::ptrOf(r.g().input_end_ptr);
    for (RObj o = rxRightOf(r.rx, univ::ptrOf(r.g().chart_first), s); o && o != end;
         o = rxRightOf(r.rx, o, s))
        if (!rxIsSync(o) && i < 3) {
            rulixPutField(s, fld::char_count::orig, TFLDS(o), orig[i]);
            rulixPutField(s, fld::char_count::usr_indx, TFLDS(o), user[i++]);
        }
    ASSERT_EQ(i, 3);
    univ::setShort(r.g().reported_char_pos, 2);
    univ::setShort(r.g().reported_user_index, 1);
    r.rec.wordIndices.clear();
    EXPECT_EQ(text_index(r.rx, &r.g().input_end_ptr), 0);
    EXPECT_EQ(r.rec.wordIndices, std::vector<int>{7});
    EXPECT_EQ(r.rec.userIndices, 2);
    EXPECT_EQ(r.g().reported_char_pos.sval, 9);
    EXPECT_EQ(r.g().reported_user_index.sval, 3);
    // Nothing new: a step of 0 and no user index.
    EXPECT_EQ(text_index(r.rx, &r.g().input_end_ptr), 0);
    EXPECT_EQ(r.rec.wordIndices, (std::vector<int>{7, 0}));
    EXPECT_EQ(r.rec.userIndices, 2);
    // Enhanced phonetic output reports no index at all.
    univ::setShort(r.g().output_mode, r.g().output_espr.sval);
    univ::setShort(r.g().reported_char_pos, 0);
    EXPECT_EQ(text_index(r.rx, &r.g().input_end_ptr), 0);
    EXPECT_EQ(r.rec.wordIndices.size(), 2u);
    VarStruct n{};
    univ::setShort(n, -3);
    EXPECT_EQ(do_user_index_callbacks(r.rx, &n), 0);
    EXPECT_EQ(r.rec.userIndices, 2);
}

// The first token of stream s in the chart.
static RObj firstToken(Rulix_This_Struct *rx, int s) {
    RObj o = rxRightOf(rx, univ::ptrOf(ruleGlobals(rx)->chart_first), s);
    while (o && rxIsSync(o)) o = rxRightOf(rx, o, s);
    return o;
}

// The user-index annotations of each sentence are numbered from 1: the count
// of those reported starts afresh with them, or every sentence after the
// first would lose its indices.
TEST(Indices, UserIndicesOfTheNextSentenceAreReported) {
    DriverRig r;
    readAll(r, "abc");
    const int s = stm::char_count;
    RObj first = firstToken(r.rx, s);
    ASSERT_NE(first, nullptr);
    // The first sentence had two and reported them.
    univ::setShort(r.g().anno_user_index, 2);
    univ::setShort(r.g().reported_user_index, 2);
    ASSERT_EQ(reset_sent_vars(r.rx), 0);
    // The next one marks its first as 1 again.
    rulixPutField(s, fld::char_count::usr_indx, TFLDS(first), 1);
    r.rec.userIndices = 0;
    EXPECT_EQ(text_index(r.rx, &r.g().input_end_ptr), 0);
    EXPECT_EQ(r.rec.userIndices, 1);
}

// An index read after the last word of a text is reported when the input
// ends: with no phone in the chart, the indices count from the input end's
// sync of the one position, not from the chart start.
TEST(Indices, AnIndexAfterTheLastWordIsReportedAtTheEnd) {
    DriverRig r;
    readAll(r, "abc");
    const int s = stm::char_count;
    RObj first = firstToken(r.rx, s);
    ASSERT_NE(first, nullptr);
    rulixPutField(s, fld::char_count::usr_indx, TFLDS(first), 1);
    univ::setShort(r.g().input_end_reached, 1);
    r.rec.userIndices = 0;
    EXPECT_EQ(no_words_in_rulix(r.rx), 0);
    EXPECT_EQ(r.rec.userIndices, 1);
}

TEST(InputReading, NoReadinOnceEnoughWaits) {
    struct Case {
        std::string text;
        int count, cut;
        bool stops;
    };
    const Case cases[] = {
        {tokens(80, 9), 700, 0, true},   // many char_count tokens wait
        {tokens(80, 9), 599, 0, false},  // not yet 600
        {tokens(2, 9), 600, 0, false},   // too few tokens, none cut
        // The last token was cut: it is read to its end (phonetic notation
        // longer than a piece lost its end there), up to the forced cut.
        {tokens(2, 9), 600, 1, false},
        {tokens(2, 9), 1199, 1, false},
        {tokens(2, 9), 1200, 1, true},
    };
    for (const Case &c : cases) {
        DriverRig r;
        readAll(r, c.text);
        univ::setShort(r.g().token_cut, c.cut);
        VarStruct n{};
        univ::setShort(n, c.count);
        EXPECT_EQ(no_readin(r.rx, &n) == 0, c.stops) << c.count << " " << c.cut;
        EXPECT_EQ(univ::ptrOf(r.g().sent_end_candidate) != nullptr, c.stops);
    }
}

TEST(Driver, PrintoutsOnlyWhenTheSwitchIsOn) {
    static thread_local int prints = 0;
    for (int on : {0, 1}) {
        DriverRig r;
        prints = 0;
        r.plugins.service[svc::print_spr] = [](Rulix_This_Struct *, VarStruct *const *) {
            prints++;
            return 0;
        };
        univ::setShort(r.g().print_spr_switch, on);
        EXPECT_EQ(r.sentences("aa bb. cc dd. ee"), 0);
        EXPECT_EQ(prints, on ? 2 : 0);
    }
}
