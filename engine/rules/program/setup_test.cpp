// Constants after start, the initialisers, the phone placements of a range
// and the flush of pending input.
#include <algorithm>

#include <gtest/gtest.h>
#include <rulix/rulix_logio.h>

#include "driver_test_util.h"

using namespace univ_test;

TEST(Constants, AfterStartTheChineseValuesAndTheLimits) {
    Rig r;
    ASSERT_TRUE(r.started);
    RuleGlobals &g = r.g();
    EXPECT_EQ(g.forced_synthesis_limit.sval, 1200);
    EXPECT_EQ(g.input_read_limit.sval, 600);
    EXPECT_EQ(g.token_read_limit.sval, 100);
    EXPECT_EQ(g.min_phrase_tokens.sval, 2);
    EXPECT_EQ(g.pause_sentence.sval, 500);
    EXPECT_EQ(g.pause_phrase.sval, 300);
    EXPECT_EQ(g.pause_short.sval, 100);
    EXPECT_EQ(g.pause_xlong.sval, 750);
    EXPECT_EQ(g.spr_mode_2.sval, 3);
    EXPECT_EQ(g.track_AB.sval, 27);
    EXPECT_EQ(g.lang_chinese.sval, 6);
    EXPECT_EQ(g.code_minus11.sval, -11);
    EXPECT_DOUBLE_EQ(g.pitch_base_coef_a.value.d, 351.1023877);
    EXPECT_EQ(g.min_dur_long.value.l, 3);
    // Without the Chinese values the general ones stand.
    Rig plain(false);
    // Has to come before engsynStart, which finds its services through the rig's own table.
    // Rig(false) leaves the engine unstarted for this, and the first rig keeps its full table.
    plain.plugins.service[svc::set_chi_global_constants] = nullptr;
    // The Chinese variable set-up restores the Chinese pauses as well.
    plain.plugins.service[svc::init_chi_eng_vars] = nullptr;
    plain.plugins.service[svc::init_chi_vars] = nullptr;
    // The start still succeeds with these entries null; only the values differ, as with the
    // sentence pause of 400 instead of 500.
    ASSERT_EQ(engsynStart(plain.rx), 0);
    EXPECT_EQ(plain.g().pause_sentence.sval, 400);
    EXPECT_EQ(plain.g().min_phrase_tokens.sval, 7);
}

TEST(Initialisers, OutputFileNumber) {
    Rig r;
    // Each pair is the number before and after the call. Those at the edge of a block of a
    // thousand stay (999 and 1999 at the top, 0 and 1000 at the bottom); the others listed go up
    // by one, as 1001 to 1002.
    const int cases[][2] = {{0, 0},
                            {1, 2},
                            {998, 999},
                            {999, 999},
                            {1000, 1000},
                            {1001, 1002},
                            {1998, 1999},
                            {1999, 1999},
                            {-5, -4}};
    for (const auto &c : cases) {
        univ::setShort(r.g().output_file_number, c[0]);
        EXPECT_EQ(increment_output_file_number(r.rx), 0);
        EXPECT_EQ(r.g().output_file_number.sval, c[1]) << c[0];
    }
}

TEST(Initialisers, StartLeavesAnEmptyInputBeforeItsEnd) {
    Rig r;
    RuleGlobals &g = r.g();
    RObj e = univ::ptrOf(g.input_end_ptr);
    ASSERT_TRUE(e);
    // The end position has to be a member of each stream, since a rule may look for it in
    // whichever stream it walks.
    for (int s = 0; s < rxN(r.rx); s++) {
        EXPECT_TRUE(rxMember(r.rx, e, s)) << s;
        EXPECT_TRUE(univ::emptyBetween(r.rx, s, univ::ptrOf(g.chart_first), e)) << s;
    }
    EXPECT_EQ(univ::ptrOf(g.chart_end), e);
    EXPECT_EQ(g.output_mode.sval, g.output_speech.sval);
    // The same rate is expected again from PhonemeIndex in the placement test below.
    EXPECT_EQ(rulixGetField(stm::klatt, fld::klatt::sr, rxTokenVarArea(&g.voice_settings.var)),
              11025);
    EXPECT_EQ(rulixGetField(stm::inton_phr,
                            fld::inton_phr::type,
                            rxTokenVarArea(&g.default_comma_phrase_token.var)),
              val::inton_phr_type::u_comma);
    EXPECT_DOUBLE_EQ(g.speed_percent.value.d, 100.0);
    EXPECT_EQ(g.current_language.sval, g.lang_chinese.sval);
}

