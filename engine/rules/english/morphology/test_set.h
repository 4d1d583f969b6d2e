// A set of a test's own, its keys the words given (inp symbols), put in
// place of a set dictionary for the test's life (a blank in a key is the
// separator between two words: new york, as the set files have it). For the English rules' tests
// (morphology/, grammar/).
#ifndef ENGLISH_MORPHOLOGY_TEST_SET_H
#define ENGLISH_MORPHOLOGY_TEST_SET_H

#include <algorithm>
#include <string>
#include <vector>

#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulix_dict.h>

namespace english_test {

struct TestSet {
    Rulix_This_Struct *rx;
    int n;
    SetDictStruct kept;
    std::vector<unsigned char> keys;
    TestSet(Rulix_This_Struct *r, int set, std::vector<std::string> words)
        : rx(r), n(set), kept(rx->set_dict_table[set]) {
        std::sort(words.begin(), words.end());
        for (const std::string &word : words) {
            for (char c : word)
                keys.push_back(static_cast<unsigned char>(
                    chartValueIndex(stm::inp, 0, c == ' ' ? "\x1F" : std::string(1, c).c_str())));
            keys.push_back(0);
        }
        SetDictStruct &s = rx->set_dict_table[set];
        s.words = keys.data();
        s.count = static_cast<int32_t>(words.size());
        s.length = static_cast<int32_t>(keys.size());
        s.width = 1;
    }
    TestSet(const TestSet &) = delete;
    TestSet &operator=(const TestSet &) = delete;
    ~TestSet() { rx->set_dict_table[n] = kept; }
};

}  // namespace english_test

#endif
