// Pinyin letters to phones: one rule family per letter that depends on its
// neighbours, twelve letters that map straight to a phone, and tone
// digits that the phone before them covers.
//
// A family inserts its phones over the letters from P to the Q it gives
// back; the dispatcher goes on after Q. The vowel families see only their
// own syllable; the consonant families only their word.
#include <mandarin/engine_instance.h>
#include <rules_chinese/pronunciation.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

#include "chinese_literals.h"

using namespace rk;
namespace ct = val::inp_character_type;

namespace {

namespace L = chinese::L::pinyin;

constexpr int kInp = stm::inp;
constexpr int kPhone = stm::phone;
constexpr int kSyll = stm::syllable;
constexpr int kWord = stm::word;

using Family = int (*)(Rulix_This_Struct *, SV *, SV *);

// The next letter is a vowel / a consonant (the scan stays).
auto vowelLetter() {
    return field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
auto consonantLetter() {
    return field_is(kInp, fld::inp::letter_type, val::inp_letter_type::con);
}
// The scan stands where a syllable begins or ends (tmp: scratch).
auto syllableSync(VarStruct *tmp) {
    return seq(scan_position(tmp), position_sync(tmp, kInp, kSyll));
}
// The letters after q are l's: q moves past them (x: scratch).
auto takes(VarStruct *q, VarStruct *x, const Lit &l) {
    return seq(scan_from(q, kInp), lit(l), scan_position(x), set(q, x));
}
// p is no syllable boundary.
auto insideSyllable(VarStruct *p, VarStruct *tmp) {
    return seq(set(tmp, p), no(position_sync(tmp, kInp, kSyll)));
}
// The letter before p begins its syllable.
auto initialBefore(VarStruct *p, VarStruct *tmp) {
    return seq(scan_left_from(p, kInp), consonantLetter(), pass_token(), syllableSync(tmp));
}
// The phone token before p (p a phone sync).
auto phoneBefore(VarStruct *p) {
    return seq(in_stream(p, kPhone), scan_left_from(p, kPhone));
}
auto phoneClass(int c) {
    return field_is(kPhone, fld::phone::class_, c);
}
// Once a family's test holds it answers with its insertion: the phones of
// l over a..b, or a failure, never a later row.
template <class... E>
auto commit(E... e) {
    return alt(seq(e..., succeed()), fail());
}
auto place(VarStruct *a, VarStruct *b, const Lit &l) {
    return commit(range(a, b), insert(l));
}
// The mid vowel before the erhua (a swallowed coda goes with it), else l.
auto erOr(VarStruct *a, VarStruct *b, const Lit &l) {
    return alt(seq(call(followed_by_er, b), place(a, b, L::ph_schwa)), place(a, b, l));
}

// c, z and s: with a following h the retroflex phones over both letters.
template <const Lit &Retroflex, const Lit &Plain>
int sibilant(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kWord});
    Ptr at(p, p_arg), x(p);
    InOut q(p, q_arg);
    return p.run(test(takes(q, x, L::h), place(at, q, Retroflex)), action(place(at, q, Plain)));
}

template <const Lit &Phones>
int always(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kWord});
    Ptr at(p, p_arg);
    InOut q(p, q_arg);
    return p.run(action(place(at, q, Phones)));
}

// A tone digit stands before p (across the syllable boundary at p).
int digit_before(Rulix_This_Struct *self, SV *p_arg) {
    Proc p(self, {kWord});
    Ptr at(p, p_arg);
    return p.run(test(scan_left_from(at, kInp), pass_char(ct::digit), succeed()), action(fail()));
}

}  // namespace

int followed_by_er(Rulix_This_Struct *self, SV *q_arg) {
    Proc p(self, {});
    Ptr q(p, q_arg), x(p);
    return p.run(test(scan_from(q, kInp),
                      once(opt(pass_char(ct::digit)),
                           opt(lit(L::e)),
                           lit(L::r),
                           opt(lit(L::neutral)),
                           syllableSync(x)),
                      succeed()),
                 action(fail()));
}

