// The element handlers as libulx meets them: ssmlfilter.so loaded by path,
// a filter from its factory, a fake environment, SSML in and annotated text
// and status out. ulx.ini (ULXINI) configures 1.0, 1.1 and 6.0.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include <ulxmodule.h>
#include <vukdev/libloader.h>

namespace {

class Environment : public ULXEnvironment {
public:
    Environment(int language, int voice, int volume)
        : m_language(language), m_voice(voice), m_volume(volume) {}
    int getVoiceParam(ULXVoiceParam parameter) override { return parameter == 7 ? m_volume : -1; }
    int getParam(ULXParam parameter) override {
        return parameter == 9 ? m_language : parameter == 17 ? m_voice : -1;
    }

private:
    int m_language, m_voice, m_volume;
};

struct Result {
    int status;
    std::string text;
};

struct Row {
    int language;
    const char *in;
    const char *out;
    int status;
    int voice;
};

class SSMLHandlersTest : public ::testing::Test {
protected:
    SSMLHandlersTest() : m_loader(SSMLFILTER_MODULE) {}
    void SetUp() override {
        auto getObject = reinterpret_cast<FilterGetObjectFn>(m_loader.getProcAddress("getObject"));
        ASSERT_TRUE(getObject);
        ASSERT_EQ(1, getObject(7, &m_filter));
        ASSERT_TRUE(m_filter);
        m_filter->activateFilter();
    }
    void TearDown() override {
        if (m_filter) m_filter->deleteFilter();
    }
    Result run(const std::string &ssml, int language = 0x10000, int voice = 1, int volume = 92) {
        Environment environment(language, voice, volume);
        m_filter->setEnvironment(&environment);
        char *out = nullptr;
        Result r;
        r.status = m_filter->filterText(ssml.c_str(), &out, false);
        r.text = out ? out : "(null)";
        m_filter->setEnvironment(nullptr);
        return r;
    }

    template <size_t N>
    void check(const Row (&rows)[N]) {
        for (const Row &row : rows) {
            const Result r = run(row.in, row.language, row.voice ? row.voice : 1, 92);
            EXPECT_EQ(row.out, r.text) << row.in << " in " << std::hex << row.language;
            EXPECT_EQ(row.status, r.status) << row.in << " in " << std::hex << row.language;
        }
    }

