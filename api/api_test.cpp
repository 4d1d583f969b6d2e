// The ulx functions over the fixture ulx.ini (fake engine, language 1.0,
// eight standard voices; named by ULXINI in this directory's CTest
// environment, with the emulated sound device).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <ulx.h>

#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_device = ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

// A new instance speaking into a sample buffer of 4096 samples.
struct Speaker {
    // As a member it outlives the destructor's body, so a callback that runs during ulxDelete
    // still finds its listener.
    Listener listener;
    ULXHand h = ulxNew();
    // With buffer false the instance has neither callback nor sample buffer and speaks to the
    // default output. When ulxNew fails the constructor just returns, so each test checks h
    // itself.
    explicit Speaker(bool buffer = true) {
        if (!h || !buffer) return;
        listener.attach(h);
        listener.useBuffer(h, 4096);
    }
    ~Speaker() {
        if (h) ulxDelete(h);
    }
    // Returns once ulxSynchronize is done, so the listener's samples and messages can be compared
    // right after it. The first call that fails ends the chain and gives false.
    bool say(const char *text) {
        return ulxAddText(h, text) && ulxSynthesize(h) && ulxSynchronize(h);
    }
};

// The buffer starts as zeros, so a call that writes nothing gives an empty string and not stray
// bytes.
std::string errorText(ULXHand h) {
    char buffer[ULX_ERROR_MESSAGE_SIZE] = {0};
    ulxErrorMessage(h, buffer);
    return buffer;
}

// The search goes on one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa".
size_t count(const std::string &s, const std::string &part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

// A refused call gives "<false>", which a test can tell from a voice whose name is empty.
std::string voiceName(ULXHand h, int voice) {
    char name[ULX_VOICE_NAME_SIZE] = {0};
    if (!ulxGetVoiceName(h, voice, name)) return "<false>";
    return name;
}

}  // namespace

TEST(Api, VersionAndNewInstanceDefaults) {
    // The filler shows that ulxVersion really wrote the buffer.
    char version[32] = "unwritten";
    ulxVersion(version);
    EXPECT_STREQ("6.7.4.1", version);
    ULXint32 v[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, ulxVersion2(&v[0], &v[1], &v[2], &v[3]));
    EXPECT_EQ(1, v[3]);
    // One null among the four pointers is enough for the whole call to be refused with -3.
    EXPECT_EQ(-3, ulxVersion2(&v[0], &v[1], nullptr, &v[3]));

    Speaker s(false);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    EXPECT_EQ(2000, ulxGetParam(s.h, ulxSizeDeviceBlocks));
    // These two parameters exist but cannot be read this way, so -1 here means refused and not a
    // stored value.
    EXPECT_EQ(-1, ulxGetParam(s.h, ulxPhrasePrediction));
    EXPECT_EQ(-1, ulxGetParam(s.h, ulxActiveVoiceNumber));
    EXPECT_EQ(static_cast<int>(kFixtureLanguage), ulxGetParam(s.h, ulxLanguageDialect));
    EXPECT_EQ(0, ulxGetParam(s.h, ulxDictionary));
    // For ulxDictionary the answer is the value replaced, 0 here, and the next line reads the new
    // one. ulxSizeDeviceBlocks below answers 0 although 2000 was in force, so 0 there just means
    // accepted.
    EXPECT_EQ(0, ulxSetParam(s.h, ulxDictionary, 1));
    EXPECT_EQ(1, ulxGetParam(s.h, ulxDictionary));
    EXPECT_EQ(-1, ulxSetParam(s.h, ulxSizeDeviceBlocks, 10));
    EXPECT_EQ(0, ulxSetParam(s.h, ulxSizeDeviceBlocks, 1000));
    EXPECT_EQ(1000, ulxGetParam(s.h, ulxSizeDeviceBlocks));
    EXPECT_EQ(-1, ulxSetParam(s.h, ulxLanguageDialect, 0x90000));
    EXPECT_EQ(-1, ulxSetParam(s.h, ulxPhrasePrediction, 0));
    EXPECT_EQ(0, ulxProgStatus(s.h));
    EXPECT_EQ("", errorText(s.h));
}

TEST(Api, NewExRefusesLanguagesOutsideTheTables) {
    // The language stands in the upper 16 bits and the dialect in the lower ones. 0x130000 is
    // language 19, past the 18 of the tables, and 0x10002 is dialect 2 where 0 and 1 exist.
    // 0x90000 is language 9, which lies within the tables but is not in the fixture's ulx.ini.
    for (uint32_t value : {0x130000u, 0x10002u, 0xff0000u, 0x90000u})
        EXPECT_EQ(NULL_ULX_HAND, ulxNewEx(value)) << std::hex << value;
    ULXHand h = ulxNewEx(kFixtureLanguage);
    ASSERT_NE(NULL_ULX_HAND, h);
    EXPECT_EQ(static_cast<int>(kFixtureLanguage), ulxGetParam(h, ulxLanguageDialect));
    EXPECT_EQ(NULL_ULX_HAND, ulxDelete(h));
}

