// The kit's token elements over a fixture chart: characters by code,
// token runs by a field, look-ahead that leaves the scan in place, the
// place tests, find, and the field of a token variable.
#include <gtest/gtest.h>

#include <functional>

#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_tokens.h>

#include "chart_test_util.h"
#include "kit_toys_literals.h"
#include "rulekit_toys.h"

namespace {

using namespace rk;
namespace L = toylit::L;

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

// inp: a , b c d 1 between L and R; the letters typed letter, 1 a digit.
struct Tokens : TestChart {
    std::vector<RObj> in;
    VarStruct left{};
    Tokens() {
        in = fill(stm::inp, {ch('a'), ch(','), ch('b'), ch('c'), ch('d'), ch('1')});
        for (size_t i : {0, 2, 3, 4})
            rulixPutField(stm::inp,
                          fld::inp::character_type,
                          TFLDS(rxRightOf(rx, in[i], stm::inp)),
                          val::inp_character_type::letter);
        rulixPutField(stm::inp,
                      fld::inp::character_type,
                      TFLDS(rxRightOf(rx, in[5], stm::inp)),
                      val::inp_character_type::digit);
        left = ptr(L());
    }
    static VarStruct ptr(RObj x) {
        VarStruct v{};
        v.kind = VK_POINTER;
        v.value.p = rxAddr(x);
        return v;
    }
    RObj scanSync() const { return rx->ccode->scan.sync; }
};

TEST(KitTokens, SymbolsAndRuns) {
    Tokens k;
    struct Case {
        const char *what;
        std::function<int(Proc &, Ptr &, RObj &)> body;
        int result;
        int at;  // where the scan stands after, as an index of in
    };
    auto at = [&](RObj &where) { return run([&] { where = k.scanSync(); }); };
    const Case cases[] = {
        {"one of the codes",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(test(
                 scan_from(s, stm::inp), sym_in(stm::inp, {ch('x'), ch('a')}), at(w), succeed()));
         },
         0,
         1},
        {"none of them",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(test(scan_from(s, stm::inp), sym(stm::inp, ch('b')), at(w), succeed()));
         },
         94,
         -1},
        // field_in reads the next token's field and leaves the scan there.
        {"a field with one of the values",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(
                 test(scan_from(s, stm::inp),
                      field_in(stm::inp,
                               fld::inp::character_type,
                               {val::inp_character_type::digit, val::inp_character_type::letter}),
                      at(w),
                      succeed()));
         },
         0,
         0},
        {"a field with none of them",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(
                 test(scan_from(s, stm::inp),
                      field_in(stm::inp,
                               fld::inp::character_type,
                               {val::inp_character_type::digit, val::inp_character_type::punct}),
                      at(w),
                      succeed()));
         },
         94,
         -1},
        {"a run of letters stops at the comma",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(test(
                 scan_from(s, stm::inp),
                 greedy(1,
                        pass_with(
                            stm::inp, fld::inp::character_type, val::inp_character_type::letter)),
                 at(w),
                 succeed()));
         },
         0,
         1},
        // A negation alone leaves the scan where its failing element
        // stopped (after the comma); not_ahead puts it back.
        {"not_ahead restores the scan",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(test(scan_from(s, stm::inp),
                               lit(L::toy::a),
                               not_ahead(seq(sym(stm::inp, ch(',')), sym(stm::inp, ch('x')))),
                               at(w),
                               succeed()));
         },
         0,
         1},
        {"ahead holds and restores",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(test(scan_from(s, stm::inp),
                               lit(L::toy::a),
                               ahead(seq(sym(stm::inp, ch(',')), sym(stm::inp, ch('b')))),
                               at(w),
                               succeed()));
         },
         0,
         1},
        {"ahead fails",
         [&](Proc &p, Ptr &s, RObj &w) {
             return p.run(
                 test(scan_from(s, stm::inp), ahead(sym(stm::inp, ch('b'))), at(w), succeed()));
         },
         94,
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RObj where = nullptr;
        Proc p(k.rx, {});
        Ptr s(p, &k.left);
        EXPECT_EQ(c.body(p, s, where), c.result);
        if (c.at >= 0) {
            EXPECT_EQ(where, k.in[c.at]);
        }
    }
}

