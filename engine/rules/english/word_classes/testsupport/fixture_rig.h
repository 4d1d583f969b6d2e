// A sentence on the category rig whose words are given their fields by
// hand ("noun/sg": category, then subcat, number, contrac by value name),
// for the tests of one procedure at a time: the current word's variables,
// the phrase being processed (the whole sentence) and the syncs of any
// word as pointer arguments.
#ifndef ENGLISH_WORD_CLASSES_FIXTURE_RIG_H
#define ENGLISH_WORD_CLASSES_FIXTURE_RIG_H

#include <deque>
#include <sstream>
#include <string>

#include <rules_english/morphology.h>

#include "category_rig.h"

namespace english_categories {

struct Fixture : Sentence {
    std::deque<VarStruct> ptrs;  // the arguments handed out, kept in place

    explicit Fixture(const std::string &s) : Sentence(s) {
        RuleGlobals &gl = g();
        univ::setPtr(rx, gl.sentence_start, at(0));
        univ::setPtr(rx, gl.word_scan_start, at(0));
        univ::setPtr(rx, gl.major_phrase_end, at(static_cast<int>(text.size())));
    }
    ~Fixture() {
        RuleGlobals &gl = g();
        for (VarStruct &v : ptrs) univ::setPtr(rx, v, nullptr);
        for (VarStruct *v : {&gl.word_left,
                             &gl.word_right,
                             &gl.curr_base_left,
                             &gl.curr_base_right,
                             &gl.prev1_left,
                             &gl.prev1_right,
                             &gl.next1_left,
                             &gl.next1_right})
            univ::setPtr(rx, *v, nullptr);
    }
    RObj leftSync(size_t i) const { return rxLeftOf(rx, words.at(i), stm::word); }
    RObj rightSync(size_t i) const { return rxRightOf(rx, words.at(i), stm::word); }
    // The phone names from `from` on, up to `to` or the stream's end,
    // blank-separated: a root's phones when the word's end has none.
    std::string phonesUpTo(RObj from, RObj to) const {
        std::string out;
        for (RObj o = from; o && o != to; o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) continue;
            const int v = rulixGetField(stm::phone, 0, TFLDS(o));
            out += (out.empty() ? "" : " ") + std::string(vstmtbl[stm::phone].fields[0].values[v]);
        }
        return out;
    }
    std::string phonesUpTo(size_t i) const { return phonesUpTo(leftSync(i), rightSync(i)); }
    // A pointer argument at a sync.
    VarStruct *ptr(RObj at) {
        ptrs.emplace_back();
        univ::setPtr(rx, ptrs.back(), at);
        return &ptrs.back();
    }
    VarStruct *left(size_t i) { return ptr(leftSync(i)); }
    VarStruct *right(size_t i) { return ptr(rightSync(i)); }

    // Word i's fields from "category/subcat/number/contrac" (a field left
    // out or "-" stays).
    void tag(size_t i, const std::string &fields) {
        static const int order[] = {
            fld::word::category, fld::word::subcat, fld::word::number, fld::word::contrac};
        std::stringstream in(fields);
        std::string name;
        for (int k = 0; k < 4 && std::getline(in, name, '/'); k++) {
            if (name.empty() || name == "-") continue;
            const int v = chartValueIndex(stm::word, order[k], name.c_str());
            EXPECT_GE(v, 0) << name;
            if (v >= 0) set(i, order[k], v);
        }
    }
    // Word i is the current word (its base the whole word).
    void current(size_t i) {
        RuleGlobals &gl = g();
        univ::setPtr(rx, gl.word_left, leftSync(i));
        univ::setPtr(rx, gl.word_right, rightSync(i));
        univ::setPtr(rx, gl.curr_base_left, leftSync(i));
        univ::setPtr(rx, gl.curr_base_right, rightSync(i));
    }
    // The morphs of word i as the word-class pass of the analysis finds
    // them.
    void analyse(size_t i) {
        RuleGlobals &gl = g();
        univ::setPtr(rx, gl.word_start, leftSync(i));
        univ::setPtr(rx, gl.word_end, rightSync(i));
        univ::setPtr(rx, gl.root_start, leftSync(i));
        univ::setPtr(rx, gl.root_end, rightSync(i));
        univ::setShort(gl.gcat_pass, 1);
        analyze_morphs1(rx);
        for (VarStruct *v : {&gl.word_start, &gl.word_end, &gl.root_start, &gl.root_end})
            univ::setPtr(rx, *v, nullptr);
    }
    void pass(int n) { univ::setShort(g().disambig_pass, static_cast<int16_t>(n)); }
    // An intonation phrase over words first .. last: the fence of
    // inton_phr stops scans at its ends.
    bool phrase(size_t first, size_t last) {
        unsigned char bytes[8] = {};
        TokenValue tv{bytes, vstmtbl[stm::inton_phr].fields[0].kind, 1};
        RObj a = leftSync(first), b = rightSync(last);
        return vdef_proj(rx, a, stm::inton_phr) == 1 && vdef_proj(rx, b, stm::inton_phr) == 1 &&
               vins_tok(rx, stm::inton_phr, a, b, &tv) == 1;
    }
};

}  // namespace english_categories

#endif
