// The enhanced phonetic text: through the module as the host drives a
// concatenative voice (each callback's text read inside the callback).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "module_test_util.h"

namespace {

using univ_test::Engine;
using univ_test::Module;

// The text of each callback, read inside it as the host reads it.
struct Espr {
    EngineWrapper *w = nullptr;
    std::vector<std::string> calls;
    static void onPhrase(void *data) {
        auto *self = static_cast<Espr *>(data);
        std::string all;
        char buf[64];
        for (;;) {
            int n = 0;
            if (self->w->readConSprs(buf, sizeof buf, &n) != 0 || n <= 0) break;
            all.append(buf, static_cast<size_t>(n));
        }
        self->calls.push_back(all);
    }
};

struct EsprEngine {
    Module m;
    Engine e{m};
    Espr rec;
    bool started = false;
    EsprEngine() {
        if (!e.w) return;
        rec.w = e.w;
        started = e.w->start() == 0;
        // The link exists once the engine started.
        e.w->registerEnhancedSPRCallback(&Espr::onPhrase, &rec);
        started = started && e.w->processRemaining("`v1 `ts0 `da1 `ty1 `pp1") == 0 &&
                  e.w->processRemaining("`esp2 ") == 0;
    }
    std::vector<std::string> say(const char *text) {
        rec.calls.clear();
        EXPECT_EQ(e.w->processRemaining(text), 0) << text;
        return rec.calls;
    }
};

bool matches(const std::string &s, const char *re) {
    return std::regex_search(s, std::regex(re));
}

// One sentence of one phrase: one callback, the header of the sentence's
// last phrase, per phone its duration, the tone after a syllable's last
// vowel, the pause after the word, the F0 points and the input characters.
TEST(EnhancedSpr, OnePhraseOneCallback) {
    EsprEngine r;
    ASSERT_TRUE(r.started);
    auto calls = r.say("ni3hao3.");
    ASSERT_EQ(calls.size(), 1u);
    const std::string &t = calls[0];
    EXPECT_EQ(t.rfind("{. 1$ <", 0), 0u) << t;
    // Tone sandhi makes the first third tone a second one.
    EXPECT_TRUE(matches(t, R"(\[\.3 _n\(p\d+\) _i2\(p\d+\) \.1 _h\(p\d+\) _W3\(p\d+\) \] w\d+> )")) << t;
    EXPECT_TRUE(matches(t, R"(> #\(p[1-9]\d*\) w0 \} )")) << t;
    EXPECT_TRUE(matches(t, R"(\} (\(-?\d+,\d+\))+  % ni3hao3 %$)")) << t;
    // Neutral tone: no digit.
    calls = r.say("ma1ma0.");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(matches(calls[0], R"(\[\.1 _m\(p\d+\) _a1\(p\d+\) \.0 _m\(p\d+\) _a\(p\d+\) \])"))
        << calls[0];
}

// Two phrases, two callbacks: the first one's number, the second the
// sentence's last; an affricate of two phones written once; a stop's burst.
TEST(EnhancedSpr, PhrasesAffricatesAndBursts) {
    EsprEngine r;
    ASSERT_TRUE(r.started);
    auto calls = r.say("ni3hao3, zhong1guo2 ren2.");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("{, 1 <", 0), 0u) << calls[0];
    EXPECT_TRUE(matches(calls[0], R"(  % ni3hao3 %$)")) << calls[0];
    EXPECT_EQ(calls[1].rfind("{. 2$ <", 0), 0u) << calls[1];
    EXPECT_TRUE(matches(calls[1], R"(\.3 _DZ\(p\d+\) _U1\()")) << calls[1];
    EXPECT_FALSE(matches(calls[1], R"(_Z\()")) << calls[1];
    EXPECT_TRUE(matches(calls[1], R"( _g\(p\d+,b[1-9]\d*\) )")) << calls[1];
    EXPECT_TRUE(matches(calls[1], R"(  % zhong1guo2 ren2 %$)")) << calls[1];
}

}  // namespace
