// The letter u: the root's own set first; then endings and contexts of
// the long u (value, annual, unit, curious), of the short and r-coloured
// ones (push, cut, turn), the digraphs uy, ue and ui, and a Spanish ue
// (bueno). The long u takes the y of "you" before it where the sound
// before calls for it (cute, music, but not rule or June): the pre-phone
// step after every rule but the three set rules. One rule reads s and u
// as one string (sensual, visual), replacing what the s already wrote.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>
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
                            lit(U::phone_u),
                            alt(seq(left_at(&g.letter_start), insert_after(U::phone_y)), fail())),
                        seq());
    auto gives = [&](const Lit &r) { return seq(s.write(r), prePhone, succeed()); };
    // Rule 7's consonant runs that do not lengthen the u.
    auto shortRun = alt(
        seq(any_of(LT::m_LT22, LT::n_LT2),
            any_of(LT::b_LT15, LT::c_LT3, LT::d_LT20, LT::g_LT1, LT::p_LT8, LT::t_LT21, LT::k_LT5)),
        lit(U::ck),
        seq(consonant(), consonant(), consonant()),
        seq(any_of(LT::l_LT13, LT::r_LT4), consonant()),
        lit(U::ff),
        lit(U::ss));
    // Rule 27's tail: after any letters a vowel other than e, then s or z
    // or nothing, at the root end.
    auto spanishTail = seq(many(0, -1, letter()),
                           not_ahead(lit(LT::e_K20)),
                           vowel(),
                           opt(any_of(LT::s_LT12, LT::z_LT14)),
                           s.at_root_end());
    return p.run(
        // 1-3: the whole root in a set; no pre-phone.
        test(s.root_in(st::u_pronounced_u), s.write(U::phone_u), succeed()),
        test(s.root_in(st::u_pronounced_U), s.write(U::phone_U), succeed()),
        test(s.root_in(st::u_pronounced_H), s.write(U::phone_H), succeed()),
        // 4: a phone before the u that takes a y; nothing written.
        test(call(y_ins_left_env), put_i(prePhoneFlag, 1)),
        // 5: -ue, -ument, -uent, -uence, -uum, -uous, not after g.
        test(not_ahead(seq(s.before_open(), lit(LT::g_LT1))),
             s.after(),
             alt(seq(lit(LT::e_LT11), s.at_root_end(), s.take()),
                 seq(alt(lit(U::ment),
                         seq(any_of(LT::e_LT11, LT::a_LT7), lit(LT::n_LT2), lit(LT::t_LT21)),
                         seq(any_of(LT::e_LT11, LT::a_LT7),
                             lit(LT::n_LT2),
                             lit(LT::c_LT3),
                             any_of(LT::e_LT11, LT::y_LT23)),
                         lit(U::um),
                         lit(U::ous)),
                     s.at_root_end())),
             gives(U::phone_u)),
        // 6: hugh, not at sh-.
        test(s.before(),
             lit(LT::h_LT18),
             not_ahead(seq(lit(LT::s_LT12), s.at_root_start())),
             s.after(),
             lit(U::gh),
             s.take(),
             gives(U::phone_u)),
        // 7: a y-taking u before the longest consonant run and an ending.
        test(is_eq(prePhoneFlag, 1),
             not_ahead(seq(s.after(), shortRun)),
             s.after(),
             greedy(0, consonant()),
             alt(seq(opt(lit(LT::i_LT9)), lit(LT::e_LT11)),
                 lit(U::ent),
                 seq(opt(lit(LT::i_LT9)), lit(U::al)),
                 lit(U::ity),
                 lit(U::ist)),
             s.at_root_end(),
             gives(U::phone_u)),
        // 8: s and u as one string before -ual (sensual, visual).
        test(s.before(),
             lit(LT::s_LT12),
             scan_position(x),
             s.after(),
             lit(U::ali),
             set(&g.letter_start, x),
             alt(seq(scan_left_from(&g.letter_start, kInp),
                     lit(LT::n_LT2),
                     scan_from(&g.letter_start, kInp),
                     lit(U::su),
                     s.write(U::phone_S_u)),
                 s.write(U::phone_Z_u)),
             prePhone,
             succeed()),
        // 9: nu before a; -nue at the root end (annual, avenue).
        test(s.before_open(),
             lit(LT::n_LT2),
             alt(seq(s.after(), lit(LT::a_LT7), s.write(U::phone_u)),
                 seq(scan_from(&g.letter_start, kInp),
                     lit(U::ue),
                     s.at_root_end(),
                     s.take(),
                     s.write(U::phone_u))),
             put_i(prePhoneFlag, 1),
             prePhone,
             succeed()),
        // 10: a y-taking u as the root's second letter (humid).
        test(is_eq(prePhoneFlag, 1),
             s.before(),
             letter(),
             s.at_root_start(),
             s.after(),
             lit(U::mi),
             gives(U::phone_u)),
        // 11: u- at the root start before a consonant and a vowel (unit).
        test(s.begins_root(),
             s.after(),
             consonant(),
             vowel(),
             set_i(prePhoneFlag, 1),
             gives(U::phone_u)),
        // 12: a strong vowel.
        test(call(strong_vowel), gives(U::phone_u)),
        // 13: -ush, not after t.
        test(not_ahead(seq(s.before(), lit(LT::t_LT21))),
             s.after(),
             lit(U::sh),
             s.at_root_end(),
             gives(U::phone_U)),
        // 14: super-, -ussi-, -uri- before a vowel, studio.
        test(alt(seq(alt(s.begins_root(),
                         seq(s.before(), any_of(LT::g_LT1, LT::k_LT5, LT::f, LT::s_LT12))),
                     s.after(),
                     lit(U::per),
                     alt(s.at_root_end(), seq(letter(), vowel()))),
                 seq(s.after(),
                     alt(seq(lit(LT::c_LT3), lit(LT::c_LT3)), seq(lit(LT::c_LT3), lit(LT::h_LT18))),
                     lit(LT::i_LT9),
                     alt(s.at_root_end(),
                         vowel(),
                         seq(letter(), vowel()),
                         seq(letter(), lit(LT::n_LT2), vowel()))),
                 seq(s.before(),
                     lit(LT::k_LT5),
                     vowel(),
                     s.after(),
                     many(0, -1, non_vowel()),
                     vowel()),
                 seq(s.after(),
                     lit(U::ri),
                     vowel(),
                     alt(seq(not_ahead(lit(LT::e_K20)), vowel()),
                         seq(lit(LT::e_LT11), not_ahead(s.at_root_end())))),
                 seq(s.after(), lit(U::dio), s.at_root_end())),
             gives(U::phone_u)),
        // 15: ur, uhr, urr (turn, hurry): the r's taken.
        test(s.after(),
             opt(lit(LT::h_LT18)),
             lit(LT::r_LT4),
             alt(s.at_root_end(),
                 seq(opt(lit(LT::r_LT4)),
                     ahead(alt(consonant(), s.at_root_end())),
                     opt(lit(LT::r_LT4)))),
             s.take(),
             gives(U::phone_R)),
        // 16, 17: bull, pull; dull, duh.
        test(s.before(),
             any_of(LT::b_LT15, LT::p_LT8, LT::f),
             s.after(),
             lit(U::ll),
             gives(U::phone_U)),
        test(s.after(), alt(lit(U::ll), seq(lit(LT::h_LT18), s.at_root_end())), gives(U::phone_H)),
        // 18: uy.
        test(
            s.after(),
            lit(LT::y_LT23),
            s.take(),
            alt(seq(s.after(),
                    lit(LT::n_LT2),
                    any_of(LT::h_LT18, LT::s_LT12),
                    s.at_root_end(),
                    s.write(U::phone_w_i)),
                seq(s.after(), lit(LT::e_LT11), s.at_root_end(), s.take(), s.write(U::phone_u_y_e)),
                s.write(U::phone_Y)),
            prePhone,
            succeed()),
        // 19: tuba, duplex, tuna.
        test(s.after(),
             alt(lit(U::ba),
                 seq(lit(U::pl),
                     not_ahead(seq(lit(LT::e_LT11), opt(lit(LT::t_LT21)), s.at_root_end()))),
                 lit(U::na)),
             gives(U::phone_u)),
        // 20: before a consonant and r (lucre, nutrient).
        test(s.after(),
             any_of(LT::g_LT1, LT::b_LT15, LT::p_LT8, LT::t_LT21, LT::c_LT3),
             lit(LT::r_LT4),
             gives(U::phone_u)),
        // 21, 22: chuan; fuchs- (fuchsia).
        test(s.before(),
             lit_back(U::ch_P24),
             s.at_root_start(),
             s.after(),
             lit(U::an),
             s.take(),
             gives(U::phone_w_a)),
        test(s.before(),
             lit(LT::f),
             s.at_root_start(),
             s.after(),
             lit(U::ch_P26),
             s.take(),
             consonant(),
             gives(U::phone_y_u)),
        // 23: nutr-.
        test(s.before(), lit(LT::n_LT2), s.after(), lit(U::cl), gives(U::phone_u)),
        // 24: a closed u after a consonant (cut, bulk).
        test(s.after(),
             consonant(),
             not_ahead(vowel()),
             not_ahead(lit(LT::y_K11)),
             not_ahead(seq(s.before(), vowel())),
             gives(U::phone_H)),
        // 25: sua before a consonant but l (suave, persuade).
        test(s.before_open(),
             lit(LT::s_LT12),
             s.after(),
             lit(LT::a_LT7),
             consonant_but(LT::n_K4),
             gives(U::phone_w)),
        // 26: Mueller.
        test(s.before(),
             alt(lit_back(U::sch), lit(LT::m_LT22)),
             s.after(),
             lit(LT::e_LT11),
             s.take(),
             lit(U::ll),
             gives(U::phone_u)),
        // 27: a Spanish ue (bueno, puerto); the origin is stored before the
        // string and stays when the string cannot be written.
        test(
            s.before(),
            any_of(LT::b_LT15,
                   LT::c_LT3,
                   LT::d_LT20,
                   LT::f,
                   LT::h_LT18,
                   LT::n_LT2,
                   LT::p_LT8,
                   LT::s_LT12,
                   LT::y_LT23,
                   LT::z_LT14),
            s.after(),
            lit(LT::e_LT11),
            s.take(),
            alt(seq(any_of(LT::n_LT2, LT::r_LT4),
                    lit(U::to),
                    opt(any_of(LT::s_LT12, LT::z_LT14)),
                    s.at_root_end(),
                    s.set_origin(&g.lang_code_2),
                    s.write(U::phone_w_E)),
                seq(consonant(),
                    ahead(vowel()),
                    spanishTail,
                    s.set_origin(&g.lang_code_2),
                    s.write(U::phone_w_e)),
                seq(consonant(), spanishTail, s.set_origin(&g.lang_code_2), s.write(U::phone_w_E))),
            prePhone,
            succeed()),
        // 28: uea.
        test(s.after(), lit(LT::e_LT11), s.take(), lit(LT::g_LT1), gives(U::phone_u)),
        // 29: ui before a consonant but n, l, d, c (fruit, bruise).
        test(s.after(),
             lit(LT::i_LT9),
             s.take(),
             not_ahead(any_of(LT::n_K23, LT::c_K2, LT::r_K7, LT::l_K24)),
             non_vowel(),
             gives(U::phone_u)),
        // 30: ux.
        test(s.after(), lit(LT::x_LT10), gives(U::phone_H)),
        // 31: the default.
        test(gives(U::phone_u)),
        action(fail()));
}
