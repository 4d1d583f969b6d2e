// Whole-chart invariant checker, for tests and debugging sessions.
#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include <rulix/chart.h>

namespace {

// Writes the message of a broken rule and answers false, which chart_check returns as 0. A null or
// zero-sized buffer is allowed; a long message is cut to fit.
struct Checker {
    Rulix_This_Struct *self;
    char *msg;
    int size;

    bool fail(const char *fmt, ...) {
        if (msg && size > 0) {
            va_list ap;
            va_start(ap, fmt);
            std::vsnprintf(msg, size, fmt, ap);
            va_end(ap);
        }
        return false;
    }
};

// Has to be asked before flags or links of an object are followed, since those of a freed one mean
// nothing.
bool poisoned(RObj o) {
    return o[0] == RULIX_POISON_WORD || o[1] == RULIX_POISON_WORD;
}

}  // namespace

// Answers 1 for a sound chart, or 0 with the first broken rule in msg. The order of the stages
// matters: the stream walks collect the syncs, and the membership and spine checks compare against
// that collection.
int chart_check(Rulix_This_Struct *self, char *msg, int msg_size) {
    Checker ck{self, msg, msg_size};
    if (msg && msg_size > 0) msg[0] = 0;
    RulixChartState *cs = self->chart;
    const int n = rxN(self);
    RObj lb = cs->left_boundary, rb = cs->right_boundary;
    if (!lb || !rb) return ck.fail("no boundaries");
    if (poisoned(lb) || poisoned(rb)) return ck.fail("a boundary was freed");
    if (!rxIsSync(lb) || !rxIsSync(rb)) return ck.fail("a boundary lacks the sync mark");
    if (ONESTM(lb) || ONESTM(rb)) return ck.fail("a boundary has the one-stream flag");
    // A walk of more than 4194304 steps counts as endless, so a cycle ends in a message and not in
    // a hang.
    const size_t limit = 1u << 22;

    // Every stream from the left boundary to the right one.
    std::unordered_map<RObj, unsigned> members;  // bit per stream
    std::vector<std::vector<RObj>> order(n);
    for (int s = 0; s < n; s++) {
        if (!rxMember(self, lb, s) || !rxMember(self, rb, s))
            return ck.fail("stream %d: a boundary is no member", s);
        if (rxPtr(lb[W_LEFT(s)]) || rxPtr(rb[W_RIGHT(self, s)]))
            return ck.fail("stream %d: a boundary links beyond the chart", s);
        RObj o = lb;
        size_t steps = 0;
        while (true) {
            if (++steps > limit) return ck.fail("stream %d: no end (cycle?)", s);
            if (rxIsSync(o)) {
                // Bit s records that stream s has passed this sync, so stream numbers must fit the
                // bits of an unsigned.
                if (members[o] & (1u << s))
                    return ck.fail("stream %d: sync #%d met twice", s, absoluteSyncNum(self, o));
                members[o] |= 1u << s;
                order[s].push_back(o);
                if (o == rb) break;
            }
            RObj next = rxRightOf(self, o, s);
            if (!next) return ck.fail("stream %d: chain ends before the right boundary", s);
            if (poisoned(next)) return ck.fail("stream %d: link to a freed object", s);
            if (rxIsSync(next)) {
                if (!rxMember(self, next, s))
                    return ck.fail("stream %d: linked sync is no member", s);
                // This holds for a token o as well: the sync after it must point back to the
                // token, not to the sync before it.
                if (rxLeftOf(self, next, s) != o)
                    return ck.fail("stream %d: left link does not lead back", s);
            } else {
                // The low two bits of a link word hold flags on syncs; on a token both words must
                // be bare pointers.
                if ((next[0] & 3) || (next[1] & 3))
                    return ck.fail("stream %d: token link carries flags", s);
                // Two syncs may adjoin, two tokens may not: a token needs a sync on both sides.
                if (!rxIsSync(o)) return ck.fail("stream %d: two tokens adjacent", s);
                if (rxPtr(next[0]) != o) return ck.fail("stream %d: token's left link is wrong", s);
                RObj r = rxPtr(next[1]);
                if (!r || !rxIsSync(r))
                    return ck.fail("stream %d: token not followed by a sync", s);
            }
            o = next;
        }
    }

    // Membership bits, flags and search marks of every sync met.
    for (const auto &kv : members) {
        RObj p = kv.first;
        unsigned bits = 0;
        int count = 0;
        bool any_nonseq = false, any_seq = false;
        for (int s = 0; s < n; s++)
            if (rxMember(self, p, s)) {
                bits |= 1u << s;
                count++;
                (rxStreamNonseq(self, s) ? any_nonseq : any_seq) = true;
            }
        int num = absoluteSyncNum(self, p);
        // Finds a sync that claims a stream whose chain passes it by: bits 5 against 1 means it
        // claims streams 0 and 2 but was met in stream 0 alone.
        if (bits != kv.second)
            return ck.fail("sync #%d: member bits %x, met in streams %x", num, bits, kv.second);
        if ((p[W_LFLAG] & 2) == 0) return ck.fail("sync #%d: no sync mark", num);
        // The boundaries are left out because they must not carry this flag even in a chart with a
        // single stream, as tested at the top.
        if (p != lb && p != rb && ONESTM(p) != (count == 1))
            return ck.fail("sync #%d: one-stream flag wrong (%d streams)", num, count);
        if (ALLNSQ(p) != (any_nonseq && !any_seq))
            return ck.fail("sync #%d: all-non-sequential flag wrong", num);
        if (rxDeleted(p)) return ck.fail("sync #%d: deleted", num);
        if (p[W_WORK(self)]) return ck.fail("sync #%d: context search marks left", num);
    }

    // The spine.
    std::unordered_map<RObj, size_t> place;
    if (self->ccode->nonseq_mode) {
        if (SPINEL(lb) || SPINER(self, rb)) return ck.fail("spine runs past a boundary");
        RObj prev = nullptr;
        size_t i = 0;
        for (RObj x = lb; x; x = SPINER(self, x)) {
            if (++i > limit) return ck.fail("spine has no end (cycle?)");
            if (poisoned(x)) return ck.fail("spine holds a freed sync");
            if (SPINEL(x) != prev)
                return ck.fail("spine left link of sync #%d is wrong", absoluteSyncNum(self, x));
            if (!members.count(x))
                return ck.fail("spine holds sync #%d that is in no stream",
                               absoluteSyncNum(self, x));
            if (place.count(x))
                return ck.fail("spine meets sync #%d twice", absoluteSyncNum(self, x));
            // Order numbers must rise strictly and 0 counts as none, so 10, 20, 20 fails at the
            // third sync. While order_unsure is set they are not compared.
            if (!cs->order_unsure &&
                (!rxSpineOrder(x) || (prev && rxSpineOrder(x) <= rxSpineOrder(prev))))
                return ck.fail("sync #%d: order number not above its left neighbour's on the spine",
                               absoluteSyncNum(self, x));
            place[x] = i;
            prev = x;
        }
        if (prev != rb) return ck.fail("spine does not end at the right boundary");
        // Spine syncs are distinct and each was met in a stream, so equal counts prove that no
        // sync is missing from the spine.
        if (place.size() != members.size())
            return ck.fail("%zu syncs are not on the spine", members.size() - place.size());
        for (int s = 0; s < n; s++) {
            if (rxStreamNonseq(self, s)) continue;
            // Places start at 1, so 0 lets the first sync pass. Places 1, 4, 3 fail at the third;
            // syncs marked NONSEQ are left out of the comparison.
            size_t last = 0;
            for (RObj x : order[s]) {
                if (NONSEQ(x)) continue;
                if (place[x] <= last)
                    return ck.fail("stream %s: sync #%d lies left of its predecessor on the spine",
                                   streamName(s),
                                   absoluteSyncNum(self, x));
                last = place[x];
            }
        }
    }
    return 1;
}

