// The Chinese procedures that no rule calls yet, each called as its caller
// would and held to what it does: the three that always fail, the dun
// phrase marks, and the duration and amplitude adjustments of a segment.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rules_chinese/frontend.h>
#include <rules_chinese/phrasing.h>

#include "acoustic_test_util.h"
#include "front_test_util.h"
#include "phrasing_test_util.h"
#include "vowel_rules.h"

namespace uncalled {

namespace C = val::word_category;
using acoustic_test::Phone;
using acoustic_test::Span;

VarStruct shortOf(int x) {
    VarStruct v{};
    v.kind = VK_SHORT;
    v.sval = static_cast<int16_t>(x);
    return v;
}
std::string said(int result, int value) {
    return std::to_string(result) + " " + std::to_string(value);
}

// Words of text with their categories; what a procedure of three positions
// (the start of word 0, its end, the end of the last) answers.
struct Words : phrasing_test::Words {
    Words(const std::string &text, const std::vector<int> &categories)
        : phrasing_test::Words(text) {
        for (size_t i = 0; i < categories.size() && i < words.size(); i++)
            cls(static_cast<int>(i), categories[i]);
    }
    // A dun phrase (or one of another type) over word 0; then the break
    // level between words 1 and 2 of the next phrase, the caller's 7 when
    // none is given.
    std::string breakBeforeDun(int type) {
        if (!phrase(0, 0, 0, type)) return "no phrase";
        VarStruct pos = ptr(start(2)), e = ptr(end(2)), lv = num(7);
        const int r = phrase_break_before_dun(rx, &pos, &e, &lv);
        univ::setPtr(rx, pos, nullptr);
        univ::setPtr(rx, e, nullptr);
        return said(r, lv.sval);
    }
    template <class F>
    int atWords(F f) {
        VarStruct a = ptr(start(0)), b = ptr(end(0)), c = ptr(end(words.size() - 1));
        const int r = f(&a, &b, &c);
        for (VarStruct *v : {&a, &b, &c}) univ::setPtr(rx, *v, nullptr);
        return r;
    }
};

// A syllable n i of tone `tone` and weight `weight` (its stress digit), a
// segment over its vowel.
struct Syllable : acoustic_test::Rig {
    Syllable(int tone, int weight, const char *vowel = "_i") {
        ok = load({{"_n", 40}, {vowel, 100}}, {Span{"syllable", 0, 2, weight}});
        if (!ok) return;
        RuleGlobals &r = g();
        RObj syll = acoustic_test::tokenRight(rx, at[0], stm::syllable);
        rulixPutField(stm::syllable, fld::syllable::tone, TFLDS(syll), tone);
        rulixPutField(
            stm::syllable, fld::syllable::name, rxTokenVarArea(r.chi_syll_token.ptr()), weight);
        ptr(r.syll_start, at[0]);
        ptr(r.nucleus_start, at[1]);
        ptr(r.seg_start, at[1]);
        ptr(r.seg_end, at[2]);
    }
    bool ok = false;
    // The same with a short variable of the rules set first.
    static std::string durationWith(VarStruct RuleGlobals::*var, int value,
                                    int (*adjust)(Rulix_This_Struct *, VarStruct *)) {
        Syllable s(1, 1);
        s.shortVar(s.g().*var, value);
        return s.duration(adjust);
    }
    // A transition duration of 100 ms after the adjustment.
    std::string duration(int (*adjust)(Rulix_This_Struct *, VarStruct *)) {
        VarStruct d = shortOf(100);
        const int r = adjust(rx, &d);
        return said(r, d.sval);
    }
};

struct Row {
    const char *what;
    std::function<std::string()> run;
    const char *expected;
};

TEST(UncalledChineseProcedures, EachDoesWhatItsCallerWouldGet) {
    const Row rows[] = {
        // Word stress cases and the Roman numerals: nothing in Chinese.
        {"chi_specific_word_cases",
         [] {
             Words w("ni3 hao3", {C::noun, C::adj});
             return std::to_string(w.atWords([&](VarStruct *a, VarStruct *b, VarStruct *c) {
                 return chi_specific_word_cases(w.rx, a, b, c);
             }));
         },
         "94"},
        {"adjust_chi_word_stress",
         [] {
             Words w("ni3 hao3", {C::noun, C::adj});
             return std::to_string(w.atWords([&](VarStruct *a, VarStruct *b, VarStruct *) {
                 return adjust_chi_word_stress(w.rx, a, b);
             }));
         },
         "94"},
        {"convert_chi_roman_num",
         [] {
             Words w("XIV", {C::numb});
             const int r = w.atWords([&](VarStruct *a, VarStruct *b, VarStruct *) {
                 return convert_chi_roman_num(w.rx, a, b);
             });
             return std::to_string(r) + " " + univ_test::inpBetween(w.rx, w.start(0), w.end(0));
         },
         "94 XIV"},
        // A noun in a dun phrase before a verb: the weakest break.
        {"phrase_break_before_dun, noun then verb",
         [] {
             return Words("bi3 shu1 mai3", {C::noun, C::noun, C::verb})
                 .breakBeforeDun(val::inton_phr_type::dun);
         },
         "0 1"},
        {"phrase_break_before_dun, noun then noun",
         [] {
             return Words("bi3 shu1 zhi3", {C::noun, C::noun, C::noun})
                 .breakBeforeDun(val::inton_phr_type::dun);
         },
         "0 7"},
        {"phrase_break_before_dun, no dun phrase",
         [] {
             return Words("bi3 shu1 mai3", {C::noun, C::noun, C::verb})
                 .breakBeforeDun(val::inton_phr_type::u_dot);
         },
         "94 7"},
        {"dunhao_phrase, at the dun mark",
         [] {
             Words w("shu1", {C::noun});
             RuleGlobals &g = w.g();
             univ::setShort(g.phrase_break_pending, g.chi_dun_class.sval);
             const int r = dunhao_phrase(w.rx);
             return said(r,
                         rulixGetField(stm::inton_phr,
                                       fld::inton_phr::type,
                                       rxTokenVarArea(g.cur_phrase_token.ptr())) ==
                             val::inton_phr_type::dun);
         },
         "0 1"},
        {"dunhao_phrase, at another mark",
         [] {
             Words w("shu1", {C::noun});
             univ::setShort(w.g().phrase_break_pending, w.g().phr_comma.sval);
             return std::to_string(dunhao_phrase(w.rx));
         },
         "94"},
        // The h of a segment: 50 ms where the segment is empty, else 70.
        {"do_chi_h_dur, empty segment",
         [] {
             Syllable s(1, 1);
             s.ptr(s.g().seg_end, s.at[1]);
             return s.duration(do_chi_h_dur);
         },
         "0 50"},
        {"do_chi_h_dur", [] { return Syllable(1, 1).duration(do_chi_h_dur); }, "0 70"},
        // Transitions by word stress: level 2 keeps them, an unstressed word
        // shortens them, a strong one lengthens them.
        {"word_stress_adjust_trandur, level 2",
         [] {
             return Syllable::durationWith(
                 &RuleGlobals::word_stress_level, 2, word_stress_adjust_trandur);
         },
         "0 100"},
        {"word_stress_adjust_trandur, level -1",
         [] {
             return Syllable::durationWith(
                 &RuleGlobals::word_stress_level, -1, word_stress_adjust_trandur);
         },
         "0 60"},
        {"word_stress_adjust_trandur, level 6",
         [] {
             return Syllable::durationWith(
                 &RuleGlobals::word_stress_level, 6, word_stress_adjust_trandur);
         },
         "0 130"},
        // By the syllable's weight: weak before i shortest.
        {"accent_adjust_trandur, weight 0 before i",
         [] { return Syllable(1, 0).duration(accent_adjust_trandur); },
         "0 60"},
        {"accent_adjust_trandur, weight 0 before a",
         [] { return Syllable(1, 0, "_a").duration(accent_adjust_trandur); },
         "0 80"},
        {"accent_adjust_trandur, weight 3",
         [] { return Syllable(1, 3).duration(accent_adjust_trandur); },
         "0 85"},
        {"accent_adjust_trandur, weight 2",
         [] { return Syllable(1, 2).duration(accent_adjust_trandur); },
         "0 90"},
        {"accent_adjust_trandur, weight 1",
         [] { return Syllable(1, 1).duration(accent_adjust_trandur); },
         "0 100"},
        // By the word's syllable count.
        {"multisyllword_adjust_trandur, 5 syllables",
         [] {
             return Syllable::durationWith(
                 &RuleGlobals::word_syll_total, 5, multisyllword_adjust_trandur);
         },
         "0 90"},
        {"multisyllword_adjust_trandur, 7 syllables",
         [] {
             return Syllable::durationWith(
                 &RuleGlobals::word_syll_total, 7, multisyllword_adjust_trandur);
         },
         "0 80"},
        {"multisyllword_adjust_trandur, 1 syllable",
         [] {
             return Syllable::durationWith(
                 &RuleGlobals::word_syll_total, 1, multisyllword_adjust_trandur);
         },
         "0 100"},
        // The nasal zero before a nasal.
        {"pre_nasal",
         [] {
             Syllable s(1, 1);
             s.shortVar(s.g().seg_FNZ, 0);
             const int r = pre_nasal(s.rx);
             return said(r, s.g().seg_FNZ.sval);
         },
         "0 320"},
        // A neutral tone raises both nucleus amplitudes by 2; a toned
        // syllable keeps them.
        {"adjust_chi_tone_AH, neutral tone",
         [] {
             Syllable s(0, 1);
             s.shortVar(s.g().nuc_AV, 50);
             s.shortVar(s.g().nuc_end_AV, 48);
             const int r = adjust_chi_tone_AH(s.rx);
             return said(r, s.g().nuc_AV.sval) + " " + std::to_string(s.g().nuc_end_AV.sval);
         },
         "0 52 50"},
        {"adjust_chi_tone_AH, tone 2",
         [] {
             Syllable s(2, 1);
             s.shortVar(s.g().nuc_AV, 50);
             s.shortVar(s.g().nuc_end_AV, 48);
             const int r = adjust_chi_tone_AH(s.rx);
             return said(r, s.g().nuc_AV.sval) + " " + std::to_string(s.g().nuc_end_AV.sval);
         },
         "0 50 48"},
    };
    for (const Row &r : rows) EXPECT_EQ(r.run(), r.expected) << r.what;
}

}  // namespace uncalled
