// The application queue on one thread: synchronize and poll over paused,
// idle and speaking states, synthesis-done messages, declined messages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <vector>

#include <ulxsynth/appqueue.h>

namespace {

using Clock = std::chrono::steady_clock;

// A callback that answers from a script (0 once the script is used up)
// and records what it was given.
struct Script {
    std::vector<int32_t> answers;
    size_t next = 0;
    std::vector<int32_t> codes;
    std::vector<intptr_t> values;
    std::vector<Clock::time_point> times;
    bool freeStrings = true;  // as the bridge does when it answers 0
};

int32_t scripted(void *, int32_t code, intptr_t value, void *data) {
    Script *s = static_cast<Script *>(data);
    s->codes.push_back(code);
    s->values.push_back(value);
    s->times.push_back(Clock::now());
    int32_t answer = s->next < s->answers.size() ? s->answers[s->next++] : 0;
    if (answer == 0 && s->freeStrings && (code == 13 || code == 14))
        free(reinterpret_cast<void *>(value));
    return answer;
}

// A queue whose taking fails, as with an unusable event.
class BrokenQueue : public VUKappMessageQueue {
public:
    int32_t popMessage(VUKmessage **message, MessageQueueFlag, VUKEvent *) override {
        *message = nullptr;
        return 0;
    }
};

class AppQueue : public ::testing::Test {
protected:
    VUKappMessageQueue q;
    Script script;
    void SetUp() override { q.registerCallback(&q, scripted, &script, 0, nullptr); }
};

intptr_t text(const char *s) {
    return reinterpret_cast<intptr_t>(strdup(s));
}

}  // namespace

TEST_F(AppQueue, SynchronizeAndPollResultsByState) {
    struct Case {
        const char *name;
        int paused;
        int32_t target;
        std::vector<int32_t> queued;  // code 7 with the target's number, or a user code
        std::vector<int32_t> answers;
        int32_t synchronize, poll;
    } cases[] = {
        {"idle", 0, 0, {}, {}, 2, 2},
        {"paused idle", 1, 0, {}, {}, 1, 6},
        {"paused speaking", 1, 1, {7}, {}, 1, 1},
        {"speaking, done", 0, 1, {0, 7}, {}, 4, 4},
        {"aborted", 0, 1, {0, 7}, {-18}, -18, -18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int call = 0; call < 2; call++) {
            VUKappMessageQueue fresh;
            Script s;
            s.answers = c.answers;
            fresh.registerCallback(&fresh, scripted, &s, 0, nullptr);
            fresh.updateSynthNumber(c.target);
            fresh.pauseMessageQueue(c.paused);
            for (int32_t code : c.queued)
                ASSERT_EQ(fresh.postUser(code, code == 7 ? c.target : 5), 1);
            EXPECT_EQ(call == 0 ? fresh.synchronize() : fresh.poll(),
                      call == 0 ? c.synchronize : c.poll);
        }
    }
    // Accepted but nothing spoken yet: still speaking.
    q.updateSynthNumber(1);
    EXPECT_EQ(q.poll(), 3);
    // A queue whose taking fails.
    BrokenQueue broken;
    broken.updateSynthNumber(1);
    EXPECT_EQ(broken.synchronize(), -2);
    EXPECT_EQ(broken.poll(), -2);
}

// A synthesis-done message below the target does not end synchronize, the
// target's does; neither reaches the callback.
TEST_F(AppQueue, OnlyTheTargetsDoneMessageEndsSynchronize) {
    q.updateSynthNumber(2);
    ASSERT_EQ(q.postUser(ULXMSG_SYNTH_DONE, 1), 1);
    ASSERT_EQ(q.postUser(ULXMSG_INDEX, 42), 1);
    ASSERT_EQ(q.postUser(ULXMSG_SYNTH_DONE, 2), 1);
    ASSERT_EQ(q.postUser(ULXMSG_INDEX, 43), 1);  // after the end: stays queued
    EXPECT_EQ(q.synchronize(), 4);
    EXPECT_EQ(script.codes, (std::vector<int32_t>{ULXMSG_INDEX}));
    EXPECT_EQ(script.values, (std::vector<intptr_t>{42}));
    EXPECT_EQ(q.getSynthNumberReached(), 2);
    EXPECT_EQ(q.synchronize(), 2);
    // poll: the same, one call at a time.
    q.updateSynthNumber(4);
    ASSERT_EQ(q.postUser(ULXMSG_SYNTH_DONE, 3), 1);
    EXPECT_EQ(q.poll(), 3);  // index 43 and the older done message
    ASSERT_EQ(q.postUser(ULXMSG_SYNTH_DONE, 4), 1);
    EXPECT_EQ(q.poll(), 4);
    EXPECT_EQ(script.codes, (std::vector<int32_t>{ULXMSG_INDEX, ULXMSG_INDEX}));
}

