// The chart: streams of tokens aligned by syncs, all syncs ordered on the
// spine. A sync is 2n+6 link words (n streams):
//   0        left flag word (bit 1 always set: marks a sync)
//   1        spine left link; bit 0 one-stream, bit 1 all-non-sequential
//   2        sequence word; bit 0 deleted, bit 1 non-sequential, bits 2 and
//            up the order number of a sync on the spine (0 off the spine)
//   3+s      left link of stream s (or a context slot when not a member)
//   n+3      right flag word
//   n+4      spine right link
//   n+5      work link of the context search
//   n+6+s    right link of stream s; bit 0 member of s, bit 1 fence on s
// A token is its left sync link, its right sync link and the field area.
// Links carry flags in their two low bits; a link below 4 is null.
#ifndef RULIX_CHART_H
#define RULIX_CHART_H

#include <cstdint>
#include <cstring>

#include <rulix/rulix.h>
#include <rulix/rulix_heap.h>

static_assert(sizeof(RWord) == 8, "a sync's sequence word holds a 62-bit order number");

struct RulixRunRecord {  // a run of syncs to mark non-sequential
    uint8_t state;       // 0 none, 1 rightward, 255 leftward, 2 both ways
    int32_t flag;
    RObj start;
    RObj end;
};

struct RulixDeletion {
    int32_t stream;
    RObj left;
    RObj right;
    RObj first;
    RObj last;
    RulixRunRecord run[3];
};

struct RulixChartState {
    // Memory (heap and run-time stack).
    int32_t rec_frame, rec_varhdr, rec_scan, rec_choice, rec_bottom, rec_boa;
    int32_t sync_size;
    ValueStackItem *value_stack;
    int8_t value_stack_top;
    unsigned char *stack_top;
    int32_t stack_free;
    RulixSegment *first_seg;
    RulixSegment *stack_seg;
    RulixSegment *cur_seg;
    unsigned char *vbot;
    unsigned char *peek;
    int32_t seg_size;
    int32_t stack_size;
    RulixHeapPos pos[RULIX_HEAP_POSITIONS];
    int32_t free_count;
    RulixSegment *free_list;
    int64_t sys_allocs;
    int64_t sys_frees;
    int64_t sys_alloc_limit;   // 0: none; else refuse segments beyond it (tests)
    unsigned char *chart_pos;  // heap top right after the boundaries
    RObj deleted_head;         // deleted syncs kept until the outermost frame returns
    int32_t deleted_count;

    // Chart bookkeeping.
    RObj left_boundary;
    RObj right_boundary;
    int32_t seqcheck_mode;
    uint8_t *nonseq_flags;  // per stream
    uint8_t *nonseq_list;   // stream numbers, ended by 255
    int32_t untouched;
    RulixDeletion del;
    RObj repair_left;  // heads of the repair lists of the context repair
    RObj repair_right;
    // Work list of the context repair (the syncs a mark walk compares) and
    // the numbering table of mapsyncs; grown on demand.
    RObj *repair_work;
    int32_t repair_count;
    int32_t repair_cap;
    RObj *map_table;
    int32_t map_count;
    int32_t map_cap;
    // The order numbers answer questions of spine order (visleft, and with
    // the spine order of each sequential stream's trusted syncs,
    // rulixSpineAgrees) unless this is set: a sync was made while
    // non-sequential mode was off (it is not on the spine), or a stream
    // became sequential over a chart that holds syncs. Cleared when the
    // chart is set up afresh; until then the spine is walked.
    int32_t order_unsure;
    RObj last_placed;  // the sync last put on the spine, only compared
    // Tests and fuzz targets: every question the order numbers answer is
    // also answered by walking the spine; the answers that differ count.
    int32_t verify_order;
    int64_t order_mismatches;
    int32_t check_flag;
    int32_t found_fault;
    int32_t contexts_valid;
    int32_t contexts_cleared;
    RWord *ctx_words[4];
    uint8_t *ctx_bytes[2];
    const char *undefined_text;
    // Work list of the context search, grown on demand.
    RObj *search_list;
    RObj *search_front;
    uint8_t *search_elim;
    int32_t search_cap;
    // Text that the chart writes to the command output (cmdout); bound by
    // the logical-file layer, null writes nothing.
    void (*cmdout)(Rulix_This_Struct *self, const char *text);
};