TEST(Initialisers, AdjacentWordPointers) {
    DriverRig r;
    // Three words in the word stream over "aa bb cc dd".
    ASSERT_EQ(r.sentences("aa bb cc dd"), 0);
    RuleGlobals &g = r.g();
    RObj first = univ::ptrOf(g.chart_first), end = univ::ptrOf(g.input_end_ptr);
    std::vector<RObj> cuts;
    // A cut is the position left of a separator, so the separator goes with the word after it:
    // "aa", "_bb", "_cc", "_dd".
    for (RObj o = rxRightOf(r.rx, first, stm::inp); o && o != end; o = rxRightOf(r.rx, o, stm::inp))
        if (!rxIsSync(o) && univ::inpSymbol(o) == val::inp_name::separator)
            cuts.push_back(rxLeftOf(r.rx, o, stm::inp));
    ASSERT_EQ(cuts.size(), 3u);
    // Five positions bound four words: word i runs from ends[i] to ends[i + 1].
    std::vector<RObj> ends = {first, cuts[0], cuts[1], cuts[2], end};
    int16_t one = 1;
    TokenValue tv{&one, vstmtbl[stm::word].fields[0].kind, 1};
    for (size_t i = 0; i + 1 < ends.size(); i++) {
        // The right end has to be a position of the word stream before the token goes in. It is
        // also the left end of the next round's word.
        univ::makeEndPosition(r.rx, stm::word, ends[i + 1]);
        ASSERT_EQ(vins_tok(r.rx, stm::word, ends[i], ends[i + 1], &tv), 1);
    }
    // The current word is the third, from ends[2] to ends[3], so there are two words before it and
    // one after.
    univ::setPtr(r.rx, g.word_left, ends[2]);
    univ::setPtr(r.rx, g.word_right, ends[3]);
    VarStruct before{}, after{};
    // Asks for three words on both sides, more than the chart holds, so the pointers that find no
    // word must come out null: prev3 on the left, next2 on the right.
    univ::setShort(before, 3);
    univ::setShort(after, 3);
    EXPECT_EQ(set_adjacent_word_ptrs(r.rx, &before, &after), 0);
    EXPECT_EQ(univ::ptrOf(g.prev1_left), ends[1]);
    EXPECT_EQ(univ::ptrOf(g.prev1_right), ends[2]);
    EXPECT_EQ(univ::ptrOf(g.prev2_left), ends[0]);
    EXPECT_EQ(univ::ptrOf(g.prev3_left), nullptr);
    EXPECT_EQ(univ::ptrOf(g.next1_left), ends[3]);
    EXPECT_EQ(univ::ptrOf(g.next1_right), ends[4]);
    EXPECT_EQ(univ::ptrOf(g.next2_left), nullptr);
    // (0, 0) only clears them.
    univ::setShort(before, 0);
    univ::setShort(after, 0);
    EXPECT_EQ(set_adjacent_word_ptrs(r.rx, &before, &after), 0);
    // Both were set by the call before, so null here shows that they were really cleared.
    EXPECT_EQ(univ::ptrOf(g.prev1_left), nullptr);
    EXPECT_EQ(univ::ptrOf(g.next1_left), nullptr);
    // init_tm_vars: one and two words beyond the current one.
    univ::setPtr(r.rx, g.word_end, ends[1]);
    EXPECT_EQ(init_tm_vars(r.rx), 0);
    EXPECT_EQ(univ::ptrOf(g.tm_next_end), ends[2]);
    EXPECT_EQ(univ::ptrOf(g.tm_next2_end), ends[3]);
    // At the last word there is nothing beyond, and both pointers stay at its end instead of
    // turning null.
    univ::setPtr(r.rx, g.word_end, ends[4]);
    EXPECT_EQ(init_tm_vars(r.rx), 0);
    EXPECT_EQ(univ::ptrOf(g.tm_next_end), ends[4]);
    EXPECT_EQ(univ::ptrOf(g.tm_next2_end), ends[4]);
}

