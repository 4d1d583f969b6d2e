// The letter o: the root's own set first, then the word's origin, endings
// and contexts (go, hotel, cold, wolf, song), the digraphs oe, oy, oi,
// oo, ou and ow, further contexts that mark a French spelling (memoir,
// brioche), and the lot vowel when nothing else holds. Every rule writes
// one string over the o and the letters it took; the last is
// unconditional, so no closing step follows.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>
#include <rulix/rulekit_dict.h>

#include "letter_rules.h"

using namespace rk;
using namespace english_letters;

namespace {

namespace O = pronunciation::L::o_rules;
namespace st = dict_no::set;

}  // namespace

int o_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    auto gives = [&](const Lit &r) { return seq(s.write(r), succeed()); };
    auto french = [&] { return s.set_origin(&g.lang_code_3); };
    // Rule 24's left context: d, fr, an l after neither c nor s, h.
    auto beforeOg = seq(s.before_open(),
                        alt(lit(LT::LT20),
                            lit_back(O::P17),
                            seq(lit(LT::LT13), not_ahead(any_of(LT::LT3, LT::LT12))),
                            lit(LT::LT18)));
    // Rule 32g and h: a letter before the o that is not a consonant.
    auto vowelBefore = [&](auto from) {
        return seq(from, many(0, -1, consonant()), non_consonant());
    };
    return p.run(
        // 1-5: the whole root in a set.
        test(s.root_in(st::o_pronounced_u), gives(O::R1)),
        test(s.root_in(st::o_pronounced_o), gives(O::R2)),
        test(s.root_in(st::o_pronounced_H), gives(O::R3)),
        test(s.root_in(st::o_pronounced_c), gives(O::R4)),
        test(s.root_in(st::o_pronounced_a), gives(O::R5)),
        // 6: a French, Spanish or other foreign word, the o before a consonant.
        test(alt(s.origin_is(&g.lang_code_3),
                 s.origin_is(&g.lang_code_2),
                 s.origin_is(&g.lang_code_5)),
             s.after(),
             consonant_but(LT::K9, LT::K11),
             alt(seq(s.after(), lit(O::P1), s.write(O::R6)), s.write(O::R2)),
             succeed()),
        // 7: -oix.
        test(s.after(), lit(O::P2), s.at_root_end(), s.take(), s.write(O::R7), french(), succeed()),
        // 8: -oi, -oy at the root end.
        test(s.after(), any_of(LT::LT9, LT::LT23), s.at_root_end(), s.take(), gives(O::R8)),
        // 9: a strong vowel.
        test(call(strong_vowel), gives(O::R2)),
        // 10: the o or -oe ends the root.
        test(s.after(), opt(lit(LT::LT11)), s.at_root_end(), s.take(), gives(O::R2)),
        // 11: pho- and mo- before bi.
        test(s.before(), alt(lit_back(O::P3), lit(LT::LT22)), s.after(), lit(O::P4), gives(O::R2)),
        // 12: endings of an open o.
        test(s.after(),
             alt(lit(O::P5),
                 seq(consonant(), lit(LT::LT16)),
                 seq(consonant(), lit(LT::LT7), opt(lit(LT::LT12))),
                 seq(consonant(), lit(LT::LT9)),
                 lit(O::P6),
                 lit(O::P7),
                 lit(O::P8)),
             s.at_root_end(),
             gives(O::R2)),
        // 13: bo-, do-, fo-, vo-, jo- before a consonant and i.
        test(s.before(),
             any_of(LT::LT15, LT::LT20, LT::f, LT::v, LT::LT24),
             s.at_root_start(),
             s.after(),
             consonant_but(LT::K1, LT::K10, LT::K22, LT::K9),
             lit(LT::LT9),
             not_ahead(seq(lit(LT::LT3), s.at_root_end())),
             gives(O::R2)),
        // 14: ro-, bro-, chro- before m or j and a vowel.
        test(s.before(),
             lit(LT::LT4),
             alt(s.at_root_start(),
                 seq(lit(LT::LT15), s.at_root_start()),
                 seq(lit_back(O::P9), s.at_root_start())),
             s.after(),
             any_of(LT::LT22, LT::LT24),
             not_ahead(consonant()),
             not_ahead(s.at_root_end()),
             gives(O::R2)),
        // 15: ros- before a vowel.
        test(s.before(),
             lit(LT::LT4),
             s.at_root_start(),
             s.after(),
             lit(LT::LT12),
             vowel(),
             gives(O::R2)),
        // 16: or- before a vowel at the root start.
        test(s.before(), s.at_root_start(), s.after(), lit(LT::LT4), non_consonant(), gives(O::R2)),
        // 17: -ol after g, n, er, s, c, h (alcohol, parasol).
        test(s.before(),
             alt(lit(LT::LT1),
                 lit(LT::LT2),
                 lit_back(O::P10),
                 lit(LT::LT12),
                 seq(any_of(LT::LT3, LT::LT18),
                     not_ahead(lit_back(O::P11)),
                     not_ahead(seq(letter(), lit_back(O::P11))))),
             not_ahead(s.at_root_start()),
             not_ahead(seq(consonant(), s.at_root_start())),
             s.after(),
             lit(LT::LT13),
             s.at_root_end(),
             gives(O::R6)),
        // 18: -ol, -oll, -old, -ollen after a consonant.
        test(s.after(),
             alt(seq(lit(LT::LT13), lit(LT::LT13)), lit(LT::LT13), lit(O::P12), lit(O::P13)),
             s.at_root_end(),
             s.before(),
             consonant(),
             gives(O::R2)),
        // 19: wor, worr before a letter other than n.
        test(s.before_open(),
             lit(LT::LT17),
             s.after(),
             lit(LT::LT4),
             opt(lit(LT::LT4)),
             s.take(),
             not_ahead(lit(LT::K23)),
             letter(),
             gives(O::R9)),
        // 20: wol.
        test(s.before_open(), lit(LT::LT17), s.after(), lit(LT::LT13), gives(O::R10)),
        // 21: off before a vowel.
        test(s.after_open(), lit(O::P14), vowel(), gives(O::R4)),
        // 22: or before a consonant.
        test(s.after(), lit(LT::LT4), consonant(), gives(O::R6)),
        // 23: oh, or, ol before a consonant, but not oll, olv, olf.
        test(s.after(),
             alt(lit(LT::LT18), lit(LT::LT4), seq(lit(LT::LT13), consonant())),
             not_ahead(seq(s.after(), lit(LT::LT13), any_of(LT::LT13, LT::v, LT::f))),
             gives(O::R2)),
        // 24: -oss, -ong, -oth; dog, frog, log, hog.
        test(alt(seq(s.after(), alt(lit(O::P15), lit(O::P16), lit(O::P1)), s.at_root_end()),
                 seq(beforeOg,
                     s.after(),
                     lit(LT::LT1),
                     alt(seq(lit(O::P18), s.at_root_end()),
                         seq(lit(O::P19), s.at_root_end()),
                         s.at_root_end()))),
             gives(O::R4)),
        // 25: oft, off.
        test(s.after(), lit(LT::f), any_of(LT::LT21, LT::f), gives(O::R4)),
        // 26: oa: the a taken unless it ends the root.
        test(s.after(), lit(LT::LT7), opt(not_ahead(s.at_root_end()), s.take()), gives(O::R2)),
        // 27: ocean.
        test(s.after(), lit(O::P20), gives(O::R2)),
        // 28: oe.
        test(s.after(),
             lit(LT::LT11),
             s.take(),
             sub_rules(
                 seq(s.begins_root(), s.write(O::R11)),
                 seq(alt(seq(s.before(), lit(LT::LT8), s.after(), any_of(LT::LT9, LT::LT2)),
                         seq(s.before(), lit(LT::f), s.after(), lit(LT::LT21)),
                         seq(s.before(), alt(lit_back(O::P3), lit_back(O::P21)), s.at_root_start()),
                         seq(s.after(),
                             alt(lit(LT::LT16),
                                 seq(lit(LT::LT7), s.at_root_end()),
                                 seq(lit(O::P22), s.at_root_end())))),
                     s.write(O::R12)),
                 seq(s.after(),
                     lit(LT::LT6),
                     s.take(),
                     s.write(O::R10),
                     opt(s.after(), any_of(LT::f, LT::LT4, LT::v), french())),
                 s.write(O::R2)),
             succeed()),
        // 29: oy.
        test(s.after(), lit(LT::LT23), s.take(), gives(O::R8)),
        // 30: oi.
        test(s.after(),
             lit(LT::LT9),
             not_ahead(lit(O::P23)),
             s.take(),
             sub_rules(seq(s.origin_is(&g.lang_code_3), s.write(O::R7)),
                       seq(s.after(), lit(LT::LT4), s.take(), s.write(O::R13)),
                       seq(s.before(),
                           many(1, -1, consonant()),
                           vowel(),
                           s.after(),
                           lit(LT::LT12),
                           s.at_root_end(),
                           s.take(),
                           s.write(O::R7),
                           french()),
                       seq(s.before(),
                           not_ahead(any_of(LT::LT8, LT::LT21)),
                           not_ahead(lit_back(O::P24)),
                           s.after(),
                           lit(LT::LT12),
                           s.take(),
                           lit(LT::LT11),
                           opt(lit(O::P25)),
                           s.at_root_end(),
                           alt(seq(s.before_open(), lit(LT::LT13), s.write(O::R14)),
                               seq(s.write(O::R15), french()))),
                       s.write(O::R8)),
             succeed()),
        // 31: oo; ook.
        test(s.after(),
             lit(LT::LT16),
             s.take(),
             alt(seq(s.after(), lit(LT::LT5), s.write(O::R10)), s.write(O::R1)),
             succeed()),
        // 32: ou, which always ends here.
        test(
            s.after(),
            lit(LT::LT6),
            s.take(),
            sub_rules(
                seq(s.root_in(st::ou_pronounced_u), s.write(O::R1)),
                seq(s.root_in(st::ou_pronounced_H), s.write(O::R3)),
                // c: ough.
                seq(s.after(),
                    lit(O::P26),
                    s.take(),
                    alt(seq(s.before(),
                            alt(lit_back(O::P27), lit(LT::LT20), lit(LT::LT13)),
                            not_ahead(seq(s.after(), lit(LT::LT21))),
                            s.write(O::R2)),
                        seq(s.before(), lit(LT::LT3), s.write(O::R16)),
                        seq(s.after(), s.at_root_end(), s.write(O::R2)),
                        s.write(O::R6))),
                // d: poultry.
                seq(s.after(), lit(LT::LT13), any_of(LT::LT20, LT::LT21, LT::LT12), s.write(O::R2)),
                // e: course; journey.
                seq(s.after(),
                    lit(LT::LT4),
                    consonant(),
                    alt(seq(opt(lit(LT::LT11)), s.at_root_end(), s.write(O::R2)),
                        seq(s.after(), lit(LT::LT4), s.take(), s.write(O::R9)))),
                // f, g: tour; amour.
                seq(s.before_open(), lit(LT::LT21), s.after(), lit(LT::LT4), s.write(O::R1)),
                seq(vowelBefore(s.before_open()),
                    s.after(),
                    lit(LT::LT4),
                    s.at_root_end(),
                    s.write(O::R1)),
                // h: -ous.
                seq(vowelBefore(s.before()),
                    s.after(),
                    lit(LT::LT12),
                    s.at_root_end(),
                    s.write(O::R17)),
                // i to n.
                seq(s.after(),
                    alt(lit(LT::f),
                        seq(lit(LT::LT8), opt(lit(LT::LT11)), s.at_root_end()),
                        seq(lit(O::P28), s.at_root_end())),
                    s.write(O::R1)),
                seq(s.after(), s.at_root_end(), s.write(O::R1)),
                seq(s.after(),
                    opt(consonant()),
                    alt(seq(lit(O::P29), opt(lit(LT::LT10))),
                        lit(O::P30),
                        lit(O::P31),
                        lit(O::P32)),
                    s.at_root_end(),
                    s.write(O::R1)),
                seq(s.after(), lit(LT::LT10), s.take(), s.write(O::R1), french()),
                seq(s.after(), lit(O::P1), s.write(O::R1)),
                seq(s.after(), lit(LT::LT11), s.take(), lit(LT::f), s.write(O::R3)),
                // o: ou at the root start.
                seq(s.before(),
                    opt(lit(LT::LT15)),
                    s.at_root_start(),
                    s.after(),
                    alt(lit(LT::LT15),
                        seq(lit(O::P33), not_ahead(s.at_root_end())),
                        lit(LT::LT20),
                        lit(LT::LT13),
                        lit(LT::v),
                        lit(LT::LT14),
                        non_consonant(),
                        s.at_root_end()),
                    s.write(O::R1)),
                // p: Louie.
                seq(s.before(),
                    consonant(),
                    s.after(),
                    any_of(LT::LT9, LT::LT23),
                    opt(lit(LT::LT11)),
                    s.take(),
                    s.write(O::R18)),
                s.write(O::R19)),
            succeed()),
        // 33: ow.
        test(s.after(),
             lit(LT::LT17),
             s.take(),
             alt(seq(s.root_in(st::ow_pronounced_W), s.write(O::R19)),
                 seq(s.after(),
                     alt(any_of(LT::LT20, LT::LT2, LT::LT13),
                         seq(lit(LT::LT11), any_of(LT::LT4, LT::LT13)),
                         lit(O::P34),
                         seq(lit(O::P35), opt(lit(LT::LT20)))),
                     s.write(O::R19)),
                 s.write(O::R2)),
             succeed()),
        // 34: -oCa after a consonant.
        test(s.before(),
             non_vowel(),
             s.after(),
             consonant(),
             lit(LT::LT7),
             s.at_root_end(),
             gives(O::R2)),
        // 35: the first vowel before a consonant and o (photo, bozo).
        test(alt(s.begins_root(),
                 seq(s.before(),
                     not_ahead(lit_back(O::P36)),
                     many(0, -1, non_vowel()),
                     s.at_root_start())),
             s.after(),
             consonant_but(LT::K4, LT::K23, LT::K5, LT::K22, LT::K10),
             lit(LT::LT16),
             gives(O::R2)),
        // 36: chrom-.
        test(s.before_open(), lit_back(O::P37), s.after(), lit(LT::LT22), gives(O::R2)),
        // 37: -çois.
        test(s.before(),
             lit(LT::LT3),
             s.after(),
             lit(O::P38),
             opt(lit(LT::LT11)),
             s.at_root_end(),
             s.take(),
             gives(O::R20)),
        // 38: jos- before a vowel.
        test(s.before(),
             lit(LT::LT24),
             s.at_root_start(),
             s.after(),
             lit(LT::LT12),
             vowel(),
             gives(O::R2)),
        // 39: Kyo-.
        test(s.before(),
             lit_back(O::P39),
             s.at_root_start(),
             s.write(O::R2),
             s.set_origin(&g.lang_code_5),
             succeed()),
        // 40: -rot after two vowels or e (Pierrot).
        test(s.before(),
             lit(LT::LT4),
             opt(any_of(LT::LT21, LT::LT15, LT::LT4)),
             alt(seq(vowel(), vowel()), lit(LT::LT11)),
             s.after(),
             lit(LT::LT21),
             s.at_root_end(),
             s.take(),
             s.write(O::R2),
             french(),
             succeed()),
        // 41: a consonant and u at the root end.
        test(s.after(), consonant(), lit(LT::LT6), s.at_root_end(), gives(O::R2)),
        // 42, 43: French endings.
        test(s.after(),
             alt(lit(O::P40), seq(lit(O::P41), opt(lit(LT::LT12)))),
             s.at_root_end(),
             s.write(O::R2),
             french(),
             succeed()),
        test(s.after(), lit(O::P42), s.at_root_end(), s.write(O::R6), french(), succeed()),
        // 44: -ogh, -ogue.
        test(s.after(),
             lit(LT::LT1),
             alt(lit(LT::LT18), lit(O::P43)),
             s.at_root_end(),
             gives(O::R2)),
        // 45: a consonant, a, e or i, and z at the root end.
        test(s.after(),
             consonant(),
             any_of(LT::LT7, LT::LT11, LT::LT9),
             lit(LT::LT14),
             s.at_root_end(),
             gives(O::R2)),
        // 46: the default.
        test(gives(O::R5)),
        action(fail()));
}
