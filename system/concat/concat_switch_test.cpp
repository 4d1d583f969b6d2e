// A concatenative voice through the changes an application makes while it
// speaks: a change of language (6.0 to 6.1, where the voice has a dataset
// too), a new sample buffer, a sound file, a volume in the text, a wish
// for word indices; and an instance that starts with a dataset voice. The
// library goes on speaking: its phrases reach it, its samples and only
// its samples reach the application, and message 50 tells each real
// change once. The ini is concat_ini.cmake's.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ulx.h>

#include "synth/testdata/concatfixture.h"
#include "system_speaker.h"

// A namespace of its own: the unity build joins the test files.
namespace concat_switch {

using system_speaker::kCharacters;
using system_speaker::kPinyin;
using system_speaker::Speaker;

// 6.1 in UCS-2: voices 1 and 2 have the dataset.
constexpr ULXLanguageDialect kDialect1 = 0x60801;
const char kText[] = "你好，中国人。";

// Samples of a linear 16-bit wav file (its data chunk), -1 when unreadable.
long wavSamples(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::vector<unsigned char> b(1 << 22);
    size_t n = fread(b.data(), 1, b.size(), f);
    fclose(f);
    for (size_t i = 12; i + 8 <= n;) {
        unsigned long size =
            b[i + 4] | b[i + 5] << 8 | b[i + 6] << 16 | (unsigned long)b[i + 7] << 24;
        if (b[i] == 'd' && b[i + 1] == 'a' && b[i + 2] == 't' && b[i + 3] == 'a')
            return static_cast<long>(std::min<size_t>(size, n - i - 8) / 2);
        i += 8 + size;
    }
    return -1;
}

class ConcatenativeSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        const char *ini = getenv("ULXINI");
        ASSERT_TRUE(ini != nullptr && std::string(ini) == CONCAT_INI) << "ULXINI=" CONCAT_INI;
        ASSERT_TRUE(lib.ok()) << concatLibPath();
        char dir[] = "/tmp/ulxcatswXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        work = dir;
    }
    void TearDown() override {
        for (const std::string &f : files) unlink(f.c_str());
        rmdir(work.c_str());
    }

    static system_speaker::Setup setup(ULXLanguageDialect language = kCharacters) {
        system_speaker::Setup s = system_speaker::systemSetup(language, 11025);
        s.record = true;
        return s;
    }
    // The values of message 50 (concatenative speech on or off) since the
    // last text began.
    static std::vector<intptr_t> switches(Speaker &s) {
        std::vector<intptr_t> values;
        for (const system_speaker::Message &m : s.messages())
            if (m.message == 50) values.push_back(m.param);
        return values;
    }
    // The library spoke the text, and the application heard its samples
    // and nothing else.
    void spokenByTheLibrary(Speaker &s, const char *what) {
        SCOPED_TRACE(what);
        EXPECT_GT(lib.get("phrases"), 0);
        EXPECT_GT(lib.get("samples"), 11025 / 2);
        EXPECT_EQ(static_cast<long>(s.heard.samples.load()), lib.get("samples"))
            << "formant samples leaked into the buffer";
    }

    ConcatLibModule lib;
    std::string work;
    std::vector<std::string> files;  // written into work
};

// 6.0 to 6.1 with voice 2, which has a dataset in both: the library goes
// on speaking, with no "off, then on" for the application. The word
// indices asked for still arrive in the new dialect's formant voice.
TEST_F(ConcatenativeSwitch, LanguageChangeKeepsTheLibrarySpeaking) {
    Speaker s(setup());
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(ulxCopyVoice(s.handle(), 2, 0));
    lib.get("reset");
    ASSERT_TRUE(s.say(kText)) << s.error();
    spokenByTheLibrary(s, "6.0");
    EXPECT_EQ(switches(s), std::vector<intptr_t>{1});

    ASSERT_GE(ulxSetParam(s.handle(), ulxLanguageDialect, kDialect1), 0);
    for (int round = 0; round < 2; ++round) {
        lib.get("reset");
        ASSERT_TRUE(s.say(kText)) << s.error();
        spokenByTheLibrary(s, "6.1");
        EXPECT_EQ(switches(s), std::vector<intptr_t>{}) << "round " << round;
    }
    EXPECT_EQ(ulxGetParam(s.handle(), ulxLanguageDialect), kDialect1);
}

