// The text front end's shared pieces: the character sets its patterns
// read, the kit elements for the plug-in services and the language of the
// token, and (for tests and checks, never for rule procedures) readers of
// positions in inp: syncs that follow each other with no token between
// count as one position.
#ifndef UNIVERSAL_FRONT_SUPPORT_H
#define UNIVERSAL_FRONT_SUPPORT_H

#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_text.h>

#include "rule_support.h"

namespace univ {

namespace n = val::inp_name;

// ---- character sets -------------------------------------------------------

constexpr rk::CharSet kSpace{n::separator};
// Openers of a word: the English set, and the Chinese one with Q5.
constexpr rk::CharSet kEnglishOpeners{n::Q1, n::apostrophe, n::Q4, n::open_paren};
constexpr rk::CharSet kChineseOpeners = kEnglishOpeners | rk::CharSet{n::Q5};
// Closing characters the delimiter movers pass, without and with Q3.
constexpr rk::CharSet kClosers{n::Q1, n::Q2, n::apostrophe, n::close_paren, n::B1};
constexpr rk::CharSet kClosersQ3 = kClosers | rk::CharSet{n::Q3};

// ---- kit elements -----------------------------------------------------------

int callService1(Rulix_This_Struct *self, int which, VarStruct *a);
int callService2(Rulix_This_Struct *self, int which, VarStruct *a, VarStruct *b);
int callService3(Rulix_This_Struct *self, int which, VarStruct *a, VarStruct *b, VarStruct *c);

// A service of the plug-in table (svc::): holds when it succeeds; an empty
// entry fails.
template <class A>
auto service(int which, A &&a) {
    return rk::T(callService1, which, a);
}
template <class A, class B>
auto service(int which, A &&a, B &&b) {
    return rk::T(callService2, which, a, b);
}
template <class A, class B, class C>
auto service(int which, A &&a, B &&b, C &&c) {
    return rk::T(callService3, which, a, b, c);
}

// The language of the token is one of the listed codes (rule constants).
struct Languages {
    const VarStruct *code[6];
    int count;
    const VarStruct *current;
    bool operator()() const {
        for (int i = 0; i < count; i++)
            if (code[i]->sval == current->sval) return true;
        return false;
    }
};
inline auto in_language(Rulix_This_Struct *self, std::initializer_list<const VarStruct *> codes) {
    Languages l{{}, 0, &G(self).current_language};
    for (const VarStruct *c : codes)
        if (l.count < 6) l.code[l.count++] = c;
    return rk::when(l);
}

// ---- readers for tests and checks ---------------------------------------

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
// The character_type of an inp token.
int charType(RObj token);

}  // namespace univ

#endif
