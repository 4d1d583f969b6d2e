// The morph report: a word through both passes of the morph analysis on
// the universal test rig, and what each of its morphs is (name, type,
// phonesAssigned, where it starts, a root's letters) and which set tests it
// reached. The figures and the report lines of the English tests are read
// from it.
#ifndef ENGLISH_MORPHOLOGY_MORPH_REPORT_H
#define ENGLISH_MORPHOLOGY_MORPH_REPORT_H

#include <string>
#include <vector>

#include <rules_english/morphology.h>
#include <rules_english/procedures.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulix_dict.h>

#include "front_test_util.h"

namespace english_morphs {

struct Morph {
    std::string name, type, assigned;
    int start = -1;        // letters of the word before it
    std::string letters;   // a root's
    std::string spelling;  // every morph's letters
};

// A set look-up the analysis made: the set, the letters it asked about
// (as the chart spelled them then, `start` letters of the word before
// them) and whether the set holds them.
struct SetTest {
    std::string set, letters;
    int start = -1;
    bool found = false;
};

// The word (lower-case letters) analysed as the word classes and the word
// pipeline analyse it; `tests`, when given, gets the set tests it reached.
// A blank and a letter follow it, so that it ends no chart (a scan held at
// the chart's end could not read back from it), and a word token spans it.
inline std::vector<Morph> analyse(const std::string &word, std::vector<SetTest> *tests = nullptr) {
    univ_test::TextRig r(word + " x");
    RuleGlobals &g = r.g();
    univ::setShort(g.current_language, g.lang_english.sval);
    univ::setShort(g.current_dialect, g.dialect_ga.sval);
    const int n = static_cast<int>(word.size());
    init_eng_symbolic_vars(r.rx);
    for (VarStruct *v : {&g.word_start, &g.root_start}) univ::setPtr(r.rx, *v, r.at(0));
    for (VarStruct *v : {&g.word_end, &g.root_end}) univ::setPtr(r.rx, *v, r.at(n));
    unsigned char bytes[8] = {};
    TokenValue tv{bytes, vstmtbl[stm::word].fields[0].kind, 2};
    vdef_proj(r.rx, r.at(0), stm::word);
    vdef_proj(r.rx, r.at(n), stm::word);
    vins_tok(r.rx, stm::word, r.at(0), r.at(n), &tv);
    // Held from the start: the spelling rules may change the letters.
    r.range(0, n);
    // The letters between two syncs as the chart now spells them.
    auto letters = [&](RObj from, RObj to) {
        std::string out;
        if (from == to) return out;
        for (RObj o = rxRightOf(r.rx, from, stm::inp); o && o != to;
             o = rxRightOf(r.rx, o, stm::inp))
            if (!rxIsSync(o)) out += vstmtbl[stm::inp].fields[0].values[univ::inpSymbol(o)];
        return out;
    };
    RObj first = r.at(0);
    struct Probe {
        std::vector<SetTest> *tests;
        decltype(letters) *spell;
        RObj first;
    } probe{tests, &letters, first};
    if (tests)
        rulixSetProbe(
            [](void *c, Rulix_This_Struct *self, int set, RObj from, RObj to, bool found) {
                auto *p = static_cast<Probe *>(c);
                SetTest t;
                t.set = self->dict_names ? self->dict_names[set] : std::to_string(set);
                t.letters = (*p->spell)(from, to);
                t.start = static_cast<int>((*p->spell)(p->first, from).size());
                t.found = found;
                p->tests->push_back(t);
            },
            &probe);
    univ::setShort(g.gcat_pass, 1);
    univ::setShort(g.gcat_code, 1);
    analyze_morphs1(r.rx);
    univ::setShort(g.gcat_pass, 0);
    univ::setShort(g.gcat_code, 2);
    init_eng_morph_vars(r.rx);
    analyze_morphs2(r.rx, &r.a, &r.b);
    if (tests) rulixSetProbe(nullptr, nullptr);
    const auto &f = vstmtbl[stm::morph].fields;
    std::vector<Morph> out;
    for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::morph); o;
         o = rxRightOf(r.rx, o, stm::morph)) {
        if (rxIsSync(o)) continue;
        RObj left = rxLeftOf(r.rx, o, stm::morph);
        Morph m;
        m.name = f[fld::morph::name].values[rulixGetField(stm::morph, fld::morph::name, TFLDS(o))];
        m.type = f[fld::morph::type].values[rulixGetField(stm::morph, fld::morph::type, TFLDS(o))];
        m.assigned = f[fld::morph::phonesAssigned]
                         .values[rulixGetField(stm::morph, fld::morph::phonesAssigned, TFLDS(o))];
        m.start = static_cast<int>(letters(first, left).size());
        m.spelling = letters(left, rxRightOf(r.rx, o, stm::morph));
        if (m.name == "root") m.letters = m.spelling;
        out.push_back(m);
    }
    for (VarStruct *v : {&g.word_start, &g.word_end, &g.root_start, &g.root_end})
        univ::setPtr(r.rx, *v, nullptr);
    return out;
}

// The letters before each root.
inline std::vector<int> rootStarts(const std::vector<Morph> &morphs) {
    std::vector<int> out;
    for (const Morph &m : morphs)
        if (m.name == "root") out.push_back(m.start);
    return out;
}

// "morphs WORD NAME/TYPE/ASSIGNED@START[=letters] ..." (one harness line a
// word; START the letters before the morph, as the chart now spells them).
inline std::string reportLine(const std::string &word, const std::vector<Morph> &morphs) {
    std::string line = "morphs " + word;
    for (const Morph &m : morphs) {
        line += " " + m.name + "/" + m.type + "/" + m.assigned + "@" + std::to_string(m.start);
        if (!m.letters.empty()) line += "=" + m.letters;
    }
    return line;
}

// "sets WORD SET@START=letters[+] ..." (one harness line a word; + where
// the set holds the letters), in the order the analysis asked.
inline std::string setsLine(const std::string &word, const std::vector<SetTest> &tests) {
    std::string line = "sets " + word;
    for (const SetTest &t : tests)
        line +=
            " " + t.set + "@" + std::to_string(t.start) + "=" + t.letters + (t.found ? "+" : "");
    return line;
}

}  // namespace english_morphs

#endif
