// Shared helpers of the universal procedures: the rule variables and the
// chart operations they are written with.
#ifndef UNIVERSAL_RULE_SUPPORT_H
#define UNIVERSAL_RULE_SUPPORT_H

#include <mandarin/engine_instance.h>
#include <rules_universal/plugins.h>
#include <rules_universal/procedures.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>

#include "universal_procs.h"

namespace univ {

inline RObj ptrOf(const VarStruct &v) {
    return reinterpret_cast<RObj>(v.value.p);
}
inline void setPtr(Rulix_This_Struct *self, VarStruct &v, RObj sync) {
    rk::storePointer(self, &v, sync, false);
}
using rk::setShort;  // truncated, saturated at the 16-bit ends (rulekit.h)

// A procedure whose body is native code over the run time: entered as a rule
// procedure (a rule error unwinds it), succeeding when the body answers true.
template <class F>
int body(Rulix_This_Struct *self, F f) {
    rk::Proc p(self, {});
    return p.run(rk::action(rk::when([&] { return f(p); }), rk::succeed()));
}

// A step whose result is ignored: the procedure goes on either way.
template <class Fn, class... Args>
auto step(Fn fn, Args &&...args) {
    return rk::opt(rk::call(fn, args...));
}

// A service of the plug-in table as an element: holds when it succeeds (an
// empty entry fails, changing nothing); `service_step` goes on either way.
template <class... A>
int serviceWith(Rulix_This_Struct *self, int which, A... args) {
    return callService(self, which, {args...});
}
template <class... A>
auto service(int which, A &&...args) {
    return rk::T(serviceWith<rk::detail::ArgOf<std::remove_reference_t<A>>...>, which, args...);
}
template <class... A>
auto service_step(int which, A &&...args) {
    return rk::opt(service(which, args...));
}
// The plug-in table has no entry for the service.
inline bool serviceMissing(Rulix_This_Struct *self, int which) {
    return rulePlugins(self)->service[which] == nullptr;
}
inline rk::Ask<int> service_missing(int which) {
    return {{}, serviceMissing, {which}};
}
// The element holds, or the procedure fails at once.
template <class E>
auto must(E e) {
    return rk::alt(e, rk::fail());
}

// Chart helpers. A position is a sync; "empty" means that scanning stream s
// rightwards from a reaches b without crossing a token.
bool emptyBetween(Rulix_This_Struct *self, int s, RObj a, RObj b);
// The nearest token of s left of sync x (searching from x's stream context),
// or null; *left receives its left sync.
RObj tokenLeftOf(Rulix_This_Struct *self, int s, RObj x, RObj *left = nullptr);
// The first sync of s at or right of x (x itself when a member), or null.
RObj syncAtOrRight(Rulix_This_Struct *self, int s, RObj x);
RObj syncAtOrLeft(Rulix_This_Struct *self, int s, RObj x);
// Makes x a position of s; false when it cannot.
bool makePosition(Rulix_This_Struct *self, int s, RObj x);
// The same at the input end: a token of s that spans x keeps its left part
// and ends at x (what was read before x stays counted before it).
bool makeEndPosition(Rulix_This_Struct *self, int s, RObj x);
// Inserts one inp token with the given symbol directly left of `end`
// (a sync of inp); answers the token's left sync.
RObj insertInpLeft(Rulix_This_Struct *self, RObj end, int symbol, bool afterslash);
// Deletes the tokens of s between a and b (both made positions of s).
bool deleteRange(Rulix_This_Struct *self, int s, RObj a, RObj b);
// The symbol of an inp token.
int inpSymbol(RObj token);
// The field of a token as a long.
int32_t fieldOf(int s, int f, RObj token);

// The input link is used up (nothing left of the current line either).
bool atInputEnd(Rulix_This_Struct *self, int lf);

// The four sentence marks of the input reader.
constexpr int kSentenceMarks[4] = {val::inp_name::sentence_mark_1,
                                   val::inp_name::sentence_mark_2,
                                   val::inp_name::sentence_mark_3,
                                   val::inp_name::sentence_mark_4};

}  // namespace univ

#endif
