// Test rig: an engine instance running the universal entry procedures, with
// a plug-in table of its own, and a print of the chart's input.
#ifndef UNIVERSAL_DRIVER_TEST_UTIL_H
#define UNIVERSAL_DRIVER_TEST_UTIL_H

#include <string>
#include <vector>

#include <mandarin/engine_instance.h>
#include <mandarin/engsyn.h>
#include <mandarin_module/tables.h>
#include <rules_universal/plugins.h>
#include <rulix/chart_text.h>

#include "rule_support.h"

namespace univ_test {

struct Rig {
    RulePlugins plugins = *modulePlugins();
    Rulix_This_Struct *rx = rulix_new();
    explicit Rig(bool start = true) {
        if (!rx) return;
        rx->link->procs = moduleEntryProcs();
        rx->link->plugins = &plugins;
        if (start) started = engsynStart(rx) == 0;
    }
    ~Rig() { rulix_delete(rx); }
    Rig(const Rig &) = delete;
    Rig &operator=(const Rig &) = delete;
    bool started = false;
    RuleGlobals &g() { return *ruleGlobals(rx); }
    int sentences(const std::string &text) { return engsynProcessSentences(rx, text.c_str()); }
    int remaining(const char *text) { return engsynProcessRemaining(rx, text); }
    // Reads a chart script and checks the chart; false with error set when
    // the script is refused or leaves a broken chart.
    bool loadChartScript(const std::string &script, std::string &error) {
        char err[200] = {};
        if (rulixRunChartScript(rx, script.c_str(), err, sizeof err) != 1) {
            error = std::string(err) + "\n" + script;
            return false;
        }
        if (!chart_check(rx, err, sizeof err)) {
            error = std::string("chart check: ") + err;
            return false;
        }
        return true;
    }
};

// The characters of inp from chart_first to the input end: the separator
// shows as '_', a character read after an escape with '\' before it.
inline std::string inpText(Rulix_This_Struct *rx) {
    RuleGlobals &g = *ruleGlobals(rx);
    std::string out;
    const int s = stm::inp;
    RObj end = univ::ptrOf(g.input_end_ptr);
    for (RObj o = rxRightOf(rx, univ::ptrOf(g.chart_first), s); o && o != end;
         o = rxRightOf(rx, o, s)) {
        if (rxIsSync(o)) continue;
        int c = univ::inpSymbol(o);
        if (rulixGetField(s, fld::inp::afterslash, TFLDS(o)) == val::inp_afterslash::yes)
            out += '\\';
        if (c == val::inp_name::separator)
            out += '_';
        else
            out += vstmtbl[s].fields[0].values[c];
    }
    return out;
}

// The name of every char_count token from chart_first to the input end.
inline std::vector<int> charCounts(Rulix_This_Struct *rx) {
    RuleGlobals &g = *ruleGlobals(rx);
    std::vector<int> out;
    const int s = stm::char_count;
    RObj end = univ::ptrOf(g.input_end_ptr);
    for (RObj o = rxRightOf(rx, univ::ptrOf(g.chart_first), s); o && o != end;
         o = rxRightOf(rx, o, s))
        if (!rxIsSync(o)) out.push_back(univ::fieldOf(s, fld::char_count::name, o));
    return out;
}

// What the stand-ins of the later procedures saw.
struct Record {
    std::vector<std::string> sentences;  // inp text of each sentence cut
    std::vector<int> wordIndices, cuts;
    int userIndices = 0, potentialCalls = 0, textRules = 0, speech = 0;
};
inline Record *&record() {
    static thread_local Record *r = nullptr;
    return r;
}

inline int nameLeft(Rulix_This_Struct *rx, RObj p) {
    RObj t = univ::tokenLeftOf(rx, stm::char_count, p);
    return t ? univ::fieldOf(stm::char_count, fld::char_count::name, t) : 0;
}

// create_sentence(P): the sentence ends at P; one word token spans it.
inline int standInCreateSentence(Rulix_This_Struct *rx, VarStruct *const *a) {
    RuleGlobals &g = *ruleGlobals(rx);
    RObj p = univ::ptrOf(*a[0]);
    for (int s = 0; s < rxN(rx); s++) univ::makeEndPosition(rx, s, p);
    univ::setPtr(rx, g.chart_end, p);
    univ::setPtr(rx, g.normalized_end_ptr, p);
    univ::setShort(g.sentence_end_found, 1);
    int16_t one = 1;
    TokenValue tv{&one, vstmtbl[stm::word].fields[0].kind, 1};
    vins_tok(rx, stm::word, univ::ptrOf(g.chart_first), p, &tv);
    if (Record *r = record()) {
        std::string all = inpText(rx), text;
        // The part of inp left of P.
        int n = 0;
        for (RObj o = rxRightOf(rx, univ::ptrOf(g.chart_first), stm::inp); o && o != p;
             o = rxRightOf(rx, o, stm::inp))
            if (!rxIsSync(o)) n++;
        size_t i = 0;
        for (int k = 0; k < n && i < all.size(); k++) i += all[i] == '\\' ? 2 : 1;
        r->sentences.push_back(all.substr(0, i));
        r->cuts.push_back(nameLeft(rx, p));
    }
    return 0;
}

// normalize_text(from, to): per char_count position the forced cut; then the
// candidate the reader found, or at the input end everything read.
inline int standInNormalize(Rulix_This_Struct *rx, VarStruct *const *a) {
    RuleGlobals &g = *ruleGlobals(rx);
    RObj to = univ::ptrOf(*a[1]);
    RObj x = univ::syncAtOrRight(rx, stm::char_count, univ::ptrOf(*a[0]));
    while (x && x != to && x != univ::ptrOf(g.input_end_ptr)) {
        RObj o = rxRightOf(rx, x, stm::char_count);
        if (!o) break;
        if (!rxIsSync(o)) {
            o = rxRightOf(rx, o, stm::char_count);
            VarStruct at{};
            univ::setPtr(rx, at, o);
            univ::setPtr(rx, g.normalized_end_ptr, o);
            if (forced_synthesis(rx, &at) == 0) return 0;
        }
        x = o;
    }
    RObj cand = univ::ptrOf(g.sent_end_candidate);
    RObj end = univ::ptrOf(g.input_end_ptr);
    if (univ::emptyBetween(rx, stm::inp, univ::ptrOf(g.chart_first), end)) {
        univ::setShort(g.input_end_reached, 1);
        return 0;
    }
    VarStruct at{};
    if (cand && cand != end && !univ::emptyBetween(rx, stm::inp, univ::ptrOf(g.chart_first), cand))
        univ::setPtr(rx, at, cand);
    else if (g.input_exhausted.sval == 1)
        univ::setPtr(rx, at, end);
    else
        return 0;
    VarStruct *args[] = {&at};
    return standInCreateSentence(rx, args);
}

// potential_sent_end(p): a sentence mark left of p (over separators) makes
// p the candidate.
inline int standInPotential(Rulix_This_Struct *rx, VarStruct *const *a) {
    if (Record *r = record()) r->potentialCalls++;
    RObj p = univ::ptrOf(*a[0]);
    RObj t = univ::tokenLeftOf(rx, stm::inp, p);
    while (t && univ::inpSymbol(t) == val::inp_name::separator)
        t = univ::tokenLeftOf(rx, stm::inp, rxLeftOf(rx, t, stm::inp));
    if (!t) return 94;
    for (int m : univ::kSentenceMarks)
        if (univ::inpSymbol(t) == m) {
            univ::setPtr(rx, ruleGlobals(rx)->sent_end_candidate, p);
            return 0;
        }
    return 94;
}

inline int standInCount(Rulix_This_Struct *rx, VarStruct *const *a) {
    int n = nameLeft(rx, univ::ptrOf(*a[1])) - nameLeft(rx, univ::ptrOf(*a[0]));
    univ::setShort(*a[2], a[2]->sval + (n > 0 ? n : 0));
    return 0;
}

inline int standInTextRules(Rulix_This_Struct *, VarStruct *const *) {
    if (Record *r = record()) r->textRules++;
    return 0;
}

inline int standInSpeech(Rulix_This_Struct *, VarStruct *const *) {
    if (Record *r = record()) r->speech++;
    return 0;
}

inline void wordIndex(int value, void *data) {
    static_cast<Record *>(data)->wordIndices.push_back(value);
}
inline void userIndex(void *data) {
    static_cast<Record *>(data)->userIndices++;
}

// A rig whose later procedures are the stand-ins above.
struct DriverRig : Rig {
    Record rec;
    DriverRig() : Rig(false) {
        record() = &rec;
        plugins.service[svc::normalize_text] = standInNormalize;
        plugins.service[svc::create_sentence] = standInCreateSentence;
        plugins.service[svc::potential_sent_end] = standInPotential;
        plugins.service[svc::count_cumulative_chars] = standInCount;
        plugins.service[svc::word_level_rules] = standInTextRules;
        plugins.service[svc::handle_pause] = standInSpeech;
        engsynRegisterWordIndexCallback(rx, wordIndex, &rec);
        engsynRegisterUserIndexCallback(rx, userIndex, &rec);
        started = engsynStart(rx) == 0;
    }
    ~DriverRig() { record() = nullptr; }
};

}  // namespace univ_test

#endif
