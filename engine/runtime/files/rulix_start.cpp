// Sub-states of an engine instance, its one-time start-up, the reset before
// every run, and the two program entries.
#include <cstring>
#include <new>

#include <rulix/chart.h>
#include <rulix/rulekit.h>
#include <rulix/rulix_dict.h>
#include <rulix/rulix_logio.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_start.h>
#include <rulix/rulix_vars.h>

namespace {

// runtime_new publishes this table with a count of 5, so the sixth entry lies outside the counted
// names. Index 3, for example, is LOOP.
const char *const kStatementKinds[6] = {"STATEMENT", "TEST", "NULL", "LOOP", "COMMAND", ""};

// The two variables hold the boundaries as plain addresses, so they go stale when the chart is
// rebuilt. That is why vinitrun calls this again after vrlxinit. An instance may lack either
// variable.
void setBoundaryVars(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    if (self->left_boundary_var) {
        self->left_boundary_var->kind = VK_POINTER;
        self->left_boundary_var->value.p = reinterpret_cast<uintptr_t>(cs->left_boundary);
    }
    if (self->right_boundary_var) {
        self->right_boundary_var->kind = VK_POINTER;
        self->right_boundary_var->value.p = reinterpret_cast<uintptr_t>(cs->right_boundary);
    }
}

// Returns each token variable to its empty state: the kind from its table entry, sval -1, and as
// many zero bytes in its area as the entry's length says. A missing table or variable is skipped,
// and a length of zero or less leaves the area alone.
void emptyTokenVars(Rulix_This_Struct *self) {
    RulixTokenVarEntry *tokens = self->token_vars;
    if (!tokens) return;
    for (int32_t i = 0; i < self->n_token_vars; i++) {
        VarStruct *v = tokens[i].var;
        if (!v) continue;
        v->kind = tokens[i].stream;
        v->sval = -1;
        std::memset(&v->value, 0, 2 * sizeof(RWord));
        int32_t len = tokens[i].length;
        if (len > 0) std::memset(rxTokenVarArea(v), 0, len);
    }
}

// The stand-alone main procedure when the program names none: enters with
// an empty fence list and succeeds.
int defaultMain(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run(rk::action(rk::succeed()));
}

// Drops the program name: argc 2 with "rules" and "-x" stores 1 and a pointer to "-x", while argc
// 0 or 1 stores 0 and null. The strings are not copied, so the caller's array must outlive their
// use.
void storeArguments(Rulix_This_Struct *self, int argc, char **argv) {
    self->init->argc = argc > 1 ? argc - 1 : 0;
    self->init->argv = argc > 1 && argv ? argv + 1 : nullptr;
}

}  // namespace

// ---- sub-states ----------------------------------------------------------------

void ccode_misc_new(Rulix_This_Struct *self) {
    // vinitrun takes -1 as a reason to build the chart anew, so the first run of an instance does
    // so.
    if (self && self->ccode) self->ccode->return_code = -1;
}

void ccode_misc_delete(Rulix_This_Struct *) {}

// Makes the sub-states in a fixed order and returns the first nonzero code. What was made before a
// failure stays in place, and the caller must run runtime_delete, as rulixInstanceNew does through
// rulixInstanceDelete. A null instance gives 0.
int runtime_new(Rulix_This_Struct *self) {
    if (!self) return 0;
    int rc = init_new(self);
    if (rc) return rc;
    self->init->stmt_kind_names = kStatementKinds;
    self->init->stmt_kind_count = 5;
    if ((rc = ccode_new(self)) != 0) return rc;
    ccode_misc_new(self);
    if ((rc = rulix_lib_new(self)) != 0) return rc;
    const RulixEngineHooks *hooks = self->hooks;
    // The table and its entries may be null; creation then goes on without that state. This hook
    // runs before logio_new and so cannot use the logical files, whereas vellac_new runs after it.
    if (hooks && hooks->dlang_new && (rc = hooks->dlang_new(self)) != 0) return rc;
    if ((rc = logio_new(self)) != 0) return rc;
    if (hooks && hooks->vellac_new) return hooks->vellac_new(self);
    return 0;
}

// The delete hooks run even when their counterparts failed or were not reached, so a hook must
// cope with a sub-state that is still null.
void runtime_delete(Rulix_This_Struct *self) {
    if (!self) return;
    init_delete(self);
    ccode_misc_delete(self);
    ccode_delete(self);
    rulix_lib_delete(self);
    const RulixEngineHooks *hooks = self->hooks;
    if (hooks && hooks->dlang_delete) hooks->dlang_delete(self);
    logio_delete(self);
    if (hooks && hooks->vellac_delete) hooks->vellac_delete(self);
    // With these pointers null, a later vcmdinit or vukwinMain on the instance stops at its first
    // check.
    self->init = nullptr;
    self->ccode = nullptr;
    self->chart = nullptr;
    self->synth = nullptr;
    self->logio = nullptr;
    self->link = nullptr;
}

