// The affix dictionaries on letters read into the chart: what each shape
// of action writes (phones, morph, stress code, count, the caller's
// position), by dialect and context.
#include <gtest/gtest.h>

#include <string>

#include <mandarin/dict_numbers.h>
#include <rules_english/morphology.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>

#include "front_test_util.h"

namespace {

struct Letters : univ_test::TextRig {
    // A blank and a letter after the text, so that it ends no chart.
    explicit Letters(const std::string &w, bool ga = true) : TextRig(w + " x") {
        univ::setShort(g().current_language, g().lang_english.sval);
        univ::setShort(g().current_dialect,
                       static_cast<int16_t>(ga ? g().dialect_ga.sval : g().dialect_ga.sval + 1));
    }
    ~Letters() {
        for (VarStruct *v : {&g().dict_arg_ptr1, &g().dict_arg_ptr2}) univ::setPtr(rx, *v, nullptr);
    }
    // Each morph token: name:type, and the letters it spans as i-j.
    std::string morphs(int n) {
        std::string out;
        const auto &f = vstmtbl[stm::morph].fields;
        auto index = [&](RObj s) {
            for (int k = 0; k <= n; k++)
                if (at(k) == s) return k;
            return -1;
        };
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::morph); o;
             o = rxRightOf(rx, o, stm::morph)) {
            if (rxIsSync(o)) continue;
            out += (out.empty() ? "" : " ") +
                   std::string(f[0].values[rulixGetField(stm::morph, fld::morph::name, TFLDS(o))]) +
                   ":" + f[1].values[rulixGetField(stm::morph, fld::morph::type, TFLDS(o))] + " " +
                   std::to_string(index(rxLeftOf(rx, o, stm::morph))) + "-" +
                   std::to_string(index(rxRightOf(rx, o, stm::morph)));
        }
        return out;
    }
    std::string error() { return rx->ccode->rule_error_what ? rx->ccode->rule_error_what : ""; }
};

// A morph token over letters i..j.
void addMorph(Letters &w, int i, int j, int name) {
    unsigned char bytes[8] = {static_cast<unsigned char>(name)};
    TokenValue tv{bytes, VK_SYM8, 1};
    vdef_proj(w.rx, w.at(i), stm::morph);
    vdef_proj(w.rx, w.at(j), stm::morph);
    ASSERT_EQ(vins_tok(w.rx, stm::morph, w.at(i), w.at(j), &tv), 1);
}

}  // namespace

// A prefix: its phones over its letters, a prefix morph (final when the
// caller asks, but never for the lexical prefixes or non-), the caller's
// left position at its end. Split readings, co-'s glide before a vowel,
// the dialect's reading only under General American.
TEST(EnglishAffixDictionaries, Prefixes) {
    struct Case {
        const char *word;
        int letters;
        bool lexical, ga;
        int16_t final;
        int result;
        const char *phones, *morphs;
    } cases[] = {
        {"unkind", 2, false, true, 0, 0, "x n", "pre:undef 0-2"},
        {"unkind", 2, false, true, 1, 0, "x n", "pre:final 0-2"},
        {"nonstop", 3, false, true, 1, 0, "n A n", "pre:undef 0-3"},
        {"hydroplane", 5, false, true, 0, 0, "h Y d r o", "pre:undef 0-5"},
        {"autopilot", 4, false, true, 0, 0, "c t o", "pre:undef 0-4"},
        {"omnibus", 4, false, true, 0, 0, "A m n I", "pre:undef 0-4"},
        {"cooperate", 2, false, true, 0, 0, "k o w", "pre:undef 0-2"},
        {"coworker", 2, false, true, 0, 0, "k o", "pre:undef 0-2"},
        {"antiwar", 4, false, true, 0, 0, "A n t Y", "pre:undef 0-4"},
        {"antiwar", 4, false, false, 0, 0, "", "pre:undef 0-4"},
        {"asleep", 1, true, true, 1, 0, "x", "pre:undef 0-1"},
        {"circumvent", 6, true, true, 0, 0, "s R k x m", "pre:undef 0-6"},
        {"zzkind", 2, false, true, 0, 94, "", ""},
        {"unkind", 2, true, true, 0, 94, "", ""},
    };
    for (const Case &c : cases) {
        Letters w(c.word, c.ga);
        init_eng_morph_vars(w.rx);
        w.range(0, c.letters);
        VarStruct final{};
        univ::setShort(final, c.final);
        const int r =
            c.lexical ? lex_prefixes(w.rx, &w.a, &w.b) : nonlex_prefixes(w.rx, &w.a, &w.b, &final);
        EXPECT_EQ(r, c.result) << c.word;
        EXPECT_EQ(w.phones(0, c.letters), c.phones) << c.word;
        EXPECT_EQ(w.morphs(c.letters), c.morphs) << c.word;
        EXPECT_EQ(univ::ptrOf(w.a), w.at(r == 0 ? c.letters : 0)) << c.word;
        EXPECT_EQ(w.g().prefix_count.sval, r == 0 ? 1 : 0) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
    }
}