// ---- word positions and primitives ----------------------------------

inline int rxN(const Rulix_This_Struct *self) {
    return self->stream_count;
}
inline int rxR(const Rulix_This_Struct *self) {
    return self->ccode->right_link_index;
}
inline RObj rxPtr(RWord w) {
    return w < 4 ? nullptr : reinterpret_cast<RObj>(w & ~RWord(3));
}
inline RWord rxAddr(const void *p) {
    return reinterpret_cast<RWord>(p);
}
inline bool rxIsSync(const void *obj) {
    return (static_cast<const RWord *>(obj)[0] & 2) != 0;
}

enum : int { W_LFLAG = 0, W_SPINEL = 1, W_SEQ = 2 };
inline int W_LEFT(int s) {
    return 3 + s;
}
inline int W_RFLAG(const Rulix_This_Struct *self) {
    return rxN(self) + 3;
}
inline int W_SPINER(const Rulix_This_Struct *self) {
    return rxN(self) + 4;
}
inline int W_WORK(const Rulix_This_Struct *self) {
    return rxN(self) + 5;
}
inline int W_RIGHT(const Rulix_This_Struct *self, int s) {
    return rxR(self) + s;
}

// Link words of a sync or token in stream s (a token's links are words 0, 1).
inline RWord &rxLeftWord(Rulix_This_Struct *, RObj o, int s) {
    return rxIsSync(o) ? o[W_LEFT(s)] : o[0];
}
inline RWord &rxRightWord(Rulix_This_Struct *self, RObj o, int s) {
    return rxIsSync(o) ? o[W_RIGHT(self, s)] : o[1];
}
inline RObj rxLeftOf(Rulix_This_Struct *self, RObj o, int s) {
    return rxPtr(rxLeftWord(self, o, s));
}
inline RObj rxRightOf(Rulix_This_Struct *self, RObj o, int s) {
    return rxPtr(rxRightWord(self, o, s));
}
inline void rxSetLink(RWord &w, const void *target) {
    w = (w & 3) | rxAddr(target);
}

inline bool rxMember(Rulix_This_Struct *self, RObj sync, int s) {
    return (sync[W_RIGHT(self, s)] & 1) != 0;
}
inline void rxSetMember(Rulix_This_Struct *self, RObj sync, int s) {
    sync[W_RIGHT(self, s)] |= 1;
}
inline void rxClrMember(Rulix_This_Struct *self, RObj sync, int s) {
    sync[W_RIGHT(self, s)] &= ~RWord(1);
}
inline bool rxStreamNonseq(Rulix_This_Struct *self, int s) {
    return self->chart->nonseq_flags && self->chart->nonseq_flags[s];
}

// A deleted sync that something on the run-time stack may still name: off
// the chart, kept allocated until the stack returns to the outermost frame
// (flushDeletedRulixObjects), chained through its work word.
inline bool rxDeleted(const void *sync) {
    return (static_cast<const RWord *>(sync)[W_SEQ] & 1) != 0;
}
// Raises a rule error when `sync` is a deleted sync; null passes.
inline void rxRequireLive(Rulix_This_Struct *self, const void *sync) {
    if (sync && rxDeleted(sync)) rulixRaiseError(self, "a deleted sync is named");
}

// A flag bit of a sync's word: NAME reads it, SETNAME and CLRNAME set and clear it.
#define RX_SYNC_FLAG(NAME, WORD, BIT)     \
    inline bool NAME(RObj sync) {         \
        return (sync[WORD] & (BIT)) != 0; \
    }                                     \
    inline void SET##NAME(RObj sync) {    \
        sync[WORD] |= (BIT);              \
    }                                     \
    inline void CLR##NAME(RObj sync) {    \
        sync[WORD] &= ~RWord(BIT);        \
    }
