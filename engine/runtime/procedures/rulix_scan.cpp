// Pointer registers and the scan: loading, moving, testing and storing the
// two registers; starting, switching, advancing and saving the scan.
#include <cstring>

#include <rulix/rulix_heap.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_scan.h>
#include "rulix_scan_util.h"

using namespace rxs;

namespace {

// A null variable is accepted here and gives a register in sync mode with no sync. The move, store
// and context routines raise an error on such a register, and their test forms return 1.
void loadSync(PointerRegister &r, VarStruct *v) {
    r.mode = PR_SYNC;
    r.sync = v ? reinterpret_cast<RObj>(v->value.p) : nullptr;
    r.offset = 0;
}

// Offset of a time position taken from a numeric variable.
void loadFromVar(Rulix_This_Struct *self, PointerRegister &r, int s, VarStruct *v) {
    if (!v) rulixRaiseError(self, "time position from a missing variable");
    int32_t off;
    switch (v->kind) {
    case VK_DOUBLE:
        off = truncLong(v->value.d);
        break;
    case VK_SHORT:
        off = v->sval;
        break;
    case VK_LONG:
        off = v->value.l;
        break;
    default:
        // off has no value on this path, so the code relies on rulixRaiseError not returning.
        rulixRaiseError(self, "time position from a non-numeric variable");
    }
    // The register is written only after the value has been read, so an error above leaves its old
    // position in place.
    r.mode = PR_TIME;
    r.stream = static_cast<uint8_t>(s);
    r.offset = off;
}

// These are the same three kinds that loadFromVar accepts as a time position.
bool numericKey(int s) {
    int16_t k = STMTYP(s);
    return k == VK_DOUBLE || k == VK_SHORT || k == VK_LONG;
}

// Mode and stream are set for every valid stream, but the offset only when the stream's type is
// numeric. Otherwise the register keeps the offset it had.
void loadConst(Rulix_This_Struct *self, PointerRegister &r, int s, int32_t value) {
    if (!validStream(self, s)) rulixRaiseError(self, "time position in an unknown stream");
    r.mode = PR_TIME;
    r.stream = static_cast<uint8_t>(s);
    if (numericKey(s)) r.offset = value;
}

// Only stream and mode change; sync and offset stay as they were. The callers pass PR_TIME
// combined with one snap flag, which picks the left or right end.
void snapMode(Rulix_This_Struct *self, PointerRegister &r, int s, uint8_t mode) {
    if (!validStream(self, s)) rulixRaiseError(self, "time position in an unknown stream");
    r.stream = static_cast<uint8_t>(s);
    r.mode = mode;
}

// A register that resolution left without a sync cannot be moved, stored or
// put into context: that is a rule error, not a walk from null.
void requireSync(Rulix_This_Struct *self, const PointerRegister &r, const char *what) {
    if (!r.sync) rulixRaiseError(self, what);
}

// Places the register first, then looks for a sync of stream s on the wanted side. Any failure is
// a rule error, whereas tstctxt answers 1 for the same cases.
void ctxt(Rulix_This_Struct *self, PointerRegister &r, int s, int left) {
    if (!validStream(self, s)) rulixRaiseError(self, "context in an unknown stream");
    if (!vctxt_tv(self, &r)) rulixRaiseError(self, "register cannot be placed for a context");
    requireSync(self, r, "context of a register without a sync");
    // A sync that already belongs to s is its own context, so left matters only when a neighbour
    // has to be found.
    if (!rxMember(self, r.sync, s)) {
        RObj c = vgetsc(self, left, 1, r.sync, s);
        if (!c) rulixRaiseError(self, "no context in the stream");
        r.sync = c;
    }
}

int tstctxt(Rulix_This_Struct *self, PointerRegister &r, int s, int left) {
    if (!validStream(self, s)) return 1;
    // The side flag is inverted for this call: a left context passes 0 and a right context passes
    // 1.
    if (vtstctx_tv(self, &r, left ? 0 : 1) != 0 || !r.sync) return 1;
    if (!rxMember(self, r.sync, s)) {
        RObj c = vgetsc(self, left, 1, r.sync, s);
        if (!c) return 1;
        // The register takes the neighbour only once one is found, so a failed search never leaves
        // it with a null sync.
        r.sync = c;
    }
    return 0;
}

void move(Rulix_This_Struct *self, PointerRegister &r, int s, bool left) {
    if (!validStream(self, s)) rulixRaiseError(self, "move in an unknown stream");
    if (!vmove_tv(self, &r)) rulixRaiseError(self, "register cannot be placed for a move");
    requireSync(self, r, "move of a register without a sync");
    r.sync = left ? vmovel(self, r.sync, s) : vmover(self, r.sync, s);
}

// A return of 0 means the register could be placed and the step was made. The result of vmovel or
// vmover is stored without being examined.
int tstmove(Rulix_This_Struct *self, PointerRegister &r, int s, bool left, int snap) {
    if (!validStream(self, s)) return 1;
    if (vtsttmark_tv(self, &r, snap) != 0 || !r.sync) return 1;
    r.sync = left ? vmovel(self, r.sync, s) : vmover(self, r.sync, s);
    return 0;
}

void store(Rulix_This_Struct *self, PointerRegister &r, VarStruct *v) {
    if (!v) rulixRaiseError(self, "store into a missing variable");
    if (!vsync_tv(self, &r)) rulixRaiseError(self, "register cannot be made a sync");
    requireSync(self, r, "store of a register without a sync");
    // The save has to come before the write, or the old pointer would already be lost. Only the
    // pointer value is replaced; the variable's kind is not touched.
    saveIfBacktrackable(self, v);
    v->value.p = rxAddr(r.sync);
}

// Starts a scan at lpta, which must resolve to a sync that belongs to stream s. dir is 1 for a
// scan to the right and 0 for one to the left.
int setscan(Rulix_This_Struct *self, int s, uint8_t dir, uint8_t first) {
    if (!validStream(self, s)) return 1;
    PointerRegister &l = self->lpta;
    if (vtstsnc_tv(self, &l) != 0 || !l.sync || !rxMember(self, l.sync, s)) return 1;
    // All the checks are done by now, so a return of 1 leaves the scan that was running unchanged.
    // The left register may still have been altered by vtstsnc_tv.
    ScanState &sc = SCAN(self);
    sc.stream = static_cast<uint8_t>(s);
    sc.sync = l.sync;
    sc.dir = dir;
    sc.first = first;
    return 0;
}

// A numeric variable's value as a long; rule error for anything else.
int32_t longOf(Rulix_This_Struct *self, VarStruct *v) {
    double d;
    if (!v || !numericValue(self, v, &d)) rulixRaiseError(self, "a number was expected");
    // Going through a double loses nothing for short and long variables, since a double holds each
    // 32-bit integer exactly.
    return truncLong(d);
}

// The source refers to the parameter itself, so its address is good only during this call.
// reset_field comes last, so that a field selected in v still applies while the target is set up.
void assignLong(Rulix_This_Struct *self, VarStruct *v, int32_t value) {
    saveIfBacktrackable(self, v);
    ValueRef target, source;
    vinitloc_new(self, &target, v);
    source.address = &value;
    source.kind = VK_LONG;
    source.key = 0;
    vassign(self, &target, &source);
    reset_field(v);
}

}  // namespace

