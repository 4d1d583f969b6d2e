// Chinese syllables: pinyin words cut into syllable tokens with their
// tones, words of phonetic input cut by their phones, foreign words handed
// to the English rules, and the per-word Chinese driver.
//
// The position up to which syllables are built is `chi_syll_start`; the
// driver's current word ends at `word_end` and its word-level range at
// `tm_next2_end`.
#include <mandarin/engine_instance.h>
#include <rules_chinese/pronunciation.h>
#include <rules_universal/plugins.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "chinese_literals.h"

using namespace rk;

namespace {

namespace L = chinese::L::syllable;
namespace F = chinese::F::syllable;

constexpr int kInp = stm::inp;
constexpr int kPhone = stm::phone;
constexpr int kSyll = stm::syllable;
constexpr int kWord = stm::word;

// v := the rightmost sync of its position in s (a step that always holds).
auto settleOn(VarStruct *v, int s) {
    return opt(left_at(v), left_move_r(s), store_left(v));
}
auto vowelLetter() {
    return field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
auto vowelPhone() {
    return field_is(kPhone, fld::phone::class_, val::phone_class::vow);
}
auto bump(VarStruct *v) {
    return run([v] { ++v->sval; });
}

template <int Which>
auto service(VarStruct *a, VarStruct *b) {
    return opt(call(callServiceProc<Which, VarStruct, VarStruct>, a, b));
}

// One syllable token between B and Q with its stress digit and tone.
int insertSyllable(Rulix_This_Struct *self, SV *b_arg, SV *q_arg, SV *name_arg, SV *tone_arg) {
    Proc p(self, {});
    Ptr b(p, b_arg), q(p, q_arg);
    Short name(p, name_arg), tone(p, tone_arg);
    Token syll(p, kSyll);
    return p.run(test(set_field(syll, fld::syllable::name, name),
                      set_field(syll, fld::syllable::tone, tone),
                      range(b, q),
                      insert(kSyll, syll),
                      succeed()));
}

}  // namespace

int create_chi_syllables(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p), w(p), w2(p), x(p);
    Short cached(p), near(p);
    VarStruct *upto = &g.chi_syll_start, *cwe = &g.word_end;
    VarStruct *lastEnd = &g.chi_syll_word_end, *lastPhrase = &g.chi_syll_phrase_end;
    constexpr int kPhr = stm::inton_phr;
    return p.run(
        // The phrase end is the phrase sync at or right of the word's end.
        // Searched afresh for every word it costs the rest of the phrase
        // (quadratic in a long one), so the last one found is kept: when it
        // was a word sync further than the word after the last word's end,
        // and this word is that next word, it is this word's phrase end too.
        test(not_null(lastEnd),
             not_null(lastPhrase),
             same_sync(upto, lastPhrase),
             in_stream(upto, kWord),
             in_stream(upto, kPhr),
             no_token_between(kWord, lastEnd, &g.word_start),
             set(e, upto),
             set_i(cached, 1)),
        test(is_eq(cached, 0), left_at(cwe), left_context_r(kPhr), store_left(e)),
        // A phrase that ends at most one word after the current word: up to
        // the end of the word-level range.
        test(scan_from(cwe, kWord),
             alt(seq(pass_token(), search(x)), search(x)),
             equal(x, e),
             set(e, &g.tm_next2_end),
             set_i(near, 1)),
        action(set(w, upto), settleOn(w, kWord)),
        while_moves(no(same_position(w, e, kWord)),
                    seq(scan_from(w, kWord), pass_token(), scan_position(w2)),
                    // A word without phones yet may be a dictionary word; not in
                    // an English sentence of more words than it, whose words
                    // are English ("Hi, how are you?" is no greeting in
                    // pinyin; "hello." alone still is).
                    test(no(seq(is_eq(&g.english_sentence, 1),
                                alt(seq(scan_left_from(w, kWord), pass_token()),
                                    seq(scan_from(w2, kWord), pass_token())))),
                         scan_from(w, kPhone),
                         no(seq(no(advance()), pass_token())),
                         opt(call(chi_dict_lookup, w, w2))),
                    test(opt(call(is_foreign_word, w, w2))),
                    test(is_eq(&g.foreign_unit, 1), opt(call(estimate_engsylls, w, w2))),
                    test(is_eq(&g.foreign_unit, 0),
                         scan_from(w, kWord),
                         field_is(kWord, fld::word::category, val::word_category::spr),
                         opt(call(break_spr_into_sylls, w, w2))),
                    test(is_eq(&g.foreign_unit, 0),
                         scan_from(w, kWord),
                         no(field_is(kWord, fld::word::category, val::word_category::spr)),
                         opt(call(break_into_chi_syllables, w, w2))),
                    // The word closes a phrase: the phrase's count.
                    test(scan_left_from(w2, stm::inton_phr),
                         no(advance()),
                         pass_token(),
                         scan_position(x),
                         range(x, w2),
                         mark(stm::inton_phr, fld::inton_phr::syll_num, &g.syllable_count),
                         put_i(&g.syllable_count, 0)),
                    test(set(w, w2), settleOn(w, kWord))),
        action(put(upto, e), put_i(&g.foreign_unit, 0), put_null(lastEnd), put_null(lastPhrase)),
        test(is_eq(near, 0),
             not_null(e),
             in_stream(e, kWord),
             in_stream(e, kPhr),
             put(lastEnd, cwe),
             put(lastPhrase, e)),
        action(succeed()));
}

