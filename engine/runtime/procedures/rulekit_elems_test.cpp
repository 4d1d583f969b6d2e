// The kit's named elements over a fixture chart: literal constants and
// first-match tables, comparisons with constants, chart statements between
// the registers, and reinitialising the chart inside a procedure.
#include <gtest/gtest.h>

#include <rulix/rulekit_scan.h>
#include "chart_test_util.h"
#include "kit_toys_literals.h"

namespace {

using namespace rk;
namespace L = toylit::L;
namespace F = toylit::F;

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

// inp: a a a b ' ' c between L, s1 .. s5, R.
struct Elems : TestChart {
    std::vector<RObj> in;
    VarStruct left{}, right{};
    Elems() {
        in = fill(stm::inp, {ch('a'), ch('a'), ch('a'), ch('b'), ch(' '), ch('c')});
        left.kind = right.kind = VK_POINTER;
        left.value.p = rxAddr(L());
        right.value.p = rxAddr(R());
    }
    RObj scanSync() const { return rx->ccode->scan.sync; }
};

// The table tried at L after `skip` (0 to 3) "a" literals: the procedure's
// answer, the value the table gave and the scan after the match.
struct Tried {
    int result;
    int value;
    RObj after;
};
Tried tryAfterA(Elems &k, const FirstMatch &table, int skip) {
    Proc p(k.rx, {});
    Ptr s(p, &k.left);
    Short which(p);
    Tried t{0, -1, nullptr};
    auto none = seq();
    auto a = lit(L::toy::a);
    auto aa = seq(a, a);
    auto aaa = seq(a, a, a);
    Any skipped = skip == 0 ? Any(none) : skip == 1 ? Any(a) : skip == 2 ? Any(aa) : Any(aaa);
    t.result = p.run(test(scan_from(s, stm::inp),
                          skipped,
                          first_match(table, which),
                          run([&] {
                              t.value = which.value();
                              t.after = k.scanSync();
                          }),
                          succeed()));
    return t;
}

TEST(KitElements, LiteralsAndFirstMatch) {
    Elems k;
    struct Case {
        int skip;    // "a" literals read before the table
        int expect;  // the value given, -1 none matches
    } cases[] = {{0, -1}, {1, -1}, {2, 1}};
    for (const Case &c : cases) {
        const Tried t = tryAfterA(k, F::toy::after_a, c.skip);
        EXPECT_EQ(t.result, c.expect < 0 ? 94 : 0) << c.skip;
        if (c.expect >= 0) {
            EXPECT_EQ(t.value, c.expect);
            EXPECT_EQ(t.after, k.in[4]);  // past "ab"
        }
    }
    // No entry matches: the scan stays where the table was tried.
    Proc p(k.rx, {});
    Ptr s(p, &k.left);
    int index = 0;
    RObj at = nullptr;
    EXPECT_EQ(p.run(test(scan_from(s, stm::inp),
                         lit(L::toy::a),
                         run([&] {
                             index = detail::firstMatch(k.rx, F::toy::after_a);
                             at = k.scanSync();
                         }),
                         lit(L::toy::aab),
                         succeed())),
              0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(at, k.in[1]);
}

// Entries are tried in order from the same place whatever the next object:
// a token whose key no entry starts with, one that several share (an entry
// that fails after its first symbol leaves the next one its start), and a
// sync between the scan and the token.
TEST(KitElements, FirstMatchTriesEntriesInOrderFromOnePlace) {
    struct Case {
        int skip;    // "a" literals read before the table
        bool sync;   // an extra inp sync after L
        int expect;  // the value given, -1 none matches
        int past;    // the scan after the match: index into in
    } cases[] = {{0, false, -1, 0},
                 {1, false, 3, 4},
                 {2, false, 2, 4},
                 {3, false, -1, 0},
                 {0, true, -1, 0},
                 {1, true, 3, 4},
                 {2, true, 2, 4}};
    for (const Case &c : cases) {
        Elems k;
        if (c.sync) k.syncRightOf(stm::inp, k.L());
        const Tried t = tryAfterA(k, F::toy::from_a, c.skip);
        EXPECT_EQ(t.result, c.expect < 0 ? 94 : 0) << c.skip << c.sync;
        if (c.expect < 0) continue;
        EXPECT_EQ(t.value, c.expect) << c.skip << c.sync;
        EXPECT_EQ(t.after, k.in[c.past]) << c.skip << c.sync;
    }
}

// Each comparison holds exactly when its name says, the constant second.
TEST(KitElements, ComparisonsWithConstants) {
    Elems k;
    enum Op { EQ, NE, GT, GE, LT, LE };
    struct Case {
        int value;
        Op op;
        int c;
        bool holds;
    } cases[] = {{5, EQ, 5, true},
                 {5, EQ, 4, false},
                 {5, NE, 4, true},
                 {5, NE, 5, false},
                 {5, GT, 3, true},
                 {3, GT, 5, false},
                 {5, GT, 5, false},
                 {5, GE, 5, true},
                 {4, GE, 5, false},
                 {3, LT, 5, true},
                 {5, LT, 3, false},
                 {5, LE, 5, true},
                 {6, LE, 5, false},
                 {-2, LT, 0, true}};
    // The same for a double: the run time gives a long against a double no
    // result of its own, so the last comparison's would decide.
    for (const Case &c : cases) {
        Proc p(k.rx, {});
        Double d(p);
        auto eq = is_eq(d, c.c);
        auto ne = is_ne(d, c.c);
        auto gt = is_gt(d, c.c);
        auto ge = is_ge(d, c.c);
        auto lt = is_lt(d, c.c);
        auto le = is_le(d, c.c);
        const Any ops[] = {eq, ne, gt, ge, lt, le};
        const double value =
            c.value +
            (c.op == EQ || c.op == NE ? 0.0 : 0.25 * (c.value > c.c) - 0.25 * (c.value < c.c));
        int r = p.run(test(run([&] { d.v()->value.d = value; }), ops[c.op], succeed()));
        EXPECT_EQ(r, c.holds ? 0 : 94) << value << " op " << c.op << " " << c.c << " (double)";
    }
    for (const Case &c : cases) {
        Proc p(k.rx, {});
        Short n(p);
        auto eq = is_eq(n, c.c);
        auto ne = is_ne(n, c.c);
        auto gt = is_gt(n, c.c);
        auto ge = is_ge(n, c.c);
        auto lt = is_lt(n, c.c);
        auto le = is_le(n, c.c);
        const Any ops[] = {eq, ne, gt, ge, lt, le};
        int r = p.run(test(set_i(n, static_cast<int16_t>(c.value)), ops[c.op], succeed()));
        EXPECT_EQ(r, c.holds ? 0 : 94) << c.value << " op " << c.op << " " << c.c;
    }
}

// Insert a literal of phones between the registers, mark a short and a
// symbol field (each written in its own kind), then erase the range.
TEST(KitElements, InsertMarkAndErase) {
    Elems k;
    std::string inserted, erased;
    int stress[2] = {}, klass[2] = {};
    {
        Proc p(k.rx, {});
        Ptr l(p, &k.left), r(p, &k.right);
        int res = p.run(
            test(range(l, r),
                 insert(L::words::D_at),
                 run([&] { inserted = k.text(stm::phone); }),
                 range(l, r),
                 mark(stm::phone, fld::phone::stress, 3),
                 mark(stm::phone, fld::phone::class_, val::phone_class::vow),
                 run([&] {
                     RObj t = rxRightOf(k.rx, k.L(), stm::phone);
                     for (int i = 0; i < 2;
                          i++, t = rxRightOf(k.rx, rxRightOf(k.rx, t, stm::phone), stm::phone)) {
                         stress[i] = rulixGetField(stm::phone, fld::phone::stress, TFLDS(t));
                         klass[i] = rulixGetField(stm::phone, fld::phone::class_, TFLDS(t));
                     }
                 }),
                 range(l, r),
                 erase(stm::phone),
                 run([&] { erased = k.text(stm::phone); }),
                 succeed()));
        EXPECT_EQ(res, 0);
    }
    const Lit &d_at = L::words::D_at;
    EXPECT_EQ(inserted, std::to_string(d_at.value(0)) + " " + std::to_string(d_at.value(1)));
    EXPECT_EQ(stress[0], 3);
    EXPECT_EQ(stress[1], 3);
    EXPECT_EQ(klass[0], val::phone_class::vow);
    EXPECT_EQ(klass[1], val::phone_class::vow);
    EXPECT_EQ(erased, "|");
    EXPECT_EQ(k.check(), "ok");
    // A range the wrong way round cannot be prepared: the statement fails.
    Proc p(k.rx, {});
    Ptr l(p, &k.left), r(p, &k.right);
    EXPECT_EQ(p.run(test(range(r, l), insert(L::words::D_at), succeed())), 94);
    EXPECT_EQ(k.text(stm::phone), "|");
}

// Every stream reinitialised in a called procedure (the kit's element, or
// the statement with every stream listed): the caller's saved left register
// names a sync that left the chart; it is kept (flagged), so using it is a
// rule error rather than a read of reused memory, and it is freed once the
// outermost procedure returns.
int allStreams[stm::kCount];
int reinitInner(Self *self, bool listed) {
    Proc p(self, {});
    auto element = reinit_all();
    auto statement = T(initrulix, int(stm::kCount), static_cast<const int *>(allStreams));
    Any reinit = listed ? Any(statement) : Any(element);
    return p.run(action(reinit, succeed()));
}

TEST(KitElements, ReinitialisingEveryStreamInsideAProcedure) {
    for (int i = 0; i < stm::kCount; i++) allStreams[i] = i;
    std::string initialInp, initialWord;
    {
        TestChart fresh;
        initialInp = fresh.text(stm::inp);
        initialWord = fresh.text(stm::word);
    }
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "every stream listed" : "reinit_all");
        Elems k;
        VarStruct mid{};
        mid.kind = VK_POINTER;
        mid.value.p = rxAddr(k.in[2]);
        bool deletedSeen = false, usedAfter = false;
        int kept = 0;
        {
            Proc p(k.rx, {});
            Ptr m(p, &mid);
            int r = p.run(test(left_at(m),
                               call(reinitInner, listed),
                               run([&] {
                                   deletedSeen = rxDeleted(k.rx->lpta.sync);
                                   kept = rulixDeletedKept(k.rx);
                               }),
                               scan_right(stm::inp),
                               run([&] { usedAfter = true; }),
                               succeed()));
            EXPECT_EQ(r, 94);  // the stale position raised a rule error
        }
        EXPECT_TRUE(deletedSeen);
        EXPECT_GT(kept, 0);
        EXPECT_FALSE(usedAfter);
        EXPECT_EQ(rulixDeletedKept(k.rx), 0);
        EXPECT_EQ(k.rx->lpta.sync, nullptr);
        EXPECT_EQ(k.text(stm::inp), initialInp);
        EXPECT_EQ(k.text(stm::word), initialWord);
        EXPECT_EQ(k.check(), "ok");
        catchRulixError(k.rx);
        // Outside any procedure the heap goes back to the boundaries at once.
        k.fill(stm::inp, {ch('a')});
        initrulix(k.rx, stm::kCount, allStreams);
        EXPECT_EQ(rulixDeletedKept(k.rx), 0);
        EXPECT_EQ(k.text(stm::inp), initialInp);
        EXPECT_EQ(k.check(), "ok");
    }
}

