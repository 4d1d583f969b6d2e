// The root-stress chain by ending: each pattern reads the root's letters
// leftward from its end and, on a match, places the main stress through
// an alternation (value, offset from the last vowel syllable); the first
// that matches ends the chain, the default last. Also the secondary
// stress at the root's two edges.
#include <mandarin/dict_numbers.h>
#include <rules_english/stress.h>
#include <rulix/rulekit_scan.h>

#include "stress_rules.h"

using namespace rk;
using namespace english_stress;

namespace {

namespace L = pronunciation::L::root_stress;
namespace F = pronunciation::L::final_one;

// The alternations by value and offset; the answer does not matter once
// a pattern matched.
struct Alternations {
    Short v, n;
    explicit Alternations(Proc &p) : v(p), n(p) {}
    auto strong(int16_t value, int16_t offset) {
        return seq(set_i(v, value),
                   set_i(n, offset),
                   call_ignoring(apply_strong_alternation, v, n),
                   succeed());
    }
    auto longAlt(int16_t value, int16_t offset) {
        return seq(set_i(v, value),
                   set_i(n, offset),
                   call_ignoring(apply_long_alternation, v, n),
                   succeed());
    }
};

// The scan stands in the root's last vowel syllable: the nearest
// syllable sync at or right of it is last_syll_end, or begins the
// syllable that ends there (the ending's first letter is that
// syllable's onset: -tion).
auto inLastSyllable(RuleGlobals &g, VarStruct *at, VarStruct *sync) {
    return seq(scan_position(at),
               sync_at_or_right(at, kSyll, sync),
               alt(same_position(sync, &g.last_syll_end, kSyll),
                   seq(syllable_end(sync, at), same_position(at, &g.last_syll_end, kSyll))));
}

}  // namespace

int apply_spanish_stress(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    return p.run(
        test(ending(*g,
                    alt(lit_back(L::ua),
                        lit_back(L::oa),
                        seq(back_any(L::o_SP3, L::a_SP4),
                            back_any(L::d_SP5, L::n_SP6),
                            lit_back(L::a_SP7)))),
             a.longAlt(1, 1)),
        test(no(equal(&g->origin_language, &g->lang_code_2)), fail()),
        test(ending(*g, lit_back(L::mon), back_any(L::a_SP9, L::u_SP10)), a.longAlt(1, 0)),
        test(ending(
                 *g, opt(lit_back(L::s_SP11)), back_any(L::o_SP12, L::a_SP13), lit_back(L::c_SP14)),
             a.longAlt(1, 2)),
        action(call_ignoring(apply_longalt_final_two_opt), succeed()));
}

int penult_one_two_longalt(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    VarStruct *count = &g->root_syll_count;
    return p.run(
        test(is_le(count, 3), fail()),
        test(ending(*g, lit_back(L::ion), consonant(), consonant()),
             call_ignoring(apply_longalt_final_two_opt),
             succeed()),
        test(is_gt(count, 4),
             ending(*g, lit_back(L::ograph_PL2), back_any(L::h_PL3, L::t_PL4)),
             a.longAlt(2, 0)),
        test(is_gt(count, 4),
             ending(*g, lit_back(L::ation), back_any(L::ific_PL6, L::liz, L::niz, L::icul)),
             a.longAlt(1, 1)));
}

