// Chinese word-category and input-type annotations: the category, sub-
// category and stress pattern of the next word, read into the word token
// it will copy (`word_vals`), and the input type, which is recognised and
// changes nothing.
#include <mandarin/engine_instance.h>
#include <rules_chinese/frontend.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

#include "chinese_literals.h"

using namespace rk;
namespace ct = val::inp_character_type;

namespace {

namespace L = chinese::L::ct_anno;
namespace F = chinese::F::ct_anno;
namespace wc = val::word_category;
namespace ws = val::word_subcat;

constexpr int kInp = stm::inp;

// What a category letter sets, by its number in the category table (1 to
// 15); 0: the foreign letter, which sets word.forgn and keeps the category.
constexpr int16_t kCategory[16] = {0,
                                   wc::adj,
                                   wc::adv,
                                   wc::aux,
                                   wc::conj,
                                   wc::phrase,
                                   wc::intj,
                                   wc::noun,
                                   wc::numb,
                                   wc::omni,
                                   wc::prep,
                                   wc::pro,
                                   wc::quant,
                                   wc::verb,
                                   wc::undet,
                                   0};
// The foreign letter is tested for before kCategory is read, so its 0 entry is a filler that keeps
// the table's length equal to the letter numbers.
constexpr int kForeign = 15;

// The subcategories of each category, in the order of its letter table.
constexpr int16_t kAdj[] = {ws::attr, ws::aobjw, ws::status};
// The second and the fifth letter both give dtime: `gDt and `gDm set the same subcategory, so the
// repeated entry has to stay for the positions to match the letter table.
constexpr int16_t kAdv[] = {ws::degree, ws::dtime, ws::dneg, ws::rep, ws::dtime};
constexpr int16_t kAux[] = {ws::de, ws::dee, ws::oaux, ws::dde, ws::vaux};
constexpr int16_t kPhrase[] = {ws::np, ws::vp, ws::ap, ws::ip};
constexpr int16_t kIntj[] = {ws::inj, ws::exc};
// Position is the only link to the letter table: `gNt gives title, the tenth entry. An entry added
// in the middle of one table alone would shift the meaning of every letter after it.
constexpr int16_t kNoun[] = {ws::ani,
                             ws::abs,
                             ws::con,
                             ws::dirn,
                             ws::nobjw,
                             ws::fname,
                             ws::place,
                             ws::human,
                             ws::nobjs,
                             ws::title,
                             ws::mat,
                             ws::ffname,
                             ws::prop,
                             ws::abb,
                             ws::veg,
                             ws::cat};
// nq stands here and in kQuant too, so the subcategory alone does not tell a number from a
// quantifier; it is read together with the category.
constexpr int16_t kNumb[] = {ws::digit, ws::nq};
constexpr int16_t kPro[] = {ws::pman, ws::pque, ws::pref};
constexpr int16_t kQuant[] = {ws::nq, ws::vq, ws::tq};
constexpr int16_t kVerb[] = {
    ws::act, ws::beh, ws::vobjw, ws::dirv, ws::vobjs, ws::link, ws::nv, ws::vaux};

// Under category number c, the letter at l found in the category's table:
// value := the subcategory it names.
template <size_t N>
auto subcategory(Short &cat, int c, VarStruct *l, const FirstMatch &table,
                 const int16_t (&values)[N], Short &index, Short &value) {
    // The category test comes first, so a letter is looked up only in its own category's table:
    // `gRi is category 11, index 1, hence pque. A letter the table lacks leaves the subcategory
    // field unwritten.
    return seq(is_eq(cat, c),
               scan_from(l, kInp),
               first_match(table, index),
               run([&index, &value, &values] {
                   // The index is read when the step runs, not when the pattern is built, since
                   // the match before it has yet to fill it. The captures therefore refer to the
                   // caller's variables.
                   int i = index.value();
                   // A letter table longer than its value array gives ws::non for the extra
                   // letters instead of a read past the array's end.
                   value.v()->sval = i >= 0 && i < static_cast<int>(N)
                                         ? values[i]
                                         : static_cast<int16_t>(ws::non);
               }));
}

}  // namespace

