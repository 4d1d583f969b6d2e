// The concatenative manager with the stand-in library: dataset switching,
// upsampling, phrases (pieces, pauses, the dual dataset, phrases without
// phonetic text), registered voices, the dump, and the synthesis thread
// speaking a dataset voice end to end.
#include <ulxsynth/concatmanager.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testdata/concatfixture.h"
#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

const ULXLanguageDialect kLang6 = 0x60000, kLang11 = 0xb0000, kLang1 = 0x10000;

struct Samples {
    long count = 0;
    static void take(int n, int32_t *, void *self) { static_cast<Samples *>(self)->count += n; }
};

// A sample callback that keeps every sample in a vector<short>.
void keepSamples(int n, int32_t *samples, void *heard) {
    auto *v = static_cast<std::vector<short> *>(heard);
    v->insert(v->end(), samples, samples + n);
}

void countIndex(void *n) {
    ++*static_cast<int *>(n);
}

// Hands a phrase over as the synthesis thread does: pieces of at most 100
// bytes, then a piece of length 0.
void phrase(ConcatenationManager &cm, const std::string &text) {
    for (size_t i = 0; i < text.size(); i += 100)
        cm.bufferSPR(text.data() + i, static_cast<int>(std::min<size_t>(100, text.size() - i)));
    cm.bufferSPR("", 0);
}

struct ConcatRig {
    ConcatDatasets sets;
    IniFixture ini{sets.ini()};
    FakeEngineModule engine;
    FakeRomanizerModule rom;
    ConcatLibModule lib;
    SynthRig rig;
    ConcatenationManager &cm = *rig.thread.getConcatMngr();
    explicit ConcatRig(ULXLanguageDialect language = kLang6) {
        EXPECT_TRUE(lib.ok());
        EXPECT_EQ(rig.state.setInitialState(&rig.thread, language), 0);
    }
};

TEST(ConcatenationManager, SwitchesDatasetsOnceAndUpsamples) {
    ConcatRig r;
    EXPECT_EQ(r.cm.usingConcatenativeEngine(), 0);  // voice 1 has no dataset
    long inits = r.lib.get("inits");
    EXPECT_EQ(r.cm.voiceIsConcatenative(2), 1);
    EXPECT_EQ(r.lib.get("inits"), inits + 2);  // main and dual dataset
    EXPECT_EQ(r.cm.voiceIsConcatenative(2), 1);
    EXPECT_EQ(r.lib.get("inits"), inits + 2);  // the same switch: no library call
    EXPECT_EQ(r.cm.usingConcatenativeEngine(), 1);
    EXPECT_EQ(r.cm.getPitchBaseline(), 120);
    EXPECT_EQ(r.cm.getPitchFluctuation(), 100);
    EXPECT_EQ(r.cm.getSpeed(), 180);
    EXPECT_EQ(r.cm.getVolume(), 90);
    EXPECT_EQ(r.cm.voiceNeedsUpsampled(), 0);
    // Invalid numbers change nothing.
    EXPECT_NE(r.cm.setActiveLanguage(6, 2, 2, 11025), nullptr);
    EXPECT_NE(r.cm.setActiveLanguage(6, 0, 9, 11025), nullptr);
    // 22050 with only an 11025 dataset.
    EXPECT_EQ(r.cm.voiceIsConcatenative(3), 1);
    r.cm.setParam(17, 22050, 0);
    EXPECT_NE(r.cm.getEngine(0), nullptr);
    EXPECT_EQ(r.cm.voiceNeedsUpsampled(), 1);
    EXPECT_EQ(r.cm.getActiveSampleRate(), 22050);
    EXPECT_EQ(r.cm.voiceIsConcatenative(1), 0);
    EXPECT_EQ(r.cm.usingConcatenativeEngine(), 0);
    EXPECT_EQ(r.cm.engineSupportsConcatenative(6, 0), 1);
    EXPECT_EQ(r.cm.engineSupportsConcatenative(1, 0), 0);
}

