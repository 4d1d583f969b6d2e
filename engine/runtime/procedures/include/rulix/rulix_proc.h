// Procedure protocol of the rule run time: entry and return, the run-time
// stack records that backtracking replays, the pointer stack, arguments,
// and the start-up of an engine instance.
//
// A rule error is a RulixError exception. It never leaves the run time:
// the outermost rule procedure (the kit's frame, rulekit.h) catches it and
// answers 94 with the error flag left set for the engine to read.
#ifndef RULIX_RULIX_PROC_H
#define RULIX_RULIX_PROC_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <rulix/chart.h>
#include <rulix/rulix.h>
#include <rulix/rulix_heap.h>

// What ventproc saves of the caller and vretproc puts back.
struct ProcFrameStruct {
    const void *procedure;  // the caller's current-procedure word
    void *reserved[3];
    int32_t loop_label;
    int32_t stmt_label;
    uint8_t backtrackable;
    void *prev_frame;          // the caller's frame-boundary record
    unsigned char *stack_top;  // run-time stack top at entry
    unsigned char *bottom;     // bottom marker at entry
    uint8_t fence_count;
    ScanState scan;
    PointerRegister lpta;
    PointerRegister rpta;
    int8_t comparison;
    int8_t value_stack_top;
};

// A rule procedure: the instance, then one VarStruct per argument; 0 or 94.
typedef int (*RuleProcedure)(Rulix_This_Struct *self);
constexpr int RULIX_SUCCEEDED = 0;
constexpr int RULIX_FAILED = 94;
constexpr int RULIX_OUTER_CODE = 234;

// ---- entry and return ------------------------------------------------

// In line (at the end of this header): every procedure call runs them.
// 0 entered; 1 refused (null frame, pointer stack full, or no room for the
// frame record on the run-time stack), in which case nothing was changed
// and vretproc must not be called.
inline int ventproc(Rulix_This_Struct *self, ProcFrameStruct *frame, uint8_t *fence_index,
                    uint8_t *fence_list, uint8_t *pass_flags);
// Puts the caller's state back. Outermost procedure: 1 when a rule error is
// pending, else 0. Inner procedure with a rule error pending: throws it on
// into the caller. Otherwise 0 (1 when the pointer stack was empty).
inline int vretproc(Rulix_This_Struct *self, int code);
inline int fence(Rulix_This_Struct *self, int n, const int *streams);
inline int succeed(Rulix_This_Struct *self);
void fail(Rulix_This_Struct *self);

// ---- statements and backtracking -------------------------------------

// Sizes of the run-time stack's fixed records: those the chart layer puts in
// its state at start-up (rec_choice and the others; only the frame record's
// size is configured). Known at compile time here, the hot paths' pushes and
// pops need no rounding and no look at the state.
constexpr int32_t rulixFixedRecordSize(size_t n) {
    return static_cast<int32_t>((n + 7) & ~size_t(7));
}
constexpr int32_t RULIX_REC_CHOICE = rulixFixedRecordSize(sizeof(RulixChoiceRec));
constexpr int32_t RULIX_REC_SCAN = rulixFixedRecordSize(sizeof(RulixScanRec));
constexpr int32_t RULIX_REC_BOA = rulixFixedRecordSize(sizeof(RulixBoaRec));
constexpr int32_t RULIX_REC_BOTTOM = rulixFixedRecordSize(sizeof(RulixBottomRec));
constexpr int32_t RULIX_REC_VARHDR = rulixFixedRecordSize(sizeof(RulixVarRec));