int break_into_chi_syllables(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = G(self);
    Ptr cur(p, w_arg), end(p, w2_arg), q(p), b(p);
    return p.run(while_moves(not_equal(cur, end),
                             // A vowel letter: the syllable runs from the end of the one
                             // before through the vowel and its coda; counted even when
                             // the insertion is refused. Else the letter is passed.
                             alt(seq(scan_from(cur, kInp),
                                     vowelLetter(),
                                     pass_token(),
                                     scan_position(q),
                                     left_at(cur),
                                     left_context_l(kSyll),
                                     store_left(b),
                                     opt(call(assign_chi_syll_coda, q)),
                                     opt(call(insert_chi_syll, b, q)),
                                     bump(&g.syllable_count),
                                     set(cur, q)),
                                 seq(scan_from(cur, kInp), pass_token(), scan_position(cur)))),
                 action(succeed()));
}

int assign_chi_syll_coda(Rulix_This_Struct *self, SV *q_arg) {
    Proc p(self, {kWord});
    InOut q(p, q_arg);
    auto left = [&](const Lit &l) {
        return seq(scan_left_from(q, kInp), lit(l), scan_from(q, kInp));
    };
    auto consonant = seq(char_is(val::inp_character_type::letter), no(vowelLetter()), pass_token());
    return p.run(
        // Vowel groups: the vowel just passed and what may follow it.
        test(alt(seq(left(L::a), alt(lit(L::i), lit(L::o))),
                 seq(left(L::u), alt(lit(L::e), seq(lit(L::u), lit(L::e)))),
                 seq(left(L::o), lit(L::u)),
                 seq(left(L::e), lit(L::i)),
                 seq(left(L::i),
                     alt(lit(L::e), seq(lit(L::a), lit(L::o)), lit(L::a), lit(L::u), lit(L::o))),
                 seq(left(L::u), alt(lit(L::ai), seq(vowelLetter(), pass_token())))),
             scan_position(q)),
        // The nasal coda n or ng.
        test(scan_from(q, kInp), lit(L::n), opt(lit(L::g)), scan_position(q)),
        // Consonant letters up to the tone digit (or the word end), and the digit.
        test(scan_from(q, kInp),
             greedy(0, consonant),
             alt(pass_char(val::inp_character_type::digit), no(pass_token())),
             scan_position(q)),
        // The erhua r, unless a vowel follows.
        test(scan_from(q, kInp), lit(L::r), no(vowelLetter()), scan_position(q)),
        action(succeed()));
}