RX_SYNC_FLAG(NONSEQ, W_SEQ, 2)
RX_SYNC_FLAG(ONESTM, W_SPINEL, 1)
RX_SYNC_FLAG(ALLNSQ, W_SPINEL, 2)
#undef RX_SYNC_FLAG
inline RObj SPINEL(RObj sync) {
    return rxPtr(sync[W_SPINEL]);
}
inline RObj SPINER(Rulix_This_Struct *self, RObj sync) {
    return rxPtr(sync[W_SPINER(self)]);
}
// The sync's order number: increasing along the spine from left to right,
// 0 for a sync off the spine. Kept by INSSPINER, INSSPINEL and DELSPINE;
// code that links the spine by SETSPINEL and SETSPINER itself renumbers
// it after (rulixSpineRenumber).
inline uint64_t rxSpineOrder(const RWord *sync) {
    return sync[W_SEQ] >> 2;
}
inline void SETSPINEL(RObj sync, RObj left) {
    rxSetLink(sync[W_SPINEL], left);
}
inline void SETSPINER(Rulix_This_Struct *self, RObj sync, RObj right) {
    rxSetLink(sync[W_SPINER(self)], right);
}

RObj VLSYNC(Rulix_This_Struct *self, RObj sync, int s);
RObj VRSYNC(Rulix_This_Struct *self, RObj sync, int s);
int FENCED(Rulix_This_Struct *self, RObj sync, int s);
void SETFENCE(Rulix_This_Struct *self, RObj sync, int s);
void UNSETFENCE(Rulix_This_Struct *self, RObj sync, int s);
void INSSPINER(Rulix_This_Struct *self, RObj sync, RObj left);
void INSSPINEL(Rulix_This_Struct *self, RObj sync, RObj right);
void DELSPINE(Rulix_This_Struct *self, RObj sync);
// Numbers the spine afresh from its left boundary (after linking it
// directly, as a restored image does).
void rulixSpineRenumber(Rulix_This_Struct *self);
void SETCTXL(Rulix_This_Struct *self, RObj sync, int s, RObj target);
void SETCTXR(Rulix_This_Struct *self, RObj sync, int s, RObj target);
int16_t STMTYP(int s);
inline unsigned char *TFLDS(RObj token) {
    return reinterpret_cast<unsigned char *>(token + 2);
}
inline unsigned char *TVFLDS(unsigned char *area) {
    return area;
}
const char *streamName(int s);
int absoluteSyncNum(Rulix_This_Struct *self, RObj sync);
intptr_t absoluteSyncNumPtr(RWord value);

// ---- chart state, non-sequential bookkeeping ------------------------

int vdelinit(Rulix_This_Struct *self);
void vdelCleanup(Rulix_This_Struct *self);
void setnonseqIndex(Rulix_This_Struct *self, int s);
void clearnonseqIndex(Rulix_This_Struct *self);
// The engine's declaration of its non-sequential streams (a list of count
// stream numbers): clears all flags, then sets the listed ones in range.
int rulixSetNonSequential(Rulix_This_Struct *self, int count, const int *streams);

// ---- chart initialisation -------------------------------------------

RObj alloc_sync(Rulix_This_Struct *self);
RObj alloc_tok(Rulix_This_Struct *self, const StreamTableStruct *st);
void free_heap(Rulix_This_Struct *self, void *obj);
int vrlxinit(Rulix_This_Struct *self, int init_tokens);
void rulixReinit(Rulix_This_Struct *self, int init_tokens);
void vscaninit(Rulix_This_Struct *self);
// The initrulix statement: reinitialises the listed streams (count 0: every
// stream); with every stream listed outside any procedure the heap is
// released back to the boundaries at once (inside one, the syncs that leave
// are kept as deleted, for saved positions name them). Resets the scan. An unknown stream, or a
// stream that cannot be reinitialised, raises a rule error.
void initrulix(Rulix_This_Struct *self, int count, const int *streams);

// ---- core operations -------------------------------------------------

// New token value: kind < 0 points at a name value of the key's kind,
// kind >= 0 at a whole field area of the stream.
struct TokenValue {
    const void *value;
    int16_t kind;
    uint8_t key;
};

