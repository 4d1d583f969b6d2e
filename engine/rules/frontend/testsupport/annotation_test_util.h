// Test rig of the annotation reader: text through the remaining-text
// entry with the host's annotation and voice callbacks recording, the
// character-name hook recording what is read aloud, and a snapshot of the
// chart each time the normaliser returns (the sentence's set-up clears
// what the annotations left once the next sentence starts).
#ifndef UNIVERSAL_ANNOTATION_TEST_UTIL_H
#define UNIVERSAL_ANNOTATION_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rules_universal/phrasing_procs.h>
#include "annotation_procs.h"
#include "front_test_util.h"

namespace univ_test {

struct AnnoSnapshot {
    std::string inp;                   // inp text, the separator as '_'
    std::vector<int> pausePhones;      // Ms length of each pause phone '#' (manner AP)
    std::vector<int> vcPhones;         // one entry per voice-change pause '#' (manner VC)
    std::vector<int> userIndex, orig;  // char_count fields, one per token
    int stress = 0, accent = 0, dstep = 0, annot = 0, pfa = 0;
    int category = 0, subcat = 0, pattern = 0, foreign = 0;
};

struct AnnoRecord {
    std::vector<std::string> events;  // "voice 2", "5=1", ...
    std::vector<std::string> names;   // what char_name read: "x:mode"
    std::vector<AnnoSnapshot> snaps;
    int voiceStatus = 0;
    int16_t hostValues[4] = {0, 0, 0, 0};  // written back for status 1
    long samples = 0;
    int phrasedPfa = -1;  // pfa_kind as the last phrase build began
};
inline AnnoRecord *&annoRecord() {
    static thread_local AnnoRecord *r = nullptr;
    return r;
}

inline int annoRecordName(Rulix_This_Struct *rx, VarStruct *const *a) {
    if (AnnoRecord *r = annoRecord())
        r->names.push_back(inpBetween(rx, univ::ptrOf(*a[0]), univ::ptrOf(*a[1])) + ":" +
                           std::to_string(ruleGlobals(rx)->spellout_mode.sval));
    return 0;
}

inline AnnoSnapshot annoSnapshot(Rulix_This_Struct *rx) {
    RuleGlobals &g = *ruleGlobals(rx);
    AnnoSnapshot s;
    s.inp = inpText(rx);
    RObj first = univ::ptrOf(g.chart_first);
    // Pause phones with the Ms length that lies under each.
    for (RObj o = rxRightOf(rx, first, stm::phone); o; o = rxRightOf(rx, o, stm::phone)) {
        if (rxIsSync(o) ||
            univ::fieldOf(stm::phone, fld::phone::name, o) != val::phone_name::u_hash)
            continue;
        const int manner = univ::fieldOf(stm::phone, fld::phone::manner_of_artic, o);
        if (manner == val::phone_manner_of_artic::VC) s.vcPhones.push_back(1);
        if (manner != val::phone_manner_of_artic::AP) continue;
        RObj left = rxPtr(o[0]), right = rxPtr(o[1]);
        s.pausePhones.push_back(timeDuration(rx, left, right, stm::Ms));
    }
    for (RObj o = rxRightOf(rx, first, stm::char_count); o; o = rxRightOf(rx, o, stm::char_count)) {
        if (rxIsSync(o)) continue;
        s.userIndex.push_back(univ::fieldOf(stm::char_count, fld::char_count::usr_indx, o));
        s.orig.push_back(univ::fieldOf(stm::char_count, fld::char_count::orig, o));
    }
    // The word the annotation reached: the last one built, else the
    // template the next word copies.
    unsigned char *w = rxTokenVarArea(&g.word_vals.var);
    for (RObj o = rxRightOf(rx, first, stm::word); o; o = rxRightOf(rx, o, stm::word))
        if (!rxIsSync(o)) w = TFLDS(o);
    s.stress = rulixGetField(stm::word, fld::word::stress_level, w);
    s.accent = rulixGetField(stm::word, fld::word::acc_valu, w);
    s.dstep = rulixGetField(stm::word, fld::word::d_step, w);
    s.annot = rulixGetField(stm::word, fld::word::annot, w);
    s.category = rulixGetField(stm::word, fld::word::category, w);
    s.subcat = rulixGetField(stm::word, fld::word::subcat, w);
    s.pattern = rulixGetField(stm::word, fld::word::str_patten, w);
    s.foreign = rulixGetField(stm::word, fld::word::forgn, w);
    s.pfa = g.pfa_kind.sval;
    return s;
}

inline int annoNormalize(Rulix_This_Struct *rx, VarStruct *const *a) {
    int r = plug<&normalize_text>(rx, a);
    if (AnnoRecord *rec = annoRecord()) rec->snaps.push_back(annoSnapshot(rx));
    return r;
}

// The phrasing reads (and ends) the phrase-final mark: what it was given.
inline int annoBuildPhrases(Rulix_This_Struct *rx, VarStruct *const *a) {
    if (AnnoRecord *rec = annoRecord()) rec->phrasedPfa = ruleGlobals(rx)->pfa_kind.sval;
    return plug<&build_phrases>(rx, a);
}

inline void annoCallbackRecorder(int32_t kind, int32_t value, void *data) {
    static_cast<AnnoRecord *>(data)->events.push_back(std::to_string(kind) + "=" +
                                                      std::to_string(value));
}
inline void voiceCallbackRecorder(int32_t voice, int16_t *status, int16_t *pb, int16_t *pf,
                                  int16_t *sp, int16_t *vol, void *data) {
    AnnoRecord *r = static_cast<AnnoRecord *>(data);
    r->events.push_back("voice " + std::to_string(voice));
    *status = static_cast<int16_t>(r->voiceStatus);
    if (r->voiceStatus != 1) return;
    *pb = r->hostValues[0];
    *pf = r->hostValues[1];
    *sp = r->hostValues[2];
    *vol = r->hostValues[3];
}
inline int sampleCounter(int count, int32_t *, void *data) {
    static_cast<AnnoRecord *>(data)->samples += count;
    return 0;
}

struct AnnoRig : Rig {
    AnnoRecord rec;
    AnnoRig() : Rig(false) {
        annoRecord() = &rec;
        plugins.hook[hook::char_name] = {annoRecordName, annoRecordName};
        // The language a test sets holds for every token of its text: no
        // per-token foreign-word test.
        plugins.service[svc::set_foreign_word_vals] = nullptr;
        plugins.service[svc::normalize_text] = annoNormalize;
        plugins.service[svc::build_phrases] = annoBuildPhrases;
        engsynRegisterAnnoCallback(rx, annoCallbackRecorder, &rec);
        engsynRegisterVoiceCallback(rx, voiceCallbackRecorder, &rec);
        engsynSetSynthToCallback(rx, sampleCounter, &rec);
        started = engsynStart(rx) == 0;
        // The word as the annotation left it: no English disambiguation
        // deciding a foreign word's class after it.
        if (started) univ::setShort(g().eng_disambig_passes, 0);
    }
    ~AnnoRig() { annoRecord() = nullptr; }
    // The text through the remaining-text entry; what was reported.
    std::string send(const std::string &text) {
        rec.events.clear();
        rec.names.clear();
        rec.snaps.clear();
        rec.phrasedPfa = -1;
        EXPECT_EQ(remaining(text.c_str()), 0) << text;
        return joined(rec.events);
    }
    std::string names() const { return joined(rec.names); }
    // The snapshot that saw the most of the text.
    AnnoSnapshot snap() const {
        AnnoSnapshot best;
        for (const AnnoSnapshot &s : rec.snaps)
            if (s.inp.size() >= best.inp.size()) best = s;
        if (rec.phrasedPfa >= 0) best.pfa = rec.phrasedPfa;
        return best;
    }
    static std::string joined(const std::vector<std::string> &v) {
        std::string s;
        for (const std::string &e : v) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    unsigned char *voice() { return rxTokenVarArea(&g().voice_settings.var); }
    int voiceField(int f) { return rulixGetField(stm::klatt, f, voice()); }
    double voiceDouble(int f) { return rulixGetFieldDouble(stm::klatt, f, voice()); }
};

}  // namespace univ_test

#endif
