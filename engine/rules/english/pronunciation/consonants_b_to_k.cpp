// The letter rules of b, c, d, g, h, j and k, and the Spanish reading of
// j: each family's rules in order, the first that holds acts; c and g end
// in a closing step that gives a letter left without a phone its default.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/pronunciation.h>

#include "letter_rules.h"

using namespace rk;
using namespace english_letters;

namespace {
namespace B = pronunciation::L::b_rules;
namespace C = pronunciation::L::c_rules;
namespace D = pronunciation::L::d_rules;
namespace G = pronunciation::L::g_rules;
namespace H = pronunciation::L::h_rules;
namespace J = pronunciation::L::j_rules;
namespace JS = pronunciation::L::j_as_spanish_h;
namespace K = pronunciation::L::k_rules;
namespace st = dict_no::set;

// The closing step: a letter that no rule gave a phone gets the default.
auto closing(const Span &s, const Lit &phones) {
    // The test asks whether a phone was inserted, not whether a rule matched. A rule that holds
    // without writing, such as the gg of g_rules, therefore still gets the default here, over
    // whatever span it took. A rule that means silence has to leave through succeed() before this
    // step, or its letter would be sounded.
    return test(no(call(phone_inserted)), s.write(phones));
}
}  // namespace

// Works on the b at s.ls. The literal bt is scanned from the b itself, not from the letter after
// it, so one match covers both letters.
int b_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    // In debt the span grows to bt and gets the single phone t. In subtle the t is not at the
    // root's end, so the b keeps its own phone. The opt around the last write lets the procedure
    // succeed even if the write does not hold.
    return p.run(
        // debt, doubt: the b is silent before a final t.
        test(scan_from(s.ls, kInp),
             lit(B::bt),
             s.at_root_end(),
             s.take(),
             s.write(B::phone_t),
             succeed()),
        action(opt(s.write(B::phone_b)), succeed()));
}

