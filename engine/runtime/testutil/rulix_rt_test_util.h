// Helpers for the procedure-layer tests: a whole instance with a few
// global variables, and small chart builders.
#ifndef RULIX_RULIX_RT_TEST_UTIL_H
#define RULIX_RULIX_RT_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstring>

#include <rulix/chart.h>
#include <rulix/rulekit.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_start.h>
#include <rulix/rulix_vars.h>

// Builds a whole rule instance around global variables that are members of the test object, so a
// test can set and inspect them directly while rules run on rx. The tables of pointers and the
// globals record refer to those members by address, which is why the object cannot be copied. The
// kinds are set before the instance is created, and the instance is deleted before the members go.
// The remaining methods build up or measure the chart and its run-time stack.
struct RtInstance {
    VarStruct p1{}, p2{};
    VarStruct s1{}, l1{}, d1{};
    TokenVar t_inp{}, t_phone{};
    VarStruct *ptrs[2] = {&p1, &p2};
    VarStruct *shorts[1] = {&s1};
    VarStruct *longs[1] = {&l1};
    VarStruct *doubles[1] = {&d1};
    RulixTokenVarEntry tokens[2] = {{&t_inp.var, stm::inp, vstmtbl[stm::inp].token_size},
                                    {&t_phone.var, stm::phone, vstmtbl[stm::phone].token_size}};
    // The counts come first, for pointers, longs, shorts, doubles and token variables; the tables
    // follow in that same order, longs before shorts.
    RulixGlobals globals{2, 1, 1, 1, 2, ptrs, longs, shorts, doubles, tokens};
    Rulix_This_Struct *rx;

    explicit RtInstance(int start = 1) {
        p1.kind = p2.kind = VK_POINTER;
        s1.kind = VK_SHORT;
        l1.kind = VK_LONG;
        d1.kind = VK_DOUBLE;
        rx = rulixInstanceNew(&globals, start);
    }
    ~RtInstance() { rulixInstanceDelete(rx); }
    RtInstance(const RtInstance &) = delete;
    RtInstance &operator=(const RtInstance &) = delete;

    RObj L() const { return rx->chart->left_boundary; }
    RObj R() const { return rx->chart->right_boundary; }

    // Inserts a token of s with key v just left of `right` (a sync of s);
    // answers the new sync left of it.
    RObj insertLeftOf(int s, RObj right, int v) {
        // The left neighbour may be a token; the loop follows first links until it meets a sync,
        // as a new sync is placed between two syncs.
        RObj left = rxLeftOf(rx, right, s);
        while (left && !rxIsSync(left)) left = rxPtr(left[0]);
        RObj mid = vins_sync(rx, s, left, right);
        unsigned char name[8] = {};
        // The key is written in the width of the stream's first field: one byte, two or four. A v
        // of 300 in a one-byte field becomes 44.
        int16_t k = vstmtbl[s].fields[0].kind;
        if (k == VK_SYM8)
            name[0] = static_cast<uint8_t>(v);
        else if (k == VK_SHORT) {
            int16_t x = static_cast<int16_t>(v);
            std::memcpy(name, &x, 2);
        } else {
            int32_t x = v;
            std::memcpy(name, &x, 4);
        }
        TokenValue tv{name, k, 1};
        EXPECT_EQ(vins_tok(rx, s, mid, right, &tv), 1);
        // Passing the answer back as `right` builds a stream from its end: on an empty stream, 2
        // left of R and then 1 left of the answer reads 1 2.
        return mid;
    }
    // Tokens of stream s.
    int tokens_in(int s) const {
        int n = 0;
        // The walk begins right of the left boundary and ends at null; syncs are stepped over, so
        // an empty stream gives 0.
        for (RObj o = rxRightOf(rx, L(), s); o; o = rxRightOf(rx, o, s))
            if (!rxIsSync(o)) n++;
        return n;
    }
    // The first token of s.
    RObj firstToken(int s) const {
        for (RObj o = rxRightOf(rx, L(), s); o; o = rxRightOf(rx, o, s))
            if (!rxIsSync(o)) return o;
        // Reached when the stream holds syncs alone or nothing.
        return nullptr;
    }
    int stackDepth() const {
        // Bytes in use in the current segment, as the top moves down from its end. Two depths
        // compare only while the stack stays in the same segment.
        return static_cast<int>(rx->chart->stack_seg->end - rx->chart->stack_top);
    }
};

inline VarStruct ptrVar(RObj sync) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.value.p = reinterpret_cast<uintptr_t>(sync);
    return v;
}

#endif