// ---- loading ---------------------------------------------------------------

void lpta_loadp(Rulix_This_Struct *self, VarStruct *v) {
    loadSync(self->lpta, v);
}
void rpta_loadp(Rulix_This_Struct *self, VarStruct *v) {
    loadSync(self->rpta, v);
}
void lpta_loadpn(Rulix_This_Struct *self, VarStruct *v) {
    loadSync(self->lpta, v);
}
void rpta_loadpn(Rulix_This_Struct *self, VarStruct *v) {
    loadSync(self->rpta, v);
}
void lpta_rpta_loadp(Rulix_This_Struct *self, VarStruct *l, VarStruct *r) {
    loadSync(self->lpta, l);
    loadSync(self->rpta, r);
}
void lpta_loadv(Rulix_This_Struct *self, int s, VarStruct *v) {
    loadFromVar(self, self->lpta, s, v);
}
void rpta_loadv(Rulix_This_Struct *self, int s, VarStruct *v) {
    loadFromVar(self, self->rpta, s, v);
}
void lpta_loadi(Rulix_This_Struct *self, int s, int16_t value) {
    loadConst(self, self->lpta, s, value);
}
void rpta_loadi(Rulix_This_Struct *self, int s, int16_t value) {
    loadConst(self, self->rpta, s, value);
}
void lpta_loadlng(Rulix_This_Struct *self, int s, int32_t value) {
    loadConst(self, self->lpta, s, value);
}
void rpta_loadl(Rulix_This_Struct *self, int s, int32_t value) {
    loadConst(self, self->rpta, s, value);
}
// The value is cut to a long before it reaches the register, so a time position never carries a
// fraction.
void lpta_loadf(Rulix_This_Struct *self, int s, double value) {
    loadConst(self, self->lpta, s, truncLong(value));
}
void rpta_loadf(Rulix_This_Struct *self, int s, double value) {
    loadConst(self, self->rpta, s, truncLong(value));
}
void lpta_leftmost(Rulix_This_Struct *self, int s) {
    snapMode(self, self->lpta, s, PR_TIME | PR_SNAP_LEFT);
}
void rpta_leftmost(Rulix_This_Struct *self, int s) {
    snapMode(self, self->rpta, s, PR_TIME | PR_SNAP_LEFT);
}
void lpta_rightmost(Rulix_This_Struct *self, int s) {
    snapMode(self, self->lpta, s, PR_TIME | PR_SNAP_RIGHT);
}
void rpta_rightmost(Rulix_This_Struct *self, int s) {
    snapMode(self, self->rpta, s, PR_TIME | PR_SNAP_RIGHT);
}

