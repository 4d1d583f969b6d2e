// The spine's order numbers: the agreement check of a sync of a sparse
// stream (a word sync with n phone syncs to each side before the next word
// sync) answered by them, beside the walk of the spine it replaces; and the
// cost per sync of keeping them, for syncs made after the last one (as text
// is read), before the first one and at random places, beside the same
// insertions without a spine. At 1x, 10x and 100x the gap or the chart.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "chart_test_util.h"

namespace {

// L w1 (n phones) w2 (n phones) w3 (n phones) R, the w in phone and word.
struct SparseChart : TestChart {
    RObj middle;
    explicit SparseChart(int n) {
        rx->chart->verify_order = 0;
        RObj x = L();
        std::vector<RObj> words;
        for (int w = 0; w < 3; w++) {
            for (int i = 0; i <= n; i++) x = syncRightOf(stm::phone, x);
            words.push_back(x);
        }
        for (RObj w : words) vdef_proj(rx, w, stm::word);
        middle = words[1];
    }
};

void spineAgrees(benchmark::State &state, bool walk) {
    SparseChart c(static_cast<int>(state.range(0)));
    c.rx->chart->order_unsure = walk;  // the walk answers then
    for (auto _ : state) benchmark::DoNotOptimize(rulixSpineAgrees(c.rx, c.middle, stm::word));
}

void BM_SpineAgreesByOrderNumbers(benchmark::State &state) {
    spineAgrees(state, false);
}
BENCHMARK(BM_SpineAgreesByOrderNumbers)->Arg(30)->Arg(300)->Arg(3000);

void BM_SpineAgreesByWalk(benchmark::State &state) {
    spineAgrees(state, true);
}
BENCHMARK(BM_SpineAgreesByWalk)->Arg(30)->Arg(300)->Arg(3000);

enum Where { kAfterLast, kBeforeFirst, kRandom };

// n phone syncs made one by one; the time is per sync.
void insertions(benchmark::State &state, Where where, int nonseq) {
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(1);
    std::unique_ptr<TestChart> c;
    std::vector<RObj> made;
    for (auto _ : state) {
        state.PauseTiming();
        c.reset();
        c = std::make_unique<TestChart>(nonseq);
        c->rx->chart->verify_order = 0;
        c->syncRightOf(stm::phone, c->L());  // the text ends before it
        made.assign(1, c->L());
        made.reserve(n + 1);
        state.ResumeTiming();
        RObj last = c->L();
        for (int i = 0; i < n; i++) {
            RObj left = where == kAfterLast     ? last
                        : where == kBeforeFirst ? c->L()
                                                : made[rng() % made.size()];
            last = c->syncRightOf(stm::phone, left);
            if (where == kRandom) made.push_back(last);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SyncsMadeAfterTheLast(benchmark::State &state) {
    insertions(state, kAfterLast, 1);
}
void BM_SyncsMadeBeforeTheFirst(benchmark::State &state) {
    insertions(state, kBeforeFirst, 1);
}
void BM_SyncsMadeAtRandom(benchmark::State &state) {
    insertions(state, kRandom, 1);
}
// Reference: the same without non-sequential mode, which keeps no spine.
void BM_SyncsMadeAfterTheLastWithoutSpine(benchmark::State &state) {
    insertions(state, kAfterLast, 0);
}
void BM_SyncsMadeAtRandomWithoutSpine(benchmark::State &state) {
    insertions(state, kRandom, 0);
}
BENCHMARK(BM_SyncsMadeAfterTheLast)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SyncsMadeAfterTheLastWithoutSpine)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SyncsMadeBeforeTheFirst)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SyncsMadeAtRandom)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SyncsMadeAtRandomWithoutSpine)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
