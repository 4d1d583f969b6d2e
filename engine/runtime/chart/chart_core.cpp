// Chart primitives, initialisation and the core operations: order test,
// insertion, deletion with its non-sequential repair, merging and scans.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <rulix/chart.h>
#include <rulix/to_integer.h>
#include <rulix/unaligned.h>

namespace {

RulixChartState *CS(Rulix_This_Struct *self) {
    return self->chart;
}

void changed(Rulix_This_Struct *self) {
    if (self->init) self->init->chart_changed = 1;
}

int memberCount(Rulix_This_Struct *self, RObj p) {
    int c = 0;
    for (int i = 0; i < rxN(self); i++) c += rxMember(self, p, i);
    return c;
}

bool shareStream(Rulix_This_Struct *self, RObj a, RObj b) {
    if (!a || !b) return false;
    for (int i = 0; i < rxN(self); i++)
        if (rxMember(self, a, i) && rxMember(self, b, i)) return true;
    return false;
}

bool isBoundary(Rulix_This_Struct *self, RObj p) {
    return p == CS(self)->left_boundary || p == CS(self)->right_boundary;
}

// Whatever names a sync about to be freed (keep(x) false) moves to the sync
// `to`, as a merge moves it to the survivor: no variable or register is left
// holding freed memory.
// Every name of a sync (pointer variables, the two registers, the scan)
// that target(x) gives a new sync for moves to it; target answers null to
// leave a name.
template <class Target>
void renameSyncs(Rulix_This_Struct *self, Target target) {
    auto rename = [&](RObj &x) {
        if (!x) return;
        if (RObj to = target(x)) x = to;
    };
    rulixForEachPointerVar(self, [&](VarStruct *v) {
        RObj x = rxPtr(v->value.p);
        if (!x) return;
        if (RObj to = target(x)) v->value.p = rxAddr(to);
    });
    rename(self->lpta.sync);
    rename(self->rpta.sync);
    if (self->ccode) rename(self->ccode->scan.sync);
}

template <class Keep>
void moveNamesOff(Rulix_This_Struct *self, Keep keep, RObj to) {
    renameSyncs(self, [&](RObj x) { return keep(x) ? nullptr : to; });
}

// The names of the syncs one deletion frees, each sync with the sync that
// takes them over, moved in one pass over the names for a batch of syncs
// rather than in a pass per sync (a deletion of a sentence frees hundreds).
// The same as moveNamesOff sync by sync: no sync that takes names over is
// freed by the same deletion, so no name moves twice. Whatever is pending
// moves when the batch goes out of scope, a rule error included.
class NameMoves {
public:
    explicit NameMoves(Rulix_This_Struct *self) : m_self(self) {}
    NameMoves(const NameMoves &) = delete;
    NameMoves &operator=(const NameMoves &) = delete;
    ~NameMoves() { flush(); }
    void add(RObj freed, RObj to) {
        m_moves[m_count++] = {freed, to};
        if (m_count == kBatch) flush();
    }

private:
    struct Move {
        RObj freed, to;
    };
    static constexpr int kBatch = 64;

    void flush() {
        if (m_count == 0) return;
        Move *end = m_moves + m_count;
        std::sort(m_moves, end, [](const Move &a, const Move &b) { return a.freed < b.freed; });
        renameSyncs(m_self, [&](RObj x) -> RObj {
            const Move *m = std::lower_bound(
                m_moves, end, x, [](const Move &a, RObj b) { return a.freed < b; });
            return m != end && m->freed == x ? m->to : nullptr;
        });
        m_count = 0;
    }

    Rulix_This_Struct *m_self;
    Move m_moves[kBatch];
    int m_count = 0;
};

}  // namespace

// ---- primitives ----------------------------------------------------------

RObj VLSYNC(Rulix_This_Struct *, RObj sync, int s) {
    RObj l = rxPtr(sync[W_LEFT(s)]);
    if (!l) return nullptr;
    return rxIsSync(l) ? l : rxPtr(l[0]);
}

RObj VRSYNC(Rulix_This_Struct *self, RObj sync, int s) {
    RObj r = rxPtr(sync[W_RIGHT(self, s)]);
    if (!r) return nullptr;
    return rxIsSync(r) ? r : rxPtr(r[1]);
}

int FENCED(Rulix_This_Struct *self, RObj sync, int s) {
    return (sync[W_RIGHT(self, s)] & 2) ? 1 : 0;
}
void SETFENCE(Rulix_This_Struct *self, RObj sync, int s) {
    sync[W_RIGHT(self, s)] |= 2;
}
void UNSETFENCE(Rulix_This_Struct *self, RObj sync, int s) {
    sync[W_RIGHT(self, s)] &= ~RWord(2);
}

// ---- order numbers on the spine -------------------------------------------
// List labelling after Bender, Cole, Demaine, Farach-Colton and Zito ("Two
// simplified algorithms for maintaining order in a list"): a new sync takes
// a number in the gap between its neighbours' numbers; when there is none,
// the syncs numbered within the smallest aligned range of 2^i numbers around
// it that holds fewer than (4/3)^i of them are spread evenly over it. That
// costs O(log n) renumberings per insertion, amortised, wherever in the gaps
// the new numbers are taken. The order numbers cost no memory: they sit in
// the upper bits of the sequence word.

