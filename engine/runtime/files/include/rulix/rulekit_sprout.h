// The rule kit's output elements: literal text, a variable in its print
// format, and the tokens between the registers, written to a logical file.
// Each always holds: a file not open for output is reported by the
// logical-file layer, and the procedure goes on.
#ifndef RULIX_RULEKIT_SPROUT_H
#define RULIX_RULEKIT_SPROUT_H

#include <rulix/rulekit.h>
#include <rulix/rulekit_lit.h>

namespace rk {

namespace detail {
void printText(Self *self, int lf, const char *text);
void printValue(Self *self, int lf, VarStruct *v);
void printBetween(Self *self, int lf, int s, int field);
void printChoice(Self *self, int lf, const char *const *texts, int count, VarStruct *index);
void printChoiceLit(Self *self, int lf, const Lit *const *texts, int count, VarStruct *index);
}  // namespace detail

// Writes an output text of the family's literal file (stream `text`); any
// other literal is a rule error.
inline auto print_text(int lf, const Lit &text) {
    return T(detail::printText, lf, text.chars());
}
// Writes v as the statement `print` does: a number in decimal, a token
// variable's selected field in its print format.
template <class V>
auto print_value(int lf, V &&v) {
    return T(detail::printValue, lf, std::forward<V>(v));
}
// Writes the field of every token of s between the registers, nothing
// between them.
inline auto print_between(int lf, int s, int field) {
    return T(detail::printBetween, lf, s, field);
}
// Writes texts[index] (nothing when index is outside 0..count-1).
template <size_t N, class V>
auto print_choice(int lf, const char *const (&texts)[N], V &&index) {
    return T(detail::printChoice, lf, &texts[0], static_cast<int>(N), std::forward<V>(index));
}
// The same over output texts of the family's file (another literal is a
// rule error, as for print_text).
template <size_t N, class V>
auto print_choice(int lf, const Lit *const (&texts)[N], V &&index) {
    return T(detail::printChoiceLit, lf, &texts[0], static_cast<int>(N), std::forward<V>(index));
}

}  // namespace rk

#endif