// Inside once the order decides: the -cia-, -cio- and -cie- patterns must come before the soft c
// of rule 3, which would otherwise claim their c for its following i or e. In special, rule 1
// takes cia, requires the l without taking it, and writes S x for the three letters. In associate
// the t after cia fails rule 1, and rule 2 writes a bare S for the c alone.
int c_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    // Holds the word's origin language, which is both read and set here: the -chet and -ouche
    // patterns set lang_code_3, and the ch rule tests for that same origin. j_rules tests it too,
    // so a change here can alter how a j is read.
    RuleGlobals &g = s.g;
    auto e = [] { return lit(LT::e_LT11); };
    auto i = [] { return lit(LT::i_LT9); };
    // Several matches write nothing on purpose and rely on the closing k: cch, the ch_pronounced_k
    // set, and the patterns for chrome or -lich. These stand before the final C of rule 7, which
    // would otherwise catch them. Choir needs its own rule ahead of the general ch, and its span
    // takes in choi, leaving the r. In sachet the take comes after et, so S e stands for chet; in
    // douche only ch is covered and the e stays outside. After a root-initial ts, cz leaves by
    // succeed(), so no k is added.
    return p.run(
        test(once(rules(
            // 1: -ceous, -cia(n), -cion, -cial, -cient (special, ancient).
            seq(vowelBefore(s),
                s.after(),
                alt(seq(any_of(LT::e_LT11, LT::i_LT9), lit(C::ou_S1), s.take(), lit(LT::s_LT12)),
                    seq(lit(C::ia),
                        s.take(),
                        alt(s.at_root_end(), seq(lit(LT::n_LT2), s.at_root_end()))),
                    seq(lit(C::io), s.take(), lit(LT::n_LT2)),
                    seq(lit(C::ia), s.take(), lit(LT::l_LT13)),
                    seq(lit(C::ie), s.take(), lit(LT::n_LT2), any_of(LT::t_LT21, LT::c_LT3))),
                s.write(C::phone_S_x)),
            // 2: after a vowel, -cia- is sh (associate), with its vowel before
            // -lly, -lism (specially).
            seq(s.before(),
                any_of(LT::e_LT11, LT::o_LT16, LT::i_LT9, LT::u_LT6),
                s.after(),
                lit(C::ia),
                alt(seq(s.take(), any_of(C::lly, C::lism), s.write(C::phone_S_x)),
                    s.write(C::phone_S))),
            // 3: soft before e, i, y (cent, city, cycle).
            seq(alt(seq(s.after_open(), any_of(LT::e_LT11, LT::i_LT9, LT::y_LT23)),
                    seq(no(s.begins_root()), s.after_open(), lit(C::aes))),
                s.write(C::phone_s)),
            // 4: cch is one k (zucchini).
            seq(s.after(), lit(C::ch), s.take()),
            // 5: Italian cci (cappuccino), ks where the root says so.
            seq(s.before_open(),
                vowel(),
                s.after_open(),
                lit(LT::c_LT3),
                s.take(),
                i(),
                alt(s.at_root_end(),
                    vowel(),
                    seq(any_of(LT::r_LT4, LT::l_LT13, LT::n_LT2, LT::t_LT21),
                        opt(lit(LT::n_LT2)),
                        vowel())),
                alt(seq(s.root_in(st::cc_pronounced_ks), s.write(C::phone_k_s)),
                    s.write(C::phone_C))),
            // 6: choir.
            seq(s.begins_root(), s.after_open(), lit(C::hoi), s.take(), s.write(C::phone_k_w_Y)),
            // 7: ch.
            seq(s.after(),
                lit(LT::h_LT18),
                s.take(),
                alt(seq(s.root_in(st::ch_pronounced_S), s.write(C::phone_S)),
                    s.root_in(st::ch_pronounced_k),
                    seq(s.origin_is(&g.lang_code_3), s.write(C::phone_S)),
                    // Greek ch: chlorine, chrome, -cht.
                    seq(s.after(),
                        alt(any_of(LT::l_LT13, LT::r_LT4), seq(lit(LT::t_LT21), s.at_root_end()))),
                    seq(s.after(), lit(C::or_), no(at_end(&g.word_end)), no(lit(C::tle))),
                    seq(s.before_open(), alt(lit_back(C::et), lit_back(C::sy))),
                    // German -eich, -lich, -rich.
                    seq(s.before_open(),
                        alt(seq(i(), any_of(LT::a_LT7, LT::e_LT11, LT::l_LT13)),
                            seq(lit_back(C::ri), many(1, 254, consonant()), vowel())),
                        s.after(),
                        s.at_root_end()),
                    seq(s.before_open(), lit(LT::a_LT7), s.after(), lit(C::ue), s.at_root_end()),
                    // French -chet (sachet), -ouche (douche).
                    seq(s.before(),
                        vowel(),
                        s.after(),
                        lit(C::et),
                        s.at_root_end(),
                        s.take(),
                        s.write(C::phone_S_e),
                        s.set_origin(&g.lang_code_3)),
                    seq(s.before_open(),
                        lit_back(C::ou_S16),
                        s.after(),
                        e(),
                        alt(any_of(LT::l_LT13, LT::t_LT21, LT::r_LT4), s.at_root_end()),
                        s.write(C::phone_S),
                        s.set_origin(&g.lang_code_3)),
                    s.write(C::phone_C))),
            // 8: const- (constant).
            seq(s.after(),
                lit(C::ons),
                s.take(),
                lit(LT::t_LT21),
                no(lit(LT::u_LT6)),
                s.write(C::phone_k_a_n_s)),
            // 9: cz (czech), silent after a root-initial ts.
            seq(s.after(),
                lit(LT::z_LT14),
                s.take(),
                alt(seq(s.before_open(), lit_back(C::ts), s.at_root_start(), succeed()),
                    s.write(C::phone_C)))))),
        closing(s, C::phone_k),
        action(succeed()));
}

// A d joins the next letter in two cases and otherwise stands alone. Each joined case calls take
// before write, so the one phone covers both letters: dg in edge gives J, and the final dt of
// schmidt gives t.
int d_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    // Only the dt case needs the root's end; a d before t further inside falls through to the
    // plain d.
    return p.run(
        test(s.after(), any_of(LT::g_LT1, LT::j_LT24), s.take(), s.write(D::phone_J), succeed()),
        test(s.after(), lit(LT::t_LT21), s.at_root_end(), s.take(), s.write(B::phone_t), succeed()),
        action(opt(s.write(D::phone_d)), succeed()));
}

