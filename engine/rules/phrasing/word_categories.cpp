// Word categories of a major phrase: the foreign (English) words in it get
// their grammatical category from the English rules behind the language
// hooks, with English current for the pass and Chinese after it; and the
// printout of the normalised text of the major phrase.
#include <rules_universal/phrasing_procs.h>
#include <rules_universal/procedures.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_print.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "front_support.h"
#include "phrasing_literals.h"
#include "phrasing_support.h"

using namespace rk;
using namespace univ;

namespace {

// The printout goes to the phonetic-notation output.
namespace PT = phrasing::L::category_text;

}  // namespace

int mark_word_categories(Rulix_This_Struct *self) {
    Proc p(self, {});
    Ptr w(p), ws(p), we(p), sa(p), sb(p);
    RuleGlobals &g = G(self);
    return p.run(
        action(call_ignoring(phrase_level_printouts),
               put(&g.current_language, &g.lang_english),
               call_ignoring(init_gcat_vars),
               put(w, &g.word_scan_start)),
        while_(seq(left_of(w, &g.major_phrase_end, stm::word), next_token(w, stm::word, ws, we)),
               test(token_at(ws, stm::word),
                    field_is(stm::word, fld::word::forgn, val::word_forgn::yes),
                    put(sa, ws),
                    put(sb, we),
                    call_ignoring(strip_clitics, ws, sa, sb, we),
                    // A category given already stays; else the dictionary,
                    // the function words, the content words, first that
                    // claims the word.
                    opt(token_at(ws, stm::word),
                        field_is(stm::word, fld::word::category, val::word_category::undef),
                        alt(seq(in_language(self,
                                            {&g.lang_english,
                                             &g.lang_code_4,
                                             &g.lang_code_7,
                                             &g.lang_code_9,
                                             &g.lang_code_3}),
                                call(gramm_cat_dict_lookup, ws, sa, sb, we)),
                            call(mark_function_word, ws, sa, sb, we),
                            call_ignoring(mark_content_word, ws, sa, sb, we))),
                    put_i(&g.spr_input_word, 0)),
               action(put(w, we))),
        test(is_eq(&g.eng_disambig_passes, 1), call_ignoring(disambiguate_word_categories)),
        action(
            call_ignoring(reset_gcat_vars), put(&g.current_language, &g.lang_chinese), succeed()));
}

// The disambiguation passes over the same foreign words, English current:
// in each word order, an unstressed word still undef goes to the
// function-word rules, a stressed one to the content-word rules, and every
// word to the subcategory rules. The second pass sees what the first
// decided for the words after.
int disambiguate_word_categories(Rulix_This_Struct *self) {
    Proc p(self, {});
    Ptr w(p), ws(p), we(p);
    Short level(p), undef(p);
    RuleGlobals &g = G(self);
    namespace W = fld::word;
    return p.run(
        for_(
            &g.disambig_pass,
            1,
            &g.disambig_pass_count,
            1,
            action(put(w, &g.word_scan_start)),
            while_(
                seq(left_of(w, &g.major_phrase_end, stm::word), next_token(w, stm::word, ws, we)),
                test(token_at(ws, stm::word),
                     field_is(stm::word, W::forgn, val::word_forgn::yes),
                     field_at(ws, stm::word, W::stress_level, level),
                     put_i(undef, 0),
                     opt(token_at(ws, stm::word),
                         field_is(stm::word, W::category, val::word_category::undef),
                         put_i(undef, 1)),
                     alt(seq(is_lt(level, 0),
                             is_eq(undef, 1),
                             call_ignoring(disambiguate_functword, ws, we)),
                         seq(is_ge(level, 0), call_ignoring(disambiguate_content_word, ws, ws, we)),
                         put_i(undef, 0)),
                     call_ignoring(mark_subcategory, ws, ws, we),
                     call_ignoring(init_word_ptrs)),
                action(put(w, we)))),
        action(put_i(&g.disambig_pass, 0), succeed()));
}

int init_gcat_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put_i(&g.disambig_pass, 0)),
                 test(equal(&g.current_language, &g.lang_english),
                      put_i(&g.gcat_code, 1),
                      put_i(&g.gcat_pass, 1)),
                 action(succeed()));
}

int reset_gcat_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        test(in_language(self, {&g.lang_english, &g.lang_code_3}), call_ignoring(init_word_ptrs)),
        test(equal(&g.current_language, &g.lang_english),
             put_i(&g.gcat_code, 2),
             put_i(&g.gcat_pass, 0)),
        action(succeed()));
}

int phrase_level_printouts(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(
        test(is_eq(&g.print_text_level, 3),
             call_ignoring(print_normalized_inp, &g.word_scan_start, &g.major_phrase_end)));
}

int print_normalized_inp(Rulix_This_Struct *self, SV *from_arg, SV *to_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg), to(p, to_arg), w(p), ws(p), we(p), lm(p);
    RuleGlobals &g = G(self);
    return p.run(
        action(put(w, from)),
        while_(seq(left_of(w, to, stm::word), next_token(w, stm::word, ws, we)),
               action(left_at(ws),
                      opt(left_move_l(stm::word)),
                      store_left(lm),
                      call_ignoring(print_interword_chars, lm, ws)),
               test(range(ws, we), print_tokens(PT::sprout, stm::inp)),
               action(put(w, we))),
        test(same_sync(to, &g.sentence_last_word_end),
             call_ignoring(print_interword_chars, &g.sentence_last_word_end, &g.sentence_end),
             print_text(PT::sprout, PT::two_spaces)),
        action(succeed()));
}

int print_interword_chars(Rulix_This_Struct *self, SV *from_arg, SV *to_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg), to(p, to_arg), c(p), ce(p), q(p);
    Short printed(p), type(p);
    RuleGlobals &g = G(self);
    namespace CT = val::inp_character_type;
    auto show = seq(range(c, ce), print_tokens(PT::sprout, stm::inp), put_i(printed, 1));
    return p.run(
        action(put(c, from)),
        while_(
            seq(left_of(c, to, stm::inp), next_token(c, stm::inp, c, ce)),
            action(field_at(c, stm::inp, fld::inp::character_type, type)),
            // Punctuation that ends a phrase, unless a digit follows
            // (a decimal point or a separator inside a number).
            test(is_eq(type, CT::punct),
                 sync_at_or_left(c, stm::word, q),
                 position_sync(q, stm::word, stm::inton_phr),
                 no(seq(scan_from(ce, stm::inp), pass_char(CT::digit))),
                 show),
            test(no(alt(is_eq(type, CT::letter), is_eq(type, CT::digit), is_eq(type, CT::punct))),
                 scan_from(c, stm::inp),
                 first_match(phrasing::F::print_interword_chars::shown),
                 show),
            action(put(c, ce))),
        test(is_eq(printed, 0),
             no(same_sync(to, &g.sentence_start)),
             print_text(PT::sprout, PT::space)),
        action(succeed()));
}
