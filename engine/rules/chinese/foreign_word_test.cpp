// A foreign word, silent while the English rules give it no phones, leaves
// the speech around it as it is: at a sentence's end the sentence and its
// final pause keep their length.
#include <string.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

struct Heard {
    size_t total = 0, trailingSilence = 0;
};

// The lines spoken one after the other by one engine.
Heard say(const std::vector<std::string> &lines) {
    std::vector<int32_t> samples;
    std::string err;
    EXPECT_TRUE(mandarin_say::samplesOf(MANDARIN_MODULE, lines, &samples, &err)) << err;
    Heard h;
    h.total = samples.size();
    int32_t peak = 1;
    for (int32_t s : samples) peak = std::max(peak, std::abs(s));
    size_t last = samples.size();
    while (last > 0 && std::abs(samples[last - 1]) * 50 < peak) last--;
    h.trailingSilence = samples.size() - last;
    return h;
}

}  // namespace

TEST(ForeignWord, AtTheSentenceEndKeepsTheFinalPause) {
    const int rate = mandarin_say::Options().rate;
    const Heard plain = say({"wo3 you3."});
    ASSERT_GT(plain.trailingSilence, static_cast<size_t>(rate) * 4 / 10);
    for (const char *text :
         {"wo3 you3 `gF email.", "wo3 you3 `gF e `gF mail.", "wo3 you3 `gFu.5_email."}) {
        const Heard h = say({text});
        // The English word's letters are sounded out now, so the sentence
        // may grow; the last syllable before it loses its final
        // lengthening, a few tens of ms, nothing more.
        EXPECT_GT(h.total, plain.total * 95 / 100) << text;
        EXPECT_GT(h.trailingSilence, plain.trailingSilence * 95 / 100) << text;
    }
}

// The text after such a sentence is spoken whole: the sentence's end
// closed the synthesis, which the next text starts afresh. So does a text
// without a sentence mark, which has no final pause.
TEST(ForeignWord, TheNextTextKeepsItsLength) {
    const std::string next = "ni3hao3, shi4jie4.";
    const size_t alone = say({next}).total;
    for (const char *text :
         {"wo3 you3 `gFu.5_email.", "ta1 yong4 `gF iPhone fa1 le0 `gF email.", "zhong1guo2"}) {
        const size_t first = say({text}).total;
        EXPECT_EQ(say({text, next}).total, first + alone) << text;
    }
}

// An English word at a sentence's end: read by the Chinese dictionary
// (hello, yeah in Chinese text), it is the sentence written in pinyin;
// sounded out by the English letter rules, at least the sentence without
// it less the last syllable's final lengthening; alone, an English
// sentence, it is no pinyin. Either way the final pause stays.
TEST(ForeignWord, AnEnglishWordEndingTheSentenceKeepsTheFinalPause) {
    const size_t rate = static_cast<size_t>(mandarin_say::Options().rate);
    // How the word is read: by the Chinese dictionary (as is the sentence
    // in pinyin), by the English letter rules (as is the sentence without
    // it), or as an English sentence (as is its pinyin, which it is not).
    enum Kind { kDictionary, kLetters, kEnglish };
    struct Case {
        const char *text, *as;
        Kind kind;
    };
    const Case cases[] = {
        {"ni3hao3 hello.", "ni3hao3 ha1lou1.", kDictionary},
        {"wo3 shuo1 yeah.", "wo3 shuo1 ye4.", kDictionary},
        {"ni3 hao3 ma1 hello?", "ni3 hao3 ma1 ha1lou1?", kDictionary},
        {"wo3 shuo1 ok.", "wo3 shuo1.", kLetters},
        {"hello.", "ha1lou1.", kEnglish},
        {"yeah.", "ye4.", kEnglish},
    };
    for (const Case &c : cases) {
        const Heard h = say({c.text}), as = say({c.as});
        EXPECT_GT(h.trailingSilence, rate * 4 / 10) << c.text;
        if (c.kind == kDictionary) {
            EXPECT_EQ(h.total, as.total) << c.text;
            EXPECT_EQ(h.trailingSilence, as.trailingSilence) << c.text;
        } else if (c.kind == kLetters) {
            // Sounded out by the English letter rules: at least the
            // sentence without it, less its last syllable's lengthening.
            EXPECT_GT(h.total, as.total * 95 / 100) << c.text;
        } else {
            EXPECT_NE(h.total, as.total) << c.text;
        }
    }
}

// The sentences after it, on its line and the next, are spoken whole.
TEST(ForeignWord, TheSentencesAfterAnEnglishWordKeepTheirLength) {
    const size_t ma = say({"ma1."}).total, next = say({"ni3hao3."}).total;
    for (const char *first : {"ni3hao3 hello.", "hello.", "ni3 hao3 ma1 hello?", "wo3 shuo1 ok."}) {
        const size_t alone = say({first}).total;
        const std::string line = std::string(first) + " ma1.";
        EXPECT_EQ(say({line}).total, alone + ma) << line;
        EXPECT_EQ(say({line, "ni3hao3."}).total, alone + ma + next) << line;
    }
}

// The special tokens of Chinese text are read by the Chinese token
// dictionary: a sentence holding one sounds as the same sentence written in
// its pinyin, with its final pause, and the sentences after it are spoken
// whole.
TEST(ForeignWord, ASpecialTokenSoundsAsItsPinyin) {
    struct Case {
        const char *key, *pinyin;
    };
    const Case cases[] = {
        {"PRC", "zhong1hua2ren2min2gong4he2guo2"},
        {"P.R.C", "zhong1hua2ren2min2gong4he2guo2"},
        {"OK", "ou1kai4"},
        {"O.K", "ou1kai4"},
        {"C++", "xi1jia1jia1"},
    };
    const size_t ma = say({"ma1."}).total, next = say({"ni3hao3."}).total;
    for (const Case &c : cases) {
        for (const char *frame : {"%s.", "wo3 ai4 %s.", "xue2 %s hao3."}) {
            char text[96], as[96];
            snprintf(text, sizeof text, frame, c.key);
            snprintf(as, sizeof as, frame, c.pinyin);
            const Heard h = say({text}), p = say({as});
            EXPECT_EQ(h.total, p.total) << text;
            EXPECT_EQ(h.trailingSilence, p.trailingSilence) << text;
        }
        const std::string alone = std::string(c.key) + ".";
        const size_t first = say({alone}).total;
        EXPECT_EQ(say({alone + " ma1."}).total, first + ma) << c.key;
        EXPECT_EQ(say({alone, "ni3hao3."}).total, first + next) << c.key;
    }
}