// Hard g is the default, so many rules here exist only to hold without writing, which keeps the
// letter from the soft rule 12 and leaves it to the closing step. Such rules have to stay ahead of
// rule 12: begin matches be- in rule 10 and stays g, though its i would make it J. The two root
// sets come first, so a listed root overrides every spelling pattern below.
int g_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    // Marks the place just after the i in rule 4. The rule reads one vowel further to choose its
    // phones, then puts the span's end back here: in giant J Y covers gi, and the a stays outside
    // the span.
    Ptr afterI(p);
    auto i = [] { return lit(LT::i_LT9); };
    // In rule 4, gin and giraffe get J, while gift reaches the empty last alternative and ends as
    // g. In rule 13 the span already includes the u, so s.after() looks beyond it: penguin has n
    // before and in after, giving g w; the final ue of vague is taken whole, leaving one g for
    // gue; guess falls to the last opt, which holds either way, and g covers gu. Silent g, as in
    // sign or night, leaves by succeed(), since the closing step would sound it.
    return p.run(
        test(once(rules(
            // 1, 2: the root says.
            s.root_in(st::g_pronounced_g),
            seq(s.root_in(st::g_pronounced_J), s.write(G::phone_J)),
            // 3: -gie (budgie: J after d, l, n, r; doggie: g).
            seq(s.after(),
                alt(seq(lit(C::ie),
                        s.at_root_end(),
                        opt(s.before(),
                            any_of(LT::d_LT20, LT::l_LT13, LT::n_LT2, LT::r_LT4),
                            s.write(G::phone_J))),
                    seq(lit(LT::g_LT1), lit(C::ie), s.at_root_end()))),
            // 4: root-initial gi (giant, gin, giraffe).
            seq(s.begins_root(),
                s.after(),
                i(),
                scan_position(afterI),
                alt(seq(ahead(vowel()),
                        alt(seq(lit(LT::e_LT11), s.take(), s.write(G::phone_J_i)),
                            seq(any_of(LT::a_LT7, LT::o_LT16, LT::u_LT6),
                                no(s.at_root_end()),
                                set(s.le, afterI),
                                s.write(G::phone_J_Y)),
                            s.write(G::phone_J))),
                    seq(alt(seq(lit(LT::n_LT2), opt(lit(LT::n_LT2)), no(consonant())),
                            seq(lit(LT::r_LT4), vowel())),
                        s.write(G::phone_J)),
                    seq())),
            // 5: -gia (nostalgia).
            seq(no(s.begins_root()),
                s.after_open(),
                lit(C::ia),
                s.take(),
                no(lit(G::nt)),
                no(seq(consonant(), vowel(), s.at_root_end())),
                s.write(G::phone_J_x)),
            // 6: -geous, -gion, -geon, -gian (gorgeous, region, belgian).
            seq(vowelBefore(s),
                s.after(),
                alt(seq(any_of(LT::e_LT11, LT::i_LT9), lit(C::ou_S1), s.take(), lit(LT::s_LT12)),
                    seq(any_of(LT::e_LT11, LT::i_LT9), lit(LT::o_LT16), s.take(), lit(LT::n_LT2)),
                    seq(lit(C::ia), s.take(), lit(LT::n_LT2), no(vowel()))),
                s.write(G::phone_J_x)),
            // 7: -ngue after no e (tongue).
            seq(s.after(),
                lit(G::ue),
                s.at_root_end(),
                s.before(),
                lit(LT::n_LT2),
                no(lit(LT::e_LT11))),
            // 8: -rgi.
            seq(s.before_open(),
                lit(LT::r_LT4),
                s.after_open(),
                i(),
                s.at_root_end(),
                s.write(G::phone_J)),
            // 9: gg, soft in -ggio (reggio).
            seq(s.after(),
                lit(LT::g_LT1),
                s.take(),
                opt(s.after(), lit(C::io), s.at_root_end(), s.write(G::phone_J))),
            // 10, 11: hard after be- (begin), and in -rogez.
            seq(s.before(), lit_back(G::be)),
            seq(s.before(), lit_back(G::ro), s.after(), lit(G::ez)),
            // 12: soft before i, e, y (magic, gem, gym), -lgae.
            seq(alt(seq(no(s.begins_root()),
                        s.after(),
                        i(),
                        no(alt(lit(LT::f),
                               lit(LT::g_LT1),
                               lit(LT::h_LT18),
                               lit(LT::v),
                               s.at_root_end()))),
                    seq(s.after(), lit(LT::e_LT11), no(lit(LT::p_LT8))),
                    seq(s.after(), lit(LT::y_LT23)),
                    seq(s.before(), lit(LT::l_LT13), s.after(), lit(G::ae), s.at_root_end())),
                s.write(G::phone_J)),
            // 13: gu before a vowel.
            seq(s.after(),
                lit(LT::u_LT6),
                s.take(),
                ahead(vowel()),
                alt(s.root_in(st::gu_pronounced_g),
                    seq(s.after(), lit(G::ous), s.write(G::phone_g_y_u)),
                    seq(s.before(),
                        lit(LT::n_LT2),
                        s.after(),
                        i(),
                        any_of(LT::n_LT2, LT::s_LT12, LT::d_LT20),
                        s.write(G::phone_g_w)),
                    seq(vowelBefore(s), s.after(), lit(LT::e_LT11), s.at_root_end(), s.take()),
                    seq(s.after(),
                        alt(lit(LT::a_LT7), lit(LT::o_LT16), lit(G::elp)),
                        s.write(G::phone_g_w)),
                    seq(opt(
                        s.after(), lit(G::ez), s.at_root_end(), s.set_origin(&g.lang_code_2))))),
            // 14: root-initial gn (gnome).
            seq(s.begins_root(), s.after_open(), lit(LT::n_LT2), s.take(), s.write(G::phone_n)),
            // 15: silent in -gn (sign), French -gne (champagne).
            seq(vowelBefore(s),
                s.after(),
                lit(LT::n_LT2),
                alt(seq(s.at_root_end(), succeed()),
                    seq(lit(LT::e_LT11),
                        alt(seq(), lit(LT::s_LT12), lit(G::ur)),
                        s.at_root_end(),
                        s.set_origin(&g.lang_code_3),
                        succeed()))),
            // 16: -gm (phlegm).
            seq(s.after(), lit(LT::m_LT22), s.at_root_end(), s.take(), s.write(G::phone_m)),
            // 17: silent gh before t or at the end (night, though), not
            // after l, r, m, n.
            seq(s.after(),
                lit(LT::h_LT18),
                s.take(),
                alt(lit(LT::t_LT21), s.at_root_end()),
                no(seq(s.before(), any_of(LT::l_LT13, LT::r_LT4, LT::m_LT22, LT::n_LT2))),
                succeed())))),
        closing(s, G::phone_g),
        action(succeed()));
}

