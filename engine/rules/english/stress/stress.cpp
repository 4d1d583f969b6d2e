// English lexical stress: every syllable of a word given 1, 2 or 0. A
// one-syllable word keeps its syllable's value (a reduced function word
// gets 0); otherwise the prefixes and the suffix are stressed first, then
// each root: as its notation wrote it, by its dictionary's digit pattern,
// by itself when it has one syllable, else by the root-stress patterns
// (reached through the plug-in table, so that the rules that write them
// fill its entries). A root after a stressed prefix or suffix, or after
// another root, gets 2 where a pattern asks for 1.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <mandarin/rule_trace.h>
#include <rules_english/lexicon.h>
#include <rules_english/stress.h>
#include <rules_universal/plugins.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "chart_tests.h"
#include "english_literals.h"
#include "stress_rules.h"

using namespace rk;
using namespace english_rules;

namespace {

auto isRoot() {
    return morphName(val::morph_name::root);
}
auto vowel() {
    return phoneClass(val::phone_class::vow);
}
auto reduced() {
    return manner(val::phone_manner_of_artic::red);
}
// A vowel that is not reduced, and one that is.
auto fullVowel() {
    return seq(vowel(), no(reduced()));
}
auto reducedVowel() {
    return seq(vowel(), reduced());
}

// A root-stress pattern of the plug-in table (it reads the root's
// variables): holds when the pattern applied.
template <int Which>
auto pattern() {
    return call(callServiceProc<Which>);
}

// The prefix's stressable vowel, between from and the prefix's end to:
// its first full vowel, else the last reduced one. Fails, writing nothing,
// when the prefix has no vowel. (The scan's first step leaves the morph
// sync at from; the prefix's end stops it.)
int prefixVowel(Rulix_This_Struct *self, SV *from_arg, SV *to_arg, SV *start_arg, SV *end_arg) {
    Proc p(self, {kMorph});
    Ptr from(p, from_arg), to(p, to_arg), s(p);
    InOut start(p, start_arg), end(p, end_arg);
    return p.run(test(no_token_between(kPhone, from, to), fail()),
                 test(scan_from(from, kPhone),
                      many(0, -1, seq(no(fullVowel()), pass_token())),
                      scan_position(s),
                      fullVowel(),
                      pass_token(),
                      set(start, s),
                      scan_position(end),
                      succeed()),
                 // many() gives tokens back from the far end: the last one first.
                 test(scan_from(from, kPhone),
                      many(0, -1, pass_token()),
                      scan_position(s),
                      reducedVowel(),
                      pass_token(),
                      set(start, s),
                      scan_position(end),
                      succeed()));
}

// One root: notation stress, a dictionary pattern, one syllable, or the
// root-stress patterns. The root lies between root_start and root_end.
int stressRoot(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    VarStruct *start = &g->root_start, *end = &g->root_end;
    Short one(p);
    return p.run(
        test(scan_from(start, kMorph),
             field_is(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::spr),
             call_ignoring(assign_user_stress, start, end),
             succeed()),
        // A root the closed-class dictionary gave its phones in the category
        // pass: that dictionary's pattern.
        test(is_eq(&g->dict_stress_pattern, 0),
             scan_from(start, kMorph),
             field_is(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict),
             call_ignoring(eng_gramm_cat_pattern, start, end)),
        test(is_ne(&g->dict_stress_pattern, 0),
             call_ignoring(insert_stress_pattern, start, end),
             succeed()),
        action(call_ignoring(set_extrametrical_syll, end),
               call_ignoring(get_numRootSylls, start, end, &g->root_syll_count, &g->last_syll_end),
               set_i(one, 1)),
        // A homograph whose prefix the analysis split off (com + pact):
        // its class stresses the whole, even over a root of one syllable.
        test(is_ne(&g->prefix_count, 0), call(multi_stress, start, end), succeed()),
        test(is_eq(&g->root_syll_count, 1),
             call(insert_stressval, start, &g->last_syll_end, one),
             succeed()),
        action(call_ignoring(assign_root_stress, start, end), succeed()));
}

}  // namespace

int assign_eng_stress(Rulix_This_Struct *self, SV *left_arg, SV *right_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr left(p, left_arg), right(p, right_arg), cur(p, left_arg), next(p);
    Short level(p), zero(p);
    return p.run(
        // One syllable: a reduced word is unstressed unless it ends its
        // intonation phrase.
        test(is_eq(&g->syll_count, 1),
             opt(scan_from(left, kWord),
                 read_field(kWord, fld::word::stress_level, level),
                 is_lt(level, 0),
                 no(in_stream(right, stm::inton_phr)),
                 call(insert_stress, left, right, zero)),
             succeed()),
        action(put(&g->root_start, left)),
        test(is_ne(&g->prefix_count, 0), call_ignoring(assign_prefix_stress, left, &g->root_start)),
        test(is_ne(&g->suffix_count, 0), call_ignoring(assign_suffix_stress, right)),
        action(put_i(&g->root_stress_demoted, 0)),
        test(alt(is_eq(&g->prefix_stress_flag, 1), is_eq(&g->suffix_stress_code, 1)),
             put_i(&g->root_stress_demoted, 1)),
        // Every root after the first gets secondary stress for primary.
        each_token(cur,
                   next,
                   right,
                   tokens_right(kMorph),
                   test(scan_from(cur, kMorph),
                        isRoot(),
                        put(&g->root_start, cur),
                        put(&g->root_end, next),
                        traced(kTraceRootStress, call_ignoring(stressRoot)),
                        put_i(&g->root_stress_demoted, 1))),
        action(succeed()));
}

