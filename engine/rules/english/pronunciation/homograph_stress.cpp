// Homograph stress by word class: a root of the homograph stress sets takes
// the stress its class calls for (record as a noun on its first syllable,
// as a verb on its second), the class from the grammar's homograph tests;
// an undecided test takes the set's default. The codes of
// insert_eng_stress: 1 primary on the first syllable, 2 on the second, 3
// primary then secondary, 4 secondary then primary.
#include <mandarin/dict_numbers.h>
#include <rules_english/grammar.h>
#include <rulix/rulekit_scan.h>

#include "stress_rules.h"

using namespace rk;
using namespace english_stress;

namespace {

namespace L = pronunciation::L::homog_stress;

// The right syncs of the root's first two syllables.
auto firstTwo(VarStruct *a1, VarStruct *e1, VarStruct *e2) {
    return seq(syllable_end(a1, e1), syllable_end(e1, e2));
}

}  // namespace

int insert_eng_stress(Rulix_This_Struct *self, SV *, SV *code_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    VarStruct *rs = &g->root_start;
    Short code(p, code_arg), one(p), two(p);
    Ptr e1(p), e2(p);
    auto direct = [](VarStruct *a, VarStruct *b, VarStruct *v) {
        return call(insert_stress, a, b, v);
    };
    return p.run(action(set_i(one, 1), set_i(two, 2)),
                 test(is_eq(code, 1), opt(syllable_end(rs, e1), store(rs, e1, one)), succeed()),
                 test(is_eq(code, 2), opt(firstTwo(rs, e1, e2), store(e1, e2, one)), succeed()),
                 // A refused direct store of 2 fails the procedure.
                 test(is_eq(code, 3),
                      firstTwo(rs, e1, e2),
                      store(rs, e1, one),
                      direct(e1, e2, two),
                      succeed()),
                 test(is_eq(code, 3), fail()),
                 // A refused direct store ends it without the second.
                 test(is_eq(code, 4),
                      firstTwo(rs, e1, e2),
                      opt(direct(rs, e1, two), store(e1, e2, one)),
                      succeed()),
                 action(succeed()));
}

int insert_adj_stress(Rulix_This_Struct *self, SV *, SV *) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr a(p), b(p);
    Short one(p), two(p);
    return p.run(test(scan_left_from(&g->root_end, kPhone),
                      pass_token(),
                      scan_position(b),
                      lit_back(L::FULL),
                      scan_position(a),
                      range(a, b),
                      insert(L::WEAK),
                      set_i(one, 1),
                      set_i(two, 2),
                      call_ignoring(apply_strong_alternation, one, two),
                      succeed()),
                 action(fail()));
}

int multi_stress(Rulix_This_Struct *self, SV *a1_arg, SV *a2_arg) {
    namespace S = dict_no::set;
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr a1(p, a1_arg), a2(p, a2_arg), e1(p);
    Short code(p), zero(p), one(p), two(p);
    auto in = [&](int n) { return in_set_between(a1, a2, n); };
    auto is = [&](VarStruct *pos) { return equal(&g->homog_pos, pos); };
    auto by = [&](auto test) { return call_ignoring(test, a1, a2); };
    auto codeIf = [&](VarStruct *pos, int yes, int otherwise) {
        return alt(seq(is(pos), set_i(code, yes)), set_i(code, otherwise));
    };
    auto stressBy = [&] { return call_ignoring(insert_eng_stress, a1, code); };
    auto strong = [&] { return call_ignoring(apply_strong_alternation, two, zero); };
    auto adjective = [&] { return call_ignoring(insert_adj_stress, a1, a2); };
    return p.run(
        action(set_i(zero, 0), set_i(one, 1), set_i(two, 2)),
        test(in(S::noun_verb_12),
             by(test_noun_verb),
             codeIf(&g->pos_verb, 2, 3),
             stressBy(),
             succeed()),
        test(in(S::noun_verb_10),
             by(test_noun_verb),
             codeIf(&g->pos_verb, 2, 1),
             stressBy(),
             succeed()),
        test(in(S::noun_verb_01),
             by(test_noun_verb),
             codeIf(&g->pos_noun, 3, 2),
             stressBy(),
             succeed()),
        test(in(S::noun_verb_21),
             by(test_noun_verb),
             codeIf(&g->pos_noun, 3, 4),
             stressBy(),
             succeed()),
        test(in(S::noun_verb_100),
             by(test_noun_verb),
             alt(seq(is(&g->pos_verb), strong()),
                 opt(syllable_end(a1, e1), call_ignoring(insert_stress, a1, e1, one))),
             succeed()),
        test(in(S::verb_adj_100),
             by(test_verb_adj),
             alt(seq(is(&g->pos_verb), strong()), adjective()),
             succeed()),
        test(in(S::verb_adj_102),
             by(test_verb_adj),
             alt(seq(is(&g->pos_adj), adjective()), strong()),
             succeed()),
        action(fail()));
}