// ---- start-up ----------------------------------------------------------------------

int vcmdinit(Rulix_This_Struct *self, int, char **, void *) {
    // Once only: a second start would leak the first one's memory.
    if (!self || !self->ccode || !self->chart || !self->init || self->chart->stack_seg) return 0;
    RulixCcodeState *cc = self->ccode;
    cc->projection_option = 1;
    cc->nonseq_mode = 0;
    cc->right_link_index = self->stream_count + 6;
    // The frame record must hold the record the run time writes; the header's
    // length is a minimum, not a layout.
    if (self->frame_record_length < sizeof(RulixFrameRec))
        self->frame_record_length = static_cast<uint8_t>(sizeof(RulixFrameRec));
    // Checked before files or chart memory are set up, so a stream with too large a token fails
    // the start early.
    for (int s = 0; s < self->stream_count && s < stm::kCount; s++)
        if (vstmtbl[s].token_size > RULIX_MAX_TOKEN_SIZE) return 0;
    if (!rulixLogioStart(
            self, self->program_files, self->program_file_count, self->init->extra_logical_files))
        return 0;
    // The chain stops at the first step that fails. Nothing is undone here: the caller has to
    // delete the instance.
    if (!vmeminit(self) || !vdelinit(self) || !vrlxinit(self, 1) || !vdictinit(self)) return 0;
    vlinkinit(self);
    return 1;
}

// Resets what one run leaves behind and needs a successful vcmdinit first. It returns 0 only when
// the chart cannot be rebuilt.
int vinitrun(Rulix_This_Struct *self) {
    RulixCcodeState *cc = self->ccode;
    int n = self->stream_count;
    cc->fence_count = 0;
    for (int s = 0; s < n; s++) {
        self->fence_list[s] = 0;
        // Each index starts at the stream count, one past the last stream number. It is stored in
        // eight bits, so the count must not exceed 255.
        self->fence_index[s] = static_cast<uint8_t>(n);
        self->pass_flags[s] = 0;
    }
    // The flags have one entry more than there are streams, so their array must hold n + 1.
    self->pass_flags[n] = 0;
    vscaninit(self);
    setBoundaryVars(self);
    // A run begins with neither generation record set: what an earlier run
    // set is not taken as this one's.
    if (cc->gen_settings)
        for (int i = 0; i < 2; i++) cc->gen_settings[i].flags = 0;
    // Codes -1 and -7 discard the chart and build a new one. With another code, such as 0 or 5,
    // the tokens of the last run stay.
    if (cc->return_code == -1 || cc->return_code == -7) {
        if (!vrlxinit(self, 1)) return 0;
        setBoundaryVars(self);
    }
    // Cleared after the possible rebuild, so that a change flagged there does not count as the
    // run's own.
    self->init->chart_changed = 0;
    emptyTokenVars(self);
    return 1;
}

// The pointer table of rulixInstanceNew also lists the two boundary variables, so this zeroes them
// too. It must therefore come before vinitrun, which fills them in.
void initGlobalVars(Rulix_This_Struct *self) {
    for (int32_t i = 0; i < self->n_pointer_vars; i++)
        if (self->pointer_vars && self->pointer_vars[i]) self->pointer_vars[i]->value.p = 0;
    auto zero = [](VarStruct **vars, int32_t count, auto fn) {
        if (!vars) return;
        for (int32_t i = 0; i < count; i++)
            if (vars[i]) fn(vars[i]);
    };
    zero(self->long_vars, self->n_long_vars, [](VarStruct *v) { v->value.l = 0; });
    zero(self->short_vars, self->n_short_vars, [](VarStruct *v) { v->sval = 0; });
    zero(self->double_vars, self->n_double_vars, [](VarStruct *v) { v->value.d = 0.0; });
    emptyTokenVars(self);
}

// Returns 0 when the main procedure was run, whatever that procedure returned, and 1 when the
// start or the reset failed. A second call on the same instance gives 1, because vcmdinit refuses
// to start twice.
int vukwinMain(Rulix_This_Struct *self, int argc, char **argv, RuleProcedure main_proc) {
    if (!self || !self->ccode) return 1;
    self->ccode->program_name = argc > 0 && argv ? argv[0] : nullptr;
    storeArguments(self, argc, argv);
    if (!vcmdinit(self, argc, argv, nullptr) || !vinitrun(self)) return 1;
    (main_proc ? main_proc : defaultMain)(self);
    return 0;
}