// There is no closing step here, so a test that reaches succeed() without a write leaves the h
// silent. An h that was not taken along with a g before it is silent too, because g is among the
// letters in the first test.
int h_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    // Within the first alt the silent cases must precede the write, which has no condition of its
    // own. In rhyme the r stands at the root's start, so the h is silent; in adhere a vowel
    // precedes the d and ere follows, so h is written. Each case calls s.before() or
    // s.after_open() again because the earlier scan has already moved off the h.
    return p.run(
        // After a consonant: silent after x, k, w, g, after two consonants
        // or a root-initial one (rhyme), at the end and before -am
        // (durham); else h.
        test(s.before(),
             consonant(),
             alt(seq(s.before(), any_of(LT::x_LT10, LT::k_LT5, LT::w_LT17, LT::g_LT1)),
                 seq(s.before(), consonant(), alt(consonant(), s.at_root_start())),
                 seq(s.after_open(), alt(s.at_root_end(), seq(lit(H::am), s.at_root_end()))),
                 s.write(H::phone_h)),
             succeed()),
        // Silent at the root's end after a vowel (oh).
        test(s.after_open(), s.at_root_end(), succeed()),
        // Chinese hs (hsu).
        test(s.begins_root(),
             s.after_open(),
             lit(LT::s_LT12),
             s.take(),
             s.write(C::phone_S),
             s.set_origin(&g.lang_chinese),
             succeed()),
        action(opt(s.write(H::phone_h)), succeed()));
}

