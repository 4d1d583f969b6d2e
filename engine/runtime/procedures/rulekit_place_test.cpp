// The kit's place elements over a fixture chart: what stands beside a
// position, fields of tokens and token variables, and the insertions that
// keep what was before a position before it.
#include <gtest/gtest.h>

#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include "chart_test_util.h"

namespace {

using namespace rk;

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

VarStruct pointer(RObj sync) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.value.p = rxAddr(sync);
    return v;
}

// inp: L a s1 b s2 | e c R, where e is an empty step (a sync with no token
// between it and s2).
struct Places : TestChart {
    std::vector<RObj> in;
    RObj e = nullptr;
    Places() {
        in = fill(stm::inp, {ch('a'), ch('b'), ch('c')});
        e = syncRightOf(stm::inp, in[2]);
    }
};

TEST(KitPlaces, WhatStandsBesideAPosition) {
    Places k;
    VarStruct s1 = pointer(k.in[1]), s2 = pointer(k.in[2]), e = pointer(k.e),
              right = pointer(k.R()), none{};
    Proc p(k.rx, {});
    Ptr l(p), r(p), at(p), after(p);
    Token t(p, stm::inp);
    Short name(p);
    bool empty_s2_e = false, empty_s1_e = true, noneIsEmpty = false, snapped = false,
         nextOk = false, prevOk = false, nothingRightOfR = false, sameOk = false;
    int r0 = p.run(
        test(no_token_between(stm::inp, &s2, &e), run([&] { empty_s2_e = true; })),
        test(no_token_between(stm::inp, &s1, &e), run([&] { empty_s1_e = false; })),
        test(no_token_between(stm::inp, &none, &e), run([&] { noneIsEmpty = true; })),
        test(snap_right(&e, stm::inp, at), same_sync(at, &e), run([&] { snapped = true; })),
        // From the empty step the next token is c, passing the empty sync.
        test(
            next_token(&s2, stm::inp, l, r, t),
            var_field(t, stm::inp, fld::inp::name, name),
            run([&] { nextOk = name.value() == ch('c') && l.sync() == k.e && r.sync() == k.R(); })),
        test(prev_token(&e, stm::inp, l, r),
             run([&] { prevOk = l.sync() == k.in[1] && r.sync() == k.in[2]; })),
        test(no(next_token(&right, stm::inp, l, r)), run([&] { nothingRightOfR = true; })),
        test(field_at(&s1, stm::inp, fld::inp::name, name),
             is_eq(name, ch('b')),
             no(field_at(&s2, stm::inp, fld::inp::name, name)),
             next_sync(&s2, stm::inp, after),
             same_sync(after, &e),
             no(next_sync(&e, stm::inp, after)),
             is_null(&none),
             not_null(&e),
             run([&] { sameOk = true; })),
        action(succeed()));
    EXPECT_EQ(r0, 0);
    EXPECT_TRUE(empty_s2_e);
    EXPECT_TRUE(empty_s1_e);
    EXPECT_TRUE(noneIsEmpty);
    EXPECT_TRUE(snapped);
    EXPECT_TRUE(nextOk);
    EXPECT_TRUE(prevOk);
    EXPECT_TRUE(nothingRightOfR);
    EXPECT_TRUE(sameOk);
}

TEST(KitPlaces, FailingLeavesTheOutputsAsTheyWere) {
    Places k;
    VarStruct right = pointer(k.R()), left = pointer(k.L());
    Proc p(k.rx, {});
    Ptr l(p), r(p);
    Short v(p);
    // Backtracking undoes what a later failure follows.
    int r0 = p.run(test(prev_token(&right, stm::inp, l, r), backtrack()),
                   test(no(prev_token(&left, stm::inp, l, r)),
                        no(snap_left(&left, stm::phone, l)),
                        no(last_nonzero_field(&right, stm::inp, fld::inp::afterslash, v))),
                   action(succeed()));
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(l.sync(), nullptr);
    EXPECT_EQ(r.sync(), nullptr);
}

