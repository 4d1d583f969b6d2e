// The synthesis thread driven as an instance drives it: creation and
// engine start, requests and their counts, parameter state, speech into a
// sample buffer, the text path without a romanizer, and error reports.
#include <ulxsynth/synththread.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <ulxsynth/phonemes.h>
#include <ulxsynth/soundmanager.h>

#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

const std::string kIni = fakeSection("9.0") + fakeSection("12.0", "Corpora=1.0.0.0\n") +
                         fakeSection("1.0") + fakeSection("6.0") + fakeSection("4.1") +
                         fakeSection("3.0", "CallbackFlag=0x33f\n");

const ULXLanguageDialect kLang1 = 0x10000, kLang9 = 0x90000, kLang12 = 0xc0000, kLang6 = 0x60000,
                         kLang3 = 0x30000;

int32_t param(ULXstate &state, int32_t type, int32_t n) {
    int32_t v = -100;
    state.getParam(type, n, &v);
    return v;
}

TEST(SynthThreadStart, AnnotationsCallbacksAndResults) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    ASSERT_TRUE(fake.ok());
    {
        // The start-up annotation reaches the engine: it reports each value.
        SynthRig rig;
        ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
        EXPECT_NE(rig.thread.getCurrentEngine(), nullptr);
        EXPECT_EQ(param(rig.state, 0, 16), 1);
        EXPECT_EQ(param(rig.state, 0, 0), 0);
        EXPECT_EQ(param(rig.state, 0, 3), 1);
        EXPECT_EQ(param(rig.state, 0, 1), 1);
        EXPECT_EQ(param(rig.state, 0, 13), 1);
        EXPECT_EQ(param(rig.state, 0, 2), static_cast<int32_t>(kLang1));
        EXPECT_EQ(rig.thread.GetCorporaVersion(), 0u);
    }
    const struct {
        const char *why;
        ULXLanguageDialect language;
        const char *refuse;
        int result;
        bool engineCurrent;
    } cases[] = {
        {"nor is not sent without Corpora", kLang1, "nor", 0, true},
        {"nor is sent with Corpora", kLang12, "nor", -15, false},
        {"a refused start-up annotation", kLang1, "pp", -15, false},
        {"no engine section", 0x20000, "", -14, false},
        {"a romanizer slot without a romanizer", kLang6, "", -21, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        fake.set("refuse", c.refuse);
        long liveBefore = fake.get("live");
        SynthRig rig;
        EXPECT_EQ(rig.state.setInitialState(&rig.thread, c.language), c.result);
        EXPECT_EQ(rig.thread.getCurrentEngine() != nullptr, c.engineCurrent);
        // A refused engine is removed again at once.
        if (c.result == -15) {
            EXPECT_EQ(fake.get("live"), liveBefore);
        }
        fake.set("refuse", "");
    }
    fake.set("noEngine", "1");
    {
        SynthRig rig;
        EXPECT_EQ(rig.state.setInitialState(&rig.thread, kLang1), -14);
    }
}

// The character count of the engine, read as each sample block is handed
// over (the synthesis thread does not wait for the application to hear
// it): the word callback lowers it as speech goes on; in user-index mode
// the engine reports no characters.
std::vector<int32_t> countsWhileSpeaking(ULXLanguageDialect language) {
    struct Rig : SynthRig {
        std::vector<int32_t> counts;
        Rig() {
            app.onPost = [this](int32_t code) {
                if (code == ULXMSG_SAMPLES) counts.push_back(thread.getCharsInEngine());
            };
        }
    } rig;
    rig.state.setInitialState(&rig.thread, language);
    rig.useBuffer(2 * kFakeFrameSamples[1] * kFakeFramesPerCharacter);
    // Samples reach the buffer in blocks of 4000 gathered while the engine
    // speaks: 80 characters fill two of them before the engine call ends.
    rig.say(std::string(80, 'a'));
    rig.thread.requests().synthesize();
    rig.thread.control().synchronize();
    return rig.counts;
}