int visleft(Rulix_This_Struct *self, RObj a, RObj b);
int visright(Rulix_This_Struct *self, RObj a, RObj b);
RObj vins_sync(Rulix_This_Struct *self, int s, RObj left, RObj right);
int vins_tok(Rulix_This_Struct *self, int s, RObj left, RObj right, const TokenValue *value);
void vinitflds(Rulix_This_Struct *self, int s, unsigned char *area, const void *name);
int vmark(Rulix_This_Struct *self, int s, int field, RObj left, RObj right, const void *value);
int vinit_stm(Rulix_This_Struct *self, int s);
int vdel_2pt(Rulix_This_Struct *self, int s, RObj left, RObj right);
int vdel_1pt(Rulix_This_Struct *self, int s, RObj sync);
int vmergable(Rulix_This_Struct *self, RObj a, RObj b);
int vmerge(Rulix_This_Struct *self, RObj a, RObj b);
int vscanadv(Rulix_This_Struct *self, int over_tokens, int fences);
int vscanadvUptoToken(Rulix_This_Struct *self, int fences);
int vscanadvUptoTokenOrMarker(Rulix_This_Struct *self, RObj marker, int fences);
int vscanadvOverToken(Rulix_This_Struct *self, int fences);
RObj vmovel(Rulix_This_Struct *self, RObj sync, int s);
RObj vmover(Rulix_This_Struct *self, RObj sync, int s);
int visnonseq(Rulix_This_Struct *self, int s, RObj a, RObj b);
void vnsqflags(Rulix_This_Struct *self, RObj sync);
int vchkseqbad(Rulix_This_Struct *self, RObj sync, int s, const char *tag);
void vseqbad(Rulix_This_Struct *self, RObj sync, int s, const char *tag);
// A sync deleted while a procedure runs is flagged and kept; outside any
// procedure (and for tokens) the object is freed at once.
void cacheDeletedRulixObject(Rulix_This_Struct *self, void *obj);
void delsync(Rulix_This_Struct *self, void *obj);
// Frees the kept syncs; live names of one (registers, scan, registered
// pointers) become null first. Run when the run-time stack is back at the
// outermost frame.
void flushDeletedRulixObjects(Rulix_This_Struct *self);
// Syncs deleted and not yet freed (tests, statistics).
int32_t rulixDeletedKept(Rulix_This_Struct *self);

// Field helpers: read a numeric or symbol field of a token's field area as
// a long (symbols as their index); store one.
int32_t rulixGetField(int s, int field, const unsigned char *area);
double rulixGetFieldDouble(int s, int field, const unsigned char *area);
void rulixPutField(int s, int field, unsigned char *area, int32_t value);
void rulixPutFieldDouble(int s, int field, unsigned char *area, double value);

// ---- contexts and projection ----------------------------------------

RObj vgetsc(Rulix_This_Struct *self, int dir_left, int compute, RObj sync, int s);
RWord vsetsc(Rulix_This_Struct *self, int dir_left, int spare, RObj sync, int s, RObj target);
int vproject(Rulix_This_Struct *self, RObj p, RObj left, RObj right, int s);
int vdef_proj(Rulix_This_Struct *self, RObj p, int s);
int vproj_l(Rulix_This_Struct *self, RObj p, RObj x, int s);
int vproj_r(Rulix_This_Struct *self, RObj p, RObj x, int s);
void project_rl(Rulix_This_Struct *self, RObj p, RObj left, RObj right, int s);
int dupsync(Rulix_This_Struct *self, RObj p, RObj x, int dir_left);
int vctxtinit(Rulix_This_Struct *self);
int vclrctxt(Rulix_This_Struct *self);
int vredoctxt(Rulix_This_Struct *self, int check);
int chksyncsflags(Rulix_This_Struct *self);
// The context repair after a deletion (the range of the deletion record,
// RulixChartState::del): markl and markr compare stored left and right
// context slots with what vgetsc computes, the range's syncs first, then
// every other sync (engine/runtime/README.md), and mark and list the ones
// that differ; redol and redor store the computed contexts into the marked
// slots and clear every mark and list. markl and markr answer the number
// of syncs listed, or -1 when their work list cannot grow (then nothing is
// left marked); redol and redor the number of slots stored.
// rulixRepairContexts runs the four, after the deletion and before the
// chart changes again (a fresh chart forgets the record). Nothing in the
// program starts the pass.
int markl(Rulix_This_Struct *self);
int markr(Rulix_This_Struct *self);
int redol(Rulix_This_Struct *self);
int redor(Rulix_This_Struct *self);
int rulixRepairContexts(Rulix_This_Struct *self);
// Numbers every sync reachable from start along right links of any stream:
// its number is its place in RulixChartState::map_table, in the order the
// walk meets them; answers their count (-1 when the table cannot grow).
int mapsyncs(Rulix_This_Struct *self, RObj start);
// Whether a sync's place on the spine agrees with its nearest neighbours in
// s that carry no non-sequential flag.
bool rulixSpineAgrees(Rulix_This_Struct *self, RObj p, int s);

