// The letter rules of b, c, d, g, h, j and k, and the Spanish reading of
// j: each family's rules in order, the first that holds acts; c and g end
// in a closing step that gives a letter left without a phone its default.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>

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
    return test(no(call(phone_inserted)), s.write(phones));
}
}  // namespace

int b_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    return p.run(
        // debt, doubt: the b is silent before a final t.
        test(scan_from(s.ls, kInp),
             lit(B::S1),
             s.at_root_end(),
             s.take(),
             s.write(B::P1),
             succeed()),
        action(opt(s.write(B::P2)), succeed()));
}

int c_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    auto e = [] { return lit(LT::LT11); };
    auto i = [] { return lit(LT::LT9); };
    return p.run(
        test(once(rules(
            // 1: -ceous, -cia(n), -cion, -cial, -cient (special, ancient).
            seq(vowelBefore(s),
                s.after(),
                alt(seq(any_of(LT::LT11, LT::LT9), lit(C::S1), s.take(), lit(LT::LT12)),
                    seq(lit(C::S2),
                        s.take(),
                        alt(s.at_root_end(), seq(lit(LT::LT2), s.at_root_end()))),
                    seq(lit(C::S3), s.take(), lit(LT::LT2)),
                    seq(lit(C::S2), s.take(), lit(LT::LT13)),
                    seq(lit(C::S4), s.take(), lit(LT::LT2), any_of(LT::LT21, LT::LT3))),
                s.write(C::P1)),
            // 2: after a vowel, -cia- is sh (associate), with its vowel before
            // -lly, -lism (specially).
            seq(s.before(),
                any_of(LT::LT11, LT::LT16, LT::LT9, LT::LT6),
                s.after(),
                lit(C::S2),
                alt(seq(s.take(), any_of(C::S5, C::S6), s.write(C::P1)), s.write(C::P2))),
            // 3: soft before e, i, y (cent, city, cycle).
            seq(alt(seq(s.after_open(), any_of(LT::LT11, LT::LT9, LT::LT23)),
                    seq(no(s.begins_root()), s.after_open(), lit(C::S7))),
                s.write(C::P3)),
            // 4: cch is one k (zucchini).
            seq(s.after(), lit(C::S8), s.take()),
            // 5: Italian cci (cappuccino), ks where the root says so.
            seq(s.before_open(),
                vowel(),
                s.after_open(),
                lit(LT::LT3),
                s.take(),
                i(),
                alt(s.at_root_end(),
                    vowel(),
                    seq(any_of(LT::LT4, LT::LT13, LT::LT2, LT::LT21), opt(lit(LT::LT2)), vowel())),
                alt(seq(s.root_in(st::cc_pronounced_ks), s.write(C::P4)), s.write(C::P5))),
            // 6: choir.
            seq(s.begins_root(), s.after_open(), lit(C::S9), s.take(), s.write(C::P6)),
            // 7: ch.
            seq(s.after(),
                lit(LT::LT18),
                s.take(),
                alt(seq(s.root_in(st::ch_pronounced_S), s.write(C::P2)),
                    s.root_in(st::ch_pronounced_k),
                    seq(s.origin_is(&g.lang_code_3), s.write(C::P2)),
                    // Greek ch: chlorine, chrome, -cht.
                    seq(s.after(),
                        alt(any_of(LT::LT13, LT::LT4), seq(lit(LT::LT21), s.at_root_end()))),
                    seq(s.after(), lit(C::S10), no(at_end(&g.word_end)), no(lit(C::S11))),
                    seq(s.before_open(), alt(lit_back(C::S12), lit_back(C::S13))),
                    // German -eich, -lich, -rich.
                    seq(s.before_open(),
                        alt(seq(i(), any_of(LT::LT7, LT::LT11, LT::LT13)),
                            seq(lit_back(C::S14), many(1, 254, consonant()), vowel())),
                        s.after(),
                        s.at_root_end()),
                    seq(s.before_open(), lit(LT::LT7), s.after(), lit(C::S15), s.at_root_end()),
                    // French -chet (sachet), -ouche (douche).
                    seq(s.before(),
                        vowel(),
                        s.after(),
                        lit(C::S12),
                        s.at_root_end(),
                        s.take(),
                        s.write(C::P7),
                        s.set_origin(&g.lang_code_3)),
                    seq(s.before_open(),
                        lit_back(C::S16),
                        s.after(),
                        e(),
                        alt(any_of(LT::LT13, LT::LT21, LT::LT4), s.at_root_end()),
                        s.write(C::P2),
                        s.set_origin(&g.lang_code_3)),
                    s.write(C::P5))),
            // 8: const- (constant).
            seq(s.after(), lit(C::S17), s.take(), lit(LT::LT21), no(lit(LT::LT6)), s.write(C::P8)),
            // 9: cz (czech), silent after a root-initial ts.
            seq(s.after(),
                lit(LT::LT14),
                s.take(),
                alt(seq(s.before_open(), lit_back(C::S18), s.at_root_start(), succeed()),
                    s.write(C::P5)))))),
        closing(s, C::P9),
        action(succeed()));
}

