// The letter u: the root's own set first; then endings and contexts of
// the long u (value, annual, unit, curious), of the short and r-coloured
// ones (push, cut, turn), the digraphs uy, ue and ui, and a Spanish ue
// (bueno). The long u takes the y of "you" before it where the sound
// before calls for it (cute, music, but not rule or June): the pre-phone
// step after every rule but the three set rules. One rule reads s and u
// as one string (sensual, visual), replacing what the s already wrote.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_tokens.h>

#include "pronunciation_literals.h"
#include "vowel_context.h"

using namespace rk;
using namespace english_rules;
using namespace english_rules::vowels;

namespace {

namespace LT = pronunciation::L::letters;
namespace U = pronunciation::L::u_rules;
namespace st = dict_no::set;

}  // namespace

int u_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr x(p), y(p), z(p);
    // pre_phone_flag: rules 4 and 9 store it plainly, so a later failure
    // keeps it; rule 11 sets it inside its own test.
    Short prePhoneFlag(p);
    // The y before a long u: in front of the u's R1 when the flag is set.
    // An insertion that cannot be made fails the family.
    auto prePhone = alt(seq(is_eq(prePhoneFlag, 1),
                            scan_from(&g.letter_start, kPhone),
                            lit(U::R1),
                            alt(seq(left_at(&g.letter_start), insert_after(U::R15)), fail())),
                        seq());
    auto gives = [&](const Lit &r) { return seq(write(g, r), prePhone, succeed()); };
    // Rule 7's consonant runs that do not lengthen the u.
    auto shortRun =
        alt(seq(oneOf(LT::LT22, LT::LT2),
                oneOf(LT::LT15, LT::LT3, LT::LT20, LT::LT1, LT::LT8, LT::LT21, LT::LT5)),
            lit(U::P9),
            seq(con(), con(), con()),
            seq(oneOf(LT::LT13, LT::LT4), con()),
            lit(U::P10),
            lit(U::P11));
    // Rule 27's tail: after any letters a vowel other than e, then s or z
    // or nothing, at the root end.
    auto spanishTail = seq(many(0, -1, anyLetter()),
                           not_ahead(lit(LT::K20)),
                           vow(),
                           opt(oneOf(LT::LT12, LT::LT14)),
                           edge());
    return p.run(
        // 1-3: the whole root in a set; no pre-phone.
        test(rootIn(g, st::u_pronounced_u), write(g, U::R1), succeed()),
        test(rootIn(g, st::u_pronounced_U), write(g, U::R2), succeed()),
        test(rootIn(g, st::u_pronounced_H), write(g, U::R3), succeed()),
        // 4: a phone before the u that takes a y; nothing written.
        test(call(y_ins_left_env), put_i(prePhoneFlag, 1)),
        // 5: -ue, -ument, -uent, -uence, -uum, -uous, not after g.
        test(not_ahead(seq(beforeOpen(g), lit(LT::LT1))),
             after(g),
             alt(seq(lit(LT::LT11), edge(), take(g, x)),
                 seq(alt(lit(U::P1),
                         seq(oneOf(LT::LT11, LT::LT7), lit(LT::LT2), lit(LT::LT21)),
                         seq(oneOf(LT::LT11, LT::LT7),
                             lit(LT::LT2),
                             lit(LT::LT3),
                             oneOf(LT::LT11, LT::LT23)),
                         lit(U::P2),
                         lit(U::P3)),
                     edge())),
             gives(U::R1)),
        // 6: hugh, not at sh-.
        test(before(g),
             lit(LT::LT18),
             not_ahead(seq(lit(LT::LT12), edge())),
             after(g),
             lit(U::P4),
             take(g, x),
             gives(U::R1)),
        // 7: a y-taking u before the longest consonant run and an ending.
        test(is_eq(prePhoneFlag, 1),
             not_ahead(seq(after(g), shortRun)),
             after(g),
             greedy(0, con()),
             alt(seq(opt(lit(LT::LT9)), lit(LT::LT11)),
                 lit(U::P5),
                 seq(opt(lit(LT::LT9)), lit(U::P6)),
                 lit(U::P7),
                 lit(U::P8)),
             edge(),
             gives(U::R1)),
        // 8: s and u as one string before -ual (sensual, visual).
        test(before(g),
             lit(LT::LT12),
             scan_position(x),
             after(g),
             lit(U::P12),
             set(&g.letter_start, x),
             alt(seq(scan_left_from(&g.letter_start, kInp),
                     lit(LT::LT2),
                     scan_from_fenced(&g.letter_start, kInp),
                     lit(U::P13),
                     write(g, U::R4)),
                 write(g, U::R5)),
             prePhone,
             succeed()),
        // 9: nu before a; -nue at the root end (annual, avenue).
        test(beforeOpen(g),
             lit(LT::LT2),
             alt(seq(after(g), lit(LT::LT7), write(g, U::R1)),
                 seq(scan_from_fenced(&g.letter_start, kInp),
                     lit(U::P14),
                     edge(),
                     take(g, x),
                     write(g, U::R1))),
             put_i(prePhoneFlag, 1),
             prePhone,
             succeed()),
        // 10: a y-taking u as the root's second letter (humid).
        test(is_eq(prePhoneFlag, 1),
             before(g),
             anyLetter(),
             edge(),
             after(g),
             lit(U::P15),
             gives(U::R1)),
        // 11: u- at the root start before a consonant and a vowel (unit).
        test(firstOfRoot(g), after(g), con(), vow(), set_i(prePhoneFlag, 1), gives(U::R1)),
        // 12: a strong vowel.
        test(call(strong_vowel), gives(U::R1)),
        // 13: -ush, not after t.
        test(not_ahead(seq(before(g), lit(LT::LT21))), after(g), lit(U::P16), edge(), gives(U::R2)),
        // 14: super-, -ussi-, -uri- before a vowel, studio.
        test(alt(seq(alt(firstOfRoot(g), seq(before(g), oneOf(LT::LT1, LT::LT5, LT::D1, LT::LT12))),
                     after(g),
                     lit(U::P17),
                     alt(edge(), seq(anyLetter(), vow()))),
                 seq(after(g),
                     alt(seq(lit(LT::LT3), lit(LT::LT3)), seq(lit(LT::LT3), lit(LT::LT18))),
                     lit(LT::LT9),
                     alt(edge(),
                         vow(),
                         seq(anyLetter(), vow()),
                         seq(anyLetter(), lit(LT::LT2), vow()))),
                 seq(before(g), lit(LT::LT5), vow(), after(g), many(0, -1, notVow()), vow()),
                 seq(after(g),
                     lit(U::P18),
                     vow(),
                     alt(seq(not_ahead(lit(LT::K20)), vow()), seq(lit(LT::LT11), notEdge()))),
                 seq(after(g), lit(U::P19), edge())),
             gives(U::R1)),
        // 15: ur, uhr, urr (turn, hurry): the r's taken.
        test(after(g),
             opt(lit(LT::LT18)),
             lit(LT::LT4),
             alt(edge(), seq(opt(lit(LT::LT4)), ahead(alt(con(), edge())), opt(lit(LT::LT4)))),
             take(g, x),
             gives(U::R6)),
        // 16, 17: bull, pull; dull, duh.
        test(before(g), oneOf(LT::LT15, LT::LT8, LT::D1), after(g), lit(U::P20), gives(U::R2)),
        test(after(g), alt(lit(U::P20), seq(lit(LT::LT18), edge())), gives(U::R3)),
        // 18: uy.
        test(after(g),
             lit(LT::LT23),
             take(g, x),
             alt(seq(after(g), lit(LT::LT2), oneOf(LT::LT18, LT::LT12), edge(), write(g, U::R7)),
                 seq(after(g), lit(LT::LT11), edge(), take(g, y), write(g, U::R8)),
                 write(g, U::R9)),
             prePhone,
             succeed()),
        // 19: tuba, duplex, tuna.
        test(after(g),
             alt(lit(U::P21),
                 seq(lit(U::P22), not_ahead(seq(lit(LT::LT11), opt(lit(LT::LT21)), edge()))),
                 lit(U::P23)),
             gives(U::R1)),
        // 20: before a consonant and r (lucre, nutrient).
        test(after(g),
             oneOf(LT::LT1, LT::LT15, LT::LT8, LT::LT21, LT::LT3),
             lit(LT::LT4),
             gives(U::R1)),
        // 21, 22: chuan; fuchs- (fuchsia).
        test(before(g), lit_left(U::P24), edge(), after(g), lit(U::P25), take(g, x), gives(U::R10)),
        test(before(g),
             lit(LT::D1),
             edge(),
             after(g),
             lit(U::P26),
             take(g, x),
             con(),
             gives(U::R11)),
        // 23: nutr-.
        test(before(g), lit(LT::LT2), after(g), lit(U::P27), gives(U::R1)),
        // 24: a closed u after a consonant (cut, bulk).
        test(after(g),
             con(),
             not_ahead(vow()),
             not_ahead(lit(LT::K11)),
             not_ahead(seq(before(g), vow())),
             gives(U::R3)),
        // 25: sua before a consonant but l (suave, persuade).
        test(
            beforeOpen(g), lit(LT::LT12), after(g), lit(LT::LT7), conExcept(LT::K4), gives(U::R12)),
        // 26: Mueller.
        test(before(g),
             alt(lit_left(U::P28), lit(LT::LT22)),
             after(g),
             lit(LT::LT11),
             take(g, x),
             lit(U::P20),
             gives(U::R1)),
        // 27: a Spanish ue (bueno, puerto); the origin is stored before the
        // string and stays when the string cannot be written.
        test(before(g),
             oneOf(LT::LT15,
                   LT::LT3,
                   LT::LT20,
                   LT::D1,
                   LT::LT18,
                   LT::LT2,
                   LT::LT8,
                   LT::LT12,
                   LT::LT23,
                   LT::LT14),
             after(g),
             lit(LT::LT11),
             take(g, x),
             alt(seq(oneOf(LT::LT2, LT::LT4),
                     lit(U::P29),
                     opt(oneOf(LT::LT12, LT::LT14)),
                     edge(),
                     origin(g, &g.lang_code_2),
                     write(g, U::R14)),
                 seq(con(), ahead(vow()), spanishTail, origin(g, &g.lang_code_2), write(g, U::R13)),
                 seq(con(), spanishTail, origin(g, &g.lang_code_2), write(g, U::R14))),
             prePhone,
             succeed()),
        // 28: uea.
        test(after(g), lit(LT::LT11), take(g, x), lit(LT::LT1), gives(U::R1)),
        // 29: ui before a consonant but n, l, d, c (fruit, bruise).
        test(after(g),
             lit(LT::LT9),
             take(g, x),
             not_ahead(oneOf(LT::K23, LT::K2, LT::K7, LT::K24)),
             notVow(),
             gives(U::R1)),
        // 30: ux.
        test(after(g), lit(LT::LT10), gives(U::R3)),
        // 31: the default.
        test(gives(U::R1)),
        action(fail()));
}