// Every function and member answers its null-handle answer for a null
// handle, a deleted one and one of the other layer.
TEST(Api, NullAndDeletedHandles) {
    // Deleted before the live one is made. As numbers are not handed out twice, this handle must
    // stay dead although new objects have entered the table since.
    ULXHand deleted = ulxNew();
    ASSERT_NE(NULL_ULX_HAND, deleted);
    ulxDelete(deleted);
    ULXhand deleted2 = nullptr;
    ASSERT_EQ(0, ulxNew2(&deleted2, 0));
    EXPECT_EQ(0, ulxDelete2(deleted2));
    // Serves twice: its number is passed as a ULXhand further down, where its kind must make the
    // lookup fail, and its parameter is read at the end to show that none of those calls reached
    // it.
    ULXHand live = ulxNew();
    ASSERT_NE(NULL_ULX_HAND, live);

    std::vector<ULXHand> hands = {NULL_ULX_HAND, deleted};
    for (ULXHand h : hands) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
        short samples[16];
        char text[ULX_ERROR_MESSAGE_SIZE];
        // A marker that shows the refused ulxGetFilteredText leaves the caller's pointer alone.
        ULXInputText out = "untouched";
        EXPECT_EQ(NULL_ULX_HAND, ulxDelete(h));
        EXPECT_FALSE(ulxReset(h));
        EXPECT_EQ(-1, ulxGetParam(h, ulxTextMode));
        EXPECT_EQ(-1, ulxSetParam(h, ulxTextMode, 1));
        EXPECT_EQ(-1, _ulxSetParam(h, ulxTextMode, 1));
        EXPECT_FALSE(ulxAddText(h, "a."));
        // The exception among these calls: an index for a dead handle is answered with true.
        EXPECT_TRUE(ulxInsertIndex(h, 5));
        EXPECT_FALSE(ulxSynthesize(h));
        EXPECT_FALSE(ulxSynchronize(h));
        EXPECT_FALSE(ulxSpeaking(h));
        EXPECT_FALSE(ulxSyncWait(h, 10));
        EXPECT_FALSE(ulxSyncWait(h, -1));
        EXPECT_FALSE(ulxClearInput(h));
        EXPECT_FALSE(ulxStop(h));
        EXPECT_FALSE(ulxPause(h, 1));
        EXPECT_FALSE(ulxGeneratePhonemes(h, sizeof text, text));
        EXPECT_EQ(0, ulxGetIndex(h));
        EXPECT_FALSE(ulxTestPhrase(h));
        EXPECT_FALSE(ulxSynthesizeFile(h, "/dev/null"));
        EXPECT_EQ(0, ulxGetFilteredText(h, nullptr, "x", &out));
        EXPECT_STREQ("untouched", static_cast<const char *>(out));
        ulxSynchronizeSynth(h);
        EXPECT_FALSE(ulxSetOutputDevice(h, -1));
        EXPECT_FALSE(ulxSetOutputFilename(h, "x.wav"));
        EXPECT_FALSE(ulxSetOutputBuffer(h, 16, samples));
        ulxRegisterCallback(h, &Listener::callback, nullptr);
        // A dead handle has no record to keep a status in, so 0x80 and its message are fixed
        // answers, which ulxClearErrors cannot take away.
        EXPECT_EQ(0x80, ulxProgStatus(h));
        EXPECT_EQ("System resources are low.", errorText(h));
        ulxClearErrors(h);
        EXPECT_FALSE(ulxIsBeingReentered(h));
        EXPECT_FALSE(ulxCopyVoice(h, 1, 0));
        EXPECT_FALSE(ulxGetVoiceName(h, 1, text));
        EXPECT_FALSE(ulxSetVoiceName(h, 9, "x"));
        EXPECT_EQ(-1, ulxGetVoiceParam(h, 1, ulxSpeed));
        EXPECT_EQ(-1, ulxSetVoiceParam(h, 0, ulxSpeed, 50));
    }

    // A ULXHand is no ULXhand and the reverse.
    std::vector<ULXhand> hands2 = {nullptr, deleted2, reinterpret_cast<ULXhand>(live)};
    for (ULXhand h : hands2) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
        ULXint32 value = 0;
        ULXdictHand dict = nullptr;
        ULXfilterHand filter = nullptr;
        ULXinputText key = nullptr, translation = nullptr;
        ULXint32 keySize = 0, translationSize = 0;
        ULXPartOfSpeech pos = 0;
        ULXaudioFormat format = {0, 0, 0, "0", 10, 2200, 0, 2200};
        ULXsampleFormat sampleFormat = {0, 0, 0};
        short samples[16];
        int list[4];
        int count = 4;
        char description[64];
        ULXVoiceAttrib attributes = {1, kFixtureLanguage};
        void *data = nullptr;
        char file[] = "x.dic";
        EXPECT_EQ(-3, ulxDelete2(h));
        EXPECT_EQ(-3, ulxReset2(h, 0));
        EXPECT_EQ(nullptr, ulxGetRomMngr2(h));
        EXPECT_EQ(nullptr, ulxGetFilterMngr2(h));
        EXPECT_EQ(-3, ulxCheckSynthesizing2(h));
        EXPECT_EQ(-3, ulxGetParam2(h, 0, 0, &value));
        EXPECT_EQ(-3, ulxSetParam2(h, 0, 0, 1));
        EXPECT_EQ(-3, ulxSetStandardVoice2(h, 1));
        EXPECT_EQ(-3, ulxStop2(h));
        EXPECT_EQ(-3, ulxAddText2(h, "a.", 2, 0, 0, 0));
        EXPECT_EQ(-3, ulxInsertIndex2(h, 1));
        EXPECT_EQ(-3, ulxSynthesize2(h));
        EXPECT_EQ(-3, ulxSynchronize2(h));
        EXPECT_EQ(-3, ulxPoll2(h));
        EXPECT_EQ(-3, ulxPause2(h, 1));
        EXPECT_EQ(-3, ulxRegisterSampleBuffer2(h, samples, 32, &sampleFormat));
        EXPECT_EQ(-3, ulxRegisterPhonemeBuffer2(h, description, 64, 7));
        EXPECT_EQ(-3, ulxRegisterCallback2(h, nullptr, nullptr, 0, nullptr));
        EXPECT_EQ(-3, ulxDeleteAudioFormat2(h));
        EXPECT_EQ(-3, ulxNewAudioFormat2(h, &format));
        EXPECT_EQ(-3, ulxBlock2(h));
        EXPECT_EQ(-3, ulxUnblock2(h));
        EXPECT_EQ(-3, ulxClearErrors2(h));
        EXPECT_EQ(-3, ulxNewDict2(h, 1, &dict));
        EXPECT_EQ(-3, ulxDeleteDict2(h, dict));
        EXPECT_EQ(-3, ulxGetActiveDict2(h, 1, &dict));
        EXPECT_EQ(-3, ulxActivateDict2(h, dict));
        EXPECT_EQ(-3, ulxDeactivateDict2(h, dict));
        EXPECT_EQ(-3, ulxGetDictLanguage2(h, dict, &value));
        EXPECT_EQ(-3, ulxLoadDictVolume2(h, dict, 0, file));
        EXPECT_EQ(-3, ulxSaveDictVolume2(h, dict, 0, file));
        EXPECT_EQ(-3, ulxLookupDict2(h, dict, 0, "k", 1, &translation, &translationSize, 0));
        EXPECT_EQ(-3, ulxUpdateDict2(h, dict, 0, "k", 1, "t", 1, 0));
        EXPECT_EQ(
            -3,
            ulxFindFirstDictEntry2(h, dict, 0, &key, &keySize, &translation, &translationSize, 0));
        EXPECT_EQ(
            -3,
            ulxFindNextDictEntry2(h, dict, 0, &key, &keySize, &translation, &translationSize, 0));
        EXPECT_EQ(-3, ulxUpdateDictExt2(h, dict, 0, "k", 1, "t", 1, 0, 0, kFixtureLanguage));
        EXPECT_EQ(-3,
                  ulxLookupDictExt2(
                      h, dict, 0, "k", 1, &translation, &translationSize, &pos, kFixtureLanguage));
        EXPECT_EQ(-3,
                  ulxFindFirstDictEntryExt2(h,
                                            dict,
                                            0,
                                            &key,
                                            &keySize,
                                            &translation,
                                            &translationSize,
                                            0,
                                            &pos,
                                            kFixtureLanguage));
        EXPECT_EQ(-3,
                  ulxFindNextDictEntryExt2(h,
                                           dict,
                                           0,
                                           &key,
                                           &keySize,
                                           &translation,
                                           &translationSize,
                                           0,
                                           &pos,
                                           kFixtureLanguage));
        EXPECT_EQ(-3, ulxNewFilter2(h, 0, 1, &filter));
        EXPECT_EQ(-3, ulxDeleteFilter2(h, filter));
        EXPECT_EQ(-3, ulxActivateFilter2(h, filter));
        EXPECT_EQ(-3, ulxDeactivateFilter2(h, filter));
        EXPECT_EQ(-3, ulxActivateFilterEx2(h, 1));
        EXPECT_EQ(-3, ulxDeactivateFilterEx2(h, 1));
        EXPECT_EQ(-3, ulxGetAvailableFilters2(h, 0, list, &count));
        EXPECT_EQ(-3, ulxGetFilterDescription2(h, 0, 1, description));
        // This one answers a truth value, so a dead handle gives 0, not active, where its
        // neighbours give -3.
        EXPECT_EQ(0, ulxIsFilterActive2(h, 1));
        EXPECT_EQ(-3, ulxUpdateFilter2(h, filter, "k", 1, "v", 1, 0));
        // The two voice registration calls answer -22 for these handles instead of -3.
        EXPECT_EQ(-22, ulxRegisterVoice2(h, 1, data, &attributes));
        EXPECT_EQ(-22, ulxUnregisterVoice2(h, 1, &attributes, &data));
    }
    EXPECT_EQ(-3, ulxNew2(nullptr, 0));
    // The live one was never disturbed.
    EXPECT_EQ(2000, ulxGetParam(live, ulxSizeDeviceBlocks));
    ulxDelete(live);
}

