// The consonant letters l, m, n, p, q, r, w, x and z: each family picks
// the phones of its letter from the letters around it, inside the root,
// and may take the letters after it into the same phones (mn, ng, ph,
// qu, wr). Rules are tried in order; the last is the letter's default.
// The letters and phones are the scope cons_l_z of pronunciation.lit.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/procedures.h>

#include "letter_context.h"
#include "pronunciation_literals.h"

using namespace rk;
using namespace english_letters;

namespace {

namespace L = pronunciation::L::cons_l_z;
namespace st = dict_no::set;

}  // namespace

int l_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // Silent in calm, half, walk, halve, unless the root keeps it.
        test(s.before(),
             lit(L::P1),
             s.after(),
             any_of(L::P2, L::P3, L::P4, L::P5),
             alt(seq(), lit(L::P6)),
             s.at_root_end(),
             no(s.root_in(st::l_pronounced_l)),
             succeed()),
        // Silent in folk, yolk.
        test(s.before(), lit(L::P7), s.after(), lit(L::P3), s.at_root_end(), succeed()),
        // salient, resilience: the i glides.
        test(s.before_open(),
             vowel(),
             s.after(),
             alt(seq(), lit(L::P8)),
             lit(L::P9),
             s.take(),
             any_of(L::P10, L::P11),
             s.write(L::R1),
             succeed()),
        test(s.before(),
             lit(L::P12),
             s.after(),
             lit(L::P6),
             s.at_root_end(),
             s.take(),
             s.write(L::R2),
             succeed()),
        // table, tickle: a syllabic l after the consonant.
        test(call(re_or_le_at_endRoot), s.write(L::R3), succeed()),
        action(s.write(L::R4), succeed()));
}

int m_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // mnemonic
        test(s.begins_root(), s.after(), lit(L::P12), s.take(), s.write(L::R5), succeed()),
        // damn, hymn; lamb, climb
        test(s.after(),
             any_of(L::P12, L::P13),
             s.at_root_end(),
             s.take(),
             s.write(L::R6),
             succeed()),
        // number, member
        test(from_letter(s), lit(L::P14), s.take(), s.write(L::R7), succeed()),
        action(s.write(L::R6), succeed()));
}

int n_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // sing, gingham, kingdom, gangster: the velar nasal without its g.
        test(s.after(),
             lit(L::P15),
             s.take(),
             alt(s.at_root_end(),
                 seq(lit(L::P16), letter()),
                 lit(L::P12),
                 seq(lit(L::P17), s.at_root_end()),
                 seq(lit(L::P18), s.at_root_end())),
             s.write(L::R8),
             succeed()),
        action(s.write(L::R5), succeed()));
}

int p_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        test(s.after(), lit(L::P16), s.take(), s.write(L::R9), succeed()),
        // psych-, psalm, pneumonia, Pfizer: the p is silent at the root's start.
        test(
            s.begins_root(),
            alt(seq(s.after(), lit(L::P19), s.take(), s.write(L::R10), set_i(&g.final_one_flag, 1)),
                seq(s.after(), lit(L::P20), s.take(), s.write(L::R11)),
                seq(s.after(), lit(L::P12), s.take(), s.write(L::R5)),
                seq(s.after(), lit(L::P2), s.take(), s.write(L::R9)),
                s.write(L::R12)),
            succeed()),
        action(s.write(L::R12), succeed()));
}

