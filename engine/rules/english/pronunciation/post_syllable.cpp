// The adjustments after the syllables (pass 7): the syllables' stress onto
// their phones; then over every phone of the word the function-word
// reduction and, under General American, the liquid drawn into a stressed
// syllable, the reduced i and r joined, flaps and glottal stops; then
// morph by morph a doubled l across a morph boundary made one (coolly,
// beautifully) and a reduced vowel before l and -ing dropped (wrestling),
// the stress of a root before -ical moved to its end (paradoxical), and
// in a root the letters sounded: the letter changes that wait for the
// stress, then the consonant changes and the vowel reduction phone by
// phone.
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>

#include "post_syll.h"

using namespace rk;
using namespace english_rules;

namespace {

// The body runs for each token of s from l's position up to lim's, with l
// and r its syncs; then l := r as the body left it. The rules delete and
// insert tokens as they go; at most twice as many passes as there were
// tokens (and four) ensure the walk ends whatever they leave.
inline auto passBudget(VarStruct *l, VarStruct *lim, int s, VarStruct *passes) {
    return action(count_tokens(s, l, lim, passes),
                  run([passes] { setShort(*passes, 2 * passes->sval + 4); }));
}
template <class... S>
auto eachTokenUpTo(VarStruct *l, VarStruct *r, VarStruct *lim, int s, VarStruct *passes,
                   const S &...body) {
    return while_moves(
        left_of(l, lim, s),
        seq(is_gt(passes, 0), add_i(passes, -1), next_token(l, s, l, r), left_of(l, lim, s)),
        body...,
        action(set(l, r)));
}

}  // namespace

int post_syll_adjustments(Rulix_This_Struct *self, VarStruct *left_arg, VarStruct *right_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr left(p, left_arg), right(p, right_arg), m(p, left_arg), n(p);
    Short passes(p);
    auto morphIs = [&](int field, int value) {
        return seq(scan_from(m, kMorph), field_is(kMorph, field, value));
    };
    return p.run(
        action(call_ignoring(copy_stress_to_phones, left, right),
               call_ignoring(diaphon_based_rules)),
        passBudget(m, right, kMorph, passes),
        eachTokenUpTo(m,
                      n,
                      right,
                      kMorph,
                      passes,
                      // A notation word's phones stay as written.
                      test(no(morphIs(fld::morph::phonesAssigned, val::morph_phonesAssigned::spr)),
                           call_ignoring(morph_based_rules, n),
                           morphIs(fld::morph::name, val::morph_name::root),
                           put(&g.root_start, m),
                           put(&g.root_end, n),
                           call_ignoring(syllable_based_rules),
                           // A dictionary's phones are final but for the
                           // syllable's stress.
                           no(morphIs(fld::morph::phonesAssigned, val::morph_phonesAssigned::dict)),
                           call_ignoring(letter_based_rules),
                           call_ignoring(phone_based_rules))),
        action(succeed()));
}

int diaphon_based_rules(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *ls = &g.letter_start, *le = &g.letter_end;
    Short passes(p);
    return p.run(action(put(ls, &g.word_start)),
                 passBudget(ls, &g.word_end, kPhone, passes),
                 eachTokenUpTo(ls,
                               le,
                               &g.word_end,
                               kPhone,
                               passes,
                               action(call_ignoring(reduce_funct_vowel, ls, le)),
                               test(equal(&g.current_dialect, &g.dialect_ga),
                                    alt(call(GA_liquid_resyll, ls, le),
                                        call(schwa_r_to_R, ls, le),
                                        call_ignoring(flap_or_glot_stop, ls, le)))),
                 action(succeed()));
}

int morph_based_rules(Rulix_This_Struct *self, VarStruct *mr_arg) {
    Proc p(self, {});
    Ptr mr(p, mr_arg), l(p);
    return p.run(test(phoneBefore(mr),
                      lit(PS::l),
                      scan_position(l),
                      alt(call(degeminate_l, l, mr), call_ignoring(delete_schwa_bef_l, mr))),
                 test(call(degeminate_roots, mr), succeed()),
                 action(succeed()));
}

int degeminate_roots(Rulix_This_Struct *self, VarStruct *mr_arg) {
    Proc p(self, {kWord});
    Ptr mr(p, mr_arg), c(p);
    Short before(p), after(p);
    auto root = [] { return morphName(val::morph_name::root); };
    // Two roots of one word (a compound's, pop per, book keeper), the
    // first ending in the consonant the second begins with: it is spoken
    // once.
    return p.run(test(must(no(is_sync(mr, kWord)),
                           scan_left_from(mr, kMorph),
                           root(),
                           scan_from(mr, kMorph),
                           root(),
                           phoneBefore(mr),
                           consonantPhone(),
                           read_field(kPhone, fld::phone::name, before),
                           pass_token(),
                           scan_position(c),
                           phoneAfter(mr),
                           read_field(kPhone, fld::phone::name, after),
                           equal(before, after),
                           call(delete_phone_from_left, c, mr))),
                 action(succeed()));
}

int degeminate_l(Rulix_This_Struct *self, VarStruct *ll_arg, VarStruct *mr_arg) {
    Proc p(self, {kWord});
    Ptr ll(p, ll_arg), mr(p, mr_arg), s(p);
    return p.run(test(no(seq(phoneAfter(mr), lit(PS::l))), fail()),
                 // -ful + -ly after i or e: the ful's vowel goes too, and its
                 // syllable joins the ly's (beautifully).
                 test(scan_left_from(mr, kInp),
                      lit_back(PS::ful),
                      alt(lit(PS::i_I1), lit(PS::e_I2)),
                      scan_from(mr, kInp),
                      lit(PRE::ly),
                      opt(phoneBefore(ll), pass_token(), scan_position(ll)),
                      sync_at_or_left(ll, kSyll, s),
                      call_ignoring(delete_syll_from_right, s, mr)),
                 test(call(delete_phone_from_left, ll, mr), succeed()));
}

