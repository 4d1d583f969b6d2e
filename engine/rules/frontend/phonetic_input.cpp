// Words given in the engine's phonetic notation: "`[" ... "]" in text or a
// user-dictionary translation. A stretch that opens with the Chinese-word
// mark is pinyin and is rewritten in place into plain pinyin for the
// Chinese rules; any other stretch is English notation, turned into phones
// by the language's phone hook and checked. Rejected notation leaves its
// characters in inp, so the caller reads them as text.
#include <mandarin/engine_instance.h>
#include <rules_universal/plugins.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include <rules_universal/front_procs.h>
#include "rule_support.h"
#include "structure_literals.h"

using namespace rk;

namespace {

namespace L = structure::L::handle_SPR;

constexpr int kInp = stm::inp;
constexpr int kPhone = stm::phone;
namespace ct = val::inp_character_type;

// The callers pass misc_code_1 for a translation of the user dictionary.
constexpr int kSourceDictionary = 1;

auto vowelPhone() {
    return field_is(kPhone, fld::phone::class_, val::phone_class::vow);
}
auto isLang(RuleGlobals *g, VarStruct *lang) {
    return is_eq(&g->current_language, lang->sval);
}
// Neither Chinese nor language 8: the languages whose notation carries
// stress digits.
auto stressLanguage(RuleGlobals *g) {
    return seq(no(isLang(g, &g->lang_chinese)), no(isLang(g, &g->lang_code_8)));
}

// The pinyin of a Chinese-word stretch, from P (its opening and mark already
// gone) to the closing bracket, rewritten as plain pinyin input: ü spelt as
// the romanizer spells it, a default tone marker after a syllable without a
// digit, the bracket replaced by the separator, anything else (the dots
// between syllables too) dropped.
int rewrite_spr_pinyin(Rulix_This_Struct *self, SV *p_arg) {
    Proc p(self, {});
    Ptr l(p, p_arg), m(p);
    Short done(p);
    auto at_l = [&] { return seq(is_eq(done, 0), scan_from(l, kInp)); };
    auto replaced = [&](const Lit &first, const Lit &second, const Lit &with) {
        return test(at_l(),
                    alt(lit(first), lit(second)),
                    lit(L::colon),
                    scan_position(m),
                    range(l, m),
                    erase(kInp),
                    range(l, m),
                    insert(with),
                    set(l, m),
                    set_i(done, 1));
    };
    return p.run(
        repeat(
            action(set_i(done, 0)),
            replaced(L::u_lower, L::v_lower, L::umlaut_lower),
            replaced(L::u_upper, L::v_upper, L::umlaut_upper),
            // A syllable that ends at a separator or the next syllable's
            // dot without its digit.
            test(at_l(),
                 pass_char(ct::letter),
                 scan_position(m),
                 ahead(alt(lit(L::sep), lit(L::syllable_dot))),
                 left_at(m),
                 insert_after(L::tone0),
                 set(l, m),
                 set_i(done, 1)),
            test(at_l(),
                 alt(pass_char(ct::letter), pass_char(ct::digit)),
                 scan_position(l),
                 set_i(done, 1)),
            test(at_l(),
                 lit(L::close),
                 scan_position(m),
                 range(l, m),
                 erase(kInp),
                 range(l, m),
                 insert(L::sep),
                 opt(scan_left_from(l, kInp),
                     pass_char(ct::letter),
                     left_at(l),
                     insert_after(L::tone0)),
                 break_loop()),
            // Any other character goes; the walk stays where it was.
            test(at_l(), pass_token(), scan_position(m), range(l, m), erase(kInp), set_i(done, 1)),
            // The end of the stream before the bracket (the caller found
            // one, so only a faulty chart): stop.
            test(is_eq(done, 0), fail())),
        action(succeed()));
}

}  // namespace

