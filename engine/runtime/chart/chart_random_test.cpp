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
        switch (pick(8)) {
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
        std::string result = c.check();
        ASSERT_EQ(result, "ok") << "seed " << seed << " step " << i << " after " << what;
        ASSERT_EQ(w.checkTransitiveOrder(), "ok")
            << "seed " << seed << " step " << i << " after " << what;
        w.checkOrder();
        if (w.allSyncs().size() > 250) initrulix(c.rx, stm::kCount, all);
    }
}

// RULIX_RANDOM_SEEDS=n runs n seeds instead of 8, for longer searches.
unsigned seeds() {
    const char *e = std::getenv("RULIX_RANDOM_SEEDS");
    return e && std::atoi(e) > 0 ? static_cast<unsigned>(std::atoi(e)) : 8;
}

TEST(ChartRandom, NonSequentialMode) {
    for (unsigned seed = 1; seed <= seeds(); seed++) run(1, seed, 5000);
}

TEST(ChartRandom, SequenceCheckMode) {
    for (unsigned seed = 11; seed <= 14; seed++) run(0, seed, 4000);
}

}  // namespace