// Opens a test statement: the stack cleared back, a choice point at label,
// assignments saved from here on. In line, as the stack top and the cut
// below: every statement of a rule procedure runs them.
inline void starttest(Rulix_This_Struct *self, int32_t label) {
    self->ccode->stmt_label = label;
    rxClearStackBack(self);
    auto *r = static_cast<RulixChoiceRec *>(rxPushStack(self, RULIX_REC_CHOICE));
    r->kind = RSK_CHOICE;
    r->label = label;
    self->ccode->backtrackable = 1;
}
void starttest_l(Rulix_This_Struct *self, int32_t label);
void starttest_e(Rulix_This_Struct *self, int32_t label);
void bsclear(Rulix_This_Struct *self);
void bsclr_pushca(Rulix_This_Struct *self, int32_t label);
void bspush_ca(Rulix_This_Struct *self, int32_t label);
void bspush_ca_scan(Rulix_This_Struct *self, int32_t label);
void bspush_boa(Rulix_This_Struct *self);
void bspush_nboa(Rulix_This_Struct *self);
void bspush_ca_boa(Rulix_This_Struct *self, int32_t label);
// Every alternative pushes a begin record, a choice point and a scan restore
// (the scan restore on top): in one push when they fit, one at a time
// otherwise (an overflow leaves what fitted, as always). The scan restored
// is `scan`: the current one, or the one an alternative began with when it
// pushes its records only once its first elements held (they push
// nothing).
inline void rulixPushAlternative(Rulix_This_Struct *self, int32_t label, const ScanState &scan) {
    RulixChartState *cs = self->chart;
    constexpr int32_t size = RULIX_REC_BOA + RULIX_REC_CHOICE + RULIX_REC_SCAN;
    if (!cs->stack_seg || size > cs->stack_free) {
        const ScanState now = self->ccode->scan;
        self->ccode->scan = scan;
        bspush_boa(self);
        bspush_ca_scan(self, label);
        self->ccode->scan = now;
        return;
    }
    unsigned char *top = static_cast<unsigned char *>(rxPushStack(self, size));
    auto *restore = reinterpret_cast<RulixScanRec *>(top);
    auto *choice = reinterpret_cast<RulixChoiceRec *>(top + RULIX_REC_SCAN);
    auto *boa = reinterpret_cast<RulixBoaRec *>(top + RULIX_REC_SCAN + RULIX_REC_CHOICE);
    boa->kind = RSK_BOA;
    choice->kind = RSK_CHOICE;
    choice->label = label;
    restore->kind = RSK_SCAN;
    restore->scan = scan;
}
inline void bspush_ca_scan_boa(Rulix_This_Struct *self, int32_t label) {
    rulixPushAlternative(self, label, self->ccode->scan);
}
// Never pops the frame boundary or the stack bottom.
inline void bspop_boa(Rulix_This_Struct *self) {
    unsigned char *top = self->chart->stack_top;
    if (top && *top != RSK_FRAME) rxPopStackTop(self);
}
void bspush_vbot(Rulix_This_Struct *self);
void bspop_vbot(Rulix_This_Struct *self);
int back(Rulix_This_Struct *self);
int back_nboa(Rulix_This_Struct *self);
// The label to resume at, or -1 (rule error pending, or no choice left).
int vback(Rulix_This_Struct *self, int skip);
// vback(self, 0) where the top record is most likely a choice point (a test
// statement that failed before it pushed anything): that one taken in line.
inline int rulixBackToTop(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    unsigned char *top = cs->stack_top;
    if (!top || *top != RSK_CHOICE || self->pending_label || rulixErrorThrown(self))
        return vback(self, 0);
    cs->stack_top = top + RULIX_REC_CHOICE;
    cs->stack_free += RULIX_REC_CHOICE;
    return reinterpret_cast<RulixChoiceRec *>(top)->label;
}
// Clears the stack back to the bottom marker, or to the current frame record
// when the marker is the stack's own bottom.
void rulixClearBack(Rulix_This_Struct *self);
// Drops records down to `mark` (a stack top taken earlier) without
// replaying them / replaying them as vback does.
inline void rulixCutTo(Rulix_This_Struct *self, unsigned char *mark) {
    RulixChartState *cs = self->chart;
    if (!mark || mark <= cs->stack_top) return;
    // Nothing is replayed, but a bottom marker set above the mark goes back
    // to the one it covered. Only a marker that lies among the dropped
    // records can be one: most cuts drop none and need no walk.
    const auto at = reinterpret_cast<uintptr_t>(cs->vbot);
    if (at >= reinterpret_cast<uintptr_t>(cs->stack_top) &&
        at < reinterpret_cast<uintptr_t>(mark)) {
        for (unsigned char *rec = cs->stack_top; rec < mark; rec += rxStackRecordLength(cs, rec)) {
            if (*rec == RSK_BOTTOM || *rec == RSK_FRAME) break;
            if (*rec == RSK_BOTTOM_RESTORE && cs->vbot == rec)
                cs->vbot = reinterpret_cast<RulixBottomRec *>(rec)->previous;
        }
    }
    if (cs->stack_seg) rxMoveStackTop(cs, mark);
}
void rulixUnwindTo(Rulix_This_Struct *self, unsigned char *mark);
inline unsigned char *rulixStackTop(Rulix_This_Struct *self) {
    return self->chart->stack_top;
}

