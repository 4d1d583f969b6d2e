// The category rig: an English sentence read into the chart as the front
// end leaves it (letters lower-cased, letcase kept), one word token over
// each run of letters (an apostrophe between letters stays inside the
// word, so clitics reach strip_clitics), every word foreign, and the
// category pass of the major phrase run over it as the phrase builder
// runs it (its marking, or with the disambiguation passes). The words' fields are read back by
// value name. No test framework: english_words_bench drives it too.
#ifndef ENGLISH_WORD_CLASSES_CATEGORY_RIG_H
#define ENGLISH_WORD_CLASSES_CATEGORY_RIG_H

#include <rules_english/word_classes.h>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include <rules_universal/front_procs.h>
#include <rules_universal/phrasing_procs.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>

#include "front_test_util.h"

namespace english_categories {

// The words of a sentence: [start, end) in characters.
inline std::vector<std::pair<int, int>> wordSpans(const std::string &text) {
    std::vector<std::pair<int, int>> out;
    const int n = static_cast<int>(text.size());
    auto letter = [&](int i) {
        return i >= 0 && i < n && std::isalpha(static_cast<unsigned char>(text[i]));
    };
    for (int i = 0; i < n;) {
        if (!letter(i)) {
            i++;
            continue;
        }
        int j = i;
        while (letter(j) || (text[j] == '\'' && letter(j - 1) && letter(j + 1))) j++;
        out.emplace_back(i, j);
        i = j;
    }
    return out;
}

struct Sentence : univ_test::TextRig {
    std::vector<std::pair<int, int>> spans;
    std::vector<RObj> words;
    std::string text;
    bool built = true;  // every word token went in

    // A blank and a letter follow the sentence, so that no word ends the
    // chart. dialect: General American unless another is asked for.
    explicit Sentence(const std::string &s, bool generalAmerican = true)
        : TextRig(s + " x"), spans(wordSpans(s)), text(s) {
        RuleGlobals &gl = g();
        univ::setShort(gl.current_language, gl.lang_english.sval);
        univ::setShort(gl.current_dialect,
                       generalAmerican ? gl.dialect_ga.sval : gl.dialect_alt.sval);
        for (auto [i, j] : spans) {
            range(i, j);
            convert_to_lowercase(rx, &a, &b);
        }
        for (auto [i, j] : spans) {
            unsigned char bytes[8] = {};
            TokenValue tv{bytes, vstmtbl[stm::word].fields[0].kind, 2};
            vdef_proj(rx, at(i), stm::word);
            vdef_proj(rx, at(j), stm::word);
            built = vins_tok(rx, stm::word, at(i), at(j), &tv) == 1 && built;
            RObj w = rxRightOf(rx, at(i), stm::word);
            rulixPutField(stm::word, fld::word::forgn, TFLDS(w), val::word_forgn::yes);
            words.push_back(w);
        }
    }
    ~Sentence() {
        RuleGlobals &gl = g();
        for (VarStruct *v : {&gl.word_scan_start, &gl.major_phrase_end, &gl.sentence_start})
            univ::setPtr(rx, *v, nullptr);
    }

    // The category pass over the whole sentence as one major phrase: its
    // marking alone, or with the disambiguation passes after it.
    int run(bool disambiguate = false) {
        RuleGlobals &gl = g();
        univ::setShort(gl.eng_disambig_passes, disambiguate ? 1 : 0);
        univ::setPtr(rx, gl.sentence_start, at(0));
        univ::setPtr(rx, gl.word_scan_start, at(0));
        univ::setPtr(rx, gl.major_phrase_end, at(static_cast<int>(text.size())));
        return mark_word_categories(rx);
    }

    // The disambiguation passes alone over the words as they stand (after
    // the marking, with a word's fields changed by hand, say).
    int disambiguate() {
        RuleGlobals &gl = g();
        univ::setPtr(rx, gl.sentence_start, at(0));
        univ::setPtr(rx, gl.word_scan_start, at(0));
        univ::setPtr(rx, gl.major_phrase_end, at(static_cast<int>(text.size())));
        univ::setShort(gl.current_language, gl.lang_english.sval);
        const int r = disambiguate_word_categories(rx);
        univ::setShort(gl.current_language, gl.lang_chinese.sval);
        return r;
    }

    int field(size_t i, int f) const { return rulixGetField(stm::word, f, TFLDS(words.at(i))); }
    void set(size_t i, int f, int v) { rulixPutField(stm::word, f, TFLDS(words.at(i)), v); }
    std::string name(size_t i, int f) const {
        const int v = field(i, f);
        if (vstmtbl[stm::word].fields[f].kind != VK_SYM8) return std::to_string(v);
        return vstmtbl[stm::word].fields[f].values[v];
    }
    std::string category(size_t i) const { return name(i, fld::word::category); }
    int stress(size_t i) const { return static_cast<int16_t>(field(i, fld::word::stress_level)); }
    // "category/subcat/contrac/number/stress" of word i.
    std::string fields(size_t i) const {
        return category(i) + "/" + name(i, fld::word::subcat) + "/" + name(i, fld::word::contrac) +
               "/" + name(i, fld::word::number) + "/" + std::to_string(stress(i));
    }
    // The phone names of word i, blank-separated ("" when its ends are no
    // positions of the phone stream: nothing gave it phones).
    std::string phones(size_t i) const {
        std::string out;
        RObj from = rxLeftOf(rx, words.at(i), stm::word),
             to = rxRightOf(rx, words.at(i), stm::word);
        if (!rxMember(rx, from, stm::phone) || !rxMember(rx, to, stm::phone)) return out;
        for (RObj o = rxRightOf(rx, from, stm::phone);
             o && o != to && o != rx->chart->right_boundary;
             o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) continue;
            if (!out.empty()) out += " ";
            out += vstmtbl[stm::phone]
                       .fields[fld::phone::name]
                       .values[rulixGetField(stm::phone, fld::phone::name, TFLDS(o))];
        }
        return out;
    }
};

}  // namespace english_categories

#endif
