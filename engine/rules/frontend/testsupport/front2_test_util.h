// Test rig of the letter, number, punctuation and symbol classes: the
// whole normaliser over text, with stand-ins for the language hooks and the
// later families' services that record what they were asked.
#ifndef UNIVERSAL_FRONT2_TEST_UTIL_H
#define UNIVERSAL_FRONT2_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mandarin_module/tables.h>

#include "front2_procs.h"
#include "front_test_util.h"

namespace front2_test {

using namespace univ_test;

constexpr int kEnglish = 1, kCode3 = 3, kChinese = 6, kCode9 = 9;

// What the stand-ins saw, in order, and how some of them answer.
struct Log {
    std::vector<std::string> events;
    int language = kEnglish;
    bool acronym = false;      // acrotest answers yes
    std::string abbreviation;  // abbr knows this text
    bool digitsMove = true;    // the digit hook moves the end past the digits
    int userRootLookups = 0;
    std::string all() const {
        std::string s;
        for (const std::string &e : events) s += (s.empty() ? "" : " ") + e;
        return s;
    }
};
inline Log *&theLog() {
    static thread_local Log *l = nullptr;
    return l;
}
inline void note(const std::string &e) {
    if (theLog()) theLog()->events.push_back(e);
}

// The characters between two positions; the separator shows as '_'.
inline std::string between(Rulix_This_Struct *rx, RObj a, RObj b) {
    std::string s;
    RObj x = univ::settleRight(rx, a);
    while (x && b && univ::leftOfPosition(rx, x, b)) {
        RObj after = nullptr;
        RObj t = univ::inpRight(rx, x, &after);
        if (!t) break;
        const int c = univ::inpSymbol(t);
        s += c == val::inp_name::separator ? std::string("_")
                                           : vstmtbl[stm::inp].fields[0].values[c];
        x = univ::settleRight(rx, after);
    }
    return s;
}
inline std::string argText(Rulix_This_Struct *rx, VarStruct *const *a) {
    return between(rx, univ::ptrOf(*a[0]), univ::ptrOf(*a[1]));
}
// The position right of the run of digits at x.
inline RObj pastDigits(Rulix_This_Struct *rx, RObj x) {
    x = univ::settleRight(rx, x);
    for (;;) {
        RObj after = nullptr;
        RObj t = univ::inpRight(rx, x, &after);
        if (!t || univ::charType(t) != val::inp_character_type::digit) return x;
        x = univ::settleRight(rx, after);
    }
}

inline int standInName(Rulix_This_Struct *rx, VarStruct *const *a) {
    RuleGlobals &g = *ruleGlobals(rx);
    const int mode = g.spellout_mode.sval, hyphen = g.hyphen_number_reading.sval;
    note("name(" + argText(rx, a) + (mode ? ":" + std::to_string(mode) : "") +
         (hyphen ? "!" + std::to_string(hyphen) : "") + ")");
    return 0;
}
inline int standInLetters(Rulix_This_Struct *rx, VarStruct *const *a) {
    note("word(" + argText(rx, a) + ")");
    return 0;
}
// The language's digit reader hands the number to the universal frame.
inline int standInDigits(Rulix_This_Struct *rx, VarStruct *const *a) {
    if (theLog() && !theLog()->digitsMove) {
        note("digits()");
        return 0;
    }
    univ::setPtr(rx, *a[1], univ::ptrOf(*a[0]));
    convert_digits(rx, a[0], a[1]);
    note("digits(" + argText(rx, a) + ")");
    return 0;
}
// The frame's readings: what each was given.
template <int Which>
int standInReading(Rulix_This_Struct *rx, VarStruct *const *a) {
    static const char *const kNames[] = {"single", "double", "hundreds", "large"};
    note(std::string(kNames[Which]) + "(" + argText(rx, a) + ")");
    return 0;
}
// The magnitude word: start moves to the next group, over a separator.
inline int standInLarge(Rulix_This_Struct *rx, VarStruct *const *a) {
    note("large");
    RObj x = univ::settleRight(rx, univ::ptrOf(*a[1]));
    RObj after = nullptr;
    RObj t = univ::inpRight(rx, x, &after);
    if (t && univ::inpSymbol(t) == val::inp_name::comma) x = univ::settleRight(rx, after);
    univ::setPtr(rx, *a[0], x);
    return 0;
}
inline int standInPoint(Rulix_This_Struct *rx, VarStruct *const *a) {
    RObj after = nullptr;
    univ::inpRight(rx, univ::ptrOf(*a[1]), &after);
    univ::setPtr(rx, *a[1], pastDigits(rx, after));
    note("point(" + argText(rx, a) + ")");
    return 0;
}
inline int standInAcrotest(Rulix_This_Struct *rx, VarStruct *const *a) {
    note("acrotest(" + argText(rx, a) + ")");
    return theLog() && theLog()->acronym ? 0 : 94;
}
inline int standInAbbr(Rulix_This_Struct *rx, VarStruct *const *a) {
    const std::string t = argText(rx, a);
    note("abbr(" + t + ")");
    return theLog() && theLog()->abbreviation == t ? 0 : 94;
}
inline int standInPhrases(Rulix_This_Struct *rx, VarStruct *const *) {
    RuleGlobals &g = *ruleGlobals(rx);
    note("phr=" + std::to_string(g.phrase_break_pending.sval));
    univ::setShort(g.phrase_break_pending, 0);
    return 0;
}
// Words are built token by token: one word token over each.
inline int standInWords(Rulix_This_Struct *rx, VarStruct *const *a) {
    RObj from = univ::ptrOf(*a[0]), to = univ::ptrOf(*a[1]);
    if (!from || !to || !univ::leftOfPosition(rx, from, to)) return 0;
    univ::makePosition(rx, stm::word, from);
    univ::makePosition(rx, stm::word, to);
    int16_t one = 1;
    TokenValue tv{&one, vstmtbl[stm::word].fields[0].kind, 1};
    vins_tok(rx, stm::word, from, to, &tv);
    return 0;
}
// The module's own procedure, watched: what it was asked is noted.
inline int moduleService(int which, Rulix_This_Struct *rx, VarStruct *const *a) {
    return modulePlugins()->service[which](rx, a);
}
inline int standInStress(Rulix_This_Struct *rx, VarStruct *const *a) {
    RObj ws = univ::ptrOf(*a[0]);
    RObj we = rxRightOf(rx, ws, stm::word);
    if (we && !rxIsSync(we)) we = rxRightOf(rx, we, stm::word);
    note("stress(" + between(rx, ws, we) + "," + std::to_string(a[1]->sval) + ")");
    return moduleService(svc::mark_word_stress, rx, a);
}
inline int standInPause(Rulix_This_Struct *rx, VarStruct *const *a) {
    note("pause(" + std::to_string(a[1]->sval) + ")");
    return moduleService(svc::insert_non_phrase_pause, rx, a);
}
inline int standInDeleteLeft(Rulix_This_Struct *rx, VarStruct *const *a) {
    note("delete(" + argText(rx, a) + ")");
    return moduleService(svc::delete_inp_from_left, rx, a);
}
inline int standInForeign(Rulix_This_Struct *rx, VarStruct *const *) {
    if (theLog()) univ::setShort(ruleGlobals(rx)->current_language, theLog()->language);
    return 0;
}
// The normaliser over the text with the stand-ins above; Log answers. The
// module's stress, pause and deletion procedures run, watched.
struct ClassRig : Rig {
    Log log;
    explicit ClassRig(int language = kEnglish) : Rig(false) {
        log.language = language;
        theLog() = &log;
        for (HookTargets *h : {&plugins.hook[hook::char_name]}) *h = {standInName, standInName};
        plugins.hook[hook::normalize_letters] = {standInLetters, standInLetters};
        plugins.hook[hook::convert_lang_digits_to_words] = {standInDigits, standInDigits};
        plugins.hook[hook::add_point_digits] = {nullptr, standInPoint};
        plugins.hook[hook::convert_single_digit] = {standInReading<0>, standInReading<0>};
        plugins.hook[hook::convert_double] = {standInReading<1>, standInReading<1>};
        plugins.hook[hook::convert_hundreds] = {standInReading<2>, standInReading<2>};
        plugins.hook[hook::insert_lang_large_number] = {standInLarge, standInLarge};
        plugins.hook[hook::acrotest] = {standInAcrotest, standInAcrotest};
        plugins.hook[hook::abbr] = {standInAbbr, standInAbbr};
        plugins.service[svc::build_phrases] = standInPhrases;
        plugins.service[svc::create_sentence] = standInCreateSentence;
        plugins.service[svc::build_words] = standInWords;
        plugins.service[svc::mark_word_stress] = standInStress;
        plugins.service[svc::insert_non_phrase_pause] = standInPause;
        plugins.service[svc::delete_inp_from_left] = standInDeleteLeft;
        plugins.service[svc::set_foreign_word_vals] = standInForeign;
        started = engsynStart(rx) == 0;
    }
    ~ClassRig() { theLog() = nullptr; }
    // Reads the text to its end; the events it caused.
    std::string read(const std::string &text, int mode = 0) {
        log.events.clear();
        univ::setShort(g().spellout_mode, mode);
        EXPECT_EQ(remaining(text.c_str()), 0) << text;
        return log.all();
    }
};

// Text read into inp and left there, for calling a procedure by hand, with
// the rig's stand-ins.
struct HandRig : ClassRig {
    VarStruct a{}, b{}, c{};
    explicit HandRig(const std::string &text, int language = kEnglish) : ClassRig(language) {
        plugins.service[svc::normalize_text] = [](Rulix_This_Struct *, VarStruct *const *) {
            return 0;
        };
        sentences(text);
        univ::setShort(g().current_language, language);
        log.events.clear();
    }
    ~HandRig() {
        for (VarStruct *v : {&a, &b, &c}) univ::setPtr(rx, *v, nullptr);
    }
    RObj at(int k) { return inpAt(rx, k); }
    void range(int i, int j) {
        univ::setPtr(rx, a, at(i));
        univ::setPtr(rx, b, j < 0 ? nullptr : at(j));
    }
    int where(const VarStruct &v) {
        for (int k = 0; k < 200; k++) {
            RObj x = at(k);
            if (!x) break;
            if (univ::samePosition(rx, univ::ptrOf(v), x)) return k;
        }
        return -1;
    }
    std::string text() { return inpText(rx); }
};

}  // namespace front2_test

#endif
