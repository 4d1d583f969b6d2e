/*
 * Checks an engine instance from creation through start to deletion. Most tests look at what
 * rulix_new leaves behind: variable tables that point into the instance's own block, private
 * copies of the dictionary descriptors, and flags shared between the sub-states. One test then
 * starts the instance, which binds the descriptors to their key blobs, and resets the rule
 * variables afterwards. The last one deletes null and an instance whose run time has already been
 * taken down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include <klatt/synth_driver.h>
#include <mandarin/dict_tables.h>
#include <mandarin/engine_instance.h>
#include <mandarin/engine_link.h>
#include <rulix/chart.h>
#include <rulix/rulix_logio.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_start.h>

namespace {

// Holds an instance that is created but not started, so the descriptors can still be compared with
// the build's tables.
struct Instance {
    Rulix_This_Struct *rx = rulix_new();
    ~Instance() { rulix_delete(rx); }
};

bool inBlock(Rulix_This_Struct *rx, const void *p) {
    auto *lo = reinterpret_cast<const unsigned char *>(ruleGlobals(rx));
    auto *q = static_cast<const unsigned char *>(p);
    // The end is exclusive: an address just past the block does not count as inside.
    return q >= lo && q < lo + sizeof(RuleGlobals);
}

}  // namespace

TEST(EngineInstance, TablesListEveryVariableOnceWithItsKind) {
    Instance in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    struct Table {
        VarStruct **vars;
        int32_t count;
        int16_t kind;
    } tables[] = {{rx->pointer_vars, rx->n_pointer_vars, VK_POINTER},
                  {rx->long_vars, rx->n_long_vars, VK_LONG},
                  {rx->short_vars, rx->n_short_vars, VK_SHORT},
                  {rx->double_vars, rx->n_double_vars, VK_DOUBLE}};
    // One set serves all the tables, so a variable listed in two of them is caught as well as one
    // listed twice in the same table.
    std::set<const void *> seen;
    int32_t total = 0;
    for (const Table &t : tables) {
        const void *prev = nullptr;
        for (int32_t i = 0; i < t.count; i++) {
            EXPECT_TRUE(inBlock(rx, t.vars[i]));
            EXPECT_EQ(t.vars[i]->kind, t.kind);
            EXPECT_TRUE(seen.insert(t.vars[i]).second);
            // Addresses must rise strictly within a table, which is declaration order for members
            // of one block. The first comparison is against null and holds for any variable.
            EXPECT_LT(prev, static_cast<const void *>(t.vars[i])) << "declaration order";
            prev = t.vars[i];
        }
        total += t.count;
    }
    for (int32_t i = 0; i < rx->n_token_vars; i++) {
        const RulixTokenVarEntry &e = rx->token_vars[i];
        EXPECT_TRUE(inBlock(rx, e.var));
        // Token variables have a loop of their own because their kind is their stream's number and
        // differs from entry to entry.
        EXPECT_EQ(e.var->kind, e.stream);
        ASSERT_GE(e.stream, 0);
        ASSERT_LT(e.stream, stm::kCount);
        EXPECT_EQ(e.length, vstmtbl[e.stream].token_size);
        EXPECT_TRUE(seen.insert(e.var).second);
    }
    total += rx->n_token_vars;
    // No variable was seen twice, so a total equal to the number of declared variables means that
    // none is missing either.
    EXPECT_EQ(total, kRuleVarCount);
    EXPECT_EQ(std::string(kRuleVarNames[0].name), "null_ptr");
    EXPECT_EQ(std::string(kRuleVarNames[1].name), "chart_first");
    EXPECT_EQ(std::string(kRuleVarNames[2].name), "chart_last");
    EXPECT_EQ(rx->left_boundary_var, rx->pointer_vars[1]);
    EXPECT_EQ(rx->right_boundary_var, rx->pointer_vars[2]);
    EXPECT_EQ(rx->left_boundary_var, &ruleGlobals(rx)->chart_first);
    EXPECT_EQ(rx->right_boundary_var, &ruleGlobals(rx)->chart_last);
}

TEST(EngineInstance, HeaderConstantsAndOwnDictionaryCopies) {
    Instance in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(rx->stream_count, stm::kCount);
    EXPECT_EQ(rx->set_dict_count, 515);
    EXPECT_EQ(rx->act_dict_count, 28);
    ASSERT_EQ(rx->program_file_count, kRulixProgramFileCount);
    for (int i = 0; i < kRulixProgramFileCount; i++)
        EXPECT_STREQ(rx->program_files[i], kRulixProgramFiles[i]);
    // The rule program addresses its files by number.
    EXPECT_STREQ(rx->program_files[0], "pgmin");
    EXPECT_STREQ(rx->program_files[6], "wordsin");
    EXPECT_STREQ(rx->program_files[11], "errorout");
    // link_new sets the length to kFrameRecordSize; only the lower bound is checked, which leaves
    // room for a larger record.
    EXPECT_GE(rx->frame_record_length, kFrameRecordSize);
    ASSERT_NE(rx->set_dict_table, vsetdtbl_glob);
    // The copies still match byte for byte because nothing has been bound before the start.
    EXPECT_EQ(std::memcmp(rx->set_dict_table, vsetdtbl_glob, sizeof vsetdtbl_glob), 0);
    ASSERT_NE(rx->act_dict_table, vactdtbl_glob);
    EXPECT_EQ(std::memcmp(rx->act_dict_table, vactdtbl_glob, sizeof vactdtbl_glob), 0);
    EXPECT_EQ(vactdtbl_glob[6].gen_a, 2);  // compounds
    EXPECT_EQ(vactdtbl_glob[0].gen_a, -1);
    // The list is the instance's own, but its entries are the build's shared blobs, so the
    // pointers themselves are compared.
    for (int i = 0; i < 515; i++) EXPECT_EQ(rx->set_dict_list[i], kSetKeyBlobs[i]);
    for (int i = 0; i < 28; i++) EXPECT_EQ(rx->act_dict_list[i], kActEntryBlobs[i]);
    // Scope arrays start with the current reference on the base.
    EXPECT_EQ(rx->fence_list, rx->default_fence_list);
    EXPECT_EQ(rx->fence_index, rx->default_fence_index);
    EXPECT_EQ(rx->pass_flags, rx->default_pass_flags);
}

TEST(EngineInstance, SubStatesShareTheInterruptAndTrackFlags) {
    Instance in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(rx->synth, nullptr);
    ASSERT_NE(rx->link, nullptr);
    EXPECT_EQ(rx->synth->owner, rx);
    // Each flag has one storage place with two users: the interrupt lives in the compiled-code
    // state and the track flag in the link, and the synthesizer points to both.
    EXPECT_EQ(rx->synth->interrupt, &rx->ccode->interrupt);
    EXPECT_EQ(rx->synth->streamArraysCreated, &rx->link->tracks_made);
    // Setting the flag on the rule side must be seen by the synthesizer at once, without anything
    // being copied across, and so must clearing it.
    rx->ccode->interrupt.store(1);
    EXPECT_TRUE(dlangCheckInterrupt(rx->synth));
    rx->ccode->interrupt.store(0);
    EXPECT_FALSE(dlangCheckInterrupt(rx->synth));
}

TEST(EngineInstance, StartBindsDictionariesAndResetZeroesVariables) {
    Instance in;
    Rulix_This_Struct *rx = in.rx;
    ASSERT_NE(rx, nullptr);
    ASSERT_EQ(vukwinMainDLL(rx, 0, nullptr), 1);
    for (int i = 0; i < 515; i++) {
        // Starting has filled in the key pointers, in the instance's copy of the table only.
        EXPECT_EQ(rx->set_dict_table[i].words, kSetKeyBlobs[i]);
        EXPECT_EQ(rx->set_dict_table[i].width, 1);
    }
    SetDictStruct once[515];
    // The snapshot is taken after the first binding. A second vdictinit must leave the same bytes,
    // so binding may be repeated without shifting pointers or counts.
    std::memcpy(once, rx->set_dict_table, sizeof once);
    ASSERT_EQ(vdictinit(rx), 1);
    EXPECT_EQ(std::memcmp(once, rx->set_dict_table, sizeof once), 0) << "binding twice";
    // This has to come before the reset below, which sets the boundary variables to 0 along with
    // the other pointer variables.
    EXPECT_EQ(rx->left_boundary_var->value.p,
              reinterpret_cast<uintptr_t>(rx->chart->left_boundary));
    EXPECT_EQ(rx->right_boundary_var->value.p,
              reinterpret_cast<uintptr_t>(rx->chart->right_boundary));

    RuleGlobals *g = ruleGlobals(rx);
    // Variables of several kinds get values other than their reset state first, so the checks
    // below cannot pass merely because nothing had been written.
    g->current_language.sval = 6;
    g->synth_range_time.value.d = 10000.0;
    g->input_end_ptr.value.p = reinterpret_cast<uintptr_t>(rx->chart->left_boundary);
    rxTokenVarArea(g->char_count_tok.ptr())[0] = 7;
    // The reset state of sval in a token variable is -1, so 0 is the value that shows whether it
    // was restored.
    g->char_count_tok.var.sval = 0;
    initGlobalVars(rx);
    for (int32_t i = 0; i < rx->n_short_vars; i++) EXPECT_EQ(rx->short_vars[i]->sval, 0);
    for (int32_t i = 0; i < rx->n_double_vars; i++) EXPECT_EQ(rx->double_vars[i]->value.d, 0.0);
    for (int32_t i = 0; i < rx->n_long_vars; i++) EXPECT_EQ(rx->long_vars[i]->value.l, 0);
    for (int32_t i = 0; i < rx->n_pointer_vars; i++) EXPECT_EQ(rx->pointer_vars[i]->value.p, 0u);
    for (int32_t i = 0; i < rx->n_token_vars; i++) {
        VarStruct *v = rx->token_vars[i].var;
        EXPECT_EQ(v->kind, rx->token_vars[i].stream);
        EXPECT_EQ(v->sval, -1);
        // The whole token area must be zero, for as many bytes as the variable's stream gives its
        // tokens.
        for (int32_t b = 0; b < rx->token_vars[i].length; b++) EXPECT_EQ(rxTokenVarArea(v)[b], 0);
    }
}

TEST(EngineInstance, DeleteAcceptsNullAndPartialInstances) {
    rulix_delete(nullptr);
    // What a failure after link_new leaves: the header only.
    Rulix_This_Struct *rx = rulix_new();
    ASSERT_NE(rx, nullptr);
    // rulix_delete calls runtime_delete again, so taking down the run time twice must do no harm.
    runtime_delete(rx);
    rulix_delete(rx);
}
