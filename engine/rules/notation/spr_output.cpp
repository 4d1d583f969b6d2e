// The sentence in the engine's phonetic notation, written to sprout after
// the sentence's rules: per word its stress mark, "`[", "+" for a Chinese
// word, per syllable "." (and an English syllable's stress value), the
// phones through the language hook, "]", and what is kept between words.
//
// The loop position is `seg_start` and the end of the current phone
// `seg_end`, the speech passes' segment pointers (the sentence's speech is
// done when the printout runs).
#include <mandarin/engine_instance.h>
#include <rules_universal/procedures.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_sprout.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include <rules_universal/spr_streams.h>
#include "structure_literals.h"

using namespace rk;

namespace {

namespace L = structure::L::ut_spr;
namespace ST = structure::L::spr_text;

using namespace spr_streams;

auto punct() {
    return char_is(val::inp_character_type::punct);
}
auto letterOrDigit() {
    return alt(char_is(val::inp_character_type::letter), char_is(val::inp_character_type::digit));
}

}  // namespace

int print_spr(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr pp(p), e(p), q(p), w(p), y(p), r(p);
    Short skip(p), name(p);
    VarStruct *lang = &g.current_language;
    return p.run(
        action(set(pp, &g.chart_start),
               opt(settle(pp, kPhone)),
               set(e, &g.sentence_last_word_end),
               opt(settle(e, kPhone))),
        while_(not_equal(pp, e),
               action(set_i(skip, 0)),
               // Pauses are not written; with no phone left there is nothing more.
               test(scan_from(pp, kPhone),
                    lit(L::pause),
                    search(pp),
                    settle(pp, kPhone),
                    set_i(skip, 1)),
               test(is_eq(skip, 0), no(seq(scan_from(pp, kPhone), pass_token())), break_loop()),
               test(is_eq(skip, 0),
                    scan_from(pp, kPhone),
                    pass_token(),
                    search(q),
                    put(&g.seg_start, pp),
                    put(&g.seg_end, q)),
               // A word starts here.
               test(is_eq(skip, 0),
                    set(w, pp),
                    position_sync(w, kPhone, kWord),
                    opt(same_place(kWord, w, &g.sentence_start),
                        call(print_between_word_chars, &g.chart_start, w)),
                    call(print_word_stress, w),
                    print_text(kSprout, ST::tick_lbr),
                    put(lang, &g.lang_chinese),
                    opt(scan_from(w, kWord),
                        field_is(kWord, fld::word::forgn, val::word_forgn::yes),
                        put(lang, &g.lang_english),
                        put(&g.current_dialect, &g.dialect_ga)),
                    opt(equal(lang, &g.lang_chinese), print_text(kSprout, ST::plus))),
               // A syllable starts here: its mark, and an English syllable's value.
               test(is_eq(skip, 0),
                    set(y, pp),
                    position_sync(y, kPhone, kSyll),
                    settle(y, kSyll),
                    token_at(y, kSyll),
                    read_field(kSyll, fld::syllable::name, name),
                    print_text(kSprout, ST::dot),
                    opt(not_equal(lang, &g.lang_chinese), print_value(kSprout, name))),
               // The phones; the hook may move q over the phones it wrote.
               test(is_eq(skip, 0), opt(call(lang_specific_SPR, pp, q)), put(&g.seg_end, q)),
               // The word ends here: the bracket and what follows it.
               test(is_eq(skip, 0),
                    set(w, q),
                    position_sync(w, kPhone, kWord),
                    print_text(kSprout, ST::rbr),
                    set(r, w),
                    settle(r, kWord),
                    call(print_between_word_chars, w, r)),
               test(is_eq(skip, 0),
                    set(w, q),
                    position_sync(w, kPhone, kWord),
                    same_place(kWord, w, &g.sentence_last_word_end),
                    break_loop()),
               test(is_eq(skip, 0), set(pp, q), settle(pp, kPhone))),
        // A foreign last word leaves English in force; the next sentence's
        // reset of the Chinese variables runs only under Chinese.
        action(put(lang, &g.lang_chinese), succeed()));
}

int print_between_word_chars(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(test(call(print_after_word_chars, a, b),
                      no(same_place(kWord, a, &g.sentence_last_word_end)),
                      print_text(kSprout, ST::space)),
                 action(succeed()));
}

int print_after_word_chars(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), b(p, b_arg), l(p, a_arg), m(p), x(p), y(p);
    Short phones(p);
    return p.run(
        while_moves(
            left_of(l, b, kInp),
            // An annotation to keep: after a blank, the mark with its code
            // and value (the run of letters and digits after it).
            alt(seq(scan_from(l, kInp),
                    lit(L::mark),
                    ahead(alt(seq(lit(L::pause_code), char_is(val::inp_character_type::digit)),
                              lit(L::v),
                              lit(L::u),
                              lit(L::t),
                              lit(L::d))),
                    greedy(1, seq(letterOrDigit(), pass_token())),
                    search(m),
                    range(l, m),
                    print_text(kSprout, ST::space),
                    print_between(kSprout, kInp, fld::inp::name),
                    set(l, m)),
                // Punctuation that made a phone of its own (one phone spans it).
                seq(scan_from(l, kInp),
                    punct(),
                    pass_token(),
                    search(m),
                    opt(sync_at_or_left(l, kPhone, x),
                        sync_at_or_right(m, kPhone, y),
                        count_tokens(kPhone, x, y, phones),
                        is_eq(phones, 1),
                        range(l, m),
                        print_between(kSprout, kInp, fld::inp::name)),
                    set(l, m)),
                // Anything else is passed over.
                seq(scan_from(l, kInp), pass_token(), search(l)))),
        // One blank between words: none before the sentence's first word.
        test(same_place(kWord, a, &g.chart_start), fail()),
        action(succeed()));
}

int print_word_stress(Rulix_This_Struct *self, VarStruct *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), ip(p), x(p);
    Short level(p);
    return p.run(
        // Alone in its intonation phrase: no mark.
        test(sync_at_or_left(at, kPhrase, ip),
             position_sync(ip, kPhrase, kWord),
             scan_from(ip, kWord),
             pass_token(),
             search(x),
             position_sync(x, kWord, kPhrase),
             succeed()),
        test(field_at(at, kWord, fld::word::stress_level, level)),
        test(is_eq(level, 1), succeed()),
        test(is_lt(level, 0), print_text(kSprout, ST::tick_00_sp), succeed()),
        action(print_text(kSprout, ST::tick),
               print_value(kSprout, level),
               print_text(kSprout, ST::space),
               succeed()));
}
