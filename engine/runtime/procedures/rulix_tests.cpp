// Tests of the rule language: comparison results, value and token
// comparisons, literal matching along the scan, scanning tests.
#include <cstdlib>
#include <cstring>

#include <rulix/rulix_scan.h>
#include "rulix_scan_util.h"

using namespace rxs;

// ---- comparison results ----------------------------------------------------

int testeq(Rulix_This_Struct *self) {
    // As in the other tests here, 0 means the relation holds and 1 that it does not. The six tests
    // read a comparison of -1, 0 or 1 left by an earlier compare, so one must have run first.
    return CC(self)->comparison == 0 ? 0 : 1;
}
int testneq(Rulix_This_Struct *self) {
    return CC(self)->comparison != 0 ? 0 : 1;
}
int testgt(Rulix_This_Struct *self) {
    return CC(self)->comparison == 1 ? 0 : 1;
}
// Anything but -1 passes, so equal (0) and greater (1) both do; testle mirrors this by refusing
// only 1.
int testge(Rulix_This_Struct *self) {
    return CC(self)->comparison != -1 ? 0 : 1;
}
int testlt(Rulix_This_Struct *self) {
    return CC(self)->comparison == -1 ? 0 : 1;
}
int testle(Rulix_This_Struct *self) {
    return CC(self)->comparison != 1 ? 0 : 1;
}

// A return of 0 says only that the two registers could be compared, not that they are equal. The
// order itself is left in comparison, as test_time reads it after the same call.
int compare_ptas(Rulix_This_Struct *self) {
    return vcomp_pta(self, &self->lpta, &self->rpta) == 0 ? 0 : 1;
}

// Gives no result of its own: the outcome stays in comparison for testeq or testneq to read
// straight after. Both variables go through reset_field once the compare is done, so it must not
// move above vcompare.
void compare_tvars(Rulix_This_Struct *self, VarStruct *a, VarStruct *b) {
    ValueRef x, y;
    vinitloc_new(self, &x, a);
    vinitloc_new(self, &y, b);
    vcompare(self, &x, &y);
    reset_field(a);
    reset_field(b);
}

int testeq_tvars(Rulix_This_Struct *self, VarStruct *a, VarStruct *b) {
    compare_tvars(self, a, b);
    return testeq(self);
}

int testneq_tvars(Rulix_This_Struct *self, VarStruct *a, VarStruct *b) {
    compare_tvars(self, a, b);
    return testneq(self);
}

// The value pushed last is compared with the value pushed before it.
int if_testeq(Rulix_This_Struct *self) {
    ncompare(self);
    return testeq(self);
}
int if_testneq(Rulix_This_Struct *self) {
    ncompare(self);
    return testneq(self);
}
int if_testgt(Rulix_This_Struct *self) {
    ncompare(self);
    return testgt(self);
}
int if_testge(Rulix_This_Struct *self) {
    ncompare(self);
    return testge(self);
}
int if_testlt(Rulix_This_Struct *self) {
    ncompare(self);
    return testlt(self);
}
int if_testle(Rulix_This_Struct *self) {
    ncompare(self);
    return testle(self);
}

// Generates two functions for each relation, one for a 16-bit and one for a 32-bit constant. The
// variable is pushed first and the constant last; swapping the pushes would turn gt, ge, lt and le
// around, while eq and neq would not change.
#define RULIX_IF_V(rel)                                                          \
    int if_test##rel##_v_i(Rulix_This_Struct *self, VarStruct *v, int16_t c) {   \
        npush_v(self, v);                                                        \
        npush_i(self, c);                                                        \
        return if_test##rel(self);                                               \
    }                                                                            \
    int if_test##rel##_v_lng(Rulix_This_Struct *self, VarStruct *v, int32_t c) { \
        npush_v(self, v);                                                        \
        npush_lng(self, c);                                                      \
        return if_test##rel(self);                                               \
    }
RULIX_IF_V(eq)
RULIX_IF_V(neq)
RULIX_IF_V(gt)
RULIX_IF_V(ge)
RULIX_IF_V(lt)
RULIX_IF_V(le)
#undef RULIX_IF_V

int testFldeq(Rulix_This_Struct *self, int s, int field, uint8_t value) {
    const ScanState &sc = SCAN(self);
    // The order of the checks matters: s must be known valid before vstmtbl[s] is indexed for its
    // field count. Bad arguments give 1, the same answer as a mismatch.
    if (!validStream(self, s) || field < 0 || field >= vstmtbl[s].field_count || !sc.sync) return 1;
    // The token is looked for in s itself, so its field area is always of s's
    // layout; with s the scan stream this is the scan's next token.
    RObj tok = nextToken(self, sc.sync, s, sc.dir != 0);
    if (!tok) return 1;
    // Compares a single byte, so it suits fields whose value is held in one.
    return *rxFieldAt(s, field, TFLDS(tok)) == value ? 0 : 1;
}

