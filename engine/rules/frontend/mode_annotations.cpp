// Mode, index and prosody annotations: emphasis and pitch accent of the
// next word, the phrase-final kind, pauses, the text modes and the
// engine's environment, and the two index annotations that mark
// char_count positions.
#include "annotation_procs.h"

using namespace rk;
using namespace anno;

namespace {

namespace wv = val::word_annot;

// The emphasis mark: none becomes str, acc becomes str_acc.
auto emphasisMark(VarStruct *word) {
    return seq(alt(seq(token_field_is(word, fld::word::annot, wv::none),
                       put_field_to(word, fld::word::annot, wv::str)),
                   seq(token_field_is(word, fld::word::annot, wv::acc),
                       put_field_to(word, fld::word::annot, wv::str_acc)),
                   seq()),
               succeed());
}

// A pause piece: at most 32767 ms (the Ms key), at least min_dur.
int32_t pieceOf(int32_t rest, int32_t min_dur) {
    return rest > 32767 ? 32767 : rest < min_dur ? min_dur : rest;
}

}  // namespace

int emphasis_anno(Rulix_This_Struct *self, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr code(p, code_arg);
    Out next(p, next_arg);
    Long level(p), count(p);
    Short form(p);
    VarStruct *word = &g.word_vals.var;
    VarStruct *lang = &g.current_language;
    return p.run(
        // A digit directly before the terminator: the stress level.
        test(scan_from(code, stm::inp),
             value_after(level, count, next),
             is_eq(count, 1),
             lit(L::anno::terminator),
             put_i(form, 1),
             put_field(word, fld::word::stress_level, level)),
        // The reduced level.
        test(is_eq(form, 0),
             scan_from(code, stm::inp),
             lit(L::emphasis_anno::reduced),
             search(next),
             lit(L::anno::terminator),
             put_i(form, 2),
             put_field(word, fld::word::stress_level, &g.stress_minus1)),
        test(is_eq(form, 0), fail()),
        test(is_eq(form, 1),
             is_gt(level, 2),
             put_field_to(word, fld::word::d_step, val::word_d_step::down)),
        test(is_eq(form, 1),
             is_gt(level, 3),
             not_equal(lang, &g.lang_code_3),
             not_equal(lang, &g.lang_code_7),
             put_field_to(word, fld::word::acc_valu, val::word_acc_valu::lhs),
             put_field_to(word, fld::word::annot, wv::str_acc),
             succeed()),
        action(emphasisMark(word)));
}

int phr_final_anno(Rulix_This_Struct *self, FV *, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr code(p, code_arg);
    Out next(p, next_arg);
    Short kind(p), form(p);
    auto punctNext = [&] {
        return seq(scan_from(next, stm::inp), char_is(val::inp_character_type::punct));
    };
    return p.run(
        // One to three English marks: a kind before punctuation, in English.
        test(scan_from(code, stm::inp),
             first_match(F::phr_final_anno::english, kind),
             search(next),
             put_i(form, 1)),
        test(is_eq(form, 1),
             equal(&g.current_language, &g.lang_english),
             punctNext(),
             put(&g.pfa_kind, kind)),
        test(is_eq(form, 1), succeed()),
        test(scan_from(code, stm::inp),
             lit(L::phr_final_anno::second),
             search(next),
             put_i(form, 2)),
        test(is_eq(form, 2), punctNext(), put(&g.pfa_kind, &g.pfa_code_4)),
        test(is_eq(form, 2), succeed()),
        // Chinese: a pause of a comma, or with the suffix a statement's end.
        test(equal(&g.current_language, &g.lang_chinese),
             scan_from(code, stm::inp),
             lit(L::phr_final_anno::chi),
             lit(L::phr_final_anno::chi_suffix),
             search(next),
             put_i(&g.pfa_kind, 51),
             put(&g.phrase_break_pending, &g.phr_statement),
             succeed()),
        test(equal(&g.current_language, &g.lang_chinese),
             scan_from(code, stm::inp),
             lit(L::phr_final_anno::chi),
             search(next),
             put(&g.pfa_kind, &g.chi_dun_class),
             put(&g.phrase_break_pending, &g.phr_comma),
             succeed()));
}

