// The consonant letters l, m, n, p, q, r, w, x and z: each family picks
// the phones of its letter from the letters around it, inside the root,
// and may take the letters after it into the same phones (mn, ng, ph,
// qu, wr). Rules are tried in order; the last is the letter's default.
// The letters and phones are the scope cons_l_z of pronunciation.lit.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rules_english/pronunciation.h>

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
             lit(L::a),
             s.after(),
             any_of(L::f, L::k, L::m, L::v),
             alt(seq(), lit(L::e)),
             s.at_root_end(),
             no(s.root_in(st::l_pronounced_l)),
             succeed()),
        // Silent in folk, yolk.
        test(s.before(), lit(L::o), s.after(), lit(L::k), s.at_root_end(), succeed()),
        // salient, resilience: the i glides.
        test(s.before_open(),
             vowel(),
             s.after(),
             alt(seq(), lit(L::t_P8)),
             lit(L::ien),
             s.take(),
             any_of(L::t_P10, L::c_P11),
             s.write(L::phone_l_y_x_n),
             succeed()),
        test(s.before(),
             lit(L::n),
             s.after(),
             lit(L::e),
             s.at_root_end(),
             s.take(),
             s.write(L::phone_x_l_R2),
             succeed()),
        // table, tickle: a syllabic l after the consonant.
        test(call(re_or_le_at_endRoot), s.write(L::phone_x_l_R3), succeed()),
        action(s.write(L::phone_l), succeed()));
}

int m_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // mnemonic
        test(s.begins_root(), s.after(), lit(L::n), s.take(), s.write(L::phone_n), succeed()),
        // damn, hymn; lamb, climb
        test(s.after(),
             any_of(L::n, L::b),
             s.at_root_end(),
             s.take(),
             s.write(L::phone_m),
             succeed()),
        // number, member
        test(from_letter(s), lit(L::mber), s.take(), s.write(L::phone_m_b_R), succeed()),
        action(s.write(L::phone_m), succeed()));
}

int n_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // sing, gingham, kingdom, gangster: the velar nasal without its g.
        test(s.after(),
             lit(L::g),
             s.take(),
             alt(s.at_root_end(),
                 seq(lit(L::h), letter()),
                 lit(L::n),
                 seq(lit(L::ster), s.at_root_end()),
                 seq(lit(L::dom), s.at_root_end())),
             s.write(L::phone_G),
             succeed()),
        action(s.write(L::phone_n), succeed()));
}

int p_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(test(s.after(), lit(L::h), s.take(), s.write(L::phone_f), succeed()),
                 // psych-, psalm, pneumonia, Pfizer: the p is silent at the root's start.
                 test(s.begins_root(),
                      alt(seq(s.after(),
                              lit(L::sych),
                              s.take(),
                              s.write(L::phone_s_Y_k),
                              set_i(&g.final_one_flag, 1)),
                          seq(s.after(), lit(L::s), s.take(), s.write(L::phone_s)),
                          seq(s.after(), lit(L::n), s.take(), s.write(L::phone_n)),
                          seq(s.after(), lit(L::f), s.take(), s.write(L::phone_f)),
                          s.write(L::phone_p)),
                      succeed()),
                 action(s.write(L::phone_p), succeed()));
}

int q_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        test(s.after(),
             lit(L::u),
             s.take(),
             ahead(alt(vowel(), named(val::inp_name::y))),
             alt(seq(s.root_in(st::qu_pronounced_kw), s.write(L::phone_k_w)),
                 seq(s.root_in(st::qu_pronounced_k), s.write(L::phone_k)),
                 // antique, unique: French.
                 seq(s.after(),
                     lit(L::e),
                     s.at_root_end(),
                     s.take(),
                     vowel_earlier(s),
                     s.write(L::phone_k),
                     s.set_origin(&g.lang_code_3)),
                 // conquer, liquor
                 seq(s.after(), any_of(L::er, L::or_), s.at_root_end(), s.write(L::phone_k)),
                 // Vasquez, mosquito, tequila, Quijote: Spanish.
                 seq(s.after(),
                     alt(seq(lit(L::e), any_of(L::s, L::z, L::t_P8), s.at_root_end()),
                         seq(lit(L::it),
                             alt(lit(L::a), seq(lit(L::o), alt(seq(), lit(L::s)))),
                             s.at_root_end()),
                         seq(lit(L::ila), s.at_root_end()),
                         lit(L::ij)),
                     s.write(L::phone_k),
                     s.set_origin(&g.lang_code_2)),
                 s.write(L::phone_k_w)),
             succeed()),
        action(s.write(L::phone_k), succeed()));
}

int r_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(test(s.after(),
                      lit(L::e),
                      s.at_root_end(),
                      alt(seq(s.root_in(st::re_pronounced_rx),
                              set(&g.letter_end, &g.root_end),
                              s.write(L::phone_r_x),
                              s.set_origin(&g.lang_code_3)),
                          seq(s.root_in(st::re_pronounced_re),
                              set(&g.letter_end, &g.root_end),
                              s.write(L::phone_r_e)),
                          // acre, ogre
                          seq(call(re_or_le_at_endRoot), s.write(L::phone_x_r)),
                          s.write(L::phone_r)),
                      succeed()),
                 action(s.write(L::phone_r), succeed()));
}

int w_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // write, wrong
        test(s.begins_root(), s.after(), lit(L::r), s.take(), s.write(L::phone_r), succeed()),
        action(s.write(L::phone_w), succeed()));
}

int x_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(test(s.begins_root(),
                      // xia, xie, xiong, xiu, xin, xu: pinyin; else xylophone.
                      alt(seq(s.after(),
                              alt(seq(lit(L::i),
                                      alt(lit(L::a),
                                          lit(L::e),
                                          lit(L::i),
                                          seq(lit(L::o), lit(L::n)),
                                          lit(L::u),
                                          lit(L::n))),
                                  seq(lit(L::u), no(lit(L::c_P31)))),
                              s.write(L::phone_S),
                              s.set_origin(&g.lang_chinese)),
                          s.write(L::phone_z)),
                      succeed()),
                 // anxious, complexion, luxury
                 test(vowel_earlier(s),
                      s.after(),
                      alt(seq(lit(L::io), lit(L::u), s.take(), lit(L::s)),
                          seq(lit(L::io), s.take(), lit(L::n)),
                          seq(lit(L::u), s.take(), lit(L::r))),
                      s.write(L::phone_k_S_x),
                      succeed()),
                 // excite: the c goes with the x.
                 test(s.after(), lit(L::c_P31), s.take(), s.write(L::phone_k_s), succeed()),
                 action(s.write(L::phone_k_s), succeed()));
}

int z_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    const Span s(g);
    return p.run(
        // Zhivago
        test(s.after(),
             lit(L::h),
             s.take(),
             alt(s.begins_root(), seq(s.after_open(), consonant())),
             s.write(L::phone_Z),
             succeed()),
        // Lopez, Ortiz: Spanish, unless one syllable (fez, quiz) or -ization.
        test(s.before(),
             any_of(L::a, L::e, L::i),
             s.ends_root(),
             s.write(L::phone_z),
             alt(call(one_eng_syllable, &g.root_start, &g.root_end),
                 seq(s.before(), lit(L::i), scan_from(&g.root_end, kInp), lit(L::ation)),
                 s.set_origin(&g.lang_code_2)),
             succeed()),
        test(s.before(), lit(L::r), consonant(), succeed()),
        // waltz, after a t its own rules left
        test(s.before(), lit(L::t_P8), s.ends_root(), s.write(L::phone_t_s), succeed()),
        action(s.write(L::phone_z), succeed()));
}