TEST(ConcatenationManager, SpeaksEachPhraseOnceWithScaledPauses) {
    ConcatRig r;
    ASSERT_EQ(r.cm.voiceIsConcatenative(2), 1);
    Samples s;
    r.cm.registerSampleCallback(reinterpret_cast<void *>(&Samples::take), &s);
    const long phone = 100 * 11025 / 1000, pause30 = 30 * 11025 / 1000, pause60 = 60 * 11025 / 1000;
    phrase(r.cm, "c3 { a(p100) $ #(p30) }");
    EXPECT_EQ(s.count, phone + pause30);
    EXPECT_EQ(r.lib.get("phrases"), 1);
    // Pause factor 20: the last pause item is spoken twice as long.
    r.cm.setZembrelParam(18, static_cast<int32_t>(20));
    s.count = 0;
    phrase(r.cm, "c3 { a(p100) #(p30) $ #(p30) }");
    EXPECT_EQ(s.count, phone + pause30 + pause60);
    EXPECT_EQ(r.lib.lastText(), "c3 { a(p100) #(p30) $ #(p60) }");
    // A long phrase in many pieces is one phrase.
    std::string text = "c90 {";
    for (int i = 0; i < 90; ++i) text += " b(p10)";
    text += " }";
    s.count = 0;
    long phrases = r.lib.get("phrases");
    phrase(r.cm, text);
    EXPECT_EQ(r.lib.get("phrases"), phrases + 1);
    EXPECT_EQ(s.count, 90 * (10 * 11025 / 1000));
    // "<+": the dual dataset (8000 samples per second) speaks it.
    r.cm.setZembrelParam(18, static_cast<int32_t>(10));
    s.count = 0;
    phrase(r.cm, "c1 { <+ a(p100) }");
    EXPECT_EQ(s.count, 100 * 8000 / 1000);
}

// The library reads the text as the engine writes it: a phone lasts its
// duration with its burst and transition, a pause and an aspiration are
// silent for theirs, the other items take no time; the "ui" items after a
// phrase's characters are user indices, and one text may hold several
// phrases (a chart without words).
TEST(ConcatLibrary, ReadsTheEnginesEnhancedText) {
    struct Case {
        const char *text;
        std::vector<int> voicedMs, silentMs;  // per item
        int userIndices;
    } cases[] = {
        {"{. 1$ <undef,1 [.3 _n(p60,t12) _i2(p120,t20) .1 h(p5) _W3(p180,b8,t15) ] w3> "
         "#(p200,t4) w0 } (0,12)(45,13)  % ni3hao3 %",
         {72, 140, 203},
         {5, 204},
         0},
        {"{, 2 <undef,1 [.1 (p50) (p12,b8) ] w0>  #(p60,t1) w0 } (0,13) % ok %", {50, 20}, {61}, 0},
        {"{. 0 #(p500) w0 } (0,0) % % ui ", {}, {500}, 1},
        {"{. 0 #(p300,t4) w0 } (0,0) % % {. 0 #(p20) w0 } (0,0) % % ui ui ", {}, {304, 20}, 2},
        // Characters that look like the marks: one phrase, no index.
        {"{, 1 <undef,1 [.1 _a1(p100) ] w0> } (0,20)  % 50% % a {x} ui %", {100}, {}, 0},
    };
    ConcatRig r;
    ASSERT_EQ(r.cm.voiceIsConcatenative(2), 1);
    std::vector<short> heard;
    r.cm.registerSampleCallback(reinterpret_cast<void *>(&keepSamples), &heard);
    int indices = 0;
    r.cm.registerCallback(4, reinterpret_cast<void *>(&countIndex), &indices);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        heard.clear();
        indices = 0;
        phrase(r.cm, c.text);
        long voiced = 0, silent = 0;
        for (int ms : c.voicedMs) voiced += ms * 11025 / 1000;
        for (int ms : c.silentMs) silent += ms * 11025 / 1000;
        EXPECT_EQ(static_cast<long>(heard.size()), voiced + silent);
        long quiet = std::count(heard.begin(), heard.end(), 0);
        EXPECT_GE(quiet, silent);
        EXPECT_LT(quiet, silent + voiced / 10 + 1);
        EXPECT_EQ(indices, c.userIndices);
    }
}

// The pitch follows the F0 points, in tens of hertz, from point to point.
TEST(ConcatLibrary, PitchFollowsTheF0Points) {
    ConcatRig r;
    ASSERT_EQ(r.cm.voiceIsConcatenative(2), 1);
    std::vector<short> heard;
    r.cm.registerSampleCallback(reinterpret_cast<void *>(&keepSamples), &heard);
    // Rising crossings of zero in samples [from, to): the pitch times the span.
    auto cycles = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to && i < heard.size(); ++i)
            n += heard[i - 1] < 0 && heard[i] >= 0;
        return n;
    };
    phrase(r.cm, "{. 1$ <undef,1 [.1 _a1(p1000) ] w0> } (0,20)  % a %");
    ASSERT_EQ(heard.size(), 11025u);
    EXPECT_NEAR(cycles(0, heard.size()), 200, 2);
    // Level 100 Hz for the first half, then up to 300 Hz at the end.
    heard.clear();
    phrase(r.cm, "{. 1$ <undef,1 [.1 _a1(p1000) ] w0> } (0,10)(500,10)(500,30)  % a %");
    ASSERT_EQ(heard.size(), 11025u);
    EXPECT_NEAR(cycles(0, 11025 / 2), 50, 2);
    EXPECT_NEAR(cycles(11025 / 2, 11025), 100, 3);
}

