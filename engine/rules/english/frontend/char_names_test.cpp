// The names eng_char_name gives a character, by its context: the text
// left in inp after the name replaced the character (separators shown as
// "_").
#include <gtest/gtest.h>

#include <rules_english/frontend.h>

#include "front2_test_util.h"

using namespace front2_test;

namespace {

struct Named {
    int result;
    std::string text;
};

// The character at k named with the given spell-out mode, number context
// and dialect (0: General American).
Named nameAt(const char *text, int k, int mode = 0, int context = 0, bool otherDialect = false) {
    HandRig r(text);
    RuleGlobals &g = r.g();
    univ::setShort(g.spellout_mode, mode);
    univ::setShort(g.number_format, context);
    univ::setShort(g.current_dialect, otherDialect ? g.dialect_alt.sval : g.dialect_ga.sval);
    r.range(k, k + 1);
    int result = eng_char_name(r.rx, &r.a, &r.b);
    return {result, r.text()};
}

}  // namespace

TEST(EnglishCharNames, ByContext) {
    HandRig probe("x");
    const int phone = probe.g().numf_phone.sval, zip = probe.g().numf_zip.sval;
    const struct {
        const char *text;
        int k, mode, context;
        bool otherDialect;
        int result;
        const char *after;  // the text's start afterwards
    } cases[] = {
        // Letters by their names; in mode 3 the spelling alphabet.
        {"b", 0, 0, 0, false, 0, "bee"},
        {"B", 0, 0, 0, false, 0, "bee"},
        {"w", 0, 0, 0, false, 0, "double yu"},
        {"b", 0, 3, 0, false, 0, "bravo"},
        {"a", 0, 3, 0, false, 0, "alpha"},
        {"i", 0, 3, 0, false, 0, "india"},
        {"z", 0, 3, 0, false, 0, "zulu"},
        // z has a name under General American only; the space is still put.
        {"z", 0, 0, 0, false, 0, "zee"},
        {"z", 0, 0, 0, true, 0, ""},
        // A capital I outside quotes and out of spell-out is the pronoun.
        {"I", 0, 0, 0, false, 94, "I"},
        {"I", 0, 1, 0, false, 0, "eye"},
        {"\"I\"", 1, 0, 0, false, 0, "\"_eye\""},
        // 0 is "o" in a phone number or a ZIP code under General American.
        {"0", 0, 0, phone, false, 0, "o"},
        {"0", 0, 0, zip, false, 0, "o"},
        {"0", 0, 0, phone, true, 0, "zero"},
        {"0", 0, 0, 0, false, 0, "zero"},
        // The period before a file extension, or between two letters or
        // digits (docs.python.org), is a dot; before a blank a period.
        {"a.txt x", 1, 0, 0, false, 0, "a_dot_"},
        {"a.b x", 1, 0, 0, false, 0, "a_dot_b"},
        {"v2.org", 2, 0, 0, false, 0, "v2_dot_org"},
        {"end. x", 3, 0, 0, false, 0, "end_period"},
        // & before a letter, else and.
        {"R&D", 1, 0, 0, false, 0, "R_anD"},
        {"& x", 0, 0, 0, false, 0, "and"},
        // A doubled sign names only the second.
        {"a==b", 1, 0, 0, false, 94, "a==b"},
        {"a==b", 2, 0, 0, false, 0, "a=_equal to"},
        {"a=b", 1, 0, 0, false, 0, "a_equals"},
        // In spell-out mode 1 no punctuation or sign is named.
        {"a,b", 1, 1, 0, false, 94, "a,b"},
        {"5", 0, 1, 0, false, 0, "five"},
        // The soft hyphen is silent: nothing is put for it, not even a space.
        {"a\xad"
         "b",
         1,
         0,
         0,
         false,
         0,
         "a\xad"
         "b"},
        {"\xc9", 0, 0, 0, false, 0, "e acute"},
    };
    for (const auto &c : cases) {
        Named n = nameAt(c.text, c.k, c.mode, c.context, c.otherDialect);
        EXPECT_EQ(n.result, c.result) << c.text << " at " << c.k;
        EXPECT_EQ(n.text.substr(0, std::string(c.after).size()), c.after)
            << c.text << " at " << c.k;
    }
}
