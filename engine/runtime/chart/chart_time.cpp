// Time values: positions given as a sync plus an offset along a time
// stream, their normalisation, token splitting, durations and values at a
// time point.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include <rulix/chart.h>
#include <rulix/to_integer.h>

namespace {

RulixChartState *CS(Rulix_This_Struct *self) {
    return self->chart;
}

// The range test comes first, so a stream number outside the table gives false and is never used
// as an index.
bool isTimeStream(int t) {
    return t >= 0 && t < stm::kCount && vstmtbl[t].time_stream;
}

// A register in sync mode has no offset; whatever its offset field holds is ignored.
int32_t offsetOf(const PointerRegister *tv) {
    return (tv->mode & PR_SYNC) ? 0 : tv->offset;
}

// Replaces the whole mode, so time and snap flags are gone as well. The stream is kept.
void makePlain(PointerRegister *tv, RObj sync) {
    tv->sync = sync;
    tv->offset = 0;
    tv->mode = PR_SYNC;
}

int32_t dur(Rulix_This_Struct *self, int t, RObj token) {
    return rulixTokenDuration(self, t, token);
}

// The neighbour of x on t toward the right (left), and the far end of a
// token reached that way: every walk along a time stream goes both ways.
RObj beside(Rulix_This_Struct *self, RObj x, int t, bool right) {
    return right ? rxRightOf(self, x, t) : rxLeftOf(self, x, t);
}
RObj farEnd(RObj token, bool right) {
    return rxPtr(token[right ? 1 : 0]);
}

// The last position from p toward the right (left) that lies at p's time:
// across syncs and tokens of no duration.
RObj sameTimeEdge(Rulix_This_Struct *self, int t, RObj p, bool right) {
    // Without a time stream there are no durations to compare, so p is its own edge.
    if (!isTimeStream(t) || !p) return p;
    while (true) {
        RObj o = beside(self, p, t, right);
        if (!o) return p;
        if (rxIsSync(o))
            p = o;
        else if (dur(self, t, o) == 0)
            p = farEnd(o, right);
        else
            return p;
    }
}

}  // namespace

RObj lmost(Rulix_This_Struct *self, int t, RObj p) {
    return sameTimeEdge(self, t, p, false);
}

RObj rmost(Rulix_This_Struct *self, int t, RObj p) {
    return sameTimeEdge(self, t, p, true);
}

