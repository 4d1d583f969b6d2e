// Small helpers for the chart tests: an instance with an empty chart and
// builders for streams of tokens.
#ifndef RULIX_CHART_TEST_UTIL_H
#define RULIX_CHART_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <rulix/chart.h>

// Every question of spine order the chart's order numbers answer is also
// answered by walking the spine; check() reports answers that differ.
struct TestChart {
    Rulix_This_Struct *rx;
    explicit TestChart(int nonseq = 1) : rx(rulixChartInstanceNew(nonseq)) {
        rx->chart->verify_order = 1;
    }
    ~TestChart() { rulixChartInstanceDelete(rx); }
    TestChart(const TestChart &) = delete;
    TestChart &operator=(const TestChart &) = delete;

    RObj L() const { return rx->chart->left_boundary; }
    RObj R() const { return rx->chart->right_boundary; }

    // A name value of stream s's key field, ready for a TokenValue.
    struct Name {
        unsigned char bytes[8];
        TokenValue tv;
    };
    static Name name(int s, int v) {
        Name n{};
        int16_t k = vstmtbl[s].fields[0].kind;
        if (k == VK_SYM8) {
            n.bytes[0] = static_cast<uint8_t>(v);
        } else if (k == VK_SHORT) {
            int16_t x = static_cast<int16_t>(v);
            std::memcpy(n.bytes, &x, 2);
        } else {
            int32_t x = v;
            std::memcpy(n.bytes, &x, 4);
        }
        n.tv = TokenValue{n.bytes, k, 1};
        return n;
    }
    bool tok(int s, RObj a, RObj b, int v) {
        Name n = name(s, v);
        n.tv.value = n.bytes;
        return vins_tok(rx, s, a, b, &n.tv) == 1;
    }
    // A new sync of s directly right of the sync x (before any token after x).
    RObj syncRightOf(int s, RObj x) { return vins_sync(rx, s, x, rxRightOf(rx, x, s)); }
    // Fills s between a and b (adjacent in s) with tokens of the given names;
    // the syncs a, the new inner syncs, b.
    std::vector<RObj> fill(int s, RObj a, RObj b, const std::vector<int> &names) {
        std::vector<RObj> syncs{a};
        RObj x = a;
        for (size_t i = 0; i + 1 < names.size(); i++) {
            RObj y = vins_sync(rx, s, x, rxRightOf(rx, x, s));
            EXPECT_NE(y, nullptr);
            EXPECT_TRUE(tok(s, x, y, names[i]));
            syncs.push_back(y);
            x = y;
        }
        if (!names.empty()) {
            EXPECT_TRUE(tok(s, x, b, names.back()));
        }
        syncs.push_back(b);
        return syncs;
    }
    std::vector<RObj> fill(int s, const std::vector<int> &names) {
        return fill(s, L(), R(), names);
    }
    int key(RObj token, int s) const { return rulixGetField(s, 0, TFLDS(token)); }
    // The key values of the tokens of s from a to b, "|" for a sync with no
    // token between.
    std::string text(int s) const {
        std::string out;
        RObj o = rxRightOf(rx, L(), s);
        RObj prev = L();
        while (o) {
            if (rxIsSync(o)) {
                if (rxIsSync(prev)) out += "| ";
            } else {
                out += std::to_string(key(o, s)) + " ";
            }
            prev = o;
            o = rxRightOf(rx, o, s);
        }
        if (!out.empty()) out.pop_back();
        return out;
    }
    std::string check() const {
        char msg[256];
        if (!chart_check(rx, msg, sizeof msg)) return msg;
        if (int64_t n = rx->chart->order_mismatches)
            return std::to_string(n) + " answers of the order numbers differ from the spine's";
        return "ok";
    }
    PointerRegister tv(RObj sync, int stream, int32_t offset) const {
        return PointerRegister{sync, static_cast<uint8_t>(stream), offset, PR_TIME};
    }
    PointerRegister plain(RObj sync, int stream = 0) const {
        return PointerRegister{sync, static_cast<uint8_t>(stream), 0, PR_SYNC};
    }
};

// A number variable of the kind: VK_SHORT, VK_LONG or else a double.
inline VarStruct numberVar(int16_t kind, double v) {
    VarStruct x{};
    x.kind = kind;
    if (kind == VK_SHORT)
        x.sval = static_cast<int16_t>(v);
    else if (kind == VK_LONG)
        x.value.l = static_cast<int32_t>(v);
    else
        x.value.d = v;
    return x;
}

#endif