// ---- moving and testing ----------------------------------------------------

void lpta_ctxtl(Rulix_This_Struct *self, int s) {
    ctxt(self, self->lpta, s, 1);
}
void rpta_ctxtl(Rulix_This_Struct *self, int s) {
    ctxt(self, self->rpta, s, 1);
}
void lpta_ctxtr(Rulix_This_Struct *self, int s) {
    ctxt(self, self->lpta, s, 0);
}
void rpta_ctxtr(Rulix_This_Struct *self, int s) {
    ctxt(self, self->rpta, s, 0);
}
int lpta_tstctxtl(Rulix_This_Struct *self, int s) {
    return tstctxt(self, self->lpta, s, 1);
}
int rpta_tstctxtl(Rulix_This_Struct *self, int s) {
    return tstctxt(self, self->rpta, s, 1);
}
int lpta_tstctxtr(Rulix_This_Struct *self, int s) {
    return tstctxt(self, self->lpta, s, 0);
}
int rpta_tstctxtr(Rulix_This_Struct *self, int s) {
    return tstctxt(self, self->rpta, s, 0);
}
void lpta_movel(Rulix_This_Struct *self, int s) {
    move(self, self->lpta, s, true);
}
void rpta_movel(Rulix_This_Struct *self, int s) {
    move(self, self->rpta, s, true);
}
void lpta_mover(Rulix_This_Struct *self, int s) {
    move(self, self->lpta, s, false);
}
void rpta_mover(Rulix_This_Struct *self, int s) {
    move(self, self->rpta, s, false);
}
int lpta_tstmovel(Rulix_This_Struct *self, int s) {
    return tstmove(self, self->lpta, s, true, 0);
}
int lpta_tstmover(Rulix_This_Struct *self, int s) {
    return tstmove(self, self->lpta, s, false, 0);
}
// The snap argument follows the register, not the direction: both rpta tests pass 1 and both lpta
// tests pass 0.
int rpta_tstmovel(Rulix_This_Struct *self, int s) {
    return tstmove(self, self->rpta, s, true, 1);
}
int rpta_tstmover(Rulix_This_Struct *self, int s) {
    return tstmove(self, self->rpta, s, false, 1);
}
void lpta_storep(Rulix_This_Struct *self, VarStruct *v) {
    store(self, self->lpta, v);
}
void rpta_storep(Rulix_This_Struct *self, VarStruct *v) {
    store(self, self->rpta, v);
}

// ---- scans -----------------------------------------------------------------

int setscan_r(Rulix_This_Struct *self, int s) {
    return setscan(self, s, 1, 1);
}
int setscan_l(Rulix_This_Struct *self, int s) {
    return setscan(self, s, 0, 1);
}
// Differs from setscan_r only in storing 0 in the scan's first field.
int setscan_nof_r(Rulix_This_Struct *self, int s) {
    return setscan(self, s, 1, 0);
}
int setscan_nof_l(Rulix_This_Struct *self, int s) {
    return setscan(self, s, 0, 0);
}

// vscanadv answers nonzero on success, so the result is turned round to the statement convention
// of 0 for success and 1 for failure.
int advance_strm(Rulix_This_Struct *self) {
    if (!SCAN(self).sync) return 1;
    return vscanadv(self, 0, 1) ? 0 : 1;
}

int advance_tok(Rulix_This_Struct *self) {
    if (!SCAN(self).sync) return 1;
    return vscanadvOverToken(self, 1) ? 0 : 1;
}

// The scan record goes on top so that backtracking restores the position before it reaches the
// choice. If the scan stood at L when pushed and a later test moved it to R, vback returns to L,
// advances one sync and answers label. At the end of the stream the choice is dropped instead.
void rulixPushScanChoice(Rulix_This_Struct *self, int label) {
    auto *c = static_cast<RulixChoiceRec *>(rxPushStack(self, RULIX_REC_CHOICE));
    c->kind = RSK_SCAN_CHOICE;
    c->label = label;
    auto *r = static_cast<RulixScanRec *>(rxPushStack(self, RULIX_REC_SCAN));
    r->kind = RSK_SCAN;
    r->scan = SCAN(self);
}

