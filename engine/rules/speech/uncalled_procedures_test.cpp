// The acoustic passes' procedures that no rule calls: each succeeds and
// leaves everything as it was (the chart, the tracks, the output, the
// rule's error flag) on a loaded syllable.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <klatt/synth_driver.h>

#include "acoustic_test_util.h"

namespace {

using acoustic_test::Span;

// What a caller could see: the chart's objects and the breakpoints of
// every track.
std::string state(acoustic_test::Rig &r) {
    std::string s;
    for (int st : {stm::phone, stm::syllable, stm::word}) {
        int n = 0;
        for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, st); o;
             o = rxRightOf(r.rx, o, st))
            n++;
        s += std::to_string(n) + " ";
    }
    DlangState *d = static_cast<DlangState *>(r.rx->synth);
    for (int t = 0; d && t < streamArrayCount(d); ++t)
        s += std::to_string(d->tracks->arrays[t].size());
    return s + " error " + std::to_string(r.rx->ccode->rule_error.load());
}

TEST(UncalledSpeechProcedures, EachSucceedsAndChangesNothing) {
    VarStruct value{};
    value.kind = VK_SHORT;
    value.sval = 140;
    const struct {
        const char *what;
        std::function<int(Rulix_This_Struct *)> call;
    } rows[] = {
        {"extend_vals", extend_vals},
        {"print_F_trans", [&](Rulix_This_Struct *rx) { return print_F_trans(rx, &value); }},
        {"print_streamarrays_from_rulix", print_streamarrays_from_rulix},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        acoustic_test::Rig r;
        ASSERT_TRUE(r.load({{"_n", 60}, {"_i", 120}}, {Span{"syllable", 0, 2, 1}})) << r.error;
        addStreamArrayPtVal(static_cast<DlangState *>(r.rx->synth), 1, 500, 20);
        const std::string before = state(r);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = row.call(r.rx);
        const std::string printed =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(state(r), before);
        EXPECT_EQ(value.sval, 140);
    }
}

}  // namespace
