// The annotation reader: recognises a backquote command, tries the kinds
// in their order, spells out what none of them reads, and keeps the text
// after an annotation apart from it. The characters of an annotation stay
// in inp, but for the romanizer's word group annotation (word_cat_anno);
// the reader moves the caller's position past them.
#include "annotation_procs.h"

using namespace rk;
using namespace anno;

int process_annotation(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg), code(p);
    InOut next(p, next_arg);
    Short language(p);
    const int ct = fld::inp::character_type;
    return p.run(
        // The mark, not before a second backquote or phonetic input.
        test(scan_from(cur, stm::inp),
             lit(L::anno::mark),
             search(code),
             no(first_match(F::anno::not_annotation))),
        test(equal(code, &g.null_ptr), fail()),
        // The romanizer's end mark: nothing to read.
        test(scan_from(code, stm::inp), lit(L::anno::end_mark), search(next), succeed()),
        // Escaped by the host: punctuation.
        test(call(afterslash_char, cur, next), succeed()),
        // The kinds that end the procedure at once, without the end check.
        test(alt(equal(&g.current_language, &g.lang_chinese),
                 equal(&g.current_language, &g.lang_code_8)),
             call(word_cat_anno, code, next),
             succeed()),
        // The romanizer's group annotation, with its count, met while English
        // is current (the word values a group of a dash or other mark set
        // foreign stay for the next token, "error - `gFu.4_bus", and into
        // the next text): read as the Chinese rules read it, not spelled out;
        // the language is given back after it.
        test(equal(&g.current_language, &g.lang_english),
             scan_from(code, stm::inp),
             lit(L::word_cat_anno::code),
             many(1, 2, seq(no(lit(L::word_cat_anno::sep)), pass_token())),
             lit(L::word_cat_anno::sep),
             char_is(val::inp_character_type::digit),
             put(language, &g.current_language),
             put(&g.current_language, &g.lang_chinese),
             opt(call(word_cat_anno, code, next)),
             put(&g.current_language, language),
             succeed()),
        test(call(emphasis_anno, code, next), succeed()),
        test(call(phr_final_anno, cur, code, next), succeed()),
        // The run of letters and digits after the mark: where a kind's
        // code and value must lie.
        test(scan_from(code, stm::inp),
             greedy(0,
                    seq(alt(field_is(stm::inp, ct, val::inp_character_type::letter),
                            field_is(stm::inp, ct, val::inp_character_type::digit)),
                        pass_token())),
             search(next)),
        // Nothing of a code: the backquote alone, by its name.
        test(equal(next, code), opt(call(single_chars, cur, next))),
        // The kinds in order; what none reads is spelled out.
        test(not_equal(next, code),
             alt(call(user_index_anno, code, next),
                 call(phr_prediction_anno, cur, code, next),
                 call(pause_anno, cur, code, next),
                 call(voice_anno, cur, code, next),
                 call(environment_anno, cur, code, next),
                 call(textnorm_anno, cur, code, next),
                 call(word_accent_anno, cur, code, next),
                 call(abbr_dict_anno, cur, code, next),
                 call(corpora_anno, cur, code, next),
                 call(service3<svc::input_type_anno>, cur, code, next),
                 call(spell_out_anno, cur, next))),
        action(call(separate_anno_end, next), succeed()));
}

int separate_anno_end(Rulix_This_Struct *self, FV *next_arg) {
    Proc p(self, {});
    Ptr at(p, next_arg);
    return p.run_through(
        test(no(call(legal_end_of_anno, at)), left_at(at), insert_after(L::anno::separator)));
}

int legal_end_of_anno(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg), x(p);
    return p.run(test(scan_from(at, stm::inp), lit(L::anno::terminator), succeed()),
                 test(scan_from(at, stm::inp), char_is(val::inp_character_type::punct), succeed()),
                 test(scan_from(at, stm::inp), search(x), equal(x, &g.input_end_ptr), succeed()));
}

int spell_out_anno(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg);
    InOut next(p, next_arg);
    Short mode(p);
    return p.run(
        action(put(mode, &g.spellout_mode)),
        test(is_eq(&g.spellout_mode, 0), put(&g.spellout_mode, &g.spell_out_mode_2)),
        action(opt(call(single_chars, cur, next)), put(&g.spellout_mode, mode), succeed()));
}

// The host sends "`nor" at every start when a corpora version is
// configured: read, with no effect.
int corpora_anno(Rulix_This_Struct *self, FV *, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr code(p, code_arg), next(p, next_arg), x(p);
    return p.run(test(scan_from(code, stm::inp),
                      lit(L::corpora_anno::code),
                      search(x),
                      equal(x, next),
                      succeed()));
}

int anno::onOffAnnotation(Rulix_This_Struct *self, FV *cur_arg, FV *at_arg, FV *next_arg,
                          const rk::Lit &code, VarStruct *target, int16_t kind) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), at(p, at_arg);
    InOut next(p, next_arg);
    Long value(p), count(p);
    Short k(p);
    return p.run(code_missing(at, code),
                 // The value ends at its last digit, read or spelled.
                 test(scan_from(at, stm::inp), lit(code), value_after(value, count, next)),
                 test(is_eq(count, 1),
                      is_le(value, 1),
                      put(target, value),
                      report(k, kind, value),
                      succeed()),
                 action(call(spell_out_anno, cur, next), succeed()));
}
