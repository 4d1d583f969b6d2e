/*
 * Drives the converter with text in the pinyin code set, which is passed through with escapes, and
 * checks how text, marks and stop requests come out of successive processSentence calls. Text and
 * marks are queued first; each call then answers 2 with a piece of output, 0 when nothing is left,
 * or 3 while stopped. The last two tests go below the instance and work on the input manager and
 * the mark output directly.
 */
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "romanizer.h"
#include "rominstance.h"
#include "rommodule.h"

namespace {

// Gives each test a fresh instance, so that no pending text, marks or stopped state carry over.
class RomConverter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, romGetObject(2, &rom, nullptr, nullptr));
        // setParam answers the former value, so this also checks that a new instance starts with
        // code set 0x60000.
        ASSERT_EQ(0x60000, rom->setParam(2, 0x60100));
    }
    void TearDown() override {
        // Still null when SetUp failed to get an instance; TearDown runs in that case too.
        if (rom) {
            EXPECT_EQ(0, rom->release());
        }
    }
    // One processSentence: its result, and the text when it is 2.
    std::string next(int *rc, int flush = 0) {
        char *out = nullptr;
        *rc = rom->processSentence(&out, flush);
        return *rc == 2 && out ? std::string(out) : std::string();
    }
    RomInstance *rom = nullptr;
};

TEST_F(RomConverter, PinyinIsPassedThroughEscaped) {
    int rc;
    ASSERT_EQ(1, rom->addText("a|b^c", 5, 0));
    // Without the C++ escapes this is a, then \|b, then \\^c, each after a space: the bar gets one
    // backslash, the caret two.
    EXPECT_EQ(" a \\|b \\\\^c", next(&rc));
    EXPECT_EQ(2, rc);
    next(&rc);
    EXPECT_EQ(0, rc);
}

TEST_F(RomConverter, EscapeTable) {
    struct {
        const char *in;
        int annotations;
        const char *out;
    } rows[] = {
        {"\\", 0, "  \\\\\\\\ "},
        {"\\`g", 0, "  \\\\\\\\  \\\\ \\\\`g"},
        {"`p5", 0, "  \\\\`p5"},
        {"`p5", 1, " `p5"},       // the caller's own annotation stays
        {"`g1", 1, "  \\\\`g1"},  // the romanizer's annotations are escaped
        {"`i", 1, "  \\\\`i"},
        {"`ui", 1, "  \\\\`ui"},
        {"`u", 1, " `u"},
        {"ni3 hao3", 0, " ni3 hao3"},
    };
    for (const auto &r : rows) {
        int rc;
        ASSERT_EQ(1, rom->addText(r.in, static_cast<int>(strlen(r.in)), r.annotations));
        EXPECT_EQ(r.out, next(&rc)) << r.in;
        // The second call must find nothing left, so a row cannot leak into the next one on the
        // shared instance.
        next(&rc);
        EXPECT_EQ(0, rc) << r.in;
    }
}

TEST_F(RomConverter, LongEscapedPieceComesOutWholeInTwoCalls) {
    std::string text(5000, '\\');
    ASSERT_EQ(1, rom->addText(text.c_str(), 5000, 0));
    // One input backslash becomes six characters: a space, four backslashes and a space.
    std::string escaped = " \\\\\\\\ ";
    auto count = [&](const std::string &s) {
        size_t n = 0;
        for (size_t at = s.find(escaped); at != std::string::npos; at = s.find(escaped, at + 6))
            ++n;
        return n;
    };
    int rc;
    std::string first = next(&rc);
    EXPECT_EQ(2, rc);
    // The limit applies to input bytes, not to output: 4095 are taken per call, whatever they grow
    // to, and the other 905 follow. The 1 is the space that opens each piece.
    EXPECT_EQ(1 + 4095 * 6, first.size());
    EXPECT_EQ(4095u, count(first));
    std::string second = next(&rc);
    EXPECT_EQ(2, rc);
    EXPECT_EQ(1 + 905 * 6, second.size());
    EXPECT_EQ(905u, count(second));
    next(&rc);
    EXPECT_EQ(0, rc);
}

TEST_F(RomConverter, MarksStopAndResume) {
    int rc;
    ASSERT_EQ(1, rom->insertIndex());
    EXPECT_EQ(" `ui", next(&rc));
    EXPECT_EQ(2, rc);
    next(&rc);
    EXPECT_EQ(0, rc);

    // Marks queued before a text come out ahead of it, in order.
    ASSERT_EQ(1, rom->insertIndex());
    ASSERT_EQ(1, rom->addParam("`v2xyz", 3));  // only the given length
    ASSERT_EQ(1, rom->insertIndex());
    ASSERT_EQ(1, rom->addText("ma1", 3, 0));
    EXPECT_EQ(" `ui `v2 `ui ma1", next(&rc));
    // A null or empty parameter is accepted but queues nothing, as the result 0 below shows.
    EXPECT_EQ(1, rom->addParam(nullptr, 3));
    EXPECT_EQ(1, rom->addParam("x", 0));
    next(&rc);
    EXPECT_EQ(0, rc);

    ASSERT_EQ(1, rom->addText("ma1", 3, 0));
    rom->insertIndex();
    EXPECT_EQ(1, rom->stop());
    next(&rc);
    // The stopped state holds until resume: repeated calls keep answering 3.
    EXPECT_EQ(3, rc);
    next(&rc);
    EXPECT_EQ(3, rc);
    EXPECT_EQ(1, rom->resume());
    next(&rc);  // the pending text and the mark are gone
    EXPECT_EQ(0, rc);
}