// Rewrites tv as the nearest sync plus what is left of the offset, and returns the class of that
// point. With tokens of 50 and 30 to the right, an offset of 70 passes the first token and leaves
// 20, which is less than 30: the result is the sync between them, offset 20, TV_INSIDE. An offset
// of 50 leaves 0 and ends on that sync.
int vnormalize(Rulix_This_Struct *self, PointerRegister *tv) {
    RulixChartState *cs = CS(self);
    int t = tv->stream;
    RObj p = tv->sync;
    if (!p || !isTimeStream(t) || !rxMember(self, p, t)) return TV_CLASS_NONE;
    int32_t a = offsetOf(tv);
    bool rightward = a >= 0;
    // Whole tokens that fit in the offset are passed toward its sign.
    RObj end = rightward ? cs->right_boundary : cs->left_boundary;
    // Brings the offset toward zero in both directions: 70 - 50 going right, -70 + 50 going left.
    int sign = rightward ? -1 : 1;
    while (p != end) {
        RObj o = beside(self, p, t, rightward);
        if (!o) break;
        if (rxIsSync(o)) {
            p = o;
            continue;
        }
        int32_t d = dur(self, t, o);
        // How much time an undefined token takes is unknown, so the offset cannot be carried past
        // it.
        if (d == RULIX_UNDEF_LONG) break;
        int32_t rest = a + sign * d;
        // The token is longer than the rest, so the point lies inside it. A rest of exactly 0
        // passes the token, and tokens of no duration are passed too.
        if (rightward ? rest < 0 : rest > 0) break;
        p = farEnd(o, rightward);
        a = rest;
    }
    bool snapped = false;
    // Snapping moves a point inside a token to the end on the flag's side. For a point 20 into a
    // token of 30, held from the left, PR_SNAP_LEFT keeps the sync and drops the 20, while
    // PR_SNAP_RIGHT goes to the token's right end. A point already on a sync goes to the edge of
    // its time.
    for (bool right : {false, true}) {
        if (!(tv->mode & (right ? PR_SNAP_RIGHT : PR_SNAP_LEFT))) continue;
        RObj o = beside(self, p, t, right);
        if ((right ? a > 0 : a < 0) && o && !rxIsSync(o))
            p = farEnd(o, right);
        else if (a == 0)
            p = sameTimeEdge(self, t, p, right);
        // Zeroed inside the loop, so if both flags are set the right one starts from the place the
        // left one chose.
        a = 0;
        snapped = true;
    }
    tv->sync = p;
    tv->offset = a;
    // The register leaves as a time value even if it came in as a sync, and its snap request is
    // used up.
    tv->mode =
        static_cast<uint8_t>((tv->mode & ~(PR_SNAP_LEFT | PR_SNAP_RIGHT | PR_SYNC)) | PR_TIME);
    // An offset left over at a chart boundary points beyond the chart.
    if ((p == cs->left_boundary && a < 0) || (p == cs->right_boundary && a > 0)) return TV_OUT;
    if (a != 0) return TV_INSIDE;
    if (snapped) return TV_SINGLE;
    // Only the side the walk came from needs a look: anything of no duration ahead was passed
    // already. A bare sync or an empty token there means that several syncs share this time.
    RObj nb = beside(self, p, t, !rightward);
    if (nb && (rxIsSync(nb) || dur(self, t, nb) == 0)) return TV_SHARED;
    return TV_SINGLE;
}

// Splits the token beside p at offset b and returns the new sync, or null. With b = 20 and a token
// of 30, the new token of 20 lies next to p and the old one keeps 10; b = -20 does the same on the
// left. Callers normalise first, so that b falls within the neighbouring token.
RObj vsplit_time(Rulix_This_Struct *self, int t, RObj p, int32_t b) {
    if (!p || !isTimeStream(t) || !rxMember(self, p, t)) return nullptr;
    const FieldDescStruct &key = vstmtbl[t].fields[0];
    // The token split is the one on the offset's side; the new token takes
    // the part between p and the new sync.
    bool right = b >= 0;
    RObj tok = beside(self, p, t, right);
    if (!tok || rxIsSync(tok)) return nullptr;
    int32_t d = dur(self, t, tok);
    RObj q = right ? vins_sync(self, t, p, tok) : vins_sync(self, t, tok, p);
    if (!q) return nullptr;
    int32_t part = right ? b : -b;
    // An undefined duration stays undefined for the remainder; only the new part gets a known
    // length.
    rulixSetDuration(self, t, tok, d == RULIX_UNDEF_LONG ? d : d - part);
    // The value is handed over by pointer, so it must have the width of the key: two bytes for a
    // short key, four otherwise.
    int16_t s16 = static_cast<int16_t>(part);
    TokenValue tv{key.kind == VK_SHORT ? static_cast<const void *>(&s16) : &part, key.kind, 1};
    if (!(right ? vins_tok(self, t, p, q, &tv) : vins_tok(self, t, q, p, &tv))) return nullptr;
    return q;
}

// Looks for a member of v without leaving p's time. If there is none it returns p itself, so the
// result is not necessarily in v and callers still go on with gcql or gcqr.
RObj firstdefd(Rulix_This_Struct *self, int t, RObj p, int v, int dir_right) {
    RObj x = p;
    while (x) {
        if (rxMember(self, x, v)) return x;
        RObj o = beside(self, x, t, dir_right != 0);
        if (!o) break;
        if (rxIsSync(o))
            x = o;
        else if (dur(self, t, o) == 0)
            x = farEnd(o, dir_right != 0);
        else
            break;
    }
    return p;
}

