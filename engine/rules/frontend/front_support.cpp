// The front end's service elements, and readers of positions in inp for
// tests and checks.
#include "front_support.h"

namespace univ {

// Adjacent syncs with no token between them mark one place in the text. Going to the last of the
// run gives that place a single representative, which samePosition can compare by pointer. Null
// comes back if no sync is found.
RObj settleRight(Rulix_This_Struct *self, RObj x) {
    x = syncAtOrRight(self, stm::inp, x);
    while (x) {
        RObj o = rxRightOf(self, x, stm::inp);
        if (!o || !rxIsSync(o)) break;
        x = o;
    }
    return x;
}

// The step past the token goes to after only when a token is returned; otherwise after keeps its
// old value.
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
    if (!a || !b) return a == b;
    return settleRight(self, a) == settleRight(self, b);
}

// Equality is ruled out first, since two syncs of one run are different objects at the same place.
bool leftOfPosition(Rulix_This_Struct *self, RObj a, RObj b) {
    if (!a || !b || samePosition(self, a, b)) return false;
    return visleft(self, a, b) != 0;
}

int charType(RObj token) {
    return static_cast<int>(fieldOf(stm::inp, fld::inp::character_type, token));
}

int callService1(Rulix_This_Struct *self, int which, VarStruct *a) {
    return callService(self, which, {a});
}
int callService2(Rulix_This_Struct *self, int which, VarStruct *a, VarStruct *b) {
    return callService(self, which, {a, b});
}
int callService3(Rulix_This_Struct *self, int which, VarStruct *a, VarStruct *b, VarStruct *c) {
    return callService(self, which, {a, b, c});
}

}  // namespace univ