// ---- literal matching ------------------------------------------------------

namespace {

bool keyEquals(int s, RObj tok, const LitValue &v) {
    const FieldDescStruct &fd = vstmtbl[s].fields[0];
    const unsigned char *p = rxFieldAt(s, 0, TFLDS(tok));
    if (fd.kind == VK_SYM8 && v.kind == VK_SYM8) return *p == static_cast<uint8_t>(v.num);
    // Other pairings meet as doubles, so the widths need not agree: a short literal 300 equals a
    // long or a double key of 300.
    double key = fd.kind == VK_DOUBLE ? rulixGetFieldDouble(s, 0, TFLDS(tok))
                                      : static_cast<double>(rulixGetField(s, 0, TFLDS(tok)));
    return key == v.num;
}

// Walks the tokens along the scan while `holds(token)` accepts each in turn,
// until it reports the literal used up; syncs on the way use up no value.
template <class Holds>
int walkAlong(Rulix_This_Struct *self, Holds holds, bool done) {
    // done is handed to holds by reference and ends the loop. If it is true on entry, the walk
    // succeeds without moving the scan.
    while (!done) {
        RObj o = scanNext(self);
        if (!o) return 1;
        if (!rxIsSync(o) && !holds(o, done)) return 1;
        // The step is also taken after the last value matched, so on success the scan stands past
        // the final token, and a step that fails there fails the whole match. Token, sync, token
        // against two values takes three steps.
        if (!vscanadv(self, 1, 1)) return 1;
    }
    return 0;
}

// Literal values decoded by kind, compared as numbers with the key field of
// stream ss (out of line: its decoding needs a frame the byte walk need not
// carry).
__attribute__((noinline)) int matchDecoded(Rulix_This_Struct *self, int ss,
                                           const unsigned char *lit, int len, int pos,
                                           int16_t kind) {
    return walkAlong(
        self,
        [&](RObj o, bool &done) {
            // pos is captured by reference and carries on from token to token. A value that cannot
            // be decoded counts as a mismatch.
            LitValue v;
            if (!decode(lit, len, &pos, kind, &v) || !keyEquals(ss, o, v)) return false;
            done = pos >= len;
            return true;
        },
        pos >= len);
}

// Matches the values of lit from pos on against the key fields of the
// tokens along the scan. The tokens read are those of the scan stream,
// whose layout decides.
int matchAlong(Rulix_This_Struct *self, int s, const unsigned char *lit, int len, int pos,
               int16_t kind) {
    if (!validStream(self, s) || !SCAN(self).sync) return 1;
    const int ss = SCAN(self).stream;
    const FieldDescStruct &key = vstmtbl[ss].fields[0];
    // The byte walk needs both sides to be 8-bit symbols; if either differs, the values must be
    // decoded first.
    if (kind != VK_SYM8 || key.kind != VK_SYM8) return matchDecoded(self, ss, lit, len, pos, kind);
    // 8-bit symbols against an 8-bit key (nearly every literal): the bytes
    // compared as they stand.
    const int offset = key.offset;
    return walkAlong(
        self,
        [&](RObj o, bool &done) {
            if (TFLDS(o)[offset] != lit[pos]) return false;
            // With len 3 and pos starting at 1, two tokens are matched: pos becomes 2, then 3,
            // which sets done.
            done = ++pos == len;
            return true;
        },
        pos >= len);
}

}  // namespace

int test_string_s(Rulix_This_Struct *self, int s, int len, const unsigned char *lit) {
    // An empty literal succeeds at once, even when the scan has no sync.
    if (len <= 0) return 0;
    return matchAlong(self, s, lit, len, 0, VK_SYM8);
}
int test_string_l(Rulix_This_Struct *self, int s, int len, const unsigned char *lit) {
    if (len <= 0) return 0;
    return matchAlong(self, s, lit, len, 0, VK_SYM16);
}
int test_string_i(Rulix_This_Struct *self, int s, int len, const unsigned char *lit) {
    if (len <= 0) return 0;
    return matchAlong(self, s, lit, len, 0, VK_SHORT);
}
int test_string_lng(Rulix_This_Struct *self, int s, int len, const unsigned char *lit) {
    if (len <= 0) return 0;
    return matchAlong(self, s, lit, len, 0, VK_LONG);
}
int test_string_f(Rulix_This_Struct *self, int s, int len, const unsigned char *lit) {
    if (len <= 0) return 0;
    return matchAlong(self, s, lit, len, 0, VK_DOUBLE);
}
// Peeks at the next key byte without moving the scan. The result is 0 to 255, or -1 when no byte
// can be told. A caller must not take -1 for a mismatch: with a sync next, walkAlong would step
// over it and might still match.
int rulixNextKeyByte(Rulix_This_Struct *self) {
    const ScanState &sc = SCAN(self);
    // A deleted scan sync is left to the test itself to report.
    if (!sc.sync || rxDeleted(sc.sync)) return -1;
    RObj o = sc.dir ? rxRightOf(self, sc.sync, sc.stream) : rxLeftOf(self, sc.sync, sc.stream);
    if (!o || rxIsSync(o)) return -1;
    return vstmtbl[sc.stream].fields[0].kind == VK_SYM8 ? *rxFieldAt(sc.stream, 0, TFLDS(o)) : -1;
}

