// The rule strings of the universal procedures (universal.lit).
#ifndef UNIVERSAL_LITERALS_H
#define UNIVERSAL_LITERALS_H

#include <universal_literals.h>

namespace univ {

// The one symbol of a one-symbol literal.
constexpr int literalSymbol(const rk::Lit &l) {
    return l.value(0);
}

}  // namespace univ

#endif