// ---- time values ----------------------------------------------------

enum : int { TV_CLASS_NONE = 0, TV_OUT = 1, TV_INSIDE = 2, TV_SHARED = 3, TV_SINGLE = 4 };

int vnormalize(Rulix_This_Struct *self, PointerRegister *tv);
RObj vsplit_time(Rulix_This_Struct *self, int t, RObj p, int32_t offset);
RObj lmost(Rulix_This_Struct *self, int t, RObj p);
RObj rmost(Rulix_This_Struct *self, int t, RObj p);
RObj firstdefd(Rulix_This_Struct *self, int t, RObj p, int v, int dir_right);
RObj gcql(Rulix_This_Struct *self, RObj p, int v, int t);
RObj gcqr(Rulix_This_Struct *self, RObj p, int v, int t);
int ctxt_clstr(Rulix_This_Struct *self, RObj p, int t);
int32_t rulixTokenDuration(Rulix_This_Struct *self, int t, RObj token);
// Sets a time-stream token up anew with a duration (clamped to the key).
void rulixSetDuration(Rulix_This_Struct *self, int t, RObj token, int32_t d);
int32_t vdur(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b, int t);
int vdur_ass(Rulix_This_Struct *self, PointerRegister *a, PointerRegister *b, int t,
             int32_t target);
int32_t val_expr(Rulix_This_Struct *self, const PointerRegister *p, int v, int field, int mode);
int32_t val_expr2(Rulix_This_Struct *self, const PointerRegister *p, int v, int field, int mode,
                  int *cls, int *interpolated);
int vsync_tv(Rulix_This_Struct *self, PointerRegister *tv);
int vtmark_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir);
int vtimept_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir);
int vctxt_tv(Rulix_This_Struct *self, PointerRegister *tv);
int vmove_tv(Rulix_This_Struct *self, PointerRegister *tv);
int vtstsnc_tv(Rulix_This_Struct *self, PointerRegister *tv);
int vtsttmark_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir);
int vtstctx_tv(Rulix_This_Struct *self, PointerRegister *tv, int dir);
int vrange_2pt(Rulix_This_Struct *self, PointerRegister *a, PointerRegister *b, int s, int mode);
int vrange_l(Rulix_This_Struct *self, PointerRegister *left, PointerRegister *result, int s,
             int dup);
int vrange_r(Rulix_This_Struct *self, PointerRegister *right, PointerRegister *result, int s,
             int dup);
int vprt_range(Rulix_This_Struct *self, PointerRegister *a, PointerRegister *b);
int vcomp_pta(Rulix_This_Struct *self, const PointerRegister *a, const PointerRegister *b);

// ---- invariant checker ----------------------------------------------

// Checks the whole chart: links and back links of every stream, membership
// and flag bits, one-stream and all-non-sequential flags, spine order
// against every sequential stream, the order numbers along the spine,
// boundaries. Returns 1 when sound; else 0
// with a description in msg (when given).
int chart_check(Rulix_This_Struct *self, char *msg, int msg_size);
// 1 when the streams order their common syncs alike: the orders of all
// streams together leave no two syncs each before the other (a chart that
// chart_check accepts may hold such syncs: two syncs of one stream each
// projected into another right of the same sync). A command script, which
// walks one stream and places syncs in the others as it goes, can say a
// chart only when they agree.
int rulixStreamsAgree(Rulix_This_Struct *self);

// ---- run-time stack, in line ------------------------------------------
// The run time pushes and pops millions of records a text: these are the
// bodies of pushRulixStack, rulixStackRecordLength and popRulixStackTop
// (rulix_heap.cpp), in line for the procedure run time's own use.

