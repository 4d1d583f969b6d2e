// Assignment and conversions, the value stack, comparison, arithmetic and
// the conversions of native functions.
#include <rulix/rulix_vars.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "chart_test_util.h"
#include "rulix_rt_test_util.h"

namespace {

// Brings the three numeric kinds to one type for comparison. A double represents each 16-bit and
// 32-bit integer exactly, so nothing is lost.
double numValue(const VarStruct &x) {
    if (x.kind == VK_SHORT) return x.sval;
    if (x.kind == VK_LONG) return x.value.l;
    return x.value.d;
}

struct Vars : ::testing::Test {
    // Each test gets a new instance, so a value stack or comparison result left by one test cannot
    // reach the next.
    RtInstance t;
    // A fatal failure here makes gtest skip the test body, which would otherwise use a null
    // instance.
    void SetUp() override { ASSERT_NE(t.rx, nullptr); }
};

TEST_F(Vars, CopyvarConversions) {
    // The table sets the two ways of narrowing side by side. The long 70000 wraps to 70000 - 65536
    // = 4464, but the double 70000.0 gives -32768.
    struct Case {
        int16_t from;
        double value;
        int16_t to;
        double expect;
    } cases[] = {
        {VK_SHORT, -32767, VK_DOUBLE, RULIX_UNDEF_DOUBLE},
        {VK_SHORT, -32767, VK_LONG, -32767},  // no marker between short and long
        {VK_DOUBLE, RULIX_UNDEF_DOUBLE, VK_LONG, -2147483647},
        {VK_DOUBLE, RULIX_UNDEF_DOUBLE, VK_SHORT, -32767},
        {VK_LONG, -2147483647, VK_SHORT, 1},
        {VK_LONG, -2147483647, VK_DOUBLE, RULIX_UNDEF_DOUBLE},
        {VK_LONG, 70000, VK_SHORT, 4464},
        {VK_DOUBLE, 70000.0, VK_SHORT, -32768},
        {VK_DOUBLE, -1e12, VK_LONG, -2147483648.0},
        {VK_DOUBLE, NAN, VK_LONG, -2147483648.0},
        {VK_DOUBLE, -2.9, VK_SHORT, -2},
        {VK_DOUBLE, 2.9, VK_LONG, 2},
        {VK_SHORT, -5, VK_LONG, -5},
        {VK_SHORT, 12, VK_DOUBLE, 12},
        // Into the source's own kind: the value as it is, markers included.
        {VK_SHORT, -32767, VK_SHORT, -32767},
        {VK_LONG, -2147483647, VK_LONG, -2147483647},
        {VK_LONG, 70000, VK_LONG, 70000},
        {VK_DOUBLE, RULIX_UNDEF_DOUBLE, VK_DOUBLE, RULIX_UNDEF_DOUBLE},
        {VK_DOUBLE, -2.9, VK_DOUBLE, -2.9},
    };
    for (const Case &c : cases) {
        VarStruct src = numberVar(c.from, c.value);
        VarStruct dst = numberVar(c.to, 0);
        copyvar(t.rx, &dst, &src);
        // The message names kinds and value, since the loop reports the same source line for every
        // row.
        EXPECT_EQ(numValue(dst), c.expect) << c.from << " " << c.value << " -> " << c.to;
    }
}

TEST_F(Vars, AssignKeepsWithinTheTarget) {
    // A short into a whole klatt token copies its two bytes, nothing more.
    TokenVar k{};
    k.var.kind = stm::klatt;
    // -1 selects no field, so the assignment goes to the whole token.
    k.var.sval = -1;
    unsigned char *area = rxTokenVarArea(&k.var);
    // The fill pattern makes a write beyond the two expected bytes visible.
    std::memset(area, 0xAB, vstmtbl[stm::klatt].token_size);
    VarStruct s = numberVar(VK_SHORT, 0x0102);
    copyvar(t.rx, &k.var, &s);
    // Two different bytes, 0x01 and 0x02, show the order as well as the count: the low byte comes
    // first in the area.
    EXPECT_EQ(area[0], 0x02);
    EXPECT_EQ(area[1], 0x01);
    EXPECT_EQ(area[2], 0xAB);

    // A long into a long copies its four bytes, nothing more.
    VarStruct wide = numberVar(VK_LONG, 0);
    // Sets the full width of the union, so the upper half shows whether the store touched more
    // than the four bytes of the long.
    wide.value.p = ~uintptr_t(0);
    VarStruct seven = numberVar(VK_LONG, 7);
    copyvar(t.rx, &wide, &seven);
    EXPECT_EQ(wide.value.l, 7);
    EXPECT_EQ(wide.value.p >> 32, 0xFFFFFFFFu);

    // Pointers are copied whole; numbers widen.
    VarStruct p = ptrVar(t.R());
    VarStruct q = ptrVar(nullptr);
    copyvar(t.rx, &q, &p);
    EXPECT_EQ(q.value.p, reinterpret_cast<uintptr_t>(t.R()));
    VarStruct m1 = numberVar(VK_LONG, -1);
    copyvar(t.rx, &q, &m1);
    // The long -1 is sign-extended, which sets the upper half of the pointer too.
    EXPECT_EQ(q.value.p, ~uintptr_t(0));

    // A token field of a phone token variable by its selector.
    TokenVar ph{};
    ph.var.kind = stm::phone;
    settvar_s(t.rx, &ph.var, 5);
    // The selector is set after settvar_s, because building the token clears it.
    ph.var.sval = fld::phone::duration;
    VarStruct d = numberVar(VK_DOUBLE, 81.7);
    copyvar(t.rx, &ph.var, &d);
    // The assignment has used up the selector.
    EXPECT_EQ(ph.var.sval, -1);
    // 81.7 is truncated on its way into the field, not rounded to 82.
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::duration, rxTokenVarArea(&ph.var)), 81);
    // The name given above is still there, so only the selected field was written.
    EXPECT_EQ(rulixGetField(stm::phone, 0, rxTokenVarArea(&ph.var)), 5);
}