// Raises the rule error flag and throws the rule error.
[[noreturn]] void forceErrorBacktrack(Rulix_This_Struct *self);

// ---- pointer stack ---------------------------------------------------

// 1, or 0 when full; in line, as the pointer arguments below (every pointer
// local of a procedure is registered).
inline int push_ptr(Rulix_This_Struct *self, VarStruct *var) {
    return rulixPtrStackPush(self, var) == 0 ? 1 : 0;
}
// The same, var := null pointer.
inline int push_ptr_init(Rulix_This_Struct *self, VarStruct *var) {
    var->kind = VK_POINTER;
    var->sval = 0;
    var->value.p = 0;
    return push_ptr(self, var);
}
int set_saved_ptrs(Rulix_This_Struct *self, RObj old_sync, RObj new_sync);
ProcFrameStruct *vonstack(Rulix_This_Struct *self, const void *procedure);

// ---- arguments -------------------------------------------------------

// Copies an argument into a local of the declared kind; 1 on a mismatch
// (or a full pointer stack for a pointer), else 0. A pointer in line; the
// numeric kinds (converted) out of line, with the local's kind already set.
int rulixGetNumericParm(Rulix_This_Struct *self, VarStruct *local, VarStruct *arg, int16_t kind);
inline int get_parm(Rulix_This_Struct *self, VarStruct *local, VarStruct *arg, int16_t kind) {
    local->kind = kind;
    if (!arg) return 1;
    if (kind != VK_POINTER) {
        // A number of the local's own kind, the common argument, is a copy.
        if (arg->kind == kind) {
            switch (kind) {
            case VK_SHORT:
                local->sval = arg->sval;
                return 0;
            case VK_LONG:
                local->value.l = arg->value.l;
                return 0;
            case VK_DOUBLE:
                local->value.d = arg->value.d;
                return 0;
            default:
                break;
            }
        }
        return rulixGetNumericParm(self, local, arg, kind);
    }
    local->sval = 0;
    local->value.p = arg->value.p;
    return push_ptr(self, local) ? 0 : 1;
}

// ---- markers of the generated code that do nothing -------------------

void noop1(Rulix_This_Struct *self);
void code_end(Rulix_This_Struct *self);
void goto_1(Rulix_This_Struct *self);
void c_code(Rulix_This_Struct *self);
void startstmt(Rulix_This_Struct *self);
void startstmt_l(Rulix_This_Struct *self);
void startstmt_e(Rulix_This_Struct *self);
void tag(Rulix_This_Struct *self);
void tag_l(Rulix_This_Struct *self);
void tag_e(Rulix_This_Struct *self);
void startcmd(Rulix_This_Struct *self);
void nullines(Rulix_This_Struct *self);
void nullines_l(Rulix_This_Struct *self);
void call(Rulix_This_Struct *self);
void call2(Rulix_This_Struct *self);
void pause(Rulix_This_Struct *self);
void execcmd(Rulix_This_Struct *self);
// The stop statements end the rule program, not the process: a rule error
// that unwinds every procedure; abort_1 also marks the run aborted (-7).
[[noreturn]] void halt(Rulix_This_Struct *self);
[[noreturn]] void abort_1(Rulix_This_Struct *self);

// ---- entry and return, in line --------------------------------------

