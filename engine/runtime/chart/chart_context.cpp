// Contexts of a sync in streams it does not belong to, and projection.
#include <cstdlib>
#include <cstring>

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