TEST(Initialisers, SyllableStressPositionAndNegativeWordStress) {
    Rig r;
    RuleGlobals &g = r.g();
    // Syllables s0..s3 as four syncs; the most stressed starts at s2.
    RObj s[4];
    // Each new sync goes in between chart_first and the one made before, so they arise from right
    // to left. The reversal below makes s[0] the leftmost.
    for (int i = 0; i < 4; i++)
        s[i] = vins_sync(r.rx,
                         stm::syllable,
                         univ::ptrOf(g.chart_first),
                         i ? s[i - 1] : univ::ptrOf(g.input_end_ptr));
    std::reverse(s, s + 4);
    univ::setPtr(r.rx, g.most_stressed_syll, s[2]);
    univ::setPtr(r.rx, g.syll_word_end, s[3]);
    struct Case {
        int level;
        std::vector<int> positions;
    };
    // Positions expected for the syllables s0-s1, s1-s2 and s2-s3. With level 1 the one that ends
    // where the stressed syllable starts gives 1 and the stressed one gives 2; with level -1 the
    // position stays 0 throughout.
    const Case cases[] = {{1, {0, 1, 2}}, {-1, {0, 0, 0}}};
    for (const Case &c : cases) {
        univ::setShort(g.word_stress_level, c.level);
        // Set once for the word and not for each syllable, so a call starts from the position that
        // the call before it left. The syllables therefore have to run from left to right.
        univ::setShort(g.word_stress_position, g.position_before.sval);
        for (int i = 0; i < 3; i++) {
            univ::setPtr(r.rx, g.syll_start, s[i]);
            univ::setPtr(r.rx, g.syll_end, s[i + 1]);
            EXPECT_EQ(init_syll_vars(r.rx), 0);
            EXPECT_EQ(g.word_stress_position.sval, c.positions[i]) << c.level << " " << i;
            if (c.level < 0) {
                EXPECT_EQ(g.syll_unstressed.sval, g.rule_true.sval);
            }
        }
        // The last round ended at s[3], which is also syll_word_end, so the syllable left in the
        // globals is the final one.
        EXPECT_EQ(g.word_final_syll.sval, g.rule_true.sval);
    }
}

// The Chinese syllable variable gets the whole syllable token: the
// duration and amplitude rules read its tone codes as well as its weight.
TEST(Initialisers, ChineseSyllableTokenIsCopiedWhole) {
    Rig r;
    RuleGlobals &g = r.g();
    RObj a = univ::ptrOf(g.chart_first), b = univ::ptrOf(g.input_end_ptr);
    // This is the storage of the global itself, used first to build the token and later to see
    // what init_syll_vars put there.
    unsigned char *area = rxTokenVarArea(g.chi_syll_token.ptr());
    rulixPutField(stm::syllable, fld::syllable::name, area, 2);
    rulixPutField(stm::syllable, fld::syllable::f0level, area, 15);
    // The kind is the stream number, so the token takes the whole set of fields. The word tokens
    // above give the kind of a single field instead.
    TokenValue tv{area, static_cast<int16_t>(stm::syllable), 1};
    ASSERT_TRUE(vins_tok(r.rx, stm::syllable, a, b, &tv));
    // Clears the global once the chart has its token. The 2 and 15 expected below can then only
    // have come back from the chart.
    rulixPutField(stm::syllable, fld::syllable::name, area, 0);
    rulixPutField(stm::syllable, fld::syllable::f0level, area, 0);
    univ::setShort(g.current_language, g.lang_chinese.sval);
    univ::setPtr(r.rx, g.syll_start, a);
    univ::setPtr(r.rx, g.syll_end, b);
    EXPECT_EQ(init_syll_vars(r.rx), 0);
    EXPECT_EQ(g.syll_stress.sval, 2);
    EXPECT_EQ(rulixGetField(stm::syllable, fld::syllable::name, area), 2);
    EXPECT_EQ(rulixGetField(stm::syllable, fld::syllable::f0level, area), 15);
}

namespace {

struct Placement {
    int stream, symbol, time, rate;
};
// A service gets no pointer of the test's own, so place finds the test's vector here. While it is
// null, nothing is recorded.
thread_local std::vector<Placement> *placements = nullptr;
thread_local bool wanted = true;

// Stands in for both placement services. The kind of the first argument is its stream and field 0
// its symbol; time and rate follow as shorts. It returns 0 whether or not it records.
int place(Rulix_This_Struct *, VarStruct *const *a) {
    if (wanted && placements)
        placements->push_back({a[0]->kind,
                               rulixGetField(a[0]->kind, 0, rxTokenVarArea(a[0])),
                               a[1]->sval,
                               a[2]->sval});
    return 0;
}

}  // namespace

