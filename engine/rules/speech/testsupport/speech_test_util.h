// Test rig of the speech passes: an engine instance after start with a
// hand-built chart of phones, Ms stretches, syllables, words and phrases,
// and stand-ins for the linguistic-structure services the passes call
// (no test framework: the benchmark builds its charts with it too).
#ifndef UNIVERSAL_SPEECH_TEST_UTIL_H
#define UNIVERSAL_SPEECH_TEST_UTIL_H

#include <vector>

#include <klatt/param_tracks.h>
#include <klatt/rule_calls.h>

#include "driver_test_util.h"
#include "speech_passes.h"
#include "track_points.h"

namespace speech_test {

using univ::ptrOf;

inline VarStruct S(int v) {
    VarStruct x{};
    univ::setShort(x, v);
    return x;
}
inline VarStruct D(double v) {
    VarStruct x{};
    univ::setDouble(x, v);
    return x;
}

struct Ph {
    int name;
    int ms = 100;  // below 0: no Ms stretch
    int manner = -1, duration = -1, stress = -1, after = -1, transition = -1;
};

// Stand-ins for the services of the linguistic structure.
inline int countTokens(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    int n = 0;
    for (RObj x = univ::syncAtOrRight(self, s, a); x && x != b;) {
        RObj o = rxRightOf(self, x, s);
        if (!o) break;
        if (!rxIsSync(o)) n++;
        x = rxIsSync(o) ? o : rxRightOf(self, o, s);
        if (b && !visleft(self, x, b) && x != b) break;
    }
    return n;
}
inline int estimateStandIn(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *n) {
    univ::setShort(*n, countTokens(self, stm::syllable, ptrOf(*a), ptrOf(*b)));
    return 0;
}
inline int wordsStandIn(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *n) {
    univ::setShort(*n, countTokens(self, stm::word, ptrOf(*a), ptrOf(*b)));
    return 0;
}
inline int inSyllableStandIn(Rulix_This_Struct *self, VarStruct *p, VarStruct *start, VarStruct *) {
    RObj x = ptrOf(*p);
    return x == ptrOf(*start) || univ::syncAtOrLeft(self, stm::syllable, x) == ptrOf(*start) ? 0
                                                                                             : 94;
}
inline int deletePhoneStandIn(Rulix_This_Struct *self, VarStruct *a, VarStruct *b) {
    return vdel_2pt(self, stm::phone, ptrOf(*a), ptrOf(*b)) ? 0 : 94;
}

struct Speech : univ_test::Rig {
    std::vector<RObj> at;  // at[i]: the sync before phone i; at[n]: after the last
    bool ok = true;        // every chart step of the fixture held
    Speech() {
        plugins.service[svc::estimate_nsylls] = plug<&estimateStandIn>;
        plugins.service[svc::num_words_in_range] = plug<&wordsStandIn>;
        plugins.service[svc::in_syllable] = plug<&inSyllableStandIn>;
        plugins.service[svc::delete_phone_from_left] = plug<&deletePhoneStandIn>;
        prepare();
    }
    // The same instance made ready again, as the flush entry resets it
    // (variables, chart, run state, start procedure): for runs of many.
    bool restart() {
        at.clear();
        ok = true;
        if (!rx || engsynFlush(rx, 0) != 0) return false;
        prepare();
        return true;
    }
    void prepare() {
        resetStreamArrayC(rx);
        klatt(g().word_klatt);
        klatt(g().prev_word_klatt);
        klatt(g().next_klatt);
        univ::setDouble(g().word_speed, 100);
        univ::setDouble(g().next_word_speed, 100);
        univ::setShort(g().pause_flag, 1);
    }
    unsigned char *klatt(TokenVar &tv) {
        tv.var.kind = stm::klatt;
        int16_t one = 1;
        vinitflds(rx, stm::klatt, rxTokenVarArea(&tv.var), &one);
        return rxTokenVarArea(&tv.var);
    }
    void phones(const std::vector<Ph> &list) {
        RObj x = ptrOf(g().chart_first);
        at.assign(1, x);
        for (const Ph &p : list) {
            RObj y = vins_sync(rx, stm::phone, x, rxRightOf(rx, x, stm::phone));
            unsigned char area[RULIX_MAX_TOKEN_SIZE] = {};
            uint8_t name = static_cast<uint8_t>(p.name);
            vinitflds(rx, stm::phone, area, &name);
            auto put = [&](int f, int v) {
                if (v >= 0) rulixPutField(stm::phone, f, area, v);
            };
            put(fld::phone::manner_of_artic, p.manner);
            put(fld::phone::duration, p.duration);
            put(fld::phone::stress, p.stress);
            put(fld::phone::after, p.after);
            put(fld::phone::transition, p.transition);
            TokenValue tv{area, static_cast<int16_t>(stm::phone), 1};
            ok &= y && vins_tok(rx, stm::phone, x, y, &tv) == 1;
            if (p.ms >= 0) span(stm::Ms, x, y, p.ms);
            at.push_back(y);
            x = y;
        }
        univ::setPtr(rx, g().chart_end, ptrOf(g().input_end_ptr));
    }
    // A token of s with the given key over at[i]..at[j].
    RObj span(int s, RObj a, RObj b, int key) {
        ok &= univ::makePosition(rx, s, a);
        ok &= univ::makePosition(rx, s, b);
        int16_t k = static_cast<int16_t>(key);
        TokenValue tv{&k, vstmtbl[s].fields[0].kind, 1};
        ok &= vins_tok(rx, s, a, b, &tv) == 1;
        return rxRightOf(rx, a, s);
    }
    RObj token(int s, int i, int j, int key = 1) { return span(s, at[i], at[j], key); }
    void field(int s, RObj tok, int f, int v) { rulixPutField(s, f, TFLDS(tok), v); }
    void ptr(VarStruct &v, RObj x) { univ::setPtr(rx, v, x); }
    VarStruct P(RObj x) {
        VarStruct v{};
        v.kind = VK_POINTER;
        univ::setPtr(rx, v, x);
        return v;
    }
    int ms(RObj a, RObj b) { return univ::msLength(rx, a, b); }
    // The Ms lengths from at[0] to the input end.
    std::vector<int> msTokens() {
        std::vector<int> out;
        RObj end = ptrOf(g().input_end_ptr);
        for (RObj o = rxRightOf(rx, at[0], stm::Ms); o && o != end; o = rxRightOf(rx, o, stm::Ms))
            if (!rxIsSync(o)) out.push_back(rulixTokenDuration(rx, stm::Ms, o));
        return out;
    }
    // The F0 values of the chart, left to right.
    std::vector<int> f0Tokens() {
        std::vector<int> out;
        RObj end = ptrOf(g().input_end_ptr);
        for (RObj o = rxRightOf(rx, at[0], stm::F0); o && o != end; o = rxRightOf(rx, o, stm::F0))
            if (!rxIsSync(o)) out.push_back(univ::fieldOf(stm::F0, fld::F0::name, o));
        return out;
    }
    // The breakpoints of a track, read out (the read consumes them).
    std::vector<std::pair<int, int>> track(int t) {
        return track_points::readTrack(dlangOf(rx), t);
    }
};

}  // namespace speech_test

#endif
