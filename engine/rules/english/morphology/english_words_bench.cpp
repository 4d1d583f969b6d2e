// English words through the word pipeline as built: the word-class pass of
// the morph analysis, then eng_symbolic_rules (the pronunciation pass, the
// dictionaries' phones, syllables, stress), over words read into one chart:
// half of them dictionary hits (roots, whole words, names), half misses
// (made-up words the letter rules will sound out). BM_Words/N runs N
// sentences of 20 words (1x, 10x, 100x), each in a chart of its own (the
// test rig reads one sentence at a time): words_per_s flat in N when the
// cost is linear. Beside it
// BM_BareLookups: the same words' bare actd_lookup calls (the root and
// word dictionaries), the floor under any analysis. BM_Sentences/N: the
// first N running-text sentences (1x, 10x, 100x) on the category rig, the
// category pass over each (the closed-class dictionary, the function and
// content words; with the disambiguation passes when the second argument
// BM_WordsLexicon, BM_SentencesLexicon: the same with the CMU lexicon on
// (its words found whole instead of by the rules). BM_LexiconFind/0 and /1:
// one look-up in the compiled table, a hit and a miss (made-up words and
// words longer than its longest key), per_lookup the time of one.
// is 1) and then eng_symbolic_rules over each of its words.
// BM_HomographSentences/N/P: N of a cycle of sentences whose homographs
// (dictionary keys and stress-set roots) stand as nouns, verbs and
// adjectives, the same way.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/morphology.h>
#include <rules_english/procedures.h>
#include <rulix/rulix_dict.h>
#include <rulix/rulix_scan.h>

#include "category_rig.h"
#include "front_test_util.h"