TEST(KitTokens, PlacesAndNearestSync) {
    Tokens k;
    // A second sync at the place of in[2], with no token between.
    RObj twin = k.syncRightOf(stm::inp, k.in[2]);
    VarStruct a = Tokens::ptr(k.in[2]), b = Tokens::ptr(twin), c = Tokens::ptr(k.in[3]);
    auto holds = [&](auto elem) {
        Proc p(k.rx, {});
        return p.run(test(elem, succeed())) == 0;
    };
    EXPECT_TRUE(holds(same_place(stm::inp, &a, &b)));
    EXPECT_TRUE(holds(same_place(stm::inp, &b, &a)));
    EXPECT_FALSE(holds(same_place(stm::inp, &a, &c)));
    EXPECT_TRUE(holds(member_of(&a, stm::inp)));
    EXPECT_FALSE(holds(member_of(&a, stm::word)));
    // The nearest word sync left of in[3] is the left boundary; none right
    // of the right one.
    VarStruct out{};
    out.kind = VK_POINTER;
    RObj seen = nullptr;
    {
        Proc p(k.rx, {});
        Ptr o(p, &out);
        EXPECT_EQ(
            p.run(test(nearest_left(&c, stm::word, o), run([&] { seen = o.sync(); }), succeed())),
            0);
    }
    EXPECT_EQ(seen, k.L());
}

TEST(KitTokens, FindAndTokenField) {
    toys::Chart k;  // "ababababcd"
    auto scanAfter = [&](const Lit &l, RObj *where) {
        Proc p(k.rx, {});
        Ptr s(p, &k.start);
        return p.run(test(scan_from(s, stm::inp),
                          find(l),
                          run([&] { *where = k.rx->ccode->scan.sync; }),
                          succeed()));
    };
    RObj where = nullptr;
    EXPECT_EQ(scanAfter(L::toy::cd, &where), 0);
    EXPECT_EQ(where, k.R());
    EXPECT_EQ(scanAfter(L::toy::xy, &where), 94);
    // Within seven tokens "cd" (the ninth and tenth) is not reached.
    {
        VarStruct seven{};
        seven.kind = VK_LONG;
        seven.value.l = 7;
        Proc p(k.rx, {});
        Ptr s(p, &k.start);
        EXPECT_EQ(p.run(test(scan_from(s, stm::inp), find_within(L::toy::cd, &seven), succeed())),
                  94);
    }

    // Read leftward from the end, "cd" is spelled as written; "ab" stands
    // before it, and a mismatch leaves the scan where it was.
    {
        Proc p(k.rx, {});
        Ptr e(p, &k.end);
        EXPECT_EQ(p.run(test(scan_left_from(e, stm::inp),
                             lit_back(L::toy::cd),
                             lit_back(L::toy::ab),
                             lit(L::toy::b),
                             succeed())),
                  0);
    }
    {
        Proc p(k.rx, {});
        Ptr e(p, &k.end);
        EXPECT_EQ(p.run(test(scan_left_from(e, stm::inp), lit_back(L::toy::ab), succeed())), 94);
        Proc q(k.rx, {});
        Ptr e2(q, &k.end);
        EXPECT_EQ(q.run(test(scan_left_from(e2, stm::inp),
                             opt(lit_back(L::toy::aab)),
                             lit_back(L::toy::cd),
                             succeed())),
                  0);
    }

    Proc p(k.rx, {});
    Token t(p, stm::word);
    int32_t subcat = -1;
    EXPECT_EQ(
        p.run(action(set_field(t, stm::word, fld::word::subcat, val::word_subcat::letname),
                     run([&] { subcat = rulixGetField(stm::word, fld::word::subcat, t.area()); }),
                     succeed())),
        0);
    EXPECT_EQ(subcat, val::word_subcat::letname);
}

}  // namespace