int pause_anno(Rulix_This_Struct *self, FV *cur_arg, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg), code(p, code_arg), a(p), b(p);
    InOut next(p, next_arg);
    Long n(p), count(p), rest(p);
    Short piece(p);
    auto nextPiece = [&] {
        return run([&] {
            univ::setShort(*piece.v(), pieceOf(rest.value(), g.min_dur.sval));
            rest.v()->value.l -= piece.value();
        });
    };
    return p.run(
        code_missing(code, L::pause_anno::code),
        test(scan_from(code, stm::inp), lit(L::pause_anno::code), value_after(n, count, next)),
        test(is_eq(count, 0), call(spell_out_anno, cur, next), succeed()),
        test(is_le(n, 0), succeed()),
        test(is_gt(n, 327670), run([&] { n.v()->value.l = 327670; })),
        test(when([&] { return g.speed_percent.value.d != 100.0; }), run([&] {
                 n.v()->value.l = rulixDoubleToLong(n.value() * g.speed_percent.value.d / 100.0);
             })),
        // The pause spans the annotation: one pause phone per piece, left to
        // right, then each piece's length in Ms.
        action(range(cur, next),
               insert(stm::phone, L::pause_anno::phone),
               mark(stm::phone, fld::phone::manner_of_artic, val::phone_manner_of_artic::AP),
               put(rest, n),
               nextPiece()),
        while_(is_gt(rest, 0),
               action(right_at(next),
                      insert_before(stm::phone, L::pause_anno::phone),
                      mark(stm::phone, fld::phone::manner_of_artic, val::phone_manner_of_artic::AP),
                      nextPiece())),
        action(put(rest, n), put(a, cur)),
        while_(is_gt(rest, 0),
               action(nextPiece()),
               test(scan_from(a, stm::phone), pass_token(), search(b)),
               test(range(a, b),
                    insert(stm::Ms, L::pause_anno::ms),
                    mark(stm::Ms, fld::Ms::name, piece),
                    put(a, b))),
        action(succeed()));
}

int environment_anno(Rulix_This_Struct *self, FV *cur_arg, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg), code(p, code_arg);
    InOut next(p, next_arg);
    Long n(p), count(p);
    Short form(p);
    VarStruct *vs = &g.voice_settings.var;
    auto one = [&](int f, int v) { return seq(is_eq(form, f), is_eq(count, 1), is_eq(n, v)); };
    return p.run(
        code_missing(code, L::environment_anno::code),
        test(scan_from(code, stm::inp),
             lit(L::environment_anno::code),
             first_match(F::environment_anno::forms, form),
             value_after(n, count, next)),
        test(is_eq(count, 0), call(spell_out_anno, cur, next), succeed()),
        // SPR printing.
        test(is_eq(form, 1), is_eq(count, 1), is_le(n, 1), put(&g.print_spr_switch, n), succeed()),
        // Pause scale in tenths, at most 100.
        test(is_eq(form, 2), is_ge(n, 0), is_le(n, 99), put(&g.pause_scale, n), succeed()),
        test(is_eq(form, 2), put_i(&g.pause_scale, 100), succeed()),
        // Output mode: only before the sentence's first word.
        test(is_eq(form, 3),
             is_eq(count, 1),
             is_le(n, 2),
             opt(token_field_is(&g.word_vals.var, fld::word::name, 1), put(&g.output_mode, n)),
             succeed()),
        // Sample rate; 22050 for the host's third code, which the back end makes.
        test(one(4, 0), put_field_to(vs, fld::klatt::sr, 8000), succeed()),
        test(one(4, 1), put_field_to(vs, fld::klatt::sr, 11025), succeed()),
        test(one(4, 2), put_field_to(vs, fld::klatt::sr, 22050), succeed()),
        // Text printing.
        test(one(5, 1), put_i(&g.print_text_level, 3), put(&g.output_mode, &g.rule_no), succeed()),
        test(one(5, 0),
             put_i(&g.print_text_level, 0),
             put(&g.output_mode, &g.output_speech),
             succeed()),
        action(call(spell_out_anno, cur, next), succeed()));
}

