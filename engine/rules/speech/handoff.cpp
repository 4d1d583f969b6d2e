// The hand-off to the synthesizer: the constant settings of the word's
// voice (set_klattparms, set_num_formants) and the call that synthesizes
// one stretch of the chart.
#include <klatt/rule_calls.h>

#include "speech_passes2.h"

using namespace univ;
using namespace rk;

namespace {

// The static Klatt values and the overall gain, first matching row.
enum class KlattCond { small_head_female, three_formants, vocal_tract_1, any };
// A row is applied whole, except that a negative b5f leaves synth_b5f at whatever value it already
// had. The first two rows rely on this.
struct KlattRow {
    KlattCond cond;
    double b3f, b4f, b5f;  // b5f below 0: unchanged
    double df1, btz, overall_gain;
};
// Order matters, because the search stops at the first match. A small-head female voice also has
// vocal_tract 1, so its row must stand before the vocal_tract_1 row or it would never be used. The
// any row must stay last; it guarantees that some row matches.
constexpr KlattRow kKlattRows[] = {
    {KlattCond::small_head_female, 1000, 1000, -1, 0, 90, 5},
    {KlattCond::three_formants, 1000, 1000, -1, 100, 15, 7},
    {KlattCond::vocal_tract_1, 350, 500, 500, 0, 90, 3},
    {KlattCond::any, 350, 500, 500, 0, 90, 4},
};

// Reads small_head_female and num_formants from the globals, so both must be settled for the
// current voice before the table is searched.
bool holds(RuleGlobals &g, KlattCond c) {
    switch (c) {
    case KlattCond::small_head_female:
        return sv(g.small_head_female) == 1;
    case KlattCond::three_formants:
        return sv(g.num_formants) == 3;
    case KlattCond::vocal_tract_1:
        return klattField(g, fld::klatt::vocal_tract) == 1;
    case KlattCond::any:
        break;
    }
    return true;
}

}  // namespace

// A nonzero formant_request is taken as it stands. With 0 the head size decides: 30 or less gives
// 4 for vocal_tract 0, while for vocal_tract 1 the bound is 40. Other vocal_tract values without a
// request leave num_formants unchanged here.
int set_num_formants(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    auto tract = [&] { return klattField(g, fld::klatt::vocal_tract); };
    auto head = [&] { return klattField(g, fld::klatt::hed_size); };
    return p.run_through(
        test(is_ne(&g.formant_request, 0), put(&g.num_formants, &g.formant_request)),
        test(is_eq(&g.formant_request, 0), when([&] { return tract() == 0; }), run([&] {
                 setShort(g.num_formants, head() <= 30 ? 4 : 5);
             })),
        test(is_eq(&g.formant_request, 0), when([&] { return tract() == 1; }), run([&] {
                 setShort(g.num_formants, head() <= 40 ? 4 : 5);
             })),
        test(when([&] { return klattField(g, fld::klatt::sr) == 8000; }), run([&] {
                 // Applies to a requested count as well. A head size of 30 with vocal_tract 0
                 // gives 4 above and 3 here, which then selects the three_formants row in
                 // set_klattparms.
                 int n = sv(g.num_formants);
                 setShort(g.num_formants, n > 2 ? n - 1 : 3);
             })));
}

