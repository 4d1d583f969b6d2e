// Words from normalised characters, and the word- and phrase-level drivers
// of the text module.
//
// The word token that the next word copies is `word_vals` (its number in
// the sentence in word.name, set to 1 by the sentence set-up), its
// template `default_word_token`, and the voice token every word copies
// `voice_settings`, which the voice annotations fill.
#include <mandarin/engine_instance.h>
#include <rules_universal/plugins.h>
#include <rules_universal/procedures.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include "structure_literals.h"

using namespace rk;
namespace ct = val::inp_character_type;

namespace {

constexpr int kInp = stm::inp;

// The pointer moves right across the empty syncs that follow it in s.
auto settleOn(VarStruct *v, int s) {
    return opt(left_at(v), left_move_r(s), store_left(v));
}

auto isLang(RuleGlobals &g, VarStruct *lang) {
    return is_eq(&g.current_language, lang->sval);
}

}  // namespace

int build_words(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {stm::word});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), b(p, b_arg), cur(p, a_arg), lim(p, b_arg), q(p);
    return p.run(
        // A word of phonetic notation: up to the end of its phones.
        test(is_eq(&g.spr_input_word, 1),
             scan_from(a, stm::phone),
             greedy(0, pass_token()),
             scan_position(q),
             opt(call(insert_word, a, q)),
             put_i(&g.spr_input_word, 0),
             opt(call(reset_word_vals, b)),
             succeed()),
        action(left_at(b), add_fence(stm::word), settleOn(cur, kInp), settleOn(lim, kInp)),
        while_moves(
            not_equal(cur, lim),
            // Not a letter: passed over without a word.
            alt(seq(scan_from(cur, kInp),
                    no(pass_char(ct::letter)),
                    pass_token(),
                    scan_position(cur),
                    settleOn(cur, kInp)),
                // Chinese: letters with at most one digit after each run
                // (pinyin syllables and their tones); else letters only.
                seq(scan_from(cur, kInp),
                    alt(seq(isLang(g, &g.lang_chinese),
                            greedy(
                                1,
                                seq(greedy(1, pass_char(ct::letter)), opt(pass_char(ct::digit))))),
                        // An apostrophe between letters is inside the word
                        // ("don't"): the letter token took it in.
                        seq(no(isLang(g, &g.lang_chinese)),
                            greedy(1, pass_char(ct::letter)),
                            greedy(0,
                                   seq(is_char(val::inp_name::apostrophe),
                                       greedy(1, pass_char(ct::letter)))))),
                    scan_position(q),
                    opt(isLang(g, &g.lang_english), call(set_specific_word_stress, a, cur, q, b)),
                    opt(call(insert_word, cur, q)),
                    set(cur, q),
                    settleOn(cur, kInp)))),
        action(left_at(b), remove_fence(stm::word), opt(call(reset_word_vals, b)), succeed()));
}

int insert_word(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), b(p, b_arg), l(p);
    auto projectAll = [](VarStruct *at) {
        return seq(left_at(at),
                   project(stm::phone),
                   project(stm::morph),
                   project(stm::word),
                   project(stm::klatt),
                   project(stm::syllable),
                   project(stm::F0),
                   project(stm::Ms));
    };
    return p.run(test(range(a, b),
                      insert(stm::word, g.word_vals.ptr()),
                      range(a, b),
                      insert(stm::klatt, g.voice_settings.ptr())),
                 // The char_count token that began at the nearest char_count sync
                 // left of A now begins at A (the stretch before A is left empty).
                 test(no(is_sync(a, stm::char_count)),
                      sync_at_or_left(a, stm::char_count, l),
                      range(l, a),
                      project_right(stm::char_count)),
                 action(projectAll(a), projectAll(b), call(init_word), succeed()));
}