// The result is the reverse of vukwinMain's: 1 is success and 0 failure. No main procedure runs,
// and the program name is not set.
int vukwinMainDLL(Rulix_This_Struct *self, int argc, char **argv, void *) {
    if (!self || !self->init) return 0;
    storeArguments(self, argc, argv);
    return vcmdinit(self, argc, argv, nullptr) && vinitrun(self) ? 1 : 0;
}

int vcmdend(Rulix_This_Struct *self, int status) {
    throwRulixErrorNow(self);
    return status;
}

void embedErrorCallback(Rulix_This_Struct *self) {
    throwRulixErrorNow(self);
}

// Returns the caller's own argv[0] as vukwinMain stored it, not a copy.
const char *getProgramName(Rulix_This_Struct *self) {
    return self && self->ccode ? self->ccode->program_name : nullptr;
}

void vlinkinit(Rulix_This_Struct *) {}  // both link tables are empty
int notspecialvar(Rulix_This_Struct *) {
    return 0;
}
void chkvars(Rulix_This_Struct *) {}
void chkokass(Rulix_This_Struct *) {}

// ---- an instance without generated tables -------------------------------------------

namespace {

// Owns the pointer table and the two boundary variables, which must live as long as the instance
// that refers to them. The other variables listed in the table belong to the caller.
struct BareInstance {
    Rulix_This_Struct self;  // first: the instance pointer is the block
    VarStruct chart_first;
    VarStruct chart_last;
    VarStruct **pointers;
};

}  // namespace

// With start 0 the instance is made but not started, as vukwinMain needs it. The variable tables
// of g, apart from the pointer table, and the hooks are used in place and must outlive the
// instance. A failure frees what was made and returns null.
Rulix_This_Struct *rulixInstanceNew(const RulixGlobals *g, int start,
                                    const RulixEngineHooks *hooks) {
    // The empty parentheses zero the block, so a deletion after a partial creation finds null
    // pointers and zero counts.
    BareInstance *b = new (std::nothrow) BareInstance();
    if (!b) return nullptr;
    Rulix_This_Struct *self = &b->self;
    self->stream_count = stm::kCount;
    self->frame_record_length = static_cast<uint8_t>(sizeof(RulixFrameRec));
    self->program_files = kRulixProgramFiles;
    self->program_file_count = kRulixProgramFileCount;
    int np = g ? g->n_pointer : 0;
    // Two extra slots take the boundary variables: with three pointers in g the table has five
    // entries, and the boundaries are at 3 and 4.
    b->pointers = new (std::nothrow) VarStruct *[np + 2];
    if (!b->pointers) {
        delete b;
        return nullptr;
    }
    for (int i = 0; i < np; i++) b->pointers[i] = g->pointer[i];
    b->pointers[np] = &b->chart_first;
    b->pointers[np + 1] = &b->chart_last;
    b->chart_first.kind = b->chart_last.kind = VK_POINTER;
    self->pointer_vars = b->pointers;
    self->n_pointer_vars = np + 2;
    self->left_boundary_var = &b->chart_first;
    self->right_boundary_var = &b->chart_last;
    if (g) {
        self->n_long_vars = g->n_long;
        self->long_vars = g->longs;
        self->n_short_vars = g->n_short;
        self->short_vars = g->shorts;
        self->n_double_vars = g->n_double;
        self->double_vars = g->doubles;
        self->n_token_vars = g->n_token;
        self->token_vars = g->tokens;
    }
    self->hooks = hooks;
    if (rulixFenceArraysNew(self) != 0 || runtime_new(self) != 0) {
        rulixInstanceDelete(self);
        return nullptr;
    }
    initGlobalVars(self);
    if (start && !vukwinMainDLL(self, 0, nullptr)) {
        rulixInstanceDelete(self);
        return nullptr;
    }
    if (!start) return self;
    // As the engine's start sets the chart up before its first run.
    const int streams[] = {stm::inp, stm::char_count};
    // This follows the start because vcmdinit sets nonseq_mode to 0 and would undo the setting
    // below. The count 2 must match the length of the list.
    rulixSetNonSequential(self, 2, streams);
    self->chart->seqcheck_mode = 0;
    self->ccode->nonseq_mode = 1;
    return self;
}

// Only for instances from rulixInstanceNew, since it casts back to the enclosing block. The
// sub-states go first, while the arrays and variables they may refer to still exist.
void rulixInstanceDelete(Rulix_This_Struct *self) {
    if (!self) return;
    BareInstance *b = reinterpret_cast<BareInstance *>(self);
    runtime_delete(self);
    rulixFenceArraysDelete(self);
    delete[] b->pointers;
    delete b;
}
