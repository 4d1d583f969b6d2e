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
    RuleGlobals &g = *ruleGlobals(self);
    return p.run(action(run([&] {
                            fill(g, kM);
                            univ::setShort(g.con_AV, 50);
                        }),
                        call(insert_acoustic_vals), succeed()));
}
inline int soundNucleusVals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    namespace pn = val::phone_name;
    return p.run(
        test(scan_from(&g.seg_start, stm::phone), field_is(stm::phone, fld::phone::name, pn::e),
             run([&] { fill(g, kE); })),
        test(scan_from(&g.seg_start, stm::phone), field_is(stm::phone, fld::phone::name, pn::o),
             run([&] { fill(g, kO); })),
        action(run([&] {
                   univ::setShort(g.nuc_AV, 60);
                   univ::setShort(g.nuc_end_AV, 60);
               }),
               call(insert_acoustic_vals), succeed()));
}

inline int collect(int count, int32_t *samples, void *data) {
    auto *out = static_cast<std::vector<int32_t> *>(data);
    out->insert(out->end(), samples, samples + count);
    return 0;
}

struct Sound : Rig {
    std::vector<int32_t> samples;
    bool ok = false;
    int f0;  // tenths of Hz
    explicit Sound(bool female) : f0(female ? 2000 : 1100) {
        plugins.hook[hook::con_vals].chi = plug<&soundConVals>;
        plugins.hook[hook::nucleus_vals].chi = plug<&soundNucleusVals>;
        univ::setShort(g().skip_synthesis_a, 0);
        ok = load({{"#", kPauseMs}, {"m", kNasalMs}, {"e", kVowelMs}, {"o", kVowelMs},
                   {"#", kFinalMs}},
                  {{"word", 1, 4, 1}, {"syllable", 1, 3, 1}, {"syllable", 3, 4, 1}});
        ok = ok && setSynthToCallback(dlangOf(rx), &collect, &samples) == 1;
        klattField(fld::klatt::vocal_tract, female ? 1 : 0);
        klattField(fld::klatt::sr, kRate);
        RuleGlobals &r = g();
        ptr(r.sentence_start, at[1]);
        ptr(r.word_start, at[1]);
        ptr(r.word_end, at[4]);
        ptr(r.sentence_end, at[4]);
        ptr(r.phrase_start, at[0]);
        doubleVar(r.synth_range_time, 10000);
        shortVar(r.output_file_number, 1);
    }
    // Speaks the sentence; false when a pass failed.
    bool speak() {
        RuleGlobals &r = g();
        // The tone rules' stand-in: a flat F0 over the sentence.
        VarStruct value{}, from{}, to{};
        univ::setShort(value, f0);
        univ::setDouble(from, 0);
        univ::setDouble(to, kPauseMs + kNasalMs + 2 * kVowelMs + kFinalMs);
        if (addStreamArraySsVal(rx, &r.track_F0, &value, &from, &to) != 0) return false;
        const int syll[2][3] = {{1, 2, 3}, {3, 3, 4}};  // start, nucleus start, end
        double t = kPauseMs;
        for (int s = 0; s < 2; s++) {
            ptr(r.syll_start, at[syll[s][0]]);
            ptr(r.nucleus_start, at[syll[s][1]]);
            ptr(r.acoustic_nuc_start, at[syll[s][1]]);
            ptr(r.syll_end, at[syll[s][2]]);
            ptr(r.nucleus_end, at[syll[s][2]]);
            ptr(r.acoustic_nuc_end, at[syll[s][2]]);
            shortVar(r.word_syll_count, s + 1);
            double len = s == 0 ? kNasalMs + kVowelMs : kVowelMs;
            doubleVar(r.syll_start_time, t);
            doubleVar(r.syll_end_time, t + len);
            t += len;
            if (generate_acoustic_vals(rx) != 0) return false;
        }
        shortVar(r.input_end_reached, 1);
        VarStruct p = P(at[4]);
        return handle_pause(rx, &p) == 0;
    }
};

}  // namespace sound_test

#endif