int del_chi_extra_syncs(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), q(p, q_arg);
    // Without a phone before P there is nothing to stretch: Q still joins
    // the phones, so the next letter's phone starts there.
    return p.run(
        test(no(in_stream(q, kPhone)), left_at(q), project(kPhone)),
        test(in_stream(at, kPhone), no(same_sync(at, q)), left_at(at), delete_sync(kPhone)),
        action(succeed()));
}

int apply_chi_c_rules(Rulix_This_Struct *self, SV *p, SV *q) {
    return sibilant<L::ph_ch, L::ph_c>(self, p, q);
}
int apply_chi_z_rules(Rulix_This_Struct *self, SV *p, SV *q) {
    return sibilant<L::ph_zh, L::ph_z>(self, p, q);
}
int apply_chi_s_rules(Rulix_This_Struct *self, SV *p, SV *q) {
    return sibilant<L::ph_sh, L::ph_s>(self, p, q);
}
int apply_chi_q_rules(Rulix_This_Struct *self, SV *p, SV *q) {
    return always<L::ph_q>(self, p, q);
}
int apply_chi_j_rules(Rulix_This_Struct *self, SV *p, SV *q) {
    return always<L::ph_j>(self, p, q);
}
int apply_chi_h_rules(Rulix_This_Struct *self, SV *p, SV *q) {
    return always<L::ph_h>(self, p, q);
}
int apply_chi_w_rules(Rulix_This_Struct *self, SV *p, SV *q) {
    return always<L::ph_w>(self, p, q);
}

int apply_chi_n_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kWord});
    Ptr at(p, p_arg), x(p), t(p);
    InOut q(p, q_arg);
    return p.run(
        // The coda ng, before the syllable's end or an erhua.
        test(scan_from(q, kInp),
             lit(L::g),
             scan_position(x),
             opt(pass_char(ct::digit)),
             alt(syllableSync(t), lit(L::r)),
             set(q, x),
             place(at, q, L::ph_ng)),
        // A coda n before the erhua is swallowed by the phone before it.
        test(insideSyllable(at, t),
             call(followed_by_er, q),
             call(del_chi_extra_syncs, at, q),
             succeed()),
        action(place(at, q, L::ph_n)));
}

int apply_chi_y_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kWord});
    Ptr at(p, p_arg), x(p), t(p);
    InOut q(p, q_arg);
    return p.run(
        // yu closed by its tone: the glide, then u-umlaut from the u family.
        test(scan_from(q, kInp),
             lit(L::u),
             pass_char(ct::digit),
             syllableSync(t),
             place(at, q, L::ph_yu)),
        test(scan_from(q, kInp), lit(L::un), place(at, q, L::ph_yu)),
        // yue, yuan: the glide over both letters.
        test(takes(q, x, L::u), place(at, q, L::ph_yu)),
        action(place(at, q, L::ph_y)));
}

int apply_chi_a_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kSyll});
    Ptr at(p, p_arg), x(p);
    InOut q(p, q_arg);
    return p.run(test(takes(q, x, L::o), place(at, q, L::ph_ao)),
                 test(scan_from(q, kInp),
                      lit(L::i),
                      scan_position(x),
                      call(followed_by_er, x),
                      set(q, x),
                      place(at, q, L::ph_a)),
                 test(takes(q, x, L::i), place(at, q, L::ph_ai)),
                 test(scan_from(q, kInp),
                      lit(L::n),
                      scan_position(x),
                      no(lit(L::g)),
                      no(call(followed_by_er, x)),
                      place(at, q, L::ph_an)),
                 action(place(at, q, L::ph_a)));
}

int apply_chi_o_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kSyll});
    Ptr at(p, p_arg), x(p);
    InOut q(p, q_arg);
    return p.run(test(takes(q, x, L::u), place(at, q, L::ph_ou)),
                 test(scan_from(q, kInp), lit(L::ng), place(at, q, L::ph_ong)),
                 action(place(at, q, L::ph_o)));
}

int apply_chi_u_umlaut_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kSyll});
    Ptr at(p, p_arg);
    InOut q(p, q_arg);
    return p.run(test(scan_from(q, kInp), vowelLetter(), place(at, q, L::ph_yu)),
                 action(place(at, q, L::ph_v)));
}

