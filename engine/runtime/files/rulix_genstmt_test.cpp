/*
 * Exercises the frame generator through two records of settings kept per instance, a default one
 * and a current one. The cases set a frame step, a time stream and a parameter list, copy the
 * default record to the current one or fill the current one directly, and list frames into a text
 * buffer once the two pointer registers are loaded. Two further cases drive the same records
 * through a parsed command hung on the instance, checking it against the statements and on input
 * it must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <rulix/chart_gen.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_scan.h>
#include <rulix/rulix_start.h>
#include "rulix_io_test_util.h"

namespace {

// Wraps a sync in a pointer variable, the form lpta_rpta_loadp is given here. A selector of -1
// stands for no field chosen.
VarStruct ptr(RObj sync) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.sval = -1;
    v.value.p = rxAddr(sync);
    return v;
}

}  // namespace

// Builds the default record one setting at a time: gen_copy answers 245 until step, stream and
// parameter list are all present, then 0. The copy has to precede generate, which works from the
// current record.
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
    // A stretch of 12 at step 5 holds frames at 0, 5 and 10, hence three lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(test_eof(c.rx, lf), 1);  // open for output
    rulixGenSettingsDelete(c.rx);
}

// The reset before a run leaves neither record set, whatever the run
// before set: the copy answers as on a fresh instance.
TEST(RulixStmt, ResetBeforeARunClearsWhatWasSet) {
    IoChart c;
    VarStruct step{};
    step.kind = VK_LONG;
    step.value.l = 5;
    const unsigned char list[] = {1, stm::F0, 1, 0};
    for (int run = 0; run < 2; run++) {
        gendef_framedur(c.rx, &step);
        gendef_timestm(c.rx, stm::Ms);
        gendef_params(c.rx, 0, 4, list);
        ASSERT_EQ(gen_copy(c.rx), 0) << run;
        ASSERT_EQ(vinitrun(c.rx), 1);
        EXPECT_EQ(c.rx->ccode->gen_settings[0].flags, 0) << run;
        EXPECT_EQ(c.rx->ccode->gen_settings[1].flags, 0) << run;
        EXPECT_EQ(gen_copy(c.rx), 245) << run;
        // One setting after the reset must show one flag; a bit left over from the earlier
        // gen_copy would make the value differ.
        gencur_timestm(c.rx, stm::Ms);
        EXPECT_EQ(c.rx->ccode->gen_settings[1].flags, GEN_STREAM_SET) << run;
    }
    rulixGenSettingsDelete(c.rx);
}

namespace {

// The settings a record holds, to compare two instances.
struct Held {
    int32_t step;
    int stream, column, flags;
    std::string fields;
    bool operator==(const Held &o) const {
        return step == o.step && stream == o.stream && column == o.column && flags == o.flags &&
               fields == o.fields;
    }
};

// Copies the field bytes out of the buffer, because two instances hold separate buffers and
// comparing their pointers would tell nothing. A record without a buffer reads as an empty string.
Held held(Rulix_This_Struct *rx, int which) {
    const RulixGenSettings &g = rx->ccode->gen_settings[which];
    std::string f = g.fields ? std::string(dynaBufContents(g.fields), dynaBufLength(g.fields)) : "";
    return {g.frame_step, g.time_stream, g.column, g.flags, f};
}

}  // namespace

// The helpers of a parsed command give each record what the statements
// give it, and list the same frames into the command's file.
TEST(RulixStmt, CommandHelpersDoWhatTheStatementsDo) {
    const unsigned char list[] = {1, stm::F0, 1, 0};
    for (int code : {RULIX_GENCMD_DEFAULT, RULIX_GENCMD_CURRENT}) {
        SCOPED_TRACE(code);
        const int which = code == RULIX_GENCMD_DEFAULT ? 0 : 1;
        IoChart byStatement, byCommand;
        DynaBuf *outStatement = nullptr, *outCommand = nullptr;
        for (IoChart *c : {&byStatement, &byCommand}) {
            c->fill(stm::Ms, {12, 7});
            c->tok(stm::F0, c->L(), c->R(), 100);
        }
        int lfStatement = byStatement.output("frames", &outStatement);
        int lfCommand = byCommand.output("frames", &outCommand);

        // The step is a short here, so its value sits in sval and not in value.l as in the cases
        // above.
        VarStruct step{};
        step.kind = VK_SHORT;
        step.sval = 5;
        (which ? gencur_framedur : gendef_framedur)(byStatement.rx, &step);
        (which ? gencur_timestm : gendef_timestm)(byStatement.rx, stm::Ms);
        (which ? gencur_params : gendef_params)(byStatement.rx, 1, 4, list);

        RulixGenCommand cmd{code, 5, static_cast<uint8_t>(stm::Ms), 1, 4, list, lfCommand};
        // The instance keeps a bare pointer to this local, so it is set back to null before cmd
        // goes out of scope.
        byCommand.rx->ccode->gen_command = &cmd;
        EXPECT_EQ(vgen_frame(byCommand.rx), 0);
        EXPECT_EQ(vgen_time(byCommand.rx), 0);
        EXPECT_EQ(vgen_params(byCommand.rx), 0);
        EXPECT_TRUE(held(byCommand.rx, which) == held(byStatement.rx, which));
        // 7 is 1 + 2 + 4, one bit each for step, stream and parameter list.
        EXPECT_EQ(held(byCommand.rx, which).flags, 7);
        EXPECT_EQ(held(byCommand.rx, 1 - which).flags, 0);  // the other record untouched

        if (which == 0) {
            EXPECT_EQ(gen_copy(byStatement.rx), 0);
            EXPECT_EQ(vgen_copy(byCommand.rx), 0);
            EXPECT_TRUE(held(byCommand.rx, 1) == held(byStatement.rx, 1));
        }
        for (IoChart *c : {&byStatement, &byCommand}) {
            VarStruct a = ptr(c->L()), b = ptr(c->R());
            lpta_rpta_loadp(c->rx, &a, &b);
        }
        generate(byStatement.rx, lfStatement);
        EXPECT_EQ(vgenerate(byCommand.rx), 0);
        const std::string frames = IoChart::str(outStatement);
        // 12 + 7 = 19 at step 5 holds frames at 0, 5, 10 and 15, hence four lines.
        EXPECT_EQ(std::count(frames.begin(), frames.end(), '\n'), 4) << frames;
        EXPECT_EQ(IoChart::str(outCommand), frames);
        byCommand.rx->ccode->gen_command = nullptr;
        rulixGenSettingsDelete(byStatement.rx);
        rulixGenSettingsDelete(byCommand.rx);
    }
}

// What a command cannot give fails with 245 and raises no rule error.
TEST(RulixStmt, CommandHelpersRefuseWhatTheyCannotTake) {
    IoChart c;
    c.fill(stm::Ms, {12});
    EXPECT_EQ(vgen_frame(c.rx), 245);  // no command
    EXPECT_EQ(vgenerate(c.rx), 245);
    RulixGenCommand cmd{RULIX_GENCMD_CURRENT, 70000, 10, 0, 0, nullptr, 0};
    c.rx->ccode->gen_command = &cmd;
    EXPECT_EQ(vgen_frame(c.rx), 0);
    EXPECT_EQ(c.rx->ccode->gen_settings[1].frame_step, 4464);  // kept as a short: 70000 - 65536
    EXPECT_EQ(vgen_time(c.rx), 245);                           // no stream 10
    cmd.count = 3;
    EXPECT_EQ(vgen_params(c.rx), 245);  // three bytes, none given
    EXPECT_EQ(vgen_copy(c.rx), 245);    // the default record is empty
    // With the registers loaded, the incomplete current record is what is left to make vgenerate
    // fail.
    VarStruct a = ptr(c.L()), b = ptr(c.R());
    lpta_rpta_loadp(c.rx, &a, &b);
    EXPECT_EQ(vgenerate(c.rx), 245);  // the current record is not complete
    EXPECT_EQ(c.rx->ccode->rule_error.load(), 0);
    c.rx->ccode->gen_command = nullptr;
    rulixGenSettingsDelete(c.rx);
}