int handle_SPR(Rulix_This_Struct *self, SV *p_arg, SV *q_arg, SV *source_arg) {
    Proc p(self, {});
    RuleGlobals *g = &G(self);
    Ptr start(p, p_arg), s(p), e(p), l(p), m(p), n(p), x(p), first(p), after(p);
    InOut q(p, q_arg);
    Short source(p, source_arg), stress(p), tone(p), primary(p), done(p), checked(p), given(p);
    VarStruct *word = g->word_vals.ptr();
    auto reject = [&] { return seq(call_ignoring(delete_invalid_SPR, start, q), fail()); };
    return p.run(
        // The stretch: the opening, at least one character, the first
        // closing bracket. None: nothing changes.
        test(must(scan_from(start, kInp),
                  lit(L::open),
                  scan_position(s),
                  greedy(1, seq(not_ahead(lit(L::close)), pass_token())),
                  scan_position(e),
                  lit(L::close),
                  scan_position(q)),
             put_i(&g->spr_vowel_count, 0)),
        // Pinyin: back to plain input, which the caller reads from P.
        test(scan_from(s, kInp),
             lit(L::chi_mark),
             scan_position(x),
             range(start, x),
             erase(kInp),
             call(rewrite_spr_pinyin, start),
             set(q, start),
             succeed()),
        // English notation.
        action(put(&g->current_language, &g->lang_english), put_i(&g->spr_max_stress, 2)),
        // Text must end its word after the bracket. The characters are then
        // read as text among Chinese, so the language goes back.
        test(no(is_eq(source, kSourceDictionary)),
             no(call(end_of_word, q)),
             put(&g->current_language, &g->lang_chinese),
             fail()),
        action(left_at(start),
               project(kPhone),
               left_at(q),
               project(kPhone),
               put_i(stress, -1),
               put_i(tone, -1),
               put_i(primary, 0),
               set(l, s)),
        while_(left_of(l, e, kInp),
               action(set_i(done, 0)),
               // Separators: the blank's, and the dot the phonetic output
               // writes before each syllable (the syllables are the
               // language's rules' to find).
               test(scan_from(l, kInp),
                    alt(lit(L::sep), lit(L::syllable_dot)),
                    scan_position(n),
                    set_i(done, 1)),
               // A stress digit for the next vowel, at most spr_max_stress.
               test(is_eq(done, 0),
                    scan_from(l, kInp),
                    pass_char(ct::digit),
                    save_token(g->spr_digit_token.ptr()),
                    scan_position(n),
                    set_i(done, 1),
                    call(token_to_number, g->spr_digit_token.ptr(), &g->spr_digit),
                    alt(seq(when([g] { return g->spr_digit.sval > g->spr_max_stress.sval; }),
                            reject()),
                        set(stress, &g->spr_digit))),
               // A phone: one character or a quoted name.
               test(is_eq(done, 0),
                    scan_from(l, kInp),
                    pass_token(),
                    scan_position(m),
                    set(n, m),
                    set(x, l),
                    alt(call(find_pair_of_single_quotes, x, m, n), reject()),
                    alt(call(insert_spr_phone, x, m), reject()),
                    opt(scan_from(x, kPhone),
                        vowelPhone(),
                        run([g] { ++g->spr_vowel_count.sval; }),
                        call(mark_spr_syll_vals, x, m, stress, primary, tone)),
                    // A sync left over beside x once its phones are in.
                    opt(prev_token(x, kPhone, nullptr, after),
                        not_equal(after, x),
                        left_at(x),
                        delete_sync(kPhone))),
               action(set(l, n))),
        // Checks: a lone vowel takes stress 1 when it has none; otherwise
        // a vowel is needed, and a stressed one where stress is marked.
        test(stressLanguage(g),
             is_eq(&g->spr_vowel_count, 1),
             scan_from(start, kPhone),
             greedy(0, seq(no(vowelPhone()), pass_token())),
             scan_position(first),
             vowelPhone(),
             pass_token(),
             scan_position(after),
             put(&g->spr_first_vowel_start, first),
             put(&g->spr_first_vowel_end, after),
             set_i(checked, 1),
             opt(field_at(first, kPhone, fld::phone::stress, given),
                 is_eq(given, -1),
                 range(first, after),
                 mark(kPhone, fld::phone::stress, 1))),
        test(is_eq(checked, 0), is_eq(&g->spr_vowel_count, 0), reject()),
        test(is_eq(checked, 0), stressLanguage(g), is_eq(primary, 0), reject()),
        // Accepted: one morph over the word, whose phones came from here.
        action(opt(next_sync(start, kPhone, x), left_at(x), delete_sync(kPhone)),
               opt(prev_token(q, kPhone, nullptr, x),
                   not_equal(x, q),
                   left_at(x),
                   delete_sync(kPhone)),
               range(start, q),
               insert(L::morph_name),
               put_i(&g->spr_input_word, 1)),
        test(alt(isLang(g, &g->lang_english), isLang(g, &g->lang_code_9)),
             range(start, q),
             mark(stm::morph, fld::morph::phonesAssigned, val::morph_phonesAssigned::spr)),
        test(isLang(g, &g->lang_english),
             set_field_to(word, fld::word::forgn, val::word_forgn::yes),
             succeed()),
        action(set_field_to(word, fld::word::category, val::word_category::spr), succeed()));
}