int init_word(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Token prev(p, stm::word);
    Short n(p), v(p);
    VarStruct *word = g.word_vals.ptr();
    return p.run(
        action(set(prev, word)),
        test(no(isLang(g, &g.lang_code_3)), set(word, g.default_word_token.ptr())),
        action(get_field(n, prev, fld::word::name),
               run([&] { ++n.v()->sval; }),
               set_field(word, fld::word::name, n)),
        test(alt(isLang(g, &g.lang_code_7), isLang(g, &g.lang_english)),
             get_field(v, prev, fld::word::subcat),
             set_field(word, fld::word::subcat, v)),
        action(
            get_field(v, prev, fld::word::forgn), set_field(word, fld::word::forgn, v), succeed()));
}

int reset_word_vals(Rulix_This_Struct *self, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr b(p, b_arg);
    Short v(p);
    VarStruct *word = g.word_vals.ptr(), *def = g.default_word_token.ptr();
    return p.run(test(alt(isLang(g, &g.lang_english), isLang(g, &g.lang_code_7)),
                      get_field(v, def, fld::word::category),
                      set_field(word, fld::word::category, v),
                      get_field(v, def, fld::word::subcat),
                      set_field(word, fld::word::subcat, v)),
                 test(isLang(g, &g.lang_english),
                      call(end_of_token, b),
                      get_field(v, def, fld::word::forgn),
                      set_field(word, fld::word::forgn, v)),
                 action(succeed()));
}

int set_specific_word_stress(Rulix_This_Struct *self, SV *, SV *, SV *wb_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr wb(p, wb_arg), b(p, b_arg);
    Short annot(p);
    // Every word of a spoken year but the last is built unstressed.
    return p.run(
        test(get_field(annot, g.word_vals.ptr(), fld::word::annot),
             alt(is_eq(annot, val::word_annot::str), is_eq(annot, val::word_annot::str_acc)),
             fail()),
        test(equal(&g.number_format, &g.numf_year),
             not_equal(wb, b),
             no(seq(scan_from(wb, kInp), lit(structure::L::set_specific_word_stress::oh))),
             set_field(g.word_vals.ptr(), fld::word::stress_level, 0)),
        action(succeed()));
}

int word_level_rules(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    InOut a(p, a_arg);
    Ptr b(p, b_arg), lim(p, b_arg);
    VarStruct *start = &g.this_word_start, *end = &g.this_word_end;
    return p.run(
        action(set(start, a), settleOn(start, stm::word), settleOn(lim, stm::word)),
        while_moves(
            not_equal(start, lim),
            seq(scan_from(start, stm::word), pass_token(), scan_position(end)),
            test(call(is_spr, start), put_i(&g.spr_input_word, 1)),
            // Every word goes to its language's rules; results are not tested.
            test(isLang(g, &g.lang_chinese),
                 opt(call(
                     callServiceProc<svc::chi_symbolic_rules, VarStruct, VarStruct>, start, end))),
            test(isLang(g, &g.lang_english),
                 opt(call(
                     callServiceProc<svc::eng_symbolic_rules, VarStruct, VarStruct>, start, end))),
            action(put_i(&g.spr_input_word, 0)),
            test(set(start, end), settleOn(start, stm::word))),
        action(set(a, b), succeed()));
}

int phrase_level_rules(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    InOut a(p, a_arg);
    Ptr b(p, b_arg);
    // An all-English sentence gets the English rules; a sentence with a
    // Chinese word keeps the Chinese ones. mark_h and the stress copy run
    // under Chinese either way.
    return p.run(action(alt(seq(is_eq(&g.english_sentence, 1),
                                put(&g.current_language, &g.lang_english),
                                opt(call(lang_phrase_level_rules, a, b)),
                                put(&g.current_language, &g.lang_chinese)),
                            opt(call(lang_phrase_level_rules, a, b))),
                        opt(call(mark_h, a, b)),
                        opt(call(copy_stress_to_phones, a, b)),
                        set(a, b),
                        succeed()));
}

