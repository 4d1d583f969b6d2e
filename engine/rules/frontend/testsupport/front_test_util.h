// Test rig of the front end: text read into inp and left there.
#ifndef UNIVERSAL_FRONT_TEST_UTIL_H
#define UNIVERSAL_FRONT_TEST_UTIL_H

#include "driver_test_util.h"
#include "front_support.h"

namespace univ_test {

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
    // The position after k characters.
    RObj at(int k) {
        RObj x = univ::settleRight(rx, univ::ptrOf(g().chart_first));
        for (int i = 0; i < k && x; i++) {
            RObj after = nullptr;
            if (!univ::inpRight(rx, x, &after)) return nullptr;
            x = univ::settleRight(rx, after);
        }
        return x;
    }
    // a and b at the positions after i and j characters.
    void range(int i, int j) {
        univ::setPtr(rx, a, at(i));
        univ::setPtr(rx, b, at(j));
    }
};

}  // namespace univ_test

#endif