// Reads from the category letter at a: first category and subcategory, then the digits, and moves
// b past what it took. Fields go straight into the next word's values and only those the
// annotation names are written, which is how `gNa followed by `gF stays a noun and becomes foreign
// as well.
int chi_word_cat_anno(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // All three start at a: l is the letter being looked up, r the end of the letters read so far,
    // and d the end of the digits.
    Ptr a(p, a_arg), l(p, a_arg), r(p, a_arg), d(p);
    InOut b(p, b_arg);
    // cat still at 0 after the letter lookup is what marks an annotation without a category.
    Short cat(p), index(p), value(p);
    VarStruct *word = &g.word_vals.var;
    // r passes the first token whatever it is, before any lookup. That is why `g213 gives the
    // pattern 31: the 2 is taken as the category character and only 13 is read as digits.
    return p.run(test(scan_from(a, kInp), pass_token(), search(r)),
                 // The category letter.
                 test(scan_from(l, kInp),
                      first_match(F::category, cat),
                      set(l, r),
                      alt(seq(is_eq(cat, kForeign),
                              put_field_to(word, fld::word::forgn, val::word_forgn::yes)),
                          seq(run([&] { value.v()->sval = kCategory[cat.value()]; }),
                              put_field(word, fld::word::category, value))),
                      // A letter after it is passed over, a subcategory of the
                      // category or not.
                      opt(scan_from(l, kInp), char_is(ct::letter), pass_token(), search(r)),
                      opt(alt(subcategory(cat, 1, l, F::sub_adj, kAdj, index, value),
                              subcategory(cat, 2, l, F::sub_adv, kAdv, index, value),
                              subcategory(cat, 3, l, F::sub_aux, kAux, index, value),
                              subcategory(cat, 5, l, F::sub_phrase, kPhrase, index, value),
                              subcategory(cat, 6, l, F::sub_intj, kIntj, index, value),
                              subcategory(cat, 7, l, F::sub_noun, kNoun, index, value),
                              subcategory(cat, 8, l, F::sub_numb, kNumb, index, value),
                              subcategory(cat, 11, l, F::sub_pro, kPro, index, value),
                              subcategory(cat, 12, l, F::sub_quant, kQuant, index, value),
                              subcategory(cat, 13, l, F::sub_verb, kVerb, index, value)),
                          put_field(word, fld::word::subcat, value))),
                 // No category: a run of letters is passed over.
                 test(is_eq(cat, 0),
                      scan_from(a, kInp),
                      greedy(1, seq(char_is(ct::letter), pass_token())),
                      search(r)),
                 // The stress pattern, 1 and 3 exchanged, cut to the field's 16 bits.
                 action(set(b, r)),
                 test(scan_from(r, kInp),
                      greedy(1, seq(char_is(ct::digit), pass_token())),
                      search(d),
                      call(string_to_reversed_number, r, d, &g.chi_anno_number),
                      put_field(word, fld::word::str_patten, &g.chi_anno_number),
                      set(b, d)),
                 action(succeed()));
}

// Walks from the end back to the start, adding each digit times its power of ten, so the number
// keeps the written order and only 1 and 3 change places: 213 adds 1, 30 and 200 and gives 231. An
// empty stretch adds nothing.
int string_to_reversed_number(Rulix_This_Struct *self, SV *start_arg, SV *end_arg, SV *n_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), cur(p, end_arg);
    OutLong n(p, n_arg);
    Long mult(p);
    Short digit(p);
    // A character that is no digit counts as the digit before it.
    return p.run(action(put_l(mult, 1)),
                 while_(not_equal(cur, start),
                        action(opt(call(token_to_digit, cur, digit))),
                        action(run([&] {
                            uint32_t v = static_cast<uint32_t>(digit.value());
                            // One expression decides both ways at once; two separate assignments
                            // would turn a 3 into 1 and then back into 3.
                            v = v == 3 ? 1 : v == 1 ? 3 : v;
                            // The sum is unsigned because a long pattern may pass 32 bits, and
                            // signed overflow is undefined. The caller's field cuts further:
                            // 21212123 becomes 23232321 here and 32577 in 16 bits.
                            n.v()->value.l =
                                static_cast<int32_t>(static_cast<uint32_t>(n.value()) +
                                                     v * static_cast<uint32_t>(mult.value()));
                            // The power grows on each pass, also for a character that gave no
                            // digit of its own, so every character takes up one decimal place.
                            mult.v()->value.l =
                                static_cast<int32_t>(static_cast<uint32_t>(mult.value()) * 10u);
                        })),
                        // The cursor stops where it cannot move left.
                        or_break(scan_left_from(cur, kInp), pass_token(), scan_position(cur))),
                 action(succeed()));
}

// Fails when the input-type letter is not at b; from there on it accepts or spells out. Accepted
// means that letter and one type letter ending exactly at e: `ip passes, while `i, `iz and `ipc
// are spelled out from a, the mark included.
int input_type_anno(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *e_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), x(p);
    InOut e(p, e_arg);
    // This check has to stand first: without it the last step would spell out annotations of other
    // kinds.
    return p.run(test(no(seq(scan_from(b, kInp), lit(L::input_type))), fail()),
                 test(scan_from(b, kInp),
                      lit(L::input_type),
                      alt(lit(L::pinyin), lit(L::characters)),
                      search(x),
                      same_position(x, e, kInp),
                      succeed()),
                 action(call(spell_out_anno, a, e), succeed()));
}
