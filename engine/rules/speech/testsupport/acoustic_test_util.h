// Test rig of the acoustic passes: an engine instance after start whose
// chart is read from a chart script (phones with their Ms lengths, the
// syllables and words over them), the rule variables of a segment or a
// syllable set on it, and the breakpoints of the tracks read back.
#ifndef UNIVERSAL_ACOUSTIC_TEST_UTIL_H
#define UNIVERSAL_ACOUSTIC_TEST_UTIL_H

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <klatt/param_tracks.h>
#include <klatt/rule_calls.h>
#include <rulix/chart_text.h>

#include "driver_test_util.h"
#include "speech_passes2.h"
#include "track_points.h"

namespace acoustic_test {

using univ::ptrOf;
using Points = std::vector<std::pair<int, int>>;

struct Phone {
    const char *name;
    int ms;
};
// A token over phones [from, to) of a stream with a 16-bit key.
struct Span {
    const char *stream;
    int from, to, key;
};

// The chart script of phones p1 ... pn from the chart's left end, each
// with its Ms stretch, and spans over them: the phone syncs are s0 (the
// left end) to sn.
inline std::string chartScript(const std::vector<Phone> &phones, const std::vector<Span> &spans) {
    auto s = [](int i) { return i == 0 ? std::string("^left") : "s" + std::to_string(i); };
    std::string out = "rulix insert [%phone ";
    for (size_t i = 0; i < phones.size(); i++)
        out += std::string("'") + phones[i].name + "' !" + s(static_cast<int>(i + 1)) + " ";
    out += "] ^left...\nset ^_Ms = ^left\n";
    for (size_t i = 1; i <= phones.size(); i++) {
        out += "rulix project Ms (.1) " + s(static_cast<int>(i)) + "\n";
        out += "rulix insert [%Ms " + std::to_string(phones[i - 1].ms) + " ] ^_Ms..." +
               s(static_cast<int>(i)) + "\nset ^_Ms = " + s(static_cast<int>(i)) + "\n";
    }
    // Spans of a stream are given left to right: each projection goes right
    // of the stream's last sync.
    std::map<std::string, int> last;
    for (const Span &sp : spans) {
        std::string st = sp.stream;
        for (int i : {sp.from, sp.to}) {
            auto it = last.find(st);
            int prev = it == last.end() ? 0 : it->second;
            if (i <= prev) continue;
            out +=
                "set ^_" + st + " = " + s(prev) + "\nrulix project " + st + " (.1) " + s(i) + "\n";
            last[st] = i;
        }
        out += "rulix insert [%" + st + " " + std::to_string(sp.key) + " ] " + s(sp.from) + "..." +
               s(sp.to) + "\n";
    }
    return out;
}

// The first token of stream s right of the sync.
inline RObj tokenRight(Rulix_This_Struct *rx, RObj sync, int s) {
    RObj o = rxRightOf(rx, sync, s);
    while (o && rxIsSync(o)) o = rxRightOf(rx, o, s);
    return o;
}

struct Rig : univ_test::Rig {
    std::vector<RObj> at;  // at[i]: the phone sync before phone i + 1
    std::string error;

    Rig() {
        resetStreamArrayC(rx);
        klatt(g().word_klatt);
        klatt(g().voice_settings);
        for (VarStruct *v : {&g().time_ref_ms,
                             &g().prev_time_ref_ms,
                             &g().seg_start_time,
                             &g().next_seg_end_time,
                             &g().syll_start_time,
                             &g().syll_end_time})
            univ::setDouble(*v, 0);
        // The tracks stay to be read: a synthesized range would use them up.
        univ::setShort(g().skip_synthesis_a, 1);
    }
    void klatt(TokenVar &tv) {
        tv.var.kind = stm::klatt;
        int16_t one = 1;
        vinitflds(rx, stm::klatt, rxTokenVarArea(&tv.var), &one);
    }
    void klattField(int f, int v) {
        rulixPutField(stm::klatt, f, rxTokenVarArea(&g().word_klatt.var), v);
    }
    // Reads the chart; false (with error) when the script is refused.
    bool load(const std::vector<Phone> &phones, const std::vector<Span> &spans = {}) {
        return loadScript(chartScript(phones, spans), phones.size());
    }
    // The same from a script of its own whose phone stream holds n tokens;
    // at[] then lists every phone sync from the left end.
    bool loadScript(const std::string &script, size_t n) {
        if (!loadChartScript(script, error)) return false;
        at.assign(1, rx->chart->left_boundary);
        for (size_t tokens = 0; tokens < n;) {
            RObj o = rxRightOf(rx, at.back(), stm::phone);
            if (!o) break;
            if (!rxIsSync(o)) {
                o = rxRightOf(rx, o, stm::phone);
                tokens++;
            }
            at.push_back(o);
        }
        RuleGlobals &r = g();
        for (VarStruct *v : {&r.chart_start,
                             &r.sentence_start,
                             &r.time_ref,
                             &r.word_start,
                             &r.syll_start,
                             &r.nucleus_start,
                             &r.phrase_start})
            ptr(*v, at[0]);
        ptr(r.chart_end, at.back());
        return true;
    }
    // Phones written "name[stress]" separated by blanks ("b E1 d"): their
    // names and stresses (-1: none given).
    static void splitPhones(const std::string &phones, std::vector<std::string> *names,
                            std::vector<int> *stress) {
        std::istringstream in(phones);
        for (std::string w; in >> w;) {
            names->push_back(w.substr(0, 1));
            stress->push_back(w.size() > 1 ? w[1] - '0' : -1);
        }
    }
    // Each stress given on the phone after at[i].
    void putStresses(const std::vector<int> &stress) {
        for (size_t i = 0; i < stress.size(); i++)
            if (stress[i] >= 0)
                rulixPutField(stm::phone,
                              fld::phone::stress,
                              TFLDS(rxRightOf(rx, at[i], stm::phone)),
                              stress[i]);
    }
    // The Ms units of the chart (only the phones timed have any).
    std::vector<int> units() {
        std::vector<int> out;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::Ms); o;
             o = rxRightOf(rx, o, stm::Ms))
            if (!rxIsSync(o)) out.push_back(rulixTokenDuration(rx, stm::Ms, o));
        return out;
    }
    void ptr(VarStruct &v, RObj x) { univ::setPtr(rx, v, x); }
    VarStruct P(RObj x) {
        VarStruct v{};
        v.kind = VK_POINTER;
        univ::setPtr(rx, v, x);
        return v;
    }
    void shortVar(VarStruct &v, int x) { univ::setShort(v, x); }
    void doubleVar(VarStruct &v, double x) { univ::setDouble(v, x); }
    // The segment of phone i (from 1): its syncs and times as the driver
    // sets them.
    void segment(int i, double start, double end, double next_end = -1) {
        RuleGlobals &r = g();
        ptr(r.seg_start, at[i - 1]);
        ptr(r.seg_end, at[i]);
        ptr(r.next_seg_end, at[i]);
        doubleVar(r.seg_start_time, start);
        doubleVar(r.prev_time_ref_ms, start);
        doubleVar(r.time_ref_ms, end);
        doubleVar(r.next_seg_end_time, next_end < 0 ? end : next_end);
    }
    // The breakpoints of a track, read out (the read consumes them).
    Points track(int t) { return track_points::readTrack(dlangOf(rx), t); }
};

}  // namespace acoustic_test

#endif
