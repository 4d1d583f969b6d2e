// Contexts of a sync in streams it does not belong to, and projection.
#include <cstdlib>
#include <cstring>
#include <utility>

#include <rulix/chart.h>

namespace {

RulixChartState *CS(Rulix_This_Struct *self) {
    return self->chart;
}

bool growSearch(RulixChartState *cs, int32_t need) {
    if (need <= cs->search_cap) return true;
    int32_t cap = cs->search_cap ? cs->search_cap * 2 : 64;
    while (cap < need) cap *= 2;
    RObj *l = static_cast<RObj *>(std::realloc(cs->search_list, cap * sizeof(RObj)));
    if (l) cs->search_list = l;
    RObj *f = static_cast<RObj *>(std::realloc(cs->search_front, cap * sizeof(RObj)));
    if (f) cs->search_front = f;
    uint8_t *e = static_cast<uint8_t *>(std::realloc(cs->search_elim, cap));
    if (e) cs->search_elim = e;
    if (!l || !f || !e) return false;
    cs->search_cap = cap;
    return true;
}

// The context through the syncs' own stream links: the list grows outwards
// from p (each sync is taken once, so even a chart whose streams disagree
// cannot make it loop) until only members of s are left; those candidates
// then race towards p along s, and one that meets another candidate is not
// the nearest. The work link of a listed sync marks it: 1 passed, 2 a
// candidate; the marks are cleared before returning.
RObj graphSearch(Rulix_This_Struct *self, int dir_left, RObj p, int s) {
    RulixChartState *cs = CS(self);
    const int work = W_WORK(self);
    if (!growSearch(cs, 16)) return nullptr;
    int32_t count = 0;
    cs->search_list[count++] = p;
    p[work] = 1;
    bool ok = true;
    for (int32_t next = 0; next < count && ok; next++) {
        RObj x = cs->search_list[next];
        if (rxMember(self, x, s)) {
            x[work] = 2;
            continue;
        }
        for (int i = 0; i < rxN(self); i++) {
            if (!rxMember(self, x, i)) continue;
            RObj nb = dir_left ? VLSYNC(self, x, i) : VRSYNC(self, x, i);
            if (!nb || nb[work]) continue;
            if (!growSearch(cs, count + 1)) {
                ok = false;
                break;
            }
            nb[work] = 1;
            cs->search_list[count++] = nb;
        }
    }
    RObj *list = cs->search_list;
    RObj *front = cs->search_front;
    uint8_t *elim = cs->search_elim;
    int32_t alive = 0;
    for (int32_t i = 0; i < count; i++) {
        front[i] = list[i];
        elim[i] = list[i][work] == 2 ? 0 : 1;
        alive += !elim[i];
    }
    RObj far_end = dir_left ? cs->right_boundary : cs->left_boundary;
    RObj answer = nullptr;
    while (ok && alive > 1 && !answer) {
        for (int32_t i = 0; i < count && !answer && alive > 1; i++) {
            if (elim[i]) continue;
            RObj nx = dir_left ? VRSYNC(self, front[i], s) : VLSYNC(self, front[i], s);
            if (nx && nx[work] == 2 && nx != list[i]) {
                elim[i] = 1;
                alive--;
            } else if (!nx || nx == far_end) {
                answer = list[i];
            } else {
                front[i] = nx;
            }
        }
    }
    if (ok && !answer)
        for (int32_t i = 0; i < count; i++)
            if (!elim[i]) {
                answer = list[i];
                break;
            }
    for (int32_t i = 0; i < count; i++) list[i][work] = 0;
    return ok ? answer : nullptr;
}

// rulixSpineAgrees by walking the spine from p to the nearest trusted
// member of s on either side; ls and rs are p's trusted neighbours in s.
bool spineWalkAgrees(Rulix_This_Struct *self, RObj p, int s, RObj ls, RObj rs) {
    RObj x = SPINEL(p);
    while (x && !(rxMember(self, x, s) && !NONSEQ(x))) x = SPINEL(x);
    if (x != ls) return false;
    x = SPINER(self, p);
    while (x && !(rxMember(self, x, s) && !NONSEQ(x))) x = SPINER(self, x);
    return x == rs;
}

}  // namespace

