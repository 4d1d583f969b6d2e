// The text filter in front of a synthesis thread over the fake engine: how
// a text is cut into requests, what is spoken, and the annotation readers.
#include <ulxsynth/textfilter.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

// Sends texts through TextFilter::addText into a synthesis thread over the fake engine, and calls
// the annotation readers directly. The table test counts the requests and units while the queue is
// blocked, then lets the synthesis run and compares what was heard. A second test passes a
// constant text and also checks where its index is heard. The ini text has sections for languages
// 1.0 and 6.0 only, so `l2 finds no engine.
const std::string kIni = fakeSection("1.0") + fakeSection("6.0");

// The characters the fake engine spoke, read back from their samples.
std::string spoken(const std::vector<short> &samples) {
    const int perCharacter = kFakeFrameSamples[1] * kFakeFramesPerCharacter;
    std::string out;
    // Looks at the first sample of each character, whose high byte is the character. Blanks add
    // nothing to the speech expected in these tests: "ab " is heard as "ab".
    for (size_t k = 0; k < samples.size(); k += perCharacter)
        out += static_cast<char>(static_cast<uint16_t>(samples[k]) >> 8);
    return out;
}

// One text with the settings for addText and what must come of it. The name in why also picks out
// the one case that passes a shorter length.
struct Case {
    const char *why;
    std::string text;
    long annotations;
    ULXLanguageDialect language;
    long mode;
    long result;
    int32_t requests;    // posted to the synthesis thread
    // A text request counts its bytes, an index or a speed change counts 1.
    int32_t units;       // their count on the queue
    const char *speech;  // null: not checked
};

TEST(TextFilter, CutsTextIntoRequests) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    // In "a\x90`vs200 cd" the double-byte language takes 0x90 and the backquote as a pair, so all
    // 11 bytes form one request. In the single-byte language the annotation acts: 2 for the text
    // before it, 1 for the speed change, 6 for the annotation and 9 for the rest make 18. The
    // refused `l2 gives 3 + 6 = 9, and the blanked filter switch 3 + 7 = 10.
    const Case cases[] = {
        {"annotations off: one request, backquotes included",
         "ab `vs200 cd",
         0,
         0x10000,
         0,
         0,
         1,
         12,
         nullptr},
        {"a backslash keeps the annotation as text",
         "ab \\`vs200 cd",
         1,
         0x10000,
         0,
         0,
         1,
         13,
         nullptr},
        // "ab " (3), the speed change (1), its annotation "`vs200" (6), then
        // "`vs200 cd" (9).
        {"a speed annotation between two words", "ab `vs200 cd", 1, 0x10000, 0, 0, 4, 19, "abcd"},
        // "ab " (3), the index (1), the annotation as blanks and " cd" (12).
        {"a string index in the middle", "ab `ui\"mark\" cd", 1, 0x10000, 0, 0, 3, 16, "abcd"},
        {"an index without its closing quote is text",
         "ab `ui\"mark cd",
         1,
         0x10000,
         0,
         0,
         1,
         14,
         nullptr},
        {"a language without an engine stays in the text",
         "ab `l2 cd",
         1,
         0x10000,
         0,
         -14,
         2,
         9,
         "abcd"},
        {"a lead byte before a backquote byte", "a\x90`vs200 cd", 1, 0x60000, 0, 0, 1, 11, nullptr},
        {"the same bytes in a single-byte language",
         "a\x90`vs200 cd",
         1,
         0x10000,
         0,
         0,
         4,
         18,
         nullptr},
        {"synthesis mode 1", "ab cd", 1, 0x10000, 1, -8, 0, 0, nullptr},
        {"a language-independent filter switch is blanked",
         "ab `gfa3cd",
         1,
         0x10000,
         0,
         0,
         2,
         10,
         "abcd"},
        {"the walk ends at the length", "ab cd", 1, 0x10000, 0, 0, 1, 3, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // A new rig for each case, so that a speed or filter set by one does not reach the next.
        SynthRig rig;
        rig.state.setInitialState(&rig.thread, c.language);
        ASSERT_NE(rig.thread.getCurrentEngine(), nullptr);
        ASSERT_EQ(rig.useBuffer(40000), 0);
        // Blocked until the counts below have been compared; otherwise the thread could already
        // have taken units off the queue.
        ASSERT_EQ(rig.thread.requests().block(), 0);
        // Taken after the setup, so that the difference holds only the requests of this text.
        int32_t before = rig.app.getSynthNumber();
        TextFilter filter;
        // The comparison is with a std::string, so it goes by content and not by the address of
        // the literal.
        long length = c.why == std::string("the walk ends at the length")
                          ? 3
                          : static_cast<long>(c.text.size());
        // A literal in read-only memory: the filter must never write to it.
        std::string copy = c.text;
        EXPECT_EQ(filter.addText(const_cast<char *>(copy.c_str()),
                                 length,
                                 0,
                                 c.annotations,
                                 c.mode,
                                 &rig.state,
                                 &rig.thread),
                  c.result);
        EXPECT_EQ(copy, c.text);
        EXPECT_EQ(rig.app.getSynthNumber() - before, c.requests);
        EXPECT_EQ(rig.thread.requests().getCharsOnQueue(), c.units);
        EXPECT_EQ(rig.thread.requests().unblock(), 0);
        EXPECT_EQ(rig.thread.requests().synthesize(), 0);
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        // Cases without expected speech are still synthesized to the end; only the comparison is
        // left out.
        if (c.speech != nullptr) {
            EXPECT_EQ(spoken(rig.heardSamples()), c.speech);
        }
    }
}