TEST(ConcatenationManager, PhraseWithoutPhoneticTextOnlyReportsIndices) {
    ConcatRig r;
    ASSERT_EQ(r.cm.voiceIsConcatenative(2), 1);
    int indices = 0;
    r.cm.registerCallback(4, reinterpret_cast<void *>(&countIndex), &indices);
    long phrases = r.lib.get("phrases");
    phrase(r.cm, "c4 ui xui ui");
    EXPECT_EQ(indices, 2);
    EXPECT_EQ(r.lib.get("phrases"), phrases);
    r.cm.processStarCommand("*reset");
    EXPECT_EQ(r.lib.get("stars"), 1);
}

TEST(ConcatenationManager, DualPhraseDroppedWithoutDualDataset) {
    ConcatRig r(kLang11);
    ASSERT_EQ(r.cm.voiceIsConcatenative(2), 1);
    Samples s;
    r.cm.registerSampleCallback(reinterpret_cast<void *>(&Samples::take), &s);
    long phrases = r.lib.get("phrases");
    phrase(r.cm, "c1 { <+ a(p100) }");
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(r.lib.get("phrases"), phrases);
    phrase(r.cm, "c1 { a(p100) }");
    EXPECT_EQ(s.count, 1102);
}

TEST(ConcatenationManager, RegisteredVoices) {
    ConcatRig r;
    ConcatVoiceData data = {kLang6, 22050};
    ULXVoiceAttrib attributes = {0, 0};
    EXPECT_EQ(r.cm.registerVoice(4, &attributes, &data), 0);
    EXPECT_EQ(attributes.sampleRateCode, 2);
    EXPECT_EQ(attributes.language, kLang6);
    ConcatVoiceData other = {kLang6, 22050};
    EXPECT_EQ(r.cm.registerVoice(4, &attributes, &other), -22);  // the first one stays
    EXPECT_EQ(r.cm.registerVoice(4, nullptr, &data), -22);
    // A registered voice without a dataset entry opens with its data.
    ASSERT_NE(r.cm.setActiveLanguage(6, 0, 4, 22050), nullptr);
    EXPECT_EQ(r.cm.usingConcatenativeEngine(), 1);
    void *out = nullptr;
    EXPECT_EQ(r.cm.unregisterVoice(4, &attributes, &out), 0);
    EXPECT_EQ(out, &data);
    EXPECT_EQ(r.cm.usingConcatenativeEngine(), 0);
    EXPECT_EQ(r.cm.unregisterVoice(4, &attributes, &out), -22);
    // Through the synthesis thread: the flag is set also on a refusal.
    EXPECT_EQ(r.rig.thread.filters().registerVoice(4, nullptr, &data), -22);
    EXPECT_EQ(r.rig.thread.filters().voicesChanged(), 1);
}