TEST_F(Vars, MovesAndTheirRefusals) {
    VarStruct p = ptrVar(t.R());
    move_i(t.rx, &p, -1);
    EXPECT_EQ(p.value.p, ~uintptr_t(0));
    VarStruct s = numberVar(VK_SHORT, 0);
    move_lng(t.rx, &s, 0x12345);
    // A long moved into a short keeps its low 16 bits.
    EXPECT_EQ(s.sval, 0x2345);
    move_f(t.rx, &s, -3.99);
    EXPECT_EQ(s.sval, -3);
    // An integer can be moved into a pointer, as above, but a double cannot.
    EXPECT_THROW(move_f(t.rx, &p, 1.0), RulixError);
    catchRulixError(t.rx);
    VarStruct sym{};
    // Symbol variables refuse moves of any kind of constant.
    sym.kind = VK_SYM8;
    EXPECT_THROW(move_i(t.rx, &sym, 1), RulixError);
    catchRulixError(t.rx);
}

// A backtrackable assignment saves the old value; backtracking puts back
// exactly the bytes it saved.
TEST_F(Vars, BacktrackRestoresExactly) {
    TokenVar ph{};
    ph.var.kind = stm::phone;
    settvar_s(t.rx, &ph.var, 7);
    unsigned char before[RULIX_MAX_TOKEN_SIZE];
    // The image is copied out before the run, so the comparison at the end covers every byte of
    // the token and not just the fields changed.
    std::memcpy(before, rxTokenVarArea(&ph.var), vstmtbl[stm::phone].token_size);
    VarStruct l = numberVar(VK_LONG, 11);
    VarStruct sh = numberVar(VK_SHORT, 3);

    rk::Proc p(t.rx, {});
    // The first alternative makes five changes and then backtracks. The second one succeeds, so
    // the run ends with 0 and the saved values must be back by then.
    int r = p.run(rk::test(rk::run([&] {
                               // With a field selected, this move saves only the duration.
                               ph.var.sval = fld::phone::duration;
                               move_i(t.rx, &ph.var, 300);
                               move_lng(t.rx, &l, 99);
                               move_i(t.rx, &sh, 5);
                               // This saves the whole token, in which the duration is already 300.
                               // The original comes back only if the records are undone newest
                               // first, so that the older field record is applied last.
                               settvar_s(t.rx, &ph.var, 9);
                           }),
                           rk::backtrack()),
                  rk::action(rk::succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(std::memcmp(before, rxTokenVarArea(&ph.var), vstmtbl[stm::phone].token_size), 0);
    EXPECT_EQ(l.value.l, 11);
    EXPECT_EQ(sh.sval, 3);
}

// save_var writes numbers and pointers without their reference; the record
// is the one vpush_var makes of the reference, byte for byte.
TEST_F(Vars, SaveVarMakesTheReferenceRecord) {
    // One variable for each kind that save_var writes directly.
    VarStruct vars[4]{};
    vars[0].kind = VK_POINTER;
    vars[0].value.p = 0x123456789abcULL;
    vars[1] = numberVar(VK_SHORT, -300);
    vars[2] = numberVar(VK_LONG, -70000);
    vars[3].kind = VK_DOUBLE;
    vars[3].value.d = -2.75;
    for (VarStruct &v : vars) {
        // The stack grows towards lower addresses, so mark minus the new top is the size of the
        // record.
        unsigned char *mark = rulixStackTop(t.rx);
        ValueRef ref;
        vinitloc_new(t.rx, &ref, &v);
        vpush_var(t.rx, &ref);
        unsigned char *ref_top = rulixStackTop(t.rx);
        const auto len = static_cast<size_t>(mark - ref_top);
        // The first record is copied out because the second is about to be written over it.
        std::vector<unsigned char> expected(ref_top, mark);
        // Cutting back to the mark makes save_var start from the same place, so equal tops mean
        // equal sizes.
        rulixCutTo(t.rx, mark);
        save_var(t.rx, &v);
        ASSERT_EQ(rulixStackTop(t.rx), ref_top) << v.kind;
        EXPECT_EQ(std::memcmp(ref_top, expected.data(), len), 0) << v.kind;
        rulixCutTo(t.rx, mark);
    }
}

TEST_F(Vars, SettvarTakesSymbolDefaults) {
    TokenVar ph{};
    ph.var.kind = stm::phone;
    int m = chartValueIndex(stm::phone, 0, "_m");
    // A missing name has to stop the test here, since the index is passed on as the token's name.
    ASSERT_GE(m, 0);
    settvar_i(t.rx, &ph.var, static_cast<int16_t>(m));
    EXPECT_EQ(rulixGetField(stm::phone, 0, rxTokenVarArea(&ph.var)), m);
    // Only the name was passed in, so a nasality of "nasalized" can only have come from the
    // defaults of that name.
    EXPECT_EQ(rulixGetField(stm::phone, fld::phone::nasality, rxTokenVarArea(&ph.var)),
              chartValueIndex(stm::phone, fld::phone::nasality, "nasalized"));
    // Copied from another token variable's name.
    TokenVar other{};
    other.var.kind = stm::phone;
    // Only the name is carried over, yet the images agree in full because the source still has
    // nothing but its defaults.
    settvar_v(t.rx, &other.var, &ph.var);
    EXPECT_EQ(
        std::memcmp(
            rxTokenVarArea(&ph.var), rxTokenVarArea(&other.var), vstmtbl[stm::phone].token_size),
        0);
    // A short is not a token variable, so there is no stream to build a token from.
    VarStruct sh = numberVar(VK_SHORT, 0);
    EXPECT_THROW(settvar_s(t.rx, &sh, 1), RulixError);
    catchRulixError(t.rx);
}

TEST_F(Vars, ValueStackBounds) {
    // Exactly RULIX_VALUE_STACK_SIZE items fit; the next push must fail.
    for (int i = 0; i < RULIX_VALUE_STACK_SIZE; i++) npush_i(t.rx, static_cast<int16_t>(i));
    EXPECT_THROW(npush_i(t.rx, 5), RulixError);
    // The refused push has not moved the top.
    EXPECT_EQ(t.rx->chart->value_stack_top, RULIX_VALUE_STACK_SIZE - 1);
    catchRulixError(t.rx);
    VarStruct v = numberVar(VK_LONG, 0);
    // Values come back in reverse order, and each short is converted to the long variable on the
    // way.
    for (int i = RULIX_VALUE_STACK_SIZE - 1; i >= 0; i--) {
        npop(t.rx, &v);
        EXPECT_EQ(v.value.l, i);
    }
    EXPECT_THROW(npop(t.rx, &v), RulixError);
    // -1 is the empty stack, and the refused pop has not lowered it further.
    EXPECT_EQ(t.rx->chart->value_stack_top, -1);
    catchRulixError(t.rx);
}

// The comparison result of the value stack and of typed operands.
TEST_F(Vars, Comparisons) {
    // A reference to the live field, so each check reads the result of the latest comparison.
    int8_t &res = t.rx->ccode->comparison;
    // The value pushed last is the first operand.
    npush_i(t.rx, 3);
    npush_i(t.rx, 8);
    ncompare(t.rx);
    EXPECT_EQ(res, 1);
    // A double against a short leaves the previous result.
    npush_i(t.rx, 1);
    npush_f(t.rx, 1e9);
    // Preset to a value that neither equal operands nor a larger first operand would give, so an
    // untouched result can be told apart.
    res = -1;
    ncompare(t.rx);
    EXPECT_EQ(res, -1);
    npush_lng(t.rx, 7);
    npush_f(t.rx, 7.0);
    // The double is the first operand and the long is converted to double for the comparison.
    ncompare(t.rx);
    EXPECT_EQ(res, 0);
    // Symbols: unsigned bytes.
    npush_s(t.rx, 200);
    ncompare_s(t.rx, 3);
    EXPECT_EQ(res, 1);
    npush_i(t.rx, 0x0203);
    ncompare_s(t.rx, 3);  // the constant against the item's first byte
    EXPECT_EQ(res, 0);

    // Token variables: equal only when every byte agrees.
    TokenVar a{}, b{};
    a.var.kind = b.var.kind = stm::phone;
    settvar_s(t.rx, &a.var, 4);
    settvar_s(t.rx, &b.var, 4);
    ValueRef ra, rb;
    vinitloc_new(t.rx, &ra, &a.var);
    vinitloc_new(t.rx, &rb, &b.var);
    vcompare(t.rx, &ra, &rb);
    EXPECT_EQ(res, 0);
    // Changing one bit of the last byte shows that the comparison runs to the end of the image.
    // Names are still equal at this point.
    rxTokenVarArea(&b.var)[vstmtbl[stm::phone].token_size - 1] ^= 1;
    vcompare(t.rx, &ra, &rb);
    EXPECT_NE(res, 0);
    TokenVar w{};
    w.var.kind = stm::word;
    ValueRef rw;
    vinitloc_new(t.rx, &rw, &w.var);
    // The streams differ, so the result is 1 whatever the bytes hold.
    vcompare(t.rx, &ra, &rw);
    EXPECT_EQ(res, 1);
    // Pointers: the same sync or not.
    VarStruct p1 = ptrVar(t.L()), p2 = ptrVar(t.L()), p3 = ptrVar(t.R());
    ValueRef r1, r2, r3;
    vinitloc_new(t.rx, &r1, &p1);
    vinitloc_new(t.rx, &r2, &p2);
    vinitloc_new(t.rx, &r3, &p3);
    vcompare(t.rx, &r1, &r2);
    EXPECT_EQ(res, 0);
    vcompare(t.rx, &r1, &r3);
    EXPECT_EQ(res, 1);
    // The kinds match although the syncs differ; the type check does not look at values.
    EXPECT_TRUE(vcompareTypeCheck(t.rx, &r1, &r3));
    EXPECT_FALSE(vcompareTypeCheck(t.rx, &r1, &ra));
}

TEST_F(Vars, NpushFieldOfNextToken) {
    RObj mid = t.insertLeftOf(stm::inp, t.R(), val::inp_name::k);
    // Inserting to the left of mid gives the order a, k between the two ends.
    t.insertLeftOf(stm::inp, mid, val::inp_name::a);
    ScanState &sc = t.rx->ccode->scan;
    sc.sync = t.L();
    sc.stream = stm::inp;
    sc.dir = 1;
    ASSERT_EQ(npush_fld(t.rx, stm::inp, fld::inp::name), 0);
    // Also pops the field just pushed, so the stack is empty again for the next step.
    ncompare_s(t.rx, val::inp_name::a);
    EXPECT_EQ(t.rx->ccode->comparison, 0);
    sc.sync = t.R();
    EXPECT_EQ(npush_fld(t.rx, stm::inp, fld::inp::name), 1);  // nothing right of the end
    // From the right end leftwards the nearest token is k, not a.
    sc.dir = 0;
    ASSERT_EQ(npush_fld(t.rx, stm::inp, fld::inp::name), 0);
    ncompare_s(t.rx, val::inp_name::k);
    EXPECT_EQ(t.rx->ccode->comparison, 0);
}

TEST_F(Vars, ArithmeticWrapsAndRefusesZero) {
    // The first operand is also where the result lands. Subtracting 1 from -2147483648 is
    // -2147483649 in 64 bits and wraps to 2147483647; -7 / 2 drops the fraction and gives -3.
    struct Case {
        void (*op)(Rulix_This_Struct *, const ValueRef *, const ValueRef *);
        int16_t tk;
        double tv;
        int16_t sk;
        double sv;
        double expect;
    } cases[] = {
        {vadd, VK_LONG, 2147483647, VK_LONG, 1, -2147483648.0},
        {vsub, VK_LONG, -2147483647 - 1, VK_SHORT, 1, 2147483647},
        {vmult, VK_LONG, 65536, VK_LONG, 65536, 0},
        {vdiv, VK_LONG, -2147483647 - 1, VK_LONG, -1, -2147483648.0},
        {vdiv, VK_LONG, -7, VK_SHORT, 2, -3},
        {vadd, VK_SHORT, 32767, VK_SHORT, 1, -32768},
        {vadd, VK_SHORT, 1, VK_LONG, 65537, 2},  // the source's low 16 bits
        {vmult, VK_SHORT, 3, VK_DOUBLE, 2.5, 7},
        {vdiv, VK_SHORT, -32768, VK_SHORT, -1, -32768},
        {vadd, VK_DOUBLE, 0.5, VK_LONG, 2, 2.5},
        {vmult, VK_LONG, 10, VK_DOUBLE, -0.35, -3},
    };
    for (const Case &c : cases) {
        VarStruct a = numberVar(c.tk, c.tv), b = numberVar(c.sk, c.sv);
        ValueRef ra, rb;
        vinitloc_new(t.rx, &ra, &a);
        vinitloc_new(t.rx, &rb, &b);
        c.op(t.rx, &ra, &rb);
        // The target keeps its kind through the operation, so it is read back by its own kind.
        EXPECT_EQ(numValue(a), c.expect) << c.tv << " " << c.sv;
    }
    // Written as a difference because 2147483648 does not fit an int, so its negation would not
    // have type int either.
    VarStruct n = numberVar(VK_LONG, -2147483647 - 1);
    ValueRef rn;
    vinitloc_new(t.rx, &rn, &n);
    EXPECT_TRUE(vnegative(t.rx, &rn));
    vnegate(t.rx, &rn);
    // The lowest long has no positive counterpart and negates to itself.
    EXPECT_EQ(n.value.l, -2147483647 - 1);
    for (int16_t k : {VK_LONG, VK_SHORT, VK_DOUBLE}) {
        VarStruct a = numberVar(k, 5), z = numberVar(VK_SHORT, 0);
        ValueRef ra, rz;
        vinitloc_new(t.rx, &ra, &a);
        vinitloc_new(t.rx, &rz, &z);
        EXPECT_THROW(vdiv(t.rx, &ra, &rz), RulixError);
        // The error is raised before anything is stored, so the target still holds 5.
        EXPECT_EQ(numValue(a), 5);
        EXPECT_EQ(rulixErrorThrown(t.rx), 1);
        catchRulixError(t.rx);
    }
    VarStruct s = numberVar(VK_SHORT, 9), l = numberVar(VK_LONG, 65536);  // low 16 bits are 0
    ValueRef rs, rl;
    vinitloc_new(t.rx, &rs, &s);
    vinitloc_new(t.rx, &rl, &l);
    // The divisor is not zero as a long, but a short target uses only its low 16 bits.
    EXPECT_THROW(vdiv(t.rx, &rs, &rl), RulixError);
    catchRulixError(t.rx);
}

// A native remainder function, as the rule program calls one.
int remainderFn(Rulix_This_Struct *, VarStruct *a, VarStruct *b, VarStruct *result) {
    // The zeros matter: an argument that is not a number leaves its variable unwritten, and a
    // divisor left at 0 is refused below.
    int32_t x = 0, y = 0;
    getRulixCcodeParm(a, &x, VK_LONG);
    getRulixCcodeParm(b, &y, VK_LONG);
    // A nonzero return reports failure, and result is left as it was.
    if (y == 0) return 1;
    int32_t r = x % y;
    setRulixCcodeReturnValue(&r, VK_LONG, result);
    return 0;
}

TEST_F(Vars, NativeConversions) {
    VarStruct a = numberVar(VK_LONG, 7), b = numberVar(VK_LONG, 3), res = numberVar(VK_SHORT, 0);
    EXPECT_EQ(remainderFn(t.rx, &a, &b, &res), 0);
    // 7 % 3 is 1, computed as a long and converted to the short result.
    EXPECT_EQ(res.sval, 1);
    VarStruct lr = numberVar(VK_LONG, 0);
    // Both signs are tried because truncation goes towards zero, so -2.9 gives -2 and not -3.
    for (double d : {2.9, -2.9}) {
        setRulixCcodeReturnValue(&d, VK_DOUBLE, &lr);
        EXPECT_EQ(lr.value.l, d > 0 ? 2 : -2);
    }
    int32_t big = -2147483647;  // no marker translation here
    VarStruct dr = numberVar(VK_DOUBLE, 0);
    setRulixCcodeReturnValue(&big, VK_LONG, &dr);
    // copyvar would turn the same long into RULIX_UNDEF_DOUBLE.
    EXPECT_EQ(dr.value.d, -2147483647.0);
    VarStruct pr = ptrVar(t.R());
    setRulixCcodeReturnValue(&big, VK_LONG, &pr);  // other kinds unchanged
    EXPECT_EQ(pr.value.p, reinterpret_cast<uintptr_t>(t.R()));
    // A recognisable start value, so that a skipped conversion shows.
    int32_t untouched = 77;
    // VK_POINTER is not among the kinds a parameter can be converted to.
    getRulixCcodeParm(&a, &untouched, VK_POINTER);
    EXPECT_EQ(untouched, 77);
    VarStruct dd = numberVar(VK_DOUBLE, 1e10);
    int16_t sh = 0;
    getRulixCcodeParm(&dd, &sh, VK_SHORT);
    EXPECT_EQ(sh, -32768);
    setRulixReturnCode(t.rx, 0x1F9);
    // The low byte 0xF9 is 249, which as a signed byte is 249 - 256 = -7.
    EXPECT_EQ(t.rx->ccode->return_code, -7);
}

}  // namespace