// An instance whose language's first voice has a dataset speaks with the
// library from its first text, even without any output chosen (the
// handle layer's instance has none until the application asks).
TEST_F(ConcatenativeSwitch, AnInstanceStartsWithTheDatasetVoice) {
    ULXhand h = nullptr;
    // The handle layer takes the text in the language's multibyte code
    // set: 6.1 in GB18030.
    ASSERT_EQ(ulxNew2(&h, kDialect1 & ~0xff00), 0);
    std::vector<int32_t> codes;
    auto note = [](void *, int32_t code, intptr_t value, void *data) -> int32_t {
        auto *v = static_cast<std::vector<int32_t> *>(data);
        if (code == 12) v->push_back(static_cast<int32_t>(value));
        return 0;
    };
    ASSERT_EQ(ulxRegisterCallback2(h, note, &codes, 0, nullptr), 0);
    lib.get("reset");
    const char gb18030[] = "\xc4\xe3\xba\xc3\xa3\xac\xd6\xd0\xb9\xfa\xc8\xcb\xa1\xa3";
    ASSERT_EQ(ulxAddText2(h, gb18030, static_cast<int32_t>(strlen(gb18030)), 0, 1, 0), 0);
    ASSERT_EQ(ulxSynthesize2(h), 0);
    EXPECT_GE(ulxSynchronize2(h), 0);
    EXPECT_EQ(lib.get("phrases"), 2);
    EXPECT_GT(lib.get("samples"), 11025 / 2);
    EXPECT_EQ(codes, std::vector<int32_t>{1});
    EXPECT_EQ(ulxDelete2(h), 0);

    // The old interface, with its default output: the same.
    Speaker s(setup(kDialect1));
    ASSERT_TRUE(s.ok()) << s.error();
    lib.get("reset");
    ASSERT_TRUE(s.say(kText)) << s.error();
    spokenByTheLibrary(s, "old interface");
}

// A new sample buffer, a sound file and a buffer again, all while voice 2
// speaks: each text is the library's, and the file holds its samples.
TEST_F(ConcatenativeSwitch, OutputChangesKeepTheLibrarySpeaking) {
    Speaker s(setup());
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(ulxCopyVoice(s.handle(), 2, 0));
    ASSERT_TRUE(s.say("你好。"));
    EXPECT_GT(lib.get("phrases"), 0);

    ASSERT_TRUE(s.useBuffer(2048));
    lib.get("reset");
    ASSERT_TRUE(s.say(kText)) << s.error();
    spokenByTheLibrary(s, "a new buffer");

    const std::string file = work + "/out.wav";
    files.push_back(file);
    ASSERT_TRUE(ulxSetOutputFilename(s.handle(), system_speaker::ucs2(file).data()));
    lib.get("reset");
    ASSERT_TRUE(s.say(kText)) << s.error();
    EXPECT_GT(lib.get("phrases"), 0);
    EXPECT_GT(lib.get("samples"), 11025 / 2);
    // And the zero sample that ends a synthesis.
    EXPECT_EQ(wavSamples(file), lib.get("samples") + 1) << "the file holds the library's samples";
    EXPECT_EQ(s.heard.samples.load(), 0u);

    ASSERT_TRUE(s.useBuffer(4096));
    lib.get("reset");
    ASSERT_TRUE(s.say(kText)) << s.error();
    spokenByTheLibrary(s, "the buffer again");
    EXPECT_EQ(switches(s), std::vector<intptr_t>{}) << "no change of voice kind";
}

// A voice change in the text to a voice whose dataset speaks at half the
// volume (6.1's voice 2): the engine reports the voice's volume, and the
// library hears it, as it hears a volume the text sets itself.
TEST_F(ConcatenativeSwitch, AVolumeTheEngineReportsReachesTheLibrary) {
    Speaker s(setup(kDialect1));
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_GE(ulxSetParam(s.handle(), ulxAnnotationsInText, 1), 0);
    SamplePeak first, quiet, set;
    s.onBlock = &SamplePeak::take;
    s.blockData = &first;
    ASSERT_TRUE(s.say("你好。"));
    s.blockData = &quiet;
    lib.get("reset");
    ASSERT_TRUE(s.say("`v2 你好。")) << s.error();
    spokenByTheLibrary(s, "voice 2");
    s.blockData = &set;
    ASSERT_TRUE(s.say("`vv25 你好。")) << s.error();
    // Voice 1 at 92, voice 2 at 50, then 25.
    EXPECT_GT(first.peak, kConcatAmplitude * 3 / 4);
    EXPECT_LE(quiet.peak, kConcatAmplitude / 2);
    EXPECT_GT(quiet.peak, kConcatAmplitude / 4);
    EXPECT_LE(set.peak, kConcatAmplitude / 4);
    EXPECT_GT(set.peak, kConcatAmplitude / 8);
}

