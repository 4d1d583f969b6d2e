// The filter state: reset, counters, flags, stacks and the filtered text.
#include <ssmlcore/ssmlstate.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// Answers three queries with the numbers given to the constructor and every other query with -1,
// so a test decides what resetFilterState reads.
class FakeEnvironment : public ULXEnvironment {
public:
    FakeEnvironment(int language, int voice, int volume)
        : m_language(language), m_voice(voice), m_volume(volume) {}
    int getVoiceParam(ULXVoiceParam p) override { return p == ulxVolume ? m_volume : -1; }
    int getParam(ULXParam p) override {
        if (p == ulxLanguageDialect) return m_language;
        if (p == ulxActiveVoiceNumber) return m_voice;
        return -1;
    }

private:
    int m_language, m_voice, m_volume;
};

// The stacks a reset leaves behind, apart from voice number and language, which the callers
// examine by popping. Volume has a bottom entry; pitch, range, speed and audio have none.
void expectOnlyBottomEntries(SSMLState &s) {
    EXPECT_EQ(1, s.sizeVoiceVolume());
    EXPECT_TRUE(s.isEmptyVoicePitch());
    EXPECT_TRUE(s.isEmptyVoiceRange());
    EXPECT_TRUE(s.isEmptyVoiceSpeed());
    EXPECT_TRUE(s.isEmptyAudio());
}

// A new state must behave as if already reset: the first checks run before any explicit reset.
TEST(SsmlState, ResetWithoutEnvironmentPushesDefaults) {
    SSMLState s;
    EXPECT_EQ(1, s.peekVoiceNumber());
    EXPECT_EQ(0x10000u, s.peekLang().getPackedInt());
    EXPECT_TRUE(s.peekLang().getIsLanguageAvailable());
    EXPECT_EQ(92, s.peekVoiceVolume());
    expectOnlyBottomEntries(s);
    EXPECT_STREQ("", s.getFilteredText());

    // Whatever a call left behind is gone after the next reset.
    s.pushVoiceNumber(3);
    s.pushVoicePitch(" `vbmed ");
    s.pushAudio("a.wav");
    s.setSpellOut();
    s.setErrorPhoneme();
    s.setEndStruct();
    // The result tells where the values came from: false here without an environment, true below
    // with one. Everything is still cleared when it is false.
    EXPECT_FALSE(s.resetFilterState());
    // Popping instead of peeking shows two things: the pushed 3 is gone, and exactly one entry is
    // left.
    EXPECT_EQ(1, s.popVoiceNumber());
    EXPECT_TRUE(s.isEmptyVoiceNumber());
    expectOnlyBottomEntries(s);
    EXPECT_FALSE(s.isSpellOut());
    EXPECT_FALSE(s.getErrorPhoneme());
    EXPECT_FALSE(s.getEndStruct());
}

TEST(SsmlState, ResetFromEnvironment) {
    FakeEnvironment env(0x10001, 2, 80);
    SSMLState s;
    s.setEnvironment(&env);
    // These entries lie above the bottom ones, so the reset has to discard them and not merely add
    // its own on top.
    s.pushVoiceNumber(5);
    s.pushLang(LanguageId(0x30000));
    EXPECT_TRUE(s.resetFilterState());
    LanguageId top = s.popLang();
    EXPECT_EQ(0x10001u, top.getPackedInt());
    // The reset marks the environment's language as available; without that mark canAddText would
    // refuse text.
    EXPECT_TRUE(top.getIsLanguageAvailable());
    EXPECT_TRUE(s.isEmptyLang());
    EXPECT_EQ(2, s.popVoiceNumber());
    EXPECT_TRUE(s.isEmptyVoiceNumber());
    EXPECT_EQ(80, s.peekVoiceVolume());
    expectOnlyBottomEntries(s);
    // The pops above emptied two stacks. Taking the last entry is no error; taking one more is.
    EXPECT_FALSE(s.getErrorSet());

    // An environment without values: -1 is taken like any other value.
    FakeEnvironment none(-1, -1, -1);
    s.setEnvironment(&none);
    EXPECT_TRUE(s.resetFilterState());
    EXPECT_EQ(-1, s.peekVoiceNumber());
    EXPECT_EQ(-1, s.peekVoiceVolume());
    // The packed language is unsigned, so -1 reads back as 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, s.peekLang().getPackedInt());
}

