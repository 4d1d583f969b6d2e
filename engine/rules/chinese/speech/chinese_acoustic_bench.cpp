// The acoustic passes on Chinese syllables with the Chinese tone contour,
// vowel targets and nucleus amplitude: 1, 10 and 100 sentences of "ma1
// ou3" in a row (a pause, m, a, ou) at 11025 Hz, as a multiple of real
// time, with synthesis and without it (the rules' share); beside them the
// same sentences with the test stand-ins of the first sound (fixed
// targets, a flat F0), the reference.
#include <benchmark/benchmark.h>

#include "sound_test_util.h"
#include "tone_contour.h"

using namespace sound_test;

namespace {

constexpr int kTones[2][2] = {{1, 55}, {3, 214}};  // tone and pitch code of ma1 and ou3

struct Chinese : Rig {
    std::vector<int32_t> samples;
    bool ok = false;
    int copies;
    bool rules;
    Chinese(int n, bool with_rules) : copies(n), rules(with_rules) {
        plugins.hook[hook::con_vals].chi = plug<&soundConVals>;
        if (rules) {
            plugins.hook[hook::nucleus_vals].chi = plug<&stanchi_vals>;
            plugins.hook[hook::get_nuc_AV].chi = plug<&get_stanchi_nuc_AV>;
        } else {
            plugins.hook[hook::nucleus_vals].chi = plug<&soundNucleusVals>;
        }
        univ::setShort(g().skip_synthesis_a, 0);
        std::vector<acoustic_test::Phone> phones;
        std::vector<acoustic_test::Span> spans, sylls;
        for (int k = 0; k < copies; k++) {
            for (acoustic_test::Phone p : {acoustic_test::Phone{"#", kPauseMs},
                                           {"_m", kNasalMs},
                                           {"_a", kVowelMs},
                                           {"_O", kVowelMs}})
                phones.push_back(p);
            spans.push_back({"word", 4 * k + 1, 4 * k + 4, 1});
            sylls.push_back({"syllable", 4 * k + 1, 4 * k + 3, 1});
            sylls.push_back({"syllable", 4 * k + 3, 4 * k + 4, 1});
        }
        phones.push_back({"#", kFinalMs});
        spans.insert(spans.end(), sylls.begin(), sylls.end());
        ok = load(phones, spans);
        ok = ok && setSynthToCallback(dlangOf(rx), &collect, &samples) == 1;
        reserveRoom(samples, Sound::length(copies));
        klattField(fld::klatt::sr, kRate);
        doubleVar(g().synth_range_time, 10000);
        shortVar(g().output_file_number, 1);
        RuleGlobals &r = g();
        ptr(r.phrase_start, at[0]);
        ptr(r.f0_insert_ptr, at[0]);
        doubleVar(r.f0_insert_time, 0);
        doubleVar(r.f0_window, 400);
        doubleVar(r.tone_range_step, 0);
        for (VarStruct *v : {&r.word_syll_total, &r.chi_phrase_sylls}) shortVar(*v, 2);
        shortVar(r.phrase_word_count, 1);
        shortVar(r.word_stress_level, 2);
        shortVar(r.phrase_inton_class, r.phr_statement.sval);
        for (int k = 0; k < copies; k++)
            for (int s = 0; s < 2; s++) {
                RObj o = rxRightOf(rx, at[4 * k + (s ? 3 : 1)], stm::syllable);
                while (o && rxIsSync(o)) o = rxRightOf(rx, o, stm::syllable);
                rulixPutField(stm::syllable, fld::syllable::tone, TFLDS(o), kTones[s][0]);
                rulixPutField(stm::syllable, fld::syllable::f0level, TFLDS(o), kTones[s][1]);
            }
    }
    bool speak() {
        RuleGlobals &r = g();
        if (!rules) {
            VarStruct value{}, from{}, to{};
            univ::setShort(value, 1100);
            univ::setDouble(from, 0);
            univ::setDouble(to, Sound::length(copies));
            if (addStreamArraySsVal(rx, &r.track_F0, &value, &from, &to) != 0) return false;
        }
        double t = 0;
        for (int k = 0; k < copies; k++) {
            int b = 4 * k;
            ptr(r.chart_start, at[b]);
            ptr(r.sentence_start, at[b + 1]);
            ptr(r.word_start, at[b + 1]);
            ptr(r.word_end, at[b + 4]);
            ptr(r.sentence_end, at[b + 4]);
            ptr(r.phrase_end, at[b + 4]);
            const int syll[2][3] = {{1, 2, 3}, {3, 3, 4}};  // start, nucleus start, end
            t += kPauseMs;
            for (int s = 0; s < 2; s++) {
                ptr(r.syll_start, at[b + syll[s][0]]);
                ptr(r.nucleus_start, at[b + syll[s][1]]);
                ptr(r.acoustic_nuc_start, at[b + syll[s][1]]);
                ptr(r.syll_end, at[b + syll[s][2]]);
                ptr(r.nucleus_end, at[b + syll[s][2]]);
                ptr(r.acoustic_nuc_end, at[b + syll[s][2]]);
                shortVar(r.word_syll_count, s + 1);
                shortVar(r.phrase_syll_count, s + 1);
                shortVar(r.phrase_final_syll, s == 1 ? r.pf_syll_1.sval : 0);
                double len = s == 0 ? kNasalMs + kVowelMs : kVowelMs;
                doubleVar(r.syll_start_time, t);
                doubleVar(r.syll_end_time, t + len);
                t += len;
                if (rules && generateScToneEntry(rx) != 0) return false;
                if (generate_acoustic_vals(rx) != 0) return false;
            }
        }
        shortVar(r.input_end_reached, 1);
        VarStruct p = P(at[4 * copies]);
        return handle_pause(rx, &p) == 0;
    }
};

void run(benchmark::State &state, bool rules, bool synthesize) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Chinese s(n, rules);
            univ::setShort(s.g().tone_base, 1500);
            univ::setDouble(s.g().tone_base_step, 0);
            if (!synthesize) univ::setShort(s.g().skip_synthesis_a, 1);
            state.ResumeTiming();
            if (!s.ok || !s.speak()) state.SkipWithError("the passes failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(
        Sound::length(n) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ChineseRules(benchmark::State &state) {
    run(state, true, true);
}
void BM_ChineseRulesAlone(benchmark::State &state) {
    run(state, true, false);
}
void BM_StandIns(benchmark::State &state) {
    run(state, false, true);
}
void BM_StandInsAlone(benchmark::State &state) {
    run(state, false, false);
}

}  // namespace

BENCHMARK(BM_ChineseRules)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandIns)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChineseRulesAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandInsAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
