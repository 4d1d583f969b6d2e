// The Chinese tone contour: each syllable's base line value (a line
// declining over the phrase, with the cases of tone, stress, position,
// questions and foreign words), two anchors in time, and up to three F0
// targets from the syllable's pitch code, as F0 tokens of the chart and as
// points of the F0 track. Values are tenths of a hertz; every conversion to
// a 16-bit value truncates toward zero.
#include <cmath>

#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_time.h>

#include "tone_contour.h"

using namespace rk;

namespace {

namespace L = chinese::L::tone;
namespace F = chinese::F::tone;
constexpr int kPhone = stm::phone;
constexpr int kSyll = stm::syllable;

double voiceDouble(TokenVar &tv, int f) {
    return rulixGetFieldDouble(stm::klatt, f, rxTokenVarArea(tv.ptr()));
}
int32_t voiceShort(TokenVar &tv, int f) {
    return rulixGetField(stm::klatt, f, rxTokenVarArea(tv.ptr()));
}

// The levels of a pitch code (a service of the sandhi rules).
int getToneLevel(Rulix_This_Struct *self, VarStruct *code, VarStruct *s, VarStruct *m,
                 VarStruct *e) {
    return callService(self, svc::get_tone_level, {code, s, m, e});
}

// An F0 token holding the value, from `at` to a new sync right of it whose
// time point is also one of Ms (a later point of the same Ms stretch then
// lies right of it).
int insertF0Token(Rulix_This_Struct *self, VarStruct *at_arg, VarStruct *value_arg) {
    Proc p(self, {});
    Ptr at(p, at_arg), end(p);
    Short value(p, value_arg);
    // No position (a syllable without a nucleus, as an English one before
    // its durations): no target, and the syllable's rule fails.
    return p.run(
        test(not_null(at),
             alt(seq(left_at(at), scan_right(stm::F0)), seq(left_at(at), project(stm::F0))),
             left_at(at),
             insert_after(stm::F0, value),
             store_right(end),
             left_at(end),
             project(stm::Ms),
             succeed()));
}

// No word of the sentence is Chinese.
int sentenceAllForeign(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p);
    Short chinese_word(p);
    auto chinese_at = [&] {
        return test(token_at(w, stm::word),
                    field_is(stm::word, fld::word::forgn, val::word_forgn::not_yes),
                    put_i(chinese_word, 1));
    };
    return p.run(action(put(w, &g.sentence_start), put_i(chinese_word, 0)),
                 chinese_at(),
                 forall_to(w, &g.sentence_end, rightward(stm::word), chinese_at()),
                 action(put(w, &g.sentence_end)),
                 chinese_at(),
                 test(is_eq(chinese_word, 0), succeed()));
}

}  // namespace

int get_tone_value(Rulix_This_Struct *self, VarStruct *level, VarStruct *base, VarStruct *index,
                   VarStruct *result) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(run([&] {
        double b = base->sval;
        int tract = voiceShort(g.word_klatt, fld::klatt::vocal_tract);
        int k = tract == 1 ? (b <= 2000 ? 15 : 13) : (b > 2000 ? 12 : 14);
        double r = k * g.f0_window.value.d / 10 / std::exp(index->sval * g.tone_range_step.value.d);
        // No range: every level is the base (0 x ln 0 is never taken).
        if (!(r > 0)) {
            setShort(*result, b);
            return;
        }
        int stretch = voiceShort(g.word_klatt, fld::klatt::stretch_fac);
        if (stretch < 40) {
            r *= 0.7;
            b = std::trunc(b + 4 * r / 10);
        } else if (stretch < 60) {
            r *= 0.8;
            b = std::trunc(b + 3 * r / 10);
        } else if (stretch < 80) {
            r *= 0.9;
            b = std::trunc(b + 2 * r / 10);
        }
        // Levels 0 and 5 lie exactly 100 and R above the base: the exponent's
        // rounding would put R - 1e-13 there, truncated a whole unit lower.
        int a = level->sval;
        double above = std::exp(((5 - a) * std::log(100.0) + a * std::log(r)) / 5);
        setShort(*result, b + std::trunc(above + 1e-9));
    })));
}

int do_f0_stmarray_insertion(Rulix_This_Struct *self, VarStruct *value, VarStruct *position) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, position);
    Short v(p, value);
    Long d(p);
    Double t(p);
    // Times run from the sentence start: the last point's time plus the Ms
    // length from its position. A length that is undefined counts 0, as in
    // a duration expression: after the first sentence the chart's first
    // sync, where the time starts, is linked to the next sentence's first
    // phone at the same place with no Ms token between, and skipping the
    // point there lost every start target of a later sentence.
    return p.run_through(action(put_l(d, 0),
                                opt(length_along(stm::Ms, &g.f0_insert_ptr, at, d)),
                                run([&] { t.v()->value.d = g.f0_insert_time.value.d + d.value(); }),
                                call_ignoring(addStreamArrayPtVal,
                                              &g.track_F0,
                                              v,
                                              t,
                                              &g.track_code_1,
                                              static_cast<VarStruct *>(nullptr)),
                                put(&g.f0_insert_time, t),
                                put(&g.f0_insert_ptr, at)));
}