int set_extrametrical_syll(Rulix_This_Struct *self, SV *r_arg) {
    namespace L = english::L::set_extrametrical_syll;
    Proc p(self, {kWord});
    InOut r(p, r_arg);
    Ptr ending(p);
    return p.run(test(scan_left_from(r, kInp),
                      pass_token(),
                      pass_token(),
                      scan_position(ending),
                      scan_from(ending, kInp),
                      lit(L::le),
                      at_end(r),
                      scan_left_from(ending, kInp),
                      lit(L::b),
                      alt(lit(L::a), lit(L::i)),
                      set(r, ending),
                      succeed()));
}

int assign_prefix_stress(Rulix_This_Struct *self, SV *p_arg, SV *r_arg) {
    namespace L = english::L::assign_prefix_stress;
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr cur(p, p_arg), curEnd(p, p_arg), x(p), vowelEnd(p);
    Out r(p, r_arg);
    Short i(p), value(p), found(p);
    VarStruct *vowelStart = &g->stress_vowel_start;
    auto inSet = [&](int n) { return seq(range(cur, &g->root_end), in_set(n, kInp)); };
    return p.run(
        test(scan_from(cur, kMorph),
             many(0, -1, seq(no(isRoot()), pass_token())),
             isRoot(),
             pass_token(),
             scan_position(x),
             put(&g->root_end, x)),
        for_(i,
             1,
             &g->prefix_count,
             1,
             or_break(scan_from(cur, kMorph), pass_token(), scan_position(curEnd)),
             action(set_i(found, 0), set_i(value, 2)),
             test(call(prefixVowel, cur, curEnd, vowelStart, vowelEnd), set_i(found, 1)),
             test(scan_from(cur, kInp),
                  alt(lit(L::by), lit(L::fore)),
                  at_end(curEnd),
                  set_i(value, 1)),
             test(is_eq(found, 1), scan_from(vowelStart, kPhone), reduced(), set_i(value, 0)),
             test(is_eq(found, 1),
                  scan_from(vowelStart, kPhone),
                  no(reduced()),
                  alt(seq(inSet(dict_no::set::prefix_1stress_nouns), set_i(value, 1)),
                      seq(inSet(dict_no::set::prefix_1stress_other), set_i(value, 1)),
                      seq(inSet(dict_no::set::prefix_2stress), set_i(value, 2)))),
             test(is_eq(value, 1), put_i(&g->prefix_stress_flag, 1)),
             // A prefix without a vowel keeps no stress: the vowel found for
             // an earlier one is not its own.
             test(is_eq(found, 1), call(insert_stress, vowelStart, vowelEnd, value)),
             action(set(cur, curEnd))),
        action(set(r, curEnd), succeed()));
}

int assign_suffix_stress(Rulix_This_Struct *self, SV *e_arg) {
    namespace L = english::L::assign_suffix_stress;
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr e(p, e_arg), start(p), x(p), vs(p), ve(p);
    VarStruct *code = &g->suffix_stress_code;
    auto endsMorph = seq(scan_position(x), position_sync(x, kInp, kMorph));
    return p.run(test(scan_left_from(e, kMorph),
                      many(0, -1, seq(no(isRoot()), pass_token())),
                      isRoot(),
                      scan_position(start)),
                 test(no(not_null(start)), fail()),
                 test(is_eq(code, 0),
                      scan_from(start, kInp),
                      lit(L::ee),
                      alt(endsMorph, seq(lit(L::r), endsMorph)),
                      put_i(code, 1)),
                 test(is_eq(code, 0),
                      scan_from(start, kInp),
                      lit(L::i),
                      alt(lit(L::z), lit(L::s)),
                      lit(L::e),
                      endsMorph,
                      put_i(code, 2)),
                 test(is_eq(code, 0), fail()),
                 // A suffix without a full vowel is left unstressed.
                 test(scan_from(start, kPhone),
                      many(0, -1, seq(no(fullVowel()), pass_token())),
                      scan_position(vs),
                      fullVowel(),
                      pass_token(),
                      scan_position(ve),
                      put(&g->stress_vowel_start, vs),
                      put(&g->stress_vowel_end, ve),
                      call(insert_stress, vs, ve, code),
                      succeed()),
                 action(fail()));
}

int assign_root_stress(Rulix_This_Struct *self, SV *s_arg, SV *e_arg) {
    Proc p(self, {kWord});
    Ptr s(p, s_arg), e(p, e_arg);
    return p.run(
        test(call(callServiceProc<svc::exceptional_stress_from_dict, VarStruct, VarStruct>, s, e),
             succeed()),
        // The first pattern that applies; the default's answer does not
        // matter.
        test(alt(pattern<svc::apply_spanish_stress>(),
                 pattern<svc::penult_one_two_longalt>(),
                 pattern<svc::final_one>(),
                 pattern<svc::penult_one>(),
                 pattern<svc::final_two>(),
                 pattern<svc::antepenult_one>(),
                 pattern<svc::penult_two>(),
                 pattern<svc::special_cases>(),
                 call_ignoring(callServiceProc<svc::default_stress>))),
        action(call_ignoring(callServiceProc<svc::two_stress_begin, VarStruct>, s), succeed()));
}

int insert_stressval(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *v_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr a(p, a_arg), b(p, b_arg);
    Short v(p, v_arg);
    return p.run(test(is_eq(&g->root_stress_demoted, 1),
                      set_i(v, 2),
                      call(insert_stress, a, b, v),
                      succeed()),
                 test(call(insert_stress, a, b, v), succeed()));
}