// The nearest sync at or left of p that is also in v, stepping along t; null when the stream runs
// out. p itself counts.
RObj gcql(Rulix_This_Struct *self, RObj p, int v, int t) {
    while (p && !rxMember(self, p, v)) p = VLSYNC(self, p, t);
    return p;
}

// Mirror of gcql toward the right.
RObj gcqr(Rulix_This_Struct *self, RObj p, int v, int t) {
    while (p && !rxMember(self, p, v)) p = VRSYNC(self, p, t);
    return p;
}

// Tells whether p, placed by its two neighbours on t, has one definite time: 1 if only bare syncs
// and tokens of zero duration lie between them. A single token with length, or of undefined
// duration, gives 0.
int ctxt_clstr(Rulix_This_Struct *self, RObj p, int t) {
    RObj l = vgetsc(self, 1, 1, p, t), r = vgetsc(self, 0, 1, p, t);
    if (!l || !r) return 0;
    for (RObj x = l; x != r;) {
        RObj o = rxRightOf(self, x, t);
        if (!o) return 0;
        if (rxIsSync(o)) {
            x = o;
        } else {
            if (dur(self, t, o) != 0) return 0;
            x = rxPtr(o[1]);
        }
    }
    return 1;
}

// Signed time from a to b, negative when b lies to the left. Undefined if a token on the way is
// undefined, or if there is no token at all between two different syncs.
int32_t vdur(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b, int t) {
    if (!a->sync || !b->sync || !isTimeStream(t)) return RULIX_UNDEF_LONG;
    // Needs no tokens, so two points on one sync have a defined distance, possibly 0.
    if (a->sync == b->sync) return offsetOf(b) - offsetOf(a);
    bool a_first = visleft(self, a->sync, b->sync) != 0;
    RObj first = a_first ? a->sync : b->sync;
    RObj second = a_first ? b->sync : a->sync;
    // A non-member is measured from its left context, which lies at its time.
    for (RObj *x : {&first, &second})
        if (!rxMember(self, *x, t)) {
            // If time passes between the neighbours, a sync outside the stream could be anywhere
            // in that span, so no distance is given.
            if (!ctxt_clstr(self, *x, t)) return RULIX_UNDEF_LONG;
            *x = vgetsc(self, 1, 1, *x, t);
        }
    // Summed in 64 bits, so that the range check at the end sees the true total and not a wrapped
    // one.
    int64_t sum = 0;
    int tokens = 0;
    for (RObj x = first; x != second;) {
        RObj o = rxRightOf(self, x, t);
        if (!o) return RULIX_UNDEF_LONG;  // the second is not right of the first
        if (rxIsSync(o)) {
            x = o;
            continue;
        }
        int32_t d = dur(self, t, o);
        if (d == RULIX_UNDEF_LONG) return RULIX_UNDEF_LONG;
        sum += d;
        tokens++;
        x = rxPtr(o[1]);
    }
    if (tokens == 0 && sum == 0) return RULIX_UNDEF_LONG;
    // With 100 between the syncs and offsets of 10 for a and 30 for b, the result is 100 - 10 + 30
    // = 120 if a is first, and -(100 + 10 - 30) = -80 if b is first.
    int64_t r = a_first ? sum - offsetOf(a) + offsetOf(b) : -(sum + offsetOf(a) - offsetOf(b));
    // Keeps a real distance from being mistaken for the undefined marker, as well as from
    // overflowing the return type.
    if (r <= RULIX_UNDEF_LONG || r > 2147483647) return RULIX_UNDEF_LONG;
    return static_cast<int32_t>(r);
}

