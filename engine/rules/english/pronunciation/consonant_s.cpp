// The letter rules of s: a cluster it begins (sch, sh), the voiced z of
// its neighbours and of set roots, the sh and zh of -sion, -sure, -sual,
// the silent letters of -stle and -scle; a closing step gives the s its
// default s where no rule wrote a phone.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>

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
            seq(s.after(), lit(S::P1), s.at_root_end(), s.write(S::R3)),
            // 2: sch (school, scheme; schmidt).
            seq(s.after(),
                lit(S::P2),
                s.take(),
                alt(seq(s.begins_root(),
                        alt(seq(s.after(),
                                no(consonant()),
                                s.root_in(st::ch_pronounced_k),
                                s.write(S::R4)),
                            seq(s.after(), any_of(S::P3, S::P4), s.write(S::R4)),
                            s.write(S::R5))),
                    s.write(S::R5))),
            // 3: sh.
            seq(s.after(), lit(S::P5), s.take(), s.write(S::R5)),
            // 4, 5: a root-initial s but sz, a root of unvoice_s: s.
            seq(s.begins_root(), s.after(), no(lit(S::P6))),
            s.root_in(st::unvoice_s),
            // 6: de-, di-, re-, pre- before a vowel (design, resume).
            seq(s.before(),
                alt(lit_back(S::P7), lit_back(S::P8), lit_back(S::P9), lit_back(S::P10)),
                s.at_root_start(),
                s.after(),
                vowel(),
                s.write(S::R1)),
            // 7: voice_s roots between voiced neighbours.
            seq(s.before(),
                alt(non_consonant(), any_of(S::P11, S::P1, S::P12, S::P13, S::P14)),
                s.after(),
                alt(non_consonant(), any_of(S::P11, S::P1, S::P12, S::P13, S::P14)),
                s.root_in(st::voice_s),
                s.write(S::R1)),
            // 8: -sure (measure).
            seq(no(s.begins_root()),
                s.before(),
                no(lit(S::P15)),
                s.after(),
                lit(S::P16),
                s.at_root_end(),
                s.write(S::R6)),
            // 9: -sual (casual).
            seq(s.after(),
                lit(S::P17),
                s.take(),
                ahead(lit(S::P18)),
                alt(seq(s.before(), lit(S::P12), s.write(S::R7)), s.write(S::R8))),
            // 10: -scio- (luscious), -science.
            seq(alt(seq(s.before(), vowel()), seq(s.before(), lit(S::P12), vowel())),
                s.after(),
                lit(S::P19),
                scan_position(x),
                vowel(),
                opt(vowel()),
                s.take(),
                no(s.at_root_end()),
                alt(seq(scan_from(x, kInp), lit(S::P20), set(s.le, x), s.write(S::R9)),
                    s.write(S::R10))),
            // 11: -sion, -ssion, -sia (vision, mission, mansion; Spanish -sia).
            seq(vowelBefore(s),
                s.after(),
                alt(seq(lit(S::P15), set_i(tookS, 1)), seq()),
                lit(S::P21),
                alt(seq(lit(S::P22), set_i(endsA, 1)), lit(S::P23)),
                s.take(),
                alt(ahead(any_of(S::P12, S::P11)), s.at_root_end()),
                no(lit(S::P22)),
                no(seq(lit(S::P24), s.at_root_end())),
                alt(seq(is_eq(endsA, 1),
                        s.at_root_end(),
                        s.write(S::R11),
                        s.set_origin(&g.lang_code_2)),
                    seq(alt(is_eq(tookS, 1),
                            seq(s.before_open(), any_of(S::P12, S::P11)),
                            seq(s.after(), lit(S::P11))),
                        s.write(S::R10)),
                    s.write(S::R12))),
            // 12: ss: -ssue (issue), -ssert (dessert), else the default.
            seq(s.after(),
                lit(S::P15),
                s.take(),
                alt(seq(s.after(),
                        lit(S::P17),
                        opt(lit(S::P13)),
                        lit(S::P25),
                        s.at_root_end(),
                        s.write(S::R5)),
                    seq(s.before(), lit(S::P22), s.after(), lit(S::P26), s.write(S::R1)),
                    seq())),
            // 13 to 18: z after these letters (cause, rose, visa, rise).
            seq(s.before(), lit_back(S::P27), s.after(), lit(S::P9), s.write(S::R1)),
            seq(s.before(), lit_back(S::P28), s.write(S::R1)),
            seq(s.before(),
                lit_back(S::P29),
                s.at_root_start(),
                s.after(),
                non_consonant(),
                s.write(S::R1)),
            seq(s.before(),
                lit(S::P22),
                s.after(),
                alt(seq(lit(S::P25), s.at_root_end()),
                    seq(lit(S::P30), opt(lit(S::P31)), s.at_root_end())),
                call(test_lex_pre),
                s.write(S::R1)),
            seq(s.before(),
                alt(seq(no(lit(S::P32)), vowel()), lit_back(S::P33)),
                notVowel(),
                s.at_root_start(),
                s.after(),
                lit(S::P22),
                s.write(S::R1)),
            seq(s.before_open(),
                alt(seq(any_of(S::P17, S::P21), lit(S::P23)),
                    seq(any_of(S::P23, S::P21), lit(S::P22)),
                    seq(lit_back(S::P34), opt(lit(S::P22))),
                    lit(S::P25),
                    lit(S::P21)),
                notVowel(),
                s.after(),
                lit(S::P25),
                s.at_root_end(),
                s.write(S::R1)),
            // 19, 20: the silent t of -stle (castle), c of -scle (muscle).
            seq(s.before(),
                vowel(),
                s.after(),
                lit(S::P35),
                scan_position(x),
                lit(S::P36),
                s.at_root_end(),
                opt(s.root_in(st::st_pronounced_s), set(s.le, x))),
            seq(s.after(), any_of(S::P35, S::P37), s.take(), lit(S::P38), s.at_root_end()),
            // 21: z after a voiced consonant's phone before -sy (clumsy).
            seq(copy_token_ending_at(s.ls, kPhone, phoneStart, before),
                token_field_is(before, fld::phone::class_, val::phone_class::con),
                token_field_is(before, fld::phone::voicing, val::phone_voicing::voic),
                scan_left_from_fenced(phoneStart, kInp),
                non_consonant(),
                s.after(),
                lit(S::P39),
                s.at_root_end(),
                s.write(S::R1)),
            seq(s.before(),
                non_consonant(),
                s.after(),
                lit(S::P11),
                vowel(),
                lit(S::P1),
                s.write(S::R1)),
            // 23: sz (szabo), silent in Polish -szcz.
            seq(s.after(), lit(S::P6), s.take(), opt(lit(S::P40), s.at_root_end(), succeed())),
            // 24: a final s of a French word is silent.
            seq(s.origin_is(&g.lang_code_3), s.after_open(), s.at_root_end(), succeed())))),
        test(no(call(phone_inserted)), s.write(S::R2)),
        action(succeed()));
}