TEST(SynthThreadStart, CallbackFlagChoosesWordOrUserIndexCallback) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    std::vector<int32_t> word = countsWhileSpeaking(kLang1);
    std::vector<int32_t> user = countsWhileSpeaking(kLang3);
    ASSERT_EQ(word.size(), 80u);
    ASSERT_EQ(user.size(), 80u);
    // 80 characters and the separator in the engine: the word callback
    // lowers the count as speech goes on, the user-index mode reports none.
    EXPECT_LT(word.front(), 81);
    EXPECT_GT(word.front(), 0);
    EXPECT_LT(word[40], word.front());
    EXPECT_EQ(user, std::vector<int32_t>(80, 81));
}

// Only the engine of a language whose section offers concatenative voices
// hands voice changes over: from its start, and after a change of language
// to it, not to another.
TEST(SynthThreadStart, VoiceCallbackOnlyWhereConcatenativeVoicesAre) {
    IniFixture ini(fakeSection("1.0") + fakeSection("4.0", "Concatenative=1\n"));
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, 0x40000), 0);
    const struct {
        uint8_t language;
        long calls;
    } steps[] = {{4, 1}, {1, 0}, {4, 1}};
    for (const auto &step : steps) {
        SCOPED_TRACE(static_cast<int>(step.language));
        LangIdentifier language(step.language, 0, 0);
        ASSERT_EQ(rig.thread.requests().changeLanguage(&language), 0);
        const long before = fake.get("voiceCalls");
        rig.say("`v2 ab.");
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        EXPECT_EQ(fake.get("voiceCalls") - before, step.calls);
    }
}

TEST(SynthThreadStart, SharedTablesFollowTheInstanceCount) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    EXPECT_EQ(SynthThread::getSoundManager(), nullptr);
    auto first = std::make_unique<SynthRig>();
    SoundManager *sound = SynthThread::getSoundManager();
    Phonemes *phonemes = SynthThread::getPhonemes();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(phonemes, nullptr);
    auto second = std::make_unique<SynthRig>();
    EXPECT_EQ(SynthThread::getSoundManager(), sound);
    EXPECT_EQ(SynthThread::getPhonemes(), phonemes);
    first.reset();
    EXPECT_EQ(SynthThread::getSoundManager(), sound);
    second.reset();
    EXPECT_EQ(SynthThread::getSoundManager(), nullptr);
    EXPECT_EQ(SynthThread::getPhonemes(), nullptr);
    SynthRig again;
    EXPECT_NE(SynthThread::getSoundManager(), nullptr);
    EXPECT_NE(SynthThread::getPhonemes(), nullptr);
}

TEST(SynthThreadRequests, CountsNumbersAndSuspendedPosts) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    ASSERT_EQ(rig.useBuffer(2000), 0);
    ASSERT_EQ(rig.thread.requests().block(), 0);
    EXPECT_EQ(rig.say("abcdefghij"), 0);
    EXPECT_EQ(rig.thread.requests().getCharsOnQueue(), 10);
    EXPECT_EQ(rig.thread.parameters().changeVolume(12, 80), 0);
    EXPECT_EQ(rig.thread.requests().getCharsOnQueue(), 11);
    EXPECT_EQ(rig.app.getSynthNumber(), 2);
    EXPECT_EQ(rig.thread.requests().synthesizing(), 1);
    EXPECT_EQ(rig.thread.registerCallback(nullptr, nullptr, nullptr, 0, nullptr), -9);
    EXPECT_EQ(rig.thread.requests().unblock(), 0);
    EXPECT_EQ(rig.thread.requests().synthesize(), 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.thread.requests().synthesizing(), 0);
    EXPECT_EQ(rig.thread.requests().getCharsOnQueue(), 0);
    size_t spoken = rig.heardSamples().size();
    EXPECT_EQ(spoken, fakeSpeech("abcdefghij", kFakeFrameSamples[1]).size());

    // While the queue is suspended (as during a stop) a post answers 0,
    // takes no number and never runs.
    int32_t number = rig.app.getSynthNumber();
    rig.thread.suspend();
    EXPECT_EQ(rig.say("xyz"), 0);
    EXPECT_EQ(rig.thread.parameters().changeSpeed(11, 200), 0);
    EXPECT_EQ(rig.app.getSynthNumber(), number);
    EXPECT_EQ(rig.thread.requests().getCharsOnQueue(), 0);
    rig.thread.resume();
    rig.forget();
    EXPECT_EQ(rig.thread.requests().synthesize(), 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_TRUE(rig.heardSamples().empty());
    EXPECT_EQ(rig.thread.requests().unblock(), 0);  // the spare release of the semaphore
}