// Out-of-range values on a live handle: each its -1, false or bit.
TEST(Api, OutOfRangeValues) {
    Speaker s(false);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ULXHand h = s.h;
    // 11 and 17 lie inside the table of 18 parameters and are refused all the same. 18 is the
    // first number past its end.
    for (int p : {-1, 11, 17, 18, 1000}) {
        EXPECT_EQ(-1, ulxGetParam(h, static_cast<ULXParam>(p))) << p;
        EXPECT_EQ(-1, ulxSetParam(h, static_cast<ULXParam>(p), 0)) << p;
        EXPECT_EQ(-1, _ulxSetParam(h, static_cast<ULXParam>(p), 0)) << p;
    }
    EXPECT_EQ(-1, ulxGetDefaultParam(static_cast<ULXParam>(-1)));
    EXPECT_EQ(-1, ulxGetDefaultParam(static_cast<ULXParam>(18)));
    EXPECT_EQ(-1, ulxSetDefaultParam(static_cast<ULXParam>(18), 0));
    EXPECT_EQ(-1, ulxSetDefaultParam(ulxTextMode, 4));
    // Pairs of a parameter number and a value that parameter does not take. The cast in the loop
    // turns the first into a ULXParam.
    const int beyond[][2] = {{0, 2},
                             {1, -1},
                             {2, 4},
                             {3, 2},
                             {5, 3},
                             {7, 2},
                             {8, -5},
                             {9, -1},
                             {10, 2},
                             {12, 2},
                             {13, 1},
                             {14, 15},
                             {16, 219}};
    for (auto &b : beyond)
        EXPECT_EQ(-1, ulxSetParam(h, static_cast<ULXParam>(b[0]), b[1])) << b[0] << "=" << b[1];
    EXPECT_EQ(-1, _ulxSetParam(h, ulxNumDeviceBlocks, 10));
    // Voice 0 is the active one, 1 to 8 are the standard voices and 9 to 16 the user's, so -1 and
    // 17 are the nearest numbers outside.
    for (int voice : {-1, 17, 1000}) {
        char name[ULX_VOICE_NAME_SIZE];
        EXPECT_FALSE(ulxGetVoiceName(h, voice, name)) << voice;
        EXPECT_EQ(-1, ulxGetVoiceParam(h, voice, ulxSpeed)) << voice;
        EXPECT_EQ(-1, ulxSetVoiceParam(h, voice, ulxSpeed, 50)) << voice;
        EXPECT_FALSE(ulxCopyVoice(h, voice, 0)) << voice;
        EXPECT_FALSE(ulxCopyVoice(h, 0, voice)) << voice;
    }
    // Voice parameters are numbered 0 to 7, so 8 is the first one past the end.
    for (int p : {-1, 8, 9})
        EXPECT_EQ(-1, ulxGetVoiceParam(h, 0, static_cast<ULXVoiceParam>(p))) << p;
    EXPECT_EQ(-1, ulxSetVoiceParam(h, 0, ulxGender, 2));
    EXPECT_EQ(-1, ulxSetVoiceParam(h, 0, ulxVolume, 101));
    EXPECT_EQ(-1, ulxSetVoiceParam(h, 0, ulxHeadSize, -1));
    // The refusals so far answer -1 or false and leave no status bit. The null buffers and bad
    // sizes that follow do set one.
    EXPECT_EQ(0, ulxProgStatus(h));

    // Null buffers and negative sizes.
    EXPECT_FALSE(ulxGetVoiceName(h, 1, nullptr));
    EXPECT_EQ(0x80, ulxProgStatus(h) & 0x80);
    // Cleared after each check, so that the next 0x80 can come only from the next call.
    ulxClearErrors(h);
    Listener l;
    l.attach(h);
    short samples[8];
    EXPECT_FALSE(ulxSetOutputBuffer(h, -8, samples));
    EXPECT_EQ(0x80, ulxProgStatus(h));
    ulxClearErrors(h);
    // This many 16-bit samples make 0x80000000 bytes, one more than a signed 32-bit size can hold,
    // so it must be refused before the size is doubled.
    EXPECT_FALSE(ulxSetOutputBuffer(h, 0x40000000, samples));
    EXPECT_EQ(0x80, ulxProgStatus(h));
    ulxClearErrors(h);
    EXPECT_FALSE(ulxGeneratePhonemes(h, 16, nullptr));
    // There is no answer to check here or in the next call: the test is that a null buffer does
    // not crash them.
    ulxErrorMessage(h, nullptr);
    ulxVersion(nullptr);
    ULXInputText filtered = nullptr;
    // With no filter switched on the text comes back unchanged, and the answer is 0 as it is for a
    // dead handle. The pointer tells the two apart.
    EXPECT_EQ(0, ulxGetFilteredText(h, nullptr, "plain", &filtered));
    EXPECT_STREQ("plain", static_cast<const char *>(filtered));
    // A null or empty text counts as nothing to say, not as an error.
    EXPECT_TRUE(ulxAddText(h, nullptr));
    EXPECT_TRUE(ulxAddText(h, ""));
    EXPECT_FALSE(ulxSetVoiceName(h, 9, nullptr));
    EXPECT_FALSE(ulxSynthesizeFile(h, nullptr));
    // A null buffer, no room and, for ulxReadFile, a null file each give null.
    EXPECT_EQ(nullptr, fgetUCS2(nullptr, 4, stdin));
    UInt16 units[4];
    EXPECT_EQ(nullptr, fgetUCS2(units, 0, stdin));
    EXPECT_EQ(nullptr, fgetUCS2(units, -3, stdin));
    EXPECT_EQ(nullptr, ulxReadFile(nullptr, units, 1));
    // 304 characters with the suffix, more than the 255 bytes a record keeps for its destination.
    // The name is refused and not cut.
    std::string longName(300, 'x');
    longName += ".wav";
    EXPECT_FALSE(ulxSetOutputFilename(h, longName.c_str()));
    EXPECT_EQ(0x80, ulxProgStatus(h));

    // Handle layer: text forms of voice parameters need an address.
    ULXhand h2 = nullptr;
    ASSERT_EQ(0, ulxNew2(&h2, 0));
    for (int p : {30, 31, 32}) EXPECT_EQ(-6, ulxSetParam2(h2, 1, p, 0x1234)) << p;
    EXPECT_EQ(-7, ulxRegisterPhonemeBuffer2(h2, units, 8, 6));
    ULXfilterHand filter = nullptr;
    EXPECT_EQ(-3, ulxNewFilter2(h2, 0, -1, &filter));
    EXPECT_EQ(0, ulxDelete2(h2));
}

TEST(Api, Voices) {
    Speaker s(false);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ULXHand h = s.h;
    EXPECT_EQ("Adult Male 1", voiceName(h, 0));
    EXPECT_EQ("Child 1", voiceName(h, 3));
    EXPECT_EQ("Elderly Male 1", voiceName(h, 8));
    EXPECT_EQ("User-Defined", voiceName(h, 12));
    // User voices start as the standard ones.
    EXPECT_EQ(ulxGetVoiceParam(h, 3, ulxPitchBaseline), ulxGetVoiceParam(h, 11, ulxPitchBaseline));
    // The fixed 90 rules out that the comparison above held because both reads answered -1.
    EXPECT_EQ(90, ulxGetVoiceParam(h, 3, ulxPitchBaseline));

    std::string forty(40, 'n');
    // A name that is too long is accepted and cut to 30 characters.
    EXPECT_TRUE(ulxSetVoiceName(h, 9, forty.c_str()));
    EXPECT_EQ(std::string(30, 'n'), voiceName(h, 9));
    // Naming a standard voice answers true but changes nothing, as the next line shows.
    EXPECT_TRUE(ulxSetVoiceName(h, 3, "ignored"));
    EXPECT_EQ("Child 1", voiceName(h, 3));

    // Voice 5 is a standard voice and cannot be the target of a copy.
    EXPECT_FALSE(ulxCopyVoice(h, 1, 5));
    // Three outcomes for speed: 300 is above the limit of 250, 100 is in range but voice 3 is a
    // standard voice, and voice 0 takes 100 and answers the 50 it replaces.
    EXPECT_EQ(-1, ulxSetVoiceParam(h, 0, ulxSpeed, 300));
    EXPECT_EQ(-1, ulxSetVoiceParam(h, 3, ulxSpeed, 100));
    EXPECT_EQ(50, ulxSetVoiceParam(h, 0, ulxSpeed, 100));
    EXPECT_EQ(100, ulxGetVoiceParam(h, 0, ulxSpeed));

    // A copy carries the name along with the values, both into a user voice and into the active
    // voice 0.
    EXPECT_TRUE(ulxCopyVoice(h, 3, 10));
    EXPECT_EQ("Child 1", voiceName(h, 10));
    EXPECT_TRUE(ulxCopyVoice(h, 2, 0));
    EXPECT_EQ("Adult Female 1", voiceName(h, 0));
    EXPECT_EQ(70, ulxGetVoiceParam(h, 0, ulxPitchBaseline));

    // Real-world units: pitch, speed and volume in their units.
    EXPECT_EQ(0, ulxSetParam(h, ulxRealWorldUnits, 1));
    EXPECT_NE(70, ulxGetVoiceParam(h, 0, ulxPitchBaseline));
    // Head size has no real-world unit, so it reads 40 in both modes.
    EXPECT_EQ(40, ulxGetVoiceParam(h, 0, ulxHeadSize));
}