namespace {

constexpr int kOrderBits = 62;
constexpr uint64_t kOrderEnd = uint64_t(1) << kOrderBits;  // numbers lie in [1, kOrderEnd)
constexpr uint64_t kOrderStep = uint64_t(1) << 32;

struct OrderCapacities {
    uint64_t of[kOrderBits + 1];
    constexpr OrderCapacities() : of() {
        double c = 1;
        for (int i = 0; i <= kOrderBits; i++, c *= 4.0 / 3.0) of[i] = static_cast<uint64_t>(c);
    }
};
constexpr OrderCapacities kCapacity;

void setOrder(RObj x, uint64_t order) {
    x[W_SEQ] = (x[W_SEQ] & 3) | static_cast<RWord>(order << 2);
}

// count syncs from first on along the spine, numbered evenly in (base, base + size).
void spreadOrder(Rulix_This_Struct *self, RObj first, uint64_t count, uint64_t base,
                 uint64_t size) {
    uint64_t gap = size / (count + 1);
    RObj x = first;
    for (uint64_t k = 1; k <= count; k++, x = SPINER(self, x)) setOrder(x, base + gap * k);
}

// p was just linked into the spine.
void orderInsert(Rulix_This_Struct *self, RObj p) {
    RObj l = SPINEL(p), r = SPINER(self, p);
    uint64_t lo = l ? rxSpineOrder(l) : 0, hi = r ? rxSpineOrder(r) : kOrderEnd;
    RObj &last_placed = CS(self)->last_placed;
    if (hi > lo + 1) {
        // Syncs come in runs at one place (text is read in after the sync
        // made last): beside the sync placed last the gap is cut near it,
        // keeping the rest for the run; elsewhere in the middle.
        uint64_t gap = hi - lo, step = std::max<uint64_t>(1, std::min(gap / 256, kOrderStep));
        setOrder(p,
                 l && l == last_placed   ? lo + step
                 : r && r == last_placed ? hi - step
                                         : lo + gap / 2);
        last_placed = p;
        return;
    }
    last_placed = p;
    RObj first = p, last = p;
    uint64_t count = 1;
    for (int i = 1;; i++) {
        uint64_t size = uint64_t(1) << i, base = lo & ~(size - 1);
        for (RObj x = SPINEL(first); x && rxSpineOrder(x) >= base; x = SPINEL(x), count++)
            first = x;
        for (RObj x = SPINER(self, last); x && rxSpineOrder(x) - base < size;
             x = SPINER(self, x), count++)
            last = x;
        if (count < kCapacity.of[i] || i == kOrderBits) {
            spreadOrder(self, first, count, base, size);
            return;
        }
    }
}

}  // namespace

void rulixSpineRenumber(Rulix_This_Struct *self) {
    RObj lb = CS(self)->left_boundary;
    uint64_t count = 0;
    for (RObj x = lb; x; x = SPINER(self, x)) count++;
    spreadOrder(self, lb, count, 0, kOrderEnd);
    // Without non-sequential mode syncs are not put on the spine.
    if (!self->ccode->nonseq_mode) CS(self)->order_unsure = 1;
}

void INSSPINER(Rulix_This_Struct *self, RObj p, RObj left) {
    RObj right = SPINER(self, left);
    SETSPINEL(p, left);
    SETSPINER(self, p, right);
    SETSPINER(self, left, p);
    if (right) SETSPINEL(right, p);
    orderInsert(self, p);
}

void INSSPINEL(Rulix_This_Struct *self, RObj p, RObj right) {
    RObj left = SPINEL(right);
    SETSPINEL(p, left);
    SETSPINER(self, p, right);
    SETSPINEL(right, p);
    if (left) SETSPINER(self, left, p);
    orderInsert(self, p);
}

void DELSPINE(Rulix_This_Struct *self, RObj p) {
    RObj l = SPINEL(p), r = SPINER(self, p);
    if (l) SETSPINER(self, l, r);
    if (r) SETSPINEL(r, l);
    p[W_SPINEL] &= 3;
    p[W_SPINER(self)] &= 3;
    setOrder(p, 0);
}

void SETCTXL(Rulix_This_Struct *self, RObj sync, int s, RObj target) {
    vsetsc(self, 1, 0, sync, s, target);
}
void SETCTXR(Rulix_This_Struct *self, RObj sync, int s, RObj target) {
    vsetsc(self, 0, 0, sync, s, target);
}

int16_t STMTYP(int s) {
    return s >= 0 && s < stm::kCount ? vstmtbl[s].fields[0].kind : 0;
}

const char *streamName(int s) {
    return s >= 0 && s < stm::kCount ? vstmtbl[s].name : "";
}

int absoluteSyncNum(Rulix_This_Struct *self, RObj sync) {
    if (!sync) return -1;
    return getRulixHeapSegNumber(self,
                                 reinterpret_cast<unsigned char *>(sync) - sizeof(RWord),
                                 CS(self)->sync_size + static_cast<int32_t>(sizeof(RWord)));
}

intptr_t absoluteSyncNumPtr(RWord value) {
    return value < 4 ? -1 : static_cast<intptr_t>(value & ~RWord(3));
}

// ---- non-sequential bookkeeping ----------------------------------------

int vdelinit(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    vdelCleanup(self);
    cs->nonseq_flags = static_cast<uint8_t *>(std::calloc(rxN(self), 1));
    cs->nonseq_list = static_cast<uint8_t *>(std::malloc(rxN(self) + 1));
    if (!cs->nonseq_flags || !cs->nonseq_list) {
        vdelCleanup(self);
        return 0;
    }
    cs->nonseq_list[0] = 255;
    return 1;
}

void vdelCleanup(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    if (!cs) return;
    std::free(cs->nonseq_flags);
    std::free(cs->nonseq_list);
    cs->nonseq_flags = nullptr;
    cs->nonseq_list = nullptr;
}

void setnonseqIndex(Rulix_This_Struct *self, int s) {
    uint8_t *list = CS(self)->nonseq_list;
    if (!list || s < 0 || s >= rxN(self)) return;
    int i = 0;
    while (list[i] != 255) {
        if (list[i] == s) return;
        i++;
    }
    list[i] = static_cast<uint8_t>(s);
    list[i + 1] = 255;
}

