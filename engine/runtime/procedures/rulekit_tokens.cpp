// Out-of-line work of the token elements (rulekit_tokens.h).
#include <rulix/rulekit_tokens.h>

#include <rulix/rulix_scan.h>

#include "rulix_scan_util.h"

namespace rk {
namespace detail {

namespace {
// Gives null for a null variable, for one whose kind isn't VK_POINTER, and for a pointer holding
// no sync. A sync that is there goes through rxRequireLive before anyone walks from it.
RObj syncOf(Self *self, VarStruct *ptr) {
    if (!ptr || ptr->kind != VK_POINTER) return nullptr;
    RObj x = reinterpret_cast<RObj>(ptr->value.p);
    if (x) rxRequireLive(self, x);
    return x;
}
// x itself when a sync of s, else the nearest one on the given side.
RObj settle(Self *self, RObj x, int s, bool left) {
    if (!x) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, left ? 1 : 0, 1, x, s);
}
// Walks s rightwards from a over syncs only: true when b is reached.
bool reachesOverSyncs(Self *self, int s, RObj a, RObj b) {
    // Both ends are syncs. Meeting a token means the two are at different places, and running off
    // the stream without meeting b gives the same answer.
    for (RObj x = a; x; x = rxRightOf(self, x, s)) {
        if (x == b) return true;
        if (!rxIsSync(x)) return false;
    }
    return false;
}
}  // namespace

bool passSymbol(Self *self, int s, const SymbolSet &codes) {
    ScanState &sc = self->ccode->scan;
    // A failed test_string_s may already have moved the scan, so each code is tried from this
    // copy. The copy also goes back after the last code, so a false return leaves the scan where
    // it was; an empty set returns false at once.
    const ScanState saved = sc;
    for (int i = 0; i < codes.n; i++) {
        if (test_string_s(self, s, 1, &codes.c[i]) == 0) return true;
        sc = saved;
    }
    return false;
}

// Keeps no copy of the scan, unlike passSymbol: it tests a field of the next token and does not
// step over that token.
bool fieldIn(Self *self, int s, int field, const SymbolSet &values) {
    for (int i = 0; i < values.n; i++)
        if (testFldeq(self, s, field, values.c[i]) == 0) return true;
    return false;
}

bool isMember(Self *self, VarStruct *ptr, int s) {
    ptr = at(self, ptr);
    RObj x = syncOf(self, ptr);
    return x && s >= 0 && s < rxN(self) && rxMember(self, x, s);
}

bool storeNearest(Self *self, VarStruct *ptr, int s, bool left, VarStruct *out) {
    ptr = at(self, ptr), out = at(self, out);
    RObj x = syncOf(self, ptr);
    // s is checked against rxN before settle uses it as a stream. Each failing path returns before
    // storePointer, so out keeps its old value.
    if (!x || s < 0 || s >= rxN(self)) return false;
    RObj n = settle(self, x, s, left);
    if (!n) return false;
    storePointer(self, out, n, true);
    return true;
}

bool samePlace(Self *self, int s, VarStruct *a, VarStruct *b) {
    a = at(self, a), b = at(self, b);
    if (s < 0 || s >= rxN(self)) return false;
    // Both syncs are first brought into s on the same side, the right, so that they can be
    // compared there. The walk goes rightwards only, so it is tried from each of them: with b just
    // right of a, the walk from a finds b, and with the arguments swapped the second walk does.
    RObj x = settle(self, syncOf(self, a), s, false);
    RObj y = settle(self, syncOf(self, b), s, false);
    if (!x || !y) return false;
    return reachesOverSyncs(self, s, x, y) || reachesOverSyncs(self, s, y, x);
}

void setTokenField(VarStruct *token, int s, int field, int32_t value) {
    // s indexes vstmtbl directly, so the caller must pass a valid stream. A null token or a field
    // outside that stream's count writes nothing.
    if (!token || field < 0 || field >= vstmtbl[s].field_count) return;
    rulixPutField(s, field, rxTokenVarArea(token), value);
}

bool findLiteral(Self *self, const Lit &l, VarStruct *limit) {
    limit = at(self, limit);
    ScanState &sc = self->ccode->scan;
    if (!sc.sync) return false;
    // Counts the tokens that may still be skipped; -1 means no limit. A limit that is negative or
    // not numeric fails before the scan moves, and a fraction is cut off, so 2.9 allows 2.
    int32_t left = -1;
    if (limit) {
        double d = 0;
        if (!rxs::numericValue(self, limit, &d) || d < 0) return false;
        left = static_cast<int32_t>(d);
    }
    const ScanState start = sc;
    int (*test)(Self *, int, int, const unsigned char *) =
        l.symbols() ? test_string_s : test_string_i;
    while (true) {
        const ScanState at = sc;
        // Where the next token rules the literal out it fails untried.
        if (!l.ruled_out_by(rulixNextKeyByte(self)) &&
            test(self, l.stream, l.byte_len(), l.bytes()) == 0)
            return true;
        // A failed test may have left the scan partway through the literal, so it returns to this
        // try's position before moving on one token.
        sc = at;
        // The count is checked before the advance, so a limit of n gives n + 1 tries. With 7 on
        // "ababababcd" the tries begin at tokens 0 to 7; "cd" begins at token 8, so the search
        // fails and the scan returns to start.
        if (left == 0 || advance_tok(self) != 0) {
            sc = start;
            return false;
        }
        if (left > 0) left--;
    }
}

bool litBackwards(Self *self, const Lit &l) {
    ScanState &sc = self->ccode->scan;
    if (!sc.sync) return false;
    const ScanState start = sc;
    // One symbol (or value) at a time from the end, so no copy is made.
    const int width = l.symbols() ? 1 : 2;
    int (*test)(Self *, int, int, const unsigned char *) =
        l.symbols() ? test_string_s : test_string_i;
    // Expects a scan that already runs leftwards, so the last element is met first: "cd" is tested
    // as d, then c. With two-byte values and a count of 3 the byte offsets are 4, 2, 0. A mismatch
    // puts back the scan from before the first element, not just the last step.
    for (int i = l.count - 1; i >= 0; i--) {
        if (test(self, l.stream, width, l.bytes() + i * width) != 0) {
            sc = start;
            return false;
        }
    }
    return true;
}

}  // namespace detail
}  // namespace rk