// Stretches the tokens between a and b so that they take target in all; returns 0 when done and 1
// when the range or its duration cannot be had. Tokens of 50 and 30 with a target of 120 get
// factor 1.5 and become 75 and 45.
int vdur_ass(Rulix_This_Struct *self, PointerRegister *a, PointerRegister *b, int t,
             int32_t target) {
    // Turns both points into syncs on t, splitting tokens where needed, so the loop below scales
    // whole tokens and nothing outside the range.
    if (vrange_2pt(self, a, b, t, 0) != 0) return 1;
    int32_t total = vdur(self, a, b, t);
    if (total == RULIX_UNDEF_LONG) return 1;
    // A zero total cannot be divided by. The total has the sign of the direction from a to b, so
    // target needs the same sign for a positive factor.
    double factor = total == 0 ? 0.0 : static_cast<double>(target) / total;
    RObj from = a->sync, to = b->sync;
    // The walk goes rightward only; without the swap it would run away from its end.
    if (visleft(self, to, from)) std::swap(from, to);
    for (RObj x = from; x && x != to;) {
        RObj o = rxRightOf(self, x, t);
        if (!o) break;
        if (rxIsSync(o)) {
            x = o;
            continue;
        }
        int32_t d = dur(self, t, o);
        if (d != RULIX_UNDEF_LONG)
            rulixSetDuration(
                self,
                t,
                o,
                rulix::toInteger<int32_t>(
                    d * factor, rulix::Rounding::Nearest, rulix::OutOfRange::Saturate));
        x = rxPtr(o[1]);
    }
    return 0;
}

namespace {

// The token of v that ends at or before x / starts at or after x.
RObj tokenEndingAt(Rulix_This_Struct *self, RObj x, int v) {
    for (RObj o = rxLeftOf(self, x, v); o; o = rxLeftOf(self, o, v))
        if (!rxIsSync(o)) return o;
    return nullptr;
}

RObj tokenStartingAt(Rulix_This_Struct *self, RObj x, int v) {
    for (RObj o = rxRightOf(self, x, v); o; o = rxRightOf(self, o, v))
        if (!rxIsSync(o)) return o;
    return nullptr;
}

int32_t durBetween(Rulix_This_Struct *self, RObj from, const PointerRegister *to, int t) {
    PointerRegister a{from, static_cast<uint8_t>(t), 0, PR_SYNC};
    return vdur(self, &a, to, t);
}

}  // namespace