TEST(Api, ChangedParametersReachTheSynthesisSideBeforeTheText) {
    HandedOn handed;
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    // The first text takes the instance's starting parameters with it. Once it is spoken and the
    // list cleared, what is recorded next comes from the two changes below.
    ASSERT_TRUE(s.say("a."));
    handed.clear();
    // The dictionary is set before the text mode, yet the text mode is sent first: changes go out
    // in the order of their parameter numbers, not in the order they were made.
    EXPECT_EQ(0, ulxSetParam(s.h, ulxDictionary, 1));
    EXPECT_EQ(0, ulxSetParam(s.h, ulxTextMode, 2));
    ASSERT_TRUE(s.say("b."));
    // da in stored form: the dictionaries off is 0.
    std::vector<std::string> want = {"param:0.0=2", "param:0.3=0", "text:b."};
    EXPECT_EQ(want, handed.lines());

    // After a stop every parameter goes again, the language twice.
    ASSERT_TRUE(ulxStop(s.h));
    handed.clear();
    ASSERT_TRUE(ulxAddText(s.h, "c."));
    auto lines = handed.lines();
    EXPECT_EQ(
        2, std::count(lines.begin(), lines.end(), "param:0.2=" + std::to_string(kFixtureLanguage)));
    // The text must come last, since parameters that arrived after it would be too late for it.
    EXPECT_EQ("text:c.", lines.back());
}

TEST(Api, SpeedAnnotationIsKeptInRange) {
    HandedOn handed;
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_EQ(0, ulxSetParam(s.h, ulxAnnotationsInText, 1));
    // 300 is above the speed limit of 250, so the text is handed on with 250 in its place.
    ASSERT_TRUE(s.say("a `vs300 b."));
    // The engine read the value it was given and reported it back.
    {
        // A ULXHand is the number of a record, and the record holds the number of the ULXhand
        // below it. The hold keeps the record alive while that number is read and lets go at the
        // end of the block.
        ulxapi::RecordHold rec(reinterpret_cast<uintptr_t>(s.h));
        ASSERT_TRUE(rec);
        ULXint32 speed = 0;
        ASSERT_EQ(0, ulxGetParam2(ulxapi::toHand(rec->handle), 1, 11, &speed));
        EXPECT_EQ(250, speed);
    }
    ASSERT_TRUE(s.say("a `vs300 b `vs80 c `vb1000 d."));
    auto lines = handed.lines();
    ASSERT_FALSE(lines.empty());
    // The numbers are rewritten in place: 300 becomes 250, 80 is in range and stays, and 1000
    // becomes 100, the limit for the pitch baseline. The last is a character shorter, which is
    // allowed because the text may shrink but not grow.
    EXPECT_EQ("text:a `vs250 b `vs80 c `vb100 d.", lines.back());
    // Voice 0 has taken up the annotations too. Of the two speeds the later one, 80, holds.
    EXPECT_EQ(80, ulxGetVoiceParam(s.h, 0, ulxSpeed));
    EXPECT_EQ(100, ulxGetVoiceParam(s.h, 0, ulxPitchBaseline));
    // In real-world units the number is converted to the scale.
    handed.clear();
    ASSERT_EQ(0, ulxSetParam(s.h, ulxRealWorldUnits, 1));
    ASSERT_TRUE(s.say("e `vs9 f."));
    lines = handed.lines();
    ASSERT_FALSE(lines.empty());
    // Nine words a minute is below the scale.
    EXPECT_EQ("text:e `vs0 f.", lines.back());
}

