// The engine frame's procedures that nothing calls yet, each called as a
// caller would and held to what it does: the error record's catch and
// range, the link's tear-down, a queue's copy, the silent track print and
// the cleared vector.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <klatt/klatt.h>
#include <klatt/param_tracks.h>
#include <klatt/rule_calls.h>
#include <klatt/synth_driver.h>
#include <mandarin/engine_link.h>

#include "engsyn_test_util.h"

namespace {

using engsyn_test::Engine;

// The error record as "code start..end".
std::string record(Rulix_This_Struct *rx) {
    int32_t s = -1, e = -1;
    getEngsynErrorRange(rx, &s, &e);
    return std::to_string(getEngsynError(rx)) + " " + std::to_string(s) + ".." + std::to_string(e);
}

// A queue's copy as "n: increment/value ...".
std::string copied(const TimeValueQueue &q) {
    int n = -1;
    TimeValuePair_tag *out = q.getElements(&n);
    if (!out) return "null";
    std::string s = std::to_string(n) + ":";
    for (int i = 0; i < n; ++i)
        s += " " + std::to_string(out[i].increment) + "/" + std::to_string(out[i].value);
    std::free(out);
    return s;
}
void push(TimeValueQueue &q, int increment, int value) {
    q.push({static_cast<uint16_t>(increment), static_cast<int16_t>(value)});
}

struct Row {
    const char *what;
    std::function<std::string()> run;
    const char *expected;
};

TEST(UncalledFrameProcedures, EachDoesWhatItsCallerWouldGet) {
    const Row rows[] = {
        // The catch clears the code, not the range nor the rule's flag.
        {"catchEngsynError",
         [] {
             Engine e;
             setEngsynError(e.rx, ENGINE_START_FAILED);
             setEngsynErrorRange(e.rx, 3, 9);
             e.rx->ccode->rule_error.store(1);
             catchEngsynError(e.rx);
             return record(e.rx) + " flag " + std::to_string(e.rx->ccode->rule_error.load()) +
                    " check " + std::to_string(checkEngsynError(e.rx));
         },
         "0 3..9 flag 1 check 0"},
        {"catchEngsynError, no instance",
         [] {
             catchEngsynError(nullptr);
             return std::string("ok");
         },
         "ok"},
        {"setEngsynErrorRange",
         [] {
             Engine e;
             const std::string before = record(e.rx);
             setEngsynErrorRange(e.rx, 12, -4);
             return before + ", " + record(e.rx);
         },
         "0 0..0, 0 12..-4"},
        // Before the link exists the range is not kept.
        {"setEngsynErrorRange, no link",
         [] {
             Engine e(false);
             EngineLinkState *st = e.rx->link;
             e.rx->link = nullptr;
             setEngsynErrorRange(e.rx, 5, 6);
             const std::string r = record(e.rx);
             e.rx->link = st;
             return r;
         },
         "-1 0..0"},
        // Tear-down leaves the link's files and record as they were: the
        // instance still speaks through them.
        {"ulxlink_delete",
         [] {
             Engine e;
             ulxlink_new(e.rx);
             setEngsynErrorRange(e.rx, 1, 2);
             ulxlink_delete(e.rx);
             ulxlink_delete(nullptr);
             EngineLinkState *st = e.rx->link;
             const bool files =
                 st->link_class.read == ulxLinkFileRead && st->dialog_class.read == dialogFileRead;
             const int r = engsynProcessSentences(e.rx, "ab\n");
             return std::string(files ? "files" : "no files") + " " + record(e.rx) + " " +
                    std::to_string(r) + " " + e.drain();
         },
         "files 0 1..2 0 ab \n"},
        {"getElements, empty", [] { return copied(TimeValueQueue(4)); }, "0:"},
        // Wrapped round the end of its room, then grown: queue order.
        {"getElements, wrapped",
         [] {
             TimeValueQueue q(4);
             TimeValuePair_tag x{};
             push(q, 1, 10);
             push(q, 2, -20);
             push(q, 3, 30);
             q.pop(&x);
             q.pop(&x);
             push(q, 4, 40);
             push(q, 5, 50);
             const std::string wrapped = copied(q);
             push(q, 6, 60);
             push(q, 7, 70);
             return wrapped + ", " + copied(q) + " size " + std::to_string(q.size());
         },
         "3: 3/30 4/40 5/50, 5: 3/30 4/40 5/50 6/60 7/70 size 5"},
        // Prints nothing and leaves the tracks alone.
        {"printAllStreamArrays",
         [] {
             Rulix_This_Struct self{};
             DlangState *st = nullptr;
             if (dlang_new(&st, &self) != 0) return std::string("no state");
             self.synth = st;
             initStreamArrays(&self);
             addStreamArrayPtVal(st, 1, 500, 20);
             testing::internal::CaptureStdout();
             testing::internal::CaptureStderr();
             const int r = printAllStreamArrays();
             const std::string out =
                 testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
             int32_t t = -1, v = -1;
             const int next = arrayStreamNextVal(st, 1, &t, &v);
             dlang_delete(&st);
             return std::to_string(r) + " [" + out + "] " + std::to_string(next) + " " +
                    std::to_string(t) + "/" + std::to_string(v);
         },
         "0 [] 1 20/500"},
        // Clears its count of floats, not one more.
        {"clr_vector",
         [] {
             float v[5] = {1.5f, -2.0f, 3.25f, 4.0f, 7.0f};
             clr_vector(v, 4);
             clr_vector(v + 4, 0);
             std::string s;
             for (float f : v) s += std::to_string(static_cast<int>(f * 4)) + " ";
             return s;
         },
         "0 0 0 0 28 "},
    };
    for (const Row &r : rows) EXPECT_EQ(r.run(), r.expected) << r.what;
}

}  // namespace