int d_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    return p.run(
        test(s.after(), any_of(LT::LT1, LT::LT24), s.take(), s.write(D::P3), succeed()),
        test(s.after(), lit(LT::LT21), s.at_root_end(), s.take(), s.write(B::P1), succeed()),
        action(opt(s.write(D::P2)), succeed()));
}

int g_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    Ptr afterI(p);
    auto i = [] { return lit(LT::LT9); };
    return p.run(
        test(once(rules(
            // 1, 2: the root says.
            s.root_in(st::g_pronounced_g),
            seq(s.root_in(st::g_pronounced_J), s.write(G::P1)),
            // 3: -gie (budgie: J after d, l, n, r; doggie: g).
            seq(s.after(),
                alt(seq(lit(C::S4),
                        s.at_root_end(),
                        opt(s.before(),
                            any_of(LT::LT20, LT::LT13, LT::LT2, LT::LT4),
                            s.write(G::P1))),
                    seq(lit(LT::LT1), lit(C::S4), s.at_root_end()))),
            // 4: root-initial gi (giant, gin, giraffe).
            seq(s.begins_root(),
                s.after(),
                i(),
                scan_position(afterI),
                alt(seq(ahead(vowel()),
                        alt(seq(lit(LT::LT11), s.take(), s.write(G::P2)),
                            seq(any_of(LT::LT7, LT::LT16, LT::LT6),
                                no(s.at_root_end()),
                                set(s.le, afterI),
                                s.write(G::P3)),
                            s.write(G::P1))),
                    seq(alt(seq(lit(LT::LT2), opt(lit(LT::LT2)), no(consonant())),
                            seq(lit(LT::LT4), vowel())),
                        s.write(G::P1)),
                    seq())),
            // 5: -gia (nostalgia).
            seq(no(s.begins_root()),
                s.after_open(),
                lit(C::S2),
                s.take(),
                no(lit(G::S3)),
                no(seq(consonant(), vowel(), s.at_root_end())),
                s.write(G::P4)),
            // 6: -geous, -gion, -geon, -gian (gorgeous, region, belgian).
            seq(vowelBefore(s),
                s.after(),
                alt(seq(any_of(LT::LT11, LT::LT9), lit(C::S1), s.take(), lit(LT::LT12)),
                    seq(any_of(LT::LT11, LT::LT9), lit(LT::LT16), s.take(), lit(LT::LT2)),
                    seq(lit(C::S2), s.take(), lit(LT::LT2), no(vowel()))),
                s.write(G::P4)),
            // 7: -ngue after no e (tongue).
            seq(s.after(),
                lit(G::S5),
                s.at_root_end(),
                s.before(),
                lit(LT::LT2),
                no(lit(LT::LT11))),
            // 8: -rgi.
            seq(s.before_open(),
                lit(LT::LT4),
                s.after_open(),
                i(),
                s.at_root_end(),
                s.write(G::P1)),
            // 9: gg, soft in -ggio (reggio).
            seq(s.after(),
                lit(LT::LT1),
                s.take(),
                opt(s.after(), lit(C::S3), s.at_root_end(), s.write(G::P1))),
            // 10, 11: hard after be- (begin), and in -rogez.
            seq(s.before(), lit_back(G::S7)),
            seq(s.before(), lit_back(G::S8), s.after(), lit(G::S9)),
            // 12: soft before i, e, y (magic, gem, gym), -lgae.
            seq(alt(seq(no(s.begins_root()),
                        s.after(),
                        i(),
                        no(alt(lit(LT::f),
                               lit(LT::LT1),
                               lit(LT::LT18),
                               lit(LT::v),
                               s.at_root_end()))),
                    seq(s.after(), lit(LT::LT11), no(lit(LT::LT8))),
                    seq(s.after(), lit(LT::LT23)),
                    seq(s.before(), lit(LT::LT13), s.after(), lit(G::S10), s.at_root_end())),
                s.write(G::P1)),
            // 13: gu before a vowel.
            seq(s.after(),
                lit(LT::LT6),
                s.take(),
                ahead(vowel()),
                alt(s.root_in(st::gu_pronounced_g),
                    seq(s.after(), lit(G::S11), s.write(G::P5)),
                    seq(s.before(),
                        lit(LT::LT2),
                        s.after(),
                        i(),
                        any_of(LT::LT2, LT::LT12, LT::LT20),
                        s.write(G::P6)),
                    seq(vowelBefore(s), s.after(), lit(LT::LT11), s.at_root_end(), s.take()),
                    seq(s.after(), alt(lit(LT::LT7), lit(LT::LT16), lit(G::S12)), s.write(G::P6)),
                    seq(opt(
                        s.after(), lit(G::S9), s.at_root_end(), s.set_origin(&g.lang_code_2))))),
            // 14: root-initial gn (gnome).
            seq(s.begins_root(), s.after_open(), lit(LT::LT2), s.take(), s.write(G::P7)),
            // 15: silent in -gn (sign), French -gne (champagne).
            seq(vowelBefore(s),
                s.after(),
                lit(LT::LT2),
                alt(seq(s.at_root_end(), succeed()),
                    seq(lit(LT::LT11),
                        alt(seq(), lit(LT::LT12), lit(G::S13)),
                        s.at_root_end(),
                        s.set_origin(&g.lang_code_3),
                        succeed()))),
            // 16: -gm (phlegm).
            seq(s.after(), lit(LT::LT22), s.at_root_end(), s.take(), s.write(G::P8)),
            // 17: silent gh before t or at the end (night, though), not
            // after l, r, m, n.
            seq(s.after(),
                lit(LT::LT18),
                s.take(),
                alt(lit(LT::LT21), s.at_root_end()),
                no(seq(s.before(), any_of(LT::LT13, LT::LT4, LT::LT22, LT::LT2))),
                succeed())))),
        closing(s, G::P9),
        action(succeed()));
}