int penult_one(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    Ptr at(p), sync(p), e1(p);
    Short two(p);
    VarStruct *count = &g->root_syll_count;
    return p.run(
        action(set_i(two, 2)),
        // Rule 1: -tion, -tious within the last syllable (nation, cautious).
        test(ending(*g, back_any(L::n_PE1, L::us), lit_back(L::tio_PE3)),
             inLastSyllable(*g, at, sync),
             a.strong(1, 1)),
        // Rule 6: the penult endings.
        test(
            ending(
                *g,
                alt(seq(back_any(L::l_PE4, L::ls), lit_back(L::ntia), back_any(L::e_PE7, L::a_PE8)),
                    seq(lit_back(L::ian), back_any(L::ic_PE10, L::st_PE11)),
                    seq(back_any(L::l_PE4, L::ls),
                        lit_back(L::ncia),
                        back_any(L::a_PE13, L::i_PE14)),
                    lit_back(L::ic_PE15),
                    lit_back(L::aceous),
                    seq(back_any(L::a_PE17, L::o_PE18),
                        lit_back(L::ell),
                        back_any(L::r_PE20, L::b_PE21)),
                    lit_back(L::entum),
                    lit_back(L::ey),
                    lit_back(L::acial),
                    lit_back(L::ina),
                    lit_back(L::itis),
                    seq(lit_back(L::n_PE27),
                        alt(seq(lit_back(L::o_PE28), back_any(L::si, L::ci)),
                            lit_back(L::tio_PE31))))),
            a.strong(1, 1)),
        // Rule 36: -ish, -ice in the last syllable after l, n, t, u or r
        // (abolish, diminish, apprentice, distinguish, nourish); a root of
        // one vowel before -guish also takes 2 on its start.
        test(ending(*g,
                    opt(back_any(L::h_PE32, L::e_PE33, L::he)),
                    back_any(L::s_PE35, L::c_PE36),
                    lit_back(L::i_PE37)),
             inLastSyllable(*g, at, sync),
             back_any(L::l_PE38, L::n_PE39, L::t_PE40, L::u_PE41, L::r_PE42),
             opt(ending(*g,
                        lit_back(L::guish),
                        many(1, 254, consonant()),
                        vowel(),
                        many(0, 254, non_vowel()),
                        at_end(&g->root_start)),
                 syllable_end(&g->root_start, e1),
                 call_ignoring(insert_stress, &g->root_start, e1, two)),
             a.strong(1, 1)),
        // Rule 55: -ina, -ita of three syllables at most; longer roots
        // leave this pattern (Argentina goes on to the later ones).
        test(
            ending(
                *g,
                alt(lit_back(L::ina),
                    seq(lit_back(L::a_PE44), back_any(L::t_PE45, L::n_PE46), lit_back(L::i_PE47)))),
            alt(seq(is_le(count, 3), a.strong(1, 1)), fail())),
        // Rule 61: a final vowel after consonants (banana, tomato), but
        // for the endings that keep the antepenult (America, formula,
        // Monaco, dynamo).
        test(ending(*g, no(lit_back(L::e_PE48)), vowel(), many(1, 254, non_vowel()), vowel()),
             no(ending(
                 *g,
                 alt(seq(back_any(L::a_PE49, L::o_PE50), lit_back(L::ic_PE51)),
                     lit_back(L::ondo),
                     seq(lit_back(L::a_PE53),
                         alt(lit_back(L::ulu),
                             back_any(L::ar_PE55, L::im),
                             seq(lit_back(L::l_PE57), back_any(L::u_PE58, L::o_PE59)))),
                     seq(lit_back(L::o_PE60),
                         alt(seq(lit_back(L::l_PE61), back_any(L::u_PE62, L::e_PE63)),
                             lit_back(L::ulo),
                             seq(back_any(L::m_PE65, L::em), lit_back(L::e_PE67)),
                             seq(back_any(L::c_PE77, L::m_PE78, L::h_PE79, L::b_PE80, L::f_PE81),
                                 lit_back(L::a_PE82)))),
                     seq(opt(lit_back(L::r_PE68)), lit_back(L::ema)),
                     lit_back(L::ometa)))),
             a.strong(1, 1)),
        // Rule 95: -ette-like -ect not after e (direct: re-ject handled by
        // its prefix; insect, object).
        test(ending(*g, lit_back(L::ect), no(lit_back(L::e_PE72))), a.strong(1, 1)),
        // Rule 97: French -et, -ot after l, qu or g (ballet-like but
        // stressed on the penult in American: ...).
        test(equal(&g->origin_language, &g->lang_code_3),
             ending(*g, lit_back(L::et), back_any(L::l_PE74, L::r_PE75, L::g_PE76)),
             a.strong(1, 1)));
}

int final_two(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    return p.run(test(ending(*g,
                             alt(lit_back(L::ware),
                                 seq(lit_back(L::rk), back_any(L::o_FT3, L::a_FT4)),
                                 lit_back(L::ograph_FT5),
                                 lit_back(L::scope),
                                 lit_back(L::tude),
                                 lit_back(L::ode),
                                 seq(lit_back(L::ite), no(vowel())),
                                 lit_back(L::phone),
                                 seq(lit_back(L::ate_FT11), consonant()),
                                 lit_back(L::ament),
                                 lit_back(L::ome_FT13))),
                      a.strong(2, 0)));
}

