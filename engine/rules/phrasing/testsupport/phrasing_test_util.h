// Test rig of the phrasing rules: pinyin read into inp and built into
// words (the normaliser does nothing), word fields set by hand, and the
// phrases, pause phones and word values read back.
#ifndef UNIVERSAL_PHRASING_TEST_UTIL_H
#define UNIVERSAL_PHRASING_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mandarin/engsyn.h>
#include <rules_universal/phrasing_procs.h>
#include <rules_universal/structure_procs.h>

#include "front_test_util.h"

namespace phrasing_test {

// The value name of a symbol field of a token.
inline std::string valueName(int s, int f, RObj tok) {
    int v = rulixGetField(s, f, TFLDS(tok));
    if (vstmtbl[s].fields[f].kind != VK_SYM8) return std::to_string(v);
    return vstmtbl[s].fields[f].values[v];
}

// Every token of s from the chart's left end.
inline std::vector<RObj> tokens(Rulix_This_Struct *rx, int s) {
    std::vector<RObj> out;
    for (RObj o = rxRightOf(rx, rx->chart->left_boundary, s); o; o = rxRightOf(rx, o, s))
        if (!rxIsSync(o)) out.push_back(o);
    return out;
}

// The phrases: "name type nuc phr bound bk wind" each, joined by " | ".
inline std::string phrases(Rulix_This_Struct *rx) {
    std::string out;
    const int s = stm::inton_phr;
    namespace I = fld::inton_phr;
    for (RObj t : tokens(rx, s)) {
        if (!out.empty()) out += " | ";
        out += valueName(s, I::name, t) + " " + valueName(s, I::type, t) + " " +
               valueName(s, I::nuc_tone, t) + " " + valueName(s, I::phr_tone, t) + " " +
               valueName(s, I::bound_tone, t) + " " + valueName(s, I::bk_index, t) + " " +
               valueName(s, I::wind_size, t);
    }
    return out;
}

// The lengths of the pause phones, left to right (with "AP" after a pause
// of the pause annotation).
inline std::string pauses(Rulix_This_Struct *rx) {
    std::string out;
    const int s = stm::phone;
    for (RObj t : tokens(rx, s)) {
        if (rulixGetField(s, fld::phone::name, TFLDS(t)) != val::phone_name::u_hash) continue;
        if (!out.empty()) out += " ";
        out += std::to_string(rulixGetField(s, fld::phone::duration, TFLDS(t)));
        if (rulixGetField(s, fld::phone::manner_of_artic, TFLDS(t)) ==
            val::phone_manner_of_artic::AP)
            out += "AP";
    }
    return out;
}

// Pinyin in inp with its words built (Chinese current).
struct Words : univ_test::TextRig {
    std::vector<RObj> words;
    explicit Words(const std::string &text) : TextRig(text) {
        RuleGlobals &gl = g();
        univ::setShort(gl.current_language, gl.lang_chinese.sval);
        range(0, static_cast<int>(text.size()));
        EXPECT_EQ(build_words(rx, &a, &b), 0);
        words = tokens(rx, stm::word);
    }
    RObj start(int i) { return rxLeftOf(rx, words.at(i), stm::word); }
    RObj end(int i) { return rxRightOf(rx, words.at(i), stm::word); }
    void field(int i, int f, int v) { rulixPutField(stm::word, f, TFLDS(words.at(i)), v); }
    int get(int i, int f) { return rulixGetField(stm::word, f, TFLDS(words.at(i))); }
    // Category and subcategory (-1: left as it is) and the syllable count.
    void cls(int i, int category, int subcat = -1, int sylls = -1) {
        if (category >= 0) field(i, fld::word::category, category);
        if (subcat >= 0) field(i, fld::word::subcat, subcat);
        if (sylls >= 0) field(i, fld::word::sylls, sylls);
    }
    VarStruct ptr(RObj x) {
        VarStruct v{};
        v.kind = VK_POINTER;
        univ::setPtr(rx, v, x);
        return v;
    }
    static VarStruct num(int x) {
        VarStruct v{};
        v.kind = VK_SHORT;
        v.sval = static_cast<int16_t>(x);
        return v;
    }
    // One inton_phr token over words [from, to] with the given fields.
    bool phrase(int from, int to, int nuc, int type = val::inton_phr_type::u_dot) {
        const int s = stm::inton_phr;
        RObj x = start(from), y = end(to);
        if (!univ::makePosition(rx, s, x) || !univ::makePosition(rx, s, y)) return false;
        int16_t one = 1;
        TokenValue tv{&one, vstmtbl[s].fields[0].kind, 1};
        if (vins_tok(rx, s, x, y, &tv) != 1) return false;
        RObj t = rxRightOf(rx, x, s);
        rulixPutField(s, fld::inton_phr::nuc_tone, TFLDS(t), nuc);
        rulixPutField(s, fld::inton_phr::type, TFLDS(t), type);
        return true;
    }
};

}  // namespace phrasing_test

#endif