void clearnonseqIndex(Rulix_This_Struct *self) {
    if (CS(self)->nonseq_list) CS(self)->nonseq_list[0] = 255;
}

int rulixSetNonSequential(Rulix_This_Struct *self, int count, const int *streams) {
    RulixChartState *cs = CS(self);
    if (!cs->nonseq_flags) return 0;
    // The trusted syncs of a stream that was non-sequential need not lie
    // on the spine in its order.
    bool filled = cs->left_boundary && SPINER(self, cs->left_boundary) != cs->right_boundary;
    for (int s = 0; s < rxN(self) && filled; s++)
        if (cs->nonseq_flags[s] && std::find(streams, streams + count, s) == streams + count)
            cs->order_unsure = 1;
    std::memset(cs->nonseq_flags, 0, rxN(self));
    clearnonseqIndex(self);
    for (int i = 0; i < count; i++) {
        int s = streams[i];
        if (s < 0 || s >= rxN(self)) continue;
        cs->nonseq_flags[s] = 1;
        setnonseqIndex(self, s);
    }
    return 0;
}

// ---- allocation and initialisation ---------------------------------------

RObj alloc_sync(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    RObj p = static_cast<RObj>(allocRulixHeapObject(self, cs->sync_size));
    if (!p) return nullptr;
    std::memset(p, 0, cs->sync_size);
    p[W_LFLAG] = 2;
    SETONESTM(p);
    return p;
}

RObj alloc_tok(Rulix_This_Struct *self, const StreamTableStruct *st) {
    int32_t size = static_cast<int32_t>(2 * sizeof(RWord)) + st->token_size;
    RObj t = static_cast<RObj>(allocRulixHeapObject(self, size));
    if (t) std::memset(t, 0, size);
    return t;
}

void free_heap(Rulix_This_Struct *self, void *obj) {
    if (!obj) return;
    // A sync is poisoned whole; of a token its two links, which every walk
    // reads first.
    int32_t n = rxIsSync(obj) ? CS(self)->sync_size : static_cast<int32_t>(2 * sizeof(RWord));
    rulixFreeHeapObjectPoisoned(self, obj, n);
}

// Why deferral rather than walking the saved records: a procedure's saved
// state lives in its C++ frame and in stack records of several layouts
// (scan records, variable records holding raw saved bytes), so a walk per
// deletion would cost the stack depth and would have to move a caller's
// saved position to some neighbour, silently changing where it resumes.
// Keeping the sync costs one flag test per operation; a restored reference
// then names memory that is still allocated and raises a rule error.
void cacheDeletedRulixObject(Rulix_This_Struct *self, void *obj) {
    if (!obj) return;
    RulixCcodeState *cc = self->ccode;
    bool inProcedure = cc && cc->current_frame && *cc->current_frame == RSK_FRAME;
    if (!inProcedure || !rxIsSync(obj) || rxDeleted(obj)) {
        if (!rxIsSync(obj) || !rxDeleted(obj)) free_heap(self, obj);
        return;
    }
    RObj p = static_cast<RObj>(obj);
    p[W_SEQ] = 1;
    p[W_WORK(self)] = rxAddr(CS(self)->deleted_head);
    CS(self)->deleted_head = p;
    CS(self)->deleted_count++;
}
void delsync(Rulix_This_Struct *self, void *obj) {
    cacheDeletedRulixObject(self, obj);
}
void flushDeletedRulixObjects(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    if (!cs || !cs->deleted_head) return;
    auto stale = [](RObj x) { return x && rxDeleted(x); };
    rulixForEachPointerVar(self, [&](VarStruct *v) {
        if (stale(rxPtr(v->value.p))) v->value.p = 0;
    });
    if (stale(self->lpta.sync)) self->lpta.sync = nullptr;
    if (stale(self->rpta.sync)) self->rpta.sync = nullptr;
    if (self->ccode && stale(self->ccode->scan.sync)) self->ccode->scan.sync = nullptr;
    RObj p = cs->deleted_head;
    cs->deleted_head = nullptr;
    cs->deleted_count = 0;
    while (p) {
        RObj next = rxPtr(p[W_WORK(self)]);
        free_heap(self, p);
        p = next;
    }
}
int32_t rulixDeletedKept(Rulix_This_Struct *self) {
    return CS(self)->deleted_count;
}

namespace {
// The heap above the chart's start was released whole: kept syncs went too.
void dropDeletedList(Rulix_This_Struct *self) {
    CS(self)->deleted_head = nullptr;
    CS(self)->deleted_count = 0;
}
}  // namespace

void vscaninit(Rulix_This_Struct *self) {
    ScanState &sc = self->ccode->scan;
    sc.sync = nullptr;
    sc.stream = 0;
    sc.dir = 1;
    sc.first = 1;
    sc.spare = 0;
}

namespace {

void linkBoundaries(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    RObj l = cs->left_boundary, r = cs->right_boundary;
    for (int s = 0; s < rxN(self); s++) {
        rxSetMember(self, l, s);
        rxSetMember(self, r, s);
        l[W_LEFT(s)] &= 3;
        r[W_RIGHT(self, s)] &= 3;
        rxSetLink(l[W_RIGHT(self, s)], r);
        rxSetLink(r[W_LEFT(s)], l);
    }
    CLRONESTM(l);
    CLRONESTM(r);
    CLRALLNSQ(l);
    CLRALLNSQ(r);
    l[W_SPINEL] &= 3;
    r[W_SPINER(self)] &= 3;
    SETSPINER(self, l, r);
    SETSPINEL(r, l);
    // Every sync there is, is on the spine.
    rulixSpineRenumber(self);
    cs->order_unsure = 0;
    cs->last_placed = nullptr;
}

// A fresh chart has no deletion to repair after: the record and the repair
// lists would name syncs of the heap given back.
void forgetDeletion(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    cs->del = RulixDeletion{};
    cs->repair_left = cs->repair_right = nullptr;
}

}  // namespace

