// Chart statements of the rule language: range statements between the two
// pointer registers, position statements, fences and stream resets, and the
// token-sequence insertion they share.
#include <cstring>

#include <rulix/rulix_scan.h>
#include "rulix_scan_util.h"

using namespace rxs;

namespace {

// b lies right of a along s itself. visleft may answer from another
// stream or the spine, and where the streams do not agree about the order
// the walks in s would pass the right boundary and unlink it.
bool rightInStream(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    // The search starts one step to the right of a and does not test a itself, so two registers on
    // the same sync make no range.
    for (RObj x = VRSYNC(self, a, s); x; x = VRSYNC(self, x, s))
        if (x == b) return true;
    return false;
}

// Prepares the range of s between the registers. Beyond the range set-up
// itself the two syncs must stand in order: the deletion and marking walks
// assume it, and registers loaded the wrong way round would otherwise walk
// off the end of the stream.
bool prepareRange(Rulix_This_Struct *self, int s, int mode) {
    // The stream number is checked first because the calls that follow look things up by s.
    if (!validStream(self, s)) return false;
    // Both registers go in by address, so their syncs are read only after this call has succeeded.
    if (vrange_2pt(self, &self->lpta, &self->rpta, s, mode) != 0) return false;
    RObj a = self->lpta.sync, b = self->rpta.sync;
    // The cheap tests guard the later ones: both syncs must exist and belong to s before any order
    // is asked for. With inp running s1 s2 and phone running s2 s1, visleft can say yes for phone,
    // and the walk in rightInStream then refuses the range.
    return a && b && rxMember(self, a, s) && rxMember(self, b, s) && visleft(self, a, b) &&
           rightInStream(self, s, a, b);
}

// A register resolved to a sync for a position statement; rule error when
// that cannot be done.
RObj syncOf(Rulix_This_Struct *self, PointerRegister &r, const char *what) {
    // The sync is tested again after vsync_tv because that call works on the register itself. The
    // error is thrown, so the return is reached only with a sync in hand.
    if (!r.sync || !vsync_tv(self, &r) || !r.sync) rulixRaiseError(self, what);
    return r.sync;
}

// Position statements have no result to report a bad stream with, so they raise a rule error where
// the range statements answer 1.
void streamOrError(Rulix_This_Struct *self, int s) {
    if (!validStream(self, s)) rulixRaiseError(self, "unknown stream");
}

// Converts a value to the key kind of s as assignment does; the bytes go to
// out. Symbol keys must name one of the field's values (the symbol also
// selects the feature row copied into a new token).
bool toKey(int s, const LitValue &v, unsigned char *out) {
    // Field 0 is the key of a token, and its kind decides how many bytes are written: 1, 2, 4 or
    // 8. The buffer at out must hold 8.
    const FieldDescStruct &fd = vstmtbl[s].fields[0];
    switch (fd.kind) {
    case VK_SYM8:
    case VK_SYM16: {
        // A symbol must be a whole number from 0 up: 2.5 becomes 2 in the cast, differs from the
        // original and is refused.
        if (v.num < 0 || v.num != static_cast<double>(static_cast<int32_t>(v.num))) return false;
        int32_t x = static_cast<int32_t>(v.num);
        // A field that lists its values sets the limit itself; without a list the width of the key
        // does. With 200 values, 199 passes and 200 is refused.
        int32_t limit = fd.nvalues > 0 ? fd.nvalues : (fd.kind == VK_SYM8 ? 256 : 65536);
        if (x >= limit) return false;
        if (fd.kind == VK_SYM8) {
            out[0] = static_cast<uint8_t>(x);
        } else {
            uint16_t y = static_cast<uint16_t>(x);
            std::memcpy(out, &y, 2);
        }
        return true;
    }
    case VK_SHORT: {
        int16_t y;
        // The undefined double is tested first, as it would otherwise be converted like an
        // ordinary number. The rest is cut towards zero: -32768.5 still gives -32768, while
        // 40000.0 is out of range and gives INT16_MIN.
        if (v.kind == VK_DOUBLE) {
            if (v.num == RULIX_UNDEF_DOUBLE)
                y = RULIX_UNDEF_SHORT;
            else if (!(v.num > -32769.0 && v.num < 32768.0))
                y = INT16_MIN;
            else
                y = static_cast<int16_t>(v.num);
        } else {
            // Integers wrap instead of being clamped: 65541 becomes 5, and 40000 becomes -25536.
            y = static_cast<int16_t>(static_cast<int32_t>(v.num));  // low 16 bits
        }
        std::memcpy(out, &y, 2);
        return true;
    }
    case VK_LONG: {
        int32_t y;
        if (v.kind == VK_DOUBLE)
            y = v.num == RULIX_UNDEF_DOUBLE ? RULIX_UNDEF_LONG : truncLong(v.num);
        else
            y = static_cast<int32_t>(v.num);
        std::memcpy(out, &y, 4);
        return true;
    }
    case VK_DOUBLE: {
        double y = v.num;
        // LitValue holds every kind as a double, so only v.kind can tell an undefined short or
        // long from a double that happens to have the same number.
        if ((v.kind == VK_SHORT && v.num == RULIX_UNDEF_SHORT) ||
            (v.kind == VK_LONG && v.num == RULIX_UNDEF_LONG))
            y = RULIX_UNDEF_DOUBLE;
        std::memcpy(out, &y, 8);
        return true;
    }
    default:
        return false;
    }
}

// The right link of a may lead to a token or a sync, so this holds only when nothing at all stands
// between a and b in s.
bool neighbours(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    return rxRightOf(self, a, s) == b;
}

// Mode and offset are reset along with the sync; an offset left from a time position would
// otherwise be counted from the new sync.
void setPlain(PointerRegister &r, RObj sync) {
    r.sync = sync;
    r.mode = PR_SYNC;
    r.offset = 0;
}

// Inserts the values of seq from pos on between lpta and rpta; lpta ends at
// the sync before the last token. 1, or 0 when an insertion fails (what was
// inserted so far stays).
int insertSeq(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int pos,
              int16_t kind, bool clear_first) {
    // A null seq is accepted with len 0, because the empty sequence is the form that only clears
    // the range.
    if (!validStream(self, s) || STMTYP(s) >= 0 || (len > 0 && !seq)) return 0;
    RObj a = self->lpta.sync, b = self->rpta.sync;
    // These tests are made again here because insert_l, insert_r and the ins_tokens routines come
    // in without prepareRange.
    if (!a || !b || !rxMember(self, a, s) || !rxMember(self, b, s) || !visleft(self, a, b))
        return 0;
    // The range is emptied here only for an empty sequence or on request. Otherwise the first
    // vins_tok is given the whole stretch from a to b. Registers that are already neighbours have
    // nothing to delete.
    if ((pos >= len || clear_first) && !neighbours(self, s, a, b)) vdel_2pt(self, s, a, b);
    if (pos >= len) return 1;
    int16_t key_kind = vstmtbl[s].fields[0].kind;
    // Each pass puts one token between a and b, then a new sync behind it, which becomes the next
    // a. For x y z between L and s2: x goes after L, a sync follows, then y, another sync, and z
    // up to s2. Here b never moves, and lpta ends at the sync before z.
    while (pos < len) {
        LitValue v;
        unsigned char name[8] = {0};
        // decode moves pos past the value, which is what ends the loop. A truncated value or an
        // unusable key stops the work before this token is inserted.
        if (!decode(seq, len, &pos, kind, &v) || !toKey(s, v, name)) return 0;
        // tv only points at name, which is gone after this pass, so a fresh pair is built for each
        // token.
        TokenValue tv{name, key_kind, 1};
        if (!vins_tok(self, s, a, b, &tv)) return 0;
        // The last token ends at b and needs no sync of its own: three tokens take two new syncs.
        if (pos < len) {
            RObj n = vins_sync(self, s, rxRightOf(self, a, s), b);
            if (!n) return 0;
            a = n;
            setPlain(self->lpta, n);
        }
    }
    return 1;
}

// One token of s between lpta and rpta from a variable: a token variable of
// s gives its field area; any other value becomes the key of a new token
// (a token of another stream gives its key value).
bool insertFromVar(Rulix_This_Struct *self, int s, VarStruct *v) {
    if (!v) return false;
    ValueRef r;
    vinitloc_new(self, &r, v);
    RObj a = self->lpta.sync, b = self->rpta.sync;
    bool ok = false;
    // Stream numbers and value kinds share r.kind: from 0 up it is a stream, and the VK_ kinds of
    // plain values lie below. A token of s itself hands over its whole field area, not just its
    // key.
    if (r.address && r.kind == s) {
        TokenValue tv{r.address, static_cast<int16_t>(s), 0};
        ok = vins_tok(self, s, a, b, &tv) == 1;
    } else if (r.address && (r.kind >= VK_DOUBLE)) {
        LitValue lv{0, 0};
        // From a token of another stream only field 0 is read, and toKey then has to accept it for
        // s. Its other fields are not carried over.
        if (r.kind >= 0 && r.kind < rxN(self)) {
            const unsigned char *area = static_cast<const unsigned char *>(r.address);
            lv.kind = vstmtbl[r.kind].fields[0].kind;
            lv.num = lv.kind == VK_DOUBLE ? rulixGetFieldDouble(r.kind, 0, area)
                                          : rulixGetField(r.kind, 0, area);
        } else {
            numericValue(self, v, &lv.num);
            lv.kind = r.kind;
        }
        unsigned char name[8] = {0};
        if (toKey(s, lv, name)) {
            TokenValue tv{name, vstmtbl[s].fields[0].kind, 1};
            ok = vins_tok(self, s, a, b, &tv) == 1;
        }
    }
    // This runs whether or not a token was inserted, so callers need no reset of their own after a
    // failure.
    reset_field(v);
    return ok;
}

// The result 1 means only that no range could be formed. An unknown field or a value of another
// kind gives 0 and changes no token.
int markValue(Rulix_This_Struct *self, int s, int field, int16_t kind, const void *value,
              int mode) {
    if (!prepareRange(self, s, mode)) return 1;
    if (field < 0 || field >= vstmtbl[s].field_count) return 0;
    const FieldDescStruct &fd = vstmtbl[s].fields[field];
    if (fd.kind != kind) return 0;
    if ((kind == VK_SYM8 || kind == VK_SYM16) && fd.nvalues > 0) {
        int32_t x = kind == VK_SYM8 ? *static_cast<const uint8_t *>(value)
                                    : *static_cast<const uint16_t *>(value);
        // Raised before vmark, so no token has been marked yet. A field with 3 values takes 0 to
        // 2, and 3 ends up here.
        if (x >= fd.nvalues) rulixRaiseError(self, "mark with a symbol the field does not have");
    }
    vmark(self, s, field, self->lpta.sync, self->rpta.sync, value);
    return 0;
}

int typed(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq) {
    (void)nonseq;  // the sync insertion decides sequencing from the spine
    // A type byte without values counts as an empty sequence: whatever lies between the registers
    // is deleted and the call succeeds.
    if (len <= 1 || !seq) return insertSeq(self, s, seq, 0, 0, VK_SYM8, false);
    // The first byte gives the kind of all values after it, so decoding starts at 1. LIT_SHORT, 0,
    // 5, 0, 6 gives the shorts 5 and 6.
    int16_t kind = kindOfTypeByte(seq[0]);
    if (!kind) return 0;
    return insertSeq(self, s, seq, len, 1, kind, false);
}

}  // namespace

