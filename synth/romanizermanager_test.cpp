// The romanizer manager with the fake romanizer module: loading by
// Path_Rom, sentence-wise text with its marks, language switches,
// conversions that hand back their own copies, and the error message.
#include <ulxsynth/romanizermanager.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "testdata/fakeromanizer/fakeromcontrol.h"
#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

// Drives RomanizerManager through a SynthRig whose ini decides per language whether a romanizer
// exists: 6.0 names the loadable fake, 1.0 names none, and 8.0 names a path that cannot be loaded.
// A test sets up the ini and the fakes before the rig, and sets the initial state before it asks
// the thread for the manager. The fake's get and set let a test count or force what happens inside
// the module.
const ULXLanguageDialect kLang6 = 0x60000, kLang1 = 0x10000, kLang8 = 0x80000;

// Section names match the high half of the ids above: 0x60000 >> 16 is 6, hence section 6.0.
std::string romIni() {
    return fakeSection("1.0") +
           fakeSection("6.0", "Path_Rom=" + fakeRomanizerPath() + "\nCallbackFlag=0x33f\n") +
           fakeSection("8.0", "Path_Rom=/nonexistent/dir/fake_romanizer.so\n");
}

// Copies exactly the returned length. A count of zero or less and a null pointer both become an
// empty string, so a caller cannot tell "nothing ready" from an error.
std::string next(RomanizerManager &rm, int flush = 0) {
    char *out = nullptr;
    int n = rm.processSentence(&out, flush);
    return n > 0 && out != nullptr ? std::string(out, static_cast<size_t>(n)) : std::string();
}

TEST(RomanizerManager, LoadsByPathAndPassesSentencesWithMarks) {
    IniFixture ini(romIni());
    FakeEngineModule engine;
    FakeRomanizerModule fake;
    ASSERT_TRUE(fake.ok());
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang6), 0);
    rig.thread.control().synchronize();
    RomanizerManager &rm = *rig.thread.getRomMngr();
    RomInstance *rom = rm.getRom(0);
    ASSERT_NE(rom, nullptr);
    EXPECT_EQ(rm.getRom(kLang1), rom);  // the argument selects nothing
    // The directory keeps its trailing slash.
    std::string path = fakeRomanizerPath();
    EXPECT_EQ(fake.directory(), path.substr(0, path.rfind('/') + 1));
    EXPECT_EQ(fake.get("directoryNull"), 0);

    char text[] = "One two. Three";
    EXPECT_EQ(rm.addText(text, static_cast<int>(strlen(text)), 0), 1);
    // Inserted between "Three" and " four! ", the index must come out at that spot, as `ui inside
    // the second sentence.
    rm.insertIndex();
    char more[] = " four! ";
    rm.addText(more, static_cast<int>(strlen(more)), 0);
    rm.addParam("`vs200", 6);
    EXPECT_EQ(next(rm), "One two. ");
    // A mark among the blanks after a sentence end goes with that sentence.
    EXPECT_EQ(next(rm), "Three `ui four!  `vs200");
    EXPECT_EQ(next(rm), "");
    char tail[] = "five";
    rm.addText(tail, 4, 0);
    // "five" has no sentence end, so it is held back until the call with flush set to 1.
    EXPECT_EQ(next(rm), "");
    EXPECT_EQ(next(rm, 1), "five");

    // Switching away and back keeps the one instance.
    EXPECT_NE(rm.setParam(2, static_cast<int>(kLang1)), -1);
    EXPECT_EQ(rm.getRom(0), nullptr);
    char plain[] = "a|b";
    rm.addText(plain, 3, 0);
    EXPECT_EQ(next(rm), "a\\|b");  // the path without a romanizer
    EXPECT_NE(rm.setParam(2, static_cast<int>(kLang6)), -1);
    EXPECT_EQ(rm.getRom(0), rom);
    // Equal pointers alone could also come from a new instance at a reused address; a factory
    // count still at 1 rules that out.
    EXPECT_EQ(fake.get("factoryCalls"), 1);
    // A romanizer that cannot be loaded: -1 and the language stays.
    EXPECT_EQ(rm.setParam(2, static_cast<int>(kLang8)), -1);
    EXPECT_EQ(rm.getRom(0), rom);
}

TEST(RomanizerManager, UnloadableRomanizerFailsCreationAndLanguageChange) {
    IniFixture ini(romIni());
    FakeEngineModule engine;
    FakeRomanizerModule fake;
    {
        // Each case has its own scope, so its rig is destroyed before the next one is built.
        SynthRig rig;
        EXPECT_EQ(rig.state.setInitialState(&rig.thread, kLang8), -21);
    }
    {
        SynthRig rig;
        ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
        LangIdentifier eight(kLang8);
        rig.thread.requests().changeLanguage(&eight);
        // The language change travels as a request, so its failure is looked for as a message,
        // counted only after synchronize.
        rig.thread.requests().synthesize();
        rig.thread.control().synchronize();
        EXPECT_GE(rig.count(ULXMSG_ROMANIZER_MISSING), 1);
    }
    {
        // Refused by the factory: the same -21.
        fake.set("refuse", 1);
        SynthRig rig;
        // The same language loads in the other tests, so it is the refusal that makes this fail.
        EXPECT_EQ(rig.state.setInitialState(&rig.thread, kLang6), -21);
    }
}

