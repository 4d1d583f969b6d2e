// Thousands of random chart edits that keep the callers' preconditions;
// the invariants must hold after every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "chart_test_util.h"

namespace {

class Walker {
public:
    Walker(TestChart &c, unsigned seed) : c_(c), rx_(c.rx), rng_(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::vector<RObj> members(int s) {
        std::vector<RObj> out;
        for (RObj x = c_.L(); x; x = VRSYNC(rx_, x, s)) out.push_back(x);
        return out;
    }

    std::vector<RObj> allSyncs() {
        std::unordered_set<RObj> seen;
        std::vector<RObj> out;
        for (int s = 0; s < stm::kCount; s++)
            for (RObj x : members(s))
                if (seen.insert(x).second) out.push_back(x);
        return out;
    }

    int randomName(int s) {
        switch (s) {
        case stm::inp:
            return pick(207);
        case stm::phone:
            return pick(97);
        case stm::morph:
            return pick(4);
        case stm::Ms:
            return pick(5) == 0 ? 0 : pick(100);
        default:
            return pick(1000);
        }
    }

    // One random step; a short label of what was done.
    const char *step() {
        int s = pick(stm::kCount);
        std::vector<RObj> m = members(s);
        switch (pick(10)) {
        case 0:
        case 1: {  // a new sync between two adjacent objects
            RObj x = m[pick(static_cast<int>(m.size()) - 1)];
            RObj o = rxRightOf(rx_, x, s);
            RObj left = x, right = o;
            if (!rxIsSync(o) && pick(2)) {
                left = o;
                right = rxPtr(o[1]);
            }
            EXPECT_NE(vins_sync(rx_, s, left, right), nullptr);
            return "vins_sync";
        }
        case 2: {  // a token between two syncs, left first
            int i = pick(static_cast<int>(m.size()) - 1);
            int j = i + 1 + (pick(4) == 0 ? pick(static_cast<int>(m.size()) - i - 1) : 0);
            EXPECT_TRUE(c_.tok(s, m[i], m[j], randomName(s)));
            return "vins_tok";
        }
        case 3: {
            if (m.size() < 3) return "skip";
            int i = pick(static_cast<int>(m.size()) - 1);
            int j = i + 1 + pick(std::min<int>(3, static_cast<int>(m.size()) - i - 1));
            EXPECT_EQ(vdel_2pt(rx_, s, m[i], m[j]), 1);
            return "vdel_2pt";
        }
        case 4: {
            if (m.size() < 3) return "skip";
            EXPECT_EQ(vdel_1pt(rx_, s, m[1 + pick(static_cast<int>(m.size()) - 2)]), 1);
            return "vdel_1pt";
        }
        case 5:
        case 6: {
            std::vector<RObj> all = allSyncs();
            RObj p = all[pick(static_cast<int>(all.size()))];
            EXPECT_EQ(vdef_proj(rx_, p, s), 1);
            return "vdef_proj";
        }
        case 7:
        case 8: {  // any sync into s beside a member, wherever it stands
            std::vector<RObj> all = allSyncs();
            RObj p = all[pick(static_cast<int>(all.size()))];
            bool left = pick(2);
            RObj x = m[left ? 1 + pick(static_cast<int>(m.size()) - 1)
                            : pick(static_cast<int>(m.size()) - 1)];
            EXPECT_EQ(left ? vproj_l(rx_, p, x, s) : vproj_r(rx_, p, x, s), 1);
            return left ? "vproj_l" : "vproj_r";
        }
        default: {
            if (m.size() < 3) return "skip";
            RObj a, b;
            if (pick(3)) {  // neighbours in s
                int i = pick(static_cast<int>(m.size()) - 1);
                a = m[i];
                b = m[i + 1];
            } else {
                std::vector<RObj> all = allSyncs();
                a = all[pick(static_cast<int>(all.size()))];
                b = all[pick(static_cast<int>(all.size()))];
            }
            bool both_ends = (a == c_.L() || a == c_.R()) && (b == c_.L() || b == c_.R()) && a != b;
            VarStruct watch{VK_POINTER, 0, {}};
            watch.value.p = rxAddr(b);
            VarStruct *vars[] = {&watch};
            rx_->pointer_vars = vars;
            rx_->n_pointer_vars = 1;
            int r = vmerge(rx_, a, b);
            rx_->pointer_vars = nullptr;
            rx_->n_pointer_vars = 0;
            EXPECT_EQ(r, both_ends ? 0 : 1);
            std::vector<RObj> all = allSyncs();
            EXPECT_NE(std::find(all.begin(), all.end(), rxPtr(watch.value.p)), all.end())
                << "the watched pointer lost its sync";
            return "vmerge";
        }
        }
    }

    // Trusted syncs (no non-sequential flag) must lie on the spine in the
    // order that the streams imply, also through untrusted syncs between
    // them. Charts whose streams disagree (a merge across a third sync can do
    // that) have no such order and are skipped.
    std::string checkTransitiveOrder() {
        if (!rx_->ccode->nonseq_mode) return "ok";
        std::unordered_map<RObj, int> pos;
        int i = 0;
        for (RObj x = c_.L(); x; x = SPINER(rx_, x)) pos[x] = i++;
        std::unordered_map<RObj, std::vector<RObj>> next;
        std::unordered_map<RObj, int> indeg;
        for (auto &kv : pos) indeg[kv.first] = 0;
        for (int s = 0; s < stm::kCount; s++) {
            std::vector<RObj> m = members(s);
            for (size_t k = 0; k + 1 < m.size(); k++) {
                next[m[k]].push_back(m[k + 1]);
                indeg[m[k + 1]]++;
            }
        }
        std::unordered_map<RObj, int> best;  // latest trusted sync before
        std::vector<RObj> ready;
        for (auto &kv : indeg)
            if (kv.second == 0) ready.push_back(kv.first);
        for (auto &kv : pos) best[kv.first] = -1;
        size_t done = 0;
        while (!ready.empty()) {
            RObj v = ready.back();
            ready.pop_back();
            done++;
            if (!NONSEQ(v) && best[v] > pos[v])
                return "sync #" + std::to_string(absoluteSyncNum(rx_, v)) +
                       " lies on the spine before a sync it follows";
            int carry = std::max(best[v], NONSEQ(v) ? -1 : pos[v]);
            for (RObj w : next[v]) {
                best[w] = std::max(best[w], carry);
                if (--indeg[w] == 0) ready.push_back(w);
            }
        }
        if (done != pos.size()) cycles++;
        return "ok";
    }
    int cycles = 0;

    // Whether syncs stand where their neighbours in a stream say, also for
    // untrusted ones, which may stand anywhere; the chart answers by its
    // order numbers and checks each answer against a walk of the spine.
    void probeAgreement(const std::vector<RObj> &all) {
        for (int k = 0; k < 4; k++) {
            RObj p = all[pick(static_cast<int>(all.size()))];
            int s = pick(stm::kCount);
            if (rxMember(rx_, p, s)) rulixSpineAgrees(rx_, p, s);
        }
    }

    // Order answers for pairs of trustworthy syncs of one sequential stream.
    void checkOrder() {
        for (int k = 0; k < 4; k++) {
            int s = 2 + pick(stm::kCount - 2);
            std::vector<RObj> m = members(s);
            int i = pick(static_cast<int>(m.size())), j = pick(static_cast<int>(m.size()));
            if (rx_->ccode->nonseq_mode && (NONSEQ(m[i]) || NONSEQ(m[j]))) continue;
            // Without the spine the highest stream the two share decides.
            int top = stm::kCount - 1;
            while (!rxMember(rx_, m[i], top) || !rxMember(rx_, m[j], top)) top--;
            if (!rx_->ccode->nonseq_mode && top != s) continue;
            EXPECT_EQ(visleft(rx_, m[i], m[j]), i < j ? 1 : 0) << streamName(s);
        }
    }

private:
    TestChart &c_;
    Rulix_This_Struct *rx_;
    std::mt19937 rng_;
};

void run(int nonseq, unsigned seed, int steps) {
    TestChart c(nonseq);
    Walker w(c, seed);
    const int all[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < steps; i++) {
        const char *what = w.step();
        std::vector<RObj> syncs = w.allSyncs();
        w.checkOrder();
        if (c.rx->ccode->nonseq_mode) w.probeAgreement(syncs);
        std::string result = c.check();
        ASSERT_EQ(result, "ok") << "seed " << seed << " step " << i << " after " << what;
        ASSERT_EQ(w.checkTransitiveOrder(), "ok")
            << "seed " << seed << " step " << i << " after " << what;
        if (syncs.size() > 250) initrulix(c.rx, stm::kCount, all);
    }
}

// Charts grown as the rules grow them: a stream read in order and sparser
// streams projected onto its syncs, so that most syncs stay trusted; now and
// then a sync is projected beside a member far from where it stands, a place
// its spine position does not agree with. TestChart checks every answer of
// the order numbers against a walk of the spine; the probes also ask about
// untrusted syncs, which may stand anywhere. The number of probes that did
// not agree.
int growCharts(unsigned seed, int steps) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    Walker w(c, seed);
    const int sparse[] = {stm::morph, stm::word, stm::inton_phr, stm::syllable};
    const int all[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int disagreeing = 0;
    for (int i = 0; i < steps; i++) {
        std::vector<RObj> read = w.members(stm::phone);
        int s = sparse[w.pick(4)];
        std::vector<RObj> m = w.members(s);
        const char *what;
        switch (w.pick(8)) {
        case 0:
        case 1:
        case 2: {  // read on, mostly at the end
            RObj x =
                w.pick(4) ? read[read.size() - 2] : read[w.pick(static_cast<int>(read.size()) - 1)];
            EXPECT_NE(c.syncRightOf(stm::phone, x), nullptr);
            what = "read";
            break;
        }
        case 3: {  // syncs made one before the other at one place: the gap
                   // between two order numbers closes
            RObj x = read[w.pick(static_cast<int>(read.size()) - 1)];
            for (int k = 0; k < 12; k++) EXPECT_NE(c.syncRightOf(stm::phone, x), nullptr);
            what = "a run of syncs";
            break;
        }
        case 4:
        case 5: {  // a sparse stream takes a sync that was read
            EXPECT_EQ(vdef_proj(rx, read[w.pick(static_cast<int>(read.size()))], s), 1);
            what = "vdef_proj";
            break;
        }
        case 6: {  // a sync into s beside a member, wherever it stands
            std::vector<RObj> any = w.allSyncs();
            RObj p = any[w.pick(static_cast<int>(any.size()))];
            if (rxMember(rx, p, s)) continue;
            bool left = w.pick(2);
            RObj x = m[left ? 1 + w.pick(static_cast<int>(m.size()) - 1)
                            : w.pick(static_cast<int>(m.size()) - 1)];
            EXPECT_EQ(left ? vproj_l(rx, p, x, s) : vproj_r(rx, p, x, s), 1);
            for (int t = 0; t < stm::kCount; t++)
                if (rxMember(rx, p, t) && !rulixSpineAgrees(rx, p, t)) disagreeing++;
            what = "vproj";
            break;
        }
        default: {
            std::vector<RObj> &from = w.pick(2) ? read : m;
            int t = &from == &read ? stm::phone : s;
            if (from.size() < 3) continue;
            EXPECT_EQ(vdel_1pt(rx, t, from[1 + w.pick(static_cast<int>(from.size()) - 2)]), 1);
            what = "vdel_1pt";
            break;
        }
        }
        std::vector<RObj> any = w.allSyncs();
        for (int k = 0; k < 6; k++) {
            RObj p = any[w.pick(static_cast<int>(any.size()))];
            int t = w.pick(2) ? stm::phone : sparse[w.pick(4)];
            if (rxMember(rx, p, t) && !rulixSpineAgrees(rx, p, t)) disagreeing++;
        }
        w.checkOrder();
        EXPECT_EQ(c.check(), "ok") << "seed " << seed << " step " << i << " after " << what;
        if (::testing::Test::HasFailure()) break;
        // Untrusted syncs beget untrusted syncs: a chart mostly untrusted
        // starts afresh.
        size_t trusted = std::count_if(any.begin(), any.end(), [](RObj x) { return !NONSEQ(x); });
        if (any.size() > 300 || (any.size() > 40 && trusted < any.size() / 2))
            initrulix(rx, stm::kCount, all);
    }
    return disagreeing;
}

// Each test runs one seed, a short run for every build (some 15 s under
// ASan); RULIX_RANDOM_SEEDS=n runs n seeds each, for longer searches.
unsigned seeds() {
    const char *e = std::getenv("RULIX_RANDOM_SEEDS");
    return e && std::atoi(e) > 0 ? static_cast<unsigned>(std::atoi(e)) : 1;
}

TEST(ChartRandom, NonSequentialMode) {
    for (unsigned seed = 1; seed <= seeds(); seed++) run(1, seed, 5000);
}

TEST(ChartRandom, SpineAgreement) {
    int disagreeing = 0;
    for (unsigned seed = 21; seed <= 20 + seeds() && !HasFailure(); seed++)
        disagreeing += growCharts(seed, 3000);
    EXPECT_GT(disagreeing, 100 * static_cast<int>(seeds()))
        << "the probes met few syncs out of place";
}

TEST(ChartRandom, SequenceCheckMode) {
    for (unsigned seed = 11; seed < 11 + seeds(); seed++) run(0, seed, 4000);
}

}  // namespace

namespace {

// Context slots of every sync that differ from the context search.
int staleSlots(Rulix_This_Struct *rx, const std::vector<RObj> &all, bool fill) {
    int n = 0;
    for (RObj x : all)
        for (int s = 0; s < stm::kCount; s++) {
            if (rxMember(rx, x, s)) continue;
            RObj l = vgetsc(rx, 1, 1, x, s), r = vgetsc(rx, 0, 1, x, s);
            if (fill) {
                SETCTXL(rx, x, s, l);
                SETCTXR(rx, x, s, r);
            }
            n += (vgetsc(rx, 1, 0, x, s) != l) + (vgetsc(rx, 0, 0, x, s) != r);
        }
    return n;
}

}  // namespace

// Random charts: every slot filled from the context search, a random
// deletion, the repair pass; afterwards every slot of every sync agrees
// with the search again.
TEST(ChartRandom, ContextRepairAfterDeletions) {
    long repaired = 0;
    for (unsigned seed = 41; seed <= 40 + seeds() && !HasFailure(); seed++) {
        TestChart c(1);
        Walker w(c, seed);
        const int all[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (int i = 0; i < 3000 && !HasFailure(); i++) {
            w.step();
            if (i % 10 != 0) continue;
            std::vector<RObj> syncs = w.allSyncs();
            ASSERT_EQ(staleSlots(c.rx, syncs, true), 0);
            int s = w.pick(stm::kCount);
            std::vector<RObj> m = w.members(s);
            if (m.size() < 3) continue;
            int a = w.pick(static_cast<int>(m.size()) - 1);
            int b = a + 1 + w.pick(std::min<int>(3, static_cast<int>(m.size()) - a - 1));
            if (w.pick(2))
                vdel_2pt(c.rx, s, m[a], m[b]);
            else
                vdel_1pt(c.rx, s, m[1 + w.pick(static_cast<int>(m.size()) - 2)]);
            syncs = w.allSyncs();
            const int before = staleSlots(c.rx, syncs, false);
            EXPECT_GE(rulixRepairContexts(c.rx), 0);
            const int after = staleSlots(c.rx, syncs, false);
            repaired += before - after;
            EXPECT_EQ(after, 0) << "seed " << seed << " step " << i << ": " << before << " stale";
            c.rx->chart->check_flag = 1;
            EXPECT_EQ(chksyncsflags(c.rx), 1) << "a mark is left";
            c.rx->chart->check_flag = 0;
            EXPECT_EQ(c.check(), "ok");
            vclrctxt(c.rx);
            if (syncs.size() > 250) initrulix(c.rx, stm::kCount, all);
        }
    }
    EXPECT_GT(repaired, 0) << "the deletions left nothing to repair";
}