// ---- inserting routines ----------------------------------------------------

int ins_tokens(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int nonseq) {
    return typed(self, s, seq, len, nonseq);
}
int ins_tokens_s(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int) {
    // The untyped forms have no type byte, so decoding starts at 0. In all of them len counts
    // bytes, not values.
    return insertSeq(self, s, seq, len, 0, VK_SYM8, false);
}
int ins_tokens_l(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int) {
    return insertSeq(self, s, seq, len, 0, VK_SYM16, false);
}
int ins_tokens_lng(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int) {
    return insertSeq(self, s, seq, len, 0, VK_LONG, false);
}
int ins_tokens_i(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int) {
    // Two bytes per value, with the sign in the top bit of the first: 0, 40, 0x80, 7 gives 40 and
    // -7.
    return insertSeq(self, s, seq, len, 0, VK_SHORT, false);
}
int ins_tokens_f(Rulix_This_Struct *self, int s, const unsigned char *seq, int len, int) {
    // This form alone asks for clearing first, so the old tokens go before the first text is
    // decoded and are gone even if that decoding fails.
    return insertSeq(self, s, seq, len, 0, VK_DOUBLE, true);
}

// ---- range statements ------------------------------------------------------

int delete_2pt(Rulix_This_Struct *self, int s, int mode) {
    if (!prepareRange(self, s, mode)) return 1;
    vdel_2pt(self, s, self->lpta.sync, self->rpta.sync);
    return 0;
}