int textnorm_anno(Rulix_This_Struct *self, FV *cur_arg, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), code(p, code_arg), r(p);
    InOut next(p, next_arg);
    return p.run(
        code_missing(code, L::textnorm_anno::code),
        test(scan_from(code, stm::inp), lit(L::textnorm_anno::code), search(r)),
        test(alt(call(spellout_mode_anno, cur, r, next), call(year_mode_anno, cur, r, next)),
             succeed()),
        action(call(spell_out_anno, cur, next), succeed()));
}

int spellout_mode_anno(Rulix_This_Struct *self, FV *cur_arg, FV *r_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg), r(p, r_arg);
    InOut next(p, next_arg);
    Long m(p), count(p);
    Short k(p);
    return p.run(
        code_missing(r, L::textnorm_anno::spell),
        test(scan_from(r, stm::inp), lit(L::textnorm_anno::spell), value_after(m, count, next)),
        test(alt(is_ne(count, 1), is_gt(m, 3)), call(spell_out_anno, cur, next), succeed()),
        // Mode 3 is English's alone.
        test(not_equal(&g.current_language, &g.lang_english), is_eq(m, 3), succeed()),
        action(put(&g.spellout_mode, m), report(k, 0, m), succeed()));
}

int year_mode_anno(Rulix_This_Struct *self, FV *cur, FV *r, FV *next) {
    return onOffAnnotation(self, cur, r, next, L::textnorm_anno::year, &G(self).year_mode, 1);
}

int phr_prediction_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next) {
    return onOffAnnotation(
        self, cur, code, next, L::phr_prediction_anno::code, &G(self).phrase_prediction, 13);
}

int abbr_dict_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next) {
    return onOffAnnotation(
        self, cur, code, next, L::abbr_dict_anno::code, &G(self).abbr_dict_enabled, 3);
}

