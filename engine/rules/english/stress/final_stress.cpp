// Stress at the root's edges: roots stressed on their last syllable (a
// set and the endings of final stress, many of them French), whether the
// last syllable of a root stressed further left takes a secondary stress,
// and the secondary stress on an unstressed first syllable before a
// stressed second one.
#include <mandarin/dict_numbers.h>
#include <rules_english/stress.h>
#include <rulix/rulekit_scan.h>

#include "stress_rules.h"

using namespace rk;
using namespace english_stress;

namespace {

namespace L = pronunciation::L::root_stress;
namespace F = pronunciation::L::final_one;

// The root ends the word, or the morph after it is a clitic or a plural.
auto endsWordOrInflected(RuleGlobals &g) {
    return alt(same_position(&g.root_end, &g.word_end, kMorph),
               seq(scan_from(&g.root_end, kMorph),
                   alt(field_is(kMorph, fld::morph::type, val::morph_type::clitic),
                       field_is(kMorph, fld::morph::type, val::morph_type::s))));
}

// Modes of final_one's last step.
enum Mode : int16_t { kLongFirstZero = 0, kFinal = 10, kAntepenult = 12, kFinalTwo = 20 };

}  // namespace

int final_one(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Short mode(p), zero(p), one(p), two(p), first(p), second(p);
    Ptr e1(p), at(p), twoPart(p);
    VarStruct *flag = &g->final_one_flag, *french = &g->lang_code_3;
    auto setFlag = put_i(flag, 1);
    auto final = set_i(mode, kFinal);
    return p.run(
        action(set_i(mode, -1), set_i(zero, 0), set_i(one, 1), set_i(two, 2)),
        // The set.
        test(root_in(*g, dict_no::set::final_one_stress), final),
        // Rule 3: -ette, -ique, -eer, -ade, -aire, -oon, -esce, -igue.
        test(is_eq(mode, -1),
             ending(
                 *g,
                 alt(back_any(F::ette, F::ique),
                     seq(lit_back(F::eer), back_any(F::n_R3d, F::t_R3e)),
                     seq(lit_back(F::ade), opt(lit_back(F::r_R3g)), consonant()),
                     seq(lit_back(F::re_R3h), no(lit_back(F::o_R3i)), vowel(), lit_back(F::a_R3j)),
                     lit_back(F::oon),
                     back_any(F::esce, F::igue))),
             final),
        // Rule 17: -ain of verbs (maintain, explain), not -tain, -rtain,
        // -untain, -argain, -llain (captain, certain, mountain, bargain,
        // villain); a derived word keeps it only before a clitic or a
        // plural.
        test(
            is_eq(mode, -1),
            ending(*g, lit_back(F::ain), no(back_any(F::rt, F::unt, F::arg, F::t_R17e, F::l_R17f))),
            alt(seq(endsWordOrInflected(*g),
                    opt(ending(*g,
                               lit_back(F::ain),
                               consonant(),
                               alt(consonant(), lit_back(F::r_R17g))),
                        setFlag),
                    final),
                fail())),
        // Rule 32: -ese, -vise and -cise, -ere (not -here), -que after a
        // vowel (Chinese, advise, sincere, antique).
        test(is_eq(mode, -1),
             ending(*g,
                    alt(lit_back(F::ese),
                        seq(lit_back(F::ise), back_any(F::v, F::c_R32d, F::t_R32e)),
                        seq(lit_back(F::s_R32f), lit_back(F::ere), no(lit_back(F::h_R32h))),
                        seq(lit_back(F::que), vowel()))),
             setFlag,
             final),
        test(is_eq(mode, -1),
             ending(*g, lit_back(F::ere), no(lit_back(F::h_R32h))),
             alt(seq(endsWordOrInflected(*g), setFlag, final), fail())),
        // Rule 49: French -et (ballet, buffet).
        test(is_eq(mode, -1),
             equal(&g->origin_language, french),
             ending(*g, lit_back(F::et)),
             setFlag,
             final),
        // Rule 50: the French endings (plateau, bourgeois, mayonnaise,
        // guarantee, adieu, chenille, grenadier, garage); the word
        // becomes French. The -ee branch records where its ee begins.
        test(is_eq(mode, -1),
             put_null(twoPart),
             alt(ending(
                     *g,
                     alt(back_any(F::eau, F::ois, F::oir, F::aise, F::esse),
                         seq(lit_back(F::ee),
                             scan_position(at),
                             no(lit_back(F::itt)),
                             alt(seq(lit_back(F::r_R50j), no(lit_back(F::ig))),
                                 back_any(F::t_R50h, F::g_R50i, F::n_R50k, F::p_R50l, F::s_R50m)),
                             set(twoPart, at)),
                         seq(lit_back(F::eu), lit_back(F::i), no(back_any(F::R50ai, F::g_R50o))),
                         seq(lit_back(F::ux),
                             lit_back(F::o_R50t),
                             back_any(F::r_R50u, F::l_R50v, F::R50ac, F::R50ak)),
                         seq(lit_back(F::ne), back_any(F::en_R50x, F::on, F::R50ad)),
                         seq(lit_back(F::le), lit_back(F::R50aa), no(back_any(F::R50ab, F::w))),
                         seq(lit_back(F::R50ae), lit_back(F::R50af), lit_back(F::R50ag)),
                         seq(lit_back(F::R50ah), lit_back(F::R50aj)),
                         seq(lit_back(F::R50al), lit_back(F::R50am), back_any(F::R50an, F::R50ao)),
                         seq(lit_back(F::R50ap),
                             lit_back(F::R50aq),
                             lit_back(F::R50ar),
                             consonant()))),
                 seq(equal(&g->origin_language, french),
                     no(ending(*g, lit_back(L::et), back_any(L::l_PE74, L::r_PE75, L::g_PE76))))),
             // Where the ee was recorded only two vowels after the first
             // consonants mark the start (guarantee); otherwise also e or
             // two consonants there (chenille, cretonne).
             alt(seq(not_null(twoPart),
                     opt(beginning(*g, many(0, 254, consonant()), vowel(), vowel()), setFlag)),
                 opt(beginning(
                         *g,
                         many(0, 254, consonant()),
                         alt(lit(F::R50as), seq(vowel(), vowel()), seq(consonant(), consonant()))),
                     setFlag)),
             put(&g->origin_language, french),
             alt(seq(is_gt(&g->root_syll_count, 2),
                     beginning(*g, any_of(F::R50at, F::R50au), no(vowel())),
                     set_i(mode, kLongFirstZero)),
                 final)),
        // Rules 118 to 160: -oo, -een, -eem, -elle, -esque, -self, -ier
        // after l or h (kangaroo, canteen, esteem, gazelle, picturesque,
        // myself, cashier).
        test(is_eq(mode, -1),
             ending(*g,
                    alt(back_any(F::oo, F::een, F::eem, F::elle, F::esque, F::self),
                        seq(lit_back(F::ier), back_any(F::l_R118h, F::h_R118i)))),
             final),
        // Rule 137: -ect (not -ject), -ute after t, l, c, r, p, m or ch,
        // -ay after a consonant, -eive: final in two syllables (connect,
        // salute, delay, receive), 2 there after the main stress in more
        // (dialect, substitute, holiday).
        test(is_eq(mode, -1),
             ending(
                 *g,
                 alt(seq(lit_back(F::ect), no(lit_back(F::j))),
                     seq(lit_back(F::ute),
                         alt(back_any(
                                 F::t_R137d, F::l_R137e, F::c_R137f, F::r_R137g, F::p_R137h, F::m),
                             lit_back(F::ch))),
                     seq(lit_back(F::ay), no(vowel())),
                     lit_back(F::eive))),
             opt(is_eq(&g->root_syll_count, 2),
                 beginning(*g,
                           many(0, 254, consonant()),
                           alt(vowel(), lit(F::y)),
                           alt(seq(letter(), consonant()), lit(F::x))),
                 setFlag),
             alt(seq(is_gt(&g->root_syll_count, 2), set_i(mode, kFinalTwo)), final)),
        // Rule 160: a root of two syllables after a Latin prefix, or a- and
        // one consonant, takes the stress on the root (arrive, annoy,
        // about, record as a verb, dissolve, exceed, inflict); pro-, pre-,
        // com-, be- and the rest split too evenly in training words to be
        // listed.
        test(is_eq(mode, -1),
             is_eq(&g->root_syll_count, 2),
             beginning(*g,
                       alt(any_of(F::re_R160a,
                                  F::de,
                                  F::con,
                                  F::in,
                                  F::dis,
                                  F::ex,
                                  F::en_R160g,
                                  F::im,
                                  F::ad,
                                  F::ob,
                                  F::div,
                                  F::abs,
                                  F::sus,
                                  F::em,
                                  F::ab,
                                  F::un,
                                  F::per,
                                  F::trans),
                           seq(lit(F::a_R160o),
                               alt(doubled_consonant(first, second), seq(consonant(), vowel()))))),
             final),
        // Rule 159: -ogue, antepenult in more than two syllables
        // (catalogue, dialogue).
        test(is_eq(mode, -1),
             ending(*g, lit_back(F::ogue)),
             alt(seq(is_gt(&g->root_syll_count, 2), set_i(mode, kAntepenult)), final)),
        test(is_eq(mode, -1), fail()),
        // The final path.
        test(is_eq(mode, kFinal), beginning(*g, vowel(), vowel()), setFlag),
        test(is_eq(mode, kFinal),
             equal(&g->origin_language, french),
             is_eq(&g->root_syll_count, 4),
             call_ignoring(apply_long_alternation, one, zero),
             opt(syllable_end(&g->root_start, e1), call_ignoring(zero_stress_syll, e1)),
             succeed()),
        test(is_eq(mode, kFinal), call_ignoring(apply_strong_alternation, one, zero), succeed()),
        test(
            is_eq(mode, kAntepenult), call_ignoring(apply_strong_alternation, one, two), succeed()),
        test(is_eq(mode, kFinalTwo), call_ignoring(apply_strong_alternation, two, zero), succeed()),
        action(call_ignoring(apply_long_alternation, one, zero),
               call_ignoring(zero_stress_syll, &g->root_start),
               succeed()));
}

