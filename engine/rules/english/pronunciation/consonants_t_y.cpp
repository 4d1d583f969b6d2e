// The letters t and y. The t family reads -tion, -tial, -ture, th, tch
// and tz; the y family reads the y as a vowel or a consonant by whole-root
// sets, by its place in the root and by the letters around it. Rules are
// tried in order; the last is the letter's default. The letters and
// phones are the scope cons_t_y of pronunciation.lit.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>

#include "letter_context.h"
#include "pronunciation_literals.h"

using namespace rk;
using namespace english_letters;

namespace {

namespace L = pronunciation::L::cons_t_y;
namespace st = dict_no::set;

}  // namespace

int t_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr after_tt(p);
    const Span s(g);
    // What may follow the ti of nation, partial, patient, negotiate.
    auto ti_ending = [&] {
        return alt(seq(lit(L::P2), any_of(L::P3, L::P4)),
                   seq(lit(L::P2), s.at_root_end()),
                   seq(lit(L::P5), opt(lit(L::P3)), s.at_root_end()),
                   seq(lit(L::P5), any_of(L::P3, L::P6), opt(lit(L::P7)), s.at_root_end()),
                   seq(lit(L::P8), any_of(L::P9, L::P10, L::P11, L::P12), s.at_root_end()),
                   seq(lit(L::P13), any_of(L::P14, L::P15), s.at_root_end()));
    };
    return p.run(
        test(s.root_in(st::th_pronounced_t), s.write(L::R1), succeed()),
        test(vowel_earlier(s),
             s.after(),
             lit(L::P1),
             ti_ending(),
             alt(
                 // Christianity, partiality, negotiate: the i keeps its vowel.
                 seq(s.after(),
                     lit(L::P16),
                     alt(lit(L::P17),
                         seq(any_of(L::P6, L::P3), lit(L::P7)),
                         lit(L::P18),
                         lit(L::P19)),
                     s.at_root_end(),
                     alt(seq(s.before_open(),
                             no(named(val::inp_name::r)),
                             consonant(),
                             s.write(L::R2)),
                         s.write(L::R3))),
                 // question after s; nation
                 seq(s.after(),
                     lit(L::P1),
                     s.take(),
                     alt(seq(in_stream(s.ls, kPhone),
                             scan_left_from(s.ls, kPhone),
                             lit(L::R4),
                             s.write(L::R2)),
                         s.write(L::R3)))),
             succeed()),
        // bathe, other, northern
        test(s.before(),
             alt(non_consonant(), lit(L::P21)),
             s.after(),
             lit(L::P22),
             s.take(),
             lit(L::P9),
             alt(seq(lit(L::P21), lit(L::P3)), lit(L::P21), seq()),
             s.at_root_end(),
             s.write(L::R5),
             succeed()),
        // th; Matthew
        test(s.after(),
             alt(seq(lit(L::P22), s.take(), s.write(L::R6)),
                 seq(lit(L::P14),
                     scan_position(after_tt),
                     lit(L::P22),
                     s.take(),
                     alt(seq(alt(s.ends_root(),
                                 seq(s.before_open(), lit(L::P5)),
                                 seq(s.before_open(), vowel(), vowel())),
                             s.write(L::R6)),
                         seq(set(&g.letter_end, after_tt), s.write(L::R1))))),
             succeed()),
        // watch
        test(s.after(), opt(lit(L::P23)), lit(L::P24), s.take(), s.write(L::R2), succeed()),
        // nature, adventurous
        test(vowel_earlier(s),
             s.after(),
             lit(L::P25),
             any_of(L::P9, L::P10),
             s.at_root_end(),
             s.write(L::R2),
             succeed()),
        // blitz, Mozart; Nietzsche
        test(s.after(),
             lit(L::P26),
             s.take(),
             alt(seq(lit(L::P27),
                     s.take(),
                     alt(seq(s.at_root_end(), s.write(L::R2)),
                         seq(lit(L::P9), s.take(), s.at_root_end(), s.write(L::R2)),
                         s.write(L::R7))),
                 s.write(L::R8)),
             succeed()),
        // Lucretius
        test(s.before_open(),
             vowel(),
             s.after(),
             lit(L::P1),
             s.take(),
             lit(L::P4),
             s.write(L::R3),
             succeed()),
        action(s.write(L::R1), succeed()));
}

int y_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        test(s.root_in(st::y_pronounced_Y), s.write(L::R9), succeed()),
        test(s.root_in(st::y_pronounced_i), s.write(L::R10), succeed()),
        test(s.root_in(st::y_pronounced_I), s.write(L::R11), succeed()),
        // yes; Yvonne; Yggdrasil
        test(s.begins_root(),
             alt(seq(s.after(), vowel(), s.write(L::R12)),
                 seq(s.after(), letter(), vowel(), s.write(L::R10)),
                 s.write(L::R11)),
             succeed()),
        // myrtle, martyr
        test(s.before(),
             consonant(),
             s.after(),
             lit(L::P21),
             s.take(),
             no(vowel()),
             s.write(L::R13),
             succeed()),
        // Only consonants before the y: sky, type, hymn, cycle, physics.
        test(only_non_vowels_before(s),
             alt(seq(s.before(),
                     any_of(L::P22, L::P14),
                     s.at_root_start(),
                     alt(seq(s.after(), any_of(L::P23, L::P28, L::P29, L::P30), s.write(L::R11)),
                         seq(s.write(L::R9), set_i(&g.final_one_flag, 1)))),
                 seq(s.before(),
                     lit(L::P23),
                     s.at_root_start(),
                     s.after(),
                     any_of(L::P6, L::P31, L::P3, L::P32, L::P21),
                     s.write(L::R11)),
                 seq(alt(s.ends_root(),
                         seq(s.after(),
                             alt(lit(L::P33),
                                 seq(no(named(val::inp_name::n)),
                                     consonant(),
                                     alt(lit(L::P6), lit(L::P21), seq()))),
                             no(named(val::inp_name::i)),
                             vowel())),
                     s.write(L::R9)),
                 seq(s.after(),
                     alt(seq(lit(L::P9), s.take()),
                         ahead(seq(no(named(val::inp_name::i)), vowel()))),
                     s.write(L::R9)),
                 seq(s.after(), no(vowel()), s.write(L::R11)),
                 seq()),
             succeed()),
        // analyze, byte, style
        test(s.after(),
             any_of(L::P26, L::P23, L::P14, L::P6),
             lit(L::P9),
             s.at_root_end(),
             s.write(L::R9),
             succeed()),
        // classify; happy
        test(s.ends_root(),
             s.before(),
             consonant(),
             alt(seq(scan_left_from(s.le, kInp),
                     lit(L::P36),
                     alt(lit(L::P23), seq()),
                     lit(L::P1),
                     s.write(L::R9)),
                 s.write(L::R10)),
             succeed()),
        // satyre
        test(s.before(),
             consonant(),
             s.after(),
             lit(L::P37),
             s.at_root_end(),
             s.write(L::R9),
             succeed()),
        // rhythm, analyst
        test(s.before(), non_vowel(), s.after(), non_vowel(), s.write(L::R11), succeed()),
        // goodbye
        test(s.before(),
             consonant(),
             no(s.at_root_start()),
             s.after(),
             lit(L::P9),
             s.at_root_end(),
             s.take(),
             alt(seq(s.before(), lit_back(L::P38), s.write(L::R9)), s.write(L::R10)),
             succeed()),
        action(s.write(L::R12), succeed()));
}