int vrlxinit(Rulix_This_Struct *self, int init_tokens) {
    RulixChartState *cs = CS(self);
    cs->sync_size = static_cast<int32_t>((2 * rxN(self) + 6) * sizeof(RWord));
    dropDeletedList(self);
    if (!resetRulixHeap(self)) return 0;
    cs->left_boundary = alloc_sync(self);
    cs->right_boundary = cs->left_boundary ? alloc_sync(self) : nullptr;
    if (!cs->right_boundary || !recordRulixHeapPos(self)) return 0;
    cs->chart_pos = rulixHeapTop(self);
    forgetDeletion(self);
    linkBoundaries(self);
    if (init_tokens)
        for (int s = 0; s < rxN(self); s++)
            if (!vinit_stm(self, s)) return 0;
    vscaninit(self);
    self->ccode->spine_flag = 1;
    cs->untouched = 1;
    return 1;
}

void rulixReinit(Rulix_This_Struct *self, int init_tokens) {
    forgetDeletion(self);
    linkBoundaries(self);
    if (init_tokens)
        for (int s = 0; s < rxN(self); s++) vinit_stm(self, s);
}

void initrulix(Rulix_This_Struct *self, int count, const int *streams) {
    RulixChartState *cs = CS(self);
    for (int i = 0; i < count; i++)
        if (streams[i] < 0 || streams[i] >= rxN(self))
            rulixRaiseError(self, "reinitialising an unknown stream");
    changed(self);
    bool ok = true;
    // Inside a procedure, frames and pending alternatives hold saved syncs:
    // the heap is not released under them, every stream is reinitialised
    // and the syncs that leave are kept as deleted (cacheDeletedRulixObject).
    RulixCcodeState *cc = self->ccode;
    bool inProcedure = cc && cc->current_frame && *cc->current_frame == RSK_FRAME;
    if (count == rxN(self) && cs->chart_pos && !inProcedure) {
        // Only the boundaries outlive the fresh chart.
        moveNamesOff(
            self, [&](RObj x) { return isBoundary(self, x); }, cs->left_boundary);
        freeRulixHeapTo(self, cs->chart_pos, 0);
        dropDeletedList(self);
        rulixReinit(self, 1);
        cs->untouched = 1;
    } else if (count == 0 || count == rxN(self)) {
        for (int s = 0; s < rxN(self); s++) ok = vinit_stm(self, s) && ok;
    } else {
        for (int i = 0; i < count; i++) ok = vinit_stm(self, streams[i]) && ok;
    }
    vscaninit(self);
    if (!ok) rulixRaiseError(self, "stream cannot be reinitialised");
}

// ---- fields ---------------------------------------------------------------

int32_t rulixGetField(int s, int field, const unsigned char *area) {
    const FieldDescStruct &fd = vstmtbl[s].fields[field];
    const unsigned char *p = area + fd.offset;
    switch (fd.kind) {
    case VK_SYM8:
        return *p;
    case VK_SYM16: {
        return rulix::load<uint16_t>(p);
    }
    case VK_SHORT: {
        return rulix::load<int16_t>(p);
    }
    case VK_LONG: {
        return rulix::load<int32_t>(p);
    }
    case VK_DOUBLE: {
        double d = rulix::load<double>(p);
        // A field that holds no long value reads as undefined.
        return rulix::toInteger<int32_t>(
            d, rulix::Rounding::Truncate, rulix::OutOfRange::Undefined);
    }
    }
    return 0;
}

double rulixGetFieldDouble(int s, int field, const unsigned char *area) {
    const FieldDescStruct &fd = vstmtbl[s].fields[field];
    if (fd.kind == VK_DOUBLE) {
        return rulix::load<double>(area + fd.offset);
    }
    return rulixGetField(s, field, area);
}

void rulixPutField(int s, int field, unsigned char *area, int32_t value) {
    const FieldDescStruct &fd = vstmtbl[s].fields[field];
    FieldPutFn put = vstmtbl[s].put[field];
    switch (fd.kind) {
    case VK_SYM8: {
        uint8_t v = static_cast<uint8_t>(value);
        put(area, &v);
        break;
    }
    case VK_SYM16: {
        uint16_t v = static_cast<uint16_t>(value);
        put(area, &v);
        break;
    }
    case VK_SHORT: {
        if (value > 32767) value = 32767;
        if (value < -32768) value = -32768;
        int16_t v = static_cast<int16_t>(value);
        put(area, &v);
        break;
    }
    case VK_LONG:
        put(area, &value);
        break;
    case VK_DOUBLE: {
        double d = value;
        put(area, &d);
        break;
    }
    }
}

void rulixPutFieldDouble(int s, int field, unsigned char *area, double value) {
    if (vstmtbl[s].fields[field].kind == VK_DOUBLE)
        vstmtbl[s].put[field](area, &value);
    else
        rulixPutField(s, field, area, static_cast<int32_t>(value));
}

void vinitflds(Rulix_This_Struct *, int s, unsigned char *area, const void *name) {
    const StreamTableStruct &st = vstmtbl[s];
    std::memcpy(area, st.default_token, st.token_size);
    st.put[0](area, name);
    const FieldDescStruct &key = st.fields[0];
    if (!st.features || (key.kind != VK_SYM8 && key.kind != VK_SYM16)) return;
    int idx;
    if (key.kind == VK_SYM16) {
        uint16_t v = rulix::load<uint16_t>(name);
        idx = v;
    } else {
        idx = *static_cast<const uint8_t *>(name);
    }
    // A name outside the value list has no row: keep the defaults.
    if (idx >= key.nvalues) return;
    std::memcpy(
        area, st.features + static_cast<size_t>(idx) * st.feature_row_size, st.feature_copy_len);
}