int set_klattparms(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    auto tract = [&] { return klattField(g, fld::klatt::vocal_tract); };
    return p.run_through(
        action(run([&] {
            setShort(g.synth_sample_rate, klattField(g, fld::klatt::sr));
            // The defaults are written first because the next test changes them only for
            // vocal_tract 1; without the reset, a flag from the previous voice would survive.
            setShort(g.small_head_female, 0);
            setShort(g.voice_sex, sv(g.sex_male));
        })),
        test(when([&] { return tract() == 1; }), run([&] {
                 setShort(g.voice_sex, sv(g.sex_female));
                 // The bound is strict: a head size of 30 does not count as small.
                 if (klattField(g, fld::klatt::hed_size) < 30) setShort(g.small_head_female, 1);
             })),
        test(call(set_num_formants)),
        action(run([&] {
            setShort(g.synth_gain_factor, klattField(g, fld::klatt::gain_fac));
            for (const KlattRow &r : kKlattRows) {
                if (!holds(g, r.cond)) continue;
                setDouble(g.synth_b3f, r.b3f);
                setDouble(g.synth_b4f, r.b4f);
                if (r.b5f >= 0) setDouble(g.synth_b5f, r.b5f);
                setDouble(g.synth_df1, r.df1);
                setDouble(g.synth_btz, r.btz);
                setDouble(g.synth_overall_gain, r.overall_gain);
                break;
            }
            // Adds a quarter for each point of gain factor above 100 and takes it off below. With
            // the any row, a factor of 120 gives 4 + 20 * 0.25 = 9. The loop must come first: it
            // stores a fresh base, so the correction does not pile up over calls.
            setDouble(g.synth_overall_gain,
                      dv(g.synth_overall_gain) + (sv(g.synth_gain_factor) - 100) * 0.25);
            setDouble(g.synth_aspiration_gain, 6);
            int t = tract();
            setDouble(g.synth_voicing_gain, t == 1 ? -3 : -5);
            setDouble(g.synth_frication_gain, t == 0 || t == 2 ? 0 : t == 1 ? -7 : -10);
            setDouble(g.synth_volume,
                      rulixGetFieldDouble(
                          stm::klatt, fld::klatt::PSgain, rxTokenVarArea(&g.word_klatt.var)));
        })));
}

// An empty range, with equal start and end times, succeeds without calling the synthesizer.
int callInternalSynthesizer(Rulix_This_Struct *self, V *code, V *from, V *to, V *start, V *end,
                            V *hold) {
    (void)from;  // the range's times say what is synthesized
    (void)to;
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Double s(p, start), e(p, end);
    // Each number is passed directly before the synth_ value it belongs to, and the 0 follows the
    // last pair. Keep the pairs together and the 0 at the end when changing the argument list.
    Num df1(12), btz(35), b3f(47), b4f(48), b5f(49), close(0);
    return p.run(test(equal(s, e), succeed()),
                 test(T(callSynthesizeArray,
                        code,
                        start,
                        end,
                        hold,
                        &g.synth_range_time,
                        &g.synth_sample_rate,
                        &g.synth_frame_period,
                        &g.num_formants,
                        &g.synth_overall_gain,
                        &g.synth_aspiration_gain,
                        &g.synth_frication_gain,
                        &g.synth_voicing_gain,
                        &g.synth_volume,
                        df1.v(),
                        &g.synth_df1,
                        btz.v(),
                        &g.synth_btz,
                        b3f.v(),
                        &g.synth_b3f,
                        b4f.v(),
                        &g.synth_b4f,
                        b5f.v(),
                        &g.synth_b5f,
                        close.v()),
                      succeed()));
}

// PhonemeIndex runs even when synthesis is skipped, and since it is optional its failure does not
// stop the procedure. Either skip flag being nonzero ends with success, so callers cannot tell a
// skipped range from a synthesized one.
int synthesizeRange(Rulix_This_Struct *self, V *code, V *from, V *to, V *start, V *end, V *hold) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(opt(call(PhonemeIndex, from, to))),
                 test(alt(is_ne(&g.skip_synthesis_a, 0), is_ne(&g.skip_synthesis_b, 0)), succeed()),
                 test(call(callInternalSynthesizer, code, from, to, start, end, hold), succeed()));
}

// Ignores its argument and just succeeds, so a rule that calls it carries on.
int print_F_trans(Rulix_This_Struct *self, V *value) {
    (void)value;
    Proc p(self, {});
    return p.run(action(succeed()));
}

int print_streamarrays_from_rulix(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