inline int ventproc(Rulix_This_Struct *self, ProcFrameStruct *frame, uint8_t *fence_index,
                    uint8_t *fence_list, uint8_t *pass_flags) {
    self->pending_label = 0;
    RulixCcodeState *cc = self->ccode;
    RulixChartState *cs = self->chart;
    if (!frame || !fence_index || !fence_list || !pass_flags) return 1;
    // Refuse before touching anything: a full pointer stack, or no room left
    // for the frame record (deep recursion is refused, not an overflow).
    if (cc->ptr_count >= RULIX_PTR_STACK_SIZE) return 1;
    if (!cs->stack_seg || cs->stack_free < ((cs->rec_frame + 7) & ~7)) return 1;
    rulixPtrStackEnter(self);

    frame->procedure = cc->current_proc;
    frame->loop_label = cc->loop_label;
    frame->stmt_label = cc->stmt_label;
    frame->backtrackable = cc->backtrackable;
    frame->prev_frame = cc->current_frame;
    frame->stack_top = cs->stack_top;
    frame->bottom = cs->vbot;
    frame->fence_count = cc->fence_count;
    frame->scan = cc->scan;
    frame->lpta = self->lpta;
    frame->rpta = self->rpta;
    frame->comparison = cc->comparison;
    frame->value_stack_top = cs->value_stack_top;

    // The record is written whole (its room was checked above): only the
    // kind's word and what a longer configured record has past it are
    // cleared first.
    const int32_t size = (cs->rec_frame + 7) & ~7;
    unsigned char *at = cs->stack_top - size;
    cs->stack_top = at;
    cs->stack_free -= size;
    constexpr int32_t whole = static_cast<int32_t>(sizeof(RulixFrameRec));
    if (size > whole) std::memset(at + whole, 0, static_cast<size_t>(size - whole));
    std::memset(at, 0, offsetof(RulixFrameRec, frame));
    auto *rec = reinterpret_cast<RulixFrameRec *>(at);
    rec->kind = RSK_FRAME;
    rec->frame = frame;
    rec->fence_index = self->fence_index;
    rec->fence_list = self->fence_list;
    rec->pass_flags = self->pass_flags;
    self->fence_index = fence_index;
    self->fence_list = fence_list;
    self->pass_flags = pass_flags;
    cc->current_frame = reinterpret_cast<unsigned char *>(rec);
    return 0;
}

inline int vretproc(Rulix_This_Struct *self, int code) {
    (void)code;
    RulixCcodeState *cc = self->ccode;
    RulixChartState *cs = self->chart;
    // Without a procedure the current frame is the stack's bottom record.
    if (!cc->current_frame || *cc->current_frame != RSK_FRAME) return 1;
    int result = 0;
    if (cc->ptr_count == 0)
        result = 1;
    else
        rulixPtrStackLeave(self);

    RulixFrameRec *rec = reinterpret_cast<RulixFrameRec *>(cc->current_frame);
    unsigned char *below = reinterpret_cast<unsigned char *>(rec) + cs->rec_frame;
    bool outermost = *below == RSK_BOTTOM;

    self->fence_index = rec->fence_index;
    self->fence_list = rec->fence_list;
    self->pass_flags = rec->pass_flags;

    ProcFrameStruct *f = static_cast<ProcFrameStruct *>(rec->frame);
    cc->current_proc = f->procedure;
    cc->loop_label = f->loop_label;
    cc->stmt_label = f->stmt_label;
    cc->backtrackable = f->backtrackable;
    cc->current_frame = static_cast<unsigned char *>(f->prev_frame);
    // Back to the top at entry (the frame record gone with what lay on it).
    rxFreeStackTo(cs, f->stack_top ? f->stack_top : static_cast<void *>(rec));
    cs->vbot = f->bottom;
    cc->fence_count = f->fence_count;
    cc->scan = f->scan;
    self->lpta = f->lpta;
    self->rpta = f->rpta;
    cc->comparison = f->comparison;
    cs->value_stack_top = f->value_stack_top;

    if (outermost) {
        // Nothing on the run-time stack names a deleted sync any more.
        flushDeletedRulixObjects(self);
        if (self->init) self->init->outer_result = RULIX_OUTER_CODE;
        return rulixErrorThrown(self) ? 1 : 0;
    }
    if (rulixErrorThrown(self)) forceErrorBacktrack(self);
    return result;
}

inline int fence(Rulix_This_Struct *self, int n, const int *streams) {
    int count = self->stream_count;
    if (n < 0) n = 0;
    if (n > count) n = count;
    std::memset(self->fence_index, count, static_cast<size_t>(count));
    int k = 0;
    for (int i = 0; i < n; i++) {
        int s = streams[i];
        if (s < 0 || s >= count) continue;  // not a stream: not fenced
        self->fence_list[k] = static_cast<uint8_t>(s);
        self->fence_index[s] = static_cast<uint8_t>(k);
        k++;
    }
    self->ccode->fence_count = static_cast<uint8_t>(k);
    return 0;
}

inline int succeed(Rulix_This_Struct *self) {
    return vretproc(self, 1);
}

// ---- global variables ------------------------------------------------

// A global token variable as the instance header lists it.
struct RulixTokenVarEntry {
    VarStruct *var;
    int16_t stream;
    int32_t length;  // bytes of the field area
};

#endif
