// The root-stress chain by ending: each pattern reads the root's letters
// leftward from its end and, on a match, places the main stress through
// an alternation (value, offset from the last vowel syllable); the first
// that matches ends the chain, the default last. Also the secondary
// stress at the root's two edges.
#include <mandarin/dict_numbers.h>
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
                    alt(lit_back(L::SP1),
                        lit_back(L::SP2),
                        seq(back_any(L::SP3, L::SP4), back_any(L::SP5, L::SP6), lit_back(L::SP7)))),
             a.longAlt(1, 1)),
        test(no(equal(&g->origin_language, &g->lang_code_2)), fail()),
        test(ending(*g, lit_back(L::SP8), back_any(L::SP9, L::SP10)), a.longAlt(1, 0)),
        test(ending(*g, opt(lit_back(L::SP11)), back_any(L::SP12, L::SP13), lit_back(L::SP14)),
             a.longAlt(1, 2)),
        action(call_ignoring(apply_longalt_final_two_opt), succeed()));
}

int penult_one_two_longalt(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    VarStruct *count = &g->root_syll_count;
    return p.run(test(is_le(count, 3), fail()),
                 test(ending(*g, lit_back(L::PL1), consonant(), consonant()),
                      call_ignoring(apply_longalt_final_two_opt),
                      succeed()),
                 test(is_gt(count, 4),
                      ending(*g, lit_back(L::PL2), back_any(L::PL3, L::PL4)),
                      a.longAlt(2, 0)),
                 test(is_gt(count, 4),
                      ending(*g, lit_back(L::PL5), back_any(L::PL6, L::PL7, L::PL8, L::PL9)),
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
        test(ending(*g, back_any(L::PE1, L::PE2), lit_back(L::PE3)),
             inLastSyllable(*g, at, sync),
             a.strong(1, 1)),
        // Rule 6: the penult endings.
        test(ending(
                 *g,
                 alt(seq(back_any(L::PE4, L::PE5), lit_back(L::PE6), back_any(L::PE7, L::PE8)),
                     seq(lit_back(L::PE9), back_any(L::PE10, L::PE11)),
                     seq(back_any(L::PE4, L::PE5), lit_back(L::PE12), back_any(L::PE13, L::PE14)),
                     lit_back(L::PE15),
                     lit_back(L::PE16),
                     seq(back_any(L::PE17, L::PE18), lit_back(L::PE19), back_any(L::PE20, L::PE21)),
                     lit_back(L::PE22),
                     lit_back(L::PE23),
                     lit_back(L::PE24),
                     lit_back(L::PE25),
                     lit_back(L::PE26),
                     seq(lit_back(L::PE27),
                         alt(seq(lit_back(L::PE28), back_any(L::PE29, L::PE30)),
                             lit_back(L::PE31))))),
             a.strong(1, 1)),
        // Rule 36: -ish, -ice in the last syllable after l, n, t, u or r
        // (abolish, diminish, apprentice, distinguish, nourish); a root of
        // one vowel before -guish also takes 2 on its start.
        test(ending(*g,
                    opt(back_any(L::PE32, L::PE33, L::PE34)),
                    back_any(L::PE35, L::PE36),
                    lit_back(L::PE37)),
             inLastSyllable(*g, at, sync),
             back_any(L::PE38, L::PE39, L::PE40, L::PE41, L::PE42),
             opt(ending(*g,
                        lit_back(L::PE43),
                        many(1, 254, consonant()),
                        vowel(),
                        many(0, 254, non_vowel()),
                        at_end(&g->root_start)),
                 syllable_end(&g->root_start, e1),
                 call_ignoring(insert_stress, &g->root_start, e1, two)),
             a.strong(1, 1)),
        // Rule 55: -ina, -ita of three syllables at most; longer roots
        // leave this pattern (Argentina goes on to the later ones).
        test(ending(*g,
                    alt(lit_back(L::PE25),
                        seq(lit_back(L::PE44), back_any(L::PE45, L::PE46), lit_back(L::PE47)))),
             alt(seq(is_le(count, 3), a.strong(1, 1)), fail())),
        // Rule 61: a final vowel after consonants (banana, tomato), but
        // for the endings that keep the antepenult.
        test(ending(*g, no(lit_back(L::PE48)), vowel(), many(1, 254, non_vowel()), vowel()),
             no(ending(*g,
                       alt(seq(back_any(L::PE49, L::PE50), lit_back(L::PE51)),
                           lit_back(L::PE52),
                           seq(lit_back(L::PE53),
                               alt(lit_back(L::PE54),
                                   back_any(L::PE55, L::PE56),
                                   seq(lit_back(L::PE57), back_any(L::PE58, L::PE59)))),
                           seq(lit_back(L::PE60),
                               alt(seq(lit_back(L::PE61), back_any(L::PE62, L::PE63)),
                                   lit_back(L::PE64),
                                   seq(back_any(L::PE65, L::PE66), lit_back(L::PE67)))),
                           seq(opt(lit_back(L::PE68)), lit_back(L::PE69)),
                           lit_back(L::PE70)))),
             a.strong(1, 1)),
        // Rule 95: -ette-like -ect not after e (direct: re-ject handled by
        // its prefix; insect, object).
        test(ending(*g, lit_back(L::PE71), no(lit_back(L::PE72))), a.strong(1, 1)),
        // Rule 97: French -et, -ot after l, qu or g (ballet-like but
        // stressed on the penult in American: ...).
        test(equal(&g->origin_language, &g->lang_code_3),
             ending(*g, lit_back(L::PE73), back_any(L::PE74, L::PE75, L::PE76)),
             a.strong(1, 1)));
}

int final_two(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    return p.run(test(ending(*g,
                             alt(lit_back(L::FT1),
                                 seq(lit_back(L::FT2), back_any(L::FT3, L::FT4)),
                                 lit_back(L::FT5),
                                 lit_back(L::FT6),
                                 lit_back(L::FT7),
                                 lit_back(L::FT8),
                                 seq(lit_back(L::FT9), no(vowel())),
                                 lit_back(L::FT10),
                                 seq(lit_back(L::FT11), consonant()),
                                 lit_back(L::FT12),
                                 lit_back(L::FT13))),
                      a.strong(2, 0)));
}

int antepenult_one(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    return p.run(
        test(is_eq(&g->root_syll_count, 2), fail()),
        test(ending(*g,
                    alt(seq(back_any(L::AN1, L::AN2),
                            alt(seq(back_any(L::AN3, L::AN4), no(consonant())),
                                back_any(L::AN5, L::AN6))),
                        lit_back(L::AN7),
                        lit_back(L::AN8),
                        lit_back(L::AN9),
                        lit_back(L::AN10),
                        seq(lit_back(L::AN11), back_any(L::AN12, L::AN13, L::AN14)),
                        seq(lit_back(L::AN15), back_any(L::AN16, L::AN17), lit_back(L::AN18)),
                        // -y after a consonant but r and a vowel
                        // (allergy, comedy, family; -ary and -ory are
                        // the penult's).
                        seq(lit_back(L::AN15), consonant_but(L::PT10), vowel()))),
             a.strong(1, 2)));
}

int penult_two(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Alternations a(p);
    VarStruct *count = &g->root_syll_count;
    return p.run(
        test(is_le(count, 2), fail()),
        test(ending(*g,
                    alt(seq(lit_back(L::PT1),
                            back_any(L::PT2, L::PT3),
                            alt(vowel(), back_any(L::PT4, L::PT5))),
                        back_any(L::PT6, L::PT7, L::PT8),
                        seq(lit_back(L::PT9), back_any(L::PT10, L::PT11), lit_back(L::PT12)))),
             a.strong(2, 1)),
        // Rule 16.
        test(is_gt(count, 3),
             ending(*g, lit_back(L::PT13), no(seq(lit_back(L::PT14), vowel()))),
             a.strong(2, 1)));
}

int special_cases(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Ptr m(p);
    Short n(p), matched(p), one(p);
    VarStruct *count = &g->root_syll_count;
    return p.run(
        test(is_le(count, 2), fail()),
        action(set_i(n, 1), set_i(one, 1), set_i(matched, 0)),
        test(ending(*g, lit_back(L::SC1), scan_position(m)), set_i(matched, 1)),
        // The first count rule that applies decides (matched := 2).
        test(is_eq(matched, 1),
             alt(seq(scan_left_from(m, kInp), back_any(L::SC2, L::SC3, L::SC4, L::SC5)),
                 is_eq(count, 3)),
             set_i(n, 2),
             set_i(matched, 2)),
        test(is_eq(matched, 1),
             is_eq(count, 4),
             scan_left_from(m, kInp),
             alt(seq(consonant(), consonant()), seq(lit_back(L::SC6), back_any(L::SC7, L::SC8))),
             set_i(n, 2),
             set_i(matched, 2)),
        test(is_eq(matched, 1), is_eq(count, 4), set_i(n, 3)),
        test(is_eq(matched, 1), is_eq(count, 5), set_i(n, 3)),
        test(is_eq(matched, 0),
             is_eq(count, 5),
             ending(*g, lit_back(L::SC9), lit_back(L::SC10)),
             no(seq(scan_from(&g->root_end, kInp), lit(L::SC11))),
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