int copy_stress_to_phones(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr cur(p, a_arg), q(p, b_arg), e(p);
    Short v(p);
    return p.run(action(settleOn(cur, stm::syllable), settleOn(q, stm::syllable)),
                 while_moves(not_equal(cur, q),
                             seq(scan_from(cur, stm::syllable),
                                 read_field(stm::syllable, fld::syllable::name, v),
                                 pass_token(),
                                 scan_position(e),
                                 opt(range(cur, e), mark(stm::phone, fld::phone::stress, v.v())),
                                 set(cur, e),
                                 settleOn(cur, stm::syllable))),
                 action(succeed()));
}

int estimate_nsylls(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *n_arg) {
    Proc p(self, {stm::word});
    RuleGlobals &g = G(self);
    Ptr w(p, a_arg), b(p, b_arg), we(p), cur(p), q(p);
    InOutShort n(p, n_arg);
    Short k(p);
    // Phones already made count by their vowels; stretches without phones
    // are estimated by the language from their letters.
    auto phoneStep =
        while_moves(not_equal(cur, we),
                    alt(seq(scan_from(cur, stm::phone),
                            advance(),
                            scan_position(q),
                            opt(call(estimate_lang_nsylls, n, cur, q)),
                            set(cur, q)),
                        seq(scan_from(cur, stm::phone),
                            pass_token(),
                            scan_position(q),
                            opt(left_at(cur),
                                scan_right(stm::phone),
                                field_is(stm::phone, fld::phone::class_, val::phone_class::vow),
                                run([&] { ++n.v()->sval; })),
                            set(cur, q))));
    return p.run(
        test(isLang(g, &g.lang_chinese), succeed()),
        action(set_i(n, 0), settleOn(w, stm::word)),
        while_moves(
            no(same_position(w, b, stm::word)),
            seq(scan_from(w, stm::word), pass_token(), scan_position(we)),
            // Syllables already made count; else the phones.
            test(alt(seq(no(isLang(g, &g.lang_code_3)),
                         scan_from(w, stm::syllable),
                         pass_token(),
                         call(count_sylls, w, we, k),
                         run([&] { n.v()->sval = static_cast<int16_t>(n.value() + k.value()); })),
                     seq(set(cur, w), phoneStep))),
            test(set(w, we), settleOn(w, stm::word))),
        action(succeed()));
}

int mark_h(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    namespace L = structure::L::mark_h;
    constexpr int kPhone = stm::phone;
    Proc p(self, {stm::syllable});
    Ptr cur(p, a_arg), lim(p, b_arg), q(p), r(p);
    auto vowel = [] { return field_is(kPhone, fld::phone::class_, val::phone_class::vow); };
    return p.run(
        action(settleOn(cur, kPhone), settleOn(lim, kPhone)),
        while_moves(
            not_equal(cur, lim),
            alt(seq(scan_from(cur, kPhone), no(lit(L::h)), pass_token(), scan_position(cur)),
                // An h before a vowel of its own syllable becomes the
                // property of the vowel or glide after it.
                seq(scan_from(cur, kPhone),
                    lit(L::h),
                    scan_position(q),
                    left_at(q),
                    scan_right_fenced(kPhone),
                    many(0, -1, seq(no(vowel()), pass_token())),
                    vowel(),
                    pass_token(),
                    opt(scan_from(q, stm::morph),
                        left_at(cur),
                        project(stm::morph),
                        left_at(q),
                        delete_sync(stm::morph)),
                    opt(scan_from(q, kPhone),
                        alt(vowel(),
                            field_is(kPhone,
                                     fld::phone::manner_of_artic,
                                     val::phone_manner_of_artic::glid)),
                        pass_token(),
                        scan_position(r),
                        range(q, r),
                        mark(kPhone, fld::phone::after, val::phone_after::h)),
                    call(delete_phone_from_right, cur, q)),
                // Otherwise the phone before absorbs it; an h that begins
                // its word (with no vowel after it) has none and stays.
                seq(scan_from(cur, kPhone),
                    lit(L::h),
                    no(in_stream(cur, stm::word)),
                    scan_position(q),
                    call(delete_phone_from_left, cur, q),
                    set(cur, q)))),
        action(succeed()));
}