// In non-sequential mode, whether p's place on the spine agrees with its
// nearest trustworthy neighbours in s: on either side of p the nearest
// trusted member of s on the spine is that neighbour.
//
// The trusted members of a sequential stream other than p lie on the spine
// in the stream's order (chart_check holds it, and no operation gives a
// sync trust that breaks it). So when each neighbour lies on its own side
// of p on the spine, no other trusted member comes between them and p; when
// the left one lies right of p, it is not the nearest on the left, and when
// it lies left of p but the right one lies left of p too, the right one is
// nearer. The neighbours' order numbers answer, without a walk over every
// sync between them.
bool rulixSpineAgrees(Rulix_This_Struct *self, RObj p, int s) {
    RObj ls = VLSYNC(self, p, s);
    while (ls && NONSEQ(ls)) ls = VLSYNC(self, ls, s);
    RObj rs = VRSYNC(self, p, s);
    while (rs && NONSEQ(rs)) rs = VRSYNC(self, rs, s);
    RulixChartState *cs = CS(self);
    uint64_t at = rxSpineOrder(p), left = ls ? rxSpineOrder(ls) : 0,
             right = rs ? rxSpineOrder(rs) : 0;
    if (cs->order_unsure || rxStreamNonseq(self, s) || !at || (ls && !left) || (rs && !right))
        return spineWalkAgrees(self, p, s, ls, rs);
    bool agrees = (!ls || left < at) && (!rs || at < right);
    if (cs->verify_order && agrees != spineWalkAgrees(self, p, s, ls, rs)) cs->order_mismatches++;
    return agrees;
}

RObj vgetsc(Rulix_This_Struct *self, int dir_left, int compute, RObj p, int s) {
    if (!p || s < 0 || s >= rxN(self)) return nullptr;
    if (!compute) return rxPtr(dir_left ? p[W_LEFT(s)] : p[W_RIGHT(self, s)]);
    if (rxMember(self, p, s)) return p;
    if (self->ccode->nonseq_mode && !NONSEQ(p) && !rxStreamNonseq(self, s)) {
        // An untrusted member of s on the way may be the nearer one: then
        // only the search along the streams can tell.
        RObj x = dir_left ? SPINEL(p) : SPINER(self, p);
        for (; x; x = dir_left ? SPINEL(x) : SPINER(self, x))
            if (rxMember(self, x, s)) {
                if (!NONSEQ(x)) return x;
                break;
            }
        if (!x) return nullptr;
    }
    return graphSearch(self, dir_left, p, s);
}

RWord vsetsc(Rulix_This_Struct *self, int dir_left, int, RObj p, int s, RObj target) {
    RWord &w = dir_left ? p[W_LEFT(s)] : p[W_RIGHT(self, s)];
    w &= 3;
    if (target) w |= rxAddr(target);
    return w;
}

void project_rl(Rulix_This_Struct *self, RObj p, RObj left, RObj right, int s) {
    if (self->init) self->init->chart_changed = 1;
    rxSetMember(self, p, s);
    CLRONESTM(p);
    if (ALLNSQ(p) && !rxStreamNonseq(self, s)) CLRALLNSQ(p);
    rxSetLink(p[W_LEFT(s)], left);
    rxSetLink(p[W_RIGHT(self, s)], right);
    rxSetLink(rxRightWord(self, left, s), p);
    rxSetLink(rxLeftWord(self, right, s), p);
}

namespace {

// Links p and keeps the spine trustworthy: a non-sequential p moves to its
// new place; a sequential one whose place on the spine does not agree with
// its new neighbours is marked non-sequential.
void placeOnSpine(Rulix_This_Struct *self, RObj p, RObj spine_right, RObj spine_left, int s) {
    if (!self->ccode->nonseq_mode) return;
    if (NONSEQ(p)) {
        // Where it stands already fits s: moving it would break the order
        // of the streams it belonged to before.
        if (rulixSpineAgrees(self, p, s)) return;
        DELSPINE(self, p);
        if (spine_right)
            INSSPINEL(self, p, spine_right);
        else
            INSSPINER(self, p, spine_left);
    } else if (!rulixSpineAgrees(self, p, s)) {
        SETNONSEQ(p);
    } else {
        RObj l = VLSYNC(self, p, s), r = VRSYNC(self, p, s);
        if ((l && NONSEQ(l)) || (r && NONSEQ(r))) SETNONSEQ(p);
    }
}

}  // namespace

