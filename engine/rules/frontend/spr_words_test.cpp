// The phonetic notation of pinyin sent through word building, syllables and
// the Chinese word pipeline: the transcription of the chart those rules
// leave (the phrasing rules' part, one intonation phrase over the words and
// the end of the last word, is set by hand).
#include <gtest/gtest.h>

#include <string>

#include <mandarin/engsyn.h>
#include <rules_chinese/pronunciation.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>

#include "front_test_util.h"

namespace {

// Runs the Chinese rules in order on one text: build_words, create_chi_syllables for the whole
// range, then chi_symbolic_rules word by word. The globals set in between supply what phrasing
// would leave, so they must be in place before the rule that follows them.
struct Pinyin : univ_test::TextRig {
    explicit Pinyin(const std::string &text) : TextRig(text) {
        RuleGlobals &gl = g();
        univ::setShort(gl.current_language, gl.lang_chinese.sval);
        const int n = static_cast<int>(text.size());
        range(0, n);
        EXPECT_EQ(build_words(rx, &a, &b), 0);
        // These become the positions around the words: left of the first non-sync token and right
        // of the last one.
        RObj first = nullptr, last = nullptr;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::word); o;
             o = rxRightOf(rx, o, stm::word))
            if (!rxIsSync(o)) {
                if (!first) first = rxLeftOf(rx, o, stm::word);
                last = rxRightOf(rx, o, stm::word);
            }
        EXPECT_TRUE(first && last) << text;
        // EXPECT does not stop the constructor, so this return keeps null positions out of
        // vins_tok.
        if (!first || !last) return;
        unsigned char bytes[8] = {1};
        TokenValue tv{bytes, vstmtbl[stm::inton_phr].fields[0].kind, 1};
        EXPECT_EQ(vins_tok(rx, stm::inton_phr, first, last, &tv), 1);
        univ::setPtr(rx, gl.sentence_last_word_end, last);
        univ::setPtr(rx, gl.chi_syll_start, at(0));
        univ::setPtr(rx, gl.word_end, at(n));
        univ::setPtr(rx, gl.tm_next2_end, at(n));
        EXPECT_EQ(engineRunEntry(rx, create_chi_syllables), 0);
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::word); o;
             o = rxRightOf(rx, o, stm::word))
            if (!rxIsSync(o)) {
                univ::setPtr(rx, a, rxLeftOf(rx, o, stm::word));
                univ::setPtr(rx, b, rxRightOf(rx, o, stm::word));
                EXPECT_EQ(chi_symbolic_rules(rx, &a, &b), 0);
            }
        univ::setPtr(rx, gl.chart_start, rx->chart->left_boundary);
        univ::setPtr(rx, gl.sentence_start, rx->chart->left_boundary);
    }
    ~Pinyin() { univ::setPtr(rx, g().sentence_last_word_end, nullptr); }
    // The result of the first read is dropped, so the text returned is what the second read finds
    // after print_spr. A nonzero status gives "<error>", which matches no expected string.
    std::string transcription() {
        char buf[2048];
        int n = 0;
        engsynReadPhonemes(rx, buf, sizeof buf - 1, &n);
        EXPECT_EQ(print_spr(rx), 0);
        if (engsynReadPhonemes(rx, buf, sizeof buf - 1, &n) != 0) return "<error>";
        return std::string(buf, n);
    }
};

}  // namespace

// Tone 0 leaves no digit ("ma0" becomes "ma"), and "`2 " stands before each word only in the texts
// of two words. "uu" becomes "u:" in "nuu3" but plain "u" in "luue4".
TEST(PinyinNotation, Transcriptions) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"ni3hao3", "`[+.ni3.hao3]"},
        {"ma1ma0", "`[+.ma1.ma]"},
        {"ni3hao3 zhong1guo2", "`2 `[+.ni3.hao3] `2 `[+.zhong1.guo2]"},
        {"nuu3 luue4", "`2 `[+.nu:3] `2 `[+.lue4]"},
    };
    for (const Case &c : cases) {
        Pinyin r(c.in);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.transcription(), c.out) << c.in;
    }
}