int test_string(Rulix_This_Struct *self, int s, int len, const unsigned char *lit) {
    // lit[0] is the type byte, so a length of 1 holds no values; the test then just steps over a
    // token.
    if (len <= 1) {
        if (!SCAN(self).sync) return 1;
        return vscanadvOverToken(self, 1) ? 0 : 1;
    }
    int16_t kind = kindOfTypeByte(lit[0]);
    if (!kind) return 1;
    return matchAlong(self, s, lit, len, 1, kind);
}

// ---- scanning tests --------------------------------------------------------

int test_ptr(Rulix_This_Struct *self) {
    PointerRegister &l = self->lpta;
    ScanState &sc = SCAN(self);
    if (!l.sync || !sc.sync) return 1;
    // The loop below compares sync identity, so the register must first be in sync form. This
    // changes lpta itself, not a copy.
    if (!(l.mode & PR_SYNC)) vnormalize(self, &l);
    while (sc.sync != l.sync)
        if (!vscanadv(self, 0, 1)) return 1;
    return 0;
}

int test_time(Rulix_This_Struct *self, int label) {
    // vtsttmark_tv gets a copy, so lpta is still as the caller set it for the comparisons below.
    PointerRegister copy = self->lpta;
    ScanState &sc = SCAN(self);
    if (!copy.sync || !sc.sync || vtsttmark_tv(self, &copy, 0) != 0) return 1;
    PointerRegister &r = self->rpta;
    // rpta serves as the probe and its old contents are lost; afterwards it names the last sync
    // tried.
    r.mode = PR_SYNC;
    r.offset = 0;
    while (true) {
        r.sync = sc.sync;
        if (vcomp_pta(self, &self->lpta, &r) != 0) return 1;
        if (CC(self)->comparison == 0) {
            // The choice is pushed while the scan still stands on the matching sync.
            rulixPushScanChoice(self, label);
            rulixSetPassFlag(self, self->lpta.stream);
            return 0;
        }
        if (!vscanadv(self, 0, 1)) return 1;
    }
}

int test_synch(Rulix_This_Struct *self, int label, int n, const int *streams) {
    ScanState &sc = SCAN(self);
    if (!sc.sync) return 1;
    // All streams are checked before the scan moves, so a bad one fails with the scan in place.
    for (int i = 0; i < n; i++)
        if (!validStream(self, streams[i])) return 1;
    while (true) {
        int i = 0;
        while (i < n && rxMember(self, sc.sync, streams[i])) i++;
        // i reaches n only if the sync is a member of every listed stream; with n 0 the current
        // sync is accepted at once.
        if (i == n) break;
        if (!vscanadv(self, 0, 1)) return 1;
    }
    rulixPushScanChoice(self, label);
    for (int i = 0; i < n; i++) rulixSetPassFlag(self, streams[i]);
    return 0;
}

int test_fence(Rulix_This_Struct *self, int label, int n, const int *streams) {
    ScanState &sc = SCAN(self);
    if (!sc.sync) return 1;
    for (int i = 0; i < n; i++)
        if (!validStream(self, streams[i])) return 1;
    auto fenced = [&](int s) {
        // An entry below rxN(self) puts the stream in the fence list wherever the scan is;
        // otherwise FENCED decides at the current sync, so the answer can change as the scan
        // advances.
        bool in_list = self->fence_index && self->fence_index[s] < rxN(self);
        return in_list || FENCED(self, sc.sync, s);
    };
    while (true) {
        bool ok = true;
        if (n > 0) {
            for (int i = 0; i < n && ok; i++) ok = fenced(streams[i]);
        } else {
            // With no streams named, all but the scan's own must be fenced.
            for (int s = 0; s < rxN(self) && ok; s++)
                if (s != sc.stream) ok = fenced(s);
        }
        if (ok) break;
        if (!vscanadv(self, 0, 1)) return 1;
    }
    rulixPushScanChoice(self, label);
    if (n > 0) {
        for (int i = 0; i < n; i++) rulixSetPassFlag(self, streams[i]);
    } else {
        sc.first = 1;
    }
    return 0;
}

int test_hasval(Rulix_This_Struct *self) {
    if (self->init) {
        // Text and length are cleared together so that they agree; the result is 1 with or without
        // init.
        self->init->pending_text[0] = 0;
        self->init->pending_text_len = 0;
    }
    return 1;
}
