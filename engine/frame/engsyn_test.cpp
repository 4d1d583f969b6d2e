/*
 * Tests the engine entries on one thread with small procedures that copy lines from the input to
 * the phoneme output. They pin down the error code each entry leaves and how long it lasts, which
 * input and output survive a restart, and how reads keep to the caller's buffer. Procedures that
 * call back into a text entry show the busy refusal, with results kept in globals because a
 * procedure can return only its own result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engsyn_test_util.h"

using engsyn_test::Engine;

namespace {

int g_inner = 0, g_innerCode = 0;
int reenter(Rulix_This_Struct *self) {
    g_inner = engsynProcessSentences(self, "inner\n");
    g_innerCode = getEngsynError(self);
    return 0;
}

// -1 stands for no index reported yet; the test inserts index 5.
int g_reported = -1;
int reenterRemaining(Rulix_This_Struct *self) {
    g_inner = engsynProcessRemaining(self, "inner\n");
    g_innerCode = getEngsynError(self);
    return 0;
}

int raise(Rulix_This_Struct *self) {
    rulixRaiseError(self, "test");
}

}  // namespace

TEST(Engsyn, StartAndEndOnceEach) {
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    EXPECT_EQ(getEngsynError(e.rx), 0);
    // The constructor of Engine has already started the instance, so this is the second start.
    EXPECT_EQ(engsynStart(e.rx), 1);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_START_FAILED);
    // The end has its own mark and clears the code of the refused start, hence 0.
    EXPECT_EQ(engsynEnd(e.rx), 0);
    EXPECT_EQ(engsynEnd(e.rx), 1);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_END_REPEATED);
}

TEST(Engsyn, AbsentOrFailingProceduresAnswerRuleFailure) {
    const struct {
        RuleProcedure start;
        RuleProcedure sentences;
        int32_t startCode, textCode;
    } cases[] = {
        // Text entries keep a code set before them.
        {nullptr, engsyn_test::copyLine, ENGINE_RULE_FAILED, ENGINE_RULE_FAILED},
        {engsyn_test::succeed, nullptr, ENGINE_OK, ENGINE_RULE_FAILED},
        {engsyn_test::succeed, raise, ENGINE_OK, ENGINE_RULE_FAILED},
    };
    for (const auto &c : cases) {
        // Not started yet, so the procedures can be replaced before the start procedure runs.
        Engine e(false);
        ASSERT_NE(e.rx, nullptr);
        e.procs.start = c.start;
        e.procs.process_sentences = c.sentences;
        EXPECT_EQ(engsynStart(e.rx), c.startCode ? 1 : 0);
        EXPECT_EQ(getEngsynError(e.rx), c.startCode);
        EXPECT_EQ(engsynProcessSentences(e.rx, "a\n"), c.textCode ? 1 : 0);
        int32_t start = -1, end = -1;
        EXPECT_EQ(engsynGetLastError(e.rx, &start, &end), c.textCode);
        // Both variables begin at -1, so a 0 shows that the range was really written.
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 0);
    }
    // A start that failed cannot be retried.
    Engine e(false);
    e.procs.start = nullptr;
    EXPECT_EQ(engsynStart(e.rx), 1);
    e.procs.start = engsyn_test::succeed;
    // The good procedure is not run: the first attempt already marked the instance as started,
    // which is why the code is ENGINE_START_FAILED and not ENGINE_RULE_FAILED.
    EXPECT_EQ(engsynStart(e.rx), 1);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_START_FAILED);
}

TEST(Engsyn, TextsFollowLinesLeftUnread) {
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    // Each sentence call copies one line, so the output lags behind the input: this call copies
    // "a", the next adds "c" and copies "b", the null text copies "c", and the last call copies
    // "d".
    EXPECT_EQ(engsynProcessSentences(e.rx, "a\nb\n"), 0);
    EXPECT_EQ(engsynProcessSentences(e.rx, "c\n"), 0);
    EXPECT_EQ(engsynProcessSentences(e.rx, nullptr), 0);
    EXPECT_EQ(engsynProcessRemaining(e.rx, "d\n"), 0);
    EXPECT_EQ(e.drain(), "a \nb \nc \nd \n");
}

TEST(Engsyn, RestartEmptiesTheInputLeftInTheMainLink) {
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    EXPECT_EQ(engsynProcessSentences(e.rx, "a\nb\nc\n"), 0);
    // The first call copied "a" and left "b" and "c" in the main link. The restart drops those
    // two, but "a" is already in the output and can still be read.
    EXPECT_EQ(engsynFlush(e.rx, 0), 0);
    EXPECT_EQ(engsynProcessRemaining(e.rx, nullptr), 0);
    EXPECT_EQ(e.drain(), "a \n");
}

TEST(Engsyn, ReenteredTextEntryIsBusy) {
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    e.procs.process_sentences = reenter;
    // The outer procedure itself answers 0; the 1 comes from the busy code that the inner call
    // recorded on the same instance.
    EXPECT_EQ(engsynProcessSentences(e.rx, "outer\n"), 1);
    EXPECT_EQ(g_inner, 1);
    EXPECT_EQ(g_innerCode, ENGINE_BUSY);
    // The code stays until a restart clears it; the procedure still runs.
    EXPECT_EQ(engsynProcessRemaining(e.rx, nullptr), 1);
    EXPECT_EQ(engsynRestart(e.rx), 0);
    EXPECT_EQ(engsynProcessRemaining(e.rx, "x\n"), 0);
    // "outer" was never read by the reentering procedure, so the call with the null text copied it
    // before the restart. "inner" is missing because the busy test comes before the text is moved.
    EXPECT_EQ(e.drain(), "outer \nx \n");
}

TEST(Engsyn, NoLinkBeforeStartAndAfterClose) {
    Engine idle(false);
    ASSERT_NE(idle.rx, nullptr);
    EXPECT_EQ(engsynProcessSentences(idle.rx, "a\n"), 1);
    EXPECT_EQ(getEngsynError(idle.rx), ENGINE_NO_LINK);
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    EXPECT_EQ(engsynProcessSentences(e.rx, "a\nb\n"), 0);
    EXPECT_EQ(engsynClose(e.rx), 0);
    // Closing took the main link away, so the entry reports ENGINE_NO_LINK and "b", left unread
    // before, is gone as well.
    EXPECT_EQ(engsynProcessRemaining(e.rx, "a\n"), 1);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_NO_LINK);
    EXPECT_EQ(engsynRestart(e.rx), 1);
    EXPECT_EQ(engsynClose(e.rx), 0);
}

TEST(Engsyn, AbortGivesWayToTheRuleFailure) {
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    EXPECT_EQ(engsynSetAbort(e.rx), 0);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_ABORTED);
    // The text entry does not clear the raised rule error first. The procedure runs, the error is
    // found afterwards, and its code replaces ENGINE_ABORTED.
    EXPECT_EQ(engsynProcessSentences(e.rx, "a\n"), 1);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_RULE_FAILED);
}

// A read moves up to its room of characters and writes nothing past the
// room: the zero only when it fits, the count gives the length.
TEST(Engsyn, ReadsStayWithinTheRoom) {
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    engsynProcessSentences(e.rx, "abc\n");
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    int n = -1;
    EXPECT_EQ(engsynReadPhonemes(e.rx, buf, 0, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(std::string(buf, sizeof buf), "########");
    EXPECT_EQ(engsynReadPhonemes(e.rx, buf, 2, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::string(buf, sizeof buf), "ab######");
    // The rest ("c", a space, a newline) is short of the room: a zero ends it.
    EXPECT_EQ(engsynReadPhonemes(e.rx, buf, 4, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string("c \n\0####", 8));
    EXPECT_EQ(engsynReadConSprs(e.rx, buf, 7, &n), 0);
    EXPECT_EQ(n, 0);
    // The error link is empty: an empty message.
    EXPECT_EQ(engsynReadErrorMessage(e.rx, buf, 7, &n), 0);
    EXPECT_EQ(n, 0);
}

// A long line read in pieces of the room: every piece but the last fills
// the room, none writes past it, and the pieces make the line whole.
TEST(Engsyn, LongLineReadInPiecesOfTheRoomComesOutWhole) {
    std::string line;
    for (int i = 0; i < 5000; i++) line += static_cast<char>('a' + i % 26);
    for (int room : {1, 4, 333, 4096}) {
        SCOPED_TRACE(room);
        Engine e;
        ASSERT_NE(e.rx, nullptr);
        ASSERT_EQ(engsynProcessSentences(e.rx, (line + "\n").c_str()), 0);
        // Eight places more than the room, filled with '#' before each read, show any write past
        // the end.
        std::vector<char> buf(static_cast<size_t>(room) + 8);
        std::string whole;
        // The output is 5000 letters, a space and a newline, 5002 characters. A room of 1 takes
        // 5002 full reads and one empty one, so 6000 rounds are enough and still end a read that
        // never runs short.
        for (int round = 0; round < 6000; round++) {
            std::fill(buf.begin(), buf.end(), '#');
            int n = -1;
            ASSERT_EQ(engsynReadPhonemes(e.rx, buf.data(), room, &n), 0);
            ASSERT_GE(n, 0);
            ASSERT_LE(n, room);
            for (size_t i = static_cast<size_t>(room); i < buf.size(); i++) ASSERT_EQ(buf[i], '#');
            whole.append(buf.data(), static_cast<size_t>(n));
            if (n < room) break;
        }
        EXPECT_EQ(whole, line + " \n");
    }
}

TEST(Engsyn, BusyRemainingStillReleasesDelayedIndices) {
    Engine e;
    ASSERT_NE(e.rx, nullptr);
    e.procs.process_sentences = reenterRemaining;
    ASSERT_EQ(engsynSetSynthToCallback(
                  e.rx, [](int, int32_t *, void *) { return 0; }, nullptr),
              0);
    g_reported = -1;
    engsynRegisterIndexCallback(
        e.rx,
        [](int32_t v, void *) {
            g_reported = v;
            return 0;
        },
        nullptr);
    // With a delay of 500 the index is held back, so nothing may be reported yet.
    ASSERT_EQ(engsynInsertDelayedSynthesisIndex(e.rx, 5, 500), 0);
    EXPECT_EQ(g_reported, -1);
    engsynProcessSentences(e.rx, "outer\n");
    EXPECT_EQ(g_inner, 1);
    EXPECT_EQ(g_innerCode, ENGINE_BUSY);
    // The inner engsynProcessRemaining was refused as busy, yet it still released the delayed
    // indices, and index 5 arrived.
    EXPECT_EQ(g_reported, 5);
}