TEST(RomanizerManager, ConversionsAreTheCallersCopies) {
    IniFixture ini(romIni());
    FakeEngineModule engine;
    FakeRomanizerModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    RomanizerManager &rm = *rig.thread.getRomMngr();
    // The units cover one, two and three UTF-8 bytes: 'A' stays 41, 0xe9 gives c3 a9 and 0x4e2d
    // gives e4 b8 ad. The lone surrogate 0xd800 has no valid encoding and becomes '?'.
    const unsigned short first[] = {'A', 0xe9, 0x4e2d, 0xd800, 0};
    const unsigned short second[] = {'z', 0};
    char *a = nullptr, *b = nullptr;
    // Loaded for the conversion, not made active.
    EXPECT_EQ(rm.UnicodeToMBCS(kLang6 | 0x800, first, &a, 0), 0);
    EXPECT_EQ(rm.getRom(0), nullptr);
    EXPECT_EQ(rm.UnicodeToMBCS(kLang6 | 0x800, second, &b, 0), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a, "A\xc3\xa9\xe4\xb8\xad?");  // not overwritten by the second call
    EXPECT_STREQ(b, "z");
    unsigned short *back = nullptr;
    EXPECT_EQ(rm.MBCSToUnicode(kLang6 | 0x800, a, &back), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[0], 'A');
    EXPECT_EQ(back[1], 0xe9);
    EXPECT_EQ(back[2], 0x4e2d);
    // The round trip is lossy here: the surrogate was already replaced, so '?' comes back instead
    // of 0xd800.
    EXPECT_EQ(back[3], '?');
    EXPECT_EQ(back[4], 0);
    // The caller owns all three results and releases them with free.
    free(a);
    free(b);
    free(back);
    // Any non-null address serves as a marker here; it is only compared, to show that a call
    // without bit 0x800 returns 0 and leaves the output pointer alone.
    char *untouched = reinterpret_cast<char *>(&rig);
    EXPECT_EQ(rm.UnicodeToMBCS(kLang6, first, &untouched, 0), 0);  // not UCS-2
    EXPECT_EQ(untouched, reinterpret_cast<char *>(&rig));
    // Unlike the skipped conversion above, having no romanizer to convert with is a failure:
    // kLang1 names none and kLang8's cannot be loaded.
    EXPECT_EQ(rm.UnicodeToMBCS(kLang1 | 0x800, first, &a, 0), -1);
    EXPECT_EQ(rm.MBCSToUnicode(kLang8 | 0x800, "x", &back), -1);
    // Code sets 9 and 10 are UCS-2 as well (bit 0x800): converted alike.
    for (uint32_t codeSet : {0x900u, 0xa00u}) {
        // 0x900 is 0x800 + 0x100 and 0xa00 is 0x800 + 0x200, so both carry the bit.
        char *c = nullptr;
        EXPECT_EQ(rm.UnicodeToMBCS(kLang6 | codeSet, second, &c, 0), 0) << codeSet;
        ASSERT_NE(c, nullptr) << codeSet;
        EXPECT_STREQ(c, "z");
        unsigned short *w = nullptr;
        EXPECT_EQ(rm.MBCSToUnicode(kLang6 | codeSet, c, &w), 0) << codeSet;
        ASSERT_NE(w, nullptr) << codeSet;
        EXPECT_EQ(w[0], 'z');
        free(c);
        free(w);
    }
}

TEST(RomanizerManager, ErrorMessageIsTheMessageAlone) {
    IniFixture ini(romIni());
    FakeEngineModule engine;
    FakeRomanizerModule fake;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang6), 0);
    RomanizerManager &rm = *rig.thread.getRomMngr();
    char buffer[100];
    // With 99 x's in place, a message written without its terminator would show trailing x's in
    // the comparison.
    memset(buffer, 'x', sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    fake.set("lastError", 32);
    rm.romErrorMessage(buffer);
    EXPECT_STREQ(buffer, "Error Unicode conversion.");
    rm.romClearErrors();
    rm.romErrorMessage(buffer);
    EXPECT_STREQ(buffer, "No Error");
    // With no active romanizer the text differs from the "No Error" of an active one.
    rm.setParam(2, static_cast<int>(kLang1));
    rm.romErrorMessage(buffer);
    EXPECT_STREQ(buffer, "No Romanizer Error");
}

}  // namespace