int vmark(Rulix_This_Struct *self, int s, int field, RObj left, RObj right, const void *value) {
    rxRequireLive(self, left);
    rxRequireLive(self, right);
    changed(self);
    if (left == CS(self)->right_boundary || left == right) return 1;
    FieldPutFn put = vstmtbl[s].put[field];
    RObj o = left;
    while (true) {
        RObj next = rxRightOf(self, o, s);
        if (!next || next == right) break;
        if (!rxIsSync(next)) put(TFLDS(next), value);
        o = next;
    }
    return 1;
}

int vinit_stm(Rulix_This_Struct *self, int s) {
    RulixChartState *cs = CS(self);
    vdel_2pt(self, s, cs->left_boundary, cs->right_boundary);
    const StreamTableStruct &st = vstmtbl[s];
    if (!st.init_token) return 1;
    TokenValue tv{st.get[0](const_cast<unsigned char *>(st.default_token)), st.fields[0].kind, 1};
    return vins_tok(self, s, cs->left_boundary, cs->right_boundary, &tv);
}

// ---- order test ------------------------------------------------------------

namespace {

// Whether a lies left of b on the spine, walking it: both walk left, from
// b towards a and from a towards b, so the answer costs the distance
// between them, not b's distance from the chart's start.
bool spineWalkLeft(RObj a, RObj b) {
    RObj xa = SPINEL(a);
    for (RObj x = SPINEL(b); x; x = SPINEL(x)) {
        if (x == a) return true;
        if (xa == b) return false;
        if (xa) xa = SPINEL(xa);
    }
    return false;
}

}  // namespace

int visleft(Rulix_This_Struct *self, RObj a, RObj b) {
    rxRequireLive(self, a);
    rxRequireLive(self, b);
    if (a == b || !a || !b) return 0;
    RulixChartState *cs = CS(self);
    if (self->ccode->nonseq_mode && !NONSEQ(a) && !NONSEQ(b)) {
        uint64_t oa = rxSpineOrder(a), ob = rxSpineOrder(b);
        if (cs->order_unsure || !oa || !ob) return spineWalkLeft(a, b);
        bool left = oa < ob;
        if (cs->verify_order && left != spineWalkLeft(a, b)) cs->order_mismatches++;
        return left;
    }
    for (int s = rxN(self) - 1; s >= 0; s--) {
        if (!rxMember(self, a, s) || !rxMember(self, b, s)) continue;
        for (RObj x = VLSYNC(self, b, s); x; x = VLSYNC(self, x, s))
            if (x == a) return 1;
        return 0;
    }
    for (int s = 0; s < rxN(self); s++) {
        if (!rxMember(self, a, s) || rxMember(self, b, s)) continue;
        for (RObj x = vgetsc(self, 1, 1, b, s); x; x = VLSYNC(self, x, s))
            if (x == a) return 1;
        return 0;
    }
    return 0;
}

int visright(Rulix_This_Struct *self, RObj a, RObj b) {
    return visleft(self, b, a);
}

// ---- insertion -------------------------------------------------------------

int vchkseqbad(Rulix_This_Struct *self, RObj p, int s, const char *tag) {
    int count = 0;
    bool all_nonseq = true;
    for (int i = 0; i < rxN(self); i++)
        if (rxMember(self, p, i)) {
            count++;
            if (!rxStreamNonseq(self, i)) all_nonseq = false;
        }
    if ((ONESTM(p) || ALLNSQ(p)) && (count <= 1 || all_nonseq)) return 1;
    vseqbad(self, p, s, tag);
    return 0;
}

void vseqbad(Rulix_This_Struct *, RObj, int, const char *) {}

RObj vins_sync(Rulix_This_Struct *self, int s, RObj left, RObj right) {
    RulixChartState *cs = CS(self);
    if (!left || !right || s < 0 || s >= rxN(self)) return nullptr;
    RObj p = alloc_sync(self);
    if (!p) return nullptr;
    rxSetMember(self, p, s);
    if (rxStreamNonseq(self, s)) SETALLNSQ(p);
    changed(self);
    RObj a, b;
    if (rxIsSync(left)) {
        rxSetLink(left[W_RIGHT(self, s)], p);
        a = left;
    } else {
        left[1] = rxAddr(p);
        a = rxPtr(left[0]);
    }
    rxSetLink(p[W_LEFT(s)], left);
    if (rxIsSync(right)) {
        rxSetLink(right[W_LEFT(s)], p);
        b = right;
    } else {
        right[0] = rxAddr(p);
        b = rxPtr(right[1]);
    }
    rxSetLink(p[W_RIGHT(self, s)], right);

    if (self->ccode->nonseq_mode) {
        bool bad = false;
        if (SPINER(self, a) != b) {
            bool nonseq = rxStreamNonseq(self, s);
            if (!nonseq) {
                RObj x = SPINER(self, a);
                while (x && x != b) {
                    if (!ONESTM(x) && !ALLNSQ(x)) {
                        nonseq = true;
                        break;
                    }
                    x = SPINER(self, x);
                }
                if (!x) nonseq = true;  // b lies left of a on the spine
            }
            if (nonseq) {
                SETNONSEQ(p);
                if (cs->seqcheck_mode && !ONESTM(p) && !vchkseqbad(self, p, s, "i5")) bad = true;
            } else {
                for (RObj x = SPINER(self, a); x && x != b; x = SPINER(self, x)) {
                    SETNONSEQ(x);
                    if (cs->seqcheck_mode && !ONESTM(x) && !vchkseqbad(self, x, s, "i1")) {
                        bad = true;
                        break;
                    }
                }
            }
        }
        if (bad) {
            if (rxIsSync(left))
                rxSetLink(left[W_RIGHT(self, s)], right);
            else
                left[1] = rxAddr(right);
            if (rxIsSync(right))
                rxSetLink(right[W_LEFT(s)], left);
            else
                right[0] = rxAddr(left);
            free_heap(self, p);
            return nullptr;
        }
        INSSPINER(self, p, a);
        // p inherits its place from its anchors: when one of them is not
        // trusted, p is not either.
        if (!NONSEQ(p) && (NONSEQ(a) || NONSEQ(b) || !rulixSpineAgrees(self, p, s))) SETNONSEQ(p);
    } else {
        cs->order_unsure = 1;  // p is not on the spine
    }
    cs->untouched = 0;
    return p;
}