int h_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    return p.run(
        // After a consonant: silent after x, k, w, g, after two consonants
        // or a root-initial one (rhyme), at the end and before -am
        // (durham); else h.
        test(s.before(),
             consonant(),
             alt(seq(s.before(), any_of(LT::LT10, LT::LT5, LT::LT17, LT::LT1)),
                 seq(s.before(), consonant(), alt(consonant(), s.at_root_start())),
                 seq(s.after_open(), alt(s.at_root_end(), seq(lit(H::S1), s.at_root_end()))),
                 s.write(H::P1)),
             succeed()),
        // Silent at the root's end after a vowel (oh).
        test(s.after_open(), s.at_root_end(), succeed()),
        // Chinese hs (hsu).
        test(s.begins_root(),
             s.after_open(),
             lit(LT::LT12),
             s.take(),
             s.write(C::P2),
             s.set_origin(&g.lang_chinese),
             succeed()),
        action(opt(s.write(H::P1)), succeed()));
}

int j_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    return p.run(test(s.root_in(st::j_pronounced_J), s.write(G::P1), succeed()),
                 test(call(j_as_spanish_h), s.write(H::P1), succeed()),
                 test(s.origin_is(&g.lang_code_3), s.write(J::P3), succeed()),
                 test(s.before(),
                      lit(LT::LT7),
                      s.after(),
                      lit(LT::LT11),
                      s.take(),
                      opt(lit(LT::LT12)),
                      s.at_root_end(),
                      s.write(J::P4),
                      s.set_origin(&g.lang_code_2),
                      succeed()),
                 test(s.after(),
                      lit(LT::LT6),
                      s.take(),
                      lit(LT::LT7),
                      alt(vowel(), s.at_root_end()),
                      s.write(J::P5),
                      s.set_origin(&g.lang_code_2),
                      succeed()),
                 test(s.before_open(), lit(LT::LT15), s.at_root_start(), s.write(J::P6), succeed()),
                 action(opt(s.write(G::P1)), succeed()));
}

int j_as_spanish_h(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    RuleGlobals &g = s.g;
    auto endS = [&] { return seq(opt(lit(LT::LT12)), s.at_root_end()); };
    return p.run(
        test(alt(s.root_in(st::j_pronounced_h),
                 // rojas, tejada.
                 seq(s.before_open(), vowel(), s.after_open(), any_of(JS::S1, JS::S2), endS()),
                 seq(s.before_open(),
                     lit(LT::LT11),
                     s.after_open(),
                     lit(LT::LT7),
                     opt(any_letters(), any_of(LT::LT7, LT::LT16)),
                     endS()),
                 seq(s.before_open(),
                     any_of(LT::LT9, LT::LT16),
                     s.after_open(),
                     lit(LT::LT16),
                     endS()),
                 seq(s.before(),
                     lit(LT::LT16),
                     no(lit_back(JS::S3)),
                     s.after(),
                     lit(LT::LT7),
                     opt(lit(LT::LT12)),
                     no(any_of(LT::LT2, LT::LT3, LT::LT5, LT::LT23))),
                 // jose.
                 seq(s.after_open(),
                     lit(JS::S4),
                     alt(s.at_root_end(),
                         seq(any_letters(), consonant(), vowel(), s.at_root_end()))),
                 // navajo.
                 seq(s.before_open(),
                     lit(LT::LT7),
                     s.after_open(),
                     lit(LT::LT7),
                     no(s.at_root_end()),
                     opt(lit(LT::LT13)),
                     opt(any_letters(), any_of(LT::LT7, LT::LT11, LT::LT16)),
                     endS())),
             s.set_origin(&g.lang_code_2),
             succeed()),
        action(fail()));
}

int k_rules(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    Span s(self);
    return p.run(
        // knife.
        test(s.begins_root(), s.after_open(), lit(LT::LT2), s.take(), s.write(G::P7), succeed()),
        // rilke.
        test(s.before(),
             consonant_but(LT::K1, LT::K5, LT::K6, LT::K9),
             s.after(),
             lit(LT::LT11),
             s.at_root_end(),
             s.take(),
             s.write(K::P2),
             succeed()),
        action(opt(s.write(C::P9)), succeed()));
}