namespace {

const char *const kWords[] = {"again",   "zorpel",  "action",   "blicket",  "went",
                              "quandle", "paris",   "frobnitz", "people",   "snarvel",
                              "fertile", "glimbox", "alan",     "tremble",  "children",
                              "zavoom",  "answer",  "wibbly",   "football", "plorkish"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
// Inflected, derived and prefixed words (BM_AffixedWords): plurals,
// -ing, -ed, -est with the root's spelling restored, -ation, stacked and
// inner derivational endings (-ful-ness, -ity, -ive, -al, -y), a
// scientific, a medial, a number and two stacked prefixes, a name's
// ending, made-up roots among them.
const char *const kAffixed[kWordCount] = {
    "cities",       "boxes",       "making",     "stopped",  "happiest",
    "organization", "zorkisation", "hydroplane", "copied",   "judging",
    "hopefulness",  "activity",    "creative",   "arrival",  "sleepy",
    "hypertension", "undisputed",  "bilingual",  "tricolor", "ellsworth"};

std::string text(int n, const char *const *list) {
    std::string t;
    for (int i = 0; i < n; i++) t += std::string(i ? " " : "") + list[i % kWordCount];
    return t;
}

// The chart positions of each word's letters.
struct Words : univ_test::TextRig {
    std::vector<std::pair<int, int>> spans;
    std::vector<VarStruct> ends;
    explicit Words(int n, const char *const *list = kWords, bool lexicon = false)
        : TextRig(text(n, list)) {
        reinterpret_cast<EngineInstance *>(rx)->english_lexicon = lexicon ? 1 : 0;
        RuleGlobals &g = this->g();
        univ::setShort(g.current_language, g.lang_english.sval);
        univ::setShort(g.current_dialect, g.dialect_ga.sval);
        int at0 = 0;
        for (int i = 0; i < n; i++) {
            const int k = static_cast<int>(std::string(list[i % kWordCount]).size());
            spans.emplace_back(at0, at0 + k);
            at0 += k + 1;
        }
    }
};

// The words of one sentence in its chart (the rig reads one sentence of
// kWordCount words; 10x and 100x are 10 and 100 such sentences).
void analyse(Words &w) {
    RuleGlobals &g = w.g();
    // From the last word back: a root's spelling restored (an e put back)
    // moves the letters after it, never those before.
    for (auto it = w.spans.rbegin(); it != w.spans.rend(); ++it) {
        const auto &s = *it;
        w.range(s.first, s.second);
        for (VarStruct *v : {&g.word_start, &g.root_start})
            univ::setPtr(w.rx, *v, univ::ptrOf(w.a));
        for (VarStruct *v : {&g.word_end, &g.root_end}) univ::setPtr(w.rx, *v, univ::ptrOf(w.b));
        univ::setShort(g.gcat_pass, 1);
        univ::setShort(g.gcat_code, 1);
        analyze_morphs1(w.rx);
        univ::setShort(g.gcat_pass, 0);
        univ::setShort(g.gcat_code, 2);
        eng_symbolic_rules(w.rx, &w.a, &w.b);
    }
    for (VarStruct *v : {&g.word_start, &g.word_end, &g.root_start, &g.root_end})
        univ::setPtr(w.rx, *v, nullptr);
}

void runWords(benchmark::State &state, const char *const *list, bool lexicon = false) {
    const int sentences = static_cast<int>(state.range(0));
    int64_t words = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Words>> charts;
        for (int i = 0; i < sentences; i++)
            charts.push_back(std::make_unique<Words>(kWordCount, list, lexicon));
        state.ResumeTiming();
        for (auto &w : charts) analyse(*w);
        words += static_cast<int64_t>(sentences) * kWordCount;
        state.PauseTiming();
        charts.clear();
        state.ResumeTiming();
    }
    state.counters["words_per_s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}
void BM_Words(benchmark::State &state) {
    runWords(state, kWords);
}
void BM_AffixedWords(benchmark::State &state) {
    runWords(state, kAffixed);
}
void BM_WordsLexicon(benchmark::State &state) {
    runWords(state, kWords, true);
}

void BM_LexiconFind(benchmark::State &state) {
    static const char *const kHits[] = {"worcester",
                                        "people",
                                        "schwarzenegger",
                                        "answer",
                                        "hyundai",
                                        "tremble",
                                        "children",
                                        "don't"};
    static const char *const kMisses[] = {"zorpel",
                                          "blicket",
                                          "frobnitz",
                                          "snarvel",
                                          "glimbox",
                                          "pneumonoultramicroscopicsilicovolcanoconiosis",
                                          "wibbly",
                                          "plorkishness"};
    const char *const *list = state.range(0) == 0 ? kHits : kMisses;
    std::vector<std::string> keys(list, list + 8);
    int64_t n = 0;
    for (auto _ : state) {
        for (const std::string &k : keys) {
            cmu_lexicon::Reading r;
            benchmark::DoNotOptimize(cmu_lexicon::find(k.data(), k.size(), &r));
        }
        n += 8;
    }
    // Seconds per look-up (printed as a time per item).
    state.counters["per_lookup"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareLookups(benchmark::State &state) {
    const int sentences = static_cast<int>(state.range(0));
    Words w(kWordCount);
    int64_t words = 0;
    for (auto _ : state) {
        for (int i = 0; i < sentences; i++)
            for (const auto &s : w.spans) {
                w.range(s.first, s.second);
                lpta_rpta_loadp(w.rx, &w.a, &w.b);
                benchmark::DoNotOptimize(
                    actd_lookup(w.rx, dict_no::action::eng_words, nullptr, nullptr));
                lpta_rpta_loadp(w.rx, &w.a, &w.b);
                benchmark::DoNotOptimize(
                    actd_lookup(w.rx, dict_no::action::roots1a, nullptr, nullptr));
            }
        words += static_cast<int64_t>(sentences) * kWordCount;
    }
    state.counters["words_per_s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

// The running-text sentences, in their order.
std::vector<std::string> runningText() {
    std::vector<std::string> out;
    std::ifstream in(std::string(ENGLISH_DATA) + "/running_text.tsv");
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) out.push_back(line.substr(tab + 1));
    }
    return out;
}

// Homographs of the homograph dictionaries and stress sets, training words.
const char *const kHomographSentences[] = {
    "the record is here and they record it.",
    "the wind is cold but they wind the clock.",
    "the lead pipe will lead the way.",
    "they live in a live show.",
    "the object is near and they object to it.",
    "the estimate is high so they estimate again.",
    "he records the records in the project.",
    "close the door when you are close.",
    "the conflict is over and they conflict no more.",
    "the subject is new but they subject it to tests.",
};

// Second argument: the disambiguation passes (1) or not (0); the lexicon
// is on when `lexicon` is.
void runSentences(benchmark::State &state, const std::vector<std::string> &sentences, size_t n,
                  bool lexicon) {
    int64_t words = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<english_categories::Sentence>> charts;
        for (size_t i = 0; i < n; i++)
            charts.push_back(
                std::make_unique<english_categories::Sentence>(sentences[i % sentences.size()]));
        for (auto &c : charts)
            reinterpret_cast<EngineInstance *>(c->rx)->english_lexicon = lexicon ? 1 : 0;
        state.ResumeTiming();
        for (auto &s : charts) {
            s->run(state.range(1) == 1);
            RuleGlobals &g = s->g();
            univ::setShort(g.current_language, g.lang_english.sval);
            for (auto it = s->spans.rbegin(); it != s->spans.rend(); ++it) {
                s->range(it->first, it->second);
                eng_symbolic_rules(s->rx, &s->a, &s->b);
            }
            words += static_cast<int64_t>(s->spans.size());
        }
        state.PauseTiming();
        charts.clear();
        state.ResumeTiming();
    }
    state.counters["words_per_s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

void runRunningText(benchmark::State &state, bool lexicon) {
    static const std::vector<std::string> sentences = runningText();
    runSentences(
        state, sentences, std::min(sentences.size(), static_cast<size_t>(state.range(0))), lexicon);
}

void BM_Sentences(benchmark::State &state) {
    runRunningText(state, false);
}
void BM_SentencesLexicon(benchmark::State &state) {
    runRunningText(state, true);
}

void BM_HomographSentences(benchmark::State &state) {
    static const std::vector<std::string> sentences(std::begin(kHomographSentences),
                                                    std::end(kHomographSentences));
    runSentences(state, sentences, static_cast<size_t>(state.range(0)), false);
}

}  // namespace

BENCHMARK(BM_SentencesLexicon)->ArgsProduct({{1, 10, 100}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordsLexicon)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexiconFind)->Arg(0)->Arg(1);
BENCHMARK(BM_HomographSentences)
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sentences)->ArgsProduct({{1, 10, 100}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Words)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AffixedWords)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLookups)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