int two_stress_ending(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    Ptr before(p), s(p);
    Long first(p), second(p);
    auto yes = succeed();
    auto noStress = fail();
    return p.run(
        test(is_eq(&g->classical_origin, 1), yes),
        // Spanish -dor (matador).
        test(equal(&g->origin_language, &g->lang_code_2), ending(*g, lit_back(L::dor)), yes),
        test(root_in(*g, dict_no::set::no_two_stress_ending), noStress),
        // A reduced last vowel.
        test(scan_left_from(&g->root_end, kPhone),
             many(0,
                  254,
                  seq(no(field_is(kPhone, fld::phone::class_, val::phone_class::vow)),
                      pass_token())),
             field_is(kPhone, fld::phone::manner_of_artic, val::phone_manner_of_artic::red),
             noStress),
        test(root_in(*g, dict_no::set::two_stress_end), yes),
        // Rule 10: -ate after an unstressed syllable (separate, the verb).
        test(ending(*g, lit_back(L::ate_TE2)),
             is_gt(&g->root_syll_count, 2),
             syllable_start(&g->last_syll_end, s),
             scan_left_from(s, kSyll),
             pass_token(),
             scan_position(before),
             scan_from(before, kSyll),
             syllable_is(0),
             yes),
        // Rule 11: -ize (realize, recognize).
        test(ending(*g,
                    lit_back(L::ize),
                    alt(seq(is_gt(&g->root_syll_count, 2)), no(alt(vowel(), lit_back(L::l_TE4))))),
             yes),
        // Rule 17: a final ai, or ai and a consonant but n, r, l, d, z
        // (satellite, reptile).
        test(scan_left_from(&g->root_end, kPhone),
             alt(lit_back(L::phone_Y),
                 seq(no(back_any(
                         L::phone_n_TE6, L::phone_r_TE7, L::phone_l, L::phone_d, L::phone_z)),
                     field_is(kPhone, fld::phone::class_, val::phone_class::con),
                     pass_token(),
                     lit_back(L::phone_Y))),
             yes),
        // Rule 26: -ent before anything but -s, -al, -ary, -ly.
        test(ending(*g, lit_back(L::ent_TE11)),
             no(same_position(&g->root_end, &g->word_end, kMorph)),
             no(seq(scan_from(&g->root_end, kInp),
                    alt(lit(L::s_TE12), lit(L::al_TE13), lit(L::ary), lit(L::ly_TE15)))),
             noStress),
        // Rule 33: -al after n, or after c after a vowel (original,
        // musical).
        test(ending(*g,
                    lit_back(L::al_TE16),
                    alt(lit_back(L::n_TE17), seq(lit_back(L::c_TE18), vowel()))),
             noStress),
        // Rule 37: the long last syllables (telephone, microscope,
        // chromosome, anecdote, suicide, attitude, lemonade, hurricane,
        // porcupine, marathon, asteroid, paradox, pentagon, reptile,
        // briefcase, molecule, aqueduct, boycott, analyze, diagram).
        test(ending(
                 *g,
                 alt(back_any(L::one,
                              L::ope,
                              L::ome_TE21,
                              L::ote,
                              L::ide,
                              L::ude,
                              L::ade,
                              L::ane,
                              L::ine,
                              L::thon,
                              L::phor,
                              L::lith,
                              L::zine,
                              L::dise,
                              L::naut,
                              L::pede,
                              L::oid,
                              L::iac,
                              L::yze,
                              L::gram),
                     seq(back_any(L::ox, L::ax), consonant()),
                     seq(lit_back(L::ex_TE39), lit_back(L::t_TE40)),
                     seq(lit_back(L::ct_TE41), back_any(L::a_TE42, L::i_TE43), consonant()),
                     seq(lit_back(L::ot), back_any(L::c_TE45, L::b_TE46)),
                     seq(lit_back(L::on_TE47), lit_back(L::g_TE48), vowel()),
                     seq(lit_back(L::on_TE49), lit_back(L::c_TE50), lit_back(L::i_TE51)),
                     seq(lit_back(L::on_TE52), lit_back(L::l_TE53), lit_back(L::y_TE54)),
                     seq(lit_back(L::on_TE55),
                         scan_position(s),
                         is_sync(s, kSyll),
                         lit_back(L::y_TE56)),
                     seq(lit_back(L::le_TE57), lit_back(L::i_TE58)),
                     seq(lit_back(L::se_TE62), lit_back(L::a_TE63), back_any(L::c_TE64, L::b_TE65)),
                     seq(lit_back(L::se_TE68),
                         lit_back(L::o_TE69),
                         back_any(L::c_TE70, L::t_TE71, L::r_TE72)),
                     seq(lit_back(L::pe), lit_back(L::a_TE74), lit_back(L::c_TE75)),
                     seq(lit_back(L::be), lit_back(L::o_TE77), back_any(L::r_TE78, L::c_TE79)),
                     seq(lit_back(L::le_TE80), lit_back(L::o_TE81), lit_back(L::s_TE82)),
                     seq(lit_back(L::ac), back_any(L::n_TE84, L::l_TE85), lit_back(L::a_TE86)),
                     seq(lit_back(L::ck),
                         lit_back(L::o_TE88),
                         lit_back(L::l_TE89),
                         no(lit_back(L::l_TE124))),
                     seq(lit_back(L::se_TE90),
                         lit_back(L::u_TE91),
                         lit_back(L::o_TE92),
                         lit_back(L::h_TE93)),
                     seq(lit_back(L::le_TE94), lit_back(L::u_TE95), lit_back(L::c_TE96)),
                     seq(lit_back(L::me), lit_back(L::a_TE98), lit_back(L::n_TE99)),
                     seq(lit_back(L::om), lit_back(L::o_TE101), lit_back(L::r_TE116)),
                     seq(lit_back(L::ct_TE102),
                         lit_back(L::u_TE103),
                         lit_back(L::d_TE104),
                         back_any(L::e_TE105, L::a_TE106)),
                     seq(lit_back(L::oe), lit_back(L::t_TE108), lit_back(L::l_TE109)),
                     seq(lit_back(L::ug), lit_back(L::b_TE111)),
                     seq(lit_back(L::ue), lit_back(L::n_TE113), lit_back(L::e_TE114)),
                     seq(lit_back(L::rd), lit_back(L::a_TE117), lit_back(L::y_TE67)),
                     seq(doubled_letter(first, second), lit_back(L::o_TE118), lit_back(L::c_TE119)),
                     seq(lit_back(L::x_TE120),
                         lit_back(L::i_TE121),
                         lit_back(L::f_TE122),
                         lit_back(L::i_TE123)))),
             yes),
        action(noStress));
}