// Value of a field of stream v at a time point of another stream. It finds the nearest syncs of v
// on both sides, takes the value if the tokens between them agree, and otherwise works from the
// token before and the token after, by time or by the choice k. The register is copied, so the
// caller's point is not changed. cls is written only once v and field are accepted.
int32_t val_expr2(Rulix_This_Struct *self, const PointerRegister *pt, int v, int field, int k,
                  int *cls, int *interpolated) {
    *interpolated = 0;
    int t = pt->stream;
    if (v < 0 || v >= rxN(self) || field < 0 || field >= vstmtbl[v].field_count)
        return RULIX_UNDEF_LONG;
    // With its flag set, v hands a neutral choice over to the default of the time stream.
    if (k == 0 && (vstmtbl[v].interp_flag & 0xff)) k = vstmtbl[t].interp_default;
    PointerRegister p = *pt;
    *cls = vnormalize(self, &p);
    RObj l = nullptr, r = nullptr;
    switch (*cls) {
    // Inside a token no sync exists at the point, so the search starts from the token's two ends.
    case TV_INSIDE: {
        RObj tok = p.offset > 0 ? rxRightOf(self, p.sync, t) : rxLeftOf(self, p.sync, t);
        if (!tok || rxIsSync(tok)) return RULIX_UNDEF_LONG;
        l = gcql(self, rxPtr(tok[0]), v, t);
        r = gcqr(self, rxPtr(tok[1]), v, t);
        break;
    }
    // Several syncs share this time and only some may be in v. Starting at the outer edges and
    // looking inward finds the outermost members, so tokens of v within this instant are included.
    case TV_SHARED:
        l = gcql(self, firstdefd(self, t, lmost(self, t, p.sync), v, 1), v, t);
        r = gcqr(self, firstdefd(self, t, rmost(self, t, p.sync), v, 0), v, t);
        break;
    case TV_SINGLE:
        l = gcql(self, p.sync, v, t);
        r = gcqr(self, p.sync, v, t);
        break;
    default:
        return RULIX_UNDEF_LONG;
    }
    if (!l || !r) return RULIX_UNDEF_LONG;
    if (l != r) {
        bool seen = false, same = true;
        int32_t value = 0;
        for (RObj o = rxRightOf(self, l, v); o && o != r; o = rxRightOf(self, o, v)) {
            if (rxIsSync(o)) continue;
            int32_t x = rulixGetField(v, field, TFLDS(o));
            // Tokens that disagree give no value here; the case falls through to the neighbours
            // outside l and r.
            if (seen && x != value) same = false;
            value = x;
            seen = true;
        }
        if (seen && same) return value;
    }
    RObj lt = tokenEndingAt(self, l, v), rt = tokenStartingAt(self, r, v);
    if (lt && rt) {
        double lv = rulixGetFieldDouble(v, field, TFLDS(lt)),
               rv = rulixGetFieldDouble(v, field, TFLDS(rt));
        PointerRegister rstart{rxPtr(rt[0]), static_cast<uint8_t>(t), 0, PR_SYNC};
        int32_t g = durBetween(self, rxPtr(lt[1]), &rstart, t);
        // Linear between the end of the left token and the start of the right one: values 100 and
        // 200 with a gap of 50 and the point 20 into it give 140. The fraction is cut off.
        if (g != RULIX_UNDEF_LONG && g != 0) {
            int32_t x = durBetween(self, rxPtr(lt[1]), &p, t);
            // vdur is undefined between different syncs with no token between them; here that
            // counts as no distance, which gives the left value.
            if (x == RULIX_UNDEF_LONG) x = 0;
            *interpolated = 1;
            return static_cast<int32_t>(lv + (rv - lv) * x / g);
        }
        // Without a usable gap there is nothing to interpolate over: -1 takes the left value, 1
        // the right, and 0 the mean.
        if (k == -1) return static_cast<int32_t>(lv);
        if (k == 1) return static_cast<int32_t>(rv);
        if (k == 0) return static_cast<int32_t>((lv + rv) / 2);
        return RULIX_UNDEF_LONG;
    }
    // With a token on one side only, its value holds where the token touches the point, and is not
    // carried over any time in between.
    if (lt) {
        int32_t x = durBetween(self, rxPtr(lt[1]), &p, t);
        return x == RULIX_UNDEF_LONG || x == 0 ? rulixGetField(v, field, TFLDS(lt))
                                               : RULIX_UNDEF_LONG;
    }
    if (rt) {
        PointerRegister rstart{rxPtr(rt[0]), static_cast<uint8_t>(t), 0, PR_SYNC};
        int32_t x = vdur(self, &p, &rstart, t);
        return x == RULIX_UNDEF_LONG || x == 0 ? rulixGetField(v, field, TFLDS(rt))
                                               : RULIX_UNDEF_LONG;
    }
    // No token of v on either side gives a different marker from the other failures.
    return RULIX_UNDEF_SHORT;
}

int32_t val_expr(Rulix_This_Struct *self, const PointerRegister *p, int v, int field, int k) {
    int cls, interpolated;
    return val_expr2(self, p, v, field, k, &cls, &interpolated);
}

// ---- resolving time values -------------------------------------------------

// The normalized class of a live time register; kAlreadySync when it is a sync.
constexpr int kAlreadySync = -1;
static int liveClass(Rulix_This_Struct *self, PointerRegister *tv) {
    rxRequireLive(self, tv->sync);
    if (tv->mode & PR_SYNC) return kAlreadySync;
    return vnormalize(self, tv);
}

// A time inside a token becomes a new sync that splits it; 0 when it cannot.
static int plainAtSplit(Rulix_This_Struct *self, PointerRegister *tv) {
    RObj q = vsplit_time(self, tv->stream, tv->sync, tv->offset);
    if (!q) return 0;
    makePlain(tv, q);
    return 1;
}

// A time on syncs becomes a plain one there; a shared time goes to its edge on
// dir's side when toEdge. False for any other class.
static bool plainOnSync(Rulix_This_Struct *self, PointerRegister *tv, int c, bool toEdge, int dir) {
    if (c == TV_SHARED && toEdge) {
        // dir 1 means the left edge; any other value means the right edge.
        makePlain(tv, sameTimeEdge(self, tv->stream, tv->sync, dir != 1));
        return true;
    }
    if (c == TV_SHARED || c == TV_SINGLE) {
        makePlain(tv, tv->sync);
        return true;
    }
    return false;
}