int vproject(Rulix_This_Struct *self, RObj p, RObj left, RObj right, int s) {
    if (!p || s < 0 || s >= rxN(self)) return 0;
    if (rxMember(self, p, s)) return 1;
    if (!left || !right) return 0;
    if (!rxIsSync(left) && !rxIsSync(right)) return 0;
    project_rl(self, p, left, right, s);
    placeOnSpine(self, p, rxIsSync(right) ? right : rxPtr(right[1]), nullptr, s);
    return 1;
}

int vdef_proj(Rulix_This_Struct *self, RObj p, int s) {
    if (!p || s < 0 || s >= rxN(self)) return 0;
    if (rxMember(self, p, s)) return 1;
    RObj l = vgetsc(self, 1, 1, p, s);
    if (!l) return 0;
    // When a token spans the place it keeps its right part: it now begins at
    // p and the stretch before p is left empty.
    return vproject(self, p, l, rxRightOf(self, l, s), s);
}

int vproj_l(Rulix_This_Struct *self, RObj p, RObj x, int s) {
    if (!p || !x || s < 0 || s >= rxN(self)) return 0;
    if (rxMember(self, p, s)) return 1;
    if (!rxMember(self, x, s)) return 0;
    RObj left = rxLeftOf(self, x, s);
    if (!left) return 0;
    project_rl(self, p, left, x, s);
    placeOnSpine(self, p, nullptr, rxIsSync(left) ? left : rxPtr(left[0]), s);
    return 1;
}

int vproj_r(Rulix_This_Struct *self, RObj p, RObj x, int s) {
    if (!p || !x || s < 0 || s >= rxN(self)) return 0;
    if (rxMember(self, p, s)) return 1;
    if (!rxMember(self, x, s)) return 0;
    RObj right = rxRightOf(self, x, s);
    if (!right) return 0;
    project_rl(self, p, x, right, s);
    placeOnSpine(self, p, rxIsSync(right) ? right : rxPtr(right[1]), nullptr, s);
    return 1;
}

int dupsync(Rulix_This_Struct *self, RObj p, RObj x, int dir_left) {
    for (int i = 0; i < rxN(self); i++) {
        if (!rxMember(self, x, i)) continue;
        if (!(dir_left ? vproj_l(self, p, x, i) : vproj_r(self, p, x, i))) return 0;
    }
    return 1;
}

int vctxtinit(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    bool ok = true;
    for (auto &w : cs->ctx_words) {
        if (!w) w = static_cast<RWord *>(std::calloc(rxN(self), sizeof(RWord)));
        ok = ok && w;
    }
    for (auto &b : cs->ctx_bytes) {
        if (!b) b = static_cast<uint8_t *>(std::calloc(rxN(self), 1));
        ok = ok && b;
    }
    if (ok) return 1;
    for (auto &w : cs->ctx_words) {
        std::free(w);
        w = nullptr;
    }
    for (auto &b : cs->ctx_bytes) {
        std::free(b);
        b = nullptr;
    }
    return 0;
}

int vclrctxt(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    for (int i = 0; i < rxN(self); i++)
        for (RObj x = cs->right_boundary; x; x = VLSYNC(self, x, i))
            for (int j = 0; j < rxN(self); j++)
                if (!rxMember(self, x, j)) {
                    x[W_LEFT(j)] &= 3;
                    x[W_RIGHT(self, j)] &= 3;
                }
    cs->contexts_cleared = 1;
    return 1;
}

int chksyncsflags(Rulix_This_Struct *self) {
    RulixChartState *cs = CS(self);
    for (int i = 0; i < rxN(self); i++)
        for (RObj x = cs->right_boundary; x; x = VLSYNC(self, x, i)) {
            if (self->ccode->interrupt.load()) return 1;
            bool marked = (x[W_LFLAG] & ~RWord(2)) != 0 || x[W_RFLAG(self)] != 0;
            for (int j = 0; j < rxN(self) && !marked; j++)
                if (x[W_LEFT(j)] & 3) marked = true;
            if (cs->check_flag && marked) {
                cs->found_fault = 1;
                return 0;
            }
            x[W_LFLAG] = 2;
            x[W_RFLAG(self)] = 0;
            for (int j = 0; j < rxN(self); j++) x[W_LEFT(j)] &= ~RWord(3);
        }
    return 1;
}