void rulixSetPassFlag(Rulix_This_Struct *self, int s) {
    if (!self->pass_flags || !self->fence_index || !validStream(self, s)) return;
    int pos = self->fence_index[s];
    // A stream outside the fence has an index past the fenced ones, and the clamp sends it to slot
    // rxN. The flag array therefore needs rxN + 1 entries.
    if (pos > rxN(self)) pos = rxN(self);
    self->pass_flags[pos] = 1;
}

// Advances in the current stream until it meets a sync shared with s, then continues in s. On a
// return of 1 the scan may already have moved, and it is not put back here.
int chstream(Rulix_This_Struct *self, int label, int s) {
    ScanState &sc = SCAN(self);
    if (!validStream(self, s) || !sc.sync) return 1;
    while (!rxMember(self, sc.sync, s))
        if (!vscanadv(self, 0, 1)) return 1;
    // Must be pushed before the stream is switched: the record then holds the old stream, and a
    // retry looks for the next shared sync along that one.
    rulixPushScanChoice(self, label);
    rulixSetPassFlag(self, s);
    sc.stream = static_cast<uint8_t>(s);
    return 0;
}

// The variable and the choice point record the same sync, so a retry at label begins one advance
// beyond the position stored here.
void savescptr(Rulix_This_Struct *self, int label, VarStruct *v) {
    if (!v) rulixRaiseError(self, "scan position into a missing variable");
    saveIfBacktrackable(self, v);
    v->value.p = rxAddr(SCAN(self).sync);
    rulixPushScanChoice(self, label);
}

int savetok(Rulix_This_Struct *self, VarStruct *v) {
    if (!v) return 1;
    const ScanState &sc = SCAN(self);
    RObj tok = sc.sync ? nextToken(self, sc.sync, sc.stream, false) : nullptr;
    if (!tok) {
        // With no token the variable keeps its value and only its field selection is reset.
        reset_field(v);
        return 1;
    }
    saveIfBacktrackable(self, v);
    ValueRef target, source;
    vinitloc_new(self, &target, v);
    source.address = TFLDS(tok);
    // A token's kind is its stream number, so the assignment reads the fields as a token of the
    // scanned stream.
    source.kind = sc.stream;
    source.key = 0;
    vassign(self, &target, &source);
    reset_field(v);
    return 0;
}

int dur_ass(Rulix_This_Struct *self, int t, VarStruct *v, int mode) {
    if (!validStream(self, t) || !v) return 1;
    // The number is read before reset_field, while a field selected in v still counts. A
    // non-numeric variable raises an error here, unlike the other failures, which return 1.
    int32_t target = longOf(self, v);
    reset_field(v);
    if (vrange_2pt(self, &self->lpta, &self->rpta, t, mode) != 0) return 1;
    return vdur_ass(self, &self->lpta, &self->rpta, t, target) != 0 ? 1 : 0;
}

void dur_expr(Rulix_This_Struct *self, int t, VarStruct *v) {
    if (!validStream(self, t) || !v) rulixRaiseError(self, "duration: bad arguments");
    PointerRegister &l = self->lpta, &r = self->rpta;
    // Both syncs are checked before either register is converted, and the right one is not tried
    // if the left one fails.
    if (!l.sync || !r.sync || !vtimept_tv(self, &l, 0) || !vtimept_tv(self, &r, 1))
        rulixRaiseError(self, "duration: register is not a time point");
    int32_t d = vdur(self, &l, &r, t);
    // An undefined duration is stored as 0, whereas val_expr1 treats an undefined value as an
    // error.
    assignLong(self, v, d == RULIX_UNDEF_LONG ? 0 : d);
}

void val_expr1(Rulix_This_Struct *self, VarStruct *v, int value_stream, int field) {
    // The stream is checked before the field because it indexes vstmtbl. Valid fields run from 0
    // to field_count - 1.
    if (!v || !validStream(self, value_stream) || field < 0 ||
        field >= vstmtbl[value_stream].field_count || !self->lpta.sync)
        rulixRaiseError(self, "value at a time point: bad arguments");
    int32_t x = val_expr(self, &self->lpta, value_stream, field, 0);
    if (x == RULIX_UNDEF_LONG) rulixRaiseError(self, "value at a time point is undefined");
    assignLong(self, v, x);
}