int vins_tok(Rulix_This_Struct *self, int s, RObj left, RObj right, const TokenValue *value) {
    if (!left || !right || !value || s < 0 || s >= rxN(self)) return 0;
    rxRequireLive(self, left);
    rxRequireLive(self, right);
    changed(self);
    if (rxRightOf(self, left, s) != right || rxLeftOf(self, right, s) != left)
        vdel_2pt(self, s, left, right);
    const StreamTableStruct &st = vstmtbl[s];
    RObj t = alloc_tok(self, &st);
    if (!t) return 0;
    rxSetLink(left[W_RIGHT(self, s)], t);
    rxSetLink(right[W_LEFT(s)], t);
    t[0] = rxAddr(left);
    t[1] = rxAddr(right);
    if (value->kind < 0)
        vinitflds(self, s, TFLDS(t), value->value);
    else
        std::memcpy(TFLDS(t), value->value, st.token_size);
    CS(self)->untouched = 0;
    return 1;
}

// ---- deletion ----------------------------------------------------------------

void vnsqflags(Rulix_This_Struct *self, RObj p) {
    int count = 0;
    bool any_nonseq = false, any_seq = false;
    for (int i = 0; i < rxN(self); i++)
        if (rxMember(self, p, i)) {
            count++;
            if (rxStreamNonseq(self, i))
                any_nonseq = true;
            else
                any_seq = true;
        }
    if (count == 1)
        SETONESTM(p);
    else
        CLRONESTM(p);
    if (any_nonseq && !any_seq)
        SETALLNSQ(p);
    else
        CLRALLNSQ(p);
}

namespace {

bool lacksFlags(RObj x) {
    return !ONESTM(x) && !ALLNSQ(x);
}

// Extends a run from its start away from the reference (the start's spine
// neighbour on the other side).
void extendRun(Rulix_This_Struct *self, RulixRunRecord &run) {
    run.end = run.start;
    if (run.state != 1 && run.state != 255) return;
    bool rightward = run.state == 1;
    RObj ref = rightward ? SPINEL(run.start) : SPINER(self, run.start);
    for (RObj x = run.start; x; x = rightward ? SPINER(self, x) : SPINEL(x)) {
        if (shareStream(self, x, ref)) break;
        run.end = x;
        if (lacksFlags(x)) run.flag = 1;
    }
}

void markRun(Rulix_This_Struct *self, const RulixRunRecord &run, int s) {
    RObj from = run.start, to = run.end;
    if (run.state == 255) std::swap(from, to);
    for (RObj x = from; x; x = SPINER(self, x)) {
        SETNONSEQ(x);
        if (CS(self)->seqcheck_mode && !ONESTM(x) && !vchkseqbad(self, x, s, "d8")) return;
        if (x == to) break;
    }
}

// The non-sequential marks around a sync that left stream s but stays in
// others: the syncs whose order only s fixed lose their place on the spine.
void repairNonseq(Rulix_This_Struct *self, RObj p, int s) {
    RObj q = SPINEL(p);
    while (q && NONSEQ(q)) q = SPINEL(q);
    RObj r = SPINER(self, p);
    while (r && NONSEQ(r)) r = SPINER(self, r);
    if (!q || !r) return;
    int L = 0;
    bool R = false, J = false;
    int n = rxN(self);
    for (int pass = 0; pass < 2; pass++) {
        int from = pass == 0 ? n - 1 : 0, to = pass == 0 ? s : s - 1, step = pass == 0 ? -1 : 1;
        if (pass == 1 && s == 0) break;
        for (int i = from;; i += step) {
            bool pm = rxMember(self, p, i), qm = rxMember(self, q, i), rm = rxMember(self, r, i);
            if (pm && qm) {
                if (R || rm) return;
                L++;
            } else if (pm && rm) {
                if (L) return;
                R = true;
            } else if (pm && pass == 1) {
                if (!R && L) return;
            } else if (!pm && qm && rm) {
                J = true;
            }
            if (i == to) break;
        }
    }
    if (R && L) return;
    if (!L && !R && !J) return;
    RulixDeletion &d = CS(self)->del;
    RulixRunRecord &one = d.run[0], &two = d.run[1], &both = d.run[2];
    one = two = both = RulixRunRecord{0, 0, nullptr, nullptr};
    bool two_ways = false;
    if (J) {
        one.start = p;
        one.flag = lacksFlags(p);
        if (R)
            two = RulixRunRecord{255, 0, q, nullptr};
        else if (L)
            two = RulixRunRecord{1, 0, r, nullptr};
        else
            two_ways = true;
    } else if (R) {
        one = RulixRunRecord{255, 0, q, nullptr};
        two = RulixRunRecord{1, 0, p, nullptr};
    } else {
        one = RulixRunRecord{1, 0, r, nullptr};
        two = RulixRunRecord{255, 0, p, nullptr};
    }
    extendRun(self, one);
    if (two_ways) {
        RulixRunRecord lq{255, 0, q, nullptr}, rr{1, 0, r, nullptr};
        extendRun(self, lq);
        extendRun(self, rr);
        two = RulixRunRecord{1, lq.flag || rr.flag, lq.end, rr.end};
        both = two;
    } else {
        extendRun(self, two);
    }
    markRun(self, one.flag ? two : one, s);
}

// Deletes every object from f through l of stream s and joins the anchor
// left of f to the object after l. 1, or 0 when they cannot be joined.
int deleteWalk(Rulix_This_Struct *self, int s, RObj f, RObj l) {
    RObj anchor = rxLeftOf(self, f, s);
    // The nearest sync on the left that stays takes over the names of a
    // freed sync.
    RObj haven = anchor && !rxIsSync(anchor) ? rxLeftOf(self, anchor, s) : anchor;
    if (!haven) haven = CS(self)->left_boundary;
    RObj o = f, follower = nullptr;
    NameMoves moves(self);
    while (true) {
        follower = rxRightOf(self, o, s);
        bool last = o == l;
        if (rxIsSync(o)) {
            rxClrMember(self, o, s);
            o[W_LEFT(s)] &= 3;
            o[W_RIGHT(self, s)] &= 3;
            if (memberCount(self, o) == 0) {
                if (self->ccode->nonseq_mode) DELSPINE(self, o);
                moves.add(o, haven);
                cacheDeletedRulixObject(self, o);
            } else {
                haven = o;
                vnsqflags(self, o);
                if (self->ccode->nonseq_mode) repairNonseq(self, o, s);
            }
        } else {
            free_heap(self, o);
        }
        if (last || !follower) break;
        o = follower;
    }
    if (!anchor || !follower) return 0;
    if (!rxIsSync(anchor) && !rxIsSync(follower)) return 0;
    if (rxIsSync(anchor))
        rxSetLink(anchor[W_RIGHT(self, s)], follower);
    else
        anchor[1] = rxAddr(follower);
    if (rxIsSync(follower))
        rxSetLink(follower[W_LEFT(s)], anchor);
    else
        follower[0] = rxAddr(anchor);
    return 1;
}

}  // namespace

