// The letter o: the root's own set first, then the word's origin, endings
// and contexts (go, hotel, cold, wolf, song), the digraphs oe, oy, oi,
// oo, ou and ow, further contexts that mark a French spelling (memoir,
// brioche), and the lot vowel when nothing else holds. Every rule writes
// one string over the o and the letters it took; the last is
// unconditional, so no closing step follows.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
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
                        alt(lit(LT::d_LT20),
                            lit_back(O::fr),
                            seq(lit(LT::l_LT13), not_ahead(any_of(LT::c_LT3, LT::s_LT12))),
                            lit(LT::h_LT18)));
    // Rule 32g and h: a letter before the o that is not a consonant.
    auto vowelBefore = [&](auto from) {
        return seq(from, many(0, -1, consonant()), non_consonant());
    };
    return p.run(
        // 1-5: the whole root in a set.
        test(s.root_in(st::o_pronounced_u), gives(O::phone_u)),
        test(s.root_in(st::o_pronounced_o), gives(O::phone_o)),
        test(s.root_in(st::o_pronounced_H), gives(O::phone_H)),
        test(s.root_in(st::o_pronounced_c), gives(O::phone_c_at)),
        test(s.root_in(st::o_pronounced_a), gives(O::phone_a_at)),
        // 6: a French, Spanish or other foreign word, the o before a consonant.
        test(alt(s.origin_is(&g.lang_code_3),
                 s.origin_is(&g.lang_code_2),
                 s.origin_is(&g.lang_code_5)),
             s.after(),
             consonant_but(LT::h_K9, LT::y_K11),
             alt(seq(s.after(), lit(O::ss), s.write(O::phone_c)), s.write(O::phone_o)),
             succeed()),
        // 7: -oix.
        test(s.after(),
             lit(O::ix),
             s.at_root_end(),
             s.take(),
             s.write(O::phone_w_a),
             french(),
             succeed()),
        // 8: -oi, -oy at the root end.
        test(
            s.after(), any_of(LT::i_LT9, LT::y_LT23), s.at_root_end(), s.take(), gives(O::phone_O)),
        // 9: a strong vowel.
        test(call(strong_vowel), gives(O::phone_o)),
        // 10: the o or -oe ends the root.
        test(s.after(), opt(lit(LT::e_LT11)), s.at_root_end(), s.take(), gives(O::phone_o)),
        // 11: pho- and mo- before bi.
        test(s.before(),
             alt(lit_back(O::ph), lit(LT::m_LT22)),
             s.after(),
             lit(O::bi),
             gives(O::phone_o)),
        // 12: endings of an open o.
        test(s.after(),
             alt(lit(O::lio),
                 seq(consonant(), lit(LT::o_LT16)),
                 seq(consonant(), lit(LT::a_LT7), opt(lit(LT::s_LT12))),
                 seq(consonant(), lit(LT::i_LT9)),
                 lit(O::nia),
                 lit(O::tion),
                 lit(O::lia)),
             s.at_root_end(),
             gives(O::phone_o)),
        // 13: bo-, do-, fo-, vo-, jo- before a consonant and i.
        test(s.before(),
             any_of(LT::b_LT15, LT::d_LT20, LT::f, LT::v, LT::j_LT24),
             s.at_root_start(),
             s.after(),
             consonant_but(LT::c_K1, LT::x_K10, LT::m_K22, LT::h_K9),
             lit(LT::i_LT9),
             not_ahead(seq(lit(LT::c_LT3), s.at_root_end())),
             gives(O::phone_o)),
        // 14: ro-, bro-, chro- before m or j and a vowel.
        test(s.before(),
             lit(LT::r_LT4),
             alt(s.at_root_start(),
                 seq(lit(LT::b_LT15), s.at_root_start()),
                 seq(lit_back(O::ch_P9), s.at_root_start())),
             s.after(),
             any_of(LT::m_LT22, LT::j_LT24),
             not_ahead(consonant()),
             not_ahead(s.at_root_end()),
             gives(O::phone_o)),
        // 15: ros- before a vowel.
        test(s.before(),
             lit(LT::r_LT4),
             s.at_root_start(),
             s.after(),
             lit(LT::s_LT12),
             vowel(),
             gives(O::phone_o)),
        // 16: or- before a vowel at the root start.
        test(s.before(),
             s.at_root_start(),
             s.after(),
             lit(LT::r_LT4),
             non_consonant(),
             gives(O::phone_o)),
        // 17: -ol after g, n, er, s, c, h (alcohol, parasol).
        test(s.before(),
             alt(lit(LT::g_LT1),
                 lit(LT::n_LT2),
                 lit_back(O::er),
                 lit(LT::s_LT12),
                 seq(any_of(LT::c_LT3, LT::h_LT18),
                     not_ahead(lit_back(O::ic)),
                     not_ahead(seq(letter(), lit_back(O::ic))))),
             not_ahead(s.at_root_start()),
             not_ahead(seq(consonant(), s.at_root_start())),
             s.after(),
             lit(LT::l_LT13),
             s.at_root_end(),
             gives(O::phone_c)),
        // 18: -ol, -oll, -old, -ollen after a consonant.
        test(s.after(),
             alt(seq(lit(LT::l_LT13), lit(LT::l_LT13)), lit(LT::l_LT13), lit(O::ld), lit(O::llen)),
             s.at_root_end(),
             s.before(),
             consonant(),
             gives(O::phone_o)),
        // 19: wor, worr before a letter other than n.
        test(s.before_open(),
             lit(LT::w_LT17),
             s.after(),
             lit(LT::r_LT4),
             opt(lit(LT::r_LT4)),
             s.take(),
             not_ahead(lit(LT::n_K23)),
             letter(),
             gives(O::phone_R)),
        // 20: wol.
        test(s.before_open(), lit(LT::w_LT17), s.after(), lit(LT::l_LT13), gives(O::phone_U)),
        // 21: off before a vowel.
        test(s.after_open(), lit(O::ff), vowel(), gives(O::phone_c_at)),
        // 22: or before a consonant.
        test(s.after(), lit(LT::r_LT4), consonant(), gives(O::phone_c)),
        // 23: oh, or, ol before a consonant, but not oll, olv, olf.
        test(s.after(),
             alt(lit(LT::h_LT18), lit(LT::r_LT4), seq(lit(LT::l_LT13), consonant())),
             not_ahead(seq(s.after(), lit(LT::l_LT13), any_of(LT::l_LT13, LT::v, LT::f))),
             gives(O::phone_o)),
        // 24: -oss, -ong, -oth; dog, frog, log, hog.
        test(alt(seq(s.after(), alt(lit(O::ng), lit(O::th_P16), lit(O::ss)), s.at_root_end()),
                 seq(beforeOg,
                     s.after(),
                     lit(LT::g_LT1),
                     alt(seq(lit(O::ger), s.at_root_end()),
                         seq(lit(O::gy), s.at_root_end()),
                         s.at_root_end()))),
             gives(O::phone_c_at)),
        // 25: oft, off.
        test(s.after(), lit(LT::f), any_of(LT::t_LT21, LT::f), gives(O::phone_c_at)),
        // 26: oa: the a taken unless it ends the root.
        test(s.after(),
             lit(LT::a_LT7),
             opt(not_ahead(s.at_root_end()), s.take()),
             gives(O::phone_o)),
        // 27: ocean.
        test(s.after(), lit(O::cean), gives(O::phone_o)),
        // 28: oe.
        test(s.after(),
             lit(LT::e_LT11),
             s.take(),
             sub_rules(
                 seq(s.begins_root(), s.write(O::phone_E)),
                 seq(alt(seq(s.before(), lit(LT::p_LT8), s.after(), any_of(LT::i_LT9, LT::n_LT2)),
                         seq(s.before(), lit(LT::f), s.after(), lit(LT::t_LT21)),
                         seq(s.before(), alt(lit_back(O::ph), lit_back(O::cr)), s.at_root_start()),
                         seq(s.after(),
                             alt(lit(LT::o_LT16),
                                 seq(lit(LT::a_LT7), s.at_root_end()),
                                 seq(lit(O::bae), s.at_root_end())))),
                     s.write(O::phone_i)),
                 seq(s.after(),
                     lit(LT::u_LT6),
                     s.take(),
                     s.write(O::phone_U),
                     opt(s.after(), any_of(LT::f, LT::r_LT4, LT::v), french())),
                 s.write(O::phone_o)),
             succeed()),
        // 29: oy.
        test(s.after(), lit(LT::y_LT23), s.take(), gives(O::phone_O)),
        // 30: oi.
        test(s.after(),
             lit(LT::i_LT9),
             not_ahead(lit(O::ne)),
             s.take(),
             sub_rules(seq(s.origin_is(&g.lang_code_3), s.write(O::phone_w_a)),
                       seq(s.after(), lit(LT::r_LT4), s.take(), s.write(O::phone_w_a_r)),
                       seq(s.before(),
                           many(1, -1, consonant()),
                           vowel(),
                           s.after(),
                           lit(LT::s_LT12),
                           s.at_root_end(),
                           s.take(),
                           s.write(O::phone_w_a),
                           french()),
                       seq(s.before(),
                           not_ahead(any_of(LT::p_LT8, LT::t_LT21)),
                           not_ahead(lit_back(O::qu_P24)),
                           s.after(),
                           lit(LT::s_LT12),
                           s.take(),
                           lit(LT::e_LT11),
                           opt(lit(O::lle)),
                           s.at_root_end(),
                           alt(seq(s.before_open(), lit(LT::l_LT13), s.write(O::phone_o_i_z)),
                               seq(s.write(O::phone_w_a_z), french()))),
                       s.write(O::phone_O)),
             succeed()),
        // 31: oo; ook.
        test(s.after(),
             lit(LT::o_LT16),
             s.take(),
             alt(seq(s.after(), lit(LT::k_LT5), s.write(O::phone_U)), s.write(O::phone_u)),
             succeed()),
        // 32: ou, which always ends here.
        test(s.after(),
             lit(LT::u_LT6),
             s.take(),
             sub_rules(seq(s.root_in(st::ou_pronounced_u), s.write(O::phone_u)),
                       seq(s.root_in(st::ou_pronounced_H), s.write(O::phone_H)),
                       // c: ough.
                       seq(s.after(),
                           lit(O::gh),
                           s.take(),
                           alt(seq(s.before(),
                                   alt(lit_back(O::th_P27), lit(LT::d_LT20), lit(LT::l_LT13)),
                                   not_ahead(seq(s.after(), lit(LT::t_LT21))),
                                   s.write(O::phone_o)),
                               seq(s.before(), lit(LT::c_LT3), s.write(O::phone_c_at_f)),
                               seq(s.after(), s.at_root_end(), s.write(O::phone_o)),
                               s.write(O::phone_c))),
                       // d: poultry.
                       seq(s.after(),
                           lit(LT::l_LT13),
                           any_of(LT::d_LT20, LT::t_LT21, LT::s_LT12),
                           s.write(O::phone_o)),
                       // e: course; journey.
                       seq(s.after(),
                           lit(LT::r_LT4),
                           consonant(),
                           alt(seq(opt(lit(LT::e_LT11)), s.at_root_end(), s.write(O::phone_o)),
                               seq(s.after(), lit(LT::r_LT4), s.take(), s.write(O::phone_R)))),
                       // f, g: tour; amour.
                       seq(s.before_open(),
                           lit(LT::t_LT21),
                           s.after(),
                           lit(LT::r_LT4),
                           s.write(O::phone_u)),
                       seq(vowelBefore(s.before_open()),
                           s.after(),
                           lit(LT::r_LT4),
                           s.at_root_end(),
                           s.write(O::phone_u)),
                       // h: -ous.
                       seq(vowelBefore(s.before()),
                           s.after(),
                           lit(LT::s_LT12),
                           s.at_root_end(),
                           s.write(O::phone_x)),
                       // i to n.
                       seq(s.after(),
                           alt(lit(LT::f),
                               seq(lit(LT::p_LT8), opt(lit(LT::e_LT11)), s.at_root_end()),
                               seq(lit(O::te), s.at_root_end())),
                           s.write(O::phone_u)),
                       seq(s.after(), s.at_root_end(), s.write(O::phone_u)),
                       seq(s.after(),
                           opt(consonant()),
                           alt(seq(lit(O::ine), opt(lit(LT::x_LT10))),
                               lit(O::ette),
                               lit(O::ique),
                               lit(O::elle)),
                           s.at_root_end(),
                           s.write(O::phone_u)),
                       seq(s.after(), lit(LT::x_LT10), s.take(), s.write(O::phone_u), french()),
                       seq(s.after(), lit(O::ss), s.write(O::phone_u)),
                       seq(s.after(), lit(LT::e_LT11), s.take(), lit(LT::f), s.write(O::phone_H)),
                       // o: ou at the root start.
                       seq(s.before(),
                           opt(lit(LT::b_LT15)),
                           s.at_root_start(),
                           s.after(),
                           alt(lit(LT::b_LT15),
                               seq(lit(O::tr), not_ahead(s.at_root_end())),
                               lit(LT::d_LT20),
                               lit(LT::l_LT13),
                               lit(LT::v),
                               lit(LT::z_LT14),
                               non_consonant(),
                               s.at_root_end()),
                           s.write(O::phone_u)),
                       // p: Louie.
                       seq(s.before(),
                           consonant(),
                           s.after(),
                           any_of(LT::i_LT9, LT::y_LT23),
                           opt(lit(LT::e_LT11)),
                           s.take(),
                           s.write(O::phone_u_i)),
                       s.write(O::phone_W)),
             succeed()),
        // 33: ow.
        test(s.after(),
             lit(LT::w_LT17),
             s.take(),
             alt(seq(s.root_in(st::ow_pronounced_W), s.write(O::phone_W)),
                 seq(s.after(),
                     alt(any_of(LT::d_LT20, LT::n_LT2, LT::l_LT13),
                         seq(lit(LT::e_LT11), any_of(LT::r_LT4, LT::l_LT13)),
                         lit(O::der),
                         seq(lit(O::se), opt(lit(LT::d_LT20)))),
                     s.write(O::phone_W)),
                 s.write(O::phone_o)),
             succeed()),
        // 34: -oCa after a consonant.
        test(s.before(),
             non_vowel(),
             s.after(),
             consonant(),
             lit(LT::a_LT7),
             s.at_root_end(),
             gives(O::phone_o)),
        // 35: the first vowel before a consonant and o (photo, bozo).
        test(alt(s.begins_root(),
                 seq(s.before(),
                     not_ahead(lit_back(O::ch_P36)),
                     many(0, -1, non_vowel()),
                     s.at_root_start())),
             s.after(),
             consonant_but(LT::n_K4, LT::n_K23, LT::r_K5, LT::m_K22, LT::x_K10),
             lit(LT::o_LT16),
             gives(O::phone_o)),
        // 36: chrom-.
        test(s.before_open(), lit_back(O::chr), s.after(), lit(LT::m_LT22), gives(O::phone_o)),
        // 37: -çois.
        test(s.before(),
             lit(LT::c_LT3),
             s.after(),
             lit(O::qu_P38),
             opt(lit(LT::e_LT11)),
             s.at_root_end(),
             s.take(),
             gives(O::phone_o_k)),
        // 38: jos- before a vowel.
        test(s.before(),
             lit(LT::j_LT24),
             s.at_root_start(),
             s.after(),
             lit(LT::s_LT12),
             vowel(),
             gives(O::phone_o)),
        // 39: Kyo-.
        test(s.before(),
             lit_back(O::ky),
             s.at_root_start(),
             s.write(O::phone_o),
             s.set_origin(&g.lang_code_5),
             succeed()),
        // 40: -rot after two vowels or e (Pierrot).
        test(s.before(),
             lit(LT::r_LT4),
             opt(any_of(LT::t_LT21, LT::b_LT15, LT::r_LT4)),
             alt(seq(vowel(), vowel()), lit(LT::e_LT11)),
             s.after(),
             lit(LT::t_LT21),
             s.at_root_end(),
             s.take(),
             s.write(O::phone_o),
             french(),
             succeed()),
        // 41: a consonant and u at the root end.
        test(s.after(), consonant(), lit(LT::u_LT6), s.at_root_end(), gives(O::phone_o)),
        // 42, 43: French endings.
        test(s.after(),
             alt(lit(O::gne), seq(lit(O::che), opt(lit(LT::s_LT12)))),
             s.at_root_end(),
             s.write(O::phone_o),
             french(),
             succeed()),
        test(s.after(), lit(O::sse), s.at_root_end(), s.write(O::phone_c), french(), succeed()),
        // 44: -ogh, -ogue.
        test(s.after(),
             lit(LT::g_LT1),
             alt(lit(LT::h_LT18), lit(O::ue)),
             s.at_root_end(),
             gives(O::phone_o)),
        // 45: a consonant, a, e or i, and z at the root end.
        test(s.after(),
             consonant(),
             any_of(LT::a_LT7, LT::e_LT11, LT::i_LT9),
             lit(LT::z_LT14),
             s.at_root_end(),
             gives(O::phone_o)),
        // 46: the default.
        test(gives(O::phone_a_at)),
        action(fail()));
}
