// Procedure entry and return, backtracking over the run-time stack, the
// pointer stack and argument passing.
#include <cstdint>
#include <cstring>

#include <rulix/chart.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_vars.h>
#include <rulix/unaligned.h>

namespace {

RulixChartState *CS(Rulix_This_Struct *self) {
    return self->chart;
}

// kind must be the first byte of each record, because the code that pops looks at *stack_top to
// tell what it has. size is the length on the stack and must equal the length popPlain later adds
// for that kind.
template <class Rec>
Rec *pushRec(Rulix_This_Struct *self, uint8_t kind, int32_t size) {
    Rec *r = static_cast<Rec *>(rxPushStack(self, size));
    r->kind = kind;
    return r;
}

void pushChoice(Rulix_This_Struct *self, uint8_t kind, int32_t label) {
    pushRec<RulixChoiceRec>(self, kind, RULIX_REC_CHOICE)->label = label;
}

void pushScanRestore(Rulix_This_Struct *self) {
    pushRec<RulixScanRec>(self, RSK_SCAN, RULIX_REC_SCAN)->scan = self->ccode->scan;
}

// Replays one record (scan and variable restores, bottom restores) and pops
// it; choice points and markers are only popped.
void replayTop(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    unsigned char *rec = cs->stack_top;
    switch (*rec) {
    case RSK_SCAN:
        self->ccode->scan = reinterpret_cast<RulixScanRec *>(rec)->scan;
        break;
    case RSK_VARIABLE: {
        RulixVarRec *v = reinterpret_cast<RulixVarRec *>(rec);
        // The saved bytes follow a header of rec_varhdr bytes. A record with no address or no
        // length is popped without copying anything.
        if (v->address && v->length > 0) std::memcpy(v->address, rec + cs->rec_varhdr, v->length);
        break;
    }
    case RSK_BOTTOM_RESTORE:
        cs->vbot = reinterpret_cast<RulixBottomRec *>(rec)->previous;
        break;
    default:
        break;
    }
    // Runs for all kinds, so a choice point met here is dropped and its label is not taken.
    rxPopStackTop(self);
}

}  // namespace

void forceErrorBacktrack(Rulix_This_Struct *self) {
    rulixRaiseError(self, "rule error");
}

// ---- entry and return (in line in rulix_proc.h, but this) -----------------

void fail(Rulix_This_Struct *) {}

// ---- statements and backtracking --------------------------------------------

void rulixClearBack(Rulix_This_Struct *self) {
    clearRulixStackBack(self);
}

// The stack grows towards lower addresses, so records pushed since mark lie below it and popping
// raises stack_top. Each restore is replayed on the way, newest first. A frame or the stack bottom
// ends the unwinding even when mark has not been reached, which keeps it inside the current
// procedure.
void rulixUnwindTo(Rulix_This_Struct *self, unsigned char *mark) {
    RulixChartState *cs = CS(self);
    while (cs->stack_top && cs->stack_top < mark && *cs->stack_top != RSK_BOTTOM &&
           *cs->stack_top != RSK_FRAME)
        replayTop(self);
}

void starttest_l(Rulix_This_Struct *self, int32_t label) {
    starttest(self, label);
}
void starttest_e(Rulix_This_Struct *self, int32_t label) {
    starttest(self, label);
}

void bsclear(Rulix_This_Struct *self) {
    rulixClearBack(self);
}

void bsclr_pushca(Rulix_This_Struct *self, int32_t label) {
    // Must come before the push, or the new choice point would be cleared along with the old ones.
    rulixClearBack(self);
    pushChoice(self, RSK_CHOICE, label);
}

void bspush_ca(Rulix_This_Struct *self, int32_t label) {
    pushChoice(self, RSK_CHOICE, label);
}

void bspush_ca_scan(Rulix_This_Struct *self, int32_t label) {
    // The scan restore goes on top of the choice point, so backtracking puts the scan back before
    // it takes the label. The short path in vback looks for exactly this pair.
    pushChoice(self, RSK_CHOICE, label);
    pushScanRestore(self);
}

