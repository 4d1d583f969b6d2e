// The front end's procedures that no rule calls, each called as a caller
// would: the concatenative voice values and the letters lowered and then
// handed to the language's letter normalisation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <annotation_procs.h>
#include <rules_universal/front_procs.h>

#include "front_test_util.h"

namespace {

using univ_test::shortVar;
using univ_test::TextRig;

thread_local std::string g_seen;
// The letter hook of a family: the text as it finds it, and a failure the
// caller must not pass on.
int seeLetters(Rulix_This_Struct *rx, VarStruct *const *) {
    g_seen = univ_test::inpText(rx);
    return 94;
}

// The four values after the call, for a language, dialect and voice.
std::string voiceValues(bool english, bool ga, int voice) {
    TextRig r("x");
    RuleGlobals &g = r.g();
    univ::setShort(g.current_language, english ? g.lang_english.sval : g.lang_chinese.sval);
    univ::setShort(g.current_dialect, ga ? g.dialect_ga.sval : g.dialect_ga.sval + 1);
    VarStruct v = shortVar(voice), a = shortVar(1), b = shortVar(2), c = shortVar(3),
              d = shortVar(4);
    const int res = get_zembrel_voice_vals(r.rx, &v, &a, &b, &c, &d);
    return std::to_string(res) + ": " + std::to_string(a.sval) + " " + std::to_string(b.sval) +
           " " + std::to_string(c.sval) + " " + std::to_string(d.sval);
}

// The text after the call over characters i..j, and what the hook saw.
std::string lowered(const std::string &text, int i, int j, bool hook) {
    TextRig r(text);
    RuleGlobals &g = r.g();
    univ::setShort(g.current_language, g.lang_chinese.sval);
    g_seen = "(no hook)";
    if (hook) r.plugins.hook[hook::normalize_letters].chi = seeLetters;
    r.range(i, j);
    const int res = lowercase_and_normalize(r.rx, &r.a, &r.b);
    return std::to_string(res) + " " + univ_test::inpText(r.rx) + " " + g_seen;
}

struct Row {
    const char *what;
    std::function<std::string()> run;
    const char *expected;
};

TEST(UncalledFrontProcedures, EachDoesWhatItsCallerWouldGet) {
    const Row rows[] = {
        // General American voice 2: the group's first, fourth, third and
        // second value; any other voice, dialect or language keeps its own.
        {"get_zembrel_voice_vals", [] { return voiceValues(true, true, 2); }, "0: 80 30 92 50"},
        {"get_zembrel_voice_vals, voice 3",
         [] { return voiceValues(true, true, 3); },
         "0: 1 2 3 4"},
        {"get_zembrel_voice_vals, other dialect",
         [] { return voiceValues(true, false, 2); },
         "0: 1 2 3 4"},
        {"get_zembrel_voice_vals, Chinese",
         [] { return voiceValues(false, true, 2); },
         "0: 1 2 3 4"},
        // Lowered first, within the range only; the hook's failure is not
        // the caller's.
        {"lowercase_and_normalize",
         [] { return lowered("ABC DE", 0, 2, true); },
         "0 abC_DE abC_DE"},
        {"lowercase_and_normalize, no family hook",
         [] { return lowered("Ab", 0, 2, false); },
         "0 ab (no hook)"},
        {"lowercase_and_normalize, nothing to lower",
         [] { return lowered("12 ab", 0, 5, true); },
         "0 12_ab 12_ab"},
    };
    for (const Row &r : rows) EXPECT_EQ(r.run(), r.expected) << r.what;
}

}  // namespace
