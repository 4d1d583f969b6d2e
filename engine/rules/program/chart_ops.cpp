// Chart operations of the universal procedures that native code of the
// other rule files still calls: the kit's place elements do the work.
#include <rulix/rulix_vars.h>

#include "rule_support.h"

namespace univ {

RObj syncAtOrRight(Rulix_This_Struct *self, int s, RObj x) {
    return rk::detail::snapSync(self, s, x, false);
}

RObj syncAtOrLeft(Rulix_This_Struct *self, int s, RObj x) {
    return rk::detail::snapSync(self, s, x, true);
}

bool emptyBetween(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    return rk::detail::noTokenBetween(self, s, a, b);
}

RObj tokenLeftOf(Rulix_This_Struct *self, int s, RObj x, RObj *left) {
    return rk::detail::nearToken(self, s, x, true, left, nullptr);
}

// A null x is no position. vdef_proj runs only when x is not yet a member of stream s, so a second
// call on the same position projects nothing.
bool makePosition(Rulix_This_Struct *self, int s, RObj x) {
    if (!x) return false;
    return rxMember(self, x, s) || vdef_proj(self, x, s) != 0;
}

bool makeEndPosition(Rulix_This_Struct *self, int s, RObj x) {
    return rk::detail::makeEndPosition(self, s, x);
}

// Only the low byte of symbol is kept, so 266 would become 10. The afterslash field has to be set
// before insertLeftOf, which is handed the filled area.
RObj insertInpLeft(Rulix_This_Struct *self, RObj end, int symbol, bool afterslash) {
    const int s = stm::inp;
    unsigned char area[RULIX_MAX_TOKEN_SIZE] = {};
    uint8_t name = static_cast<uint8_t>(symbol);
    vinitflds(self, s, area, &name);
    if (afterslash) rulixPutField(s, fld::inp::afterslash, area, val::inp_afterslash::yes);
    return rk::detail::insertLeftOf(self, s, end, area);
}

// An absent or empty range counts as done. Both ends must be positions of s before vdel_2pt; if b
// fails, a may already have been projected.
bool deleteRange(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    if (!a || !b || a == b) return true;
    if (!makePosition(self, s, a) || !makePosition(self, s, b)) return false;
    return vdel_2pt(self, s, a, b) != 0;
}

int inpSymbol(RObj token) {
    return token ? TFLDS(token)[vstmtbl[stm::inp].fields[0].offset] : -1;
}

// Without a token the answer is 0, which a caller cannot tell from a field that holds 0.
int32_t fieldOf(int s, int f, RObj token) {
    return token ? rulixGetField(s, f, TFLDS(token)) : 0;
}

}  // namespace univ