// Equal neighbours share a run, but the size counts pushes: 5, 5, 7 gives 3. An empty stack pops
// -1, which may also be a stored value, so isEmpty is what tells the two apart. Underflow leaves
// the stack valid.
TEST(SsmlState, IntStackKeepsRunsAndRefusesUnderflow) {
    SSMLIntStack stack;
    for (int v : {5, 5, 7}) EXPECT_TRUE(stack.push(v));
    EXPECT_EQ(3, stack.stackSize());
    for (int v : {7, 5, 5}) EXPECT_EQ(v, stack.pop());
    EXPECT_EQ(-1, stack.pop());
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_TRUE(stack.isValid());

    // Beyond the initial 20 runs the arrays grow.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(stack.push(i % 2 ? i : -i));
    for (int i = 49; i >= 0; --i) ASSERT_EQ(i % 2 ? i : -i, stack.pop());
    EXPECT_EQ(-1, stack.peek());

    SSMLState s;
    // The first pop takes the default from the bottom. The second finds nothing: the stack itself
    // just returns -1, and the state adds the syntax flag.
    EXPECT_EQ(92, s.popVoiceVolume());
    EXPECT_FALSE(s.getErrorSyntax());
    EXPECT_EQ(-1, s.popVoiceVolume());
    EXPECT_TRUE(s.getErrorSyntax());
}

// Positions for peeking count from 1 at the bottom up to the size at the top. A peek outside that
// range gives null and raises no flag, unlike a pop from an empty stack.
TEST(SsmlState, StringStackKeepsCopiesInOrder) {
    SSMLState s;
    std::string texts[21];
    for (int i = 0; i < 21; ++i) {
        // Starting at 100 keeps every text at 10 characters, so each fits the 32 byte buffer with
        // its NUL.
        texts[i] = " `vbhz" + std::to_string(100 + i) + " ";
        char copy[32];
        strcpy(copy, texts[i].c_str());
        s.pushVoicePitch(copy);
        copy[0] = 'X';  // the stack holds its own copy
    }
    EXPECT_EQ(21, s.sizeVoicePitch());
    EXPECT_STREQ(texts[0].c_str(), s.peekVoicePitch(1));
    EXPECT_STREQ(texts[20].c_str(), s.peekVoicePitch(21));
    EXPECT_EQ(nullptr, s.peekVoicePitch(0));
    EXPECT_EQ(nullptr, s.peekVoicePitch(22));
    EXPECT_FALSE(s.getErrorSyntax());
    for (int i = 20; i >= 0; --i) {
        // A popped string belongs to the caller, who releases it with free; a peeked one stays
        // with the stack.
        char *top = s.popVoicePitch();
        ASSERT_NE(nullptr, top);
        EXPECT_STREQ(texts[i].c_str(), top);
        free(top);
    }
    EXPECT_EQ(nullptr, s.peekVoicePitch(1));
    EXPECT_FALSE(s.getErrorSyntax());
    EXPECT_EQ(nullptr, s.popVoicePitch());
    EXPECT_TRUE(s.getErrorSyntax());
}

// A push that differs from the top just in code set lengthens the top's run, so 0x10100 comes back
// as 0x10000. The availability mark comes from the first record too: it was not set on the second,
// yet both pops report it.
TEST(SsmlState, LanguagesEqualApartFromCodeSetShareTheFirstRecord) {
    SSMLLangStack stack;
    LanguageId first(0x10000);
    first.setIsLanguageAvailable(1);
    LanguageId other(0x10100);  // same language and dialect, code set 1
    EXPECT_TRUE(stack.push(first));
    EXPECT_TRUE(stack.push(other));
    EXPECT_EQ(2, stack.stackSize());
    EXPECT_EQ(0x10000u, stack.peek().getPackedInt());
    for (int i = 0; i < 2; ++i) {
        LanguageId popped = stack.pop();
        EXPECT_EQ(0x10000u, popped.getPackedInt());
        EXPECT_TRUE(popped.getIsLanguageAvailable());
    }
    // An empty language stack pops a value whose packed form is 0.
    EXPECT_EQ(0u, stack.pop().getPackedInt());
    // A different dialect starts a run of its own.
    stack.push(first);
    stack.push(LanguageId(0x10001));
    EXPECT_EQ(0x10001u, stack.pop().getPackedInt());
    EXPECT_EQ(0x10000u, stack.pop().getPackedInt());
}