int antepenult_one(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    return p.run(
        test(is_eq(&g->root_syll_count, 2), fail()),
        test(ending(*g,
                    alt(seq(back_any(L::ity_AN1, L::y_AN2),
                            alt(seq(back_any(L::abil, L::iet), no(consonant())),
                                back_any(L::olog, L::onom))),
                        lit_back(L::ology),
                        lit_back(L::ometry),
                        lit_back(L::ograph_AN9),
                        lit_back(L::onomy),
                        seq(lit_back(L::ency), back_any(L::g_AN12, L::d_AN13, L::t_AN14)),
                        seq(lit_back(L::y_AN15), back_any(L::c_AN16, L::s_AN17), lit_back(L::ra)),
                        // -y after a consonant but r and a vowel
                        // (energy, comedy, family; -ary and -ory are
                        // the penult's).
                        seq(lit_back(L::y_AN15), consonant_but(L::r_PT10), vowel()))),
             a.strong(1, 2)));
}

int penult_two(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    VarStruct *count = &g->root_syll_count;
    return p.run(
        test(is_le(count, 2), fail()),
        test(
            ending(*g,
                   alt(seq(lit_back(L::tor),
                           back_any(L::a_PT2, L::e_PT3),
                           alt(vowel(), back_any(L::g_PT4, L::l_PT5))),
                       back_any(L::tary, L::ery, L::nary),
                       seq(lit_back(L::y_PT9), back_any(L::r_PT10, L::n_PT11), lit_back(L::ormo)))),
            a.strong(2, 1)),
        // Rule 16.
        test(is_gt(count, 3),
             ending(*g, lit_back(L::ory), no(seq(lit_back(L::ment), vowel()))),
             a.strong(2, 1)));
}

int special_cases(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Ptr m(p);
    Short n(p), matched(p), one(p);
    VarStruct *count = &g->root_syll_count;
    return p.run(test(is_le(count, 2), fail()),
                 action(set_i(n, 1), set_i(one, 1), set_i(matched, 0)),
                 test(ending(*g, lit_back(L::ative), scan_position(m)), set_i(matched, 1)),
                 // The first count rule that applies decides (matched := 2).
                 test(is_eq(matched, 1),
                      alt(seq(scan_left_from(m, kInp), back_any(L::at, L::nt, L::ar_SC4, L::ur)),
                          is_eq(count, 3)),
                      set_i(n, 2),
                      set_i(matched, 2)),
                 test(is_eq(matched, 1),
                      is_eq(count, 4),
                      scan_left_from(m, kInp),
                      alt(seq(consonant(), consonant()),
                          seq(lit_back(L::i_SC6), back_any(L::c_SC7, L::t_SC8))),
                      set_i(n, 2),
                      set_i(matched, 2)),
                 test(is_eq(matched, 1), is_eq(count, 4), set_i(n, 3)),
                 test(is_eq(matched, 1), is_eq(count, 5), set_i(n, 3)),
                 test(is_eq(matched, 0),
                      is_eq(count, 5),
                      ending(*g, lit_back(L::ent_SC9), lit_back(L::ific_SC10)),
                      no(seq(scan_from(&g->root_end, kInp), lit(L::ly_SC11))),
                      set_i(matched, 1),
                      set_i(n, 2)),
                 test(is_eq(matched, 0), fail()),
                 action(call_ignoring(apply_strong_alternation, one, n), succeed()));
}

int default_stress(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr ls(p), le(p), e1(p);
    Short one(p), two(p), n(p);
    return p.run(action(set_i(one, 1), set_i(two, 2)),
                 test(last_syllable(*g, ls, le)),
                 // Two syllables, or none with a vowel (a letter run such as lv):
                 // the first syllable, as a one-syllable root gets it.
                 test(is_le(&g->root_syll_count, 2),
                      syllable_end(&g->root_start, e1),
                      store(&g->root_start, e1, one)),
                 test(is_gt(&g->root_syll_count, 2),
                      alt(seq(call(heavy_syllable, ls), set_i(n, 1)), set_i(n, 2)),
                      call_ignoring(apply_strong_alternation, one, n)),
                 test(call(two_stress_ending), store_direct(ls, le, two)),
                 action(succeed()));
}
