// The letters t and y. The t family reads -tion, -tial, -ture, th, tch
// and tz; the y family reads the y as a vowel or a consonant by whole-root
// sets, by its place in the root and by the letters around it. Rules are
// tried in order; the last is the letter's default. The letters and
// phones are the scope cons_t_y of pronunciation.lit.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>

#include "letter_context.h"
#include "pronunciation_literals.h"

using namespace rk;
using namespace english_letters;

namespace {

namespace L = pronunciation::L::cons_t_y;
namespace st = dict_no::set;

}  // namespace

// The ti rule looks at phones as well as letters, so the letters before the t must have been
// through their own families first. For question the last phone written is s and the t gives C.
// For nation it is not s and the t gives S. In both words the i is taken into the span with the t.
int t_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    // Holds the place just after a second t, so that a tth span can be cut back once the h has
    // been taken. In Matthew the a before the t lets T stand for all of tth. In cutthroat none of
    // the three contexts holds, so letter_end returns from 5 to 4, t is written, and the h stays
    // outside the span.
    Ptr after_tt(p);
    // Scanning ahead claims nothing by itself; only take(), or setting letter_end directly, widens
    // the span. In watch the t at index 2 takes the ch and ends at 5, while in nature it ends at 3
    // and leaves u, r and e for later letters.
    const Span s(g);
    // What may follow the ti of nation, partial, patient, negotiate.
    auto ti_ending = [&] {
        // Read from just after the i, without moving letter_end, which is why both choices that
        // use it start again from s.after(). Only on and us may have more letters behind them in
        // the root; each other form must reach the root's end. So partiality passes as a, l, ity,
        // and ratio as a closing o.
        return alt(seq(lit(L::o), any_of(L::n, L::us)),
                   seq(lit(L::o), s.at_root_end()),
                   seq(lit(L::a), opt(lit(L::n)), s.at_root_end()),
                   seq(lit(L::a), any_of(L::n, L::l), opt(lit(L::ity)), s.at_root_end()),
                   seq(lit(L::at), any_of(L::e, L::ous, L::ion, L::ive), s.at_root_end()),
                   seq(lit(L::en), any_of(L::t, L::ce), s.at_root_end()));
    };
    // Order matters where rules overlap. The root set comes first and tests the whole root, not
    // the place of the t. The D rule must precede the plain th rule, which accepts any h after the
    // t and would give bathe a T. In the ti rule the longer endings come first: negotiate has ia
    // and te, so only the t is spanned and the i is left to be read as a vowel. There a consonant
    // other than r before the t gives C, as in Christianity, and partiality, with its r, gives S.
    return p.run(
        test(s.root_in(st::th_pronounced_t), s.write(L::phone_t), succeed()),
        test(vowel_earlier(s),
             s.after(),
             lit(L::i),
             ti_ending(),
             alt(
                 // Christianity, partiality, negotiate: the i keeps its vowel.
                 seq(s.after(),
                     lit(L::ia),
                     alt(lit(L::tion),
                         seq(any_of(L::l, L::n), lit(L::ity)),
                         lit(L::tive),
                         lit(L::te)),
                     s.at_root_end(),
                     alt(seq(s.before_open(),
                             no(named(val::inp_name::r)),
                             consonant(),
                             s.write(L::phone_C)),
                         s.write(L::phone_S))),
                 // question after s; nation
                 seq(s.after(),
                     lit(L::i),
                     s.take(),
                     alt(seq(in_stream(s.ls, kPhone),
                             scan_left_from(s.ls, kPhone),
                             lit(L::phone_s),
                             s.write(L::phone_C)),
                         s.write(L::phone_S)))),
             succeed()),
        // bathe, other, northern
        test(s.before(),
             alt(non_consonant(), lit(L::r)),
             s.after(),
             lit(L::h),
             s.take(),
             lit(L::e),
             alt(seq(lit(L::r), lit(L::n)), lit(L::r), seq()),
             s.at_root_end(),
             s.write(L::phone_D),
             succeed()),
        // th; Matthew
        test(s.after(),
             alt(seq(lit(L::h), s.take(), s.write(L::phone_T)),
                 seq(lit(L::t),
                     scan_position(after_tt),
                     lit(L::h),
                     s.take(),
                     alt(seq(alt(s.ends_root(),
                                 seq(s.before_open(), lit(L::a)),
                                 seq(s.before_open(), vowel(), vowel())),
                             s.write(L::phone_T)),
                         seq(set(&g.letter_end, after_tt), s.write(L::phone_t))))),
             succeed()),
        // watch
        test(s.after(), opt(lit(L::f)), lit(L::ch), s.take(), s.write(L::phone_C), succeed()),
        // nature, adventurous
        test(vowel_earlier(s),
             s.after(),
             lit(L::ur),
             any_of(L::e, L::ous),
             s.at_root_end(),
             s.write(L::phone_C),
             succeed()),
        // blitz, Mozart; Nietzsche
        test(s.after(),
             lit(L::z),
             s.take(),
             alt(seq(lit(L::sch),
                     s.take(),
                     alt(seq(s.at_root_end(), s.write(L::phone_C)),
                         seq(lit(L::e), s.take(), s.at_root_end(), s.write(L::phone_C)),
                         s.write(L::phone_t_s_S))),
                 s.write(L::phone_t_s)),
             succeed()),
        // Lucretius
        test(s.before_open(),
             vowel(),
             s.after(),
             lit(L::i),
             s.take(),
             lit(L::us),
             s.write(L::phone_S),
             succeed()),
        action(s.write(L::phone_t), succeed()));
}