// Each row of the table goes through the same steps by way of member pointers. The block row
// expects false when set, because its test asks whether text may be added, the opposite of being
// blocked.
TEST(SsmlState, CountersRaiseTheSyntaxFlagOnAReleaseWithoutASet) {
    typedef void (SSMLState::*Op)();
    typedef bool (SSMLState::*Test)() const;
    struct Counter {
        const char *name;
        Op set, rel;
        Test on;
        bool onWhenSet;
    } counters[] = {
        {"block",
         &SSMLState::setBlockAddText,
         &SSMLState::relBlockAddText,
         &SSMLState::canAddTextBlock,
         false},
        {"spell", &SSMLState::setSpellOut, &SSMLState::relSpellOut, &SSMLState::isSpellOut, true},
        {"date", &SSMLState::setSayAsDate, &SSMLState::relSayAsDate, &SSMLState::isSayAsDate, true},
        {"number",
         &SSMLState::setSayAsNumber,
         &SSMLState::relSayAsNumber,
         &SSMLState::isSayAsNumber,
         true},
        {"boolean",
         &SSMLState::setSayAsBoolean,
         &SSMLState::relSayAsBoolean,
         &SSMLState::isSayAsBoolean,
         true},
        {"vxmldate",
         &SSMLState::setSayAsVXMLdate,
         &SSMLState::relSayAsVXMLdate,
         &SSMLState::isSayAsVXMLdate,
         true},
        {"currency",
         &SSMLState::setSayAsVXMLcurrency,
         &SSMLState::relSayAsVXMLcurrency,
         &SSMLState::isSayAsVXMLcurrency,
         true},
    };
    for (const Counter &c : counters) {
        // A new state for each row keeps the syntax flag raised at the end of one row out of the
        // next.
        SSMLState s;
        EXPECT_NE(c.onWhenSet, (s.*c.on)()) << c.name;
        (s.*c.set)();
        (s.*c.set)();
        EXPECT_EQ(c.onWhenSet, (s.*c.on)()) << c.name;
        (s.*c.rel)();
        // The count goes 1, 2, 1, 0 over two sets and two releases, so nested uses stay on until
        // the last release. A third release raises the flag and leaves the count at 0.
        EXPECT_EQ(c.onWhenSet, (s.*c.on)()) << c.name;
        (s.*c.rel)();
        EXPECT_NE(c.onWhenSet, (s.*c.on)()) << c.name;
        EXPECT_FALSE(s.getErrorSyntax()) << c.name;
        (s.*c.rel)();
        EXPECT_TRUE(s.getErrorSyntax()) << c.name;
        EXPECT_NE(c.onWhenSet, (s.*c.on)()) << c.name;  // never below 0
    }
}

// The append returns the number of bytes taken, and 0 when a block is set, the top language is not
// available or the text is null.
TEST(SsmlState, TextIsAddedOnlyWhereItMayBe) {
    SSMLState s;
    EXPECT_EQ(5, s.addToFilteredText("Hello", 5));
    s.setBlockAddText();
    EXPECT_EQ(0, s.addToFilteredText(" blocked", 8));
    s.relBlockAddText();

    LanguageId unavailable(0x30000);
    s.pushLang(unavailable);
    EXPECT_FALSE(s.canAddText());
    EXPECT_EQ(0, s.addToFilteredText(" bonjour", 8));
    // Uncovers the available default language, so the next refusal can come from nothing but the
    // null text.
    s.popLang();
    EXPECT_EQ(0, s.addToFilteredText(nullptr, 3));
    EXPECT_STREQ("Hello", s.getFilteredText());
    EXPECT_EQ(5u, s.getFilteredTextLength());

    // Phoneme errors keep the text; syntax and memory errors withhold it.
    s.setErrorPhoneme();
    EXPECT_STREQ("Hello", s.getFilteredText());
    EXPECT_EQ(1, s.addToFilteredText("!", 1));
    s.setErrorSyntax();
    EXPECT_EQ(nullptr, s.getFilteredText());
    EXPECT_EQ(0, s.addToFilteredText("?", 1));
    // A separate state is needed: the first already withholds its text because of the syntax flag.
    SSMLState m;
    m.setErrorMalloc();
    EXPECT_EQ(nullptr, m.getFilteredText());

    // An empty language stack: canAddText raises the syntax flag.
    SSMLState e;
    e.popLang();
    EXPECT_FALSE(e.getErrorSyntax());
    // This query changes the state: with no language to look at it answers false and also raises
    // the syntax flag.
    EXPECT_FALSE(e.canAddText());
    EXPECT_TRUE(e.getErrorSyntax());
}