// popPlain pairs this record with RSK_NBOA: it lowers the skip count by one, where RSK_NBOA raises
// it. While the count is above 0, choice points are dropped instead of taken.
void bspush_boa(Rulix_This_Struct *self) {
    pushRec<RulixBoaRec>(self, RSK_BOA, RULIX_REC_BOA);
}
void bspush_nboa(Rulix_This_Struct *self) {
    pushRec<RulixBoaRec>(self, RSK_NBOA, RULIX_REC_BOA);
}

void bspush_ca_boa(Rulix_This_Struct *self, int32_t label) {
    // The begin record lies under the choice point. With a skip count of 1, backtracking drops
    // this choice point, the begin record brings the count to 0, and the next choice point below
    // is taken.
    bspush_boa(self);
    pushChoice(self, RSK_CHOICE, label);
}

void bspush_vbot(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    unsigned char *prev = cs->vbot;
    RulixBottomRec *r = pushRec<RulixBottomRec>(self, RSK_BOTTOM_RESTORE, RULIX_REC_BOTTOM);
    // Each bottom record keeps the marker before it, so nested ones form a chain. Both bspop_vbot
    // and backtracking undo one link by restoring previous.
    r->previous = prev;
    cs->vbot = reinterpret_cast<unsigned char *>(r);
}

void bspop_vbot(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    unsigned char *top = cs->stack_top;
    // Acts only when the bottom record is on top; with anything above it, the stack and vbot stay
    // as they are.
    if (!top || *top != RSK_BOTTOM_RESTORE) return;
    cs->vbot = reinterpret_cast<RulixBottomRec *>(top)->previous;
    rxPopStackTop(self);
}

int back(Rulix_This_Struct *) {
    return 1;
}
int back_nboa(Rulix_This_Struct *) {
    return 1;
}

namespace {

// Where popping the plain records stopped: at a choice point's label (or -1),
// or at a record to replay (kReplay) with the skip count so far.
struct BackStop {
    int32_t label;
    int32_t skip;
};
// Must differ from every real label and from -1, which means that there is nowhere to go back to.
constexpr int32_t kReplay = INT32_MIN;

// Pops the records most failures meet (choice points, scan restores, begin
// records) with the length their kind has, without a call: backtracking
// that meets no other record needs no saved registers.
inline BackStop popPlain(Rulix_This_Struct *self, int skip) {
    RulixChartState *cs = CS(self);
    // stack_top and stack_free move together, so that the free count keeps matching the top.
    auto pop = [cs](int32_t len) {
        cs->stack_top += len;
        cs->stack_free += len;
    };
    while (true) {
        unsigned char *rec = cs->stack_top;
        if (!rec) return {-1, skip};
        switch (*rec) {
        case RSK_CHOICE: {
            int32_t label = reinterpret_cast<RulixChoiceRec *>(rec)->label;
            pop(RULIX_REC_CHOICE);
            // A trace with skip 0, from the top down: an RSK_NBOA record raises skip to 1, a
            // choice point 7 is dropped, an RSK_BOA record lowers skip to 0, and a choice point 9
            // is returned.
            if (skip == 0) return {label, skip};
            break;
        }
        case RSK_SCAN:
            self->ccode->scan = reinterpret_cast<RulixScanRec *>(rec)->scan;
            pop(RULIX_REC_SCAN);
            break;
        case RSK_BOA:
            pop(RULIX_REC_BOA);
            // The count stops at 0; a begin record met with nothing to skip is simply popped.
            if (skip > 0) skip--;
            break;
        case RSK_NBOA:
            pop(RULIX_REC_BOA);
            skip++;
            break;
        default:
            // The record is left on the stack, since the caller needs to see its kind. This covers
            // frames and the stack bottom as well as the records that need a call.
            return {kReplay, skip};
        }
    }
}

// The records put back with a call (a variable's bytes, a bottom marker, a
// scan choice point that moves the scan on), each followed by the plain
// records after it.
__attribute__((noinline)) int replayAndBack(Rulix_This_Struct *self, int skip) {
    while (true) {
        // Entered only after popPlain returned kReplay, so stack_top is not null and the top
        // record is not a plain one.
        unsigned char *rec = self->chart->stack_top;
        switch (*rec) {
        case RSK_VARIABLE:
        case RSK_BOTTOM_RESTORE:
            replayTop(self);
            break;
        case RSK_SCAN_CHOICE: {
            int32_t label = reinterpret_cast<RulixChoiceRec *>(rec)->label;
            // The label is read before the pop, and the record is gone before the scan moves. The
            // label is taken only when nothing is to be skipped and the scan could advance;
            // otherwise the search goes on further down.
            rxPopStackTop(self);
            if (skip == 0 && vscanadv(self, 0, 1)) return label;
            break;
        }
        default:  // frame boundary, stack bottom
            // The boundary record is not popped, so the choice points of the calling procedure
            // stay out of reach.
            return -1;
        }
        const BackStop stop = popPlain(self, skip);
        if (stop.label != kReplay) return stop.label;
        skip = stop.skip;
    }
}

}  // namespace

