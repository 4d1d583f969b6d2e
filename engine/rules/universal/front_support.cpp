// Positions in inp for the front end.
#include "front_support.h"

namespace univ {

// Moving on to the rightmost sync gives each position one representative, so samePosition can
// compare plain pointers.
RObj settleRight(Rulix_This_Struct *self, RObj x) {
    x = syncAtOrRight(self, stm::inp, x);
    while (x) {
        RObj o = rxRightOf(self, x, stm::inp);
        if (!o || !rxIsSync(o)) break;
        x = o;
    }
    return x;
}

RObj inpRight(Rulix_This_Struct *self, RObj x, RObj *after) {
    x = settleRight(self, x);
    RObj t = x ? rxRightOf(self, x, stm::inp) : nullptr;
    if (!t || rxIsSync(t)) return nullptr;
    if (after) *after = rxRightOf(self, t, stm::inp);
    return t;
}

RObj inpLeft(Rulix_This_Struct *self, RObj x, RObj *before) {
    return tokenLeftOf(self, stm::inp, x, before);
}

bool samePosition(Rulix_This_Struct *self, RObj a, RObj b) {
    // Two nulls count as the same position; a null and a sync do not.
    if (!a || !b) return a == b;
    return settleRight(self, a) == settleRight(self, b);
}

bool leftOfPosition(Rulix_This_Struct *self, RObj a, RObj b) {
    // visleft compares single syncs, so two syncs of one position have to be ruled out before it
    // is asked.
    if (!a || !b || samePosition(self, a, b)) return false;
    return visleft(self, a, b) != 0;
}

// Goes left from the settled sync and stops at the first token, so a sync of s that lies beyond a
// character is not returned.
RObj memberAt(Rulix_This_Struct *self, RObj x, int s) {
    for (RObj y = settleRight(self, x); y; y = rxLeftOf(self, y, stm::inp)) {
        if (!rxIsSync(y)) break;
        if (rxMember(self, y, s)) return y;
    }
    return nullptr;
}

int charType(RObj token) {
    return static_cast<int>(fieldOf(stm::inp, fld::inp::character_type, token));
}

bool isSpace(RObj token) {
    return token && inpSymbol(token) == val::inp_name::separator;
}

}  // namespace univ