TEST(SynthThreadRequests, TwoBlocksTwoUnblocks) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    EXPECT_EQ(rig.thread.requests().unblock(), -2);  // no block yet
    ASSERT_EQ(rig.thread.requests().block(), 0);
    ASSERT_EQ(rig.thread.requests().block(), 0);
    ASSERT_EQ(rig.thread.requests().synthesize(), 0);
    EXPECT_EQ(rig.thread.requests().unblock(), 0);
    VUKThread::sleep(50);
    EXPECT_EQ(rig.thread.control().poll(), 3);  // the second block still holds
    EXPECT_EQ(rig.thread.requests().unblock(), 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
}

TEST(SynthThreadRequests, LanguageDialectAndCodeSet) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    // Dialect 3: any configured dialect; the caller's identifier follows.
    LangIdentifier any(4, 3, 0);
    EXPECT_EQ(rig.thread.requests().changeLanguage(&any), 0);
    EXPECT_EQ(any.getDialect(), 1);
    LangIdentifier none(5, 3, 0);
    EXPECT_EQ(rig.thread.requests().changeLanguage(&none), -14);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.thread.getCurrentLang().getPackedInt(), 0x40001u);
    EXPECT_EQ(param(rig.state, 0, 2), 0x40001);

    // Only the code set differs: no engine restart, only the code set moves.
    long restarts = fake.get("restarts");
    LangIdentifier ucs2(4, 1, 8);
    EXPECT_EQ(rig.thread.requests().changeLanguage(&ucs2), 0);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.thread.getCurrentLang().getPackedInt(), 0x40801u);
    EXPECT_EQ(fake.get("restarts"), restarts);
    EXPECT_EQ(param(rig.state, 0, 2), 0x40001);
}

TEST(ULXstateParams, ChangesAnnotationsAndRanges) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    const struct {
        int32_t type, param, value, result, units;
    } cases[] = {
        {0, 0, 4, -6, 0},
        {0, 0, -1, -6, 0},
        {0, 1, 2, -6, 0},
        {0, 3, 2, -6, 0},
        {0, 4, 2, -6, 0},
        {0, 13, 2, -6, 0},
        {1, 5, 2, -6, 0},
        {0, 5, 0, -6, 0},
        {0, 17, 0, -6, 0},
        {1, 14, 0, -6, 0},
        {2, 0, 0, -6, 0},
        // A voice above the standard ones is ignored.
        {0, 16, 9, 0, 0},
        // "ts": the annotation (4 characters) and the romanizer change.
        {0, 0, 3, 0, 4 + 1},
        {0, 1, 1, 0, 4},
        // Volume: the change request and "`vv80".
        {1, 12, 80, 0, 1 + 5},
    };
    ASSERT_EQ(rig.thread.requests().block(), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.param) + "=" +
                     std::to_string(c.value));
        int32_t before = rig.thread.requests().getCharsOnQueue();
        EXPECT_EQ(rig.state.setParam(c.type, c.param, c.value, &rig.thread, 0), c.result);
        EXPECT_EQ(rig.thread.requests().getCharsOnQueue() - before, c.units);
    }
    rig.thread.requests().unblock();
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    // What the engine heard comes back as its reports.
    EXPECT_EQ(param(rig.state, 0, 0), 3);
    EXPECT_EQ(param(rig.state, 0, 1), 1);
    EXPECT_EQ(param(rig.state, 1, 12), 80);
    EXPECT_EQ(param(rig.state, 0, 16), 1);

    int32_t v = 7;
    EXPECT_EQ(rig.state.getParam(1, 4, &v), -6);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(rig.state.getParam(0, 16, nullptr), -3);
    EXPECT_EQ(rig.state.getParam(0, 17, &v), -6);
}

