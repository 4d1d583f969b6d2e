// The syllables of the phonetic output's Chinese words ("`[+.ni3.hao3]"),
// in order: for the tests and the fuzz target that check what was spoken.
#ifndef CHINESE_SPR_SYLLABLES_H
#define CHINESE_SPR_SYLLABLES_H

#include <string>
#include <vector>

namespace spr_syllables {

inline std::vector<std::string> of(const std::string &spr) {
    std::vector<std::string> out;
    for (size_t i = spr.find("[+"); i != std::string::npos; i = spr.find("[+", i)) {
        size_t end = spr.find(']', i);
        if (end == std::string::npos) break;
        std::string word = spr.substr(i + 2, end - i - 2);
        for (size_t a = word.find('.'); a != std::string::npos;) {
            size_t b = word.find('.', a + 1);
            out.push_back(word.substr(a + 1, b == std::string::npos ? b : b - a - 1));
            a = b;
        }
        i = end;
    }
    return out;
}

}  // namespace spr_syllables

#endif