    LibraryLoader m_loader;
    Filter *m_filter = nullptr;
};

const int en = 0x10000, zh = 0x60000;

TEST_F(SSMLHandlersTest, StructureBreaksAndText) {
    static const Row rows[] = {
        {en, "<speak><s>Hello</s><s>World.</s></speak>", "Hello `p500World.", 0, 0},
        {zh, "<speak><s>Hello</s><s>World.</s></speak>", "Hello `p500World.", 0, 0},
        {en, "<speak><p><s>x y</s></p></speak>", "x y `p500", 0, 0},
        {en, "<speak><p><s>x.  \n</s></p></speak>", "x.  \n", 0, 0},
        {en, "<speak><s>a</s></speak>", "a", 0, 0},
        {en, "<speak>Hello<break time=\"500ms\"/>world</speak>", "Hello `p500world", 0, 0},
        {zh, "<speak>Hello<BREAK Time=\"500ms\"/>world</speak>", "Hello `p500world", 0, 0},
        {en, "<break time=\"1.5s\"/>", " `p2000", 0, 0},
        {en, "<break/>7", " `p500 7", 0, 0},
        // The end of a structure is a pause as a break is: the digits after
        // it are text, not the pause's length.
        {zh, "<speak><p>第一段</p>2026年开始</speak>", "第一段 `p500 2026年开始", 0, 0},
        {zh, "<speak><s>ab</s><s>cd</s>42</speak>", "ab `p500cd `p500 42", 0, 0},
        {en, "<speak><p>x y</p> 7</speak>", "x y `p500 7", 0, 0},
        // A dropped byte joins nothing, also as a text of its own.
        {en, "<break/>\xd3\x35", " `p500 5", 1, 0},
        {en, "<speak><break/>\xd3</speak><p>5</p>", " `p500 5 `p500", 1, 0},
        {en, "a<break time=\"soon\"/>7", "a 7", 0, 0},
        {en, "a<sub alias=\"b\">c</sub>d", "abd", 0, 0},
        {en, "a<sub>c</sub>d", "ad", 0, 0},
        {en,
         "<audio src=\"x.wav\">hi</audio>",
         " `aud\"BEGIN_AUDIO:x.wav\" hi `aud\"CLOSE_AUDIO:x.wav\" ",
         0,
         0},
        {en, "<audio src=\"\">hi</audio><audio>yo</audio>", "hiyo", 0, 0},
        {en, "a<mark name=\"m1\"/>b<mark/>c", "a `ui\"m1\" bc", 0, 0},
        {en, "a<metadata>b</metadata>c<desc>d</desc>", "acd", 0, 0},
        {en, "<foo>bar</foo>", "bar", 0, 0},
        // A comment right after a tag is no text: the pause still follows.
        {en, "<speak><s>ab</s><!-- x --><s>cd</s></speak>", "ab `p500cd `p500", 0, 0},
    };
    check(rows);
}

TEST_F(SSMLHandlersTest, PhonemeAndEmphasis) {
    static const Row rows[] = {
        {en, "<phoneme alphabet=\"nuv\" ph=\"1hElo\">hello</phoneme>", " `[1hElo]", 0, 0},
        {en, "<phoneme alphabet=\"ipa\" ph=\"tʃeɪs\">chase</phoneme>", " `[Ces]", 0, 0},
        {en, "<phoneme ph=\"tʃeɪs  tʃeɪs\">x</phoneme>", " `[Ces] `[Ces]", 0, 0},
        {zh, "<phoneme alphabet=\"ipa\" ph=\"tʃeɪs\">chase</phoneme>", "", 3, 0},
        // English in UCS-2 (every UTF-8 application's code set) reads IPA by
        // its own dialect's table.
        {0x10800, "<phoneme alphabet=\"ipa\" ph=\"tʃeɪs\">chase</phoneme>", " `[Ces]", 0, 0},
        {0x10800, "<phoneme ph=\"ˈhɛloʊ\">hello</phoneme>", " `[1hElo]", 0, 0},
        {0x10801, "<phoneme alphabet=\"ipa\" ph=\"i\">e</phoneme>", " `[X]", 0, 0},
        // Content dropped without notation in its place answers 3.
        {en, "a<phoneme alphabet=\"x\" ph=\"y\">b</phoneme>c", "ac", 3, 0},
        {en, "a<phoneme alphabet=\"nuv\">b</phoneme>c", "ac", 3, 0},
        {en, "a<emphasis>b</emphasis>", "a `2 b", 0, 0},
        {en, "a<emphasis level=\"strong\">b</emphasis>", "a `4 b", 0, 0},
        {en, "a<emphasis level=\"loud\">b</emphasis>", "ab", 0, 0},
        {zh, "a<emphasis>b</emphasis>", "ab", 0, 0},
    };
    check(rows);
}

TEST_F(SSMLHandlersTest, XmlLangAndLanguageSets) {
    static const Row rows[] = {
        {en, "<speak xml:lang=\"en-gb\">x</speak>", " `l1.1x `l1.0 ", 0, 0},
        // Unknown, malformed, or known but not configured: the content is
        // read in the current language (a repair).
        {en, "<speak>a<s xml:lang=\"en_GB\">b</s>c</speak>", "ab `p500c", 1, 0},
        {en, "<speak>a<s xml:lang=\"e\">b</s>c</speak>", "ab `p500c", 1, 0},
        {en, "<speak>a<p xml:lang=\"fr-FR\">b</p>c</speak>", "ab `p500c", 1, 0},
        {en, "<speak xml:lang=\"en-US\">x</speak>", "x", 0, 0},
        {zh, "<speak>你好<s xml:lang=\"en-US\">hi</s></speak>", "你好 `l1.0hi `p500 `l6.0 ", 0, 0},
        // The instance's own language named in xml:lang, its code set
        // aside, is no switch (a switch would change its code set).
        {0x60800, "<speak xml:lang=\"zh-CN\">你好</speak>", "你好", 0, 0},
        {0x60800, "<speak>你<s xml:lang=\"zh-CN\">好</s>吗</speak>", "你好 `p500吗", 0, 0},
        // The language sets take language and dialect: a UCS-2 instance
        // (every UTF-8 application's) is in them as its code set 0 is,
        // also under its own xml:lang.
        {zh, "<say-as interpret-as=\"ordinal\">21</say-as>", " `ord[21]", 0, 0},
        {0x60800, "<say-as interpret-as=\"ordinal\">21</say-as>", " `ord[21]", 0, 0},
        {0x60800,
         "<speak xml:lang=\"zh-CN\"><say-as interpret-as=\"cardinal\">1234</say-as></speak>",
         " `card[1234]",
         0,
         0},
        {0x60800, "<say-as interpret-as=\"vxml:boolean\">True</say-as>", " `bool[true]", 0, 0},
        {0x60800,
         "<say-as interpret-as=\"date\" format=\"ymd\">2026-12-25</say-as>",
         " `dateymd[2026-12-25]",
         0,
         0},
        {0x10800, "<emphasis>a</emphasis>", " `2 a", 0, 0},
        {0x60800, "<voice gender=\"female\">a</voice>", " `v2 a `v1 ", 0, 0},
    };
    check(rows);
}

TEST_F(SSMLHandlersTest, SayAs) {
    static const Row rows[] = {
        {en, "<say-as interpret-as=\"ordinal\">21</say-as>", " `ord[21]", 0, 0},
        {en,
         "<say-as interpret-as=\"number\" format=\"cardinal\">XIV</say-as>",
         " `card[14]",
         0,
         0},
        {en,
         "<say-as interpret-as=\"number\" format=\"telephone\" detail=\"punctuation\">5 "
         "55</say-as>",
         " `telpunc[5 55]",
         0,
         0},
        {en,
         "<say-as interpret-as=\"number\" format=\"telephone\" detail=\"x\">555</say-as>",
         " `tel[555]",
         0,
         0},
        {zh, "<say-as interpret-as=\"vxml:boolean\"> TRUE </say-as>", " `bool[true]", 0, 0},
        {en,
         "<say-as interpret-as=\"vxml:date\">20040315<!-- c -->20040316</say-as>",
         " `datemdy[03/15/2004]20040316",
         0,
         0},
        {en, "<say-as interpret-as=\"date\">x</say-as>", "x", 0, 0},
        {en,
         "<say-as interpret-as=\"date\" format=\"dmy\"> 1/2/03 </say-as>",
         " `datedmy[1/2/03]",
         0,
         0},
        {en, "<say-as interpret-as=\"letters\">ab</say-as>", " a b", 0, 0},
        {en, "<say-as interpret-as=\"letters\">é</say-as>", " `ts2 é `ts0", 0, 0},
        {en, "<say-as interpret-as=\"digits\">12</say-as>3", " 1 2 3", 0, 0},
        {0x50000, "<say-as interpret-as=\"cardinal\">21</say-as>", "21", 0, 0},
        {en, "<say-as>x</say-as>", "x", 0, 0},
        // A BEL, raw or referenced, is dropped before the handlers.
        {en, "<say-as interpret-as=\"letters\">&#7;</say-as>", " `ts2  `ts0", 1, 0},
        {en, "<say-as interpret-as=\"letters\">\a</say-as>", " `ts2  `ts0", 1, 0},
    };
    check(rows);
}

TEST_F(SSMLHandlersTest, VoiceAndProsody) {
    static const Row rows[] = {
        {en, "<voice gender=\"female\">a</voice>", " `v2 a `v1 ", 0, 0},
        {en, "<voice variant=\"2\">a</voice>", " `v5 a `v1 ", 0, 0},
        {en, "<voice age=\"30\" gender=\"male\" variant=\"1\">a</voice>", " `v1 a `v4 ", 0, 4},
        {en, "<voice gender=\"male\">a</voice><voice age=\"old\">b</voice>", "ab", 0, 0},
        // Paired inside a language read as the current one.
        {en,
         "<speak><s xml:lang=\"xx\">b<voice gender=\"female\">c</voice></s>d</speak>",
         "b `v2 c `v1  `p500d",
         1,
         0},
        // Closed at the end: a repair.
        {en, "<speak><voice gender=\"female\">a", " `v2 a `v1 ", 1, 0},
        {en, "<prosody pitch=\"500Hz\">a</prosody>", " `vbhz422 a `vbmed ", 0, 0},
        {en,
         "<prosody pitch=\"high\">a<prosody pitch=\"low\">b</prosody>c</prosody>",
         " `vbst+6 a `vbst-6 b `vbmed  `vbst+6 c `vbmed ",
         0,
         0},
        {en, "<prosody volume=\"+50%\">x</prosody>", " `vv138 x `vv92 ", 0, 0},
        {en, "<prosody volume=\"+0%\">x</prosody>", "x", 0, 0},
        {en, "<prosody duration=\"2s\" contour=\"(0%,+20Hz)\">a</prosody>", "a", 0, 0},
        {zh,
         "<prosody pitch=\"high\" range=\"low\" rate=\"fast\" volume=\"+50%\">x</prosody>",
         " `vv138 x `vv92 ",
         0,
         0},
    };
    check(rows);
}

TEST_F(SSMLHandlersTest, DocumentBackquotesAreText) {
    static const Row rows[] = {
        {en, "a`vb", "a vb", 0, 0},
        {en, "caf&#96;p9<s>&#x60;l6.0</s>", "caf p9 l6.0 `p500", 0, 0},
        {en, "<say-as interpret-as=\"letters\">a`x</say-as>", " a   x", 0, 0},
        {en, "<mark name=\"a`l6.0\"/>", " `ui\"a l6.0\" ", 0, 0},
        {en, "<sub alias=\"`p9\">x</sub>", " p9", 0, 0},
        {en, "<audio src=\"`v2\"/>", " `aud\"BEGIN_AUDIO: v2\"  `aud\"CLOSE_AUDIO: v2\" ", 0, 0},
        // Engine notation is what this alphabet is for.
        {en, "<phoneme alphabet=\"nuv\" ph=\"`p150a\"/>", " `[`p150a]", 0, 0},
        // A failure hands back the input, its backquotes blanked too.
        {en, "<voice gender=\"female\">a`b</voice>", "<voice gender=\"female\">a b</voice>", 3, -1},
    };
    check(rows);
}

// Deep prosody costs quadratic output; the nesting limit and the text
// ceiling keep it bounded in memory (and so in time: the test's own timeout
// catches a run away).
TEST_F(SSMLHandlersTest, DeepAndLargeDocumentsStayBounded) {
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<prosody pitch=\"high\">x";
    Result r = run(deep);
    EXPECT_TRUE(r.status == 2 || r.status == 3) << r.status;

    std::string group;
    for (int i = 0; i < 250; ++i) group += "<prosody pitch=\"high\" rate=\"fast\">x";
    for (int i = 0; i < 250; ++i) group += "</prosody>";
    std::string big;
    while (big.size() < 10 * 1024 * 1024) big += group;
    r = run(big);
    EXPECT_TRUE(r.status == 2 || r.status == 0) << r.status;
    EXPECT_LE(r.text.size(), 16 * big.size() + 64 * 1024);
}

}  // namespace
