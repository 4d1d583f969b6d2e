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

#include "pronunciation_literals.h"
#include "vowel_context.h"

using namespace rk;
using namespace english_rules;
using namespace english_rules::vowels;

namespace {

namespace LT = pronunciation::L::letters;
namespace O = pronunciation::L::o_rules;
namespace st = dict_no::set;

}  // namespace

int o_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr x(p), y(p), z(p), w(p), v(p);
    auto gives = [&](const Lit &r) { return seq(write(g, r), succeed()); };
    auto french = [&] { return origin(g, &g.lang_code_3); };
    // Rule 24's left context: d, fr, an l after neither c nor s, h.
    auto beforeOg = seq(beforeOpen(g),
                        alt(lit(LT::LT20),
                            lit_left(O::P17),
                            seq(lit(LT::LT13), not_ahead(oneOf(LT::LT3, LT::LT12))),
                            lit(LT::LT18)));
    // Rule 32g and h: a letter before the o that is not a consonant.
    auto vowelBefore = [&](auto from) { return seq(from, many(0, -1, con()), notCon()); };
    return p.run(
        // 1-5: the whole root in a set.
        test(rootIn(g, st::o_pronounced_u), gives(O::R1)),
        test(rootIn(g, st::o_pronounced_o), gives(O::R2)),
        test(rootIn(g, st::o_pronounced_H), gives(O::R3)),
        test(rootIn(g, st::o_pronounced_c), gives(O::R4)),
        test(rootIn(g, st::o_pronounced_a), gives(O::R5)),
        // 6: a French, Spanish or other foreign word, the o before a consonant.
        test(alt(equal(&g.origin_language, &g.lang_code_3),
                 equal(&g.origin_language, &g.lang_code_2),
                 equal(&g.origin_language, &g.lang_code_5)),
             after(g),
             conExcept(LT::K9, LT::K11),
             alt(seq(after(g), lit(O::P1), write(g, O::R6)), write(g, O::R2)),
             succeed()),
        // 7: -oix.
        test(after(g), lit(O::P2), edge(), take(g, x), write(g, O::R7), french(), succeed()),
        // 8: -oi, -oy at the root end.
        test(after(g), oneOf(LT::LT9, LT::LT23), edge(), take(g, x), gives(O::R8)),
        // 9: a strong vowel.
        test(call(strong_vowel), gives(O::R2)),
        // 10: the o or -oe ends the root.
        test(after(g), opt(lit(LT::LT11)), edge(), take(g, x), gives(O::R2)),
        // 11: pho- and mo- before bi.
        test(before(g), alt(lit_left(O::P3), lit(LT::LT22)), after(g), lit(O::P4), gives(O::R2)),
        // 12: endings of an open o.
        test(after(g),
             alt(lit(O::P5),
                 seq(con(), lit(LT::LT16)),
                 seq(con(), lit(LT::LT7), opt(lit(LT::LT12))),
                 seq(con(), lit(LT::LT9)),
                 lit(O::P6),
                 lit(O::P7),
                 lit(O::P8)),
             edge(),
             gives(O::R2)),
        // 13: bo-, do-, fo-, vo-, jo- before a consonant and i.
        test(before(g),
             oneOf(LT::LT15, LT::LT20, LT::D1, LT::D2, LT::LT24),
             edge(),
             after(g),
             conExcept(LT::K1, LT::K10, LT::K22, LT::K9),
             lit(LT::LT9),
             not_ahead(seq(lit(LT::LT3), edge())),
             gives(O::R2)),
        // 14: ro-, bro-, chro- before m or j and a vowel.
        test(before(g),
             lit(LT::LT4),
             alt(edge(), seq(lit(LT::LT15), edge()), seq(lit_left(O::P9), edge())),
             after(g),
             oneOf(LT::LT22, LT::LT24),
             not_ahead(con()),
             notEdge(),
             gives(O::R2)),
        // 15: ros- before a vowel.
        test(before(g), lit(LT::LT4), edge(), after(g), lit(LT::LT12), vow(), gives(O::R2)),
        // 16: or- before a vowel at the root start.
        test(before(g), edge(), after(g), lit(LT::LT4), notCon(), gives(O::R2)),
        // 17: -ol after g, n, er, s, c, h (alcohol, parasol).
        test(before(g),
             alt(lit(LT::LT1),
                 lit(LT::LT2),
                 lit_left(O::P10),
                 lit(LT::LT12),
                 seq(oneOf(LT::LT3, LT::LT18),
                     not_ahead(lit_left(O::P11)),
                     not_ahead(seq(anyLetter(), lit_left(O::P11))))),
             notEdge(),
             not_ahead(seq(con(), edge())),
             after(g),
             lit(LT::LT13),
             edge(),
             gives(O::R6)),
        // 18: -ol, -oll, -old, -ollen after a consonant.
        test(after(g),
             alt(seq(lit(LT::LT13), lit(LT::LT13)), lit(LT::LT13), lit(O::P12), lit(O::P13)),
             edge(),
             before(g),
             con(),
             gives(O::R2)),
        // 19: wor, worr before a letter other than n.
        test(beforeOpen(g),
             lit(LT::LT17),
             after(g),
             lit(LT::LT4),
             opt(lit(LT::LT4)),
             take(g, x),
             not_ahead(lit(LT::K23)),
             anyLetter(),
             gives(O::R9)),
        // 20: wol.
        test(beforeOpen(g), lit(LT::LT17), after(g), lit(LT::LT13), gives(O::R10)),
        // 21: ori before a vowel.
        test(afterOpen(g), lit(O::P14), vow(), gives(O::R4)),
        // 22: or before a consonant.
        test(after(g), lit(LT::LT4), con(), gives(O::R6)),
        // 23: oh, or, ol before a consonant, but not oll, olv, olf.
        test(after(g),
             alt(lit(LT::LT18), lit(LT::LT4), seq(lit(LT::LT13), con())),
             not_ahead(seq(after(g), lit(LT::LT13), oneOf(LT::LT13, LT::D2, LT::D1))),
             gives(O::R2)),
        // 24: -oss, -ong, -oth; dog, frog, log, hog.
        test(alt(seq(after(g), alt(lit(O::P15), lit(O::P16), lit(O::P1)), edge()),
                 seq(beforeOg,
                     after(g),
                     lit(LT::LT1),
                     alt(seq(lit(O::P18), edge()), seq(lit(O::P19), edge()), edge()))),
             gives(O::R4)),
        // 25: oft, off.
        test(after(g), lit(LT::D1), oneOf(LT::LT21, LT::D1), gives(O::R4)),
        // 26: oa: the a taken unless it ends the root.
        test(after(g), lit(LT::LT7), opt(notEdge(), take(g, x)), gives(O::R2)),
        // 27: ocean.
        test(after(g), lit(O::P20), gives(O::R2)),
        // 28: oe.
        test(after(g),
             lit(LT::LT11),
             take(g, x),
             alt(seq(firstOfRoot(g), write(g, O::R11)),
                 seq(alt(seq(before(g), lit(LT::LT8), after(g), oneOf(LT::LT9, LT::LT2)),
                         seq(before(g), lit(LT::D1), after(g), lit(LT::LT21)),
                         seq(before(g), alt(lit_left(O::P3), lit_left(O::P21)), edge()),
                         seq(after(g),
                             alt(lit(LT::LT16),
                                 seq(lit(LT::LT7), edge()),
                                 seq(lit(O::P22), edge())))),
                     write(g, O::R12)),
                 seq(after(g),
                     lit(LT::LT6),
                     take(g, y),
                     write(g, O::R10),
                     opt(after(g), oneOf(LT::D1, LT::LT4, LT::D2), french())),
                 write(g, O::R2)),
             succeed()),
        // 29: oy.
        test(after(g), lit(LT::LT23), take(g, x), gives(O::R8)),
        // 30: oi.
        test(after(g),
             lit(LT::LT9),
             not_ahead(lit(O::P23)),
             take(g, x),
             alt(seq(equal(&g.origin_language, &g.lang_code_3), write(g, O::R7)),
                 seq(after(g), lit(LT::LT4), take(g, y), write(g, O::R13)),
                 seq(before(g),
                     many(1, -1, con()),
                     vow(),
                     after(g),
                     lit(LT::LT12),
                     edge(),
                     take(g, y),
                     write(g, O::R7),
                     french()),
                 seq(before(g),
                     not_ahead(oneOf(LT::LT8, LT::LT21)),
                     not_ahead(lit_left(O::P24)),
                     after(g),
                     lit(LT::LT12),
                     take(g, y),
                     lit(LT::LT11),
                     opt(lit(O::P25)),
                     edge(),
                     alt(seq(beforeOpen(g), lit(LT::LT13), write(g, O::R14)),
                         seq(write(g, O::R15), french()))),
                 write(g, O::R8)),
             succeed()),
        // 31: oo; ook.
        test(after(g),
             lit(LT::LT16),
             take(g, x),
             alt(seq(after(g), lit(LT::LT5), write(g, O::R10)), write(g, O::R1)),
             succeed()),
        // 32: ou, which always ends here.
        test(after(g),
             lit(LT::LT6),
             take(g, x),
             alt(seq(rootIn(g, st::ou_pronounced_u), write(g, O::R1)),
                 seq(rootIn(g, st::ou_pronounced_H), write(g, O::R3)),
                 // c: ough.
                 seq(after(g),
                     lit(O::P26),
                     take(g, y),
                     alt(seq(before(g),
                             alt(lit_left(O::P27), lit(LT::LT20), lit(LT::LT13)),
                             not_ahead(seq(after(g), lit(LT::LT21))),
                             write(g, O::R2)),
                         seq(before(g), lit(LT::LT3), write(g, O::R16)),
                         seq(after(g), edge(), write(g, O::R2)),
                         write(g, O::R6))),
                 // d: poultry.
                 seq(after(g), lit(LT::LT13), oneOf(LT::LT20, LT::LT21, LT::LT12), write(g, O::R2)),
                 // e: course; journey.
                 seq(after(g),
                     lit(LT::LT4),
                     con(),
                     alt(seq(opt(lit(LT::LT11)), edge(), write(g, O::R2)),
                         seq(after(g), lit(LT::LT4), take(g, y), write(g, O::R9)))),
                 // f, g: tour; amour.
                 seq(beforeOpen(g), lit(LT::LT21), after(g), lit(LT::LT4), write(g, O::R1)),
                 seq(vowelBefore(beforeOpen(g)), after(g), lit(LT::LT4), edge(), write(g, O::R1)),
                 // h: -ous.
                 seq(vowelBefore(before(g)), after(g), lit(LT::LT12), edge(), write(g, O::R17)),
                 // i to n.
                 seq(after(g),
                     alt(lit(LT::D1),
                         seq(lit(LT::LT8), opt(lit(LT::LT11)), edge()),
                         seq(lit(O::P28), edge())),
                     write(g, O::R1)),
                 seq(after(g), edge(), write(g, O::R1)),
                 seq(after(g),
                     opt(con()),
                     alt(seq(lit(O::P29), opt(lit(LT::LT10))),
                         lit(O::P30),
                         lit(O::P31),
                         lit(O::P32)),
                     edge(),
                     write(g, O::R1)),
                 seq(after(g), lit(LT::LT10), take(g, y), write(g, O::R1), french()),
                 seq(after(g), lit(O::P1), write(g, O::R1)),
                 seq(after(g), lit(LT::LT11), take(g, y), lit(LT::D1), write(g, O::R3)),
                 // o: ou at the root start.
                 seq(before(g),
                     opt(lit(LT::LT15)),
                     edge(),
                     after(g),
                     alt(lit(LT::LT15),
                         seq(lit(O::P33), notEdge()),
                         lit(LT::LT20),
                         lit(LT::LT13),
                         lit(LT::D2),
                         lit(LT::LT14),
                         notCon(),
                         edge()),
                     write(g, O::R1)),
                 // p: Louie.
                 seq(before(g),
                     con(),
                     after(g),
                     oneOf(LT::LT9, LT::LT23),
                     opt(lit(LT::LT11)),
                     take(g, y),
                     write(g, O::R18)),
                 write(g, O::R19)),
             succeed()),
        // 33: ow.
        test(after(g),
             lit(LT::LT17),
             take(g, x),
             alt(seq(rootIn(g, st::ow_pronounced_W), write(g, O::R19)),
                 seq(after(g),
                     alt(oneOf(LT::LT20, LT::LT2, LT::LT13),
                         seq(lit(LT::LT11), oneOf(LT::LT4, LT::LT13)),
                         lit(O::P34),
                         seq(lit(O::P35), opt(lit(LT::LT20)))),
                     write(g, O::R19)),
                 write(g, O::R2)),
             succeed()),
        // 34: -oCa after a consonant.
        test(before(g), notVow(), after(g), con(), lit(LT::LT7), edge(), gives(O::R2)),
        // 35: the first vowel before a consonant and o (photo, bozo).
        test(alt(firstOfRoot(g),
                 seq(before(g), not_ahead(lit_left(O::P36)), many(0, -1, notVow()), edge())),
             after(g),
             conExcept(LT::K4, LT::K23, LT::K5, LT::K22, LT::K10),
             lit(LT::LT16),
             gives(O::R2)),
        // 36: chrom-.
        test(beforeOpen(g), lit_left(O::P37), after(g), lit(LT::LT22), gives(O::R2)),
        // 37: -çois.
        test(before(g),
             lit(LT::LT3),
             after(g),
             lit(O::P38),
             opt(lit(LT::LT11)),
             edge(),
             take(g, x),
             gives(O::R20)),
        // 38: jos- before a vowel.
        test(before(g), lit(LT::LT24), edge(), after(g), lit(LT::LT12), vow(), gives(O::R2)),
        // 39: Kyo-.
        test(before(g),
             lit_left(O::P39),
             edge(),
             write(g, O::R2),
             origin(g, &g.lang_code_5),
             succeed()),
        // 40: -rot after two vowels or e (Pierrot).
        test(before(g),
             lit(LT::LT4),
             opt(oneOf(LT::LT21, LT::LT15, LT::LT4)),
             alt(seq(vow(), vow()), lit(LT::LT11)),
             after(g),
             lit(LT::LT21),
             edge(),
             take(g, x),
             write(g, O::R2),
             french(),
             succeed()),
        // 41: a consonant and u at the root end.
        test(after(g), con(), lit(LT::LT6), edge(), gives(O::R2)),
        // 42, 43: French endings.
        test(after(g),
             alt(lit(O::P40), seq(lit(O::P41), opt(lit(LT::LT12)))),
             edge(),
             write(g, O::R2),
             french(),
             succeed()),
        test(after(g), lit(O::P42), edge(), write(g, O::R6), french(), succeed()),
        // 44: -ogh, -ogue.
        test(after(g), lit(LT::LT1), alt(lit(LT::LT18), lit(O::P43)), edge(), gives(O::R2)),
        // 45: a consonant, a, e or i, and z at the root end.
        test(after(g),
             con(),
             oneOf(LT::LT7, LT::LT11, LT::LT9),
             lit(LT::LT14),
             edge(),
             gives(O::R2)),
        // 46: the default.
        test(gives(O::R5)),
        action(fail()));
}
