// The literal a report learns: the last one matched in the statement with
// which the traced procedure succeeded, by the name its file gives it; and
// the generated name table behind it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "kit_toys_literals.h"
#include "rulekit_toys.h"

namespace {

using namespace rk;
namespace L = toylit::L;
namespace T = toylit::L::trace;

// What the report saw: the statement (or rule) and the literal.
struct Seen : RulixRuleTrace {
    std::string got;
    static void record(RulixRuleTrace *t, Rulix_This_Struct *, int32_t) {
        const LitName n = litName(t->lit);
        std::string lit = t->lit ? std::string(n.scope) + "." + n.label : "none";
        static_cast<Seen *>(t)->got =
            (t->rules ? "rule " + std::to_string(t->rule) : "stmt " + std::to_string(t->stmt)) +
            " " + lit;
    }
};

// A callee that matches a literal of its own.
int matchesA(Rulix_This_Struct *self, VarStruct *start) {
    Proc p(self, {});
    Ptr s(p, start);
    return p.run(test(scan_from(s, stm::inp), lit(L::toy::a), succeed()));
}

TEST(KitTrace, NamesTheLiteralThatDecided) {
    toys::Chart c;  // inp: a b a b a b a b c d
    VarStruct *start = &c.start, *end = &c.end;
    using Body = std::function<int(Proc &, Ptr &)>;
    struct Case {
        const char *what;
        Body body;
        const char *got;
    } cases[] = {
        {"the last of the statement, not the first",
         [](Proc &p, Ptr &s) {
             return p.run(test(scan_from(s, stm::inp), lit(T::T1), lit(L::toy::a), succeed()));
         },
         "stmt 1 toy.a"},
        {"a literal of a statement that failed decided nothing",
         [](Proc &p, Ptr &s) {
             return p.run(test(scan_from(s, stm::inp), lit(T::T1), lit(T::T2), succeed()),
                          test(scan_from(s, stm::inp), succeed()));
         },
         "stmt 2 none"},
        {"the statement after a failed one names its own",
         [](Proc &p, Ptr &s) {
             return p.run(test(scan_from(s, stm::inp), lit(T::T2), succeed()),
                          test(scan_from(s, stm::inp), lit(T::T1), succeed()));
         },
         "stmt 2 trace.T1"},
        // Rule 1 matched a and then failed: the literal before the list
        // is the one that stands.
        {"a failed rule's literal is taken back",
         [](Proc &p, Ptr &s) {
             return p.run(test(
                 scan_from(s, stm::inp),
                 lit(T::T1),
                 rules(seq(lit(L::toy::a), when([] { return false; })), when([] { return true; })),
                 succeed()));
         },
         "rule 2 trace.T1"},
        // The statement after the list ends the procedure; the rule
        // decided.
        {"the rule that held names its literal",
         [](Proc &p, Ptr &s) {
             return p.run(test(scan_from(s, stm::inp),
                               rules(seq(lit(T::T2)), seq(lit(T::T1), lit(L::toy::a)))),
                          action(succeed()));
         },
         "rule 2 toy.a"},
        {"no rule held: the closing statement's own",
         [](Proc &p, Ptr &s) {
             return p.run(
                 test(scan_from(s, stm::inp),
                      rules(lit(T::T2), seq(lit(T::T1), lit(T::T1), lit(T::T1), lit(T::T2)))),
                 test(scan_from(s, stm::inp), lit(L::toy::a), succeed()));
         },
         "rule 0 toy.a"},
        {"a callee's literal is its own",
         [start](Proc &p, Ptr &s) {
             return p.run(
                 test(scan_from(s, stm::inp), lit(T::T1), call(matchesA, start), succeed()));
         },
         "stmt 1 trace.T1"},
        {"a first-match table names the entry that matched",
         [](Proc &p, Ptr &s) {
             return p.run(test(scan_from(s, stm::inp),
                               lit(L::toy::a),
                               first_match(toylit::F::toy::after_a),
                               succeed()));
         },
         "stmt 1 toy.b"},
        {"read backwards from the end",
         [end](Proc &p, Ptr &) {
             Ptr e(p, end);
             return p.run(test(scan_left_from(e, stm::inp), lit_back(T::T2), succeed()));
         },
         "stmt 1 trace.T2"},
        {"found along the scan",
         [](Proc &p, Ptr &s) {
             return p.run(test(scan_from(s, stm::inp), find(T::T2), succeed()));
         },
         "stmt 1 trace.T2"},
    };
    Seen seen;
    seen.step = &Seen::record;
    c.rx->ccode->rule_trace = &seen;
    for (const Case &k : cases) {
        seen.got.clear();
        auto traced_one = [&](Rulix_This_Struct *self) {
            Proc p(self, {});
            Ptr s(p, start);
            return k.body(p, s);
        };
        auto caller = [&](Rulix_This_Struct *self) {
            Proc p(self, {});
            return p.run(action(traced('x', call_ignoring(traced_one)), succeed()));
        };
        EXPECT_EQ(caller(c.rx), 0) << k.what;
        EXPECT_EQ(seen.got, k.got) << k.what;
        EXPECT_EQ(seen.depth, 0) << k.what;
    }
    c.rx->ccode->rule_trace = nullptr;
}

// Each literal reaches the scope, label and text its file gives it, a
// scope's literals the one name of their scope; a first-match entry is the
// same literal; one made in code has none.
TEST(KitTrace, NameTable) {
    struct Row {
        const Lit &lit;
        const char *scope, *label, *text;
    } rows[] = {
        {L::toy::ab, "toy", "ab", "ab"},
        {L::toy::b, "toy", "b", "b"},
        {T::T1, "trace", "T1", "ab"},
        {L::words::D_at, "words", "D_at", "D @"},
        {L::numbers::N1, "numbers", "N1", "250 -3 0"},
        {T::T3, "trace", "T3", "\\\"\\x1F\\\\"},
    };
    for (const Row &r : rows) {
        const LitName n = litName(r.lit.names());
        ASSERT_NE(n.scope, nullptr) << r.label;
        EXPECT_STREQ(n.scope, r.scope);
        EXPECT_STREQ(n.label, r.label);
        EXPECT_STREQ(n.text, r.text) << r.label;
    }
    EXPECT_EQ(litName(L::toy::ab.names()).scope, litName(L::toy::b.names()).scope);
    EXPECT_EQ(toylit::F::toy::after_a.entries[1].names(), L::toy::b.names());
    static const uint8_t bytes[] = {199, 1};
    const Lit made{0, stm::inp, 1, bytes, 199};
    EXPECT_EQ(made.names(), nullptr);
    EXPECT_EQ(litName(made.names()).label, nullptr);
}

}  // namespace