int vredoctxt(Rulix_This_Struct *self, int check) {
    RulixChartState *cs = CS(self);
    cs->contexts_valid = 0;
    cs->found_fault = 0;
    cs->check_flag = check;
    int sound = chksyncsflags(self);
    vclrctxt(self);
    if (check && sound && cs->cmdout) cs->cmdout(self, "The rulix is correct.\n");
    cs->contexts_valid = 1;
    return 1;
}

// ---- the context repair after a deletion --------------------------------
//
// Marks, as the chart's layout keeps them: in the left link word of a
// stream the sync is not a member of, bit 1 the left and bit 0 the right
// repair mark of that stream; bit 0 of the left (right) flag word, the sync
// is on the left (right) repair list, whose link is the flag word's upper
// bits (the last entry links to itself); bit 1 of the right flag word, the
// walk has taken the sync already.

namespace {

const RWord kLeftMark = 2, kRightMark = 1, kVisited = 2;

bool growTable(RObj **table, int32_t *cap, int32_t need) {
    if (need <= *cap) return true;
    int32_t n = *cap ? *cap * 2 : 64;
    while (n < need) n *= 2;
    RObj *t = static_cast<RObj *>(std::realloc(*table, static_cast<size_t>(n) * sizeof(RObj)));
    if (!t) return false;
    *table = t;
    *cap = n;
    return true;
}

bool pushWork(RulixChartState *cs, RObj x) {
    if (!growTable(&cs->repair_work, &cs->repair_cap, cs->repair_count + 1)) return false;
    cs->repair_work[cs->repair_count++] = x;
    return true;
}

bool visited(Rulix_This_Struct *self, RObj x) {
    return (x[W_RFLAG(self)] & kVisited) != 0;
}
void setVisited(Rulix_This_Struct *self, RObj x, bool on) {
    RWord &w = x[W_RFLAG(self)];
    w = on ? (w | kVisited) : (w & ~kVisited);
}

// Takes x into the work list once.
bool take(Rulix_This_Struct *self, RObj x) {
    if (!x || visited(self, x)) return true;
    if (!pushWork(self->chart, x)) return false;
    setVisited(self, x, true);
    return true;
}

void clearVisited(Rulix_This_Struct *self) {
    RulixChartState *cs = self->chart;
    for (int32_t i = 0; i < cs->repair_count; i++) setVisited(self, cs->repair_work[i], false);
    cs->repair_count = 0;
}

// The syncs on the spine from the deletion's left end to its right end
// (from the one that reaches the other walking leftwards), appended to the
// work list in the walk's direction: leftwards from the right end, or
// rightwards from the left end; nothing when the ends are not both on the
// spine in one stretch (or there is no spine). False when the work list
// cannot grow.
bool takeRange(Rulix_This_Struct *self, bool leftward) {
    const RulixDeletion &d = self->chart->del;
    if (!self->ccode->nonseq_mode || !d.left || !d.right) return true;
    RObj lo = d.left, hi = d.right;
    RObj x = hi;
    while (x && x != lo) x = SPINEL(x);
    if (!x) {
        std::swap(lo, hi);
        for (x = hi; x && x != lo; x = SPINEL(x)) {}
        if (!x) return true;
    }
    for (x = leftward ? hi : lo;; x = leftward ? SPINEL(x) : SPINER(self, x)) {
        if (!take(self, x)) return false;
        if (x == (leftward ? lo : hi)) break;
    }
    return true;
}

// Compares the stored slots of x in one direction with the computed ones
// and marks those that differ; lists x when one did. Whether one differed.
bool compareSync(Rulix_This_Struct *self, RObj x, bool left) {
    RulixChartState *cs = self->chart;
    const int flagWord = left ? W_LFLAG : W_RFLAG(self);
    RObj &head = left ? cs->repair_left : cs->repair_right;
    bool differs = false;
    for (int i = 0; i < rxN(self); i++) {
        if (rxMember(self, x, i)) continue;
        RObj stored = rxPtr(left ? x[W_LEFT(i)] : x[W_RIGHT(self, i)]);
        if (stored == vgetsc(self, left ? 1 : 0, 1, x, i)) continue;
        x[W_LEFT(i)] |= left ? kLeftMark : kRightMark;
        differs = true;
    }
    if (differs && !(x[flagWord] & 1)) {
        const RWord keep = x[flagWord] & 2;
        x[flagWord] = rxAddr(head ? head : x) | keep | 1;
        head = x;
    }
    return differs;
}

// Stores the computed contexts into x's marked slots of one direction
// (with store clear, only takes the marks off) and clears x's marks and
// its place on the list.
int repairSync(Rulix_This_Struct *self, RObj x, bool left, bool store) {
    const RWord mark = left ? kLeftMark : kRightMark;
    int stored = 0;
    for (int i = 0; i < rxN(self); i++) {
        if (rxMember(self, x, i) || !(x[W_LEFT(i)] & mark)) continue;
        if (store) {
            RObj c = vgetsc(self, left ? 1 : 0, 1, x, i);
            if (left)
                SETCTXL(self, x, i, c);
            else
                SETCTXR(self, x, i, c);
            stored++;
        }
        x[W_LEFT(i)] &= ~mark;
    }
    if (left)
        x[W_LFLAG] = 2;
    else
        x[W_RFLAG(self)] &= 2;
    return stored;
}

// Works through the list of one direction (its links read before a sync
// leaves it) and empties it.
int walkList(Rulix_This_Struct *self, bool left, bool store) {
    RulixChartState *cs = self->chart;
    RObj &head = left ? cs->repair_left : cs->repair_right;
    const int flagWord = left ? W_LFLAG : W_RFLAG(self);
    int stored = 0;
    for (RObj x = head; x;) {
        RObj next = rxPtr(x[flagWord] & ~RWord(3));
        stored += repairSync(self, x, left, store);
        x = next == x ? nullptr : next;
    }
    head = nullptr;
    return stored;
}

// The mark walk of one direction (the comparison rule: engine/runtime/
// README.md): the range's syncs first, in the walk's direction, then every
// other sync of the chart, each in every stream it is not a member of. A
// sync far from the range can need repair too: its context search may run
// along the streams through the range (a non-sequential sync, or a
// sequential one whose walk along the spine meets a non-sequential member).
int markWalk(Rulix_This_Struct *self, bool left) {
    RulixChartState *cs = self->chart;
    cs->repair_count = 0;
    // Every sync, numbered first (the numbering walk uses the mark that
    // the work list uses).
    if (mapsyncs(self, cs->left_boundary) < 0) return -1;
    bool ok = takeRange(self, left);
    for (int32_t i = 0; ok && i < cs->map_count; i++) ok = take(self, cs->map_table[i]);
    int marked = 0;
    for (int32_t at = 0; ok && at < cs->repair_count; at++) {
        RObj x = cs->repair_work[at];
        const bool listed = (x[left ? W_LFLAG : W_RFLAG(self)] & 1) != 0;
        if (compareSync(self, x, left) && !listed) marked++;
    }
    clearVisited(self);
    if (ok) return marked;
    walkList(self, left, false);  // nothing is left marked
    return -1;
}

}  // namespace

