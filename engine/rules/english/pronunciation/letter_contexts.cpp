// The letter rules' context tests: whether a phone already stands for the
// current letter, an -le or -re at the root's end, the place of a y
// before u, a strong vowel.
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>

#include "letter_rules.h"

using namespace rk;
using namespace english_letters;

namespace {
namespace X = pronunciation::L::context_tests;
}  // namespace

int phone_inserted(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    Ptr end(p);
    return p.run(test(token_at(s.ls, kPhone, end), succeed()), action(fail()));
}

int re_or_le_at_endRoot(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    return p.run(test(s.after(),
                      lit(LT::LT11),
                      s.at_root_end(),
                      s.take(),
                      s.before(),
                      consonant_but(LT::K3, LT::K4, LT::K5, LT::K9),
                      any_letters(),
                      alt(vowel(), lit(LT::K11)),
                      succeed()),
                 action(fail()));
}

int y_ins_left_env(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    return p.run(
        // No y after k (kudos), before j, at the root's end, before the
        // short u's -sh, -ll, -i, -lli, -shi, -tti.
        test(s.before_open(), lit(LT::LT5), fail()),
        test(s.after_open(),
             alt(lit(LT::LT24),
                 s.at_root_end(),
                 seq(lit(X::Q1), s.at_root_end()),
                 seq(lit(LT::LT9), s.at_root_end()),
                 seq(any_of(X::Q2, X::Q3, X::Q4), lit(LT::LT9))),
             fail()),
        test(alt(seq(s.before_open(), lit(LT::f), s.after_open(), lit(LT::LT5)),
                 seq(s.before(), lit_back(X::Q5))),
             fail()),
        test(no(equal(&g.current_dialect, &g.dialect_ga)), fail()),
        test(no(in_stream(s.ls, kMorph)),
             scan_left_from_fenced(s.ls, kPhone),
             any_of(X::P1, X::P2, X::P3, X::P4, X::P5, X::P6),
             succeed()),
        action(fail()));
}

int strong_vowel(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    auto end = [&] { return s.at_root_end(); };
    return p.run(
        // The rest of the root makes the vowel long (racial, table, nation).
        test(s.after_open(),
             alt(seq(lit(X::X1), lit(X::X2)),
                 lit(X::X1),
                 lit(X::X3),
                 lit(X::X4),
                 lit(X::X5),
                 seq(consonant_but(LT::K7), lit(X::X6)),
                 lit(X::X7)),
             end(),
             succeed()),
        // One consonant and then i and a vowel (radio), -ua, -eous.
        test(no(seq(scan_from(s.ls, kInp), lit(LT::LT9))),
             s.after(),
             consonant_but(LT::K10),
             alt(seq(lit(LT::LT9), any_of(LT::LT11, LT::LT7, LT::LT16, LT::LT6)),
                 lit(X::X8),
                 seq(lit(X::X9), end())),
             succeed()),
        // The silent e after one consonant (or th, st, ng).
        test(s.after_open(),
             once(alt(lit(X::Y1), lit(X::Y2), lit(X::Y3), consonant_but(LT::K9, LT::K10))),
             lit(LT::LT11),
             alt(seq(lit(X::Y4), end()), end()),
             succeed()),
        // The rest holds for the root's first vowel only.
        test(no(seq(s.before(), many(0, 254, consonant()), s.at_root_start())), fail()),
        test(
            s.after(),
            alt(
                // April, patron before -ent, -ency.
                seq(consonant_but(LT::K5, LT::K9),
                    lit(LT::LT4),
                    any_of(LT::LT11, LT::LT7),
                    lit(LT::LT2),
                    alt(lit(LT::LT21), seq(lit(LT::LT3), any_of(LT::LT11, LT::LT23)))),
                // naval, lady, range, danger, major, agent, decency.
                seq(alt(seq(consonant(), lit(X::Z1)),
                        seq(consonant(), lit(LT::LT23)),
                        lit(X::Z2),
                        lit(X::Z3),
                        seq(consonant_but(LT::K4), lit(X::Z4)),
                        seq(consonant(),
                            any_of(LT::LT11, LT::LT7),
                            lit(LT::LT2),
                            alt(lit(LT::LT21), lit(X::Z5)))),
                    end()),
                // stadium, halo's i, status, basis; not -ai, -aCi.
                seq(opt(consonant_but(LT::K10)),
                    alt(lit(X::W1), lit(LT::LT9), lit(X::W2), lit(X::W3)),
                    end(),
                    no(seq(
                        scan_left_from(s.re, kInp), lit(LT::LT9), opt(consonant()), lit(LT::LT7)))),
                // apex, bacon, nature, halo, token, feline.
                seq(alt(seq(any_of(LT::LT21, LT::LT8), lit(LT::LT18)),
                        consonant_but(LT::K10, LT::K9)),
                    alt(seq(any_of(LT::LT7, LT::LT11), lit(LT::LT10)),
                        lit(X::M1),
                        lit(X::M2),
                        seq(lit(LT::LT16), opt(lit(LT::LT4))),
                        seq(any_of(LT::LT11, LT::LT7, LT::LT16), lit(LT::LT2)),
                        lit(X::M3)),
                    end()),
                // The first vowel of -ation and -ature words.
                seq(consonant_but(LT::K10),
                    opt(lit(LT::LT4)),
                    lit(LT::LT7),
                    alt(lit(X::U1), lit(X::U2)))),
            succeed()),
        action(fail()));
}