// A suffix: its phones, its stress code where it has one, a suffix morph,
// counted. By the letter before it, the stress code a suffix after it set,
// the letters after it, and the dialect (no phones and no code elsewhere).
TEST(EnglishAffixDictionaries, Suffixes) {
    struct Case {
        const char *word;
        int from, to;
        bool ga;
        int16_t code_before;
        const char *phones;
        int16_t code;
    } cases[] = {
        {"kindness", 4, 8, true, 0, "n x s", 0},      {"employee", 6, 8, true, 0, "i", 1},
        {"classify", 5, 8, true, 0, "x f Y", 2},      {"walking", 4, 7, true, 0, "I G", 0},
        {"eventual", 5, 8, true, 0, "u x l", 0},      {"annual", 3, 6, true, 0, "y u x l", 0},
        {"eventually", 5, 10, true, 0, "u x l i", 0}, {"manually", 3, 8, true, 0, "y u x l i", 0},
        {"dictionary", 7, 10, true, 0, "E r i", 0},   {"dictionary", 7, 10, true, 2, "x r i", 2},
        {"organizeation", 5, 8, true, 0, "x z", 0},   {"zorkizeable", 4, 7, true, 0, "Y z", 1},
        {"zorkize", 4, 7, true, 0, "Y z", 2},         {"zorkise", 4, 7, true, 0, "Y z", 2},
        {"forward", 3, 7, true, 0, "w R d", 0},       {"forward", 3, 7, false, 0, "", 0},
        {"cemetery", 5, 8, true, 0, "E r i", 2},      {"cemetery", 5, 8, false, 0, "", 0},
        {"musical", 5, 7, true, 0, "x l", 0},
    };
    for (const Case &c : cases) {
        Letters w(c.word, c.ga);
        init_eng_morph_vars(w.rx);
        univ::setShort(w.g().suffix_stress_code, c.code_before);
        w.range(c.from, c.to);
        EXPECT_EQ(suffixes(w.rx, &w.a, &w.b), 0) << c.word;
        EXPECT_EQ(w.phones(c.from, c.to), c.phones) << c.word;
        EXPECT_EQ(w.g().suffix_stress_code.sval, c.code) << c.word;
        EXPECT_EQ(w.g().suffix_count.sval, 1) << c.word;
        EXPECT_EQ(w.morphs(static_cast<int>(std::string(c.word).size())),
                  "suf:undef " + std::to_string(c.from) + "-" + std::to_string(c.to))
            << c.word;
        EXPECT_EQ(univ::ptrOf(w.a), w.at(c.from)) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
    }
    Letters w("zork");
    init_eng_morph_vars(w.rx);
    w.range(2, 4);
    EXPECT_EQ(suffixes(w.rx, &w.a, &w.b), 94);
    EXPECT_EQ(w.morphs(4), "");
    EXPECT_EQ(w.g().suffix_count.sval, 0);
}

// -al behind -ic and before a -ly morph joins that morph and its phones:
// no morph and no count of its own.
TEST(EnglishAffixDictionaries, TheJoin) {
    Letters w("basically");
    init_eng_morph_vars(w.rx);
    w.range(7, 9);
    ASSERT_EQ(suffixes(w.rx, &w.a, &w.b), 0);
    ASSERT_EQ(w.morphs(9), "suf:undef 7-9");
    w.range(5, 7);
    EXPECT_EQ(suffixes(w.rx, &w.a, &w.b), 0);
    EXPECT_EQ(w.morphs(9), "suf:undef 5-9");
    EXPECT_EQ(w.phones(5, 9), "l i");
    EXPECT_EQ(w.g().suffix_count.sval, 1);
    EXPECT_EQ(w.error(), "");
    // Before a suffix morph that is no -ly: its own phones.
    Letters v("zorkicalzz");
    init_eng_morph_vars(v.rx);
    addMorph(v, 8, 10, val::morph_name::suf);
    v.range(6, 8);
    EXPECT_EQ(suffixes(v.rx, &v.a, &v.b), 0);
    EXPECT_EQ(v.phones(6, 8), "x l");
    EXPECT_EQ(v.g().suffix_count.sval, 1);
}