// Declined twice, then taken: three calls about 30 ms apart in one call of
// synchronize.
TEST_F(AppQueue, DeclinedMessageIsOfferedAgainEvery30ms) {
    script.answers = {-1, -1, 0};
    q.updateSynthNumber(1);
    ASSERT_EQ(q.postUser(ULXMSG_SAMPLES, 2000), 1);
    ASSERT_EQ(q.postUser(ULXMSG_SYNTH_DONE, 1), 1);
    EXPECT_EQ(q.synchronize(), 4);
    ASSERT_EQ(script.times.size(), 3u);
    for (int i = 1; i < 3; i++) {
        auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(script.times[i] -
                                                                         script.times[i - 1]);
        EXPECT_GE(gap.count(), 29) << i;
    }
}

// poll parks a declined message: the next poll offers it first (and answers
// 3), later messages wait behind it.
TEST_F(AppQueue, PollOffersTheDeclinedMessageFirst) {
    script.answers = {-1, -1, 0};
    q.updateSynthNumber(1);
    ASSERT_EQ(q.postUser(ULXMSG_PHONEMES, 7), 1);
    ASSERT_EQ(q.postUser(ULXMSG_INDEX, 8), 1);
    ASSERT_EQ(q.postUser(ULXMSG_SYNTH_DONE, 1), 1);
    EXPECT_EQ(q.poll(), 3);
    EXPECT_TRUE(q.hasPendingMessage());
    EXPECT_EQ(q.poll(), 3);  // declined again
    EXPECT_EQ(q.poll(), 3);  // taken now; nothing else in this call
    EXPECT_FALSE(q.hasPendingMessage());
    EXPECT_EQ(script.values, (std::vector<intptr_t>{7, 7, 7}));
    EXPECT_EQ(q.poll(), 4);
    EXPECT_EQ(script.values, (std::vector<intptr_t>{7, 7, 7, 8}));
    // An abort of the pending message keeps it pending.
    script.answers = {-1, -18, 0};
    script.next = 0;
    q.updateSynthNumber(2);
    ASSERT_EQ(q.postUser(ULXMSG_INDEX, 9), 1);
    EXPECT_EQ(q.poll(), 3);
    EXPECT_EQ(q.poll(), -18);
    EXPECT_TRUE(q.hasPendingMessage());
    EXPECT_EQ(q.poll(), 3);
    EXPECT_FALSE(q.hasPendingMessage());
}

// Without a callback messages complete with 0; strings of codes 13 and 14
// are freed by the message unless a callback answered 0 (which freed them).
// Leaks and double frees show under the address sanitizer.
TEST_F(AppQueue, IndexStringsAreFreedExactlyOnce) {
    q.updateSynthNumber(1);
    script.answers = {0, -18};
    ASSERT_EQ(q.postUser(ULXMSG_STRING_INDEX, text("taken by the callback")), 1);
    ASSERT_EQ(q.postUser(ULXMSG_AUDIO_INDEX, text("aborted")), 1);
    EXPECT_EQ(q.synchronize(), -18);
    script.answers = {-1};
    script.next = 0;
    ASSERT_EQ(q.postUser(ULXMSG_STRING_INDEX, text("declined, then stopped")), 1);
    ASSERT_EQ(q.postUser(ULXMSG_AUDIO_INDEX, text("cleared by the stop")), 1);
    EXPECT_EQ(q.poll(), 3);
    q.suspend();
    EXPECT_FALSE(q.hasPendingMessage());
    EXPECT_EQ(q.postUser(ULXMSG_STRING_INDEX, text("refused")), 1);
    q.resume();

    VUKappMessageQueue silent;
    silent.updateSynthNumber(1);
    ASSERT_EQ(silent.postUser(ULXMSG_STRING_INDEX, text("nobody listens")), 1);
    ASSERT_EQ(silent.postUser(ULXMSG_SAMPLES, 10), 1);
    ASSERT_EQ(silent.postUser(ULXMSG_SYNTH_DONE, 1), 1);
    EXPECT_FALSE(silent.callbackRegistered());
    EXPECT_EQ(silent.synchronize(), 4);
    ASSERT_EQ(silent.postUser(ULXMSG_AUDIO_INDEX, text("left in the queue")), 1);
}
