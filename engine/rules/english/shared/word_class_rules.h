// What the word-class rules ask of a word and its neighbours: a field of
// the word after or before a position (the ordinary start, or the strict
// one that may not leave a phrase boundary), the syncs of that word, a
// word's last morph, and marks over a word. Shared by the word classes,
// the homograph dictionaries and the homograph stress.
#ifndef ENGLISH_SHARED_WORD_CLASS_RULES_H
#define ENGLISH_SHARED_WORD_CLASS_RULES_H

#include <initializer_list>

#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "affix_rules.h"

namespace english_word_classes {

using english_affix::kInp;
using english_affix::kMorph;
using english_affix::kWord;
constexpr int kPhrase = stm::inton_phr;
namespace wc = val::word_category;
namespace wsub = val::word_subcat;
namespace wn = val::word_number;
namespace wk = val::word_contrac;
namespace mt = val::morph_type;
namespace st = dict_no::set;

// The next token of the scan (a word) has the value in the field.
inline auto cat(int v) {
    return rk::field_is(kWord, fld::word::category, v);
}
inline auto sub(int v) {
    return rk::field_is(kWord, fld::word::subcat, v);
}
inline auto num(int v) {
    return rk::field_is(kWord, fld::word::number, v);
}
inline auto contr(int v) {
    return rk::field_is(kWord, fld::word::contrac, v);
}
// One of the categories (subcategories).
inline auto catIn(std::initializer_list<int> vs) {
    return rk::field_in(kWord, fld::word::category, vs);
}
inline auto subIn(std::initializer_list<int> vs) {
    return rk::field_in(kWord, fld::word::subcat, vs);
}

// A scan on the word stream toward the word after (before) p; `strict`
// may not even leave p when it is a phrase boundary.
inline auto toNext(VarStruct *p, bool strict = false) {
    return strict ? rk::scan_from_fenced(p, kWord) : rk::scan_from(p, kWord);
}
inline auto toPrev(VarStruct *p, bool strict = false) {
    return strict ? rk::scan_left_from_fenced(p, kWord) : rk::scan_left_from(p, kWord);
}
// l, r := the syncs of the word after (before) p, reached by a scan.
inline auto nextWord(VarStruct *p, VarStruct *l, VarStruct *r, bool strict = false) {
    return rk::seq(toNext(p, strict),
                   rk::pass_token(),
                   rk::scan_position(r),
                   rk::prev_token(r, kWord, l, nullptr));
}
inline auto prevWord(VarStruct *p, VarStruct *l, VarStruct *r, bool strict = false) {
    return rk::seq(toPrev(p, strict),
                   rk::pass_token(),
                   rk::scan_position(l),
                   rk::next_token(l, kWord, nullptr, r));
}
// Words of the categories passed over (the longest run, never given back).
inline auto skipCats(std::initializer_list<int> vs) {
    return rk::greedy(0, rk::seq(catIn(vs), rk::pass_token()));
}
inline auto skipAdvNot() {
    return skipCats({wc::adv, wc::not_});
}
// Adjectives, each perhaps after one adverb, as far as they go.
inline auto adjectiveRun() {
    return rk::greedy(
        0, rk::seq(rk::opt(cat(wc::adv), rk::pass_token()), cat(wc::adj), rk::pass_token()));
}

// The morph that ends at r (begins at l) is of the type.
inline auto lastMorph(VarStruct *r, int type) {
    return rk::seq(rk::scan_left_from(r, kMorph), rk::field_is(kMorph, fld::morph::type, type));
}
inline auto morphAfter(VarStruct *l, int type) {
    return rk::seq(rk::scan_from(l, kMorph), rk::field_is(kMorph, fld::morph::type, type));
}

// A phrase boundary at p, across the gap on the word stream (t: a copy).
inline auto atBoundary(VarStruct *p, VarStruct *t) {
    return rk::seq(rk::set(t, p), rk::position_sync(t, kWord, kPhrase));
}

// Marks over the word l .. r.
inline auto markOn(VarStruct *l, VarStruct *r, int field, int v) {
    return rk::seq(rk::range(l, r), rk::mark(kWord, field, v));
}
// The word l .. r is a member of the set; spelled exactly the literal.
inline auto member(VarStruct *l, VarStruct *r, int set) {
    return english_affix::inSpan(l, r, set);
}
inline auto exactly(VarStruct *l, VarStruct *r, VarStruct *t, const rk::Lit &lit) {
    return english_affix::reads(l, r, t, lit);
}
// The characters that end at r spell the literal (a mark among them:
// 's); x := where they begin.
inline auto endsWith(VarStruct *r, VarStruct *x, VarStruct *t, const rk::Lit &lit) {
    return rk::seq(rk::scan_left_from(r, kInp),
                   rk::many(lit.count, lit.count, rk::pass_token()),
                   rk::scan_position(x),
                   english_affix::reads(x, r, t, lit));
}
// The character before x is a letter (of any class).
inline auto letterBefore(VarStruct *x) {
    return rk::seq(rk::scan_left_from(x, kInp), rk::pass_char(val::inp_character_type::letter));
}
// A vowel letter somewhere left of x (the procedure's fence bounds it).
inline auto vowelSomewhereBefore(VarStruct *x) {
    return rk::seq(rk::scan_left_from(x, kInp),
                   rk::many(0, 254, english_affix::letter()),
                   english_affix::vowel());
}

}  // namespace english_word_classes

#endif