// The volume order: without Corpora the change request runs before the
// annotation, with Corpora after it.  The change request flushes the
// engine, which speaks an annotation already given to it: so the report
// of "`vv80" is there when a block after both is reached only with Corpora.
TEST(ULXstateParams, VolumeOrderFollowsCorpora) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    for (ULXLanguageDialect language : {kLang1, kLang12}) {
        SynthRig rig;
        ASSERT_EQ(rig.state.setInitialState(&rig.thread, language), 0);
        ASSERT_EQ(rig.state.setParam(1, 12, 80, &rig.thread, 0), 0);
        ASSERT_EQ(rig.thread.requests().block(), 0);
        ASSERT_EQ(rig.thread.parameters().changePitch(7, 0), 0);  // a marker behind the block
        for (int i = 0; i < 200 && rig.thread.requests().getCharsOnQueue() > 1; ++i)
            VUKThread::sleep(5);
        EXPECT_EQ(param(rig.state, 1, 12), language == kLang12 ? 80 : 0);
        rig.thread.requests().unblock();
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        EXPECT_EQ(param(rig.state, 1, 12), 80);
    }
}

TEST(ULXstateParams, TextValuedVoiceParameters) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    // The text is the library's copy: the request frees it, run or dropped.
    for (int32_t p : {30, 31, 32}) {
        char *text = strdup("fast");
        intptr_t value = reinterpret_cast<intptr_t>(text);
        EXPECT_EQ(rig.state.setParam(1, p, value, &rig.thread, 0), 0);
    }
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    rig.thread.suspend();
    EXPECT_EQ(rig.state.setParam(1, 30, reinterpret_cast<intptr_t>(strdup("slow")), &rig.thread, 0),
              0);
    rig.thread.resume();
    EXPECT_EQ(rig.state.setParam(1, 30, 0, &rig.thread, 0), -6);
}

TEST(ULXstateParams, ReplayOrderAndVoiceOne) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    EngineWrapper *engine = rig.thread.getCurrentEngine();
    ASSERT_NE(engine, nullptr);
    rig.thread.requests().block();  // the synthesis thread stays out of the engine
    rig.state.paramFromEngine(16, 0);
    rig.state.paramFromEngine(13, 0);
    rig.state.paramFromEngine(12, 0);
    // "vs" refused: the replay stops there, before "vv", "pp" and "v".
    fake.set("refuse", "vs");
    rig.state.paramFromEngine(12, 77);
    EXPECT_EQ(rig.state.setCurrentState(engine, 1), 0);
    EXPECT_EQ(param(rig.state, 0, 16), 0);
    fake.set("refuse", "");
    engine->flush(0);  // a refusal leaves the engine failed until a flush
    rig.state.paramFromEngine(13, 1);
    EXPECT_EQ(rig.state.setCurrentState(engine, 0), 1);
    EXPECT_EQ(param(rig.state, 0, 16), 0);  // voice not asked for
    EXPECT_EQ(rig.state.setCurrentState(engine, 1), 1);
    EXPECT_EQ(param(rig.state, 0, 16), 1);  // stored 0 is sent as "v1"
    EXPECT_EQ(param(rig.state, 1, 12), 77);
    rig.thread.requests().unblock();
}

TEST(ULXstateParams, InitialLanguageIsTheLowestSectionName) {
    IniFixture ini(fakeSection("9.0") + fakeSection("12.0"));
    FakeEngineModule fake;
    SynthRig rig;
    EXPECT_EQ(rig.state.setInitialState(&rig.thread, 0), 0);
    ASSERT_NE(rig.state.getInitialLanguage(), nullptr);
    EXPECT_EQ(rig.state.getInitialLanguage()->getPackedInt(), kLang12);
    EXPECT_EQ(rig.thread.getCurrentLang().getPackedInt(), kLang12);
    EXPECT_EQ(rig.state.setInitialState(nullptr, 0), -2);
    ini.write("; no sections\n");
    SynthRig empty;
    EXPECT_EQ(empty.state.setInitialState(&empty.thread, 0), -14);
    EXPECT_EQ(empty.state.getInitialLanguage(), nullptr);
}