int two_stress_begin(Rulix_This_Struct *self, SV *s_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr s(p, s_arg), e1(p), e2(p);
    Short two(p);
    auto vowelPhone = field_is(kPhone, fld::phone::class_, val::phone_class::vow);
    auto consPhone = seq(no(vowelPhone), pass_token());
    auto boundary = seq(scan_position(e1), is_sync(e1, kSyll));
    auto store2 = seq(syllable_end(s, e1), store_direct(s, e1, two), succeed());
    return p.run(
        action(set_i(two, 2)),
        // Only an unstressed first syllable before a stressed one, both
        // the root's.
        test(no(seq(scan_from(s, kSyll),
                    syllable_is(0),
                    pass_token(),
                    no(syllable_is(0)),
                    pass_token(),
                    scan_position(e2),
                    no(left_of(&g->root_end, e2, kSyll)))),
             succeed()),
        test(root_in(*g, dict_no::set::no_two_stress_begin), fail()),
        test(is_eq(&g->final_one_flag, 1), store2),
        // A closed first syllable of a (bandanna, pantomime).
        test(scan_from(s, kPhone),
             alt(seq(many(0, 254, consPhone),
                     lit(L::phone_A_TB1),
                     alt(lit(L::phone_n_TB2),
                         lit(L::phone_m),
                         lit(L::phone_k),
                         lit(L::phone_p),
                         lit(L::phone_s))),
                 seq(many(1, 254, consPhone), lit(L::phone_a_r))),
             boundary,
             store2),
        // Letter beginnings of a full first vowel (bamboo, umbrella,
        // exotic, hypothesis, mysterious, sequester) and the learned
        // beginnings hyper- and multi-.
        test(beginning(*g,
                       alt(seq(many(0, 254, consonant()),
                               lit(L::a_TB18),
                               any_of(L::n_TB19, L::m_TB20),
                               boundary),
                           seq(opt(consonant_but(L::w)),
                               lit(L::u_TB22),
                               any_of(L::l_TB23, L::m_TB24),
                               boundary),
                           seq(many(0, 254, consonant()), lit(L::ex_TB8), boundary),
                           seq(many(0, 254, consonant()), vowel(), lit(L::x_TB25), boundary),
                           lit(L::hyper),
                           lit(L::mult),
                           seq(many(1, 254, non_vowel()),
                               opt(lit(L::h_TB26)),
                               lit(L::y_TB27),
                               alt(seq(consonant_but(L::s_TB28, L::n_TB29, L::r_TB30), vowel()),
                                   seq(any_of(L::c_TB31, L::t_TB32, L::d_TB33), lit(L::r_TB34)),
                                   lit(L::st_TB35))),
                           seq(many(1, 254, consonant()), vowel(), lit(L::q)))),
             store2),
        // Four syllables ending -ity after -al or -il after a consonant
        // but r (a root with its -ity: neutrality-like words).
        test(is_eq(&g->root_syll_count, 4),
             ending(
                 *g, lit_back(L::ity_TB11), back_any(L::al_TB12, L::il), consonant_but(L::r_TB14)),
             store2),
        test(beginning(*g, lit(L::ar_TB15), any_of(L::g_TB16, L::d_TB17)), store2),
        action(fail()));
}
