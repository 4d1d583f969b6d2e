// Letters to diaphones: every root morph that no dictionary or notation
// pronounced is sounded out letter by letter, each letter by the family of
// its letter. Before that the root's lexical prefix is looked for and its
// British spelling rewritten; afterwards the word's empty phone spans go.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_time.h>

#include "chart_tests.h"
#include "letter_rules.h"

using namespace rk;
using english_letters::consonant;
using english_letters::Span;
using english_letters::vowel;
using english_rules::morphName;

namespace {

namespace LT = pronunciation::L::letters;
namespace B = pronunciation::L::change_british_spelling;
namespace st = dict_no::set;
using Family = int (*)(Rulix_This_Struct *);

constexpr int kInp = stm::inp, kPhone = stm::phone, kMorph = stm::morph, kWord = stm::word;

auto isVowel() {
    return field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}

// One root (root_start .. root_end): its prefix, its British spelling,
// then its letters; the root's phones end at root_end.
int sound_out_root(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    Ptr left(p, left_arg), right(p, right_arg), t2Start(p);
    Token t1(p, kPhone), t2(p, kPhone);
    // A letter report records which rule of the family acted (`what`: the
    // family's letter).
    auto family = [&](const Lit &letter, Family fn, char what) {
        return seq(lit(letter), traced(what, call_ignoring(fn)));
    };
    auto direct = [&](const Lit &letter, const Lit &phone, char what) {
        return seq(lit(letter), traced(what, opt(s.write(phone))));
    };
    return p.run(action(call_ignoring(has_lex_prefix, s.rs, s.re),
                        call_ignoring(change_british_spelling, left, right)),
                 // The rewritten spelling had a reading.
                 test(scan_from(s.rs, kMorph),
                      field_is(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict),
                      succeed()),
                 test(is_gt(&g.morph_mode, 1), put_i(&g.origin_language, 0)),
                 action(put(s.ls, s.rs)),
                 repeat(test(no(left_of(s.ls, s.re, kInp)), break_loop()),
                        // letter_end: the end of the letter at letter_start (past a
                        // place where none begins, the next one's).
                        or_break(scan_from(s.ls, kInp), pass_token(), scan_position(s.le)),
                        test(scan_from(s.ls, kInp),
                             once(alt(seq(isVowel(),
                                          alt(family(LT::a, a_rules, 'a'),
                                              family(LT::e, e_rules, 'e'),
                                              family(LT::i, i_rules, 'i'),
                                              family(LT::o, o_rules, 'o'),
                                              family(LT::u, u_rules, 'u'))),
                                      family(LT::b, b_rules, 'b'),
                                      family(LT::c, c_rules, 'c'),
                                      family(LT::d, d_rules, 'd'),
                                      direct(LT::f, LT::ph_f, 'f'),
                                      family(LT::g, g_rules, 'g'),
                                      family(LT::h, h_rules, 'h'),
                                      family(LT::j, j_rules, 'j'),
                                      family(LT::k, k_rules, 'k'),
                                      family(LT::l, l_rules, 'l'),
                                      family(LT::m, m_rules, 'm'),
                                      family(LT::n, n_rules, 'n'),
                                      family(LT::p, p_rules, 'p'),
                                      family(LT::q, q_rules, 'q'),
                                      family(LT::r, r_rules, 'r'),
                                      family(LT::s, s_rules, 's'),
                                      family(LT::t, t_rules, 't'),
                                      direct(LT::v, LT::ph_v, 'v'),
                                      family(LT::w, w_rules, 'w'),
                                      family(LT::x, x_rules, 'x'),
                                      family(LT::y, y_rules, 'y'),
                                      family(LT::z, z_rules, 'z')))),
                        // Degemination after a consonant letter: its first phone the
                        // same as the phone just before it, inside the morph, leaves
                        // one of them (added, summer: one d, one m).
                        test(scan_from(s.ls, kInp),
                             no(isVowel()),
                             in_stream(s.ls, kPhone),
                             no(in_stream(s.ls, kMorph)),
                             copy_token_at(s.ls, kPhone, t1),
                             copy_token_ending_at(s.ls, kPhone, t2Start, t2),
                             same_token(t1, t2),
                             call_ignoring(delete_phone_from_right, t2Start, s.ls)),
                        test(no(left_of(s.le, s.re, kInp)), break_loop()),
                        action(put(s.ls, s.le))),
                 // A root without phones still ends at a phone boundary.
                 test(no(in_stream(s.re, kPhone)), project_into(s.re, {kPhone})),
                 action(succeed()));
}

}  // namespace

