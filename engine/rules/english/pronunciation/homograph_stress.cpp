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

// The sections by set. A root the morph analysis split from its prefixes
// (com + pact) is looked up with them, and its stress then counts from the
// word's start, undemoted, the prefix's own stress taken back: the noun's
// first syllable is the prefix's. The stress driver asks for such a root
// before it stresses a root of one syllable alone.
int multi_stress(Rulix_This_Struct *self, SV *a1_arg, SV *a2_arg) {
    namespace S = dict_no::set;
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr a1(p, a1_arg), a2(p, a2_arg), e1(p), driverRoot(p, &g->root_start);
    Short code(p), zero(p), one(p), two(p);
    auto in = [&](int n) {
        return alt(in_set_between(a1, a2, n),
                   seq(is_ne(&g->prefix_count, 0),
                       in_set_between(&g->word_start, a2, n),
                       call_ignoring(insert_stress, &g->word_start, a1, zero),
                       put(&g->root_start, &g->word_start),
                       put(a1, &g->word_start),
                       put_i(&g->root_stress_demoted, 0)));
    };
    // The root's start as the driver set it, given back on success.
    auto done = [&] { return seq(put(&g->root_start, driverRoot), succeed()); };
    auto is = [&](VarStruct *pos) { return equal(&g->homog_pos, pos); };
    auto codeIf = [&](VarStruct *pos, int yes, int otherwise) {
        return alt(seq(is(pos), set_i(code, yes)), set_i(code, otherwise));
    };
    // The root is exactly the literal.
    auto root = [&](const Lit &l) { return seq(scan_from(a1, kInp), lit(l), at_end(a2)); };
    auto strong = [&] { return call_ignoring(apply_strong_alternation, two, zero); };
    auto adjective = [&] { return call_ignoring(insert_adj_stress, a1, a2); };
    // Set, class test, the class that decides, the codes with it and without.
    struct ByCode {
        int set;
        bool verbAdj;
        VarStruct *pos;
        int yes, otherwise;
    };
    const ByCode byCode[] = {
        {S::noun_verb_12, false, &g->pos_verb, 2, 3},
        {S::noun_verb_10, false, &g->pos_verb, 2, 1},
        {S::noun_verb_01, false, &g->pos_noun, 3, 2},
        {S::noun_verb_21, false, &g->pos_noun, 3, 4},
    };
    auto classTest = [&](bool verbAdj) {
        return alt(seq(when([verbAdj] { return verbAdj; }), call_ignoring(test_verb_adj, a1, a2)),
                   call_ignoring(test_noun_verb, a1, a2));
    };
    auto section = [&](const ByCode &c) {
        return test(in(c.set),
                    classTest(c.verbAdj),
                    codeIf(c.pos, c.yes, c.otherwise),
                    call_ignoring(insert_eng_stress, a1, code),
                    done());
    };
    return p.run(  // A derivation's class is not the root's (collector, objective):
                   // only a root alone or inflected is read by its class.
        test(field_at(a2, kMorph, fld::morph::name, code),
             is_eq(code, val::morph_name::suf),
             field_at(a2, kMorph, fld::morph::type, code),
             is_eq(code, val::morph_type::undef),
             fail()),
        action(set_i(zero, 0), set_i(one, 1), set_i(two, 2)),
        section(byCode[0]),
        section(byCode[1]),
        section(byCode[2]),
        section(byCode[3]),
        test(in(S::noun_verb_100),
             classTest(false),
             alt(seq(is(&g->pos_verb), strong()),
                 opt(syllable_end(a1, e1), call_ignoring(insert_stress, a1, e1, one))),
             done()),
        test(in(S::verb_adj_100),
             classTest(true),
             alt(seq(is(&g->pos_verb), strong()), adjective()),
             done()),
        test(in(S::verb_adj_102),
             classTest(true),
             alt(seq(is(&g->pos_adj), adjective()), strong()),
             done()),
        // A root named alone.
        test(root(L::R7),
             classTest(true),
             codeIf(&g->pos_verb, 2, 1),
             call_ignoring(insert_eng_stress, a1, code),
             done()),
        action(fail()));
}
