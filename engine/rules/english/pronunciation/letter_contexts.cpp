// The letter rules' context tests: whether a phone already stands for the
// current letter, an -le or -re at the root's end, the place of a y
// before u, a strong vowel; and whether the root begins with a lexical
// prefix (test_lex_pre), which the s rules ask.
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>

#include "english_literals.h"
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
                      lit(LT::e_LT11),
                      s.at_root_end(),
                      s.take(),
                      s.before(),
                      consonant_but(LT::l_K3, LT::n_K4, LT::r_K5, LT::h_K9),
                      any_letters(),
                      alt(vowel(), lit(LT::y_K11)),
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
        test(s.before_open(), lit(LT::k_LT5), fail()),
        test(s.after_open(),
             alt(lit(LT::j_LT24),
                 s.at_root_end(),
                 seq(lit(X::sh_Q1), s.at_root_end()),
                 seq(lit(LT::i_LT9), s.at_root_end()),
                 seq(any_of(X::ll, X::sh_Q3, X::tt), lit(LT::i_LT9))),
             fail()),
        test(alt(seq(s.before_open(), lit(LT::f), s.after_open(), lit(LT::k_LT5)),
                 seq(s.before(), lit_back(X::sch))),
             fail()),
        test(no(equal(&g.current_dialect, &g.dialect_ga)), fail()),
        test(no(in_stream(s.ls, kMorph)),
             scan_left_from_fenced(s.ls, kPhone),
             any_of(X::phone_k, X::phone_p, X::phone_m, X::phone_f, X::phone_b, X::phone_h),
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
             alt(seq(lit(X::ci), lit(X::al_X2)),
                 lit(X::ci),
                 lit(X::ble),
                 lit(X::tion_X4),
                 lit(X::ste),
                 seq(consonant_but(LT::r_K7), lit(X::ia)),
                 lit(X::sion)),
             end(),
             succeed()),
        // One consonant and then i and a vowel (radio), -ua, -eous.
        test(no(seq(scan_from(s.ls, kInp), lit(LT::i_LT9))),
             s.after(),
             consonant_but(LT::x_K10),
             alt(seq(lit(LT::i_LT9), any_of(LT::e_LT11, LT::a_LT7, LT::o_LT16, LT::u_LT6)),
                 lit(X::ua),
                 seq(lit(X::eous), end())),
             succeed()),
        // The silent e after one consonant (or th, st, ng).
        test(s.after_open(),
             once(alt(lit(X::th), lit(X::st), lit(X::ng), consonant_but(LT::h_K9, LT::x_K10))),
             lit(LT::e_LT11),
             alt(seq(lit(X::ful), end()), end()),
             succeed()),
        // The rest holds for the root's first vowel only.
        test(no(seq(s.before(), many(0, 254, consonant()), s.at_root_start())), fail()),
        test(s.after(),
             alt(
                 // April, patron before -ent, -ency.
                 seq(consonant_but(LT::r_K5, LT::h_K9),
                     lit(LT::r_LT4),
                     any_of(LT::e_LT11, LT::a_LT7),
                     lit(LT::n_LT2),
                     alt(lit(LT::t_LT21), seq(lit(LT::c_LT3), any_of(LT::e_LT11, LT::y_LT23)))),
                 // naval, lady, range, danger, major, agent, decency.
                 seq(alt(seq(consonant(), lit(X::al_Z1)),
                         seq(consonant(), lit(LT::y_LT23)),
                         lit(X::nge),
                         lit(X::nger),
                         seq(consonant_but(LT::n_K4), lit(X::or_)),
                         seq(consonant(),
                             any_of(LT::e_LT11, LT::a_LT7),
                             lit(LT::n_LT2),
                             alt(lit(LT::t_LT21), lit(X::cy)))),
                     end()),
                 // stadium, halo's i, status, basis; not -ai, -aCi.
                 seq(opt(consonant_but(LT::x_K10)),
                     alt(lit(X::ium), lit(LT::i_LT9), lit(X::us), lit(X::is)),
                     end(),
                     no(seq(scan_left_from(s.re, kInp),
                            lit(LT::i_LT9),
                            opt(consonant()),
                            lit(LT::a_LT7)))),
                 // apex, bacon, nature, halo, token, feline.
                 seq(alt(seq(any_of(LT::t_LT21, LT::p_LT8), lit(LT::h_LT18)),
                         consonant_but(LT::x_K10, LT::h_K9)),
                     alt(seq(any_of(LT::a_LT7, LT::e_LT11), lit(LT::x_LT10)),
                         lit(X::on),
                         lit(X::ure),
                         seq(lit(LT::o_LT16), opt(lit(LT::r_LT4))),
                         seq(any_of(LT::e_LT11, LT::a_LT7, LT::o_LT16), lit(LT::n_LT2)),
                         lit(X::ine)),
                     end()),
                 // The first vowel of -ation and -ature words.
                 seq(consonant_but(LT::x_K10),
                     opt(lit(LT::r_LT4)),
                     lit(LT::a_LT7),
                     alt(lit(X::tion_U1), lit(X::ture)))),
             succeed()),
        action(fail()));
}

int test_lex_pre(Rulix_This_Struct *self) {
    namespace L = english::L::test_lex_pre;
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Short first(p), second(p);
    auto doubled = doubled_consonant(first, second);
    return p.run(
        test(scan_from(&g->root_start, kInp),
             alt(seq(lit(L::A), alt(lit(L::AD), lit(L::BS), doubled)),
                 seq(lit(L::CO), one_of_lit(L::nmlr)),
                 seq(lit(L::E), one_of_lit(L::xmn)),
                 alt(lit(L::RE), lit(L::PRE), lit(L::DE), lit(L::PRO), lit(L::MIS)),
                 seq(lit(L::O), alt(lit(L::OB), doubled)),
                 seq(lit(L::I), one_of_lit(L::nmr)),
                 seq(lit(L::SU), one_of_lit(L::bs)),
                 seq(lit(L::DI),
                     alt(lit(L::DIS), seq(lit(L::DIA), one_of_lit(L::gl)), lit(L::DIV), doubled))),
             succeed()),
        action(fail()));
}