int mark_s(Rulix_This_Struct *self, int s, int field, uint8_t value, int mode) {
    // markValue sees only an address, so the kind passed in each of these wrappers must match the
    // C++ type of value.
    return markValue(self, s, field, VK_SYM8, &value, mode);
}
int mark_l(Rulix_This_Struct *self, int s, int field, uint16_t value, int mode) {
    return markValue(self, s, field, VK_SYM16, &value, mode);
}
int mark_lng(Rulix_This_Struct *self, int s, int field, int32_t value, int mode) {
    return markValue(self, s, field, VK_LONG, &value, mode);
}
int mark_i(Rulix_This_Struct *self, int s, int field, int16_t value, int mode) {
    return markValue(self, s, field, VK_SHORT, &value, mode);
}
int mark_f(Rulix_This_Struct *self, int s, int field, double value, int mode) {
    return markValue(self, s, field, VK_DOUBLE, &value, mode);
}

int mark_v(Rulix_This_Struct *self, int s, int field, VarStruct *v, int mode) {
    if (!v) return 1;
    ValueRef r;
    vinitloc_new(self, &r, v);
    int result;
    if (!r.address || r.kind >= 0) {
        // The range is still prepared, so the answer is the same as for any value of the wrong
        // kind: 1 without a range, else 0.
        result = prepareRange(self, s, mode) ? 0 : 1;  // nothing a field can take
    } else {
        unsigned char bytes[8] = {0};
        int width = r.kind == VK_DOUBLE ? 8 : r.kind == VK_LONG ? 4 : r.kind == VK_SYM8 ? 1 : 2;
        // The value is copied out before markValue prepares the range and writes to tokens, so
        // marking works from a copy of its own.
        std::memcpy(bytes, r.address, width);
        result = markValue(self, s, field, r.kind, bytes, mode);
    }
    reset_field(v);
    return result;
}

