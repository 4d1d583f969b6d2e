// Syllables per second through the duration pass and F0 placement, for 1,
// 10 and 100 sentences of ten syllables (consonant and vowel) in a row;
// beside it the same syllables in one chart, and the charts built without
// the passes. Target: linear growth, at least 10,000 syllables per second.
#include <memory>

#include <benchmark/benchmark.h>

#include "speech_test_util.h"

namespace {

using namespace speech_test;

struct Sentences : Speech {
    int sylls;
    explicit Sentences(int n, int con = val::phone_name::t, int vow = val::phone_name::a)
        : sylls(n * 10) {
        std::vector<Ph> v;
        for (int i = 0; i < sylls; i++) {
            v.push_back(Ph{con, -1});
            v.push_back(Ph{vow, -1, -1, -1, 1});
        }
        phones(v);
        for (int i = 0; i < sylls; i++) {
            token(stm::syllable, 2 * i, 2 * i + 2);
            token(stm::word, 2 * i, 2 * i + 2, i + 1);
        }
        RuleGlobals &gl = g();
        ptr(gl.sentence_start, at[0]);
        ptr(gl.chart_start, at[0]);
        ptr(gl.time_ref, at[0]);
        ptr(gl.phrase_start, at[0]);
        ptr(gl.phrase_end, at[2 * sylls]);
        univ::setShort(gl.phrase_nsylls, 10);
        init_voice_vars(rx);
    }
    void run() {
        RuleGlobals &gl = g();
        for (int i = 0; i < sylls; i++) {
            RObj s = at[2 * i], v = at[2 * i + 1], e = at[2 * i + 2];
            ptr(gl.syll_start, s);
            ptr(gl.syll_end, e);
            ptr(gl.sentence_end, (i + 1) % 10 == 0 ? e : nullptr);
            ptr(gl.syll_word_end, e);
            ptr(gl.nucleus_start, v);
            ptr(gl.nucleus_end, e);
            univ::setShort(gl.phrase_syll_count, i % 10 + 1);
            generate_durations(rx);
            VarStruct p = P(v), pos = S(50), level = S(50);
            insert_f0(rx, &p, &pos, &level);
            // The acoustic pass moves the time reference on (as it does per
            // syllable), so times are measured from the syllable before.
            ptr(gl.time_ref, e);
            univ::setDouble(gl.time_ref_ms, gl.syll_end_time.value.d);
        }
    }
};

void countSyllables(benchmark::State &state, long sylls) {
    state.counters["syllables_per_second"] =
        benchmark::Counter(static_cast<double>(sylls), benchmark::Counter::kIsRate);
}

// Speaks `charts` charts of make() per iteration; making and freeing the
// instance and its chart stay out of the time.
template <class Make>
void runCharts(benchmark::State &state, int charts, Make make) {
    long sylls = 0;
    for (auto _ : state) {
        for (int i = 0; i < charts; i++) {
            state.PauseTiming();
            std::unique_ptr<Sentences> c = make();
            state.ResumeTiming();
            c->run();
            state.PauseTiming();
            sylls += c->sylls;
            if (!c->ok) state.SkipWithError("the fixture chart could not be built");
            c.reset();
            state.ResumeTiming();
        }
    }
    countSyllables(state, sylls);
}

// The driver takes one sentence at a time into the chart and clears it
// after speaking it, so sentences in a row are charts in a row.
void BM_DurationsAndF0(benchmark::State &state) {
    runCharts(
        state, static_cast<int>(state.range(0)), [] { return std::make_unique<Sentences>(1); });
}
BENCHMARK(BM_DurationsAndF0)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same syllables in one chart: a new sync of Ms or F0 (a time point, a
// target) costs as much as the chart is long to its right, where those
// streams have no member yet (the run time walks the spine to the next one).
void BM_DurationsAndF0OneChart(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    runCharts(state, 1, [n] { return std::make_unique<Sentences>(n); });
}
BENCHMARK(BM_DurationsAndF0OneChart)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Reference: building the same charts alone.
void BM_ChartsAlone(benchmark::State &state) {
    int n = static_cast<int>(state.range(0));
    long sylls = 0;
    for (auto _ : state) {
        Sentences c(n);
        benchmark::DoNotOptimize(c.at.data());
        sylls += c.sylls;
    }
    countSyllables(state, sylls);
}
BENCHMARK(BM_ChartsAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Chinese syllables ("ta1" ten times a sentence) through the Chinese
// consonant, nucleus and transition rules, sentences in a row.
void BM_ChineseDurations(benchmark::State &state) {
    runCharts(state, static_cast<int>(state.range(0)), [] {
        auto c = std::make_unique<Sentences>(1, val::phone_name::u_t, val::phone_name::u_a);
        RuleGlobals &gl = c->g();
        TokenVar &t = gl.chi_syll_token;
        t.var.kind = stm::syllable;
        int16_t one = 1;
        vinitflds(c->rx, stm::syllable, rxTokenVarArea(&t.var), &one);
        rulixPutField(stm::syllable, fld::syllable::tone, rxTokenVarArea(&t.var), 1);
        univ::setShort(gl.current_language, gl.lang_chinese.sval);
        univ::setShort(gl.word_stress_level, 2);
        return c;
    });
}
BENCHMARK(BM_ChineseDurations)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
