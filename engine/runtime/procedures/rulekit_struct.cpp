// The out-of-line work of rulekit_struct.h.
#include <rulix/rulekit_struct.h>

#include <rulix/rulix_scan.h>
#include <rulix/rulix_vars.h>

namespace rk::detail {

int fetchField(Self *self, int s, int field, VarStruct *v) {
    if (!v || npush_fld(self, s, field) != 0) return 1;
    npop(self, v);
    return 0;
}

void getTokenField(Self *self, VarStruct *tok, int field, VarStruct *v) {
    tok->sval = static_cast<int16_t>(field);
    copyvar(self, v, tok);
}

void putTokenField(Self *self, VarStruct *tok, int field, VarStruct *v) {
    tok->sval = static_cast<int16_t>(field);
    copyvar(self, tok, v);
}

void putTokenFieldConst(Self *self, VarStruct *tok, int field, int32_t value) {
    VarStruct c{};
    c.kind = VK_LONG;
    c.value.l = value;
    putTokenField(self, tok, field, &c);
}

int storeScan(Self *self, VarStruct *v) {
    RObj at = self->ccode->scan.sync;
    if (!v || !at) return 1;
    storePointer(self, v, at, true);
    return 0;
}

}  // namespace rk::detail
