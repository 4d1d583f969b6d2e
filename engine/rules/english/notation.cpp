// The English phonetic notation: a notation symbol read into its phone,
// and the phones written back (sprout), or as the enhanced text's phone
// names (consprout). The symbols are the phone names, so what is written
// reads back as the same phones (english.lit lists them).
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_sprout.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rules_universal/spr_streams.h>

#include "english_literals.h"

using namespace rk;

namespace {

namespace L = english::L::notation;
namespace F = english::F::notation;

using spr_streams::kInp;
using spr_streams::kPhone;
using spr_streams::kSprout;
using spr_streams::kSyll;
constexpr int kConsprout = spr_streams::kCon;

// The phone each row of the symbol table reads (by row, from 1); the
// syllabic n and m rows make theirs apart.
constexpr const Lit *kRowPhones[] = {
    nullptr,     &L::phone_i, &L::phone_I, &L::phone_e, &L::phone_E, &L::phone_R, &L::phone_F,
    &L::phone_A, &L::phone_H, &L::phone_a, &L::phone_u, &L::phone_U, &L::phone_o, &L::phone_c,
    &L::phone_X, &L::phone_x, &L::phone_Y, &L::phone_W, &L::phone_O, &L::phone_p, &L::phone_b,
    &L::phone_t, nullptr,     nullptr,     &L::phone_d, &L::phone_k, &L::phone_g, &L::phone_u_qm,
    &L::phone_f, &L::phone_v, &L::phone_T, &L::phone_D, &L::phone_s, &L::phone_z, &L::phone_S,
    &L::phone_Z, &L::phone_C, &L::phone_J, &L::phone_h, &L::phone_m, &L::phone_n, &L::phone_G,
    &L::phone_l, &L::phone_r, &L::phone_y, &L::phone_w};
constexpr int kRows = static_cast<int>(sizeof kRowPhones / sizeof kRowPhones[0]) - 1;
static_assert(kRows == 45, "one phone per row of the symbol table");
// Rows of General American alone (the flap F and the r-coloured R), and
// the syllabic n and m.
constexpr int kRowR = 5, kRowF = 6, kRowN = 22, kRowM = 23;

// The pairs of notation pairs, and the syllabic nasals, as written.
constexpr const char *kPairTexts[] = {"C", "J", "Y", "W", "O"};
constexpr int kFirstDiphthong = 2;

const Lit &rowPhone(const VarStruct *row) {
    const int r = row->sval;
    return *kRowPhones[r > 0 && r <= kRows && kRowPhones[r] ? r : 1];
}

// The phone at p is the nasal `name` made a vowel by the notation.
auto syllabicNasal(VarStruct *p, VarStruct *name, VarStruct *cls, int nasal) {
    return seq(field_at(p, kPhone, fld::phone::name, name),
               is_eq(name, nasal),
               field_at(p, kPhone, fld::phone::class_, cls),
               is_eq(cls, val::phone_class::vow));
}

// What stands at from in the notation: a pair as one symbol, a syllabic
// nasal, else each phone's name; to moves past it.
template <int File>
int print_eng_phones(Rulix_This_Struct *self, VarStruct *from_arg, VarStruct *to_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg), mid(p), after(p);
    InOut to(p, to_arg);
    Short k(p), name(p), cls(p);
    return p.run(
        // A pair inside one syllable; a diphthong's second phone its offglide.
        test(scan_from(from, kPhone),
             pass_token(),
             scan_position(mid),
             scan_from(from, kPhone),
             first_match(F::pairs, k),
             scan_position(after),
             no(position_sync(mid, kPhone, kSyll)),
             // The speech passes leave more phone syncs at a place: the
             // second phone's token is right of the place's last one.
             alt(is_lt(k, kFirstDiphthong),
                 seq(settle(mid, kPhone),
                     field_at(mid, kPhone, fld::phone::class_, cls),
                     is_eq(cls, val::phone_class::glide))),
             set(to, after),
             print_choice(File, kPairTexts, k),
             succeed()),
        test(syllabicNasal(from, name, cls, val::phone_name::n),
             print_text(File, L::text_N),
             succeed()),
        test(syllabicNasal(from, name, cls, val::phone_name::m),
             print_text(File, L::text_M),
             succeed()),
        test(range(from, to), print_between(File, kPhone, fld::phone::name)),
        action(succeed()));
}

}  // namespace

int insert_eng_spr_phone(Rulix_This_Struct *self, VarStruct *from_arg, VarStruct *to_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr from(p, from_arg), to(p, to_arg), x(p);
    Short row(p);
    Token nasal(p, kPhone);
    auto place = [&] { return seq(left_at(from), project(kPhone), left_at(to), project(kPhone)); };
    auto syllabic = [&](int name) {
        return seq(name_token(nasal, static_cast<int16_t>(name)),
                   put_var_field(nasal, kPhone, fld::phone::sonority, val::phone_sonority::son),
                   put_var_field(nasal, kPhone, fld::phone::class_, val::phone_class::vow),
                   place(),
                   range(from, to),
                   insert(kPhone, nasal.v()));
    };
    return p.run(
        // One symbol from `from` to `to` exactly.
        test(scan_from(from, kInp),
             first_match(F::symbols, row),
             scan_position(x),
             same_position(x, to, kInp),
             no(seq(alt(is_eq(row, kRowR), is_eq(row, kRowF)),
                    no(equal(&g.current_dialect, &g.dialect_ga)))),
             alt(seq(is_eq(row, kRowN), syllabic(val::phone_name::n)),
                 seq(is_eq(row, kRowM), syllabic(val::phone_name::m)),
                 seq(place(), range(from, to), made([&] { return insert(rowPhone(row.v())); }))),
             succeed()),
        action(fail()));
}

int print_eng_SPR(Rulix_This_Struct *self, VarStruct *from_arg, VarStruct *to_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg);
    InOut to(p, to_arg);
    Short after(p);
    return p.run(test(field_at(from, kPhone, fld::phone::after, after),
                      is_eq(after, val::phone_after::h),
                      print_text(kSprout, L::text_h)),
                 action(call(print_eng_phones<kSprout>, from, to), succeed()));
}

int print_eng_espr_phone(Rulix_This_Struct *self, VarStruct *from_arg, VarStruct *to_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg);
    InOut to(p, to_arg);
    return p.run(action(call(print_eng_phones<kConsprout>, from, to), succeed()));
}
