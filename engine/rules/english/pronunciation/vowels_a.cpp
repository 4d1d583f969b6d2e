// The letter a: word sets of the whole root, the word's origin, endings
// after the a, the strong-vowel test, the letters and phones before it and
// the digraphs it begins, in that order; the first rule that holds writes
// the a's phones. An a no rule wrote keeps the trap vowel, in General
// American only: other dialects decide it by their own rules.
#include <mandarin/dict_numbers.h>
#include <rules_english/procedures.h>

#include "vowel_letters.h"

using namespace rk;
using namespace vowel_letters;
using english_letters::any_of;
using english_letters::consonant_but;
using english_letters::non_consonant;

namespace {

namespace A = pronunciation::L::a_rules;
namespace st = dict_no::set;

// No phone for the a yet: the default, under General American only; in
// another dialect the a stays silent and the family still succeeds.
auto closingA(const Span &s) {
    // Two places build this step: the last action of a_rules, and rule 28, where an a before P9,
    // P7 and P24 at the root end follows none of P19, P17, P14 and P46. In rule 28 it sits inside
    // the test, so such a word gets the default there and does not go on to the ending rules
    // below. The rules that write R4 themselves (the a_pronounced_A set, the ending P5, and P6
    // with P7) have no dialect condition, so current_dialect decides only for an a that comes
    // through here.
    return closing(s, A::R4, equal(&s.g.current_dialect, &s.g.dialect_ga), succeed());
}

}  // namespace