TEST(Platform, PhonemeIndexPlacesOneOrTwo) {
    Rig r;
    std::vector<Placement> got;
    placements = &got;
    r.plugins.service[svc::placePhoneme] = place;
    r.plugins.service[svc::placePhonemeText] = place;
    RuleGlobals &g = r.g();
    VarStruct from{}, to{};
    univ::setPtr(r.rx, from, univ::ptrOf(g.chart_first));
    univ::setPtr(r.rx, to, univ::ptrOf(g.chart_first));
    struct Case {
        RObj to;
        bool wanted;
        size_t count;
    };
    // An empty range gives one placement and a range up to the chart's end two. The count of 0 in
    // the last case comes from place, which drops the calls while wanted is false.
    const Case cases[] = {{univ::ptrOf(g.chart_first), true, 1},
                          {univ::ptrOf(g.chart_end), true, 2},
                          {univ::ptrOf(g.chart_end), false, 0}};
    for (const Case &c : cases) {
        got.clear();
        wanted = c.wanted;
        univ::setPtr(r.rx, to, c.to);
        EXPECT_EQ(PhonemeIndex(r.rx, &from, &to), 0);
        ASSERT_EQ(got.size(), c.count);
        for (const Placement &p : got) {
            EXPECT_EQ(p.time, 0);
            EXPECT_EQ(p.rate, 11025);
        }
        if (c.count == 2) {
            // The second placement is the mark for the end of the text, taken from the inp stream
            // and not from the phones.
            EXPECT_EQ(got[1].stream, stm::inp);
            EXPECT_EQ(got[1].symbol, val::inp_name::phone_text_end);
        }
    }
    // The vector is local to this test, so the pointer must not outlive it; wanted goes back to
    // its default for later tests on this thread.
    placements = nullptr;
    wanted = true;
}

TEST(Platform, FlushLeavesAnEmptyChartAndDropsTheLine) {
    DriverRig r;
    ASSERT_EQ(r.sentences("one two three"), 0);
    ASSERT_EQ(inpText(r.rx), "one_two_three");
    // More of the same line waits in the reader's buffer.
    ulxLinkDataFromULX(r.rx->link->main_link, "four five\nsix");
    int lf = vffind_lf(r.rx, "wordsin");
    ASSERT_EQ(vf_gets(r.rx, lf, ""), 1);  // "four five" is the current line
    EXPECT_EQ(RulixProc_flush(r.rx), 0);
    EXPECT_EQ(inpText(r.rx), "");
    EXPECT_TRUE(charCounts(r.rx).empty());
    EXPECT_EQ(r.g().input_char_count.sval, 0);
    EXPECT_EQ(rulixGetField(stm::inp, 0, rxTokenVarArea(&r.g().input_char.var)),
              val::inp_name::end_of_line);
    // The next line is still there, and counts from 0.
    EXPECT_EQ(r.remaining(nullptr), 0);
    // The call before passed no text, so "six" can only come from the reader's buffer. "four five"
    // was the current line and went with the flush.
    EXPECT_EQ(r.rec.sentences, std::vector<std::string>{"six"});
    EXPECT_EQ(r.rec.cuts, std::vector<int>{4});  // with the blank that ends the line
    // On a used-up line it only resets.
    EXPECT_EQ(RulixProc_flush(r.rx), 0);
    EXPECT_EQ(inpText(r.rx), "");
}

TEST(Platform, FlushDropsACharacterHeldBackToo) {
    DriverRig r;
    // The mark cuts off "One_two." at once, while "Three" stays in the chart as an unfinished
    // sentence.
    ASSERT_EQ(r.sentences("One two. Three"), 0);
    // As a call stopped by a flush from another thread can leave it: a
    // character read and held back for the next read.
    univ::setShort(r.g().char_pushed_back, 1);
    EXPECT_EQ(RulixProc_flush(r.rx), 0);
    // The next text is read at once, not taken for the end of the input.
    EXPECT_EQ(r.remaining("four"), 0);
    // The record runs over both calls: the first sentence was cut before the flush, "Three" was
    // dropped by it, and "four" came after.
    EXPECT_EQ(r.rec.sentences, (std::vector<std::string>{"One_two.", "four"}));
}

TEST(Platform, MainAndPromptDoNothing) {
    Rig r;
    EXPECT_EQ(RulixProc_main(r.rx), 0);
    EXPECT_EQ(RulixProc_getInputCharCount(r.rx), 0);
    EXPECT_EQ(print_prompt(r.rx), 0);
}