int vdel_2pt(Rulix_This_Struct *self, int s, RObj left, RObj right) {
    rxRequireLive(self, left);
    rxRequireLive(self, right);
    RulixDeletion &d = CS(self)->del;
    d.stream = s;
    d.left = left;
    d.right = right;
    d.first = VRSYNC(self, left, s);
    d.last = VLSYNC(self, right, s);
    changed(self);
    RObj f = rxRightOf(self, left, s);
    if (!f || f == right) return 1;
    if (d.first == right) {
        // Only a token lies between them.
        rxSetLink(left[W_RIGHT(self, s)], right);
        rxSetLink(right[W_LEFT(s)], left);
        free_heap(self, f);
        return 1;
    }
    RObj l = rxLeftOf(self, right, s);
    deleteWalk(self, s, f, l);
    return 1;
}

int rulixTokenDuration(Rulix_This_Struct *, int t, RObj token) {
    const FieldDescStruct &key = vstmtbl[t].fields[0];
    const unsigned char *area = TFLDS(token);
    if (key.kind == VK_SHORT) {
        int16_t v = rulix::load<int16_t>(area + key.offset);
        return v == RULIX_UNDEF_SHORT ? RULIX_UNDEF_LONG : v;
    }
    if (key.kind == VK_LONG) {
        return rulix::load<int32_t>(area + key.offset);
    }
    return RULIX_UNDEF_LONG;
}

// Sets a time token up anew with a duration.
void rulixSetDuration(Rulix_This_Struct *self, int t, RObj token, int32_t d) {
    const FieldDescStruct &key = vstmtbl[t].fields[0];
    if (key.kind == VK_SHORT) {
        int16_t v = d == RULIX_UNDEF_LONG
                        ? RULIX_UNDEF_SHORT
                        : static_cast<int16_t>(d > 32767 ? 32767 : (d < -32766 ? -32766 : d));
        vinitflds(self, t, TFLDS(token), &v);
    } else {
        vinitflds(self, t, TFLDS(token), &d);
    }
}

int vdel_1pt(Rulix_This_Struct *self, int s, RObj p) {
    rxRequireLive(self, p);
    RulixDeletion &d = CS(self)->del;
    changed(self);
    if (!p || s < 0 || s >= rxN(self)) return 0;
    d.stream = s;
    d.first = d.last = p;
    d.left = rxMember(self, p, s) ? VLSYNC(self, p, s) : nullptr;
    d.right = rxMember(self, p, s) ? VRSYNC(self, p, s) : nullptr;
    if (!rxMember(self, p, s)) return 1;
    if (isBoundary(self, p)) return 0;  // a boundary stays in every stream
    RObj lt = rxLeftOf(self, p, s), rt = rxRightOf(self, p, s);
    if (lt && rt && !rxIsSync(lt) && !rxIsSync(rt)) {
        // Tokens on both sides join: the left one spans both stretches (a time
        // stream adds the durations), the right one goes.
        if (vstmtbl[s].time_stream) {
            int32_t a = rulixTokenDuration(self, s, lt), b = rulixTokenDuration(self, s, rt);
            int32_t sum =
                (a == RULIX_UNDEF_LONG || b == RULIX_UNDEF_LONG) ? RULIX_UNDEF_LONG : a + b;
            rulixSetDuration(self, s, lt, sum);
        }
        RObj next = rxPtr(rt[1]);
        rxSetLink(p[W_RIGHT(self, s)], next);
        rxSetLink(next[W_LEFT(s)], p);
        free_heap(self, rt);
    }
    return deleteWalk(self, s, p, p);
}

// ---- merging ---------------------------------------------------------------

int vmergable(Rulix_This_Struct *self, RObj a, RObj b) {
    rxRequireLive(self, a);
    rxRequireLive(self, b);
    // The two boundaries never merge: the chart would lose an end.
    if (a != b && isBoundary(self, a) && isBoundary(self, b)) return 0;
    return 1;
}