// Word indices asked for while the library speaks are given to it too.
TEST_F(ConcatenativeSwitch, WordIndicesReachTheLibrary) {
    Speaker s(setup());
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(ulxCopyVoice(s.handle(), 2, 0));
    ASSERT_GE(ulxSetParam(s.handle(), ulxWantWordIndex, 0), 0);
    ASSERT_TRUE(s.say("你好。"));
    for (int want : {1, 0}) {
        SCOPED_TRACE(want);
        lib.get("reset");
        ASSERT_GE(ulxSetParam(s.handle(), ulxWantWordIndex, want), 0);
        ASSERT_TRUE(s.say("你好。")) << s.error();
        EXPECT_EQ(lib.get("word_index_sets"), 1);
        spokenByTheLibrary(s, "after the wish");
    }
}

// Word indices, asked for once, follow a change of dialect (6.1, where
// voice 1 has a dataset, to 6.0, where it is formant): as many words as a
// new 6.0 instance hears.
TEST_F(ConcatenativeSwitch, WordIndicesFollowALanguageChange) {
    Speaker fresh(setup());
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    ASSERT_TRUE(fresh.say(kText)) << fresh.error();
    const int words = fresh.heard.words.load();
    ASSERT_GT(words, 0);

    Speaker s(setup(kDialect1));
    ASSERT_TRUE(s.ok()) << s.error();
    // Spoken once: the wish is sent, in 6.1.
    ASSERT_TRUE(s.say(kText)) << s.error();
    EXPECT_EQ(lib.get("phrases"), 2);
    ASSERT_GE(ulxSetParam(s.handle(), ulxLanguageDialect, kCharacters), 0);
    lib.get("reset");
    ASSERT_TRUE(s.say(kText)) << s.error();
    EXPECT_EQ(s.heard.words.load(), words);
    EXPECT_EQ(ulxGetParam(s.handle(), ulxWantWordIndex), 1);
    EXPECT_EQ(lib.get("texts"), 0) << "voice 1 of 6.0 is formant";
    EXPECT_GT(s.heard.samples.load(), 11025u / 2);
}

// A language change with a sound file held: the new engine makes samples
// at the file's rate (8000 here), as a new instance of that language does.
TEST_F(ConcatenativeSwitch, LanguageChangeKeepsTheFilesRate) {
    // A file each: one kept open gathers what its instance says.
    auto speakToFile = [&](Speaker &s, const char *name) {
        const std::string file = work + "/" + name;
        files.push_back(file);
        EXPECT_GE(ulxSetParam(s.handle(), ulxSampleRate, 0), 0);
        EXPECT_TRUE(ulxSetOutputFilename(s.handle(), system_speaker::ucs2(file).data()));
        EXPECT_TRUE(s.say(kText)) << s.error();
        return wavSamples(file);
    };
    Speaker fresh(setup(kDialect1));
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    const long expected = speakToFile(fresh, "fresh.wav");
    ASSERT_GT(expected, 8000 / 4);

    Speaker s(setup());
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_GT(speakToFile(s, "before.wav"), 8000 / 4);
    ASSERT_GE(ulxSetParam(s.handle(), ulxLanguageDialect, kDialect1), 0);
    EXPECT_EQ(speakToFile(s, "after.wav"), expected);
}

// Phonemes of a text the engine still holds when the language changes are
// its language's: they reach the application before the change.
TEST_F(ConcatenativeSwitch, PhonemesBeforeALanguageChangeAreKept) {
    ULXhand h = nullptr;
    ASSERT_EQ(ulxNew2(&h, kPinyin), 0);
    std::string heard;
    std::vector<char> buffer(4096, 0);
    struct Phonemes {
        std::string *heard;
        std::vector<char> *buffer;
    } data{&heard, &buffer};
    auto take = [](void *, int32_t code, intptr_t value, void *d) -> int32_t {
        auto *p = static_cast<Phonemes *>(d);
        if (code == 2) p->heard->append(p->buffer->data(), static_cast<size_t>(value));
        return 0;
    };
    ASSERT_EQ(ulxRegisterCallback2(h, take, &data, 0, nullptr), 0);
    ASSERT_EQ(ulxRegisterPhonemeBuffer2(h, buffer.data(), static_cast<int32_t>(buffer.size()), 7),
              0);
    // Without a sentence mark the engine keeps the text until a flush.
    const char first[] = "ni3hao3";
    ASSERT_EQ(ulxAddText2(h, first, static_cast<int32_t>(strlen(first)), 1, 1, 0), 0);
    ASSERT_EQ(ulxSetParam2(h, 0, 2, 0x60101), 0);
    ASSERT_EQ(ulxSynthesize2(h), 0);
    EXPECT_GE(ulxSynchronize2(h), 0);
    EXPECT_NE(heard.find("hao"), std::string::npos) << heard;
    EXPECT_EQ(ulxDelete2(h), 0);
}

}  // namespace concat_switch