// Uses a filter switch and an index, both of which the walks blank out, so a write to the caller's
// text would hit constant memory.
TEST(TextFilter, LeavesReadOnlyTextAlone) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, 0x10000), 0);
    ASSERT_EQ(rig.useBuffer(40000), 0);
    static const char kText[] = "ab `gfa3cd `ui\"m\" ef";  // in read-only memory
    TextFilter filter;
    // sizeof counts the closing zero, which is not part of the length.
    EXPECT_EQ(filter.addText(
                  const_cast<char *>(kText), sizeof kText - 1, 0, 1, 0, &rig.state, &rig.thread),
              0);
    EXPECT_EQ(rig.thread.requests().synthesize(), 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(spoken(rig.heardSamples()), "abcdef");
    // The string index is heard between the samples of cd and ef.
    auto heard = rig.heardCodes();
    // The filter switch also cuts the text, but the samples of "ab" and "cd" still count as one
    // entry; only the index separates them from "ef".
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].first, ULXMSG_SAMPLES);
    EXPECT_EQ(heard[1].first, ULXMSG_STRING_INDEX);
    EXPECT_EQ(heard[2].first, ULXMSG_SAMPLES);
}

// The readers are called without a filter object, state or thread. Each table row gives the text
// and the outputs expected from it.
TEST(TextFilter, ReadsAnnotations) {
    const struct {
        const char *text;
        int result;
        unsigned long kind;
        long value;
        unsigned long extra;
        int length;
        const char *word;
    } cases[] = {
        {"`1x", 0, 13, 0, 0, 2, nullptr},
        {"`00", 0, 13, 0, 0, 3, nullptr},
        {"`fa12 x", 0, 19, 12, 1, 5, nullptr},
        {"`fd", 0, 19, 0, 0, 3, nullptr},
        {"`fx1", -1, 0, 0, 0, 0, nullptr},
        {"`gfa7", 0, 20, 7, 1, 5, nullptr},
        {"`gf", -1, 0, 0, 0, 0, nullptr},
        {"`v3", 0, 16, 3, 0, 3, nullptr},
        {"`vv80", 0, 12, 80, 0, 5, nullptr},
        {"`vvloud", -1, 0, 0, 0, 0, nullptr},
        {"`vs-20", 0, 11, -20, 0, 3, nullptr},  // the sign stays in the text
        {"`vsfast now", 0, 30, 0, 0, 3, "fast"},
        {"`vbhigh", 0, 31, 0, 0, 3, "high"},
        {"`vf150", 0, 8, 150, 0, 6, nullptr},
        {"`vx", 0, 0, 0, 0, 2, nullptr},
        {"`q", 0, 0, 0, 0, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        int length = -1;
        // Starting values that no row expects, so a reader that left an output unset would show,
        // also where it returns -1.
        unsigned long kind = 99, value = 99, extra = 99;
        EXPECT_EQ(TextFilter::processAnnotations(c.text, &length, &kind, &value, &extra), c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(extra, c.extra);
        if (c.word != nullptr) {
            EXPECT_STREQ(reinterpret_cast<char *>(value), c.word);
            // The word belongs to the caller, here the test.
            free(reinterpret_cast<void *>(value));
        } else {
            // Back to signed, so that -20 compares as -20.
            EXPECT_EQ(static_cast<long>(value), c.value);
        }
    }
    // `l6 gets the default dialect 3 and packs to 0x60003; `l11.0.8x has dialect 0 and code set 8,
    // giving 0xb0800, and its length 8 leaves the x in the text.
    const struct {
        const char *text;
        bool found;
        uint32_t packed;
        int length;
    } languages[] = {
        {"`l6 x", true, 0x60003, 3},
        {"`l6.1", true, 0x60001, 5},
        {"`l11.0.8x", true, 0xb0800, 8},
        {"`l0.1", true, 0x00003, 3},
        {"`lx", false, 0, 0},
    };
    for (const auto &c : languages) {
        SCOPED_TRACE(c.text);
        int length = -1;
        LangIdentifier *id = TextFilter::processLanguageAnnotation(c.text, &length);
        EXPECT_EQ(id != nullptr, c.found);
        if (id != nullptr) {
            EXPECT_EQ(id->getPackedInt(), c.packed);
            EXPECT_EQ(length, c.length);
        }
        delete id;
    }
    int length = 0;
    char *text = nullptr;
    EXPECT_EQ(TextFilter::processAudioCallbackAnnotation("`aud\"a.wav\" x", &length, &text), 0);
    EXPECT_STREQ(text, "a.wav");
    EXPECT_EQ(length, 11);
    free(text);
    // text still holds the address just freed, so the null check below shows that the reader
    // clears it even when it finds no closing quote.
    EXPECT_NE(TextFilter::processAudioCallbackAnnotation("`aud\"a.wav", &length, &text), 0);
    EXPECT_EQ(text, nullptr);
}

}  // namespace
