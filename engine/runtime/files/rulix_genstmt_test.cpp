#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <rulix/chart_gen.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_scan.h>
#include "rulix_io_test_util.h"

namespace {

VarStruct ptr(RObj sync) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.sval = -1;
    v.value.p = rxAddr(sync);
    return v;
}

}  // namespace

TEST(RulixStmt, GenerationSettingsAndListing) {
    IoChart c;
    auto ms = c.fill(stm::Ms, {12});
    c.tok(stm::F0, c.L(), c.R(), 100);
    DynaBuf *out = nullptr;
    int lf = c.output("frames", &out);
    EXPECT_EQ(gen_copy(c.rx), 245);  // the default record is not complete
    VarStruct step{};
    step.kind = VK_LONG;
    step.value.l = 5;
    gendef_framedur(c.rx, &step);
    gendef_timestm(c.rx, stm::Ms);
    EXPECT_EQ(gen_copy(c.rx), 245);
    const unsigned char list[] = {1, stm::F0, 1, 0};
    gendef_params(c.rx, 0, 4, list);
    EXPECT_EQ(gen_copy(c.rx), 0);
    VarStruct a = ptr(c.L()), b = ptr(c.R());
    lpta_rpta_loadp(c.rx, &a, &b);
    generate(c.rx, lf);
    std::string text = IoChart::str(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(test_eof(c.rx, lf), 1);  // open for output
    rulixGenSettingsDelete(c.rx);
}