// The worked example of README.md, as written there.
namespace worked {
namespace L = toylit::L::initial_cluster;

int initial_cluster(Self *self, VarStruct *start_arg, VarStruct *end_arg, VarStruct *word_end) {
    Proc p(self, {stm::word});                 // entry; scans stop at word syncs
    Ptr start(p, start_arg), v(p, start_arg);  // copies of the argument
    InOut end(p, end_arg);                     // a copy, written back on success
    int vowels = 0;
    return p.run(
        test(scan_from(start, stm::inp), alt(lit(L::ch), lit(L::sh)), search(end)),
        forall_to(v,
                  word_end,
                  rightward(stm::inp),
                  test(scan_from(v, stm::inp),
                       field_is(stm::inp, fld::inp::letter_type, val::inp_letter_type::vow),
                       run([&] { ++vowels; }))),
        test(when([&] { return vowels > 0; }),
             range(start, end),
             mark(stm::inp, fld::inp::letcase, val::inp_letcase::upper),
             succeed()));
}
}  // namespace worked

TEST(KitElements, WorkedExample) {
    struct Case {
        const char *word;
        int expect;
    } cases[] = {{"shop", 0}, {"chat", 0}, {"chrt", 94}, {"that", 94}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        TestChart t;
        std::vector<int> letters;
        for (const char *q = c.word; *q; q++) letters.push_back(ch(*q));
        std::vector<RObj> in = t.fill(stm::inp, letters);
        VarStruct start{}, end{}, wordEnd{};
        start.kind = end.kind = wordEnd.kind = VK_POINTER;
        start.value.p = rxAddr(t.L());
        wordEnd.value.p = rxAddr(t.R());
        EXPECT_EQ(worked::initial_cluster(t.rx, &start, &end, &wordEnd), c.expect);
        RObj first = rxRightOf(t.rx, t.L(), stm::inp);
        int letcase = rulixGetField(stm::inp, fld::inp::letcase, TFLDS(first));
        if (c.expect == 0) {
            EXPECT_EQ(reinterpret_cast<RObj>(end.value.p), in[2]);
            EXPECT_EQ(letcase, val::inp_letcase::upper);
        } else {
            EXPECT_EQ(end.value.p, 0u);
            EXPECT_NE(letcase, val::inp_letcase::upper);
        }
        EXPECT_EQ(t.rx->ccode->ptr_count, 0);
    }
}

}  // namespace
