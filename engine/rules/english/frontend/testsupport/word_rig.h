// Text read into inp with a word token over each run between blanks, as
// the normaliser leaves the words before the one it reads: the rig of the
// tests whose procedures look at the word before or after.
#ifndef ENGLISH_FRONTEND_WORD_RIG_H
#define ENGLISH_FRONTEND_WORD_RIG_H

#include <string>

#include "front2_test_util.h"

namespace english_frontend_test {

struct WordRig : front2_test::HandRig {
    explicit WordRig(const std::string &text) : HandRig(text) {
        int start = 0;
        for (int k = 0;; k++) {
            RObj x = at(k);
            RObj after = nullptr;
            RObj t = x ? univ::inpRight(rx, x, &after) : nullptr;
            if (!t || univ::inpSymbol(t) == val::inp_name::separator) {
                if (k > start) {
                    VarStruct ab[2]{};
                    univ::setPtr(rx, ab[0], at(start));
                    univ::setPtr(rx, ab[1], at(k));
                    VarStruct *args[] = {&ab[0], &ab[1]};
                    front2_test::standInWords(rx, args);
                    for (VarStruct &v : ab) univ::setPtr(rx, v, nullptr);
                }
                start = k + 1;
                if (!t) break;
            }
        }
    }
};

}  // namespace english_frontend_test

#endif
