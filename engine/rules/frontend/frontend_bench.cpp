// Characters per second that the remaining-text entry reads into the chart
// (called until the link is used up), for texts of about 2,000, 20,000 and
// 200,000 characters (each sentence cut by forced synthesis), with and
// without the speech passes; beside it the token reader alone over the same
// text, the floor under any reader. Target: linear growth, at least 100,000
// characters per second.
#include <string>

#include <benchmark/benchmark.h>
#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <mandarin_module/tables.h>
#include <rules_universal/plugins.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_logio.h>

#include "rule_support.h"

namespace {

std::string text(size_t n) {
    static const char *words[] = {
        "ni", "hao", "shi", "jie", "wo", "men", "zhong", "guo", "ren", "de", "hello", "world"};
    std::string t;
    for (size_t i = 0; t.size() < n; i++) {
        if (!t.empty()) t += ' ';
        t += words[(i * 7) % 12];
        t += static_cast<char>('1' + i % 4);
    }
    return t;
}

int nothing(Rulix_This_Struct *, VarStruct *const *) {
    return 0;
}

// frontEndOnly: the word-level rules and the speech passes do nothing, so
// that the text front end and the sentence driver are measured alone.
struct Instance {
    RulePlugins plugins = *modulePlugins();
    Rulix_This_Struct *rx = rulix_new();
    explicit Instance(bool frontEndOnly = false) {
        rx->link->procs = moduleEntryProcs();
        if (frontEndOnly) {
            for (int s : {svc::create_chi_syllables,
                          svc::word_level_rules,
                          svc::phrase_level_rules,
                          svc::generate_durations,
                          svc::generate_intonation,
                          svc::generate_acoustic_vals,
                          svc::handle_pause})
                plugins.service[s] = nothing;
            rx->link->plugins = &plugins;
        }
        engsynStart(rx);
    }
    ~Instance() { rulix_delete(rx); }
};

// The remaining-text entry over the benchmark's text until the link is
// read, with the speech passes on or off.
void remainingText(benchmark::State &state, bool speech) {
    const std::string t = text(static_cast<size_t>(state.range(0)));
    Instance in;
    if (!speech) {
        RuleGlobals *g = ruleGlobals(in.rx);
        univ::setShort(g->output_mode, g->rule_no.sval);
    }
    for (auto _ : state) {
        engsynProcessRemaining(in.rx, t.c_str());
        while (dynaBufLength(in.rx->link->main_link->input) > 0)
            engsynProcessRemaining(in.rx, nullptr);
    }
    state.counters["chars_per_second"] = benchmark::Counter(
        static_cast<double>(t.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_RemainingTextIntoChart(benchmark::State &state) {
    remainingText(state, true);
}
BENCHMARK(BM_RemainingTextIntoChart)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

// The same with the speech passes off (the rules' output mode "rule no"):
// the text front end and the word-level rules alone.
void BM_TextRulesWithoutSpeech(benchmark::State &state) {
    remainingText(state, false);
}
BENCHMARK(BM_TextRulesWithoutSpeech)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

// Reference: the run time's token reader alone over the same link text.
void BM_TokenReaderAlone(benchmark::State &state) {
    const std::string t = text(static_cast<size_t>(state.range(0)));
    Instance in;
    int lf = vffind_lf(in.rx, "wordsin");
    VarStruct *v = &ruleGlobals(in.rx)->input_char.var;
    for (auto _ : state) {
        ulxLinkDataFromULX(in.rx->link->main_link, t.c_str());
        while (!univ::atInputEnd(in.rx, lf) && read_tvar(in.rx, lf, v) == 0) {}
    }
    state.counters["chars_per_second"] = benchmark::Counter(
        static_cast<double>(t.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenReaderAlone)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// ---- text front end: the normaliser over mixed text ----
// Pinyin, English, digits and punctuation (no sentence mark before the
// end, so one call normalises the whole text), characters as items per
// second. Target: at least 50,000 per second, per-character time at 100x
// within 1.5 times that at 1x.
std::string mixedText(size_t n) {
    static const char *parts[] = {"ni3",
                                  "hao3,",
                                  "the",
                                  "quick",
                                  "brown",
                                  "fox",
                                  "2026",
                                  "zhong1guo2",
                                  "(ok)",
                                  "3.14",
                                  "wo3men",
                                  "test-case"};
    std::string t;
    for (size_t i = 0; t.size() < n; i++) {
        if (!t.empty()) t += ' ';
        t += parts[(i * 5) % 12];
    }
    return t;
}

// All-Latin sentences as the romanizer hands them over (each word a group
// after its category mark): numbers, money, dates, times, codes and
// abbreviations for the English readers.
std::string latinText(size_t n) {
    static const char *sentences[] = {
        " `gFu.1_I   `gFu.3_was   `gFu.4_born   `gFu.2_in   `gFu.5_1990.",
        " `gFu.2_It   `gFu.5_costs   `gFu.5_$5.50   `gFu.5_today.",
        " `gFu.2_On   `gFu.8_December   `gFu.3_25,   `gFu.4_2020   `gFu.2_we   `gFu.3_met.",
        " `gFu.3_Dr.   `gFu.5_Smith   `gFu.5_lives   `gFu.2_on   `gFu.4_Main   `gFu.3_St.",
        " `gFu.4_Call   `gFu.5_(800)   `gFu.8_555-0123   `gFu.2_at   `gFu.5_10:30.",
        " `gFu.3_The   `gFu.3_FBI   `gFu.4_paid   `gFu.8_1234567   `gFu.3_and   `gFu.2_£3.",
        " `gFu.3_Add   `gFu.1_3   `gFu.3_1/2   `gFu.4_cups,   `gFu.1_5   `gFu.2_kg   `gFu.3_and   "
        "`gFu.4_21st   `gFu.6_place."};
    std::string t;
    for (size_t i = 0; t.size() < n; i++) t += sentences[i % 7];
    return t;
}

void normaliseText(benchmark::State &state, const std::string &t, bool frontEndOnly) {
    Instance in(frontEndOnly);
    for (auto _ : state) {
        engsynProcessRemaining(in.rx, t.c_str());
        while (dynaBufLength(in.rx->link->main_link->input) > 0)
            engsynProcessRemaining(in.rx, nullptr);
    }
    state.SetItemsProcessed(static_cast<int64_t>(t.size()) * state.iterations());
}

// The whole engine over the mixed text: front end, word-level rules,
// speech passes and synthesis.
void normaliseMixedText(benchmark::State &state, bool frontEndOnly) {
    normaliseText(state, mixedText(static_cast<size_t>(state.range(0))), frontEndOnly);
}

void BM_NormaliseMixedText(benchmark::State &state) {
    normaliseMixedText(state, false);
}
BENCHMARK(BM_NormaliseMixedText)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The text front end and the sentence driver alone over the same text (the
// later rules do nothing).
void BM_FrontEndAloneMixedText(benchmark::State &state) {
    normaliseMixedText(state, true);
}
BENCHMARK(BM_FrontEndAloneMixedText)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

// The text front end over the all-Latin sentences: the English number,
// money, date and abbreviation readers. Target as for the mixed text.
void BM_FrontEndAloneLatinText(benchmark::State &state) {
    normaliseText(state, latinText(static_cast<size_t>(state.range(0))), true);
}
BENCHMARK(BM_FrontEndAloneLatinText)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
// ---- end of the text front end block ----

}  // namespace

BENCHMARK_MAIN();