int insert_2pt(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode) {
    if (!prepareRange(self, s, mode)) return 1;
    // 245 sets a failed insertion apart from the 1 of a missing range. Tokens inserted before the
    // failure stay in the chart.
    return typed(self, s, seq, len, visnonseq(self, s, self->lpta.sync, self->rpta.sync)) ? 0 : 245;
}

// The generated functions report only whether a range was formed. The result of the insertion is
// not passed on, unlike in insert_2pt.
#define RULIX_INSERT_2PT(suffix)                                                       \
    int insert_2pt_##suffix(                                                           \
        Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int mode) { \
        if (!prepareRange(self, s, mode)) return 1;                                    \
        ins_tokens_##suffix(self, s, seq, len, 0);                                     \
        return 0;                                                                      \
    }
RULIX_INSERT_2PT(s)
RULIX_INSERT_2PT(l)
RULIX_INSERT_2PT(lng)
RULIX_INSERT_2PT(i)
RULIX_INSERT_2PT(f)
#undef RULIX_INSERT_2PT

int insert_2ptv(Rulix_This_Struct *self, int s, VarStruct *v, int mode) {
    if (!prepareRange(self, s, mode)) {
        // insertFromVar resets the variable itself, but it is not reached on this path.
        if (v) reset_field(v);
        return 1;
    }
    if (!insertFromVar(self, s, v)) rulixRaiseError(self, "token cannot be inserted");
    return 0;
}

// ---- position statements ---------------------------------------------------

void insert_l(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int dup) {
    streamOrError(self, s);
    PointerRegister made{};
    if (!self->rpta.sync || !vrange_l(self, &self->rpta, &made, s, dup))
        rulixRaiseError(self, "no place for a new sync left of the right register");
    // lpta is replaced only once the new sync exists, so a failed vrange_l leaves it as it was.
    // The tokens then go between the new sync and rpta.
    self->lpta = made;
    if (!typed(self, s, seq, len, visnonseq(self, s, self->lpta.sync, self->rpta.sync)))
        rulixRaiseError(self, "tokens cannot be inserted");
}

void insert_r(Rulix_This_Struct *self, int s, int len, const unsigned char *seq, int dup) {
    streamOrError(self, s);
    PointerRegister made{};
    if (!self->lpta.sync || !vrange_r(self, &self->lpta, &made, s, dup))
        rulixRaiseError(self, "no place for a new sync right of the left register");
    // The new sync is the right end here. With several tokens lpta moves on from its old place to
    // the sync before the last one, while rpta stays.
    self->rpta = made;
    if (!typed(self, s, seq, len, visnonseq(self, s, self->lpta.sync, self->rpta.sync)))
        rulixRaiseError(self, "tokens cannot be inserted");
}

void insert_lv(Rulix_This_Struct *self, int s, VarStruct *v, int dup) {
    streamOrError(self, s);
    PointerRegister made{};
    if (!self->rpta.sync || !vrange_l(self, &self->rpta, &made, s, dup))
        rulixRaiseError(self, "no place for a new sync left of the right register");
    self->lpta = made;
    // Only one token is inserted, so no syncs are added inside and lpta stays at the new one.
    if (!insertFromVar(self, s, v)) rulixRaiseError(self, "token cannot be inserted");
}