int spr_pinyin_input(Rulix_This_Struct *self, SV *cur_arg) {
    Proc p(self, {});
    RuleGlobals *g = &G(self);
    Ptr cur(p, cur_arg), q(p);
    // Only the Chinese-word stretch: English notation is the backquote
    // class's, and so is a stretch that is refused.
    return p.run(test(scan_from(cur, kInp),
                      lit(L::open),
                      lit(L::chi_mark),
                      set(q, cur),
                      univ::service(svc::handle_SPR, cur, q, &g->misc_code_0),
                      succeed()),
                 action(fail()));
}

int delete_invalid_SPR(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals *g = &G(self);
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(
        test(range(a, b), erase(kPhone), put(&g->current_language, &g->lang_chinese), succeed()),
        action(fail()));
}

int find_pair_of_single_quotes(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *d_arg) {
    Proc p(self, {});
    InOut a(p, a_arg), b(p, b_arg), d(p, d_arg);
    Ptr open(p), close(p), past(p);
    return p.run(test(scan_from(a, kInp), no(lit(L::quote)), succeed()),
                 test(scan_from(a, kInp),
                      lit(L::quote),
                      scan_position(open),
                      pass_token(),
                      greedy(0, seq(not_ahead(lit(L::quote)), pass_token())),
                      scan_position(close),
                      lit(L::quote),
                      scan_position(past),
                      set(a, open),
                      set(b, close),
                      set(d, past),
                      succeed()),
                 action(fail()));
}

int mark_spr_syll_vals(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *stress_arg, SV *flag_arg,
                       SV *tone_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    InOutShort stress(p, stress_arg), flag(p, flag_arg), tone(p, tone_arg);
    return p.run(action(opt(range(a, b), mark(kPhone, fld::phone::stress, stress))),
                 test(is_eq(stress, 1), set_i(flag, 1)),
                 action(set_i(stress, -1), succeed()));
}

int assign_user_stress(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals *g = &G(self);
    Ptr cur(p, a_arg), b(p, b_arg), next(p), v(p);
    Short stress(p);
    // The English word's syllable count (the phrase's is syllable_count).
    VarStruct *count = &g->syll_count;
    return p.run(while_(seq(left_of(cur, b, stm::syllable),
                            scan_from(cur, stm::syllable),
                            pass_token(),
                            scan_position(next)),
                        test(scan_from(cur, kPhone),
                             greedy(0, seq(no(vowelPhone()), pass_token())),
                             scan_position(v),
                             vowelPhone(),
                             field_at(v, kPhone, fld::phone::stress, stress),
                             // One syllable of stress 1 stays; one syllable otherwise, or
                             // a stressed syllable of several, takes the vowel's stress.
                             no(seq(is_eq(count, 1), is_eq(stress, 1))),
                             alt(is_le(count, 1), is_gt(stress, 0)),
                             range(cur, next),
                             mark(stm::syllable, fld::syllable::name, stress)),
                        action(set(cur, next))),
                 action(succeed()));
}
