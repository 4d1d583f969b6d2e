// Letters whose phone depends on the stress: a stressed i before a vowel
// or beginning the root is the strong vowel (diet, idol); a root-final y
// stressed after an unstressed syllable too (deny); and the consonant
// before a u read u joins it (educate's d u is J u, measure's s Z) or gets
// the y General American keeps (regular, value).
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>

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
    auto strong = [&] { return seq(replace_phones(x, y, PS::PC11), succeed()); };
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
        test(before(), consonant(), at_end(rs), after(), lit(PS::J7), fail()),
        test(no(alt(is_eq(&g.origin_language, 0), equal(&g.origin_language, &g.lang_english))),
             fail()),
        // Before a vowel (diet, lion), but -ria, lieu, a root of one
        // consonant, i and a final vowel, and -as, -es.
        test(phoneAfter(y),
             vowelPhone(),
             no(lit(PS::PC10)),
             no(alt(
                 seq(before(), lit(PS::W14), after(), lit(PS::W9)),
                 seq(before(), lit(PS::W7), at_end(rs), after(), lit(PS::J8)),
                 seq(before(), many(0, -1, consonant()), at_end(rs), after(), vowel(), at_end(re)),
                 seq(after(), alt(lit(PS::W9), lit(PS::W2)), lit(PS::W12)))),
             strong()),
        // Beginning the root before one consonant and a vowel (idol, item),
        // but in-, im-, itali-, idio-.
        test(no(seq(same_position(x, rs, kInp), after(), consonant(), vowel())), fail()),
        test(after(),
             alt(lit(PS::W1),
                 lit(PS::W6),
                 seq(lit(PS::W13), alt(lit(PS::W5), lit(PS::LS1)), lit(PS::W2)),
                 lit(PS::W3h)),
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
    return p.run(
        test(is_eq(&g.syll_count, 1), fail()),
        test(must(sync_at_or_left(x_arg, kPhone, x), phoneAfter(x), lit(PS::H2))),
        // A root of consonants and then the u keeps its u (tube, duke).
        test(ga(), letterBefore(), many(0, -1, consonant()), at_end(rs), fail()),
        test(scan_from(letterEnd, kInp), consonant(), at_end(re), fail()),
        test(phoneBefore(x),
             consonantPhone(),
             no(lit(PS::PC1)),
             phoneAfter(x),
             pass_token(),
             consonantPhone(),
             pass_token(),
             consonantPhone(),
             fail()),
        test(letterBefore(), lit_back(PS::W3i), fail()),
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
                 lit(PRE::K4),
                 lit(PRE::K3),
                 lit(PRE::K5),
                 seq(alt(lit(PS::l), lit(PS::P1)), no(consonantPhone()))),
             scan_position(c),
             alt(seq(scan_from(letterEnd, kInp), lit(PS::W5), at_end(re)),
                 no(same_position(letterEnd, re, kInp))),
             alt(seq(letterBefore(), lit(PS::W15), replaceFromC(PRE::L6)),
                 seq(letterBefore(), lit(PS::W13), replaceFromC(PRE::L5)),
                 seq(alt(seq(ga(), phoneBefore(x), lit(PS::l)), seq(phoneBefore(x), lit(PS::P1))),
                     no(same_sync(s, x)),
                     copy_token_ending_at(x, kPhone, w, kept),
                     replace_phones(s, x, PS::PD),
                     range(s, s),
                     insert_before(kPhone, kept),
                     succeed()),
                 seq(range(x, x), insert_before(PS::P5), succeed()))),
        // -sure (measure).
        test(letterBefore(),
             lit(PS::W12),
             scan_position(w),
             no(lit(PS::W12)),
             scan_from(x, kInp),
             lit(PS::W3j),
             scan_position(t),
             morphBoundary(t),
             replace_phones(w, x, PRE::L4),
             succeed()),
        // d before an unstressed u and a vowel or r, l, m (graduate).
        test(letterBefore(),
             lit(PS::W15),
             scan_position(c),
             scan_from(letterEnd, kInp),
             alt(lit(PS::W8), lit(PS::W7), lit(PS::W6), lit(PS::W9)),
             syllableFrom(s, 0),
             replaceFromC(PRE::L6)));
}