// Only a failed split gives 0. A point outside the chart or of no class is tied to the sync it
// already holds.
int vsync_tv(Rulix_This_Struct *self, PointerRegister *tv) {
    int c = liveClass(self, tv);
    if (c == kAlreadySync) return 1;
    if (c == TV_INSIDE) return plainAtSplit(self, tv);
    makePlain(tv, tv->sync);
    return 1;
}

// Like vsync_tv, except that a shared time goes to the edge dir asks for, so the chosen sync has
// the whole instant on one side.
int vtmark_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir) {
    int c = liveClass(self, tv);
    if (c == kAlreadySync) return 1;
    if (c == TV_INSIDE) return plainAtSplit(self, tv);
    if (!plainOnSync(self, tv, c, true, dir)) makePlain(tv, tv->sync);
    return 1;
}

// Never splits: a point inside a token stays a time and counts as success. Points outside the
// chart fail.
int vtimept_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir) {
    int c = liveClass(self, tv);
    if (c == kAlreadySync || c == TV_INSIDE) return 1;
    return plainOnSync(self, tv, c, true, dir) ? 1 : 0;
}

// As vtimept_tv, but a shared time stays on the sync that normalising reached.
int vctxt_tv(Rulix_This_Struct *self, PointerRegister *tv) {
    int c = liveClass(self, tv);
    if (c == kAlreadySync || c == TV_INSIDE) return 1;
    return plainOnSync(self, tv, c, false, 0) ? 1 : 0;
}

// Drops the remaining offset without splitting, so a point 20 into a token, held from the left,
// lands on the token's start.
int vmove_tv(Rulix_This_Struct *self, PointerRegister *tv) {
    if (liveClass(self, tv) != kAlreadySync) makePlain(tv, tv->sync);
    return 1;
}

// The test forms return 0 for success, the reverse of the functions above. A point inside a token
// gives 1 here, but the register has been normalised all the same.
int vtstsnc_tv(Rulix_This_Struct *self, PointerRegister *tv) {
    int c = liveClass(self, tv);
    if (c == kAlreadySync) return 0;
    return plainOnSync(self, tv, c, false, 0) ? 0 : 1;
}

int vtsttmark_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir) {
    int c = liveClass(self, tv);
    if (c == kAlreadySync) return 0;
    return plainOnSync(self, tv, c, true, dir) ? 0 : 1;
}

int vtstctx_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir) {
    int c = liveClass(self, tv);
    if (c == kAlreadySync) return 0;
    if (c == TV_INSIDE) {
        // Inside a token: to its far end when dir looks the offset's way.
        int t = tv->stream;
        bool right = tv->offset > 0;
        if (dir == (right ? 1 : 0)) {
            RObj tok = beside(self, tv->sync, t, right);
            if (tok && !rxIsSync(tok)) {
                // The point stays where it is and only its anchor changes: 20 past the start of a
                // token of 30 becomes -10 from its end.
                tv->offset += (right ? -1 : 1) * dur(self, t, tok);
                tv->sync = farEnd(tok, right);
            }
        }
        return 0;
    }
    return plainOnSync(self, tv, c, false, 0) ? 0 : 1;
}

// ---- ranges ------------------------------------------------------------------