int delete_schwa_bef_l(Rulix_This_Struct *self, VarStruct *mr_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr mr(p, mr_arg), q(p), v(p), r(p), s(p);
    auto stop = [&](const Lit &l) { return seq(scan_position(r), lit(l)); };
    return p.run(test(no(seq(scan_left_from(mr, kMorph),
                             morphName(val::morph_name::root),
                             scan_from(mr, kMorph),
                             morphName(val::morph_name::suf))),
                      fail()),
                 test(no(alt(is_eq(&g.suffix_strip_flag, 1),
                             seq(scan_from(mr, kMorph),
                                 field_is(kMorph, fld::morph::type, val::morph_type::ing)))),
                      fail()),
                 // l beginning its syllable, a reduced vowel, one of the consonants,
                 // then the root's vowel (wrestling, tackling, juggling).
                 test(must(phoneBefore(mr),
                           lit(PS::l),
                           scan_position(q),
                           alt(lit(RV::B), lit(RV::A)),
                           scan_position(v),
                           alt(lit(PRE::phone_s_K1),
                               lit(PRE::phone_k),
                               lit(PRE::phone_S_K2),
                               lit(PRE::phone_g),
                               lit(PRE::phone_J_K4),
                               lit(PRE::phone_C_K3),
                               lit(PRE::E),
                               lit(PRE::V),
                               stop(PRE::T),
                               stop(PRE::D)),
                           many(0, -1, seq(consonantPhone(), pass_token())),
                           vowelPhone(),
                           syllableBoundary(q))),
                 // After t or d the vowel stays but in the other dialect (settling,
                 // cuddling). Nothing makes that dialect current, so under every
                 // dialect the rules run in t and d always keep it.
                 test(not_null(r), no(equal(&g.current_dialect, &g.dialect_alt)), fail()),
                 test(sync_at_or_left(v, kSyll, s),
                      call(delete_syll_from_right, s, q),
                      call(delete_phone_from_left, v, q),
                      succeed()));
}

int syllable_based_rules(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p), b(p), c(p);
    Short one(p), two(p);
    auto value = [](int v) { return field_is(kSyll, fld::syllable::name, v); };
    return p.run(test(scan_from(&g.root_end, kInp),
                      lit(PS::ical),
                      scan_left_from(&g.last_syll_end, kSyll),
                      value(2),
                      pass_token(),
                      scan_position(a),
                      value(0),
                      pass_token(),
                      scan_position(b),
                      value(1),
                      pass_token(),
                      scan_position(c),
                      put_i(one, 1),
                      put_i(two, 2),
                      call_ignoring(mark_syll_stress, c, b, two),
                      call_ignoring(mark_syll_stress, a, &g.last_syll_end, one)),
                 action(succeed()));
}

int letter_based_rules(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr x(p, &g.root_start), y(p);
    Token saved(p, kPhone);
    Short stress(p), passes(p);
    auto letterIs = [&](const Lit &l) { return seq(scan_from(x, kInp), lit(l)); };
    return p.run(passBudget(x, &g.root_end, kInp, passes),
                 eachTokenUpTo(x,
                               y,
                               &g.root_end,
                               kInp,
                               passes,
                               action(opt(copy_token_at(x, kPhone, saved))),
                               test(alt(seq(letterIs(PS::u), call(palatal_cons_bef_u, x, y)),
                                        seq(letterIs(PS::i_LS1), call(stress_based_strong_i, x, y)),
                                        seq(letterIs(PRE::y), call(stress_based_strong_y, x, y))),
                                    // New phones take the stress the letter's phone had.
                                    var_field(saved, kPhone, fld::phone::stress, stress),
                                    range(x, y),
                                    mark(kPhone, fld::phone::stress, stress),
                                    // On from the letter the changed phones end at.
                                    sync_at_or_right(y, kInp, y))),
                 action(succeed()));
}

int phone_based_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *ls = &g.letter_start, *le = &g.letter_end;
    Short passes(p);
    return p.run(
        action(put(ls, &g.root_start)),
        passBudget(ls, &g.root_end, kPhone, passes),
        eachTokenUpTo(
            ls,
            le,
            &g.root_end,
            kPhone,
            passes,
            test(alt(
                // n before a velar (finger).
                seq(phoneAfter(ls),
                    lit(PS::phone_n_PC1),
                    phoneAfter(ls),
                    no(vowelPhone()),
                    phoneAfter(le),
                    placeIs(val::phone_place_of_artic::vel),
                    replace_phones(ls, le, PS::G)),
                seq(phoneAfter(ls), lit(PRE::E), call(voice_phone_s, ls, le)),
                seq(phoneAfter(ls), lit(PS::R), call(R_to_r, ls, le)),
                // An unstressed vowel no consonant rule took.
                seq(phoneAfter(ls), vowelPhone(), stressIs(0), call_ignoring(reduce_vowel, ls, le)),
                // h after a consonant inside its syllable (shepherd).
                seq(phoneBefore(ls),
                    consonantPhone(),
                    no(syllableBoundary(ls)),
                    phoneAfter(ls),
                    lit(PS::h),
                    call_ignoring(delete_h, ls, le))))),
        action(succeed()));
}