TEST(SynthThreadSpeech, SampleBufferDeliveryAndDone) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    ASSERT_EQ(rig.useBuffer(2000), 0);
    const std::string text = "abcdefghijk";  // 11 * 110 = 1210 samples
    rig.say(text);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    auto heard = rig.heardCodes();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(int32_t(ULXMSG_SAMPLES), intptr_t(2000)));
    EXPECT_EQ(heard[1], std::make_pair(int32_t(ULXMSG_SAMPLES), intptr_t(2 * 210)));
    EXPECT_EQ(rig.app.posted(ULXMSG_SYNTH_DONE),
              (std::vector<std::pair<int32_t, intptr_t>>{
                  {int32_t(ULXMSG_SYNTH_DONE), intptr_t(rig.app.getSynthNumber())}}));
    EXPECT_EQ(rig.heardSamples(), fakeSpeech(text, kFakeFrameSamples[1]));

    // Text, synthesize, text, synthesize posted at once: one code 7, the
    // second's.
    rig.forget();
    rig.thread.requests().block();
    rig.say("ab");
    rig.thread.requests().synthesize();
    rig.say("cd");
    rig.thread.requests().synthesize();
    rig.thread.requests().unblock();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.count(ULXMSG_SYNTH_DONE), 1);
    EXPECT_EQ(rig.app.posted(ULXMSG_SYNTH_DONE).back().second, 4 + 2);

    rig.forget();
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_TRUE(rig.heardCodes().empty());
    EXPECT_EQ(rig.app.posted(ULXMSG_SYNTH_DONE),
              (std::vector<std::pair<int32_t, intptr_t>>{
                  {int32_t(ULXMSG_SYNTH_DONE), intptr_t(rig.app.getSynthNumber())}}));
}

// A sentence's samples reach the application once the engine has spoken
// it, before anything asks for the rest of the text to be synthesized:
// the part of a block gathered after the engine's call is written too
// (a screen reader hears the sentence it sent, not its first blocks).
TEST(SynthThreadSpeech, ASentencesLastPartialBlockIsWrittenAtOnce) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    // A buffer of 100 samples: every full hundred the thread hands over is
    // posted, far below the gatherer's block of 4000.
    ASSERT_EQ(rig.useBuffer(200), 0);
    const std::string sentence = "abcdefg. ";
    const size_t whole = fakeSpeech("abcdefg.", kFakeFrameSamples[1]).size();
    ASSERT_LT(whole, 4000u);
    rig.say(sentence + "hij");
    // What the thread has handed over, posted for the application's next
    // synchronize (bounded: the thread speaks the sentence as soon as it
    // has it).
    auto handedOver = [&rig] {
        size_t n = 0;
        for (auto &p : rig.app.posted(ULXMSG_SAMPLES)) n += static_cast<size_t>(p.second / 2);
        return n;
    };
    const size_t posted = whole / 100 * 100;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (handedOver() < posted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(handedOver(), posted) << "of the sentence's " << whole << " samples";
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    std::vector<short> want = fakeSpeech("abcdefg.", kFakeFrameSamples[1]);
    std::vector<short> heard = rig.heardSamples();
    ASSERT_GT(heard.size(), want.size());
    EXPECT_EQ(std::vector<short>(heard.begin(), heard.begin() + want.size()), want);
}