TEST(SsmlState, SpellAddSpaceBeforeDigitsOnce) {
    SSMLState s;
    s.setSpellAddSpace(true);
    // The result leaves out the space put in front: 2 is returned although 3 bytes were stored.
    EXPECT_EQ(2, s.addToFilteredText("12", 2));
    EXPECT_STREQ(" 12", s.getFilteredText());
    s.setSpellAddSpace(true);
    // Text that does not start with a digit gets no space but still uses up the request, so the 12
    // that follows gets none either.
    s.addToFilteredText("a", 1);
    EXPECT_FALSE(s.isSpellAddSpace());
    s.addToFilteredText("12", 2);
    EXPECT_STREQ(" 12a12", s.getFilteredText());
    EXPECT_EQ(6u, s.getFilteredTextLength());
}

TEST(SsmlState, TextGrowsGeometrically) {
    SSMLState s;
    EXPECT_EQ(1024u, s.getFilteredTextCapacity());
    std::string big(2000, 'x');
    EXPECT_EQ(2000, s.addToFilteredText(big.c_str(), 2000));
    // 6048 is 2 * (1024 + 2000), twice the sum of the old capacity and the added length.
    EXPECT_EQ(6048u, s.getFilteredTextCapacity());
    EXPECT_EQ(big, s.getFilteredText());
    // Many small appends stay exact.
    std::string expected = big;
    for (int i = 0; i < 5000; ++i) {
        s.addToFilteredText(" `p500", 6);
        expected += " `p500";
    }
    EXPECT_EQ(expected, s.getFilteredText());
    EXPECT_EQ(expected.size(), s.getFilteredTextLength());
    // Clearing the text also gives back the grown store: the capacity returns to 1024.
    EXPECT_STREQ("", s.resetFilterText());
    EXPECT_EQ(1024u, s.getFilteredTextCapacity());
    EXPECT_EQ(0u, s.getFilteredTextLength());
}

TEST(SsmlState, CountedLengthIsTheBytesAppended) {
    SSMLState s;
    // A length past the text's NUL counts only the bytes written.
    EXPECT_EQ(2, s.addToFilteredText("ab\0cd", 5));
    EXPECT_EQ(2u, s.getFilteredTextLength());
    // A text longer than its length: only length bytes are taken.
    EXPECT_EQ(3, s.addToFilteredText("xyz-and-more", 3));
    EXPECT_STREQ("abxyz", s.getFilteredText());
    // The kept length must equal strlen, whatever length the caller passed.
    EXPECT_EQ(strlen(s.getFilteredText()), s.getFilteredTextLength());
    EXPECT_EQ(0, s.addToFilteredText("q", -4));
    EXPECT_EQ(5u, s.getFilteredTextLength());
}

TEST(SsmlState, CeilingStopsGrowth) {
    SSMLState s;
    s.setTextLimit(10);
    // 8 and then 2 bytes fill the limit of 10 exactly, which is allowed. The eleventh byte is
    // refused and raises the memory flag; the length stays 10 but the text is withheld.
    EXPECT_EQ(8, s.addToFilteredText("12345678", 8));
    EXPECT_EQ(2, s.addToFilteredText("9a", 2));
    EXPECT_FALSE(s.getErrorMalloc());
    EXPECT_EQ(0, s.addToFilteredText("b", 1));
    EXPECT_TRUE(s.getErrorMalloc());
    EXPECT_EQ(10u, s.getFilteredTextLength());
    EXPECT_EQ(nullptr, s.getFilteredText());

    // The limit counts the space added before digits; it stays over resets.
    s.resetFilterState();
    s.resetFilterText();
    s.addToFilteredText("123456789", 9);
    s.setSpellAddSpace(true);
    // 9 bytes, the added space and the digit would make 11. The append is refused as a whole.
    EXPECT_EQ(0, s.addToFilteredText("1", 1));
    EXPECT_TRUE(s.getErrorMalloc());
    s.setTextLimit(SSMLState::kNoTextLimit);
    // Lifting the limit does not clear the memory flag; the reset does, and text is accepted
    // again.
    s.resetFilterState();
    EXPECT_EQ(1, s.addToFilteredText("1", 1));
}

}  // namespace