int chi_word_stress_tone(Rulix_This_Struct *self, VarStruct *value) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(run([&] {
        int level = g.word_stress_level.sval;
        int f = level < 0 ? 80 : level <= 1 ? 95 : level == 2 ? 100 : level == 3 ? 110 : 120;
        setShort(*value, std::trunc(value->sval * f / 100.0));
    })));
}

int chi_quest_syll_tone(Rulix_This_Struct *self, VarStruct *value) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short tone(p);
    return p.run_through(test(equal(&g.phrase_inton_class, &g.phr_interrogative),
                              equal(&g.phrase_final_syll, &g.pf_syll_1),
                              no(seq(scan_from(&g.word_start, kPhone), lit(L::phone_u_m_u_a))),
                              field_at(&g.syll_start, kSyll, fld::syllable::tone, tone),
                              is_eq(tone, 3),
                              run([&] { setShort(*value, value->sval - 150); })));
}

int chi_exclaim_word_tone(Rulix_This_Struct *self, VarStruct *value) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short cat(p);
    return p.run_through(test(equal(&g.phrase_inton_class, &g.phr_exclamative),
                              field_at(&g.word_start, stm::word, fld::word::category, cat),
                              is_eq(cat, val::word_category::adv),
                              run([&] { setShort(*value, value->sval + 100); })));
}