TEST(Api, SpeechIntoASampleBufferWithIndices) {
    Speaker s(false);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    Listener l;
    short samples[512];
    // Without a callback there is nobody to tell that the buffer is full, so the buffer is refused
    // until the listener is attached.
    EXPECT_FALSE(ulxSetOutputBuffer(s.h, 512, samples));
    l.attach(s.h);
    ASSERT_TRUE(l.useBuffer(s.h, 512));
    ASSERT_TRUE(ulxAddText(s.h, "ab."));
    ASSERT_TRUE(ulxInsertIndex(s.h, 7));
    ASSERT_TRUE(ulxAddText(s.h, "cd."));
    ASSERT_TRUE(ulxSynthesize(s.h));
    ASSERT_TRUE(ulxSynchronize(s.h));
    EXPECT_EQ(fakeSamples("ab.cd."), l.heardSamples());
    EXPECT_EQ(0, ulxProgStatus(s.h));
    // The messages and the last index are copied now, because the list is cleared and a second
    // text spoken before they are checked.
    auto heard = l.messages();
    int index = ulxGetIndex(s.h);
    // Back to the default device.
    EXPECT_TRUE(ulxSetOutputBuffer(s.h, 0, nullptr));
    l.heard.clear();
    ASSERT_TRUE(s.say("e.")) << std::hex << ulxProgStatus(s.h) << " " << errorText(s.h);
    // The second text went to the device, so no sample message reached the callback.
    EXPECT_EQ(0, l.count(ulxSampleMessage));
    // The index inserted between the texts reaches the callback: a lost one
    // is a fault, never a reason to skip.
    ASSERT_TRUE(std::any_of(heard.begin(), heard.end(), [](auto &m) {
        return m.first == ulxIndexMessage;
    })) << "the index message was lost";
    EXPECT_EQ(7, index);
    // The index comes after the samples of "ab." and before those of "cd.".
    size_t before = 0;
    bool seen = false;
    for (auto &m : heard) {
        if (m.first == ulxIndexMessage) {
            EXPECT_EQ(7, m.second);
            seen = true;
            break;
        }
        // The message's value is the number of samples delivered. The sum stops at the index, so
        // it must equal the length of "ab." alone: 330 samples at 110 for each character.
        if (m.first == ulxSampleMessage) before += static_cast<size_t>(m.second);
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(fakeSamples("ab.").size(), before);
}

TEST(Api, SpeechIntoAWaveFile) {
    // Declared before the Speaker and so destroyed after it: the instance is gone before the
    // directory is.
    fd::TempDir dir;
    std::string path = dir / "out.wav";
    Speaker s(false);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(ulxSetOutputFilename(s.h, path.c_str()));
    ASSERT_TRUE(s.say("abc."));
    // A null name ends the output to the file, so that it is complete before it is read.
    ASSERT_TRUE(ulxSetOutputFilename(s.h, nullptr));
    std::string wav = fd::readFile(path);
    // A plain wave header takes 44 bytes, so a longer file holds samples as well.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ("RIFF", wav.substr(0, 4));
}

TEST(Api, ManualQueueSendsEachElementsChanges) {
    HandedOn handed;
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    // Sends the starting parameters in automatic mode, so that the list below shows just the
    // change made between the two queued texts.
    ASSERT_TRUE(s.say("x."));
    ASSERT_EQ(0, ulxSetParam(s.h, ulxSynthMode, 1));
    handed.clear();
    ASSERT_TRUE(ulxAddText(s.h, "a."));
    // Each queued element carries its own copy of the environment. This change, made after "a."
    // was queued, must therefore reach the synthesis side between the two texts and not before the
    // first.
    ASSERT_EQ(0, ulxSetParam(s.h, ulxTextMode, 2));
    ASSERT_TRUE(ulxAddText(s.h, "b."));
    // In manual mode texts and changes wait in the queue, and nothing is handed on before
    // ulxSynthesize.
    EXPECT_TRUE(handed.lines().empty());
    ASSERT_TRUE(ulxSynthesize(s.h));
    ASSERT_TRUE(ulxSynchronize(s.h));
    std::vector<std::string> want = {"text:a.", "param:0.0=2", "text:b."};
    EXPECT_EQ(want, handed.lines());
    // The samples of "x." are still in the listener, since nothing has cleared them.
    EXPECT_EQ(fakeSamples("x.a.b."), s.listener.heardSamples());

    // Cleared before synthesis: no callback at all.
    s.listener.heard.clear();
    ASSERT_TRUE(ulxAddText(s.h, "c."));
    ASSERT_TRUE(ulxInsertIndex(s.h, 3));
    // Empties the queue of the text and the index. The ulxSynthesize after it has nothing to send
    // but still answers true.
    ASSERT_TRUE(ulxClearInput(s.h));
    ASSERT_TRUE(ulxSynthesize(s.h));
    ASSERT_TRUE(ulxSynchronize(s.h));
    EXPECT_TRUE(s.listener.messages().empty());
}

TEST(Api, UnconfiguredLanguageAnnotationStillSpeaks) {
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_EQ(0, ulxSetParam(s.h, ulxAnnotationsInText, 1));
    // Language 9.0 has no section in the fixture. The text is accepted all the same, and the
    // failed load shows later, as status bit 0x4000.
    ASSERT_TRUE(ulxAddText(s.h, "a `l9.0 b."));
    ASSERT_TRUE(ulxSynthesize(s.h));
    ASSERT_TRUE(ulxSynchronize(s.h));
    EXPECT_EQ(0x4000, ulxProgStatus(s.h));
    EXPECT_EQ("Cannot load module.", errorText(s.h));
    std::string spoken;
    auto heard = s.listener.heardSamples();
    // The fake engine turns each character into 110 samples with its code in the upper byte. One
    // sample out of every 110, shifted right by 8, gives the character back: 0x61 in the upper
    // byte reads as 'a'.
    for (size_t i = 0; i < heard.size(); i += 110) spoken += static_cast<char>(heard[i] >> 8);
    // The annotation stays in the text for the engine, which reads past it.
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ('a', spoken.front());
    EXPECT_EQ("b.", spoken.substr(spoken.size() - 2));
}

// A text with markup is read by the SSML filter (the fixture's appends
// " [f1]"), the text before the markup included, with its annotations
// read; the texts after it are read as the application set
// the instance: not filtered (the filter once stayed on and took
// "<stdio.h>" for a tag) and with its annotation setting. A filter and an
// annotation setting the application chose itself stay.
TEST(Api, MarkupIsFilteredInItsOwnTextOnly) {
    struct Case {
        const char *name;
        int manual;         // ulxSynthMode
        int annotations;    // ulxAnnotationsInText set by the application
        const char *setup;  // said first ("" none)
        const char *first;
        // The texts handed to the synthesis side, each marked by whether its annotations are to be
        // read.
        std::vector<std::string> want;
        size_t filtered;  // fixture filter marks the engine reads
    };
    // "<stdio.h>" looks like a tag, so a filter left on after the first text would swallow it.
    const std::string later = "#include <stdio.h>";
    // In the first four cases the filter has already run when the text is handed on, so its mark "
    // [f1]" stands in want. In the last two the annotation `gfa1 is handed on in front of the
    // markup instead, and the marks appear only in what the engine reads.
    const Case cases[] = {
        {"automatic",
         0,
         0,
         "",
         "before <?xml version=\"1.0\"?> after",
         {"annotated:before <?xml version=\"1.0\"?> after [f1]", "plain:" + later},
         1},
        {"manual queue",
         1,
         0,
         "",
         "before <?xml version=\"1.0\"?> after",
         {"annotated:before <?xml version=\"1.0\"?> after [f1]", "plain:" + later},
         1},
        {"markup first",
         0,
         0,
         "",
         "<speak>x</speak>",
         {"annotated:<speak>x</speak> [f1]", "plain:" + later},
         1},
        {"annotations chosen",
         0,
         1,
         "",
         "<speak>x</speak>",
         {"annotated:<speak>x</speak> [f1]", "annotated:" + later},
         1},
        // Switched on by the application, in an earlier text or in this
        // one: it reads the markup with the annotation before it, as for
        // any text, and all that follows.
        {"filter chosen before",
         0,
         1,
         "`gfa1 on.",
         "hi <speak>x</speak>",
         {"annotated:hi  `gfa1 <speak>x</speak>", "annotated:" + later},
         3},
        {"filter chosen in the text",
         0,
         1,
         "",
         "`gfa1 on. hi <speak>x</speak>",
         {"annotated:`gfa1 on. hi  `gfa1 <speak>x</speak>", "annotated:" + later},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Speaker s;
        ASSERT_NE(NULL_ULX_HAND, s.h);
        // Set before the setup text, which needs its `gfa1 to be read as an annotation.
        ASSERT_EQ(0, ulxSetParam(s.h, ulxAnnotationsInText, c.annotations));
        if (*c.setup) {
            ASSERT_TRUE(s.say(c.setup));
        }
        // Set after the setup text, so that text is spoken in automatic mode in every case.
        ASSERT_EQ(0, ulxSetParam(s.h, ulxSynthMode, c.manual));
        {
            // Callbacks append to the samples under this lock. Clearing them drops the setup text,
            // so that its filter marks are not counted below.
            std::lock_guard<std::mutex> hold(s.listener.lock);
            s.listener.samples.clear();
        }
        // Created after the setup text, which therefore does not appear in the recorded texts.
        HandedOn handed;
        ASSERT_TRUE(ulxAddText(s.h, c.first));
        // The first text was handed on as annotated, but the setting the application reads back is
        // still its own.
        EXPECT_EQ(c.annotations, ulxGetParam(s.h, ulxAnnotationsInText));
        ASSERT_TRUE(ulxAddText(s.h, later.c_str()));
        ASSERT_TRUE(ulxSynthesize(s.h));
        ASSERT_TRUE(ulxSynchronize(s.h));
        EXPECT_EQ(c.want, handed.texts());
        // What the engine was given (the fake engine reads no blanks): the
        // later text whole.
        std::string spoken;
        auto heard = s.listener.heardSamples();
        for (size_t i = 0; i < heard.size(); i += 110) spoken += static_cast<char>(heard[i] >> 8);
        EXPECT_EQ(c.filtered, count(spoken, "[f1]")) << spoken;
        EXPECT_NE(std::string::npos, spoken.find("#include<stdio.h>")) << spoken;
    }
}

TEST(Api, ByteOrderMarkIsDropped) {
    HandedOn handed;
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    // The literal is split after the mark because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and 'a' and 'b' are such digits.
    ASSERT_TRUE(
        s.say("\xEF\xBB\xBF"
              "ab."));
    auto lines = handed.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("text:ab.", lines.back());
    EXPECT_EQ(fakeSamples("ab."), s.listener.heardSamples());
}

TEST(Api, DeleteFromACallbackIsRefused) {
    // The callback runs inside ulxSynchronize or inside ulxSyncWait, and the same thread must be
    // refused in both.
    for (bool syncWait : {false, true}) {
        SCOPED_TRACE(syncWait ? "ulxSyncWait" : "ulxSynchronize");
        Speaker s;
        ASSERT_NE(NULL_ULX_HAND, s.h);
        std::vector<int> answers;
        s.listener.inside = [&](ULXHand h, int32_t message, intptr_t) {
            // Acts on the first sample message alone, so exactly five answers are collected
            // however many buffers follow.
            if (message != ulxSampleMessage || !answers.empty()) return;
            // Refused: the handle itself is the answer, and it stays good.
            answers.push_back(ulxDelete(h) == h);
            answers.push_back(ulxStop(h));
            answers.push_back(ulxReset(h));
            answers.push_back(ulxIsBeingReentered(h));
            answers.push_back(ulxGetParam(h, ulxSizeDeviceBlocks));
        };
        ASSERT_TRUE(ulxAddText(s.h, "abc."));
        ASSERT_TRUE(ulxSynthesize(s.h));
        // ulxSyncWait answers true while the instance still speaks, so the empty loop runs until
        // the text has ended.
        if (syncWait)
            while (ulxSyncWait(s.h, 50)) {}
        else
            ASSERT_TRUE(ulxSynchronize(s.h));
        ASSERT_EQ(5u, answers.size());
        EXPECT_EQ(1, answers[0]);
        EXPECT_EQ(0, answers[1]);
        EXPECT_EQ(0, answers[2]);
        // ulxIsBeingReentered reports guarded calls such as ulxSynchronize. A sync wait is counted
        // separately, so it answers 0 there although the calls were refused.
        EXPECT_EQ(syncWait ? 0 : 1, answers[3]);
        // Reading a parameter is not a guarded call and still works from inside the callback.
        EXPECT_EQ(2000, answers[4]);
        EXPECT_EQ(0x800, ulxProgStatus(s.h));
        EXPECT_EQ("Cannot reenter ULX on the same thread.", errorText(s.h));
        EXPECT_FALSE(ulxIsBeingReentered(s.h));
        // The instance goes on.
        s.listener.inside = nullptr;
        s.listener.samples.clear();
        ASSERT_TRUE(s.say("d."));
        // The known samples of "abc." are put in front of what was heard for "d.", and the whole
        // must equal the two texts spoken as one. The refused calls have thus left nothing behind
        // in the output.
        EXPECT_EQ(fakeSamples("abc.d."), [&] {
            auto all = fakeSamples("abc.");
            auto d = s.listener.heardSamples();
            all.insert(all.end(), d.begin(), d.end());
            return all;
        }());
    }
}

TEST(Api, AddTextFromACallbackIsRefused) {
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    int added = -1;
    s.listener.inside = [&](ULXHand h, int32_t message, intptr_t) {
        // Tries once, at the first sample message. The starting -1 would show that the callback
        // never got there, while 0 is the refusal.
        if (message == ulxSampleMessage && added < 0) added = ulxAddText(h, "x.");
    };
    ASSERT_TRUE(s.say("ab."));
    EXPECT_EQ(0, added);
    EXPECT_EQ(0x800, ulxProgStatus(s.h) & 0x800);
}

TEST(Api, AbortFromTheCallbackStopsTheInstance) {
    for (bool syncWait : {false, true}) {
        SCOPED_TRACE(syncWait ? "ulxSyncWait" : "ulxSynchronize");
        Speaker s;
        ASSERT_NE(NULL_ULX_HAND, s.h);
        // A callback that answers 2 aborts the speech. 1, set again further down, lets it go on.
        s.listener.answer = 2;
        ASSERT_TRUE(ulxAddText(s.h, "abcdefgh. ijklmnop. qrstuvw."));
        ASSERT_TRUE(ulxSynthesize(s.h));
        if (syncWait) {
            // Bounded only as a hang detector: 3000 waits of at least 20 ms.
            int polls = 0;
            while (ulxSyncWait(s.h, 20) && ++polls < 3000) {}
        } else {
            // The abort is a normal end for the waiting call, which still answers true.
            EXPECT_TRUE(ulxSynchronize(s.h));
        }
        EXPECT_FALSE(ulxSpeaking(s.h));
        // The one message is that of the abort itself: nothing more was delivered after it.
        EXPECT_EQ(1, s.listener.count(ulxSampleMessage));
        // Stopped, not gone: it speaks again.
        s.listener.answer = 1;
        s.listener.samples.clear();
        ASSERT_TRUE(s.say("z."));
        EXPECT_EQ(fakeSamples("z."), s.listener.heardSamples());
    }
}

TEST(Api, ResetReturnsToTheDefaults) {
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_EQ(0, ulxSetParam(s.h, ulxTextMode, 2));
    ASSERT_TRUE(ulxCopyVoice(s.h, 3, 0));
    // A null buffer sets a status bit on purpose, so that the reset has an error to clear.
    EXPECT_FALSE(ulxGetVoiceName(s.h, 1, nullptr));
    ASSERT_NE(0, ulxProgStatus(s.h));
    ASSERT_TRUE(ulxReset(s.h));
    EXPECT_EQ(0, ulxProgStatus(s.h));
    EXPECT_EQ(0, ulxGetParam(s.h, ulxTextMode));
    // The copy of voice 3 in the active voice is gone as well.
    EXPECT_EQ("Adult Male 1", voiceName(s.h, 0));
    // The output went back to the device: no samples reach the buffer.
    s.listener.heard.clear();
    ASSERT_TRUE(s.say("a."));
    EXPECT_EQ(0, s.listener.count(ulxSampleMessage));
}

TEST(Api, SynchronizeWhilePaused) {
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(ulxPause(s.h, 1));
    ASSERT_TRUE(ulxAddText(s.h, "a."));
    ASSERT_TRUE(ulxSynthesize(s.h));
    // A paused instance would never finish, so the call answers false with bit 0x400 instead of
    // waiting.
    EXPECT_FALSE(ulxSynchronize(s.h));
    EXPECT_EQ(0x400, ulxProgStatus(s.h) & 0x400);
    // The text is still pending. It is not dropped by the failed call, and the ulxSynchronize
    // after the resume completes it.
    EXPECT_TRUE(ulxSpeaking(s.h));
    ASSERT_TRUE(ulxPause(s.h, 0));
    EXPECT_TRUE(ulxSynchronize(s.h));
}

TEST(Api, ReadFilePieces) {
    fd::TempDir dir;
    std::string path = dir / "le.txt";
    // FF FE, then "ab" little-endian; the bytes of FE FF files are swapped.
    fd::writeFile(path,
                  std::string("\xFF\xFE"
                              "a\0b\0",
                              6));
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    // ulxReadFile is told no size, so the buffer must have the full ULX_READ_FILE_SIZE units even
    // for a tiny file.
    std::vector<UInt16> buffer(ULX_READ_FILE_SIZE);
    UInt16 *piece = static_cast<UInt16 *>(ulxReadFile(f, buffer.data(), 1));
    ASSERT_TRUE(piece);
    EXPECT_EQ('a', piece[0]);
    EXPECT_EQ('b', piece[1]);
    // The piece is ended by a 16-bit zero. The next call finds the end of the file and answers
    // null.
    EXPECT_EQ(0, piece[2]);
    EXPECT_EQ(nullptr, ulxReadFile(f, buffer.data(), 1));
    fclose(f);

    // The same two letters with the upper byte first. The length 6 is given because the text holds
    // zero bytes, at which a plain literal would end.
    fd::writeFile(path, std::string("\xFE\xFF\0a\0b", 6));
    f = fopen(path.c_str(), "rb");
    piece = static_cast<UInt16 *>(ulxReadFile(f, buffer.data(), 1));
    ASSERT_TRUE(piece);
    EXPECT_EQ('a', piece[0]);
    EXPECT_EQ('b', piece[1]);
    fclose(f);

    // With 0 as the last argument the file is read as bytes, one line for each call with its
    // newline kept.
    fd::writeFile(path, "one\ntwo\n");
    f = fopen(path.c_str(), "rb");
    std::vector<char> text(ULX_READ_FILE_SIZE);
    EXPECT_STREQ("one\n", static_cast<char *>(ulxReadFile(f, text.data(), 0)));
    EXPECT_STREQ("two\n", static_cast<char *>(ulxReadFile(f, text.data(), 0)));
    EXPECT_EQ(nullptr, ulxReadFile(f, text.data(), 0));
    fclose(f);
}

TEST(Api, SynthesizeFileSpeaksTheWholeFile) {
    fd::TempDir dir;
    std::string path = dir / "text.txt";
    fd::writeFile(path, "ab.\ncd.\n");
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(ulxSynthesizeFile(s.h, path.c_str()));
    ASSERT_TRUE(ulxSynchronize(s.h));
    // Both lines are spoken as one run, and the newlines add no samples.
    EXPECT_EQ(fakeSamples("ab.cd."), s.listener.heardSamples());
    EXPECT_FALSE(ulxSynthesizeFile(s.h, (dir / "missing.txt").c_str()));
}

TEST(Api, OtherConfigurations) {
    // Sections end at a blank line.
    const std::string fake = "Path=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() + "\n\n";
    // The section whose name sorts lowest is the default language.
    auto v = runChild("[6.0]\n" + fake + "[11.0]\n" + fake, {"newex0"});
    EXPECT_EQ("1", v["created"]);
    // Names sort as text, so "11.0" comes before "6.0", and 11 in the upper 16 bits is 0xb0000.
    EXPECT_EQ("0xb0000", v["language"]);
    // The default parameter reads the first section of the file.
    EXPECT_EQ("0x60000",
              runChild("[6.0]\n" + fake + "[11.0]\n" + fake, {"defaultlanguage"})["language"]);
    // Without its romanizer, language 6 cannot start.
    EXPECT_EQ("0", runChild("[6.0]\nPath=" + fakeEngine() + "\n\n", {"new"})["created"]);
    // A first section without an engine: no instance.
    v = runChild("[0.5]\nVersion=1.0\n\n[6.0]\n" + fake, {"new"});
    // The child ended normally, so the missing instance is a refusal and not a crash.
    EXPECT_EQ("0", v["status"]);
    EXPECT_EQ("0", v["created"]);
    EXPECT_EQ("-14", runChild("[0.5]\nVersion=1.0\n\n[6.0]\n" + fake, {"new2"})["result"]);
}

// The voice tables are read at the first instance, from the file found
// then: a program may name its ini with setenv before it. A name standing
// twice once sent the enumeration back for ever, before main.
TEST(Api, VoiceTablesComeFromTheIniFoundAtFirstNeed) {
    const std::string ini = "[6.0]\nPath=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() +
                            "\nVoice1=0 50 40 50 0 0 50 80\nVoice2=1 40 70 60 10 20 60 90\n\n";
    const auto inEnvironment = runChild(ini, {"voices"});
    ASSERT_EQ("1", inEnvironment.at("created"));
    // The key is the voice and the place of the value, counted from 0: voice1.6 is the seventh
    // number of the line, the speed.
    EXPECT_EQ("50", inEnvironment.at("voice1.6"));
    EXPECT_EQ("90", inEnvironment.at("voice2.7"));

    fd::TempDir dir;
    fd::writeFile(dir / "mine.ini", ini);
    fd::Spawn s;
    s.program = std::string(TEST_BINARY_DIR) + "/api_child";
    // The path is an argument here, for the child to set as its ini before the first instance.
    s.args = {"voices", dir / "mine.ini"};
    s.cwd = dir.path();
    // The child starts with the name of a file that is not there, so the right values can come
    // only from the ini it names itself.
    s.set["ULXINI"] = dir / "none.ini";
    auto bySetenv = fd::run(s).values();
    bySetenv.erase("status");
    auto expected = inEnvironment;
    // These entries describe the run and not the voices. They are removed so that the two answers
    // can be compared whole.
    for (const char *key : {"status", "errors", "output"}) expected.erase(key);
    EXPECT_EQ(expected, bySetenv);

    // The second [6.0] gives Voice1 a speed of 1, so the answer shows which of the two sections
    // was read.
    const std::string twice = ini + "[6.0]\nVoice1=1 1 1 1 1 1 1 1\n\n";
    fd::writeFile(dir / "twice.ini", twice);
    s.args = {"voices"};
    s.set["ULXINI"] = dir / "twice.ini";
    // If the enumeration never ends, the alarm kills the child. The "created" entry is then
    // missing and the check below fails instead of hanging.
    s.inChild = [] { alarm(60); };  // a hang detector, long enough for a busy machine
    auto dup = fd::run(s).values();
    EXPECT_EQ("1", dup["created"]);
    EXPECT_EQ("50", dup["voice1.6"]) << "the first of two sections holds";
}

// A voice line that is not eight numbers within their ranges is refused,
// never clamped or read as zeros (which spoke at the fastest or slowest
// speed, or was not heard): an instance that would take it is refused.
TEST(Api, VoiceLinesOutOfRangeAreRefused) {
    const std::string head = "[6.0]\nPath=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() + "\n";
    const std::string good = "Voice1=0 50 40 50 0 0 50 80\n";
    // In order: numbers too large for 32 bits, a negative speed, a speed one above the limit of
    // 250, no number at all, seven numbers in place of eight, a letter stuck to the seventh number
    // and a letter stuck to the eighth.
    for (const char *bad : {"99999999999 99999999999 99999999999 99999999999 99999999999 "
                            "99999999999 99999999999 99999999999",
                            "0 50 40 50 0 0 -50 80",
                            "0 50 40 50 0 0 251 80",
                            "fast",
                            "0 50 40 50 0 0 50",
                            "0 50 40 50 0 0 50x 80",
                            "0 50 40 50 0 0 50 80x 1"}) {
        SCOPED_TRACE(bad);
        // The faulty line belongs to voice 2 here, so the instance, which starts with voice 1, is
        // still made.
        auto v = runChild(head + good + "Voice2=" + bad + "\n\n", {"voices"});
        ASSERT_EQ("1", v["created"]) << "voice 1 is whole";
        EXPECT_EQ("50", v["voice1.6"]);
        EXPECT_EQ("0", v["voice2.6"]) << "voice 2 refused, not kept within its range";
        EXPECT_EQ("0", v["voice2.7"]);
        EXPECT_EQ("0", runChild(head + "Voice1=" + bad + "\n\n", {"voices"})["created"])
            << "the default voice refused: no instance";
    }
    // Blanks around the numbers are no fault.
    auto v = runChild(head + "Voice1= 0 50 40 50 0 0 250 80 \n\n", {"voices"});
    EXPECT_EQ("1", v["created"]);
    // 250 is the top of the range and is kept, where 251 was refused.
    EXPECT_EQ("250", v["voice1.6"]);
}

// Eight numbers begin a voice's line; what follows them is not the
// voice's: a dataset's line goes on with an optional library version and
// the path. Such voices are taken, the default voice's too.
TEST(Api, VoiceLinesTakeWhatFollowsTheirEightNumbers) {
    const std::string head = "[6.0]\nPath=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() + "\n";
    // The first two lines have extra words after a blank or a tab. In the others a dataset line
    // for the same voice takes the place of the plain one, so the speed is 90 and not 50, or 110
    // and not 60. The dataset's path does not exist, which does not stop its numbers from being
    // read.
    const struct {
        const char *line;
        const char *voice;  // the key of its speed in the child's answer
        const char *speed;
    } cases[] = {
        {"Voice1=0 50 40 50 0 0 70 80 1", "voice1.6", "70"},
        {"Voice1=0 50 40 50 0 0 70 80\tmore", "voice1.6", "70"},
        {"Voice1=0 50 40 50 0 0 50 80\n"
         "Voice1Dataset6.0.11025=0 50 40 50 0 0 90 80 31 /nowhere/voice1.ds",
         "voice1.6",
         "90"},
        {"Voice1=0 50 40 50 0 0 50 80\n"
         "Voice1Dataset6.0.11025=0 50 40 50 0 0 90 80 /nowhere/voice1.ds",
         "voice1.6",
         "90"},
        {"Voice1=0 50 40 50 0 0 50 80\nVoice2=1 40 70 60 10 20 60 90\n"
         "Voice2Dataset6.0.11025=1 40 70 60 10 20 110 90 2 /nowhere/voice2.ds",
         "voice2.6",
         "110"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto v = runChild(head + c.line + "\n\n", {"voices"});
        EXPECT_EQ("1", v["created"]);
        EXPECT_EQ(c.speed, v[c.voice]);
    }
}

// Start-up reads every section of ulx.ini: with 10,000 of them it took
// minutes while each lookup rescanned the file from the top. Judged by the
// bytes the lookups scanned, from 2,000 to 10,000 sections (a rescan per
// lookup made it twenty-five times), not by a clock.
TEST(Api, StartUpWithTenThousandSections) {
    // Runs a child on an ini with one real section and the given number of filler sections. It
    // returns the child's answers and leaves in *work the bytes its lookups scanned.
    auto startUp = [](int sections, unsigned long *work) {
        std::string ini = "[6.0]\nPath=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() +
                          "\nVoice1=0 50 40 50 0 0 50 80\n\n";
        for (int i = 0; i < sections; ++i)
            ini +=
                "[x" + std::to_string(i) + "]\nVoice1=0 50 69 30 0 0 50 92\nPath=/nowhere/x.so\n\n";
        const auto v = runChild(ini, {"voices"});
        *work = std::stoul(v.count("inibytes") ? v.at("inibytes") : "0");
        return v;
    };
    unsigned long small = 0, large = 0;
    startUp(2000, &small);
    const auto v = startUp(10000, &large);
    EXPECT_EQ("1", v.at("created"));
    EXPECT_EQ("50", v.at("voice1.6"));
    // A child that reports no count leaves 0, which would make the comparison below meaningless.
    ASSERT_GT(small, 0u);
    // Five times the sections should cost about five times the bytes. The factor 6 leaves some
    // room and is still far below the growth of a rescan.
    EXPECT_LE(large, 6 * small) << "2,000 sections " << small << " bytes, 10,000 sections " << large
                                << " bytes";
}

// Rate code 2 for a sound file: a linear wav gets 22050 Hz, the types
// that cannot hold it their own default.
TEST(Api, RateCode2InSoundFiles) {
    fd::TempDir dir;
    for (const char *type : {"wav", "au"}) {
        const std::string file = dir / (std::string("x.") + type);
        ULXHand h = ulxNew();
        ASSERT_NE(h, NULL_ULX_HAND);
        ulxSetParam(h, ulxSampleRate, 2);
        ASSERT_TRUE(ulxSetOutputFilename(h, file.c_str()));
        EXPECT_TRUE(ulxAddText(h, "ab.") && ulxSynthesize(h) && ulxSynchronize(h));
        ulxDelete(h);
        std::string bytes = fd::readFile(file);
        // The rate is read from bytes 24 to 27 of a wave file and 16 to 19 of an au file, so more
        // than 28 bytes covers both.
        ASSERT_GT(bytes.size(), 28u) << type;
        uint32_t rate = 0;
        if (strcmp(type, "wav") == 0) {
            // A wave header stores the rate with the lowest byte first, which a plain copy reads
            // on a little-endian machine.
            memcpy(&rate, bytes.data() + 24, 4);
            EXPECT_EQ(rate, 22050u);
        } else {
            // An au header stores the rate with the highest byte first, so it is put together byte
            // by byte.
            const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes.data()) + 16;
            rate = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
            EXPECT_EQ(rate, 8000u);
        }
    }
}

// The log lines of text in manual and automatic mode and of the one-shot
// calls' failed creation, each at its level and with its own text.
TEST(Api, TextAndOneShotLogLines) {
    const std::string fake = "Path=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() + "\n\n";
    // Section [0.5] has no engine, which makes the one-shot calls fail and log the warnings wanted
    // below, while the child still gets an instance of its own for the text lines.
    auto v = runChild(
        "[0.5]\nVersion=1.0\n\n[6.0]\n" + fake + "[LanguageIndependent]\nLogPath=.\nLogLevel=3\n\n",
        {"textlog"},
        true);
    ASSERT_EQ("1", v["created"]);
    const std::string &out = v["output"];
    struct Line {
        const char *level;
        const char *function;
        const char *text;
    } lines[] = {
        {"T", "ulxAddText", "Returning true."},  // queued in manual mode
        {"T", "ulxAddText", "Returning true"},   // sent in automatic mode
        {"W", "ulxSpeakText", "ulxNewEx failed.  Returning false."},
        {"W", "ulxSpeakTextEx", "ulxNew failed.  Returning false"},
    };
    for (const Line &l : lines) {
        SCOPED_TRACE(l.text);
        bool found = false;
        // A line must begin with the level, hold the function between blanks and end in exactly
        // the text. The end matters because the two ulxAddText lines differ by a full stop:
        // "Returning true" must not be satisfied by "Returning true.". The size is compared first
        // so that the subtraction cannot wrap around.
        for (const std::string &line : fd::splitLines(out))
            found = found ||
                    (line.rfind(std::string("log=") + l.level + " ", 0) == 0 &&
                     line.size() > strlen(l.text) &&
                     line.compare(line.size() - strlen(l.text), std::string::npos, l.text) == 0 &&
                     line.find(std::string(" ") + l.function + " ") != std::string::npos);
        EXPECT_TRUE(found) << out;
    }
}

TEST(Api, PhonemeIndexMessages) {
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    std::vector<PhonemeIndexData> seen;
    // The data is copied while the callback runs, so the checks below do not depend on how long
    // the pointer stays good.
    s.listener.inside = [&](ULXHand, int32_t message, intptr_t param) {
        if (message == ulxPhonemeIndexMessage)
            seen.push_back(*reinterpret_cast<const PhonemeIndexData *>(param));
    };
    ASSERT_EQ(0, ulxSetParam(s.h, ulxWantPhonemeIndices, 1));
    ASSERT_TRUE(s.say("ab."));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ('a', seen[0].name[0]);
    EXPECT_EQ(0, seen[0].name[1]);
    EXPECT_EQ(static_cast<int32_t>(kFixtureLanguage), seen[0].language);
    const uint8_t values[8] = {1, 2, 3, 4, 5, 6, 7, 200};
    EXPECT_EQ(0, memcmp(values, seen[0].values, 8));
}

TEST(Api, DefaultVoiceZeroGivesTheFirstStandardVoice) {
    // The answer is the default that was replaced, 1. The new default 0 names no standard voice,
    // and the instance made next must start with voice 1 all the same.
    EXPECT_EQ(1, ulxSetDefaultParam(ulxActiveVoiceNumber, 0));
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    EXPECT_EQ("Adult Male 1", voiceName(s.h, 0));
    EXPECT_EQ(40, ulxGetVoiceParam(s.h, 0, ulxPitchBaseline));
    ASSERT_TRUE(s.say("a."));
    EXPECT_EQ(0, ulxProgStatus(s.h));
}

TEST(Api, GeneratePhonemesInManualMode) {
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    char phonemes[64] = {0};
    // Outside manual mode: refused, the output stays the sample buffer.
    EXPECT_FALSE(ulxGeneratePhonemes(s.h, sizeof phonemes, phonemes));
    ASSERT_EQ(0, ulxSetParam(s.h, ulxSynthMode, 1));
    ASSERT_TRUE(ulxAddText(s.h, "ab."));
    std::string text;
    // Takes the phonemes out of the buffer during each message, because the next piece may
    // overwrite it. The value is the number of characters delivered.
    s.listener.inside = [&](ULXHand, int32_t message, intptr_t param) {
        if (message == ulxPhonemeMessage) text.append(phonemes, static_cast<size_t>(param));
    };
    ASSERT_TRUE(ulxGeneratePhonemes(s.h, sizeof phonemes, phonemes));
    EXPECT_NE(std::string::npos, text.find("ab")) << text;
    // While phonemes are generated the sample buffer is set aside, so no sample message may
    // arrive.
    for (auto &m : s.listener.messages()) EXPECT_NE(ulxSampleMessage, m.first) << m.second;
    // Back to the sample buffer afterwards.
    ASSERT_EQ(1, ulxSetParam(s.h, ulxSynthMode, 0));
    ASSERT_TRUE(s.say("c."));
    // The listener holds no earlier samples, so the "ab." given out as phonemes was not spoken as
    // well.
    EXPECT_EQ(fakeSamples("c."), s.listener.heardSamples());
}

TEST(Api, Ucs2LanguageTakesAndGivesSixteenBitUnits) {
    // Bit 0x800 of the language value makes the texts, names and messages of this instance 16-bit
    // units.
    ULXHand h = ulxNewEx(kFixtureLanguage | 0x800);
    ASSERT_NE(NULL_ULX_HAND, h);
    EXPECT_EQ(static_cast<int>(kFixtureLanguage | 0x800), ulxGetParam(h, ulxLanguageDialect));
    Listener l;
    l.attach(h);
    ASSERT_TRUE(l.useBuffer(h, 1024));
    // Ended by a 16-bit zero. A single zero byte would not do, as the upper byte of each letter is
    // zero too.
    const UInt16 text[] = {'a', 'b', '.', 0};
    ASSERT_TRUE(ulxAddText(h, text));
    ASSERT_TRUE(ulxSynthesize(h));
    ASSERT_TRUE(ulxSynchronize(h));
    EXPECT_EQ(fakeSamples("ab."), l.heardSamples());
    UInt16 name[ULX_VOICE_NAME_SIZE] = {0};
    ASSERT_TRUE(ulxGetVoiceName(h, 3, name));
    EXPECT_EQ('C', name[0]);
    EXPECT_EQ('h', name[1]);
    // Sets an error, so that there is a message to read in 16-bit units.
    EXPECT_FALSE(ulxGetVoiceName(h, 1, nullptr));
    UInt16 message[ULX_ERROR_MESSAGE_SIZE] = {0};
    ulxErrorMessage(h, message);
    EXPECT_EQ('I', message[0]);  // "Invalid or out of range parameter."
    EXPECT_EQ('n', message[1]);
    ulxDelete(h);
}

TEST(Api, OneShotSpeakingLeavesNoInstance) {
    EXPECT_TRUE(ulxSpeakText("ab.", 0));
    // The 1 asks for annotations to be read, as `ts2 is one.
    EXPECT_TRUE(ulxSpeakTextEx("`ts2 ab.", 1, kFixtureLanguage));
    // Language 19 is outside the tables, so no instance can be made and the call answers false.
    EXPECT_FALSE(ulxSpeakTextEx("ab.", 0, 0x130000));
    EXPECT_EQ(0, ulxSpeakText2("ab.", 3, 0, 0));
    // The tables serve the whole process. Zero shows that the calls above, the failed one
    // included, left nothing behind, and it also needs earlier tests in the same process to have
    // deleted their instances.
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_RECORD));
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_INSTANCE));
}