int generate_diaphones(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kWord});
    Span s(self);
    Ptr left(p, left_arg), right(p, right_arg), m(p), next(p), last(p);
    return p.run(
        test(start_at_or_after(left, kMorph, m),
             sync_at_or_right(right, kMorph, last),
             each_token(
                 m,
                 next,
                 last,
                 tokens_right(kMorph),
                 test(scan_from(m, kMorph),
                      morphName(val::morph_name::root),
                      field_is(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::no),
                      put(s.rs, m),
                      put(s.re, next),
                      call_ignoring(sound_out_root, left, right)))),
        action(call_ignoring(delete_extra_syncs, left, right),
               put_null(s.ls),
               put_null(s.le),
               succeed()));
}

int change_british_spelling(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    Proc p(self, {kMorph});
    Span s(self);
    Ptr x(p), y(p);
    Short cls(p);
    // Before the ending: consonants, and before them a vowel or y.
    auto closedBefore = [&] {
        return seq(many(1, 254, consonant()), alt(vowel(), lit(LT::y_K11)));
    };
    return p.run(
        // -our, perhaps with -ite or -ed after it (colour, favourite).
        test(scan_left_from(s.re, kInp),
             alt(seq(), lit_back(B::ite), lit_back(B::ed)),
             lit(LT::r_LT4),
             scan_position(y),
             lit(LT::u_LT6),
             scan_position(x),
             lit(LT::o_LT16),
             closedBefore(),
             set_i(cls, 1)),
        // A consonant and -re, but not -cre, -rre, -gre (centre; acre).
        test(is_eq(cls, 0),
             scan_left_from(s.re, kInp),
             lit_back(B::re),
             scan_position(x),
             no(alt(lit(LT::c_K2), lit(LT::r_K5), lit(LT::g_K8))),
             closedBefore(),
             set_i(cls, 2)),
        // A consonant and -yse (analyse).
        test(is_eq(cls, 0),
             scan_left_from(s.re, kInp),
             lit(LT::e_LT11),
             scan_position(y),
             lit(LT::s_LT12),
             scan_position(x),
             lit(LT::y_LT23),
             closedBefore(),
             set_i(cls, 3)),
        test(is_eq(cls, 0), fail()),
        test(is_eq(cls, 1),
             no(s.root_in(st::amer_our_words)),
             call_ignoring(delete_inp_from_left, x, y)),
        // -bre only for the roots whose American spelling is -ber (sombre);
        // others keep it (macabre).
        test(is_eq(cls, 2),
             scan_left_from(x, kInp),
             lit(LT::b_LT15),
             alt(s.root_in(st::british_bre_change), fail()),
             range(x, s.re),
             insert(B::er),
             set_i(cls, 4)),
        test(is_eq(cls, 2), no(s.root_in(st::amer_re_words)), range(x, s.re), insert(B::er)),
        test(is_eq(cls, 3), range(x, y), insert(LT::z_LT14)),
        action(put_i(&s.g.root_lookup_needed, 1),
               call_ignoring(eng_internal_dict_lookup, s.rs, s.re),
               succeed()));
}

int delete_extra_syncs(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kWord});
    Ptr left(p, left_arg), right(p, right_arg), at(p), q(p), mEnd(p), mNext(p);
    return p.run(
        test(sync_at_or_right(left, kPhone, at),
             repeat(
                 test(no(left_of(at, right, kPhone)), break_loop()),
                 or_break(alt(seq(empty_step(at, kPhone, q),
                                  alt(
                                      // A suffix's span before the word's last
                                      // morph stays (its phones come later).
                                      seq(token_at(at, kMorph, mEnd),
                                          field_is(kMorph, fld::morph::name, val::morph_name::suf),
                                          same_sync(mEnd, q),
                                          token_at(mEnd, kMorph, mNext),
                                          same_position(mNext, right, kMorph),
                                          put(at, q)),
                                      // Where q ends a morph, at goes; else q. A word's
                                      // edge stays, so that no phone of the word before
                                      // or after comes to span it.
                                      seq(in_stream(q, kMorph),
                                          no(in_stream(at, kWord)),
                                          left_at(at),
                                          delete_sync(kPhone),
                                          put(at, q)),
                                      seq(no(in_stream(q, kMorph)),
                                          no(in_stream(q, kWord)),
                                          left_at(q),
                                          delete_sync(kPhone)),
                                      put(at, q))),
                              seq(scan_from(at, kPhone), pass_token(), scan_position(at)))))),
        action(succeed()));
}