// Zeroes a record of size bytes (a multiple of 8, 8-aligned). Most are one
// to six words: stores in line cost less than a call of memset.
inline void rxZeroRecord(unsigned char *p, int32_t size) {
    const uint64_t z = 0;
    switch (size >> 3) {
    case 6:
        std::memcpy(p + 40, &z, 8);
        [[fallthrough]];
    case 5:
        std::memcpy(p + 32, &z, 8);
        [[fallthrough]];
    case 4:
        std::memcpy(p + 24, &z, 8);
        [[fallthrough]];
    case 3:
        std::memcpy(p + 16, &z, 8);
        [[fallthrough]];
    case 2:
        std::memcpy(p + 8, &z, 8);
        [[fallthrough]];
    case 1:
        std::memcpy(p, &z, 8);
        break;
    default:
        std::memset(p, 0, static_cast<size_t>(size));
        break;
    }
}

// Sizes near the top of the range stay unroundable rather than wrapping.
inline int32_t rxRound8(int32_t n) {
    return n > INT32_MAX - 7 ? INT32_MAX : (n + 7) & ~7;
}

inline void *rxPushStack(Rulix_This_Struct *self, int32_t size) {
    RulixChartState *cs = self->chart;
    size = rxRound8(size);
    if (!cs->stack_seg || size <= 0 || size > cs->stack_free)
        rulixRaiseError(self, "run-time stack overflow");
    cs->stack_top -= size;
    cs->stack_free -= size;
    rxZeroRecord(cs->stack_top, size);
    return cs->stack_top;
}

inline int32_t rxStackRecordLength(const RulixChartState *cs, const unsigned char *record) {
    switch (*record) {
    case RSK_SCAN:
        return cs->rec_scan;
    case RSK_VARIABLE: {
        const RulixVarRec *v = reinterpret_cast<const RulixVarRec *>(record);
        return cs->rec_varhdr + rxRound8(v->length);
    }
    case RSK_BOA:
    case RSK_NBOA:
    case RSK_BOTTOM:
        return cs->rec_boa;
    case RSK_BOTTOM_RESTORE:
        return cs->rec_bottom;
    case RSK_FRAME:
        return cs->rec_frame;
    default:
        return cs->rec_choice;
    }
}

inline void *rxPopStackTop(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    unsigned char *rec = cs->stack_top;
    if (!rec || *rec == RSK_BOTTOM) return rec;  // the bottom record stays
    int32_t len = rxStackRecordLength(cs, rec);
    cs->stack_top += len;
    cs->stack_free += len;
    return rec;
}

// The bytes an empty segment has used: its end aligned down to 8.
inline int32_t rxSegmentStartUsed(const RulixSegment *seg) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(seg->end) % 8);
}

// The stack's bottom record, and its top moved to a record (a stack with a
// segment).
inline unsigned char *rxStackBottom(const RulixChartState *cs) {
    return cs->stack_seg->end - rxSegmentStartUsed(cs->stack_seg) - cs->rec_boa;
}
inline void rxMoveStackTop(RulixChartState *cs, unsigned char *record) {
    cs->stack_top = record;
    cs->stack_free = static_cast<int32_t>(cs->stack_size + (record - cs->stack_seg->end));
}

// freeRulixStackTo in line (procedure return).
inline void rxFreeStackTo(RulixChartState *cs, void *record) {
    if (cs->stack_seg && record) rxMoveStackTop(cs, static_cast<unsigned char *>(record));
}

// clearRulixStackBack in line (every test statement starts with it): back
// to the bottom marker, or to the current frame's record when the marker
// is the stack's own bottom (the stack's bottom outside any procedure).
inline void rxClearStackBack(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    if (!cs->stack_seg) return;
    unsigned char *bottom = rxStackBottom(cs);
    unsigned char *frame = self->ccode ? self->ccode->current_frame : nullptr;
    // The nearer of the bottom marker and the current frame record: a
    // marker a caller set (a loop inside one of its statements) lies below
    // the frame of the procedure it called, whose own loops must keep it.
    unsigned char *to = frame ? frame : bottom;
    if (cs->vbot && cs->vbot != bottom && (!frame || cs->vbot <= frame)) to = cs->vbot;
    rxMoveStackTop(cs, to);
}

// A token variable's field area: after its value word come two link words,
// then the stream's field area.
inline unsigned char *rxTokenVarArea(VarStruct *v) {
    return reinterpret_cast<unsigned char *>(&v->value) + 2 * sizeof(RWord);
}

#endif
