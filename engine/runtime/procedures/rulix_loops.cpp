// Loop statements: plain and while loops, numeric for loops and the chart
// loops that step a pointer variable along a stream. Loop bookkeeping is not
// backtrackable; every entry clears the run-time stack back so that no
// choice point survives into the next pass.
#include <rulix/rulix_heap.h>
#include <rulix/rulix_scan.h>
#include "rulix_scan_util.h"

using namespace rxs;

namespace {

void setLabels(Rulix_This_Struct *self, int stmt_label, int loop_label) {
    CC(self)->stmt_label = stmt_label;
    CC(self)->loop_label = loop_label;
}

double numberOf(Rulix_This_Struct *self, VarStruct *v) {
    double d;
    if (!v || !numericValue(self, v, &d)) rulixRaiseError(self, "loop over a non-numeric value");
    return d;
}

// Whether v lies beyond the limit in the step's direction.
bool beyond(double v, double limit, double step) {
    // A step of 0 counts as upwards. The limit itself is still inside: going up to 3, the value 3
    // runs and 4 is beyond; going down to 1 with step -1, the value 1 runs and 0 is beyond.
    return step >= 0 ? v > limit : v < limit;
}

// STEP_ONE makes a single advance. STEP_OVER moves up to a token and then past it. STEP_UPTO does
// the same and then moves up to the next token, so it needs a further token for the pass to
// happen.
enum StepKind { STEP_ONE, STEP_OVER, STEP_UPTO };

// One chart-loop pass; m is the forto marker (or null for forall).
int chartStep(Rulix_This_Struct *self, int stmt_label, int loop_label, int body_label, int s,
              VarStruct *v, VarStruct *m, bool rightward, StepKind kind, bool forto) {
    // Returns 1 when the preamble refuses the variable, 0 when the stream or the marker ends the
    // loop, and 2 when another pass is to run. The preamble has switched backtrackable off, and
    // only the path returning 2 switches it on again.
    if (!for_loop_preamble(self, stmt_label, loop_label, s, v)) return 1;
    ScanState &sc = SCAN(self);
    sc.dir = rightward ? 1 : 0;
    RObj marker = forto && m ? reinterpret_cast<RObj>(m->value.p) : nullptr;
    // Compared by identity after each move, so the loop also ends when the marker is met halfway
    // through a step. A forto whose marker variable is null or empty runs to the end of the
    // stream.
    auto atMarker = [&] { return forto && marker && sc.sync == marker; };
    auto uptoToken = [&] {
        return forto ? vscanadvUptoTokenOrMarker(self, marker, 0) : vscanadvUptoToken(self, 0);
    };
    if (kind == STEP_ONE) {
        if (!vscanadv(self, 1, 0) || atMarker()) return 0;
    } else {
        if (!uptoToken() || atMarker()) return 0;
        RObj o = scanNext(self);
        // The move before a token must have left a token next in line; a sync or nothing there
        // ends the loop.
        if (!o || rxIsSync(o)) return 0;
        if (!vscanadv(self, 1, 0) || atMarker()) return 0;
        if (kind == STEP_UPTO && (!uptoToken() || atMarker())) return 0;
    }
    // Choice points of the finished pass go before the next one starts, so a failure in the new
    // pass can't resume the old one. vback hands out pending_label ahead of any stack record,
    // which is how control gets to the body.
    clearRulixStackBack(self);
    CC(self)->backtrackable = 1;
    self->pending_label = body_label;
    // Written only once the step has fully succeeded, so when the loop ends v still holds the sync
    // of the last pass.
    v->value.p = rxAddr(sc.sync);
    return 2;
}

}  // namespace

void startloop(Rulix_This_Struct *self, int label) {
    // for_test and forall_to_test later take stmt_label as the place to go when the loop should
    // not run.
    CC(self)->stmt_label = label;
    clearRulixStackBack(self);
    CC(self)->backtrackable = 0;
}

int while_iterate(Rulix_This_Struct *self, int stmt_label, int loop_label, int) {
    setLabels(self, stmt_label, loop_label);
    clearRulixStackBack(self);
    return 2;
}

// The check before the first pass: 0 goes on into the body, while 2 with pending_label set leaves.
// Starting at 5 with limit 3 and step 1, 5 is already beyond, so the body never runs.
int for_test(Rulix_This_Struct *self, VarStruct *v, VarStruct *limit, VarStruct *step) {
    CC(self)->backtrackable = 0;
    if (beyond(numberOf(self, v), numberOf(self, limit), numberOf(self, step))) {
        self->pending_label = CC(self)->stmt_label;
        return 2;
    }
    return 0;
}