int vback(Rulix_This_Struct *self, int skip) {
    // Comes before pending_label and the stack, so an error raised from another thread stops even
    // a loop that would always find a choice point to return to.
    if (rulixErrorThrown(self)) return -1;
    if (self->pending_label) {
        int32_t l = self->pending_label;
        // Cleared as it is taken, so one request causes one jump. 0 stands for no request and
        // can't be used as a label here.
        self->pending_label = 0;
        return l;
    }
    // Most failures meet the choice point they go back to on top: a test
    // statement's own, or an alternative's under its scan restore.
    RulixChartState *cs = CS(self);
    unsigned char *rec = cs->stack_top;
    if (skip == 0 && rec) {
        // This must give the same result as popPlain, which would restore the scan and then take
        // the choice point. Here both records are popped in one step, so stack_free grows by their
        // joint length.
        unsigned char *choice = *rec == RSK_SCAN ? rec + RULIX_REC_SCAN : rec;
        if (*choice == RSK_CHOICE) {
            if (choice != rec) self->ccode->scan = reinterpret_cast<RulixScanRec *>(rec)->scan;
            unsigned char *below = choice + RULIX_REC_CHOICE;
            cs->stack_free += static_cast<int32_t>(below - rec);
            cs->stack_top = below;
            // The record has been popped, but nothing has been pushed since, so its bytes still
            // hold the label.
            return reinterpret_cast<RulixChoiceRec *>(choice)->label;
        }
    }
    const BackStop stop = popPlain(self, skip);
    return stop.label != kReplay ? stop.label : replayAndBack(self, stop.skip);
}

// ---- pointer stack -------------------------------------------------------------

int set_saved_ptrs(Rulix_This_Struct *self, RObj old_sync, RObj new_sync) {
    uintptr_t from = reinterpret_cast<uintptr_t>(old_sync);
    uintptr_t to = reinterpret_cast<uintptr_t>(new_sync);
    rulixForEachPointerVar(self, [&](VarStruct *v) {
        // Redirects by address: each pointer variable visited that holds old_sync now holds
        // new_sync, and the rest are left alone. The result is 0 whether or not any matched.
        if (v->value.p == from) v->value.p = to;
    });
    return 0;
}

ProcFrameStruct *vonstack(Rulix_This_Struct *self, const void *procedure) {
    // Goes from the newest frame outwards, so for a recursive procedure it finds the innermost
    // activation. The walk ends with null at a record that isn't a frame or has no frame attached.
    unsigned char *r = self->ccode->current_frame;
    while (r && *r == RSK_FRAME) {
        RulixFrameRec *rec = reinterpret_cast<RulixFrameRec *>(r);
        ProcFrameStruct *f = static_cast<ProcFrameStruct *>(rec->frame);
        if (!f) return nullptr;
        if (f->procedure == procedure) return f;
        r = static_cast<unsigned char *>(f->prev_frame);
    }
    return nullptr;
}

// ---- arguments ------------------------------------------------------------------