TEST_F(RomConverter, MarkQueuedWhileAPieceIsHeldStillComesOut) {
    int rc;
    std::string text(5000, 'a');
    ASSERT_EQ(1, rom->addText(text.c_str(), 5000, 0));
    next(&rc);
    ASSERT_EQ(1, rom->insertIndex());  // queued at offset 905, the bytes still held
    // The first call took 4095 bytes. The mark lies behind the 905 held ones, so it must not come
    // out ahead of them.
    EXPECT_EQ(" " + std::string(905, 'a'), next(&rc));
    // No text follows: the mark is due now, and then nothing is left.
    EXPECT_EQ(" `ui", next(&rc));
    EXPECT_EQ(2, rc);
    next(&rc);
    EXPECT_EQ(0, rc);
}

TEST_F(RomConverter, ZeroBytesDoNotCutTheText) {
    int rc;
    // The length 8 counts the zero byte, which is dropped from the output.
    ASSERT_EQ(1, rom->addText("ni3\0hao3", 8, 0));
    EXPECT_EQ(" ni3hao3", next(&rc));
}

TEST_F(RomConverter, SecondTextReplacesThePendingOne) {
    int rc;
    ASSERT_EQ(1, rom->addText("first", 5, 0));
    // The first text has not been read yet, so it is lost and not joined to the second.
    ASSERT_EQ(1, rom->addText("second", 6, 0));
    EXPECT_EQ(" second", next(&rc));
    next(&rc);
    EXPECT_EQ(0, rc);
}

TEST_F(RomConverter, TextIsCopiedWhenTaken) {
    int rc;
    std::string text(5000, 'a');
    ASSERT_EQ(1, rom->addText(text.c_str(), 5000, 0));
    EXPECT_EQ(4096u, next(&rc).size());
    // The new content has the same length and so lands in the same storage; an instance that kept
    // the pointer would now deliver b.
    text.assign(5000, 'b');  // the caller reuses its buffer after the first sentence
    EXPECT_EQ(" " + std::string(905, 'a'), next(&rc));
}

TEST_F(RomConverter, ManyMarksGrowTheOutput) {
    int rc;
    std::string mark = "`vs" + std::string(40, '9');
    for (int i = 0; i < 500; ++i) ASSERT_EQ(1, rom->addParam(mark.c_str(), (int)mark.size()));
    std::string out = next(&rc);
    EXPECT_EQ(2, rc);
    // Each mark has 43 characters and a space before it, so the output reaches 500 * 44 = 22000
    // bytes.
    EXPECT_EQ(500 * (mark.size() + 1), out.size());
    EXPECT_EQ(" " + mark, out.substr(out.size() - mark.size() - 1));
}

TEST_F(RomConverter, UnknownCodeSetTakesNothing) {
    RomInstParam *p = static_cast<RomInstanceImpl *>(rom)->param();
    p->setCodeSet(0x60200);  // only reachable from inside: setParam refuses it
    EXPECT_EQ(0, rom->addText("abc", 3, 1));
    EXPECT_EQ(1, rom->getParam(0));  // the switch is still stored
    int rc;
    next(&rc);
    EXPECT_EQ(0, rc);
}

TEST(RomInputManager, GetTextCases) {
    // Declared before the converter, which is given its address, so that it is destroyed after it.
    RomInstParam p(nullptr);
    Romanizer conv(&p);
    ASSERT_TRUE(conv.isWhole());
    InputManager *in = conv.inputManager();
    char *out = nullptr;
    unsigned long n = 0;
    EXPECT_EQ(1, in->getText(&out, &n, nullptr, 0));
    // -100 stands for an empty mark queue; a mark due at once has offset 0.
    EXPECT_EQ(-100, in->getNextOffset());
    in->insertIndex();
    EXPECT_EQ(2, in->getText(&out, &n, nullptr, 0));
    EXPECT_EQ(0, in->getNextOffset());
    in->remove();

    // A remainder alone, then joined with the pending text.
    const char rest[] = "ab";
    EXPECT_EQ(0, in->getText(&out, &n, rest, 2));
    // A remainder with nothing to join comes back as the caller's own pointer, without a copy.
    EXPECT_EQ(rest, out);
    in->addText("cde", 3, 0x60000);
    EXPECT_EQ(0, in->getText(&out, &n, rest, 2));
    EXPECT_EQ(5u, n);
    EXPECT_STREQ("abcde", out);
    // The joined buffer may hold the remainder itself.
    in->addText("fg", 2, 0x60000);
    // out + 3 points at "de" inside the joined "abcde", so the remainder overlaps the buffer being
    // rebuilt and has to survive that.
    EXPECT_EQ(0, in->getText(&out, &n, out + 3, 2));
    EXPECT_STREQ("defg", out);

    // Pending text in another code set: the remainder goes first alone.
    in->addText("xy", 2, 0x60100);
    // Bytes of two code sets must not be joined. Result 4 hands back the remainder under the old
    // code set, and only the next call switches to 0x60100 and delivers "xy".
    EXPECT_EQ(4, in->getText(&out, &n, rest, 2));
    EXPECT_EQ(rest, out);
    EXPECT_EQ(0x60000u, p.getCodeSet());
    EXPECT_EQ(0, in->getText(&out, &n, nullptr, 0));
    EXPECT_EQ(0x60100u, p.getCodeSet());
    EXPECT_EQ(2u, n);
}

TEST(RomInputManager, MarksAtOnePositionComeOutTogether) {
    RomInstParam p(nullptr);
    Romanizer conv(&p);
    for (int i = 0; i < 3; ++i) conv.insertIndex();
    OutputBuffer out;
    EXPECT_EQ(0, conv.outputIndexOrParam(out, 0));
    EXPECT_STREQ(" `ui `ui `ui", out.text());
    // The result is 0 with or without marks to write, so it does not tell whether output was
    // added.
    EXPECT_EQ(0, conv.outputIndexOrParam(out, 0));
}

}  // namespace