int q_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(test(s.after(),
                      lit(L::P21),
                      s.take(),
                      ahead(alt(vowel(), named(val::inp_name::y))),
                      alt(seq(s.root_in(st::qu_pronounced_kw), s.write(L::R13)),
                          seq(s.root_in(st::qu_pronounced_k), s.write(L::R14)),
                          // antique, unique: French.
                          seq(s.after(),
                              lit(L::P6),
                              s.at_root_end(),
                              s.take(),
                              vowel_earlier(s),
                              s.write(L::R14),
                              s.set_origin(&g.lang_code_3)),
                          // conquer, liquor
                          seq(s.after(), any_of(L::P23, L::P24), s.at_root_end(), s.write(L::R14)),
                          // Vasquez, mosquito, tequila, Quijote: Spanish.
                          seq(s.after(),
                              alt(seq(lit(L::P6), any_of(L::P20, L::P25, L::P8), s.at_root_end()),
                                  seq(lit(L::P26),
                                      alt(lit(L::P1), seq(lit(L::P7), alt(seq(), lit(L::P20)))),
                                      s.at_root_end()),
                                  seq(lit(L::P27), s.at_root_end()),
                                  lit(L::P28)),
                              s.write(L::R14),
                              s.set_origin(&g.lang_code_2)),
                          s.write(L::R13)),
                      succeed()),
                 action(s.write(L::R14), succeed()));
}

int r_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(test(s.after(),
                      lit(L::P6),
                      s.at_root_end(),
                      alt(seq(s.root_in(st::re_pronounced_rx),
                              set(&g.letter_end, &g.root_end),
                              s.write(L::R15),
                              s.set_origin(&g.lang_code_3)),
                          seq(s.root_in(st::re_pronounced_re),
                              set(&g.letter_end, &g.root_end),
                              s.write(L::R16)),
                          // acre, ogre
                          seq(call(re_or_le_at_endRoot), s.write(L::R17)),
                          s.write(L::R18)),
                      succeed()),
                 action(s.write(L::R18), succeed()));
}

int w_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // write, wrong
        test(s.begins_root(), s.after(), lit(L::P29), s.take(), s.write(L::R18), succeed()),
        action(s.write(L::R19), succeed()));
}

int x_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(test(s.begins_root(),
                      // xia, xie, xiong, xiu, xin, xu: pinyin; else xylophone.
                      alt(seq(s.after(),
                              alt(seq(lit(L::P30),
                                      alt(lit(L::P1),
                                          lit(L::P6),
                                          lit(L::P30),
                                          seq(lit(L::P7), lit(L::P12)),
                                          lit(L::P21),
                                          lit(L::P12))),
                                  seq(lit(L::P21), no(lit(L::P31)))),
                              s.write(L::R20),
                              s.set_origin(&g.lang_chinese)),
                          s.write(L::R21)),
                      succeed()),
                 // anxious, complexion, luxury
                 test(vowel_earlier(s),
                      s.after(),
                      alt(seq(lit(L::P32), lit(L::P21), s.take(), lit(L::P20)),
                          seq(lit(L::P32), s.take(), lit(L::P12)),
                          seq(lit(L::P21), s.take(), lit(L::P29))),
                      s.write(L::R22),
                      succeed()),
                 // excite: the c goes with the x.
                 test(s.after(), lit(L::P31), s.take(), s.write(L::R23), succeed()),
                 action(s.write(L::R23), succeed()));
}

int z_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // Zhivago
        test(s.after(),
             lit(L::P16),
             s.take(),
             alt(s.begins_root(), seq(s.after_open(), consonant())),
             s.write(L::R24),
             succeed()),
        // Lopez, Ortiz: Spanish, unless one syllable (fez, quiz) or -ization.
        test(s.before(),
             any_of(L::P1, L::P6, L::P30),
             s.ends_root(),
             s.write(L::R21),
             alt(call(one_eng_syllable, &g.root_start, &g.root_end),
                 seq(s.before(), lit(L::P30), scan_from(&g.root_end, kInp), lit(L::P33)),
                 s.set_origin(&g.lang_code_2)),
             succeed()),
        test(s.before(), lit(L::P29), consonant(), succeed()),
        // waltz, after a t its own rules left
        test(s.before(), lit(L::P8), s.ends_root(), s.write(L::R25), succeed()),
        action(s.write(L::R21), succeed()));
}
