// The SSML path end to end: with the fake filter active as the
// language-independent filter described "NUV SSML Filter", UTF-8 text
// reaches the engine in Windows-1252 for a language without a romanizer,
// and through UCS-2 and the fake romanizer (whose multibyte code is UTF-8)
// for one with a romanizer. The fake engine's samples tell the bytes.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ulxsynth/filtermanager.h>

#include "testdata/fakefilter/fakefiltercontrol.h"
#include "testdata/fakeromanizer/fakeromcontrol.h"
#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

std::string ssmlIni(const char *description) {
    return fakeSection("1.0") + fakeSection("6.0", "Path_Rom=" + fakeRomanizerPath() + "\n") +
           "[LanguageIndependent]\nPath_Filter1=" + fakeFilterPath() +
           "\nDesc_Filter1=" + description + "\n";
}

// The bytes the engine spoke: the high byte of each character's samples.
std::set<int> spokenBytes(SynthRig &rig) {
    std::set<int> bytes;
    for (short s : rig.heardSamples()) bytes.insert(static_cast<uint16_t>(s) >> 8);
    return bytes;
}

// The same in the order spoken, one entry for each run of samples.
std::vector<int> spokenSequence(SynthRig &rig) {
    std::vector<int> bytes;
    for (short s : rig.heardSamples()) {
        int b = static_cast<uint16_t>(s) >> 8;
        if (bytes.empty() || bytes.back() != b) bytes.push_back(b);
    }
    return bytes;
}

std::set<int> speak(const char *description, ULXLanguageDialect language, bool filterOn,
                    std::vector<int> *sequence = nullptr) {
    IniFixture ini(ssmlIni(description));
    FakeEngineModule engine;
    FakeRomanizerModule rom;
    FakeFilterModule filter;
    SynthRig rig;
    EXPECT_EQ(rig.state.setInitialState(&rig.thread, language), 0);
    EXPECT_EQ(rig.useBuffer(4000), 0);
    void *h = nullptr;
    EXPECT_EQ(rig.thread.getFilterMngr()->loadFilter(0, 1, &h), 0);
    if (filterOn) rig.thread.getFilterMngr()->activateFilter(h);
    rig.say("caf\xc3\xa9.");
    rig.thread.requests().synthesize();
    rig.thread.control().synchronize();
    if (sequence) *sequence = spokenSequence(rig);
    return spokenBytes(rig);
}

TEST(SsmlPath, Utf8ReachesTheEngineInTheLanguagesCode) {
    // Without a romanizer: Windows-1252.
    std::set<int> plain = speak("NUV SSML Filter", 0x10000, true);
    EXPECT_TRUE(plain.count(0xe9));
    EXPECT_FALSE(plain.count(0xc3));
    // With one: UCS-2 into the romanizer, its multibyte text out.
    std::set<int> romanized = speak("NUV SSML Filter", 0x60000, true);
    EXPECT_TRUE(romanized.count(0xc3));
    EXPECT_TRUE(romanized.count(0xa9));
    EXPECT_FALSE(romanized.count(0xe9));
    // Every character, the last included, in its place.
    std::vector<int> inOrder;
    speak("NUV SSML Filter", 0x60000, true, &inOrder);
    EXPECT_EQ(inOrder, (std::vector<int>{'c', 'a', 'f', 0xc3, 0xa9, '.'}));
    speak("NUV SSML Filter", 0x10000, true, &inOrder);
    EXPECT_EQ(inOrder, (std::vector<int>{'c', 'a', 'f', 0xe9, '.'}));
    // Another description, or the filter inactive: the bytes as given.
    for (std::set<int> asGiven :
         {speak("Other Filter", 0x10000, true), speak("NUV SSML Filter", 0x10000, false)}) {
        EXPECT_TRUE(asGiven.count(0xc3));
        EXPECT_FALSE(asGiven.count(0xe9));
    }
}

TEST(SsmlPath, FakeFilterRegistersAsTheSsmlFilter) {
    char dir[] = "/tmp/ulxregXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    FakeFilterModule filter;
    ASSERT_TRUE(filter.ok());
    auto reg = reinterpret_cast<ModuleRegisterFn>(dlsym(filter.handle(), "UnixReg"));
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg(fakeFilterPath().c_str(), dir), 1);
    std::string path = std::string(dir) + "/ulx.ini";
    IniFileReader ini(IniFilePath{path.c_str()});
    ASSERT_NE(ini.getString("1.0", "Desc_Filter1"), nullptr);
    EXPECT_STREQ(ini.getString("1.0", "Desc_Filter1"), "NUV SSML Filter");
    EXPECT_STREQ(ini.getString("1.0", "Path_Filter1"), fakeFilterPath().c_str());
    unlink(path.c_str());
    rmdir(dir);
}

}  // namespace
