// Eight filter objects on eight threads: the process-wide lock lets one
// token loop run at a time, and every thread gets its own text back.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <ssmlcore/ssmlfilter.h>
#include <ssmlcore/ssmlstate.h>

namespace {

// Runs filters on several threads at once and checks both their texts and that no two handlers
// overlap. Each thread wraps the standard handlers: enter and leave keep a count shared by the
// threads, and g_overlap is set if a handler starts while another is inside. The threads also
// share one environment and the failures vector, where each writes only its own slot.
class Environment : public ULXEnvironment {
public:
    int getVoiceParam(ULXVoiceParam parameter) override { return parameter == 7 ? 92 : -1; }
    int getParam(ULXParam parameter) override {
        return parameter == 9 ? 0x10000 : parameter == 17 ? 1 : -1;
    }
};

std::atomic<int> g_inside{0};
std::atomic<bool> g_overlap{false};

// Wraps the element handlers: each call checks that no other token loop
// is running, then does what the handler does.
struct Guarded {
    SSMLState *state;
};

void enter() {
    // fetch_add returns the count before the add, so anything but 0 means another handler is
    // running. The flag is never cleared, so one overlap fails the test.
    if (g_inside.fetch_add(1) != 0) g_overlap = true;
}

void leave() {
    g_inside.fetch_sub(1);
}

void guardedStart(void *data, const char *name, const char **atts) {
    enter();
    kSSMLElementHandlers.startElement(static_cast<Guarded *>(data)->state, name, atts);
    // Yielding while the count is still raised gives another thread the chance to enter, so a lock
    // that fails to hold is more likely to show.
    std::this_thread::yield();
    leave();
}

void guardedEnd(void *data, const char *name) {
    enter();
    kSSMLElementHandlers.endElement(static_cast<Guarded *>(data)->state, name);
    leave();
}

void guardedText(void *data, char *text, size_t length) {
    enter();
    kSSMLElementHandlers.charData(static_cast<Guarded *>(data)->state, text, length);
    std::this_thread::yield();
    leave();
}

const SSMLHandlers kGuarded = {guardedStart, guardedEnd, guardedText};

TEST(SSMLFilterThreads, EightFiltersAreSerialisedByTheLock) {
    const int kThreads = 8;
    const int kRounds = 200;
    Environment environment;
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &environment, &failures] {
            SSMLFilter *filter = new SSMLFilter();
            filter->setEnvironment(&environment);
            filter->activateFilter();
            // The handlers receive this struct in place of the default m_state, so it must carry
            // the state and outlive the filterText calls.
            Guarded guarded = {filter->getState()};
            filter->setHandlers(&kGuarded, &guarded);
            const std::string word = "thread" + std::to_string(t) + " \xe4\xb8\xad&#233;";
            // The reference &#233; comes back as its UTF-8 bytes C3 A9.
            const std::string expected = "thread" + std::to_string(t) + " \xe4\xb8\xad\xc3\xa9";
            std::string doc = "<speak>";
            for (int i = 0; i < 20; ++i) doc += "<s>" + word + "</s><break/>";
            doc += "</speak>";
            std::string want;
            // Each sentence ends in a pause, then the break writes its own.
            for (int i = 0; i < 20; ++i) want += expected + " `p500 `p500";
            // Stops at the first failure, which keeps its message.
            for (int round = 0; round < kRounds && failures[t].empty(); ++round) {
                char *out = nullptr;
                const int status = filter->filterText(doc.c_str(), &out, false);
                if (status != 0 || !out || want != out)
                    failures[t] = "status " + std::to_string(status) + ": " + (out ? out : "null");
            }
            filter->deleteFilter();
        });
    }
    // After the joins no thread writes to failures any more.
    for (std::thread &th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ("", failures[t]) << "thread " << t;
    EXPECT_FALSE(g_overlap.load());
}

}  // namespace
