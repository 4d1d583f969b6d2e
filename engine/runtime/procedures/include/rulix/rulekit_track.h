// Rule kit, positions and lengths along a stream: the token starts and
// ends that the speech passes walk by (a phone start at or after a
// position, a phone end at or before it, the end of the token that begins
// at a sync) and the length of a time stream between two positions.
//
// Each element computes its answer without a choice point: a later failure
// never comes back to try another position. A position that is not a sync
// of the stream is taken in the stream's context (the nearest sync of the
// stream on the side the search goes). The result is assigned
// backtrackably, so a test statement that fails later leaves it as it was.
#ifndef RULIX_RULEKIT_TRACK_H
#define RULIX_RULEKIT_TRACK_H

#include <rulix/rulekit.h>

namespace rk {

namespace detail {
// 0 when it holds; the result in out.
int tokenStartAtOrAfter(Self *self, int s, VarStruct *x, VarStruct *out);
int tokenEndAtOrBefore(Self *self, int s, VarStruct *x, VarStruct *out);
int tokenEndFrom(Self *self, int s, VarStruct *x, VarStruct *out);
int timeLength(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *out);
int leftOf(Self *self, VarStruct *a, VarStruct *b);
}  // namespace detail

// out := the first sync of s at or right of x from which a token of s
// begins, crossing only syncs (no token) on the way; fails at the end of
// the stream.
inline auto token_start_at_or_after(int s, VarStruct *x, VarStruct *out) {
    return T(detail::tokenStartAtOrAfter, s, x, out);
}
// out := the first sync of s at or left of x at which a token of s ends;
// fails at the start of the stream.
inline auto token_end_at_or_before(int s, VarStruct *x, VarStruct *out) {
    return T(detail::tokenEndAtOrBefore, s, x, out);
}
// out := the sync after the token of s that begins at x (x a sync of s);
// fails when no token begins there.
inline auto token_end_from(int s, VarStruct *x, VarStruct *out) {
    return T(detail::tokenEndFrom, s, x, out);
}
// out := the length in the time stream t from a to b (negative when b
// lies left of a), in out's own kind; fails when either is no time point.
inline auto time_length(int t, VarStruct *a, VarStruct *b, VarStruct *out) {
    return T(detail::timeLength, t, a, b, out);
}

// a's sync lies left of b's in the chart's order (a walk that must not
// pass a marker tests it).
inline auto left_of(VarStruct *a, VarStruct *b) {
    return T(detail::leftOf, a, b);
}

}  // namespace rk

#endif
