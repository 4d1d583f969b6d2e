// The rule strings of the universal procedures, by scope and label.
#ifndef UNIVERSAL_LITERALS_H
#define UNIVERSAL_LITERALS_H

#include <rulix/chart_schema.h>
#include <rulix/rulekit.h>

namespace univ {

const rk::LiteralTable &literals();
// The one symbol of a one-symbol literal.
inline int literalSymbol(const char *scope, const char *label) {
    const rk::Literal &l = literals().get(scope, label);
    return l.valid() && l.s_len() > 0 ? l.s()[0] : -1;
}

}  // namespace univ

#endif
