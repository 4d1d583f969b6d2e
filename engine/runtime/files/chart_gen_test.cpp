// Frame generation over a time range.
#include <gtest/gtest.h>

#include <string>

#include <rulix/chart_gen.h>
#include "rulix_io_test_util.h"

namespace {

// Generates frames over a chart of twelve time units and checks the lines written, the settings
// refused and the agreement of durcalc's two ways of measuring. GenChart builds the chart, field
// list and output once; run() empties the output and covers L() to R(), so a test can alter
// settings between runs.
struct GenChart : IoChart {
    DynaBuf *fields = nullptr;
    RulixGenSettings settings{};
    DynaBuf *out = nullptr;
    int lf = -1;
    GenChart() {
        // Ms 4 and 8; F0 100 and 200 on the same syncs.
        auto ms = fill(stm::Ms, {4, 8});
        vproj_r(rx, ms[1], L(), stm::F0);
        tok(stm::F0, L(), ms[1], 100);
        tok(stm::F0, ms[1], R(), 200);
        fields = buffer();
        // One group: stream F0 with one field, number 0. The buffer's length delimits the list, so
        // the zero byte is data.
        const char list[] = {1, stm::F0, 1, 0};
        for (char ch : list) dynaBufAddChar(fields, ch, 1);
        settings = RulixGenSettings{5, stm::Ms, 0, fields, 7};
        lf = output("frames", &out);
    }
    int run() {
        PointerRegister a = plain(L()), b = plain(R());
        dynaBufReset(out);
        return vgen(rx, &a, &b, &settings, lf);
    }
};

// Collects the first column of each line. Every line must end in a newline, since the scan resumes
// one past it.
std::string steps(const std::string &text) {
    std::string s;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        s += text.substr(pos, text.find(' ', pos) - pos) + ";";
        pos = nl + 1;
    }
    return s;
}

}  // namespace

TEST(FrameGeneration, TwelveWithStepFiveGivesFiveFiveTwo) {
    GenChart c;
    ASSERT_EQ(c.run(), 1);
    std::string text = IoChart::str(c.out);
    // Frames start at 0, 5 and 10. The first token ends at 4, so the last two frames take 200, and
    // the last step is the remainder 2.
    EXPECT_EQ(steps(text), "5;5;2;") << text;
    // Two columns per line: the step, then the F0 value.
    EXPECT_EQ(text, "5 100 \n5 200 \n2 200 \n");
}

TEST(FrameGeneration, TimeColumnLastAndBadSettings) {
    GenChart c;
    c.settings.column = 1;
    ASSERT_EQ(c.run(), 1);
    std::string text = IoChart::str(c.out);
    size_t nl = text.find('\n');
    std::string first = text.substr(0, nl);
    EXPECT_EQ(first.substr(first.size() - 2), "5 ") << text;
    c.settings.frame_step = 0;  // would never end
    EXPECT_EQ(c.run(), 0);
    c.settings.frame_step = -3;
    EXPECT_EQ(c.run(), 0);
    c.settings.frame_step = 5;
    // vgen wants all three low bits set, and 3 lacks one, so it refuses although settings.fields
    // is still filled.
    c.settings.flags = 3;  // no field list
    EXPECT_EQ(c.run(), 0);
}

TEST(FrameGeneration, IncrementalDurationAgreesWithDirect) {
    GenChart c;
    auto syncs = std::vector<RObj>{c.L(), VRSYNC(c.rx, c.L(), stm::Ms), c.R()};
    // The record is carried through all the loops, so each incremental call builds on the span
    // left by the one before; the direct call leaves it untouched.
    RulixDurRecord rec{c.L(), c.L(), 0};
    for (int from = 0; from < 3; from++)
        for (int to = from; to < 3; to++)
            for (int32_t off : {0, 1, 3}) {
                PointerRegister a = c.tv(syncs[from], stm::Ms, 0),
                                b = c.tv(syncs[to], stm::Ms, to == 2 ? -off : off);
                int32_t direct = durcalc(c.rx, &a, &b, stm::Ms, &rec, 1);
                int32_t inc = durcalc(c.rx, &a, &b, stm::Ms, &rec, 0);
                EXPECT_EQ(inc, direct) << from << " " << to << " " << off;
            }
}
