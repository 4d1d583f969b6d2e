// Bytes as a chart of phones and voice settings: each syllable of two
// phones goes through the duration pass and an F0 target, with speeds,
// stresses, pause kinds and the voice's range taken from the bytes.
// Whatever the chart, no pass may raise a rule error, no Ms stretch may be
// negative, and the chart stays sound.
#include <cstddef>
#include <cstdint>

#include <ulxfuzz.h>

#include "speech_test_util.h"

namespace {

using namespace speech_test;

struct Bytes {
    const uint8_t *p;
    size_t n;
    int next() {
        if (!n) return 0;
        n--;
        return *p++;
    }
};

// After each pass: no rule error. The whole chart is checked once a
// syllable's passes are through (a check after every pass took a third of
// the target's time; a pass that breaks the chart still shows, or makes a
// later pass fault under the sanitizers).
void check(Speech &r, const char *what) {
    if (rulixErrorThrown(r.rx)) ulxfuzz::fail("speech_passes", what);
}
void checkChart(Speech &r) {
    char msg[200];
    if (!chart_check(r.rx, msg, sizeof msg)) ulxfuzz::fail("speech_passes", msg);
    for (int v : r.msTokens())
        if (v < 0) ulxfuzz::fail("speech_passes", "a negative Ms stretch");
}

}  // namespace

ULXFUZZ_RULE_TARGET_FLAGS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Bytes in{data, size};
    // One instance for every input, reset as the flush entry resets it.
    static Speech r;
    if (!r.rx || !r.started) return 0;
    if (!r.restart()) ulxfuzz::fail("speech_passes", "the restart failed");
    RuleGlobals &g = r.g();
    static const int names[] = {val::phone_name::t,
                                val::phone_name::a,
                                val::phone_name::n,
                                val::phone_name::m,
                                val::phone_name::u_hash};
    static const int manners[] = {-1,
                                  val::phone_manner_of_artic::VC,
                                  val::phone_manner_of_artic::AP,
                                  val::phone_manner_of_artic::nas};
    unsigned char *k = rxTokenVarArea(&g.word_klatt.var);
    rulixPutField(stm::klatt, fld::klatt::Rangeval, k, in.next() * 2 - 100);
    rulixPutField(stm::klatt, fld::klatt::BDeclnScale, k, in.next() % 2 ? -9999 : in.next() * 8);
    rulixPutFieldDouble(stm::klatt, fld::klatt::Midline, r.klatt(g.next_klatt), in.next() * 10.0);
    int sylls = 1 + in.next() % 12;
    std::vector<Ph> phones;
    for (int i = 0; i < 2 * sylls; i++) {
        int b = in.next();
        phones.push_back(Ph{names[b % 5],
                            b & 0x20 ? -1 : in.next() * 4,
                            manners[(b >> 3) % 4],
                            in.next(),
                            b >> 7,
                            (b >> 6) & 1,
                            (b & 0x40) ? 2 : -1});
    }
    r.phones(phones);
    for (int i = 0; i < sylls; i++) {
        r.token(stm::syllable, 2 * i, 2 * i + 2, in.next() % 2);
        RObj w = r.token(stm::word, 2 * i, 2 * i + 2, i + 1);
        r.field(stm::word, w, fld::word::stress_level, in.next() % 5 - 1);
    }
    r.token(stm::inton_phr, 0, 2 * sylls);
    r.ptr(g.sentence_start, r.at[0]);
    r.ptr(g.sentence_end, r.at[2 * sylls]);
    r.ptr(g.chart_start, r.at[0]);
    r.ptr(g.time_ref, r.at[0]);
    r.ptr(g.phrase_start, r.at[0]);
    r.ptr(g.phrase_end, r.at[2 * sylls]);
    univ::setShort(g.input_exhausted, in.next() % 2);
    g.pause_scale.value.l = in.next();
    for (int i = 0; i < sylls; i++) {
        RObj s = r.at[2 * i], v = r.at[2 * i + 1], e = r.at[2 * i + 2];
        r.ptr(g.syll_start, s);
        r.ptr(g.syll_end, e);
        r.ptr(g.word_start, s);
        r.ptr(g.word_end, e);
        r.ptr(g.syll_word_end, e);
        r.ptr(g.nucleus_start, v);
        r.ptr(g.nucleus_end, e);
        univ::setDouble(g.word_speed, in.next() * 70.0);
        univ::setDouble(g.next_word_speed, in.next() * 70.0);
        univ::setDouble(g.nucleus_dur, in.next() * 3.0);
        univ::setShort(g.current_language,
                       in.next() % 2 ? g.lang_english.sval : g.lang_chinese.sval);
        univ::setShort(g.word_syll_count, 1);
        univ::setShort(g.phrase_syll_count, i + 1);
        univ::setShort(g.word_final_syll, g.rule_true.sval);
        univ::setShort(g.syll_stress, in.next() % 2);
        generate_durations(r.rx);
        check(r, "generate_durations");
        distribute_nucdur(r.rx);
        check(r, "distribute_nucdur");
        generate_intonation(r.rx);
        check(r, "generate_intonation");
        VarStruct p = r.P(in.next() % 2 ? v : s), pos = S(in.next() - 20),
                  level = S(in.next() * 2 - 100);
        insert_f0(r.rx, &p, &pos, &level);
        check(r, "insert_f0");
        r.ptr(g.time_ref, ptrOf(g.syll_end));
        univ::setDouble(g.time_ref_ms, g.syll_end_time.value.d);
        checkChart(r);
    }
    return 0;
}