// Tells whether one left-to-right order fits all streams, without using the spine. If one stream
// has A before B and another B before A, only the left boundary can be taken off, 1 of 4 syncs,
// and the answer is 0. Without a chart it is 1.
int rulixStreamsAgree(Rulix_This_Struct *self) {
    if (!self || !self->chart || !self->chart->left_boundary) return 1;
    const int n = rxN(self);
    // Every stream's order as edges from a sync to the next; the streams
    // agree when these edges make no cycle (Kahn's count).
    std::unordered_map<RObj, int> indegree;
    std::unordered_map<RObj, std::vector<RObj>> next;
    for (int s = 0; s < n; s++)
        for (RObj x = self->chart->left_boundary; x; x = VRSYNC(self, x, s)) {
            // Enters a sync with count 0 without touching a count it already has, so the left
            // boundary, which has no edge into it, is there to start from.
            indegree.emplace(x, 0);
            RObj y = VRSYNC(self, x, s);
            if (!y) continue;
            // Two streams with the same edge enter it twice here and count it twice in indegree,
            // so the countdown below still reaches 0.
            next[x].push_back(y);
            indegree[y]++;
        }
    std::vector<RObj> ready;
    for (const auto &kv : indegree)
        if (kv.second == 0) ready.push_back(kv.first);
    size_t done = 0;
    while (!ready.empty()) {
        RObj x = ready.back();
        ready.pop_back();
        done++;
        auto it = next.find(x);
        if (it == next.end()) continue;
        for (RObj y : it->second)
            if (--indegree[y] == 0) ready.push_back(y);
    }
    // Syncs on a cycle, or reachable only through one, do not get to 0 and leave done short of the
    // total.
    return done == indegree.size() ? 1 : 0;
}