int insert_chi_syll(Rulix_This_Struct *self, SV *b_arg, SV *q_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr b(p, b_arg), q(p, q_arg);
    Short tone(p), name(p);
    return p.run(
        // A foreign word's first syllable gets tone 1.
        test(is_ne(&g.foreign_unit, 0), scan_from(b, kWord), set_i(tone, 1)),
        test(is_eq(&g.foreign_unit, 0),
             scan_left_from(q, kInp),
             opt(lit(L::r)),
             first_symbol<F::tones>(tone)),
        test(is_ne(tone, 0), set_i(name, 1)),
        test(call(insertSyllable, b, q, name, tone), succeed()));
}

int break_spr_into_sylls(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = G(self);
    Ptr s(p, w_arg), cur(p, w_arg), end(p, w2_arg), q(p), x(p);
    Short stress(p), tone(p);
    auto consonant = seq(field_is(kPhone, fld::phone::class_, val::phone_class::con), pass_token());
    return p.run(
        while_moves(
            not_equal(cur, end),
            alt(seq(scan_from(cur, kPhone),
                    read_field(kPhone, fld::phone::stress, stress),
                    vowelPhone(),
                    pass_token(),
                    scan_position(q),
                    // Only consonants to the word end; or the coda n or ng
                    // before a consonant; or the erhua.
                    opt(alt(seq(scan_from(q, kPhone),
                                greedy(0, consonant),
                                no(pass_token()),
                                set(q, end)),
                            seq(scan_from(q, kPhone),
                                alt(lit(L::phone_u_n), lit(L::phone_u_G)),
                                scan_position(x),
                                no(vowelPhone()),
                                pass_token(),
                                set(q, x)),
                            seq(scan_from(q, kPhone), lit(L::phone_u_r), scan_position(q)))),
                    // Tone in the tens, stress in the units: 40 is tone 4 stress 1.
                    run([&] {
                        int v = stress.value(), t = v / 10;
                        v -= 10 * t;
                        if (v == 0 && t != 0) v = 1;
                        stress.v()->sval = static_cast<int16_t>(v);
                        tone.v()->sval = static_cast<int16_t>(t);
                    }),
                    opt(call(insertSyllable, s, q, stress, tone), bump(&g.syllable_count)),
                    set(s, q),
                    set(cur, q)),
                seq(scan_from(cur, kPhone), pass_token(), scan_position(cur)))),
        action(succeed()));
}

int estimate_engsylls(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), w2(p, w2_arg);
    Short n(p);
    return p.run(action(put(&g.current_language, &g.lang_english),
                        opt(call(estimate_nsylls, w, w2, n)),
                        run([&] {
                            g.syllable_count.sval =
                                static_cast<int16_t>(g.syllable_count.sval + n.value());
                        }),
                        put(&g.current_language, &g.lang_chinese),
                        succeed()));
}

int is_foreign_word(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), w2(p, w2_arg);
    return p.run(
        action(put_i(&g.foreign_unit, 0)),
        test(scan_from(w, kWord),
             field_is(kWord, fld::word::forgn, val::word_forgn::yes),
             put_i(&g.foreign_unit, 1),
             succeed()),
        action(opt(range(w, w2), mark(kWord, fld::word::forgn, val::word_forgn::not_yes)), fail()));
}

int add_tone_to_foreign_word(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    Ptr cur(p, w_arg), end(p, w2_arg), e(p);
    Short name(p);
    return p.run(
        action(settleOn(cur, kSyll)),
        while_moves(no(same_position(cur, end, kSyll)),
                    seq(scan_from(cur, kSyll),
                        read_field(kSyll, fld::syllable::name, name),
                        pass_token(),
                        scan_position(e)),
                    test(is_gt(name, 0), range(cur, e), mark(kSyll, fld::syllable::tone, 1)),
                    test(set(cur, e), settleOn(cur, kSyll))),
        action(succeed()));
}

