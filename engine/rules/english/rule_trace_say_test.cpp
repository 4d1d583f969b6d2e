// The rule trace through the module (mandarin_say --trace): each word's
// lines name the procedures that gave its letters' phones, its reading and
// its stress, with the literal that decided where one did, and tracing
// changes nothing the engine says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

std::vector<std::string> say(const std::string &text, bool trace, bool lexicon) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    o.trace = trace;
    o.lexicon = lexicon;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, {text}, &out, &err)) << err;
    return out;
}

bool holds(const std::vector<std::string> &lines, const std::string &line) {
    for (const std::string &l : lines)
        if (l == line) return true;
    return false;
}

TEST(RuleTrace, NamesTheProceduresThatDecided) {
    struct Row {
        const char *word;
        bool lexicon;
        std::vector<std::string> lines;  // each among the trace's lines
    } rows[] = {
        // The lexicon's reading: no letter rule ran; one syllable.
        {"cold",
         true,
         {"trace: word cold: root cold from a dictionary; stress by assign_eng_stress statement "
          "1"}},
        // By the rules: every letter's family, the phones it wrote, and
        // the literal matched last in the statement that decided (-old's
        // "ld", not the "l" an earlier alternative matched); none where
        // no literal was matched there.
        {"cold",
         false,
         {"trace: letters c: c_rules closing steps wrote k",
          "trace: letters o: o_rules statement 18 lit o_rules.P12 \"ld\" wrote o",
          "trace: letters l: l_rules statement 6 wrote l",
          "trace: letters d: d_rules statement 3 wrote d",
          "trace: word cold: root cold from the letter rules; stress by assign_eng_stress "
          "statement 1"}},
        // A root of more than one syllable: stressRoot's patterns.
        {"photography",
         false,
         {"trace: letters ph: p_rules statement 1 lit cons_l_z.P16 \"h\" wrote f",
          "trace: root photography: stress by stressRoot statement 7"}},
        // A rule list: the literal of the rule that held (silent gh before
        // t), though the statement after the list ends the procedure.
        {"night",
         false,
         {"trace: letters i: i_rules statement 23 lit i_rules.P23 \"ght\" wrote Y",
          "trace: letters gh: g_rules rule 17 lit letters.LT21 \"t\" wrote "}},
    };
    for (const Row &r : rows) {
        const std::vector<std::string> out = say(r.word, true, r.lexicon);
        for (const std::string &want : r.lines)
            EXPECT_TRUE(holds(out, want))
                << r.word << (r.lexicon ? "" : " (rules)") << ": no \"" << want << "\"";
        // The other lines are all trace lines, the phonetic notation last.
        ASSERT_FALSE(out.empty());
        for (size_t i = 0; i + 1 < out.size(); i++) EXPECT_EQ(out[i].rfind("trace: ", 0), 0u);
    }
}

TEST(RuleTrace, ChangesNothingSaid) {
    const std::string text = "The photographer's cold fingers wrote unhappily of 1999 and Mr. Lee.";
    for (bool lexicon : {true, false}) {
        std::vector<std::string> traced = say(text, true, lexicon);
        ASSERT_FALSE(traced.empty());
        EXPECT_GT(traced.size(), 8u);
        EXPECT_EQ(say(text, false, lexicon), std::vector<std::string>{traced.back()});
    }
}

}  // namespace