TEST(SynthThreadSpeech, RatesAndConverter) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    const std::string text = "abc";
    {
        // 22050 without Corpora: "`esr1" and doubled by the converter.
        SynthRig rig;
        ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
        fake.set("refuse", "esr");
        EXPECT_EQ(rig.useBuffer(2000, 22050), -15);
        fake.set("refuse", "");
        rig.thread.getCurrentEngine()->flush(0);
        ASSERT_EQ(rig.useBuffer(2000, 22050), 0);
        rig.say(text);
        rig.thread.requests().synthesize();
        rig.thread.control().synchronize();
        std::vector<short> got = rig.heardSamples();
        EXPECT_EQ(got.size(), 2 * fakeSpeech(text, kFakeFrameSamples[1]).size());
        EXPECT_NE(got, fakeSpeech(text, kFakeFrameSamples[2]));
    }
    const struct {
        ULXLanguageDialect language;
        int32_t rate;
        int frame;
    } cases[] = {{kLang12, 22050, kFakeFrameSamples[2]},
                 {kLang1, 8000, kFakeFrameSamples[0]},
                 {kLang1, 11025, kFakeFrameSamples[1]}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        SynthRig rig;
        ASSERT_EQ(rig.state.setInitialState(&rig.thread, c.language), 0);
        ASSERT_EQ(rig.useBuffer(2000, c.rate), 0);
        rig.say(text);
        rig.thread.requests().synthesize();
        rig.thread.control().synchronize();
        EXPECT_EQ(rig.heardSamples(), fakeSpeech(text, c.frame));
    }
}

// A refused sample buffer is not kept: the caller may go back to another
// output, which a kept buffer would refuse (and the thread would write into
// memory the caller took back).
TEST(SynthThreadSpeech, RefusedSampleBufferRegistersNothing) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    // The rate is taken, the switch to formant output refused.
    fake.set("refuse", "espr");
    EXPECT_EQ(rig.useBuffer(2000, 11025), -15);
    fake.set("refuse", "");
    rig.thread.getCurrentEngine()->flush(0);
    char phonemes[100];
    EXPECT_EQ(rig.thread.output().registerPhonemeBuffer(phonemes, sizeof phonemes), 0);
    EXPECT_EQ(rig.thread.output().registerPhonemeBuffer(nullptr, 0), 0);
}

TEST(SynthThreadSpeech, SampleBufferSizesAndFormats) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    short buffer[8];
    const struct {
        int32_t size;
        ULXsampleFormat format, after;
        int32_t result;
    } cases[] = {
        {-2000, {2, 11025, 16}, {2, 11025, 16}, -3},
        {-1, {2, 11025, 16}, {2, 11025, 16}, -3},
        {0, {2, 11025, 16}, {2, 11025, 16}, -3},
        {1, {2, 11025, 16}, {2, 11025, 16}, -3},
        {15, {2, 11025, 16}, {2, 11025, 16}, -3},
        {2, {2, 11025, 16}, {2, 11025, 16}, 0},
        {16, {0, 0, 0}, {2, 11025, 16}, 0},
        {16, {3, 11025, 16}, {3, 11025, 16}, -5},
        {16, {2, 16000, 16}, {2, 16000, 16}, -5},
        {16, {2, 11025, 8}, {2, 11025, 8}, -5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        ULXsampleFormat f = c.format;
        EXPECT_EQ(rig.thread.output().registerSampleBuffer(buffer, c.size, &f), c.result);
        EXPECT_EQ(f.encoding, c.after.encoding);
        EXPECT_EQ(f.sampleRate, c.after.sampleRate);
        EXPECT_EQ(f.bitsPerSample, c.after.bitsPerSample);
    }
    // A 2-byte buffer takes one sample per delivery.
    ULXsampleFormat f = {2, 11025, 16};
    ASSERT_EQ(rig.thread.output().registerSampleBuffer(buffer, 2, &f), 0);
    rig.buffer.assign(buffer, buffer + 1);
    EXPECT_EQ(rig.thread.output().registerSampleBuffer(nullptr, 0, nullptr), 0);
}

TEST(SynthThreadSpeech, EngineErrorsOncePerClear) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    fake.set("failProcess", "1");
    rig.say("ab.");
    rig.say("cd.");
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.count(ULXMSG_ENGINE_ERROR), 1);
    rig.say("ef.");
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.count(ULXMSG_ENGINE_ERROR), 1);
    EXPECT_EQ(rig.thread.clearErrors(), 0);
    rig.say("gh.");
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.count(ULXMSG_ENGINE_ERROR), 2);
}

