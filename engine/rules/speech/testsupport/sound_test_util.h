// The first sound through the acoustic passes: a fixture sentence (a pause,
// a nasal, two vowels of 250 ms each in two syllables of one word, a final
// pause) whose Ms lengths come from its chart script, with test procedures
// for the language rules (the vowel and consonant targets, a flat F0), run
// through generate_acoustic_vals, handle_pause and the Klatt back end at
// 11025 Hz; the samples collected from the back end's sample callback.
#ifndef UNIVERSAL_SOUND_TEST_UTIL_H
#define UNIVERSAL_SOUND_TEST_UTIL_H

#include <klatt/synth_driver.h>

#include "acoustic_test_util.h"

namespace sound_test {

using namespace rk;
using acoustic_test::Rig;

struct Targets {
    int f1, f2, f3;
};
// The fixture's vowels "e" and "o" and its nasal "m".
constexpr Targets kE{500, 1800, 2500}, kO{450, 900, 2400}, kM{300, 1100, 2400};
constexpr int kPauseMs = 100, kNasalMs = 60, kVowelMs = 250, kFinalMs = 200;
constexpr int kRate = 11025;

inline void fill(RuleGlobals &g, const Targets &t) {
    univ::setShort(g.seg_F1_start, t.f1);
    univ::setShort(g.seg_F2_start, t.f2);
    univ::setShort(g.seg_F3_start, t.f3);
}

// The language rules' stand-ins: targets by the phone at seg_start.
inline int soundConVals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(run([&] {
                            fill(g, kM);
                            univ::setShort(g.con_AV, 50);
                        }),
                        call(insert_acoustic_vals),
                        succeed()));
}
inline int soundNucleusVals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    namespace pn = val::phone_name;
    return p.run(test(scan_from(&g.seg_start, stm::phone),
                      field_is(stm::phone, fld::phone::name, pn::e),
                      run([&] { fill(g, kE); })),
                 test(scan_from(&g.seg_start, stm::phone),
                      field_is(stm::phone, fld::phone::name, pn::o),
                      run([&] { fill(g, kO); })),
                 action(run([&] {
                            univ::setShort(g.nuc_AV, 60);
                            univ::setShort(g.nuc_end_AV, 60);
                        }),
                        call(insert_acoustic_vals),
                        succeed()));
}

inline int collect(int count, int32_t *samples, void *data) {
    auto *out = static_cast<std::vector<int32_t> *>(data);
    out->insert(out->end(), samples, samples + count);
    return 0;
}

// The room for ms of samples made and touched at once: a buffer growing
// while the benchmarks' clock runs costs fresh pages, the machine's cost.
inline void reserveRoom(std::vector<int32_t> &samples, double ms) {
    samples.resize(static_cast<size_t>(ms * kRate / 1000) + 4096);
    samples.clear();
}

// n sentences in a row of a pause and three phones, one word over the three
// in two syllables (the first two phones, the third), each with its leading
// pause and the last pause of the input after them; the samples collected.
struct Sentences : Rig {
    std::vector<int32_t> samples;
    bool ok = false;
    int copies;
    Sentences(int n, const char *const (&names)[3]) : copies(n) {
        univ::setShort(g().skip_synthesis_a, 0);
        std::vector<acoustic_test::Phone> phones;
        std::vector<acoustic_test::Span> words, sylls;
        for (int k = 0; k < copies; k++) {
            for (acoustic_test::Phone p : {acoustic_test::Phone{"#", kPauseMs},
                                           {names[0], kNasalMs},
                                           {names[1], kVowelMs},
                                           {names[2], kVowelMs}})
                phones.push_back(p);
            words.push_back({"word", 4 * k + 1, 4 * k + 4, 1});
            sylls.push_back({"syllable", 4 * k + 1, 4 * k + 3, 1});
            sylls.push_back({"syllable", 4 * k + 3, 4 * k + 4, 1});
        }
        phones.push_back({"#", kFinalMs});
        words.insert(words.end(), sylls.begin(), sylls.end());
        ok = load(phones, words);
        ok = ok && setSynthToCallback(dlangOf(rx), &collect, &samples) == 1;
        reserveSamples(copies);
        klattField(fld::klatt::sr, kRate);
        doubleVar(g().synth_range_time, 10000);
        shortVar(g().output_file_number, 1);
        ptr(g().phrase_start, at[0]);
    }
    // Milliseconds of speech.
    void reserveSamples(int n) { reserveRoom(samples, length(n)); }
    static double length(int n) { return n * (kPauseMs + kNasalMs + 2 * kVowelMs) + kFinalMs; }
    // The tone rules' stand-in: a flat F0 (tenths of Hz) over the input.
    bool flatF0(int f0) {
        VarStruct value{}, from{}, to{};
        univ::setShort(value, f0);
        univ::setDouble(from, 0);
        univ::setDouble(to, length(copies));
        return addStreamArraySsVal(rx, &g().track_F0, &value, &from, &to) == 0;
    }
    // The acoustic passes over the sentences as the sentence, word and
    // syllable passes leave the globals; sentence(b) adds to a sentence's
    // (b its first phone sync), syllable(s) to syllable s's before its
    // values (false stops). False when a pass failed.
    template <class Sentence, class Syllable>
    bool speakSentences(Sentence sentence, Syllable syllable) {
        RuleGlobals &r = g();
        double t = 0;
        for (int k = 0; k < copies; k++) {
            int b = 4 * k;
            ptr(r.chart_start, at[b]);
            ptr(r.sentence_start, at[b + 1]);
            ptr(r.word_start, at[b + 1]);
            ptr(r.word_end, at[b + 4]);
            ptr(r.sentence_end, at[b + 4]);
            sentence(b);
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
                double len = s == 0 ? kNasalMs + kVowelMs : kVowelMs;
                doubleVar(r.syll_start_time, t);
                doubleVar(r.syll_end_time, t + len);
                t += len;
                if (!syllable(s)) return false;
                if (generate_acoustic_vals(rx) != 0) return false;
            }
        }
        // The next sentence's leading pause is written with it; the last
        // pause is the end of the input.
        shortVar(r.input_end_reached, 1);
        VarStruct p = P(at[4 * copies]);
        return handle_pause(rx, &p) == 0;
    }
};

// The fixture sentence, or that many in a row.
struct Sound : Sentences {
    int f0;  // tenths of Hz
    explicit Sound(bool female, int n = 1)
        : Sentences(n, {"m", "e", "o"}), f0(female ? 2000 : 1100) {
        plugins.hook[hook::con_vals].chi = plug<&soundConVals>;
        plugins.hook[hook::nucleus_vals].chi = plug<&soundNucleusVals>;
        klattField(fld::klatt::vocal_tract, female ? 1 : 0);
    }
    // Speaks the sentences; false when a pass failed.
    bool speak() {
        return flatF0(f0) && speakSentences([](int) {}, [](int) { return true; });
    }
};

}  // namespace sound_test

#endif
