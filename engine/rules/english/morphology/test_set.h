// A set of a test's own, its keys the words given (inp symbols), put in
// place of a set dictionary for the test's life (a blank in a key is the
// separator between two words: new york, as the set files have it). For
// the English rules' tests (morphology/, stress/, word_classes/,
// phrase_stress/).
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
        // Sorted by the symbols' values, as the lookup searches them (s
        // comes before the other letters).
        std::vector<std::vector<unsigned char>> coded;
        for (const std::string &word : words) {
            coded.emplace_back();
            for (char c : word)
                coded.back().push_back(static_cast<unsigned char>(
                    chartValueIndex(stm::inp, 0, c == ' ' ? "\x1F" : std::string(1, c).c_str())));
        }
        std::sort(coded.begin(), coded.end());
        for (const std::vector<unsigned char> &key : coded) {
            keys.insert(keys.end(), key.begin(), key.end());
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