int markl(Rulix_This_Struct *self) {
    return markWalk(self, true);
}
int markr(Rulix_This_Struct *self) {
    return markWalk(self, false);
}
int redol(Rulix_This_Struct *self) {
    return walkList(self, true, true);
}
int redor(Rulix_This_Struct *self) {
    return walkList(self, false, true);
}

int rulixRepairContexts(Rulix_This_Struct *self) {
    int a = markl(self), b = markr(self);
    int c = redol(self), d = redor(self);
    return a < 0 || b < 0 || c < 0 || d < 0 ? -1 : c + d;
}

int mapsyncs(Rulix_This_Struct *self, RObj start) {
    RulixChartState *cs = self->chart;
    cs->map_count = 0;
    if (!start) return 0;
    bool ok = true;
    auto visit = [&](RObj x) {
        if (!x || visited(self, x)) return;
        if (!growTable(&cs->map_table, &cs->map_cap, cs->map_count + 1)) {
            ok = false;
            return;
        }
        setVisited(self, x, true);
        cs->map_table[cs->map_count++] = x;
    };
    visit(start);
    for (int32_t at = 0; ok && at < cs->map_count; at++) {
        RObj x = cs->map_table[at];
        for (int i = 0; i < rxN(self) && ok; i++)
            if (rxMember(self, x, i)) visit(VRSYNC(self, x, i));
    }
    for (int32_t i = 0; i < cs->map_count; i++) setVisited(self, cs->map_table[i], false);
    if (!ok) {
        cs->map_count = 0;
        return -1;
    }
    return cs->map_count;
}
