// Positions in inp as the front end reads them: syncs that follow each
// other with no token between count as one position.
#ifndef UNIVERSAL_FRONT_SUPPORT_H
#define UNIVERSAL_FRONT_SUPPORT_H

#include "rule_support.h"

namespace univ {

// The last inp sync of the position at or right of x (x moved right across
// syncs with no token between), or null.
RObj settleRight(Rulix_This_Struct *self, RObj x);
// The inp token right of the position x, or null; *after receives its
// right sync.
RObj inpRight(Rulix_This_Struct *self, RObj x, RObj *after = nullptr);
// The inp token left of the position x, or null; *before its left sync.
RObj inpLeft(Rulix_This_Struct *self, RObj x, RObj *before = nullptr);
// The same position: a and b are one position of inp.
bool samePosition(Rulix_This_Struct *self, RObj a, RObj b);
// a lies left of b in inp (not the same position).
bool leftOfPosition(Rulix_This_Struct *self, RObj a, RObj b);
// The sync of the position x that belongs to s, or null.
RObj memberAt(Rulix_This_Struct *self, RObj x, int s);
// The character_type of an inp token.
int charType(RObj token);
// The token is the front end's space (the separator).
bool isSpace(RObj token);

}  // namespace univ

#endif