// The tests run from the most specific evidence to the default J. The set j_pronounced_J comes
// first so that its roots are not caught by the Spanish spelling patterns.
int j_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    // When j_as_spanish_h holds it has already set the origin to lang_code_2, and only the phone
    // is left to write. It is tried before the lang_code_3 test, so a matching spelling outweighs
    // that origin. In -aje the take comes before the optional s, so h e covers je and a plural s
    // stays outside the span. In bjorn the b must open the root for the j to become y.
    return p.run(
        test(s.root_in(st::j_pronounced_J), s.write(G::phone_J), succeed()),
        test(call(j_as_spanish_h), s.write(H::phone_h), succeed()),
        test(s.origin_is(&g.lang_code_3), s.write(J::phone_Z), succeed()),
        test(s.before(),
             lit(LT::a_LT7),
             s.after(),
             lit(LT::e_LT11),
             s.take(),
             opt(lit(LT::s_LT12)),
             s.at_root_end(),
             s.write(J::phone_h_e),
             s.set_origin(&g.lang_code_2),
             succeed()),
        test(s.after(),
             lit(LT::u_LT6),
             s.take(),
             lit(LT::a_LT7),
             alt(vowel(), s.at_root_end()),
             s.write(J::phone_w),
             s.set_origin(&g.lang_code_2),
             succeed()),
        test(s.before_open(), lit(LT::b_LT15), s.at_root_start(), s.write(J::phone_y), succeed()),
        action(opt(s.write(G::phone_J)), succeed()));
}

// Answers whether the j has a Spanish reading, and writes no phone: the caller does that. It does
// have a side effect, since success sets the origin language. That step follows the whole alt, so
// a call that matches no pattern leaves the origin as it was.
int j_as_spanish_h(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    // Lets one pattern serve singular and plural, as in rojo and rojos: the s is optional, but the
    // root must end right after it.
    auto endS = [&] { return seq(opt(lit(LT::s_LT12)), s.at_root_end()); };
    // The patterns look at the letters on both sides of the j, except the one for jose, which
    // looks only ahead. After ose that one needs the root's end or a closing consonant and vowel,
    // so josefa matches and joseph, ending in a consonant, does not. The final fail() makes the
    // caller's test fail and move on to its next one.
    return p.run(
        test(alt(s.root_in(st::j_pronounced_h),
                 // rojas, tejada.
                 seq(s.before_open(), vowel(), s.after_open(), any_of(JS::as, JS::ada), endS()),
                 seq(s.before_open(),
                     lit(LT::e_LT11),
                     s.after_open(),
                     lit(LT::a_LT7),
                     opt(any_letters(), any_of(LT::a_LT7, LT::o_LT16)),
                     endS()),
                 seq(s.before_open(),
                     any_of(LT::i_LT9, LT::o_LT16),
                     s.after_open(),
                     lit(LT::o_LT16),
                     endS()),
                 seq(s.before(),
                     lit(LT::o_LT16),
                     no(lit_back(JS::mo)),
                     s.after(),
                     lit(LT::a_LT7),
                     opt(lit(LT::s_LT12)),
                     no(any_of(LT::n_LT2, LT::c_LT3, LT::k_LT5, LT::y_LT23))),
                 // jose.
                 seq(s.after_open(),
                     lit(JS::ose),
                     alt(s.at_root_end(),
                         seq(any_letters(), consonant(), vowel(), s.at_root_end()))),
                 // navajo.
                 seq(s.before_open(),
                     lit(LT::a_LT7),
                     s.after_open(),
                     lit(LT::a_LT7),
                     no(s.at_root_end()),
                     opt(lit(LT::l_LT13)),
                     opt(any_letters(), any_of(LT::a_LT7, LT::e_LT11, LT::o_LT16)),
                     endS())),
             s.set_origin(&g.lang_code_2),
             succeed()),
        action(fail()));
}

// Both special cases take a second letter into the span before writing, so kn in knife yields one
// n, and ke in rilke yields k i.
int k_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    // The second test needs a consonant before the k, and c, r, s and h are excepted: rilke has l
    // and gets k i, while burke has r and gets the plain k, its final e left out of the span. A
    // vowel before the k, as in like, also leads to the plain k.
    return p.run(
        // knife.
        test(s.begins_root(),
             s.after_open(),
             lit(LT::n_LT2),
             s.take(),
             s.write(G::phone_n),
             succeed()),
        // rilke.
        test(s.before(),
             consonant_but(LT::c_K1, LT::r_K5, LT::s_K6, LT::h_K9),
             s.after(),
             lit(LT::e_LT11),
             s.at_root_end(),
             s.take(),
             s.write(K::phone_k_i),
             succeed()),
        action(opt(s.write(C::phone_k)), succeed()));
}