int vmerge(Rulix_This_Struct *self, RObj a, RObj b) {
    if (!a || !b) return 0;
    if (a == b) return 1;
    if (!vmergable(self, a, b)) return 0;
    changed(self);
    RObj victim, survivor;
    if (isBoundary(self, b) || (self->ccode->nonseq_mode && NONSEQ(a) && !isBoundary(self, a))) {
        victim = a;
        survivor = b;
    } else {
        victim = b;
        survivor = a;
    }
    bool adjacent = false;
    for (int s = 0; s < rxN(self); s++)
        if (rxMember(self, victim, s) && rxMember(self, survivor, s)) {
            adjacent = rxLeftOf(self, victim, s) == survivor;
            break;
        }
    // Everything that names the victim follows the survivor before the victim
    // can be freed by its last deletion.
    rulixForEachPointerVar(self, [&](VarStruct *v) {
        if (rxPtr(v->value.p) == victim) v->value.p = rxAddr(survivor);
    });
    if (self->lpta.sync == victim) self->lpta.sync = survivor;
    if (self->rpta.sync == victim) self->rpta.sync = survivor;
    if (self->ccode->scan.sync == victim) self->ccode->scan.sync = survivor;
    // The victim's streams are read first: its last deletion frees it.
    int streams[256], count = 0;
    for (int s = 0; s < rxN(self); s++)
        if (rxMember(self, victim, s)) streams[count++] = s;
    for (int i = 0; i < count; i++) {
        int s = streams[i];
        if (adjacent && !rxMember(self, survivor, s) && !vproj_l(self, survivor, victim, s))
            return 0;
        if (!vdel_1pt(self, s, victim)) return 0;
    }
    return 1;
}

// ---- scans -----------------------------------------------------------------

namespace {

// Fence checks before a scan step; the number of positions examined, or -1
// when a fence holds the scan. This and the link below in line in the scan
// steps: every literal symbol and token advance takes one.
__attribute__((always_inline)) inline int fenceCheck(Rulix_This_Struct *self, int fences) {
    RulixCcodeState *cc = self->ccode;
    ScanState &sc = cc->scan;
    rxRequireLive(self, sc.sync);
    if (!fences || cc->fence_count == 0 || sc.first) return 0;
    for (int i = 0; i < cc->fence_count; i++) {
        int f = self->fence_list[i];
        bool held = false;
        // A scan along a fenced stream itself is not held by its own members.
        if (f != sc.stream && rxMember(self, sc.sync, f)) held = true;
        if (f != sc.stream && FENCED(self, sc.sync, f) && !self->pass_flags[i]) held = true;
        self->pass_flags[i] = 0;
        if (held) return -1;
    }
    return cc->fence_count;
}

void clearPassFrom(Rulix_This_Struct *self, int from) {
    for (int i = from; i < self->ccode->fence_count; i++) self->pass_flags[i] = 0;
}

__attribute__((always_inline)) inline RObj scanLink(Rulix_This_Struct *self) {
    ScanState &sc = self->ccode->scan;
    if (!sc.sync) return nullptr;
    return sc.dir ? rxRightOf(self, sc.sync, sc.stream) : rxLeftOf(self, sc.sync, sc.stream);
}

RObj tokenFar(const ScanState &sc, RObj token) {
    return sc.dir ? rxPtr(token[1]) : rxPtr(token[0]);
}

void moveTo(Rulix_This_Struct *self, RObj sync, int examined) {
    ScanState &sc = self->ccode->scan;
    sc.first = 0;
    sc.sync = sync;
    clearPassFrom(self, examined);
}

}  // namespace

int vscanadv(Rulix_This_Struct *self, int over_tokens, int fences) {
    int examined = fenceCheck(self, fences);
    if (examined < 0) return 0;
    RObj o = scanLink(self);
    if (!o) return 0;
    if (!rxIsSync(o)) {
        if (!over_tokens) return 0;
        o = tokenFar(self->ccode->scan, o);
    }
    moveTo(self, o, examined);
    return 1;
}

int vscanadvUptoTokenOrMarker(Rulix_This_Struct *self, RObj marker, int fences) {
    while (true) {
        int examined = fenceCheck(self, fences);
        if (examined < 0) return 0;
        RObj o = scanLink(self);
        if (!o) return 0;
        if (!rxIsSync(o)) return 1;
        moveTo(self, o, examined);
        if (marker && o == marker) return 1;
    }
}

int vscanadvUptoToken(Rulix_This_Struct *self, int fences) {
    return vscanadvUptoTokenOrMarker(self, nullptr, fences);
}

int vscanadvOverToken(Rulix_This_Struct *self, int fences) {
    while (true) {
        int examined = fenceCheck(self, fences);
        if (examined < 0) return 0;
        RObj o = scanLink(self);
        if (!o) return 0;
        if (rxIsSync(o)) {
            moveTo(self, o, examined);
            continue;
        }
        moveTo(self, tokenFar(self->ccode->scan, o), examined);
        return 1;
    }
}

RObj vmovel(Rulix_This_Struct *self, RObj p, int s) {
    rxRequireLive(self, p);
    while (true) {
        RObj l = rxLeftOf(self, p, s);
        if (!l || !rxIsSync(l)) return p;
        p = l;
    }
}

RObj vmover(Rulix_This_Struct *self, RObj p, int s) {
    rxRequireLive(self, p);
    while (true) {
        RObj r = rxRightOf(self, p, s);
        if (!r || !rxIsSync(r)) return p;
        p = r;
    }
}

int visnonseq(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    rxRequireLive(self, a);
    rxRequireLive(self, b);
    for (int i = 0; i < rxN(self); i++) {
        if (i == s || !rxMember(self, a, i) || !rxMember(self, b, i)) continue;
        if (VRSYNC(self, a, i) != b) return 1;
    }
    return 0;
}