int apply_chi_e_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kSyll});
    Ptr at(p, p_arg), x(p), y(p), t(p);
    InOut q(p, q_arg);
    auto erhua = seq(lit(L::r), opt(lit(L::neutral)), syllableSync(t));
    return p.run(
        // An "er" syllable after a toned one is its erhua: the r's phone,
        // and one syllable from both.
        test(call(digit_before, at),
             scan_from(q, kInp),
             erhua,
             scan_position(x),
             set(q, x),
             commit(range(at, q), insert(L::ph_r), opt(call(delete_syll_from_left, at, t)))),
        test(scan_left_from(at, kInp),
             consonantLetter(),
             scan_from(q, kInp),
             pass_char(ct::digit),
             erhua,
             place(at, q, L::ph_e)),
        test(scan_from(q, kInp), lit(L::r), pass_char(ct::digit), place(at, q, L::ph_schwa)),
        // en, eng: the coda's phone too; an n before the erhua has none.
        test(scan_from(q, kInp),
             lit(L::n),
             scan_position(x),
             alt(seq(lit(L::g),
                     scan_position(y),
                     commit(range(at, q),
                            insert(L::ph_schwa),
                            range(q, y),
                            insert(L::ph_ng),
                            set(q, y))),
                 seq(call(followed_by_er, x),
                     commit(range(at, q),
                            insert(L::ph_schwa),
                            call(del_chi_extra_syncs, q, x),
                            set(q, x))),
                 commit(
                     range(at, q), insert(L::ph_schwa), range(q, x), insert(L::ph_n), set(q, x)))),
        test(phoneBefore(at), alt(lit(L::ph_y), lit(L::ph_yu)), place(at, q, L::ph_ye)),
        test(scan_left_from(at, kInp), lit(L::i), place(at, q, L::ph_ye)),
        test(takes(q, x, L::i), erOr(at, q, L::ph_ei)),
        action(place(at, q, L::ph_e)));
}

int apply_chi_i_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kSyll});
    Ptr at(p, p_arg), x(p), y(p), t(p);
    InOut q(p, q_arg);
    return p.run(
        test(scan_left_from(at, kInp), alt(lit(L::z), lit(L::c), lit(L::s)), erOr(at, q, L::ph_zi)),
        test(scan_left_from(at, kInp),
             alt(lit(L::hz), lit(L::hc), lit(L::hs), lit(L::r)),
             erOr(at, q, L::ph_zhi)),
        test(initialBefore(at, t), takes(q, x, L::u), place(at, q, L::ph_iu)),
        // ui after an initial.
        test(scan_left_from(at, kInp), lit(L::u), consonantLetter(), erOr(at, q, L::ph_ei)),
        // The glide before another vowel of the syllable.
        test(initialBefore(at, t),
             insideSyllable(q, y),
             scan_from(q, kInp),
             vowelLetter(),
             place(at, q, L::ph_y)),
        // in, ing: the coda goes with the i only before the erhua.
        test(scan_from(q, kInp),
             lit(L::n),
             scan_position(x),
             alt(seq(lit(L::g),
                     scan_position(y),
                     call(followed_by_er, y),
                     commit(
                         range(at, q), insert(L::ph_in), range(q, y), insert(L::ph_ng), set(q, y))),
                 seq(no(lit(L::g)),
                     call(followed_by_er, x),
                     commit(range(at, q),
                            insert(L::ph_in),
                            call(del_chi_extra_syncs, q, x),
                            set(q, x))),
                 place(at, q, L::ph_in))),
        action(place(at, q, L::ph_i)));
}