TEST(KitPlaces, NearestNonZeroFieldLeftOfAPosition) {
    Places k;
    // char_count: 5 6 7; the middle token's orig is set.
    std::vector<RObj> cc = k.fill(stm::char_count, {5, 6, 7});
    RObj six = rxRightOf(k.rx, cc[1], stm::char_count);
    rulixPutField(stm::char_count, fld::char_count::orig, TFLDS(six), 9);
    VarStruct right = pointer(k.R()), first = pointer(cc[1]);
    Proc p(k.rx, {});
    Short v(p);
    bool found = false, beforeIt = true;
    p.run(test(last_nonzero_field(&right, stm::char_count, fld::char_count::orig, v),
               is_eq(v, 9),
               run([&] { found = true; })),
          test(last_nonzero_field(&first, stm::char_count, fld::char_count::orig, v),
               run([&] { beforeIt = false; })),
          action(succeed()));
    EXPECT_TRUE(found);
    EXPECT_TRUE(beforeIt);
}

TEST(KitPlaces, InsertionsKeepWhatWasBefore) {
    Places k;
    VarStruct right = pointer(k.R()), e = pointer(k.e), s1 = pointer(k.in[1]);
    Proc p(k.rx, {});
    Token t(p, stm::inp);
    Ptr at(p), before(p), made(p);
    int r0 =
        p.run(action(name_token(t, int16_t(ch('d'))),
                     put_var_field(t, stm::inp, fld::inp::afterslash, val::inp_afterslash::yes),
                     // After c (a token): a new sync between c and d.
                     insert_left_of(&right, stm::inp, t, at),
                     // Left of e a sync stands (s2): d goes after it, no new sync.
                     insert_left_of(&e, stm::inp, t, before)),
              action(sync_before(&s1, stm::inp, made), succeed()));
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(before.sync(), k.in[2]);
    // The new sync before s1 stands beside it, with no token between.
    EXPECT_EQ(k.text(stm::inp),
              std::to_string(ch('a')) + " | " + std::to_string(ch('b')) + " " +
                  std::to_string(ch('d')) + " " + std::to_string(ch('c')) + " " +
                  std::to_string(ch('d')));
    RObj d = rxRightOf(k.rx, at.sync(), stm::inp);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::afterslash, TFLDS(d)), val::inp_afterslash::yes);
    EXPECT_EQ(rxRightOf(k.rx, made.sync(), stm::inp), k.in[1]);
    EXPECT_EQ(k.check(), "ok");
}

TEST(KitPlaces, EndPositionSplitsTheSpanningToken) {
    Places k;
    // phone: one token from L to R; char_count none. s1 becomes a phone
    // position ending a token: the part before it keeps the token's value.
    ASSERT_TRUE(k.tok(stm::phone, k.L(), k.R(), 3));
    VarStruct s1 = pointer(k.in[1]), left = pointer(k.L()), right = pointer(k.R());
    Proc p(k.rx, {});
    Ptr n(p);
    int r0 = p.run(action(end_position(&s1, stm::phone),
                          in_stream(&s1, stm::phone),
                          new_sync(stm::Ms, &left, &right, n),
                          project_into(n, {stm::Ms, stm::char_count}),
                          in_stream(n, stm::char_count),
                          no(fenced(&s1, stm::inp)),
                          succeed()));
    EXPECT_EQ(r0, 0);
    RObj before = rxRightOf(k.rx, k.L(), stm::phone);
    ASSERT_FALSE(rxIsSync(before));
    EXPECT_EQ(k.key(before, stm::phone), 3);
    EXPECT_EQ(rxRightOf(k.rx, before, stm::phone), k.in[1]);
    EXPECT_EQ(k.check(), "ok");
}

TEST(KitPlaces, TokenVariables) {
    Places k;
    VarStruct s1 = pointer(k.in[1]);
    Proc p(k.rx, {});
    Token t(p, stm::inp), u(p, stm::inp);
    Short v(p), w(p);
    int r0 = p.run(action(copy_token_at(&s1, stm::inp, t),
                          var_field(t, stm::inp, fld::inp::name, v),
                          put_i(w, 1),
                          put_var_field(u, stm::inp, fld::inp::afterslash, w),
                          clear_token(t, stm::inp),
                          var_field(t, stm::inp, fld::inp::name, w),
                          succeed()));
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(v.value(), ch('b'));
    EXPECT_EQ(w.value(), 0);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::afterslash, u.area()), 1);
}

}  // namespace