TEST(ConcatenationManager, DumpOnlyWhenItExisted) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char dir[] = "/tmp/ulxdumpXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    const std::string text = "c3 { a(p100) $ #(p30) }";
    {
        ConcatRig r;
        ASSERT_EQ(r.cm.voiceIsConcatenative(2), 1);
        phrase(r.cm, text);
    }
    struct stat st;
    EXPECT_NE(stat("eXsXpXr.dbg", &st), 0);  // not made when it was not there
    FILE *f = fopen("eXsXpXr.dbg", "w");
    ASSERT_NE(f, nullptr);
    fputs("old", f);
    fclose(f);
    {
        ConcatRig r;
        ASSERT_EQ(r.cm.voiceIsConcatenative(2), 1);
        phrase(r.cm, text);
    }
    f = fopen("eXsXpXr.dbg", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[256] = {0};
    size_t n = fread(buffer, 1, sizeof buffer, f);
    fclose(f);
    EXPECT_EQ(n, text.size());  // truncated, then the phrase, scrambled
    EXPECT_NE(std::string(buffer, n), text);
    unlink("eXsXpXr.dbg");
    ASSERT_EQ(chdir(cwd), 0);
    rmdir(dir);
}

TEST(EnhancedSPR, ConsumedCharactersAndPauseItems) {
    EXPECT_EQ(EnhancedSPR::charsConsumed("c3 c12 x { c9 }", 15), 15);
    EXPECT_EQ(EnhancedSPR::charsConsumed("c3c", 3), 3);
    EXPECT_EQ(EnhancedSPR::charsConsumed("c34", 2), 3);  // read inside its length
    const struct {
        const char *in;
        int factor;
        const char *out;  // null: unchanged
    } cases[] = {
        {"{ a #(p30) $ }", 20, "{ a #(p60) $ }"},
        {"{ #(p1) a #(p30) $ }", 15, "{ #(p1) a #(p45) $ }"},
        {"{ a #(p3) }", 15, "{ a #(p5) }"},  // rounded to nearest
        {"{ a #(p30 }", 20, nullptr},        // no ')'
        {"{ a #(q30) }", 20, nullptr},
        {"{ a #(p) }", 20, nullptr},
        {"{ a #", 20, nullptr},
        {"{ a #(p99999999999) }", INT_MAX, "{ a #(p2147483647) }"},
        {"{ a #(p30) }", -5, "{ a #(p0) }"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        char *out = EnhancedSPR::scalePause(c.in, c.factor);
        if (c.out == nullptr) {
            EXPECT_EQ(out, nullptr);
        } else {
            ASSERT_NE(out, nullptr);
            EXPECT_STREQ(out, c.out);
        }
        free(out);
    }
}

TEST(ConcatenativeVoice, SwitchPostsCodeTwelveOnceEachWayAndSpeaks) {
    ConcatRig r;
    ASSERT_EQ(r.rig.useBuffer(4000), 0);
    ASSERT_EQ(r.rig.state.setParam(0, 16, 2, &r.rig.thread, 0), 0);
    ASSERT_EQ(r.rig.state.setParam(0, 16, 2, &r.rig.thread, 0), 0);
    r.rig.say("ab.");
    r.rig.thread.requests().synthesize();
    r.rig.thread.control().synchronize();
    // Spoken by the library: tones, not the fake engine's sample pattern.
    std::vector<short> heard = r.rig.heardSamples();
    // The sentence with the voice annotation alone has no phonetic text
    // and is not spoken; "ab. " is one phrase: three phones of 50 ms (the
    // full stop is "x"), the blank's pause of 20 ms and the closing 30 ms.
    EXPECT_EQ(r.lib.get("phrases"), 1);
    EXPECT_EQ(static_cast<long>(heard.size()),
              3 * (50 * 11025 / 1000) + 20 * 11025 / 1000 + 30 * 11025 / 1000);
    int peak = 0;
    for (short v : heard) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, kConcatAmplitude / 2);
    EXPECT_LE(peak, kConcatAmplitude);
    ASSERT_EQ(r.rig.state.setParam(0, 16, 1, &r.rig.thread, 0), 0);
    r.rig.thread.requests().synthesize();
    r.rig.thread.control().synchronize();
    auto posted = r.rig.app.posted(ULXMSG_CONCATENATIVE);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].second, 1);
    EXPECT_EQ(posted[1].second, 0);
}

}  // namespace

// A volume (12) and a pause factor (18) the engine reports while a
// concatenative voice speaks reach the library and the manager; with a
// formant voice neither does.
TEST(ConcatenativeVoice, ReportedVolumeAndPauseFactorReachTheLibrary) {
    for (int voice : {2, 1}) {
        SCOPED_TRACE(voice);
        ConcatRig r;
        ASSERT_EQ(r.rig.useBuffer(4000), 0);
        ASSERT_EQ(r.rig.state.setParam(0, 16, voice, &r.rig.thread, 0), 0);
        r.rig.thread.requests().synthesize();
        r.rig.thread.control().synchronize();
        r.rig.thread.callbacks().annoCallback(12, 50);
        r.rig.thread.callbacks().annoCallback(18, 20);
        ASSERT_EQ(r.rig.state.setParam(0, 16, 2, &r.rig.thread, 0), 0);
        r.lib.get("reset");
        r.rig.say("ab.");
        r.rig.thread.requests().synthesize();
        r.rig.thread.control().synchronize();
        ASSERT_EQ(r.lib.get("phrases"), 1);
        const std::string text = r.lib.lastText();
        int peak = 0;
        for (short v : r.rig.heardSamples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
        if (voice == 2) {
            // The phrase's closing pause of 30 ms at twice its length.
            EXPECT_NE(text.find("$ #(p60)"), std::string::npos) << text;
            EXPECT_LE(peak, kConcatAmplitude / 2);
            EXPECT_GT(peak, kConcatAmplitude / 4);
        } else {
            EXPECT_NE(text.find("$ #(p30)"), std::string::npos) << text;
            EXPECT_GT(peak, kConcatAmplitude / 2);
        }
    }
}
