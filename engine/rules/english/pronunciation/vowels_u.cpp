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

#include "letter_rules.h"

using namespace rk;
using namespace english_letters;

namespace {

namespace U = pronunciation::L::u_rules;
namespace st = dict_no::set;

}  // namespace

int u_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    Ptr x(p);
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
    auto gives = [&](const Lit &r) { return seq(s.write(r), prePhone, succeed()); };
    // Rule 7's consonant runs that do not lengthen the u.
    auto shortRun =
        alt(seq(any_of(LT::LT22, LT::LT2),
                any_of(LT::LT15, LT::LT3, LT::LT20, LT::LT1, LT::LT8, LT::LT21, LT::LT5)),
            lit(U::P9),
            seq(consonant(), consonant(), consonant()),
            seq(any_of(LT::LT13, LT::LT4), consonant()),
            lit(U::P10),
            lit(U::P11));
    // Rule 27's tail: after any letters a vowel other than e, then s or z
    // or nothing, at the root end.
    auto spanishTail = seq(many(0, -1, letter()),
                           not_ahead(lit(LT::K20)),
                           vowel(),
                           opt(any_of(LT::LT12, LT::LT14)),
                           s.at_root_end());
    return p.run(
        // 1-3: the whole root in a set; no pre-phone.
        test(s.root_in(st::u_pronounced_u), s.write(U::R1), succeed()),
        test(s.root_in(st::u_pronounced_U), s.write(U::R2), succeed()),
        test(s.root_in(st::u_pronounced_H), s.write(U::R3), succeed()),
        // 4: a phone before the u that takes a y; nothing written.
        test(call(y_ins_left_env), put_i(prePhoneFlag, 1)),
        // 5: -ue, -ument, -uent, -uence, -uum, -uous, not after g.
        test(not_ahead(seq(s.before_open(), lit(LT::LT1))),
             s.after(),
             alt(seq(lit(LT::LT11), s.at_root_end(), s.take()),
                 seq(alt(lit(U::P1),
                         seq(any_of(LT::LT11, LT::LT7), lit(LT::LT2), lit(LT::LT21)),
                         seq(any_of(LT::LT11, LT::LT7),
                             lit(LT::LT2),
                             lit(LT::LT3),
                             any_of(LT::LT11, LT::LT23)),
                         lit(U::P2),
                         lit(U::P3)),
                     s.at_root_end())),
             gives(U::R1)),
        // 6: hugh, not at sh-.
        test(s.before(),
             lit(LT::LT18),
             not_ahead(seq(lit(LT::LT12), s.at_root_start())),
             s.after(),
             lit(U::P4),
             s.take(),
             gives(U::R1)),
        // 7: a y-taking u before the longest consonant run and an ending.
        test(is_eq(prePhoneFlag, 1),
             not_ahead(seq(s.after(), shortRun)),
             s.after(),
             greedy(0, consonant()),
             alt(seq(opt(lit(LT::LT9)), lit(LT::LT11)),
                 lit(U::P5),
                 seq(opt(lit(LT::LT9)), lit(U::P6)),
                 lit(U::P7),
                 lit(U::P8)),
             s.at_root_end(),
             gives(U::R1)),
        // 8: s and u as one string before -ual (sensual, visual).
        test(s.before(),
             lit(LT::LT12),
             scan_position(x),
             s.after(),
             lit(U::P12),
             set(&g.letter_start, x),
             alt(seq(scan_left_from(&g.letter_start, kInp),
                     lit(LT::LT2),
                     scan_from(&g.letter_start, kInp),
                     lit(U::P13),
                     s.write(U::R4)),
                 s.write(U::R5)),
             prePhone,
             succeed()),
        // 9: nu before a; -nue at the root end (annual, avenue).
        test(s.before_open(),
             lit(LT::LT2),
             alt(seq(s.after(), lit(LT::LT7), s.write(U::R1)),
                 seq(scan_from(&g.letter_start, kInp),
                     lit(U::P14),
                     s.at_root_end(),
                     s.take(),
                     s.write(U::R1))),
             put_i(prePhoneFlag, 1),
             prePhone,
             succeed()),
        // 10: a y-taking u as the root's second letter (humid).
        test(is_eq(prePhoneFlag, 1),
             s.before(),
             letter(),
             s.at_root_start(),
             s.after(),
             lit(U::P15),
             gives(U::R1)),
        // 11: u- at the root start before a consonant and a vowel (unit).
        test(
            s.begins_root(), s.after(), consonant(), vowel(), set_i(prePhoneFlag, 1), gives(U::R1)),
        // 12: a strong vowel.
        test(call(strong_vowel), gives(U::R1)),
        // 13: -ush, not after t.
        test(not_ahead(seq(s.before(), lit(LT::LT21))),
             s.after(),
             lit(U::P16),
             s.at_root_end(),
             gives(U::R2)),
        // 14: super-, -ussi-, -uri- before a vowel, studio.
        test(alt(seq(alt(s.begins_root(),
                         seq(s.before(), any_of(LT::LT1, LT::LT5, LT::f, LT::LT12))),
                     s.after(),
                     lit(U::P17),
                     alt(s.at_root_end(), seq(letter(), vowel()))),
                 seq(s.after(),
                     alt(seq(lit(LT::LT3), lit(LT::LT3)), seq(lit(LT::LT3), lit(LT::LT18))),
                     lit(LT::LT9),
                     alt(s.at_root_end(),
                         vowel(),
                         seq(letter(), vowel()),
                         seq(letter(), lit(LT::LT2), vowel()))),
                 seq(s.before(),
                     lit(LT::LT5),
                     vowel(),
                     s.after(),
                     many(0, -1, non_vowel()),
                     vowel()),
                 seq(s.after(),
                     lit(U::P18),
                     vowel(),
                     alt(seq(not_ahead(lit(LT::K20)), vowel()),
                         seq(lit(LT::LT11), not_ahead(s.at_root_end())))),
                 seq(s.after(), lit(U::P19), s.at_root_end())),
             gives(U::R1)),
        // 15: ur, uhr, urr (turn, hurry): the r's taken.
        test(s.after(),
             opt(lit(LT::LT18)),
             lit(LT::LT4),
             alt(s.at_root_end(),
                 seq(opt(lit(LT::LT4)),
                     ahead(alt(consonant(), s.at_root_end())),
                     opt(lit(LT::LT4)))),
             s.take(),
             gives(U::R6)),
        // 16, 17: bull, pull; dull, duh.
        test(s.before(), any_of(LT::LT15, LT::LT8, LT::f), s.after(), lit(U::P20), gives(U::R2)),
        test(s.after(), alt(lit(U::P20), seq(lit(LT::LT18), s.at_root_end())), gives(U::R3)),
        // 18: uy.
        test(s.after(),
             lit(LT::LT23),
             s.take(),
             alt(seq(s.after(),
                     lit(LT::LT2),
                     any_of(LT::LT18, LT::LT12),
                     s.at_root_end(),
                     s.write(U::R7)),
                 seq(s.after(), lit(LT::LT11), s.at_root_end(), s.take(), s.write(U::R8)),
                 s.write(U::R9)),
             prePhone,
             succeed()),
        // 19: tuba, duplex, tuna.
        test(s.after(),
             alt(lit(U::P21),
                 seq(lit(U::P22),
                     not_ahead(seq(lit(LT::LT11), opt(lit(LT::LT21)), s.at_root_end()))),
                 lit(U::P23)),
             gives(U::R1)),
        // 20: before a consonant and r (lucre, nutrient).
        test(s.after(),
             any_of(LT::LT1, LT::LT15, LT::LT8, LT::LT21, LT::LT3),
             lit(LT::LT4),
             gives(U::R1)),
        // 21, 22: chuan; fuchs- (fuchsia).
        test(s.before(),
             lit_back(U::P24),
             s.at_root_start(),
             s.after(),
             lit(U::P25),
             s.take(),
             gives(U::R10)),
        test(s.before(),
             lit(LT::f),
             s.at_root_start(),
             s.after(),
             lit(U::P26),
             s.take(),
             consonant(),
             gives(U::R11)),
        // 23: nutr-.
        test(s.before(), lit(LT::LT2), s.after(), lit(U::P27), gives(U::R1)),
        // 24: a closed u after a consonant (cut, bulk).
        test(s.after(),
             consonant(),
             not_ahead(vowel()),
             not_ahead(lit(LT::K11)),
             not_ahead(seq(s.before(), vowel())),
             gives(U::R3)),
        // 25: sua before a consonant but l (suave, persuade).
        test(s.before_open(),
             lit(LT::LT12),
             s.after(),
             lit(LT::LT7),
             consonant_but(LT::K4),
             gives(U::R12)),
        // 26: Mueller.
        test(s.before(),
             alt(lit_back(U::P28), lit(LT::LT22)),
             s.after(),
             lit(LT::LT11),
             s.take(),
             lit(U::P20),
             gives(U::R1)),
        // 27: a Spanish ue (bueno, puerto); the origin is stored before the
        // string and stays when the string cannot be written.
        test(s.before(),
             any_of(LT::LT15,
                    LT::LT3,
                    LT::LT20,
                    LT::f,
                    LT::LT18,
                    LT::LT2,
                    LT::LT8,
                    LT::LT12,
                    LT::LT23,
                    LT::LT14),
             s.after(),
             lit(LT::LT11),
             s.take(),
             alt(seq(any_of(LT::LT2, LT::LT4),
                     lit(U::P29),
                     opt(any_of(LT::LT12, LT::LT14)),
                     s.at_root_end(),
                     s.set_origin(&g.lang_code_2),
                     s.write(U::R14)),
                 seq(consonant(),
                     ahead(vowel()),
                     spanishTail,
                     s.set_origin(&g.lang_code_2),
                     s.write(U::R13)),
                 seq(consonant(), spanishTail, s.set_origin(&g.lang_code_2), s.write(U::R14))),
             prePhone,
             succeed()),
        // 28: uea.
        test(s.after(), lit(LT::LT11), s.take(), lit(LT::LT1), gives(U::R1)),
        // 29: ui before a consonant but n, l, d, c (fruit, bruise).
        test(s.after(),
             lit(LT::LT9),
             s.take(),
             not_ahead(any_of(LT::K23, LT::K2, LT::K7, LT::K24)),
             non_vowel(),
             gives(U::R1)),
        // 30: ux.
        test(s.after(), lit(LT::LT10), gives(U::R3)),
        // 31: the default.
        test(gives(U::R1)),
        action(fail()));
}
