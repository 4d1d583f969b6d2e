// Letters whose phone depends on the stress: a stressed i before a vowel
// or beginning the root is the strong vowel (diet, idle); a root-final y
// stressed after an unstressed syllable too (deny); and the consonant
// before a u read u joins it (educate's d u is J u, measure's s Z) or gets
// the y General American keeps (regular, value).
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>

#include "letter_rules.h"
#include "post_syll.h"

using namespace rk;
using namespace english_rules;
using english_letters::consonant;
using english_letters::vowel;

int stress_based_strong_i(Rulix_This_Struct *self, VarStruct *x_arg, VarStruct *y_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr x(p, x_arg), y(p, y_arg), t(p);
    VarStruct *rs = &g.root_start, *re = &g.root_end;
    auto strong = [&] { return seq(replace_phones(x, y, PS::phone_Y), succeed()); };
    auto before = [&] { return scan_left_from(x, kInp); };
    auto after = [&] { return scan_from(y, kInp); };
    return p.run(
        test(is_eq(&g.syll_count, 1), fail()),
        // One stressed vowel phone for the letter.
        test(no(seq(phoneAfter(x),
                    stressed(),
                    vowelPhone(),
                    pass_token(),
                    scan_position(t),
                    same_position(t, y, kPhone))),
             fail()),
        test(before(), consonant(), at_end(rs), after(), lit(PS::at_J7), fail()),
        test(no(alt(is_eq(&g.origin_language, 0), equal(&g.origin_language, &g.lang_english))),
             fail()),
        // Before a vowel (diet, lion), but -ria, lieu, a root of one
        // consonant, i and a final vowel, and -as, -es.
        test(phoneAfter(y),
             vowelPhone(),
             no(lit(PS::phone_E_PC10)),
             no(alt(
                 seq(before(), lit(PS::r_W14), after(), lit(PS::a_W9)),
                 seq(before(), lit(PS::l_W7), at_end(rs), after(), lit(PS::eu)),
                 seq(before(), many(0, -1, consonant()), at_end(rs), after(), vowel(), at_end(re)),
                 seq(after(), alt(lit(PS::a_W9), lit(PS::e_W2)), lit(PS::s)))),
             strong()),
        // Beginning the root before one consonant and a vowel (idle, item),
        // but in-, im-, itali-, idio-.
        test(no(seq(same_position(x, rs, kInp), after(), consonant(), vowel())), fail()),
        test(after(),
             alt(lit(PS::n),
                 lit(PS::m),
                 seq(lit(PS::t), alt(lit(PS::a_W5), lit(PS::i_LS1)), lit(PS::e_W2)),
                 lit(PS::dio)),
             fail()),
        action(strong()));
}

int stress_based_strong_y(Rulix_This_Struct *self, VarStruct *x_arg, VarStruct *y_arg) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr x(p, x_arg), y(p, y_arg), t(p), s(p);
    return p.run(test(is_eq(&g.syll_count, 1), fail()),
                 test(scan_left_from(&g.root_end, kInp),
                      pass_token(),
                      scan_position(t),
                      same_position(t, x, kInp),
                      scan_left_from(x, kInp),
                      consonant(),
                      sync_at_or_left(x, kSyll, s),
                      syllableTo(s, 0),
                      scan_from(s, kSyll),
                      no(field_is(kSyll, fld::syllable::name, 0)),
                      replace_phones(x, y, PS::YS),
                      succeed()));
}

int palatal_cons_bef_u(Rulix_This_Struct *self, VarStruct *x_arg, VarStruct *y_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr letterEnd(p, y_arg), x(p), s(p), c(p), w(p), t(p);
    InOut y(p, y_arg);
    Token kept(p, kPhone);
    VarStruct *rs = &g.root_start, *re = &g.root_end;
    auto ga = [&] { return equal(&g.current_dialect, &g.dialect_ga); };
    auto letterBefore = [&] { return scan_left_from(x, kInp); };
    auto replaceFromC = [&](const Lit &with) { return seq(replace_phones(c, x, with), succeed()); };
    return p.run(test(is_eq(&g.syll_count, 1), fail()),
                 test(must(sync_at_or_left(x_arg, kPhone, x), phoneAfter(x), lit(PS::phone_u_H2))),
                 // A root of consonants and then the u keeps its u (tube, duke).
                 test(ga(), letterBefore(), many(0, -1, consonant()), at_end(rs), fail()),
                 test(scan_from(letterEnd, kInp), consonant(), at_end(re), fail()),
                 test(phoneBefore(x),
                      consonantPhone(),
                      no(lit(PS::phone_n_PC1)),
                      phoneAfter(x),
                      pass_token(),
                      consonantPhone(),
                      pass_token(),
                      consonantPhone(),
                      fail()),
                 test(letterBefore(), lit_back(PS::ven), fail()),
                 action(sync_at_or_right(letterEnd, kPhone, y), sync_at_or_left(x, kSyll, s)),
                 // Before an unstressed u, or a u stressed 2 after 1.
                 test(no(alt(seq(is_sync(s, kSyll),
                                 scan_left_from(s, kSyll),
                                 no(field_is(kSyll, fld::syllable::name, 0)),
                                 syllableFrom(s, 0)),
                             seq(syllableTo(s, 1), syllableFrom(s, 2)))),
                      fail()),
                 // After a stop, J, C, Z, or l or n after a vowel.
                 test(phoneBefore(x),
                      alt(seq(manner(val::phone_manner_of_artic::stop), pass_token()),
                          lit(PRE::phone_J_K4),
                          lit(PRE::phone_C_K3),
                          lit(PRE::phone_Z_K5),
                          seq(alt(lit(PS::l), lit(PS::phone_n_P1)), no(consonantPhone()))),
                      scan_position(c),
                      alt(seq(scan_from(letterEnd, kInp), lit(PS::a_W5), at_end(re)),
                          no(same_position(letterEnd, re, kInp))),
                      alt(seq(letterBefore(), lit(PS::d), replaceFromC(PRE::phone_J_L6)),
                          seq(letterBefore(), lit(PS::t), replaceFromC(PRE::phone_C_L5)),
                          seq(alt(seq(ga(), phoneBefore(x), lit(PS::l)),
                                  seq(phoneBefore(x), lit(PS::phone_n_P1))),
                              no(same_sync(s, x)),
                              copy_token_ending_at(x, kPhone, w, kept),
                              replace_phones(s, x, PS::PD),
                              range(s, s),
                              insert_before(kPhone, kept),
                              succeed()),
                          seq(range(x, x), insert_before(PS::phone_y), succeed()))),
                 // -sure (measure).
                 test(letterBefore(),
                      lit(PS::s),
                      scan_position(w),
                      no(lit(PS::s)),
                      scan_from(x, kInp),
                      lit(PS::ure),
                      scan_position(t),
                      morphBoundary(t),
                      replace_phones(w, x, PRE::phone_Z_L4),
                      succeed()),
                 // d before an unstressed u and a vowel or r, l, m (individual).
                 test(letterBefore(),
                      lit(PS::d),
                      scan_position(c),
                      scan_from(letterEnd, kInp),
                      alt(lit(PS::r_W8), lit(PS::l_W7), lit(PS::m), lit(PS::a_W9)),
                      syllableFrom(s, 0),
                      replaceFromC(PRE::phone_J_L6)));
}
