// The letter a: word sets of the whole root, the word's origin, endings
// after the a, the strong-vowel test, the letters and phones before it and
// the digraphs it begins, in that order; the first rule that holds writes
// the a's phones. An a no rule wrote keeps the trap vowel, in General
// American only: other dialects decide it by their own rules.
#include <mandarin/dict_numbers.h>
#include <rules_english/procedures.h>

#include "pronunciation_literals.h"
#include "vowel_letters.h"

using namespace rk;
using namespace vowel_letters;

namespace {

namespace A = pronunciation::L::a_rules;
namespace st = dict_no::set;

// No phone for the a yet: the default, under General American only; in
// another dialect the a stays silent and the family still succeeds.
auto closingA(RuleGlobals &g) {
    return closing(g, A::R4, equal(&g.current_dialect, &g.dialect_ga), succeed());
}

}  // namespace

int a_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = G(self);
    Ptr x(p), y(p);
    VarStruct *origin = &g.origin_language;
    return p.run(
        // 1-5: the whole root's reading.
        test(rootIn(g, st::a_pronounced_a), write(g, A::R3)),
        test(rootIn(g, st::a_pronounced_e), write(g, A::R1)),
        test(rootIn(g, st::a_pronounced_A), write(g, A::R4)),
        test(rootIn(g, st::a_pronounced_c), write(g, A::R5)),
        test(rootIn(g, st::a_pronounced_a_ac), write(g, A::R6)),
        // 6: Spanish, French and the fifth origin read a plain a before a
        // consonant.
        test(alt(equal(origin, &g.lang_code_2),
                 equal(origin, &g.lang_code_3),
                 equal(origin, &g.lang_code_5)),
             after(g),
             conBut(A::P1, A::P2),
             no(seq(lit(A::P3), rootEnd(g))),
             write(g, A::R3)),
        // 7-10: endings.
        test(after(g), lit(A::P4), rootEnd(g), writeSet(g, A::R3, origin, &g.lang_code_2)),
        test(after(g), lit(A::P5), rootEnd(g), write(g, A::R4)),
        test(before(g),
             leftLit(A::P6, x),
             rootStart(g),
             after(g),
             lit(A::P7),
             no(lit(A::P3)),
             write(g, A::R4)),
        test(after(g), lit(A::P8), opt(lit(A::P9)), rootEnd(g), write(g, A::R3)),
        // 11: the strong vowel.
        test(call(strong_vowel), write(g, A::R1)),
        // 12-16.
        test(after(g),
             alt(lit(A::P10), seq(lit(A::P11), alt(lit(A::P12), lit(A::P13)))),
             rootEnd(g),
             write(g, A::R1)),
        test(before(g), notVow(), after(g), rootEnd(g), write(g, A::R3)),
        test(after(g),
             lit(A::P14),
             alt(seq(lit(A::P14), rootEnd(g)),
                 seq(lit(A::P14), lit(A::P15), rootEnd(g)),
                 seq(anyOf(A::P16, A::P7), rootEnd(g)),
                 seq(lit(A::P12), no(lit(A::P17))),
                 seq(lit(A::P18), no(rootEnd(g)))),
             write(g, A::R5)),
        test(before(g), lit(A::P19), rootStart(g), after(g), lit(A::P14), write(g, A::R5)),
        test(after(g), lit(A::P20), phoneBefore(g, A::R2), conPhonesToStart(g), write(g, A::R5)),
        // 17-19: the letters before the a.
        test(beforeOpen(g), leftLit(A::P21, x), after(g), lit(A::P14), write(g, A::R7)),
        test(beforeOpen(g), leftLit(A::P21, x), after(g), anyOf(A::P7, A::P22), write(g, A::R6)),
        test(before(g), vow(), after(g), lit(A::P23), rootEnd(g), write(g, A::R3)),
        // 20: the open a of father before these endings.
        test(after(g),
             alt(seq(lit(A::P24), rootEnd(g), take(g, x)),
                 seq(notVow(), lit(A::P24), rootEnd(g)),
                 seq(anyOf(A::P7, A::P12, A::P25), lit(A::P26), rootEnd(g)),
                 seq(anyOf(A::P27, A::P28, A::P29), rootEnd(g)),
                 seq(lit(A::P17), no(vow())),
                 seq(lit(A::P20), rootEnd(g)),
                 seq(lit(A::P20), lit(A::P20), rootEnd(g)),
                 seq(lit(A::P20), conBut(A::P30, A::P2)),
                 seq(lit(A::P31), rootEnd(g))),
             write(g, A::R3)),
        test(after(g), lit(A::P32), rootEnd(g), take(g, x), write(g, A::R1)),
        // 22: the a and P33 as one vowel.
        test(after(g),
             lit(A::P33),
             take(g, x),
             alt(seq(after(g), rootEnd(g), write(g, A::R8)),
                 seq(before(g),
                     consToStart(g),
                     after(g),
                     many(0, 254, pass_token()),
                     vowBut(A::P34),
                     rootEnd(g),
                     write(g, A::R8)),
                 write(g, A::R1))),
        test(after(g),
             alt(seq(lit(A::P35), take(g, x)),
                 seq(lit(A::P3), take(g, x), lit(A::P20)),
                 seq(lit(A::P36), opt(lit(A::P14)), rootEnd(g)),
                 seq(lit(A::P37), anyOf(A::P12, A::P38))),
             write(g, A::R1)),
        // 24: after the phone R2 (and R3), with only consonants before.
        test(phoneBefore(g, A::R2),
             opt(lit(A::R3)),
             conPhonesToStart(g),
             after(g),
             no(alt(lit(A::P39),
                    lit(A::P40),
                    lit(A::P41),
                    lit(A::P16),
                    lit(A::P42),
                    lit(A::P5),
                    lit(A::P43))),
             write(g, A::R6)),
        test(after(g),
             conBut(A::P44),
             lit(A::P33),
             rootEnd(g),
             alt(seq(before(g), con(), consToStart(g), after(g), lit(A::P45), write(g, A::R1)),
                 write(g, A::R3))),
        // 26: the a and P46 (the second letter).
        test(after(g),
             lit(A::P46),
             take(g, x),
             alt(seq(rootIn(g, st::au_pronounced_W), write(g, A::R9)),
                 seq(rootIn(g, st::au_pronounced_c), write(g, A::R5)),
                 seq(before(g), rootStart(g), after(g), lit(A::P18), write(g, A::R7)),
                 seq(after(g),
                     lit(A::P43),
                     rootEnd(g),
                     take(g, y),
                     writeSet(g, A::R10, origin, &g.lang_code_3)),
                 seq(before(g),
                     vowPastCons(),
                     after(g),
                     lit(A::P7),
                     rootEnd(g),
                     take(g, y),
                     writeSet(g, A::R10, origin, &g.lang_code_3)),
                 seq(no(seq(before(g), lit(A::P18))),
                     alt(seq(afterOpen(g), lit(A::P47)), seq(after(g), rootEnd(g))),
                     write(g, A::R9)),
                 seq(after(g), alt(lit(A::P48), seq(lit(A::P49), rootEnd(g))), write(g, A::R9)),
                 write(g, A::R5))),
        test(after(g),
             lit(A::P19),
             alt(seq(lit(A::P24), write(g, A::R3)), seq(take(g, x), write(g, A::R5)))),
        // 28: before a final P24; the marked case keeps the default after
        // other letters.
        test(after(g),
             alt(seq(lit(A::P9),
                     lit(A::P7),
                     lit(A::P24),
                     rootEnd(g),
                     alt(seq(before(g), anyOf(A::P19, A::P17, A::P14, A::P46), write(g, A::R6)),
                         closingA(g))),
                 seq(alt(seq(lit(A::P18), anyOf(A::P17, A::P18)),
                         seq(lit(A::P9), anyOf(A::P45, A::P18, A::P35, A::P50)),
                         seq(lit(A::P14), anyOf(A::P51, A::P7))),
                     lit(A::P24),
                     rootEnd(g),
                     write(g, A::R6)))),
        test(alt(seq(after(g), lit(A::P26), rootEnd(g), take(g, x)),
                 seq(before(g),
                     lit(A::P33),
                     after(g),
                     lit(A::P26),
                     take(g, x),
                     no(rootEnd(g)),
                     no(seq(lit(A::P19), rootEnd(g))))),
             write(g, A::R9)),
        // 30: the a and P3.
        test(after(g),
             lit(A::P3),
             take(g, x),
             alt(seq(rootIn(g, st::ae_pronounced_e), write(g, A::R1)),
                 seq(before(g),
                     many(0, 254, notVow()),
                     rootStart(g),
                     after(g),
                     rootEnd(g),
                     write(g, A::R1)),
                 seq(before(g), pass_token(), after(g), lit(A::P14), write(g, A::R1)),
                 seq(after(g), no(lit(A::P52)), con(), con(), write(g, A::R11)),
                 write(g, A::R12))),
        test(after(g), lit(A::P24), take(g, x), write(g, A::R3)),
        // 32-38: endings of borrowed words.
        test(
            before(g), alt(con(), lit(A::P33)), after(g), lit(A::P53), rootEnd(g), write(g, A::R3)),
        test(alt(seq(before(g), lit(A::P33), after(g), lit(A::P54), rootEnd(g)),
                 seq(before(g), nonConLeft(), after(g), lit(A::P55), rootEnd(g))),
             write(g, A::R3)),
        test(before(g), pass_token(), after(g), anyOf(A::P56, A::P57), rootEnd(g), write(g, A::R3)),
        test(before(g),
             leftLit(A::P58, x),
             rootStart(g),
             writeSet(g, A::R3, origin, &g.lang_code_5)),
        test(after(g),
             alt(rootEnd(g),
                 seq(lit(A::P59), rootEnd(g)),
                 seq(lit(A::P60), rootEnd(g)),
                 seq(lit(A::P61), rootEnd(g), take(g, x))),
             write(g, A::R3)),
        test(after(g), lit(A::P62), rootEnd(g), writeSet(g, A::R3, origin, &g.lang_code_3)),
        test(after(g),
             lit(A::P63),
             rootEnd(g),
             take(g, x),
             alt(seq(before(g), consToStart(g), write(g, A::R13)),
                 writeSet(g, A::R14, origin, &g.lang_code_3))),
        action(closingA(g)));
}