int y_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    // Most y rules only look at the letters that follow. The r of martyr and the final e of dye or
    // goodbye are taken into the span; the pe of type is left.
    const Span s(g);
    return p.run(
        test(s.root_in(st::y_pronounced_Y), s.write(L::phone_Y), succeed()),
        test(s.root_in(st::y_pronounced_i), s.write(L::phone_i), succeed()),
        test(s.root_in(st::y_pronounced_I), s.write(L::phone_I), succeed()),
        // yes; Yvonne; Yggdrasil
        test(s.begins_root(),
             alt(seq(s.after(), vowel(), s.write(L::phone_y)),
                 seq(s.after(), letter(), vowel(), s.write(L::phone_i)),
                 s.write(L::phone_I)),
             succeed()),
        // myrtle, martyr
        test(s.before(),
             consonant(),
             s.after(),
             lit(L::r),
             s.take(),
             no(vowel()),
             s.write(L::phone_R),
             succeed()),
        // Only consonants before the y: sky, type, hymn, cycle, physics.
        test(
            only_non_vowels_before(s),
            alt(seq(s.before(),
                    any_of(L::h, L::t),
                    s.at_root_start(),
                    alt(seq(s.after(), any_of(L::f, L::mn, L::st, L::pica), s.write(L::phone_I)),
                        seq(s.write(L::phone_Y), set_i(&g.final_one_flag, 1)))),
                seq(s.before(),
                    lit(L::f),
                    s.at_root_start(),
                    s.after(),
                    any_of(L::l, L::m, L::n, L::ll, L::r),
                    s.write(L::phone_I)),
                seq(alt(s.ends_root(),
                        seq(s.after(),
                            alt(lit(L::ph),
                                seq(no(named(val::inp_name::n)),
                                    consonant(),
                                    alt(lit(L::l), lit(L::r), seq()))),
                            no(named(val::inp_name::i)),
                            vowel())),
                    s.write(L::phone_Y)),
                seq(s.after(),
                    alt(seq(lit(L::e), s.take()), ahead(seq(no(named(val::inp_name::i)), vowel()))),
                    s.write(L::phone_Y)),
                seq(s.after(), no(vowel()), s.write(L::phone_I)),
                seq()),
            succeed()),
        // analyze, byte, style
        test(s.after(),
             any_of(L::z, L::f, L::t, L::l),
             lit(L::e),
             s.at_root_end(),
             s.write(L::phone_Y),
             succeed()),
        // classify; happy
        test(s.ends_root(),
             s.before(),
             consonant(),
             alt(seq(scan_left_from(s.le, kInp),
                     lit(L::y),
                     alt(lit(L::f), seq()),
                     lit(L::i),
                     s.write(L::phone_Y)),
                 s.write(L::phone_i)),
             succeed()),
        // satyre
        test(s.before(),
             consonant(),
             s.after(),
             lit(L::re),
             s.at_root_end(),
             s.write(L::phone_Y),
             succeed()),
        // rhythm, analyst
        test(s.before(), non_vowel(), s.after(), non_vowel(), s.write(L::phone_I), succeed()),
        // goodbye
        test(s.before(),
             consonant(),
             no(s.at_root_start()),
             s.after(),
             lit(L::e),
             s.at_root_end(),
             s.take(),
             alt(seq(s.before(), lit_back(L::db), s.write(L::phone_Y)), s.write(L::phone_i)),
             succeed()),
        action(s.write(L::phone_y), succeed()));
}
