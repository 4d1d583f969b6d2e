// Test rig of the front end: text read into inp and left there.
#ifndef UNIVERSAL_FRONT_TEST_UTIL_H
#define UNIVERSAL_FRONT_TEST_UTIL_H

#include "driver_test_util.h"
#include "front_support.h"

namespace univ_test {

// The inp names between two positions, the separator as '_' unless
// asNamed.
inline std::string inpBetween(Rulix_This_Struct *rx, RObj a, RObj b, bool asNamed = false) {
    std::string s;
    RObj x = univ::settleRight(rx, a);
    while (x && univ::leftOfPosition(rx, x, b)) {
        RObj after = nullptr;
        RObj t = univ::inpRight(rx, x, &after);
        if (!t) break;
        int c = univ::inpSymbol(t);
        s += c == val::inp_name::separator && !asNamed ? std::string("_")
                                                       : vstmtbl[stm::inp].fields[0].values[c];
        x = univ::settleRight(rx, after);
    }
    return s;
}

// A short variable holding v.
inline VarStruct shortVar(int v) {
    VarStruct x{};
    univ::setShort(x, v);
    return x;
}

// The position after k characters of the chart's input.
inline RObj inpAt(Rulix_This_Struct *rx, int k) {
    RObj x = univ::settleRight(rx, univ::ptrOf(ruleGlobals(rx)->chart_first));
    for (int i = 0; i < k && x; i++) {
        RObj after = nullptr;
        if (!univ::inpRight(rx, x, &after)) return nullptr;
        x = univ::settleRight(rx, after);
    }
    return x;
}

// Text read into inp and left there (the normaliser does nothing).
struct TextRig : Rig {
    VarStruct a{}, b{};
    explicit TextRig(const std::string &text, int language = 0) : Rig(false) {
        plugins.service[svc::normalize_text] = [](Rulix_This_Struct *, VarStruct *const *) {
            return 0;
        };
        started = engsynStart(rx) == 0;
        sentences(text);
        if (language) univ::setShort(g().current_language, language);
    }
    ~TextRig() {
        univ::setPtr(rx, a, nullptr);
        univ::setPtr(rx, b, nullptr);
    }
    RObj at(int k) { return inpAt(rx, k); }
    // a and b at the positions after i and j characters.
    void range(int i, int j) {
        univ::setPtr(rx, a, at(i));
        univ::setPtr(rx, b, at(j));
    }
    // The phone names between the positions after i and j letters.
    std::string phones(int i, int j) {
        std::string out;
        RObj end = at(j);
        for (RObj o = at(i); o && o != end; o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) continue;
            const int v = rulixGetField(stm::phone, 0, TFLDS(o));
            out += (out.empty() ? "" : " ") + std::string(vstmtbl[stm::phone].fields[0].values[v]);
        }
        return out;
    }
    // Each phone of the chart (within 100 steps) with one of its fields.
    std::vector<std::pair<std::string, int>> phonesWith(int field) {
        std::vector<std::pair<std::string, int>> out;
        int steps = 0;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::phone); o && steps < 100;
             o = rxRightOf(rx, o, stm::phone), steps++)
            if (!rxIsSync(o))
                out.push_back(
                    {vstmtbl[stm::phone].fields[0].values[rulixGetField(stm::phone, 0, TFLDS(o))],
                     rulixGetField(stm::phone, field, TFLDS(o))});
        return out;
    }
};

}  // namespace univ_test

#endif