// The text path without a romanizer, through the manager.
std::string plain(const std::string &text, int annotations) {
    RomanizerManager manager(nullptr);
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    manager.addText(copy.data(), static_cast<int>(text.size()), annotations);
    char *out = nullptr;
    int n = manager.processSentence(&out, 0);
    std::string result = n > 0 ? std::string(out, static_cast<size_t>(n)) : std::string();
    char *again = nullptr;
    EXPECT_EQ(manager.processSentence(&again, 0), 0);  // the text went once
    return result;
}

TEST(PlainTextPath, EscapesLineFeedsAndConversion) {
    const struct {
        const char *in;
        int annotations;
        const char *out;
    } cases[] = {
        {"a`v1b", 1, "a`v1b"},
        {"a`gb", 1, "a\\\\`gb"},
        {"a`ib `uix `ux", 1, "a\\\\`ib \\\\`uix `ux"},
        {"a`v1b", 0, "a\\\\`v1b"},
        {"a`gb", 0, "a\\\\`gb"},
        {"a|b", 1, "a\\|b"},
        {"a^b", 0, "a\\\\^b"},
        {"x\\y", 1, "x\\\\\\\\ \\y"},
        {"x\\`v1", 1, "x\\\\\\\\ \\\\\\`v1"},
        {"one\ntwo", 1, "one two"},
        {"one \ntwo", 1, "one two"},
        {"\nab", 1, " ab"},
        {"a\n\nb", 1, "a b"},
        {"a \n\nb", 1, "a  b"},
        {"it\x91s \x92x\x92", 1, "it's 'x'"},
        {"a\tb\x7f"
         "c\x81\x9d",
         1,
         "a b c  "},
        {"\x80\x85\x93\x94\x96\x97\x9c\xa0\xe9\xff", 1, "\x80\x85\x93\x94\x96\x97\x9c\xa0\xe9\xff"},
        {"", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(plain(c.in, c.annotations), c.out);
    }
    // With a corpora version the bytes stay as they are.
    unsigned char bytes[] = {0x91, 0x09, 0x81, 'a', 0};
    PlainTextPath::convertText(bytes, 0x01000000);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes)),
              "\x91\x09\x81"
              "a");
    PlainTextPath::convertText(bytes, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes)), "'  a");
}

TEST(PlainTextPath, StopLeavesAnEmptyPiece) {
    // An ini of its own without romanizers: the language switch below must
    // find none, whatever ulx.ini the working directory holds.
    IniFixture ini("[General]\n");
    RomanizerManager manager(nullptr);
    char text[] = "some text to walk";
    manager.addText(text, static_cast<int>(strlen(text)), 1);
    EXPECT_EQ(manager.stop(), 1);
    char *out = nullptr;
    EXPECT_EQ(manager.processSentence(&out, 0), 0);
    // Resume drops the pending text: nothing is read after it.
    EXPECT_EQ(manager.resume(), 1);
    EXPECT_EQ(manager.processSentence(&out, 0), 0);

    // A stop met inside the walk.
    char walked[] = "a|b^c";
    char room[32];
    struct At {
        static int probe(void *data, int position) { return position == *static_cast<int *>(data); }
    };
    int at = 3;
    EXPECT_EQ(PlainTextPath::walk(walked, 5, 1, room, At::probe, &at), -1);
    EXPECT_STREQ(room, "");

    char error[32];
    manager.romErrorMessage(error);
    EXPECT_STREQ(error, "No Romanizer Error");
    EXPECT_EQ(RomanizerManager::isRomExist(8, 1), 0);
    EXPECT_EQ(RomanizerManager::isRomExist(6, 1), 1);
    EXPECT_EQ(RomanizerManager::isRomExist(11, 0), 1);
    EXPECT_EQ(RomanizerManager::isRomExist(16, 1), 0);
    EXPECT_EQ(manager.setParam(2, 0x60000), -1);
    EXPECT_EQ(manager.setParam(2, 0x10000), 0);
    EXPECT_EQ(manager.setParam(5, 1), 0);
}

}  // namespace