int apply_chi_u_rules(Rulix_This_Struct *self, SV *p_arg, SV *q_arg) {
    Proc p(self, {kSyll});
    Ptr at(p, p_arg), x(p), t(p);
    InOut q(p, q_arg);
    auto afterLorN = seq(scan_left_from(at, kInp), alt(lit(L::l), lit(L::n)));
    return p.run(
        // lue, nue (also written luue): the rounded glide.
        test(afterLorN,
             scan_from(q, kInp),
             opt(lit(L::u)),
             scan_position(x),
             lit(L::e),
             set(q, x),
             place(at, q, L::ph_yu)),
        test(afterLorN, scan_from(q, kInp), alt(lit(L::o), lit(L::a)), place(at, q, L::ph_w)),
        // After x q j y l n, u is u-umlaut.
        test(scan_left_from(at, kInp),
             alt(lit(L::x), lit(L::q), lit(L::j), lit(L::y), lit(L::l), lit(L::n)),
             alt(seq(scan_from(q, kInp),
                     opt(lit(L::u)),
                     opt(lit(L::n)),
                     scan_position(x),
                     call(followed_by_er, x),
                     set(q, x),
                     place(at, q, L::ph_v)),
                 seq(insideSyllable(q, t),
                     scan_from(q, kInp),
                     lit(L::u),
                     scan_position(x),
                     set(q, x),
                     place(at, q, L::ph_v)),
                 seq(scan_from(q, kInp), vowelLetter(), place(at, q, L::ph_yu)),
                 seq(afterLorN,
                     syllableSync(t),
                     alt(seq(scan_from(q, kInp), lit(L::n), place(at, q, L::ph_un)),
                         place(at, q, L::ph_u))),
                 place(at, q, L::ph_v))),
        test(scan_left_from(at, kInp),
             lit(L::w),
             scan_from(q, kInp),
             lit(L::o),
             scan_position(x),
             set(q, x),
             place(at, q, L::ph_o)),
        test(phoneBefore(at),
             phoneClass(val::phone_class::con),
             scan_from(q, kInp),
             lit(L::n),
             place(at, q, L::ph_un)),
        test(scan_from(q, kInp), vowelLetter(), place(at, q, L::ph_w)),
        test(phoneBefore(at), phoneClass(val::phone_class::vow), place(at, q, L::ph_w)),
        action(place(at, q, L::ph_u)));
}

int generate_chi_diaphons(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {kWord});
    Ptr cur(p, w_arg), end(p, w2_arg), q(p);
    auto family = [&](const Lit &letter, Family fn) {
        return seq(lit(letter), opt(call(fn, cur, q)));
    };
    auto direct = [&](const Lit &letter, const Lit &phone) {
        return seq(lit(letter), range(cur, q), opt(insert(phone)));
    };
    return p.run(
        each_token(cur,
                   q,
                   end,
                   tokens_right(kInp),
                   test(scan_from(cur, kInp),
                        once(alt(seq(pass_char(ct::digit), opt(call(del_chi_extra_syncs, cur, q))),
                                 family(L::a, apply_chi_a_rules),
                                 family(L::e, apply_chi_e_rules),
                                 family(L::i, apply_chi_i_rules),
                                 family(L::o, apply_chi_o_rules),
                                 family(L::u, apply_chi_u_rules),
                                 family(L::v, apply_chi_u_umlaut_rules),
                                 family(L::c, apply_chi_c_rules),
                                 family(L::h, apply_chi_h_rules),
                                 family(L::n, apply_chi_n_rules),
                                 family(L::s, apply_chi_s_rules),
                                 family(L::w, apply_chi_w_rules),
                                 family(L::y, apply_chi_y_rules),
                                 family(L::z, apply_chi_z_rules),
                                 family(L::q, apply_chi_q_rules),
                                 family(L::j, apply_chi_j_rules),
                                 direct(L::b, L::ph_b),
                                 direct(L::p, L::ph_p),
                                 direct(L::m, L::ph_m),
                                 direct(L::f, L::ph_f),
                                 direct(L::d, L::ph_d),
                                 direct(L::g, L::ph_g),
                                 direct(L::t, L::ph_t),
                                 direct(L::k, L::ph_k),
                                 direct(L::x, L::ph_x),
                                 direct(L::vv, L::ph_vv),
                                 direct(L::r, L::ph_r),
                                 direct(L::l, L::ph_l)))),
                   // A letter left without a phone inside a syllable: the phone
                   // after it starts where the last one ended.
                   test(in_stream(cur, kPhone),
                        no(in_stream(cur, kSyll)),
                        scan_left_from(cur, kPhone),
                        advance(),
                        left_at(cur),
                        delete_sync(kPhone))),
        action(succeed()));
}
