// Test rig of the English syllables and stress: a word built in the chart
// from its morphs, each with its letters and phones (a phone over one
// letter, the last over the rest), one word token over them; the
// syllables read back as phones with "." between syllables.
#ifndef ENGLISH_WORD_TEST_UTIL_H
#define ENGLISH_WORD_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <rules_english/morphology.h>
#include <rules_english/pronunciation.h>
#include <rules_english/stress.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulix_dict.h>

#include "front_test_util.h"

namespace english_test {

struct Morph {
    const char *name;     // pre, root or suf
    const char *letters;  // at least as many letters as phones
    const char *phones;   // phone names separated by blanks, a stress digit after
                          // a vowel written in notation (b a1 t o0)
    bool notation = false;
};

inline std::vector<std::string> words(const std::string &s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The morphs' phones and morph tokens from the letter `from` on, and one
// word token over them; answers the position after the word's letters.
inline int insertWord(univ_test::TextRig &r, const std::vector<Morph> &ms, int from, int &prefixes,
                      int &suffixes) {
    int at0 = from;
    for (const Morph &m : ms) {
        const int k = static_cast<int>(std::string(m.letters).size());
        const std::vector<std::string> ph = words(m.phones);
        EXPECT_LE(ph.size(), static_cast<size_t>(k)) << m.letters;
        for (size_t j = 0; j < ph.size(); j++) {
            const int a = at0 + static_cast<int>(j);
            const int b = j + 1 == ph.size() ? at0 + k : a + 1;
            std::string name = ph[j];
            int stress = -1;
            if (name.size() > 1 && isdigit(static_cast<unsigned char>(name.back()))) {
                stress = name.back() - '0';
                name.pop_back();
            }
            unsigned char bytes[8] = {
                static_cast<unsigned char>(chartValueIndex(stm::phone, 0, name.c_str()))};
            EXPECT_NE(bytes[0], 0) << ph[j];
            TokenValue tv{bytes, VK_SYM8, 1};
            vdef_proj(r.rx, r.at(a), stm::phone);
            vdef_proj(r.rx, r.at(b), stm::phone);
            EXPECT_EQ(vins_tok(r.rx, stm::phone, r.at(a), r.at(b), &tv), 1);
            RObj o = rxRightOf(r.rx, r.at(a), stm::phone);
            if (stress >= 0) rulixPutField(stm::phone, fld::phone::stress, TFLDS(o), stress);
        }
        const std::string name = m.name;
        unsigned char bytes[8] = {static_cast<unsigned char>(name == "pre" ? val::morph_name::pre
                                                             : name == "suf"
                                                                 ? val::morph_name::suf
                                                                 : val::morph_name::root)};
        TokenValue tv{bytes, VK_SYM8, 1};
        vdef_proj(r.rx, r.at(at0), stm::morph);
        vdef_proj(r.rx, r.at(at0 + k), stm::morph);
        EXPECT_EQ(vins_tok(r.rx, stm::morph, r.at(at0), r.at(at0 + k), &tv), 1);
        if (m.notation)
            rulixPutField(stm::morph,
                          fld::morph::phonesAssigned,
                          TFLDS(rxRightOf(r.rx, r.at(at0), stm::morph)),
                          val::morph_phonesAssigned::spr);
        prefixes += name == "pre";
        suffixes += name == "suf";
        at0 += k;
    }
    unsigned char bytes[8] = {};
    TokenValue tv{bytes, vstmtbl[stm::word].fields[0].kind, 2};
    vdef_proj(r.rx, r.at(from), stm::word);
    vdef_proj(r.rx, r.at(at0), stm::word);
    EXPECT_EQ(vins_tok(r.rx, stm::word, r.at(from), r.at(at0), &tv), 1);
    return at0;
}

struct EnglishWord : univ_test::TextRig {
    VarStruct left{}, right{};
    static std::string spelling(const std::vector<Morph> &ms) {
        std::string s;
        for (const Morph &m : ms) s += m.letters;
        return s;
    }
    // tail: text after the word.
    explicit EnglishWord(const std::vector<Morph> &ms, const std::string &tail = "")
        : TextRig(spelling(ms) + tail) {
        RuleGlobals &gl = g();
        univ::setShort(gl.current_language, gl.lang_english.sval);
        int prefixes = 0, suffixes = 0;
        const int n = insertWord(*this, ms, 0, prefixes, suffixes);
        univ::setPtr(rx, left, at(0));
        univ::setPtr(rx, right, at(n));
        univ::setPtr(rx, gl.word_start, at(0));
        univ::setPtr(rx, gl.word_end, at(n));
        univ::setShort(gl.prefix_count, prefixes);
        univ::setShort(gl.suffix_count, suffixes);
    }
    ~EnglishWord() {
        for (VarStruct *v : {&left,
                             &right,
                             &g().word_start,
                             &g().word_end,
                             &g().root_start,
                             &g().root_end,
                             &g().last_syll_end,
                             &g().stress_vowel_start,
                             &g().stress_vowel_end})
            univ::setPtr(rx, *v, nullptr);
    }
    int syllabify() { return create_eng_syllables(rx, &left, &right); }
    int stress() { return assign_eng_stress(rx, &left, &right); }
    // The phones, "." where a syllable begins inside the word.
    std::string syllables() {
        std::string out;
        RObj end = univ::ptrOf(right);
        for (RObj o = univ::ptrOf(left); o && o != end; o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) {
                if (!out.empty() && rxMember(rx, o, stm::syllable)) out += " .";
                continue;
            }
            const int v = rulixGetField(stm::phone, 0, TFLDS(o));
            out += (out.empty() ? "" : " ") + std::string(vstmtbl[stm::phone].fields[0].values[v]);
        }
        // Dots of syncs that stand together: one.
        for (size_t i; (i = out.find(". .")) != std::string::npos;) out.erase(i, 2);
        return out;
    }
    // The syllable tokens' values, left to right.
    std::vector<int> values() {
        std::vector<int> out;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::syllable); o;
             o = rxRightOf(rx, o, stm::syllable))
            if (!rxIsSync(o))
                out.push_back(rulixGetField(stm::syllable, fld::syllable::name, TFLDS(o)));
        return out;
    }
    std::string error() { return rx->ccode->rule_error_what ? rx->ccode->rule_error_what : ""; }
};

// Set n holds one key for the test: the letters from..to of the word.
struct FixtureSet {
    SetDictStruct &set;
    SetDictStruct kept;
    std::vector<unsigned char> key;
    FixtureSet(EnglishWord &w, int n, int from, int to) : set(w.rx->set_dict_table[n]), kept(set) {
        for (int i = from; i < to; i++) {
            RObj after = nullptr;
            key.push_back(
                static_cast<unsigned char>(univ::inpSymbol(univ::inpRight(w.rx, w.at(i), &after))));
        }
        key.push_back(0);
        set.words = key.data();
        set.count = 1;
        set.length = static_cast<int32_t>(key.size());
        set.width = 1;
    }
    ~FixtureSet() { set = kept; }
};

}  // namespace english_test

#endif