int vcomp_pta(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b) {
    // The answer goes to ccode->comparison, 0 for the same point and 1 for different ones; the
    // return value says only whether a comparison was possible, with 0 for yes. Both registers
    // stay unchanged, as copies are normalised.
    int8_t differ;
    bool ap = a->mode & PR_SYNC, bp = b->mode & PR_SYNC;
    if (ap && bp) {
        differ = a->sync != b->sync;
    } else if (!ap && !bp) {
        PointerRegister x = *a, y = *b;
        int cx = vnormalize(self, &x), cy = vnormalize(self, &y);
        if (cx == TV_CLASS_NONE || cy == TV_CLASS_NONE) return 1;
        differ = !(x.stream == y.stream && x.sync == y.sync && x.offset == y.offset);
    } else {
        RObj p = ap ? a->sync : b->sync;
        PointerRegister x = ap ? *b : *a;
        int c = vnormalize(self, &x);
        int t = x.stream;
        if (c == TV_OUT || c == TV_INSIDE) {
            differ = 1;
        } else if (c == TV_SINGLE) {
            differ = x.sync != p;
        } else if (c == TV_SHARED) {
            RObj lm = lmost(self, t, x.sync), rm = rmost(self, t, x.sync);
            // Walks the syncs that share the time, from the left edge to the right, so any of them
            // counts as equal to the point.
            auto within = [&](RObj q) {
                if (!q) return false;
                for (RObj y = lm;; y = VRSYNC(self, y, t)) {
                    if (y == q) return true;
                    if (!y || y == rm) return false;
                }
            };
            if (p && rxMember(self, p, t)) {
                differ = !within(p);
            } else {
                // A sync outside the stream has the same time only if both of its neighbours there
                // belong to the instant.
                differ = !(within(vgetsc(self, 1, 1, p, t)) && within(vgetsc(self, 0, 1, p, t)));
            }
        } else {
            return 1;
        }
    }
    self->ccode->comparison = differ ? 1 : 0;
    return 0;
}

namespace {

// The new sync stands directly against x with no token between, so it has x's time. Null when x
// has no left neighbour.
RObj insertLeftOf(Rulix_This_Struct *self, RObj x, int t) {
    RObj l = rxLeftOf(self, x, t);
    return l ? vins_sync(self, t, l, x) : nullptr;
}

RObj insertRightOf(Rulix_This_Struct *self, RObj x, int t) {
    RObj r = rxRightOf(self, x, t);
    return r ? vins_sync(self, t, x, r) : nullptr;
}

}  // namespace

// Makes a and b the two ends of a range in s; returns 0 on success and 1 on failure. Mode 0 takes
// both points as given, while 205 to 207 derive the range from a alone and overwrite b.
int vrange_2pt(Rulix_This_Struct *self, PointerRegister *a, PointerRegister *b, int s, int mode) {
    rxRequireLive(self, a->sync);
    rxRequireLive(self, b->sync);
    RulixChartState *cs = CS(self);
    if (!a->sync || (mode == 0 && !b->sync)) return 1;
    if (mode == 0) {
        // Two equal points make no range. Comparing comes before vtmark_tv, which may split
        // tokens, so such a pair leaves the chart alone.
        if (vcomp_pta(self, a, b) != 0 || self->ccode->comparison == 0) return 1;
        // a goes to the right edge of its time and b to the left edge, which keeps other syncs of
        // those instants out of the range.
        if (!vtmark_tv(self, a, 0) || !vtmark_tv(self, b, 1)) return 1;
        if (!vdef_proj(self, a->sync, s) || !vdef_proj(self, b->sync, s)) return 1;
        return 0;
    }
    if (mode < 205 || mode > 207) return 1;
    int t = a->stream;
    int c;
    if ((a->mode & PR_SYNC) || (rxMember(self, a->sync, t) && a->offset == 0)) {
        if (!rxMember(self, a->sync, t)) return 1;
        makePlain(a, a->sync);
        // Classed as shared without normalising, so that this path also serves streams that are
        // not time streams; vnormalize would reject those.
        c = TV_SHARED;
    } else {
        c = vnormalize(self, a);
    }
    RObj x = a->sync;
    if (c == TV_INSIDE) {
        RObj q = vsplit_time(self, t, a->sync, a->offset);
        if (!q) return 1;
        // A second sync right beside the split gives the range two ends at one time, with no token
        // between.
        RObj q2 = insertRightOf(self, q, t);
        if (!q2) return 1;
        makePlain(a, q);
        makePlain(b, q2);
    } else if (c == TV_SHARED || c == TV_SINGLE) {
        RObj bs = x, as = x;
        if (c == TV_SHARED) {
            // 205 covers the whole instant, 206 runs from its left edge to x, and 207 from x to
            // its right edge.
            if (mode == 205 || mode == 206) as = lmost(self, t, x);
            if (mode == 205 || mode == 207) bs = rmost(self, t, x);
        }
        if (as == bs) {
            // The ends coincide, so a new sync is made beside x: on the left for 206, or for 205
            // at the right boundary, and otherwise on the right. Nothing may be put outside the
            // boundaries.
            if (mode == 206 || (mode == 205 && x == cs->right_boundary)) {
                if (x == cs->left_boundary) return 1;
                as = insertLeftOf(self, x, t);
            } else {
                if (x == cs->right_boundary) return 1;
                bs = insertRightOf(self, x, t);
            }
            if (!as || !bs) return 1;
        }
        makePlain(a, as);
        makePlain(b, bs);
    } else {
        return 1;
    }
    if (!vdef_proj(self, a->sync, s) || !vdef_proj(self, b->sync, s)) return 1;
    return 0;
}

