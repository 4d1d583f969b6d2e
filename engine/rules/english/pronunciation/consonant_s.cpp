// The letter rules of s: a cluster it begins (sch, sh), the voiced z of
// its neighbours and of set roots, the sh and zh of -sion, -sure, -sual,
// the silent letters of -stle and -scle; a closing step gives the s its
// default s where no rule wrote a phone.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>

#include <rulix/rulekit_anno.h>

#include "letter_rules.h"

using namespace rk;
using namespace english_letters;

namespace {
namespace S = pronunciation::L::s_rules;
namespace st = dict_no::set;
auto notVowel() {
    return seq(no(field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow)), letter());
}
}  // namespace

int s_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    Ptr x(p), phoneStart(p);
    Short tookS(p), endsA(p);
    Token before(p, kPhone);
    return p.run(
        test(once(rules(
            // 1: -sm (prism).
            seq(s.after(), lit(S::m), s.at_root_end(), s.write(S::phone_z_x_m)),
            // 2: sch (school, scheme; schmidt).
            seq(s.after(),
                lit(S::ch),
                s.take(),
                alt(seq(s.begins_root(),
                        alt(seq(s.after(),
                                no(consonant()),
                                s.root_in(st::ch_pronounced_k),
                                s.write(S::phone_s_k)),
                            seq(s.after(), any_of(S::oo, S::em), s.write(S::phone_s_k)),
                            s.write(S::phone_S))),
                    s.write(S::phone_S))),
            // 3: sh.
            seq(s.after(), lit(S::h), s.take(), s.write(S::phone_S)),
            // 4, 5: a root-initial s but sz, a root of unvoice_s: s.
            seq(s.begins_root(), s.after(), no(lit(S::z))),
            s.root_in(st::unvoice_s),
            // 6: de-, di-, re-, pre- before a vowel (design, resume).
            seq(s.before(),
                alt(lit_back(S::de), lit_back(S::di), lit_back(S::re), lit_back(S::pre)),
                s.at_root_start(),
                s.after(),
                vowel(),
                s.write(S::phone_z)),
            // 7: voice_s roots between voiced neighbours.
            seq(s.before(),
                alt(non_consonant(), any_of(S::l, S::m, S::n, S::r, S::b)),
                s.after(),
                alt(non_consonant(), any_of(S::l, S::m, S::n, S::r, S::b)),
                s.root_in(st::voice_s),
                s.write(S::phone_z)),
            // 8: -sure (measure).
            seq(no(s.begins_root()),
                s.before(),
                no(lit(S::s)),
                s.after(),
                lit(S::ure),
                s.at_root_end(),
                s.write(S::phone_Z)),
            // 9: -sual (casual).
            seq(s.after(),
                lit(S::u_P17),
                s.take(),
                ahead(lit(S::al)),
                alt(seq(s.before(), lit(S::n), s.write(S::phone_S_u)), s.write(S::phone_Z_u))),
            // 10: -scio- (luscious), -science.
            seq(alt(seq(s.before(), vowel()), seq(s.before(), lit(S::n), vowel())),
                s.after(),
                lit(S::ci),
                scan_position(x),
                vowel(),
                opt(vowel()),
                s.take(),
                no(s.at_root_end()),
                alt(seq(scan_from(x, kInp), lit(S::ence), set(s.le, x), s.write(S::phone_S_i)),
                    s.write(S::phone_S_x))),
            // 11: -sion, -ssion, -sia (vision, mission, mansion; Spanish -sia).
            seq(vowelBefore(s),
                s.after(),
                alt(seq(lit(S::s), set_i(tookS, 1)), seq()),
                lit(S::i),
                alt(seq(lit(S::a), set_i(endsA, 1)), lit(S::o)),
                s.take(),
                alt(ahead(any_of(S::n, S::l)), s.at_root_end()),
                no(lit(S::a)),
                no(seq(lit(S::ne), s.at_root_end())),
                alt(seq(is_eq(endsA, 1),
                        s.at_root_end(),
                        s.write(S::phone_s_i_a),
                        s.set_origin(&g.lang_code_2)),
                    seq(alt(is_eq(tookS, 1),
                            seq(s.before_open(), any_of(S::n, S::l)),
                            seq(s.after(), lit(S::l))),
                        s.write(S::phone_S_x)),
                    s.write(S::phone_Z_x))),
            // 12: ss: -ssue (issue), -ssert (dessert), else the default.
            seq(s.after(),
                lit(S::s),
                s.take(),
                alt(seq(s.after(),
                        lit(S::u_P17),
                        opt(lit(S::r)),
                        lit(S::e),
                        s.at_root_end(),
                        s.write(S::phone_S)),
                    seq(s.before(), lit(S::a), s.after(), lit(S::ert), s.write(S::phone_z)),
                    seq())),
            // 13 to 18: z after these letters (cause, rose, visa, rise).
            seq(s.before(), lit_back(S::ea_P27), s.after(), lit(S::re), s.write(S::phone_z)),
            seq(s.before(), lit_back(S::cau), s.write(S::phone_z)),
            seq(s.before(),
                lit_back(S::ro),
                s.at_root_start(),
                s.after(),
                non_consonant(),
                s.write(S::phone_z)),
            seq(s.before(),
                lit(S::a),
                s.after(),
                alt(seq(lit(S::e), s.at_root_end()),
                    seq(lit(S::ur), opt(lit(S::ing)), s.at_root_end())),
                call(test_lex_pre),
                s.write(S::phone_z)),
            seq(s.before(),
                alt(seq(no(lit(S::u_P32)), vowel()), lit_back(S::ai)),
                notVowel(),
                s.at_root_start(),
                s.after(),
                lit(S::a),
                s.write(S::phone_z)),
            seq(s.before_open(),
                alt(seq(any_of(S::u_P17, S::i), lit(S::o)),
                    seq(any_of(S::o, S::i), lit(S::a)),
                    seq(lit_back(S::ea_P34), opt(lit(S::a))),
                    lit(S::e),
                    lit(S::i)),
                notVowel(),
                s.after(),
                lit(S::e),
                s.at_root_end(),
                s.write(S::phone_z)),
            // 19, 20: the silent t of -stle (castle), c of -scle (muscle).
            seq(s.before(),
                vowel(),
                s.after(),
                lit(S::t),
                scan_position(x),
                lit(S::le_P36),
                s.at_root_end(),
                opt(s.root_in(st::st_pronounced_s), set(s.le, x))),
            seq(s.after(), any_of(S::t, S::c), s.take(), lit(S::le_P38), s.at_root_end()),
            // 21: z after a voiced consonant's phone before -sy (clumsy).
            seq(copy_token_ending_at(s.ls, kPhone, phoneStart, before),
                token_field_is(before, fld::phone::class_, val::phone_class::con),
                token_field_is(before, fld::phone::voicing, val::phone_voicing::voic),
                scan_left_from_fenced(phoneStart, kInp),
                non_consonant(),
                s.after(),
                lit(S::y),
                s.at_root_end(),
                s.write(S::phone_z)),
            seq(s.before(),
                non_consonant(),
                s.after(),
                lit(S::l),
                vowel(),
                lit(S::m),
                s.write(S::phone_z)),
            // 23: sz (szabo), silent in Polish -szcz.
            seq(s.after(), lit(S::z), s.take(), opt(lit(S::cz), s.at_root_end(), succeed())),
            // 24: a final s of a French word is silent.
            seq(s.origin_is(&g.lang_code_3), s.after_open(), s.at_root_end(), succeed())))),
        test(no(call(phone_inserted)), s.write(S::phone_s)),
        action(succeed()));
}
