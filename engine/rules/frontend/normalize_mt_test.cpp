// Two instances normalising on two threads each leave the chart they leave
// alone.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "driver_test_util.h"

using namespace univ_test;

namespace {

// A character-name stand-in that marks what it was asked to name (the
// mark shows as a backslash before the character in the print).
int markNamed(Rulix_This_Struct *rx, VarStruct *const *a) {
    RObj t = univ::tokenLeftOf(rx, stm::inp, univ::ptrOf(*a[1]));
    if (t) rulixPutField(stm::inp, fld::inp::afterslash, TFLDS(t), val::inp_afterslash::yes);
    return 0;
}

// The chart after reading: text without a sentence mark waits in it for
// the next call.
std::string run(const std::string &text) {
    Rig r(false);
    r.plugins.hook[hook::char_name] = {markNamed, markNamed};
    // Chinese holds for every token (Latin letters would turn English).
    r.plugins.service[svc::set_foreign_word_vals] = nullptr;
    if (engsynStart(r.rx) != 0) return "not started";
    if (r.sentences(text) != 0) return "failed";
    return inpText(r.rx);
}

}  // namespace

TEST(NormalizeThreads, TwoInstancesGiveTheChartTheyGiveAlone) {
    const std::string a = "ni hao `` \\\\` 123 abc, x\x95y. Next one",
                      b = "The `[h@l] quick, red fox. Jumps";
    const std::string aloneA = run(a), aloneB = run(b);
    // The first sentence went through; the text after it waits.
    ASSERT_EQ(aloneA.substr(0, 4), "Next");
    ASSERT_EQ(aloneB.substr(0, 5), "Jumps");
    std::string gotA, gotB;
    for (int round = 0; round < 20; round++) {
        std::thread ta([&] { gotA = run(a); });
        std::thread tb([&] { gotB = run(b); });
        ta.join();
        tb.join();
        EXPECT_EQ(gotA, aloneA);
        EXPECT_EQ(gotB, aloneB);
    }
}
