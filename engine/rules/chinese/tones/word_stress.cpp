// Chinese word stress: a digit per syllable from the word's own pattern or
// a default by its syllable count, and the word's stress level from its
// category and its neighbours.
#include <rules_chinese/tones.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_time.h>

#include "chinese_literals.h"
#include "word_rules.h"

using namespace rk;
using namespace chinese_rules;

namespace {

namespace L = chinese::L::stress;

constexpr int kInp = stm::inp;
constexpr int kPhone = stm::phone;
constexpr int kSyll = stm::syllable;
constexpr int kWord = stm::word;

// Default patterns by syllable count (first syllable's digit leftmost):
// the last syllable strongest, the first next, weak and strong alternating
// between; beyond eight syllables none.
constexpr int32_t kDefaultPattern[] = {0, 1, 31, 231, 2321, 23231, 232321, 2323231, 23232321};
// Verb-object and similar words: the first syllable carries the stress.
constexpr int32_t kObjectPattern[] = {0, 0, 10, 100, 1200, 12200};

// A pattern the 16-bit field cut is no pattern: negative, or a digit
// above 3.
int32_t usablePattern(int32_t v) {
    if (v < 0) return 0;
    for (int32_t r = v; r > 0; r /= 10)
        if (r % 10 > 3) return 0;
    return v;
}

auto category(int c) {
    return field_is(kWord, fld::word::category, c);
}
auto subcat(int c) {
    return field_is(kWord, fld::word::subcat, c);
}

// The word's stress level: the first rule that holds.
int chi_word_level(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg, SV *level_arg) {
    Proc p(self, {});
    Ptr w(p, w_arg), w2(p, w2_arg), t(p);
    OutShort level(p, level_arg);
    namespace C = val::word_category;
    namespace S = val::word_subcat;
    auto self_ = [&] { return scan_from(w, kWord); };
    auto next = [&] { return scan_from(w2, kWord); };
    auto is = [&](int v) { return seq(set_i(level, v), succeed()); };
    return p.run(
        test(self_(),
             subcat(S::be),
             next(),
             alt(category(C::noun), category(C::adj), category(C::adv)),
             is(2)),
        test(next(), subcat(S::dee), is(2)),
        test(self_(),
             alt(category(C::noun), category(C::verb), category(C::adj), category(C::adv)),
             next(),
             subcat(S::de),
             is(2)),
        test(self_(), category(C::par), is(0)),
        test(self_(), category(C::aux), is(1)),
        test(self_(), category(C::conj), no(seq(scan_from(w, kInp), lit(L::conj_stressed))), is(0)),
        test(self_(),
             category(C::pro),
             alt(seq(phraseBoundary(w, t), is(2)),
                 seq(scan_from(w, kPhone), lit(L::weak_pronoun), is(0)),
                 is(1))),
        test(self_(), category(C::quant), is(1)),
        test(self_(), alt(category(C::prep), category(C::tense)), is(1)),
        test(self_(), category(C::adv), is(1)),
        test(self_(), subcat(S::be), no(phraseBoundary(w2, t)), is(1)),
        action(is(2)));
}

}  // namespace

int assign_chi_stress(Rulix_This_Struct *self, SV *w_arg, SV *w2_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), w2(p, w2_arg), s(p), e(p), last(p), t(p);
    Short n(p), own(p), tone(p), level(p), lastTone(p);
    Long pattern(p);
    VarStruct *dict = &g.dict_stress_pattern;
    namespace S = val::word_subcat;
    auto syllablesFromStart = [&] { return set(s, w); };
    return p.run(action(opt(call(count_sylls, w, w2, n)),
                        opt(scan_from(w, kWord), read_field(kWord, fld::word::str_patten, own)),
                        run([&] { dict->value.l = usablePattern(own.value()); })),
                 // The last syllable and its tone.
                 test(scan_left_from(w2, kSyll),
                      read_field(kSyll, fld::syllable::tone, lastTone),
                      pass_token(),
                      scan_position(last)),
                 // No pattern of its own and a toned last syllable: the default, or
                 // the first syllable's for object words; copulas inside a phrase
                 // and particles then lose their stress.
                 test(is_eq(dict, 0),
                      is_ne(lastTone, 0),
                      not_null(last),
                      run([&] {
                          int k = n.value();
                          dict->value.l = k >= 1 && k <= 8 ? kDefaultPattern[k] : 0;
                      }),
                      set_i(pattern, 1)),
                 test(is_eq(pattern, 1),
                      scan_from(w, kWord),
                      alt(subcat(S::objc),
                          subcat(S::aobjw),
                          subcat(S::bobjc),
                          subcat(S::vobjw),
                          subcat(S::nobjw)),
                      run([&] {
                          int k = n.value();
                          if (k >= 2 && k <= 5) dict->value.l = kObjectPattern[k];
                      })),
                 action(opt(call(insert_stress_pattern, w, w2))),
                 test(is_eq(pattern, 1),
                      scan_from(w, kWord),
                      subcat(S::be),
                      no(phraseBoundary(w2, t)),
                      range(last, w2),
                      mark(kSyll, fld::syllable::name, 0)),
                 test(is_eq(pattern, 1),
                      scan_from(w, kWord),
                      category(val::word_category::par),
                      range(w, w2),
                      mark(kSyll, fld::syllable::name, 0)),
                 // The word's level, unless the user gave it.
                 test(scan_from(w, kWord),
                      field_is(kWord, fld::word::annot, val::word_annot::none),
                      call(chi_word_level, w, w2, level),
                      range(w, w2),
                      mark(kWord, fld::word::stress_level, level.v())),
                 // A "qian1" before a "ling2".
                 test(scan_from(w2, kInp),
                      opt(alt(lit(L::blank), lit(L::separator))),
                      lit(L::zero_next),
                      syllablesFromStart(),
                      eachSyllable(s,
                                   e,
                                   w2,
                                   seq(scan_left_from(e, kInp),
                                       lit(L::thousand_rev),
                                       range(s, e),
                                       mark(kSyll, fld::syllable::name, 3)))),
                 // After a decimal point: "bai3fen1".
                 test(is_eq(&g.chi_decimal_point_seen, 1),
                      syllablesFromStart(),
                      eachSyllable(s,
                                   e,
                                   w2,
                                   seq(scan_left_from(e, kInp),
                                       lit(L::percent_rev),
                                       range(s, e),
                                       mark(kSyll, fld::syllable::name, 0),
                                       is_eq(lastTone, 1),
                                       range(last, w2),
                                       mark(kSyll, fld::syllable::name, 2)))),
                 action(succeed()));
}