int for_adv(Rulix_This_Struct *self, int stmt_label, int loop_label, VarStruct *v, VarStruct *limit,
            VarStruct *step) {
    setLabels(self, stmt_label, loop_label);
    CC(self)->backtrackable = 0;
    ValueRef target, source;
    vinitloc_new(self, &target, v);
    vinitloc_new(self, &source, step);
    vadd(self, &target, &source);
    reset_field(v);
    reset_field(step);
    // The sense is the reverse of for_test: 2 asks for another pass and 0 ends the loop. With
    // limit 3 and step 1, a v of 3 becomes 4, which is beyond, so the result is 0 and v stays at
    // 4.
    return beyond(numberOf(self, v), numberOf(self, limit), numberOf(self, step)) ? 0 : 2;
}

int for_cont_from(Rulix_This_Struct *self, int stmt_label, int loop_label, int, VarStruct *v,
                  VarStruct *start) {
    // Has to come before vassign, since it is the old value of v that must be saved.
    saveIfBacktrackable(self, v);
    ValueRef target, source;
    vinitloc_new(self, &target, v);
    vinitloc_new(self, &source, start);
    vassign(self, &target, &source);
    setLabels(self, stmt_label, loop_label);
    clearRulixStackBack(self);
    reset_field(v);
    reset_field(start);
    return 2;
}

int forall_cont_from(Rulix_This_Struct *self, int stmt_label, int loop_label, int ignored,
                     VarStruct *v, VarStruct *start) {
    return for_cont_from(self, stmt_label, loop_label, ignored, v, start);
}

int forall_to_test(Rulix_This_Struct *self, VarStruct *a, VarStruct *b) {
    compare_tvars(self, a, b);
    // compare_tvars leaves its answer in comparison. A 0 there sends control to stmt_label through
    // pending_label; anything else goes on into the loop.
    if (CC(self)->comparison == 0) {
        self->pending_label = CC(self)->stmt_label;
        return 2;
    }
    return 0;
}

// Returns 1 with the scan placed on v's sync, or 0 if v can't drive a loop over s. The labels and
// the backtrackable flag are changed even when it returns 0. The direction is left to the caller,
// which sets it afterwards.
int for_loop_preamble(Rulix_This_Struct *self, int stmt_label, int loop_label, int s,
                      VarStruct *v) {
    setLabels(self, stmt_label, loop_label);
    CC(self)->backtrackable = 0;
    if (!v || !validStream(self, s)) return 0;
    // lpta is shared by the whole instance, so mode and offset are set afresh rather than trusted
    // from an earlier use. The sync is read back from it after vtstsnc_tv, and it must be a member
    // of s.
    PointerRegister &l = self->lpta;
    l.mode = PR_SYNC;
    l.offset = 0;
    l.sync = reinterpret_cast<RObj>(v->value.p);
    if (vtstsnc_tv(self, &l) != 0 || !l.sync || !rxMember(self, l.sync, s)) return 0;
    ScanState &sc = SCAN(self);
    sc.sync = l.sync;
    sc.stream = static_cast<uint8_t>(s);
    sc.first = 1;
    rulixSetPassFlag(self, s);
    return 1;
}

#define RULIX_FORALL(name, right, kind)                                                   \
    RULIX_FORALL_PROC(name) {                                                             \
        return chartStep(                                                                 \
            self, stmt_label, loop_label, body_label, s, v, nullptr, right, kind, false); \
    }
#define RULIX_FORTO(name, right, kind)                                                          \
    RULIX_FORTO_PROC(name) {                                                                    \
        return chartStep(self, stmt_label, loop_label, body_label, s, v, m, right, kind, true); \
    }
// The suffix _r scans rightwards and _l leftwards. All twelve entries share chartStep, so a change
// there affects every forall and forto loop.
RULIX_FORALL(forall_adv_r, true, STEP_ONE)
RULIX_FORALL(forall_adv_l, false, STEP_ONE)
RULIX_FORALL(forall_adv_over_r, true, STEP_OVER)
RULIX_FORALL(forall_adv_over_l, false, STEP_OVER)
RULIX_FORALL(forall_adv_upto_r, true, STEP_UPTO)
RULIX_FORALL(forall_adv_upto_l, false, STEP_UPTO)
RULIX_FORTO(forto_adv_r, true, STEP_ONE)
RULIX_FORTO(forto_adv_l, false, STEP_ONE)
RULIX_FORTO(forto_adv_over_r, true, STEP_OVER)
RULIX_FORTO(forto_adv_over_l, false, STEP_OVER)
RULIX_FORTO(forto_adv_upto_r, true, STEP_UPTO)
RULIX_FORTO(forto_adv_upto_l, false, STEP_UPTO)
#undef RULIX_FORALL
#undef RULIX_FORTO