// Order carries meaning here. The set lookups come first so that a listed root overrides every
// pattern, and rules 6 to 10 must stay above strong_vowel, or it could claim their words with R1.
// Rules 22, 26 and 30 finish with an unconditional write, so an a before P33, P46 or P3 that gets
// that far goes no further. Where a rule uses take before its write, the phones cover the
// following letters too, and a later s.after() looks past them. writeSet also stores a code in
// origin_language, which rule 6 here and the origin tests in o_rules read, so one letter's
// spelling can change how another is read.
int a_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = G(self);
    Span s(g);
    Ptr x(p), y(p);
    VarStruct *origin = &g.origin_language;
    return p.run(
        // 1-5: the whole root's reading.
        test(s.root_in(st::a_pronounced_a), write(s, A::R3)),
        test(s.root_in(st::a_pronounced_e), write(s, A::R1)),
        test(s.root_in(st::a_pronounced_A), write(s, A::R4)),
        test(s.root_in(st::a_pronounced_c), write(s, A::R5)),
        test(s.root_in(st::a_pronounced_a_ac), write(s, A::R6)),
        // 6: Spanish, French and the fifth origin read a plain a before a
        // consonant.
        test(alt(equal(origin, &g.lang_code_2),
                 equal(origin, &g.lang_code_3),
                 equal(origin, &g.lang_code_5)),
             s.after(),
             consonant_but(A::P1, A::P2),
             no(seq(lit(A::P3), s.at_root_end())),
             write(s, A::R3)),
        // 7-10: endings.
        test(s.after(), lit(A::P4), s.at_root_end(), writeSet(s, A::R3, origin, &g.lang_code_2)),
        test(s.after(), lit(A::P5), s.at_root_end(), write(s, A::R4)),
        test(s.before(),
             lit_back(A::P6),
             s.at_root_start(),
             s.after(),
             lit(A::P7),
             no(lit(A::P3)),
             write(s, A::R4)),
        test(s.after(), lit(A::P8), opt(lit(A::P9)), s.at_root_end(), write(s, A::R3)),
        // 11: the strong vowel.
        test(call(strong_vowel), write(s, A::R1)),
        // 12-16.
        test(s.after(),
             alt(lit(A::P10), seq(lit(A::P11), alt(lit(A::P12), lit(A::P13)))),
             s.at_root_end(),
             write(s, A::R1)),
        test(s.before(), notVow(), s.after(), s.at_root_end(), write(s, A::R3)),
        test(s.after(),
             lit(A::P14),
             alt(seq(lit(A::P14), s.at_root_end()),
                 seq(lit(A::P14), lit(A::P15), s.at_root_end()),
                 seq(any_of(A::P16, A::P7), s.at_root_end()),
                 seq(lit(A::P12), no(lit(A::P17))),
                 seq(lit(A::P18), no(s.at_root_end()))),
             write(s, A::R5)),
        test(s.before(), lit(A::P19), s.at_root_start(), s.after(), lit(A::P14), write(s, A::R5)),
        test(s.after(), lit(A::P20), phoneBefore(s, A::R2), conPhonesToStart(s), write(s, A::R5)),
        // 17-19: the letters before the a.
        test(s.before_open(), lit_back(A::P21), s.after(), lit(A::P14), write(s, A::R7)),
        test(s.before_open(), lit_back(A::P21), s.after(), any_of(A::P7, A::P22), write(s, A::R6)),
        test(s.before(), vowel(), s.after(), lit(A::P23), s.at_root_end(), write(s, A::R3)),
        // 20: the open a of father before these endings.
        test(s.after(),
             alt(seq(lit(A::P24), s.at_root_end(), take(s, x)),
                 seq(notVow(), lit(A::P24), s.at_root_end()),
                 seq(any_of(A::P7, A::P12, A::P25), lit(A::P26), s.at_root_end()),
                 seq(any_of(A::P27, A::P28, A::P29), s.at_root_end()),
                 seq(lit(A::P17), no(vowel())),
                 seq(lit(A::P20), s.at_root_end()),
                 seq(lit(A::P20), lit(A::P20), s.at_root_end()),
                 seq(lit(A::P20), consonant_but(A::P30, A::P2)),
                 seq(lit(A::P31), s.at_root_end())),
             write(s, A::R3)),
        test(s.after(), lit(A::P32), s.at_root_end(), take(s, x), write(s, A::R1)),
        // 22: the a and P33 as one vowel.
        test(s.after(),
             lit(A::P33),
             take(s, x),
             alt(seq(s.after(), s.at_root_end(), write(s, A::R8)),
                 seq(s.before(),
                     consToStart(s),
                     s.after(),
                     many(0, 254, pass_token()),
                     vowBut(A::P34),
                     s.at_root_end(),
                     write(s, A::R8)),
                 write(s, A::R1))),
        test(s.after(),
             alt(seq(lit(A::P35), take(s, x)),
                 seq(lit(A::P3), take(s, x), lit(A::P20)),
                 seq(lit(A::P36), opt(lit(A::P14)), s.at_root_end()),
                 seq(lit(A::P37), any_of(A::P12, A::P38))),
             write(s, A::R1)),
        // 24: after the phone R2 (and R3), with only consonants before.
        test(phoneBefore(s, A::R2),
             opt(lit(A::R3)),
             conPhonesToStart(s),
             s.after(),
             no(alt(lit(A::P39),
                    lit(A::P40),
                    lit(A::P41),
                    lit(A::P16),
                    lit(A::P42),
                    lit(A::P5),
                    lit(A::P43))),
             write(s, A::R6)),
        test(s.after(),
             consonant_but(A::P44),
             lit(A::P33),
             s.at_root_end(),
             alt(seq(s.before(),
                     consonant(),
                     consToStart(s),
                     s.after(),
                     lit(A::P45),
                     write(s, A::R1)),
                 write(s, A::R3))),
        // 26: the a and P46 (the second letter).
        test(s.after(),
             lit(A::P46),
             take(s, x),
             alt(seq(s.root_in(st::au_pronounced_W), write(s, A::R9)),
                 seq(s.root_in(st::au_pronounced_c), write(s, A::R5)),
                 seq(s.before(), s.at_root_start(), s.after(), lit(A::P18), write(s, A::R7)),
                 seq(s.after(),
                     lit(A::P43),
                     s.at_root_end(),
                     take(s, y),
                     writeSet(s, A::R10, origin, &g.lang_code_3)),
                 seq(s.before(),
                     vowPastCons(),
                     s.after(),
                     lit(A::P7),
                     s.at_root_end(),
                     take(s, y),
                     writeSet(s, A::R10, origin, &g.lang_code_3)),
                 seq(no(seq(s.before(), lit(A::P18))),
                     alt(seq(s.after_open(), lit(A::P47)), seq(s.after(), s.at_root_end())),
                     write(s, A::R9)),
                 seq(s.after(),
                     alt(lit(A::P48), seq(lit(A::P49), s.at_root_end())),
                     write(s, A::R9)),
                 write(s, A::R5))),
        test(s.after(),
             lit(A::P19),
             alt(seq(lit(A::P24), write(s, A::R3)), seq(take(s, x), write(s, A::R5)))),
        // 28: before a final P24; the marked case keeps the default after
        // other letters.
        test(s.after(),
             alt(seq(lit(A::P9),
                     lit(A::P7),
                     lit(A::P24),
                     s.at_root_end(),
                     alt(seq(s.before(), any_of(A::P19, A::P17, A::P14, A::P46), write(s, A::R6)),
                         closingA(s))),
                 seq(alt(seq(lit(A::P18), any_of(A::P17, A::P18)),
                         seq(lit(A::P9), any_of(A::P45, A::P18, A::P35, A::P50)),
                         seq(lit(A::P14), any_of(A::P51, A::P7))),
                     lit(A::P24),
                     s.at_root_end(),
                     write(s, A::R6)))),
        test(alt(seq(s.after(), lit(A::P26), s.at_root_end(), take(s, x)),
                 seq(s.before(),
                     lit(A::P33),
                     s.after(),
                     lit(A::P26),
                     take(s, x),
                     no(s.at_root_end()),
                     no(seq(lit(A::P19), s.at_root_end())))),
             write(s, A::R9)),
        // 30: the a and P3.
        test(s.after(),
             lit(A::P3),
             take(s, x),
             alt(seq(s.root_in(st::ae_pronounced_e), write(s, A::R1)),
                 seq(s.before(),
                     many(0, 254, notVow()),
                     s.at_root_start(),
                     s.after(),
                     s.at_root_end(),
                     write(s, A::R1)),
                 seq(s.before(), pass_token(), s.after(), lit(A::P14), write(s, A::R1)),
                 seq(s.after(), no(lit(A::P52)), consonant(), consonant(), write(s, A::R11)),
                 write(s, A::R12))),
        test(s.after(), lit(A::P24), take(s, x), write(s, A::R3)),
        // 32-38: endings of borrowed words.
        test(s.before(),
             alt(consonant(), lit(A::P33)),
             s.after(),
             lit(A::P53),
             s.at_root_end(),
             write(s, A::R3)),
        test(alt(seq(s.before(), lit(A::P33), s.after(), lit(A::P54), s.at_root_end()),
                 seq(s.before(), nonConLeft(), s.after(), lit(A::P55), s.at_root_end())),
             write(s, A::R3)),
        test(s.before(),
             pass_token(),
             s.after(),
             any_of(A::P56, A::P57),
             s.at_root_end(),
             write(s, A::R3)),
        test(s.before(),
             lit_back(A::P58),
             s.at_root_start(),
             writeSet(s, A::R3, origin, &g.lang_code_5)),
        test(s.after(),
             alt(s.at_root_end(),
                 seq(lit(A::P59), s.at_root_end()),
                 seq(lit(A::P60), s.at_root_end()),
                 seq(lit(A::P61), s.at_root_end(), take(s, x))),
             write(s, A::R3)),
        test(s.after(), lit(A::P62), s.at_root_end(), writeSet(s, A::R3, origin, &g.lang_code_3)),
        test(s.after(),
             lit(A::P63),
             s.at_root_end(),
             take(s, x),
             alt(seq(s.before(), consToStart(s), write(s, A::R13)),
                 writeSet(s, A::R14, origin, &g.lang_code_3))),
        action(closingA(s)));
}