int word_cat_anno(Rulix_This_Struct *self, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr code(p, code_arg), r(p), cur(p);
    InOut next(p, next_arg);
    Long n(p), count(p);
    // The next word's values before the category is read: an annotation
    // that is spelled out changes none of them.
    Token before(p, stm::word);
    return p.run(
        code_missing(code, L::word_cat_anno::code),
        test(scan_from(code, stm::inp), lit(L::word_cat_anno::code), search(r)),
        action(put(before, &g.word_vals.var)),
        // The category: the Chinese rules read it; until they are there,
        // the category and stress characters are passed over.
        test(equal(&g.current_language, &g.lang_chinese),
             alt(call(service2<svc::chi_word_cat_anno>, r, r),
                 seq(scan_from(r, stm::inp),
                     many(1, 2, seq(no(lit(L::word_cat_anno::sep)), pass_token())),
                     search(r),
                     lit(L::word_cat_anno::sep)))),
        test(scan_from(r, stm::inp), lit(L::word_cat_anno::sep), search(r)),
        // The count of source characters, added up over the sentence.
        test(scan_from(r, stm::inp), value_after(n, count, next)),
        test(is_gt(count, 0),
             run([&] {
                 univ::setShort(g.anno_word_cat,
                                g.anno_word_cat.sval + static_cast<int16_t>(n.value()));
             }),
             left_at(r),
             left_context_l(stm::char_count),
             right_at(next),
             right_context_r(stm::char_count),
             mark(stm::char_count, fld::char_count::orig, &g.anno_word_cat)),
        test(
            is_gt(count, 0), scan_from(next, stm::inp), lit(L::word_cat_anno::close), search(next)),
        // Read, the group annotation's characters and the blanks before
        // them leave inp, one separator in their place: the gap between two
        // words of the romanizer's groups is then what the same text has
        // without the romanizer, and a spelling that runs across it ("each
        // other") reads alike. The count stays on char_count.
        test(is_gt(count, 0),
             scan_left_from(code, stm::inp),
             pass_token(),
             search(cur),
             range(cur, next),
             erase(stm::inp),
             right_at(next),
             insert_before(L::anno::separator)),
        test(is_gt(count, 0),
             scan_left_from(cur, stm::inp),
             greedy(1, lit(L::anno::separator)),
             scan_position(r),
             range(r, cur),
             erase(stm::inp)),
        test(is_gt(count, 0), succeed()),
        // No count, but a category read (wo3 you3 `gF email): the annotation
        // ends after it and the next word takes the category.
        test(when([&] {
                 unsigned char *was = before.area(), *now = rxTokenVarArea(&g.word_vals.var);
                 for (int f : {fld::word::category, fld::word::subcat, fld::word::forgn})
                     if (rulixGetField(stm::word, f, was) != rulixGetField(stm::word, f, now))
                         return true;
                 return false;
             }),
             put(next, r),
             call(separate_anno_end, next),
             succeed()),
        // Nothing of a category: what was matched is spelled, and the text
        // after it read; what the reader set is withdrawn.
        action(put(&g.word_vals.var, before),
               scan_left_from(code, stm::inp),
               pass_token(),
               search(cur),
               put(next, r),
               call(spell_out_anno, cur, next),
               call(separate_anno_end, next),
               succeed()));
}

int user_index_anno(Rulix_This_Struct *self, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr code(p, code_arg), next(p, next_arg), x(p);
    Short n(p);
    return p.run(test(scan_from(code, stm::inp),
                      lit(L::user_index_anno::code),
                      search(x),
                      equal(x, next),
                      run([&] { univ::setShort(*n.v(), g.anno_user_index.sval + 1); }),
                      left_at(code),
                      left_context_l(stm::char_count),
                      right_at(next),
                      right_context_r(stm::char_count),
                      mark(stm::char_count, fld::char_count::usr_indx, n.v()),
                      put(&g.anno_user_index, n),
                      succeed()));
}

int word_accent_anno(Rulix_This_Struct *self, FV *cur_arg, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg), code(p, code_arg);
    InOut next(p, next_arg);
    Short accent(p);
    VarStruct *word = &g.word_vals.var;
    namespace av = val::word_acc_valu;
    auto accentIs = [&](int a, int value) {
        return test(is_eq(accent, a), put_field_to(word, fld::word::acc_valu, value));
    };
    return p.run(
        test(no(seq(scan_from(code, stm::inp), first_match(F::word_accent_anno::letter))), fail()),
        // A letter directly before the terminator names the accent.
        test(scan_from(code, stm::inp),
             first_match(F::word_accent_anno::letter),
             char_is(val::inp_character_type::letter),
             first_match(F::word_accent_anno::accents, accent),
             search(next),
             lit(L::anno::terminator)),
        test(is_eq(accent, 0), call(spell_out_anno, cur, next), succeed()),
        accentIs(1, av::l),
        accentIs(2, av::h),
        accentIs(3, av::lsh),
        accentIs(4, av::lhs),
        accentIs(5, av::hls),
        test(is_ge(accent, 3), put_field_to(word, fld::word::d_step, val::word_d_step::down)),
        // The accent mark.
        test(token_field_is(word, fld::word::annot, wv::none),
             put_field_to(word, fld::word::annot, wv::acc),
             succeed()),
        test(token_field_is(word, fld::word::annot, wv::str),
             put_field_to(word, fld::word::annot, wv::str_acc)),
        action(succeed()));
}