int generate_sc_tone(Rulix_This_Struct *self, VarStruct *base_arg, VarStruct *step_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short top(p, base_arg), S(p), T(p), N(p), tone(p), stress(p), code(p), Ls(p), Lm(p), Le(p),
        Fv(p), cat(p), k(p);
    Double step(p, step_arg);
    Ptr P1(p), P2(p), Pm(p), x(p), y(p), mid(p);
    Long d(p), off(p);
    // The declined base D(x) = TOP / e^(x STEP).
    auto D = [&](double at) { return std::trunc(top.value() / std::exp(at * step.v()->value.d)); };
    auto base_at = [&](auto at) { return run([&, at] { setShort(*T.v(), D(at())); }); };
    auto dS = [&] { return static_cast<double>(S.value()); };
    auto dHalf = [&] { return 0.5 * N.value(); };
    auto dQuarter = [&] { return 0.25 * N.value(); };
    auto dThird = [&] { return N.value() / 3.0; };
    auto tone_is = [&](int t) { return is_eq(tone, t); };
    auto ends = [&] { return equal(&g.phrase_final_syll, &g.pf_syll_1); };
    auto question = [&] { return equal(&g.phrase_inton_class, &g.phr_interrogative); };
    auto open_end = [&] { return alt(no(ends()), equal(&g.phrase_inton_class, &g.chi_dun_class)); };
    auto s_above = [&](auto h) { return when([&, h] { return S.value() > h(); }); };
    auto s_below = [&](auto h) { return when([&, h] { return S.value() < h(); }); };
    auto h2 = [&] { return static_cast<int>(std::trunc(N.value() * 0.5)); };
    auto h4 = [&] { return static_cast<int>(std::trunc(N.value() * 0.25)); };
    auto scaled = [&](VarStruct *from, int num, int den) {
        return run(
            [&, from, num, den] { setShort(*T.v(), std::trunc(from->sval * num / double(den))); });
    };
    auto tract = [&](int v) {
        return when([&, v] { return voiceShort(g.word_klatt, fld::klatt::vocal_tract) == v; });
    };
    auto prev_tone = [&](int t) {
        return seq(is_gt(&g.word_syll_count, 1),
                   token_left_of(&g.syll_start, kSyll),
                   read_field(kSyll, fld::syllable::tone, k),
                   is_eq(k, t));
    };
    // The letters of the phrase up to the end of this syllable hold l; the
    // scan after it, x its end, y its start.
    auto letters_hold = [&](const Lit &l) {
        return seq(scan_from(&g.phrase_start, stm::inp),
                   find(l),
                   scan_position(x),
                   alt(same_position(x, &g.syll_end, stm::inp), left_of(x, &g.syll_end, stm::inp)));
    };
    return p.run(
        action(put_i(&g.tone_track_value, 0),
               put_i(Lm, 0),
               put_i(tone, 0),
               put_i(stress, 0),
               put_i(code, 0),
               opt(field_at(&g.syll_start, kSyll, fld::syllable::tone, tone)),
               opt(field_at(&g.syll_start, kSyll, fld::syllable::name, stress)),
               opt(field_at(&g.syll_start, kSyll, fld::syllable::f0level, code)),
               run([&] {
                   setShort(*S.v(), g.phrase_syll_count.sval - 1);
                   setShort(*N.v(), g.chi_phrase_sylls.sval);
               })),
        // A foreign word is raised, unless it is a phrase by itself or the
        // whole sentence is foreign.
        test(is_eq(&g.foreign_unit, 1),
             no(seq(token_at(&g.word_start, stm::inton_phr, y),
                    same_position(y, &g.word_end, kPhone))),
             no(call(sentenceAllForeign)),
             run([&] { setShort(*top.v(), std::trunc(top.value() * 12 / 10.0)); })),
        // The kept base.
        action(
            alt(seq(is_ge(&g.phrase_word_count, 5),
                    is_le(&g.word_syll_total, 2),
                    is_ge(&g.word_stress_level, 2),
                    is_gt(&g.prev_syll_base, 0),
                    is_gt(stress, 0),
                    is_gt(tone, 0),
                    is_gt(&g.word_syll_count, 1),
                    alt(seq(alt(no(ends()), question()), put(T, &g.prev_syll_base)), base_at(dS))),
                seq(is_eq(&g.phrase_word_count, 1),
                    is_le(&g.word_syll_total, 4),
                    is_gt(&g.prev_syll_base, 0),
                    is_eq(stress, 1),
                    tone_is(1),
                    put(T, &g.prev_syll_base)),
                base_at(dS))),
        // Tone and position.
        test(alt(seq(tone_is(1), is_gt(stress, 0), open_end(), s_above(h2), base_at(dHalf)),
                 seq(tone_is(1), is_eq(stress, 0), s_below(h2), base_at(dHalf)),
                 seq(tone_is(3), is_eq(stress, 0), s_below(h4), base_at(dQuarter)),
                 seq(tone_is(3), is_gt(stress, 0), open_end(), s_below(h2), base_at(dHalf)),
                 seq(tone_is(4),
                     is_gt(stress, 0),
                     is_gt(&g.word_stress_level, 1),
                     is_le(top, 2699),
                     opt(alt(seq(prev_tone(1), scaled(&g.prev_syll_base, 11, 10)),
                             seq(prev_tone(4), scaled(&g.prev_syll_base, 9, 10)),
                             seq(open_end(), s_above(h2), base_at(dQuarter))))),
                 seq(is_eq(&g.foreign_unit, 1),
                     is_gt(&g.word_stress_level, 0),
                     no(ends()),
                     s_above(h2),
                     base_at(dHalf)))),
        // Phrase-initial syllables start from the phrase's base.
        test(alt(is_eq(&g.chi_single_syll_sentence, 1),
                 seq(is_eq(&g.phrase_word_count, 1),
                     is_eq(&g.word_syll_total, 1),
                     scan_left_from(&g.syll_end, kPhone),
                     lit(L::phone_u_n_N1)),
                 seq(alt(tone_is(1), tone_is(3), tone_is(4)), is_eq(&g.phrase_syll_count, 1))),
             alt(seq(tract(1), alt(tone_is(1), tone_is(4)), scaled(top.v(), 7, 10)),
                 scaled(top.v(), 8, 10))),
        // Questions: a particle, a question word or pronoun, else the end.
        test(question(),
             alt(seq(alt(seq(scan_left_from(&g.phrase_end, kPhone),
                             pass_token(),
                             pass_token(),
                             pass_token(),
                             pass_token(),
                             scan_position(x),
                             scan_from(x, kPhone),
                             lit(L::phone_u_S_u_R),
                             scan_position(mid),
                             lit(L::phone_u_m_u_a),
                             at_end(&g.phrase_end),
                             alt(same_position(mid, &g.syll_end, kPhone),
                                 left_of(mid, &g.syll_end, kPhone))),
                         seq(scan_from(&g.syll_start, stm::inp),
                             alt(lit(L::ma0), lit(L::ne0)),
                             at_end(&g.phrase_end))),
                     base_at(dThird)),
                 seq(ends(), letters_hold(L::shen2me0), base_at(dThird)),
                 seq(ends(),
                     letters_hold(L::shei2),
                     opt(scan_left_from(x, stm::inp),
                         pass_token(),
                         pass_token(),
                         pass_token(),
                         pass_token(),
                         pass_token(),
                         scan_position(y),
                         token_at(y, stm::word),
                         read_field(stm::word, fld::word::category, cat),
                         is_eq(cat, val::word_category::pro),
                         base_at(dThird))),
                 seq(ends(),
                     alt(seq(tone_is(4), scaled(top.v(), 9, 10)), scaled(top.v(), 75, 100))))),
        // Extreme voices.
        test(when([&] {
                 return voiceDouble(g.voice_settings, fld::klatt::Midline) > 4000 &&
                        (voiceShort(g.voice_settings, fld::klatt::Rangeval) > 90 ||
                         voiceDouble(g.voice_settings, fld::klatt::PSgain) > 2.25);
             }),
             scaled(T.v(), 7, 10)),
        action(put(&g.prev_syll_base, T)),
        // Anchors: the syllable's start where the voicing begins with it,
        // else the nucleus; the end after a nasal coda, else the nucleus end;
        // a glide before the start in the syllable joins it.
        action(
            alt(seq(alt(seq(scan_from(&g.phrase_start, kPhone), first_symbol<F::initials>()),
                        seq(scan_from(&g.syll_start, kPhone),
                            field_is(kPhone, fld::phone::class_, val::phone_class::vow))),
                    put(P1, &g.syll_start)),
                put(P1, &g.nucleus_start)),
            alt(seq(left_of(&g.nucleus_end, &g.syll_end, kPhone),
                    scan_from(&g.nucleus_end, kPhone),
                    field_is(kPhone, fld::phone::manner_of_artic, val::phone_manner_of_artic::nas),
                    put(P2, &g.syll_end)),
                put(P2, &g.nucleus_end))),
        test(left_of(&g.syll_start, P1, kPhone),
             token_left_of(P1, kPhone, x),
             field_is(kPhone, fld::phone::class_, val::phone_class::glide),
             put(P1, x)),
        // Levels.
        action(opt(call(getToneLevel, code, Ls, Lm, Le))),
        test(is_eq(&g.foreign_unit, 1),
             alt(seq(tone_is(1), is_eq(stress, 1), put_i(Ls, 1), put_i(Lm, 3)),
                 seq(tone_is(1), is_eq(stress, 2), put_i(Ls, 0), put_i(Lm, 1)),
                 seq(put_i(Ls, 0), put_i(Lm, 0)))),
        // The start target: failing to place it fails the syllable.
        action(alt(seq(is_eq(Ls, 0), put(Fv, T)), call_ignoring(get_tone_value, Ls, T, S, Fv)),
               call_ignoring(chi_word_stress_tone, Fv),
               call_ignoring(chi_quest_syll_tone, Fv),
               call_ignoring(chi_exclaim_word_tone, Fv)),
        action(alt(call(insertF0Token, P1, Fv), fail()),
               call_ignoring(do_f0_stmarray_insertion, Fv, P1)),
        // The middle target, dropped when its offset is 0 or it cannot be placed.
        test(alt(is_gt(code, 100), is_gt(Lm, 0)),
             call_ignoring(get_tone_value, Lm, T, S, Fv),
             call_ignoring(chi_word_stress_tone, Fv),
             call_ignoring(chi_quest_syll_tone, Fv),
             call_ignoring(chi_exclaim_word_tone, Fv),
             length_along(stm::Ms, P1, P2, d),
             // One offset, no alternatives to come back to when it is 0.
             run([&] {
                 int tenths = Ls.value() == Lm.value()               ? 4
                              : g.foreign_unit.sval == 1             ? 1
                              : g.chi_single_syll_sentence.sval == 1 ? 6
                                                                     : 7;
                 off.v()->value.l = tenths * d.value() / 10;
             }),
             is_gt(off, 0),
             point_along(stm::Ms, P1, off, Pm),
             call(insertF0Token, Pm, Fv),
             call_ignoring(do_f0_stmarray_insertion, Fv, Pm)),
        // The end target: a first tone rises a little past its last value
        // (more at the end of a question).
        action(alt(
            seq(tone_is(1),
                is_eq(&g.foreign_unit, 0),
                put_i(&g.tone_track_value, 30),
                alt(seq(question(), ends(), run([&] { setShort(*Fv.v(), Fv.v()->sval + 150); })),
                    run([&] { setShort(*Fv.v(), Fv.v()->sval + 50); }))),
            seq(alt(seq(is_eq(&g.foreign_unit, 0), call_ignoring(get_tone_value, Le, T, S, Fv)),
                    put(Fv, T)),
                call_ignoring(chi_exclaim_word_tone, Fv),
                call_ignoring(chi_word_stress_tone, Fv)))),
        action(alt(seq(length_along(stm::Ms, P1, P2, d),
                       run([&] { off.v()->value.l = d.value() - 1; }),
                       point_along(stm::Ms, P1, off, x),
                       call(insertF0Token, x, Fv)),
                   fail()),
               call_ignoring(do_f0_stmarray_insertion, Fv, P2),
               succeed()));
}

int generateScToneEntry(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(call(generate_sc_tone, &g.tone_base, &g.tone_base_step), succeed()));
}