void insert_rv(Rulix_This_Struct *self, int s, VarStruct *v, int dup) {
    streamOrError(self, s);
    PointerRegister made{};
    if (!self->lpta.sync || !vrange_r(self, &self->lpta, &made, s, dup))
        rulixRaiseError(self, "no place for a new sync right of the left register");
    self->rpta = made;
    if (!insertFromVar(self, s, v)) rulixRaiseError(self, "token cannot be inserted");
}

void delete_1pt(Rulix_This_Struct *self, int s) {
    streamOrError(self, s);
    RObj p = syncOf(self, self->lpta, "sync to delete cannot be resolved");
    if (!vdel_1pt(self, s, p)) rulixRaiseError(self, "sync cannot be deleted from the stream");
}

void proj_def(Rulix_This_Struct *self, int s) {
    streamOrError(self, s);
    RObj p = syncOf(self, self->lpta, "sync to project cannot be resolved");
    if (!vdef_proj(self, p, s)) rulixRaiseError(self, "sync cannot be projected");
}

void proj_def_mult(Rulix_This_Struct *self, int n, const int *streams, VarStruct *v) {
    for (int i = 0; i < n; i++) {
        // lpta is loaded again for each stream, so every projection starts from the sync in v and
        // not from what the previous one left in the register.
        lpta_loadp(self, v);
        proj_def(self, streams[i]);
    }
}

void proj_l(Rulix_This_Struct *self, int s) {
    streamOrError(self, s);
    RObj p = syncOf(self, self->rpta, "sync to project cannot be resolved");
    RObj x = syncOf(self, self->lpta, "projection place cannot be resolved");
    if (!vproj_l(self, p, x, s)) rulixRaiseError(self, "sync cannot be projected");
}

void proj_r(Rulix_This_Struct *self, int s) {
    streamOrError(self, s);
    // As in proj_l, rpta names the sync to project and lpta the place; only the order of resolving
    // them differs.
    RObj x = syncOf(self, self->lpta, "projection place cannot be resolved");
    RObj p = syncOf(self, self->rpta, "sync to project cannot be resolved");
    if (!vproj_r(self, p, x, s)) rulixRaiseError(self, "sync cannot be projected");
}

void merge(Rulix_This_Struct *self) {
    RObj a = syncOf(self, self->lpta, "sync to merge cannot be resolved");
    RObj b = syncOf(self, self->rpta, "sync to merge cannot be resolved");
    // Syncs that vmergable turns down are left alone without an error. Only a merge that was
    // allowed and then fails raises one.
    if (vmergable(self, a, b) && !vmerge(self, a, b))
        rulixRaiseError(self, "syncs cannot be merged");
}

void addfence(Rulix_This_Struct *self, int s) {
    streamOrError(self, s);
    SETFENCE(self, syncOf(self, self->lpta, "fence place cannot be resolved"), s);
}

void remfence(Rulix_This_Struct *self, int s) {
    streamOrError(self, s);
    // Removing a fence needs a resolvable sync just as setting one does; an empty register raises
    // a rule error.
    UNSETFENCE(self, syncOf(self, self->lpta, "fence place cannot be resolved"), s);
}

int conj_merge(Rulix_This_Struct *self, VarStruct *v) {
    const ScanState &sc = SCAN(self);
    if (!v || !sc.sync) return 1;
    RObj p = reinterpret_cast<RObj>(v->value.p), q = sc.sync;
    if (!p) return 1;
    if (p == q) return 0;
    RObj from, to;
    // v may lie on either side of the scan, so both orders are tried and the walk can always go
    // rightwards.
    if (visleft(self, p, q)) {
        from = p, to = q;
    } else if (visleft(self, q, p)) {
        from = q, to = p;
    } else {
        return 1;
    }
    // Joined through syncs only: walk the scan stream rightwards from the
    // left one; a token (or the end) first means they are not.
    if (!rxMember(self, from, sc.stream)) return 1;
    // With word running L, token, s2, gap, s3, a walk from s2 to s3 meets only syncs and succeeds.
    // From L it meets the token first and answers 1, with v unchanged.
    RObj o = from;
    while (o != to) {
        o = rxRightOf(self, o, sc.stream);
        if (!o || !rxIsSync(o)) return 1;
    }
    // True when the scan is further along in its own direction than v: to the right of it in a
    // rightward scan, to the left in a leftward one. Otherwise v is already ahead and keeps its
    // place, and the answer is still 0.
    bool beyond = sc.dir ? (from == p) : (from == q);
    if (beyond) {
        // Must come before the assignment, since it records the value that backtracking needs.
        saveIfBacktrackable(self, v);
        v->value.p = rxAddr(q);
    }
    return 0;
}