int chi_dict_lookup(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), w2(p, w2_arg);
    // The Chinese readings of hi, hello or yeah belong to Chinese text: in
    // an all-English sentence they stay English words.
    return p.run(
        test(is_eq(&g.english_sentence, 1), fail()),
        test(call(callServiceProc<svc::chi_words, VarStruct, VarStruct>, w, w2), succeed()));
}

int chi_symbolic_rules(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), w2(p, w2_arg);
    Token root(p, stm::morph);
    return p.run(
        // A foreign word goes to the English rules.
        test(scan_from(w, kWord),
             field_is(kWord, fld::word::forgn, val::word_forgn::yes),
             put(&g.current_language, &g.lang_english),
             service<svc::eng_symbolic_rules>(w, w2),
             opt(call(add_tone_to_foreign_word, w, w2)),
             put(&g.current_language, &g.lang_chinese),
             succeed()),
        // Letters to phones, adjustments and stress, unless the phones came
        // as phonetic input or the word already has its morph.
        test(is_eq(&g.spr_input_word, 0),
             set_field(root, fld::morph::name, val::morph_name::root),
             range(w, w2),
             insert(stm::morph, root),
             service<svc::generate_chi_diaphons>(w, w2),
             service<svc::adjust_phones>(w, w2),
             service<svc::assign_chi_stress>(w, w2)),
        action(service<svc::tone_sandhi>(w, w2), service<svc::multisyll_sandhi>(w, w2), succeed()));
}

namespace {

// n := the syllable count of the word at w, past which the scan stands.
auto wordSylls(VarStruct *w, VarStruct *n) {
    return seq(scan_from(w, kWord), read_field(kWord, fld::word::sylls, n), pass_token());
}
// count += n.
auto addTo(VarStruct *count, VarStruct *n) {
    return run([count, n] { count->sval = static_cast<int16_t>(count->sval + n->sval); });
}

}  // namespace

int estimate_numsylls(Rulix_This_Struct *self, SV *r_arg, SV *r2_arg, SV *count_arg) {
    Proc p(self, {kWord});
    Ptr w(p, r_arg), end(p, r2_arg), we(p), c(p);
    OutShort count(p, count_arg);
    Short n(p), inRun(p);
    auto forLetters = [&](auto body) {
        return seq(
            set(c, w),
            set_i(inRun, 0),
            while_moves(
                not_equal(c, we),
                alt(seq(scan_from(c, kInp), body),
                    seq(scan_from(c, kInp), pass_token(), scan_position(c), set_i(inRun, 0)))));
    };
    return p.run(action(settleOn(w, kWord)),
                 while_moves(no(same_position(w, end, kWord)),
                             seq(wordSylls(w, n), scan_position(we)),
                             // One tone digit per syllable of a Chinese word.
                             test(is_eq(n, 0),
                                  scan_from(w, kWord),
                                  no(field_is(kWord, fld::word::forgn, val::word_forgn::yes)),
                                  forLetters(seq(char_is(val::inp_character_type::digit),
                                                 pass_token(),
                                                 scan_position(c),
                                                 bump(n)))),
                             // Else the runs of vowel letters.
                             test(is_eq(n, 0),
                                  forLetters(seq(vowelLetter(),
                                                 pass_token(),
                                                 scan_position(c),
                                                 opt(is_eq(inRun, 0), bump(n)),
                                                 set_i(inRun, 1)))),
                             test(opt(range(w, we), mark(kWord, fld::word::sylls, n.v())),
                                  addTo(count, n),
                                  set(w, we),
                                  settleOn(w, kWord))),
                 action(succeed()));
}

int num_sylls_in_range(Rulix_This_Struct *self, SV *r_arg, SV *r2_arg, SV *count_arg) {
    Proc p(self, {});
    Ptr w(p, r_arg), end(p, r2_arg);
    OutShort count(p, count_arg);
    Short n(p);
    return p.run(
        action(settleOn(w, kWord)),
        while_moves(no(same_position(w, end, kWord)),
                    seq(wordSylls(w, n), scan_position(w), settleOn(w, kWord), addTo(count, n))),
        action(succeed()));
}