namespace {

// A new sync in stream s just outside the register's time point (left of it
// or right of it), optionally taking the point's other streams too.
int rangeOutside(Rulix_This_Struct *self, PointerRegister *reg, PointerRegister *result, int s,
                 int dup, bool left) {
    // Goes to the outer edge of the instant first, so the new sync lies beyond all syncs of that
    // time. Unlike vrange_2pt, 1 means success.
    if (!reg->sync || !vtmark_tv(self, reg, left ? 1 : 0)) return 0;
    RObj x = reg->sync;
    RObj edge = left ? CS(self)->left_boundary : CS(self)->right_boundary;
    // x must be in s before its neighbour there can be looked up, and beyond a boundary there is
    // no room.
    if (!vdef_proj(self, x, s) || x == edge) return 0;
    RObj q = left ? insertLeftOf(self, x, s) : insertRightOf(self, x, s);
    if (!q) return 0;
    if (dup && !dupsync(self, q, x, left ? 1 : 0)) return 0;
    // Each projection of the copy placed it by its own stream's next sync;
    // beside x it is ordered right in every stream it now shares with x.
    if (dup && self->ccode->nonseq_mode) {
        DELSPINE(self, q);
        if (left)
            INSSPINEL(self, q, x);
        else
            INSSPINER(self, q, x);
        // The copy takes its place from x, so it can be trusted no more than x.
        if (NONSEQ(x)) SETNONSEQ(q);
    }
    makePlain(result, q);
    return 1;
}

}  // namespace

int vrange_l(Rulix_This_Struct *self, PointerRegister *left, PointerRegister *result, int s,
             int dup) {
    return rangeOutside(self, left, result, s, dup, true);
}

int vrange_r(Rulix_This_Struct *self, PointerRegister *right, PointerRegister *result, int s,
             int dup) {
    return rangeOutside(self, right, result, s, dup, false);
}

// Turns both points into syncs without splitting tokens, by moving each inward: a to the right
// edge of its time and b to the left.
int vprt_range(Rulix_This_Struct *self, PointerRegister *a, PointerRegister *b) {
    if (!a->sync || !b->sync) return 0;
    if (!vtimept_tv(self, a, 0) || !vtimept_tv(self, b, 1)) return 0;
    if (!(a->mode & PR_SYNC)) {
        // A positive offset puts a inside the token to its right, so the token's far end is the
        // first sync within the range. With a negative offset, a's sync already is that end.
        RObj tok = a->offset > 0 ? rxRightOf(self, a->sync, a->stream) : nullptr;
        makePlain(a, tok && !rxIsSync(tok) ? rxPtr(tok[1]) : a->sync);
    }
    if (!(b->mode & PR_SYNC)) {
        RObj tok = b->offset < 0 ? rxLeftOf(self, b->sync, b->stream) : nullptr;
        makePlain(b, tok && !rxIsSync(tok) ? rxPtr(tok[0]) : b->sync);
    }
    return 1;
}