namespace {

// A numeric reading of an argument: its kind (-5, -4 or -3) and value.
bool numericArg(Rulix_This_Struct *self, VarStruct *arg, int16_t *kind, double *d, int32_t *l) {
    ValueRef ref;
    // Kinds from 0 up refer to a place that must be located first; the negative ones carry the
    // value in the variable itself. Only d is set for a double and only l for the rest, so the
    // caller must look at kind before reading either.
    if (arg->kind >= 0) {
        vinitloc_new(self, &ref, arg);
        reset_field(arg);
        if (!ref.address) return false;
        switch (ref.kind) {
        case VK_DOUBLE:
            // Copied by bytes because the address of a field need not be aligned for a double.
            std::memcpy(d, ref.address, 8);
            *kind = VK_DOUBLE;
            return true;
        case VK_LONG:
            std::memcpy(l, ref.address, 4);
            *kind = VK_LONG;
            return true;
        // Widened without a sign, so a byte of 200 gives 200 and not -56, and reported as a long.
        case VK_SYM8:
            *l = *static_cast<uint8_t *>(ref.address);
            *kind = VK_LONG;
            return true;
        default: {
            // A 16-bit field, or the whole token: its first 16 bits.
            int16_t s = rulix::load<int16_t>(ref.address);
            *l = s;
            *kind = VK_SHORT;
            return true;
        }
        }
    }
    switch (arg->kind) {
    case VK_DOUBLE:
        *d = arg->value.d;
        *kind = VK_DOUBLE;
        return true;
    case VK_LONG:
        *l = arg->value.l;
        *kind = VK_LONG;
        return true;
    case VK_SHORT:
        *l = arg->sval;
        *kind = VK_SHORT;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Returns 1 for a kind other than these three or an argument that can't be read as a number,
// before local is touched. On success only the value is stored; local's own kind is not set here.
int rulixGetNumericParm(Rulix_This_Struct *self, VarStruct *local, VarStruct *arg, int16_t kind) {
    if (kind != VK_DOUBLE && kind != VK_SHORT && kind != VK_LONG) return 1;
    int16_t from;
    double d = 0;
    int32_t l = 0;
    if (!numericArg(self, arg, &from, &d, &l)) return 1;
    switch (kind) {
    case VK_DOUBLE:
        local->value.d = from == VK_DOUBLE ? d : static_cast<double>(l);
        break;
    // A double goes through rulixDoubleToShort, while an integer keeps its low 16 bits: 70000
    // becomes 4464.
    case VK_SHORT:
        local->sval = from == VK_DOUBLE ? rulixDoubleToShort(d)
                                        : static_cast<int16_t>(static_cast<uint16_t>(l));
        break;
    default:
        local->value.l = from == VK_DOUBLE ? rulixDoubleToLong(d) : l;
        break;
    }
    return 0;
}

// ---- markers ----------------------------------------------------------------------

void noop1(Rulix_This_Struct *) {}
// These markers have empty bodies, so calling one changes neither the stacks nor the scan.
void code_end(Rulix_This_Struct *) {}
void goto_1(Rulix_This_Struct *) {}
void c_code(Rulix_This_Struct *) {}
void startstmt(Rulix_This_Struct *) {}
void startstmt_l(Rulix_This_Struct *) {}
void startstmt_e(Rulix_This_Struct *) {}
void tag(Rulix_This_Struct *) {}
void tag_l(Rulix_This_Struct *) {}
void tag_e(Rulix_This_Struct *) {}
void startcmd(Rulix_This_Struct *) {}
void nullines(Rulix_This_Struct *) {}
void nullines_l(Rulix_This_Struct *) {}
void call(Rulix_This_Struct *) {}
void call2(Rulix_This_Struct *) {}
void pause(Rulix_This_Struct *) {}
void execcmd(Rulix_This_Struct *) {}

void halt(Rulix_This_Struct *self) {
    rulixRaiseError(self, "halt");
}

void abort_1(Rulix_This_Struct *self) {
    // Set before the error is raised, so that the code is in place by the time the error is
    // handled. halt raises its error without touching return_code.
    if (self->ccode) self->ccode->return_code = -7;
    rulixRaiseError(self, "abort");
}
