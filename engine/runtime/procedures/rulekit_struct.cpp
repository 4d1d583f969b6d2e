// The out-of-line work of rulekit_struct.h. Fields are read and written
// through the chart's field accessors, so symbol fields (8 or 16 bits)
// reach numeric variables as their value numbers.
#include <rulix/rulekit_struct.h>

#include <rulix/rulix_scan.h>
#include <rulix/rulix_vars.h>

#include "rulix_scan_util.h"

namespace rk::detail {

namespace {

// The stream is range-checked before it indexes vstmtbl; valid fields run from 0 to field_count -
// 1.
bool validField(int s, int field) {
    return s >= 0 && s < kMaxStreams && field >= 0 && field < vstmtbl[s].field_count;
}

}  // namespace

// Reads from the token next to the scan's sync in the scan's direction, leaving the scan where it
// is. Returns 0 once v is assigned, and 1 with v untouched when there is no v, sync, valid field
// or token.
int fetchField(Self *self, int s, int field, VarStruct *v) {
    const ScanState &sc = self->ccode->scan;
    if (!v || !sc.sync || !validField(s, field)) return 1;
    RObj tok = rxs::nextToken(self, sc.sync, s, sc.dir != 0);
    if (!tok) return 1;
    move_lng(self, v, rulixGetField(s, field, TFLDS(tok)));
    return 0;
}

// The token variable's kind doubles as its stream number, so it selects the field table.
void getTokenField(Self *self, VarStruct *tok, int field, VarStruct *v) {
    if (!validField(tok->kind, field)) rulixRaiseError(self, "no such field of the token variable");
    move_lng(self, v, rulixGetField(tok->kind, field, rxTokenVarArea(tok)));
}

void putTokenFieldConst(Self *self, VarStruct *tok, int field, int32_t value) {
    if (!validField(tok->kind, field)) rulixRaiseError(self, "no such field of the token variable");
    tok->sval = -1;
    // Saving must precede the field write, otherwise backtracking would find the new value already
    // in place.
    if (self->ccode->backtrackable) save_var(self, tok);
    rulixPutField(tok->kind, field, rxTokenVarArea(tok), value);
}

// A non-numeric v is refused before the token is touched.
void putTokenField(Self *self, VarStruct *tok, int field, VarStruct *v) {
    double d = 0;
    if (!rxs::numericValue(self, v, &d))
        rulixRaiseError(self, "a field from a value that is no number");
    putTokenFieldConst(self, tok, field, rulixDoubleToLong(d));
}

int storeScan(Self *self, VarStruct *v) {
    RObj at = self->ccode->scan.sync;
    if (!v || !at) return 1;
    storePointer(self, v, at, true);
    return 0;
}

}  // namespace rk::detail
