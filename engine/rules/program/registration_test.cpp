// Registration of the module: what UnixReg writes into ulx.ini and when it
// refuses. Each test runs in a process of its own, so the module-wide
// error latch starts clear in every one.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <mandarin/engine_instance.h>
#include <mandarin/module_registration.h>
#include <mandarin_module/tables.h>

#include "universal_procs.h"

namespace {

// Owns a fresh directory for one test and removes it with all its contents at the end of the
// scope, also when an ASSERT leaves the test early.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/ulx_reg_XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "";
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string ini() const { return path + "/ulx.ini"; }
};

// A file that cannot be opened gives a marker, which keeps it apart from a file that exists but is
// empty.
std::string readFile(const std::string &name) {
    std::ifstream in(name);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The section without its phoneme records (the inventory has tests of its
// own), and how many there were.
std::string withoutPhonemes(const std::string &text, int *phonemes = nullptr) {
    std::istringstream in(text);
    std::string line, kept;
    int n = 0;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // so this is a prefix test.
        if (line.rfind("Phoneme", 0) == 0) {
            n++;
            continue;
        }
        // getline drops the line end, so it is put back for the exact comparison with kSection.
        kept += line + "\n";
    }
    // The count may be left out; a null pointer means the caller wants the text alone.
    if (phonemes) *phonemes = n;
    return kept;
}

// The exact text expected, so the order counts too: voices 7 and 8 stand before 4 to 6, as in
// kVoiceLines, and the fields follow voiceArgs. A change to a voice constant has to be made here
// as well.
const char kSection[] =
    "[6.0]\n"
    "Path=/opt/ulx/mandarin.so\n"
    "Version=5.0\n"
    "Concatenative=1.0\n"
    "CallbackFlag=0x33f\n"
    "Voice1=0 50 69 30 0 0 50 92\n"
    "Voice2=1 50 81 30 0 50 50 100\n"
    "Voice3=1 22 93 35 0 0 50 90\n"
    "Voice7=1 45 68 30 3 40 50 90\n"
    "Voice8=0 30 61 44 18 20 50 90\n"
    "Voice4=0 86 56 47 0 0 50 93\n"
    "Voice5=0 50 69 34 0 0 70 92\n"
    "Voice6=1 56 89 35 0 40 70 95\n";

// Checks the section and the 88 phoneme records apart, then registers a second time. The second
// comparison takes in the whole file, phonemes included, so a doubled or reordered entry would
// show.
TEST(Registration, WritesTheLanguageAndEightVoices) {
    TempDir d;
    EXPECT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), moduleEntryProcs()), 0);
    int phonemes = 0;
    const std::string first = readFile(d.ini());
    EXPECT_EQ(withoutPhonemes(first, &phonemes), kSection);
    EXPECT_EQ(phonemes, 88);
    // Registering again rewrites the same entries.
    EXPECT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), moduleEntryProcs()), 0);
    EXPECT_EQ(readFile(d.ini()), first);
}

// The section must land in the process's current directory when none is given.
TEST(Registration, NullDirectoryIsTheWorkingDirectory) {
    TempDir d;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(d.path.c_str()), 0);
    int r = unixRegister("/opt/ulx/mandarin.so", nullptr, moduleEntryProcs());
    // Goes back before the results are checked, so that a failed check does not leave the process
    // inside a directory about to be removed.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(withoutPhonemes(readFile(d.ini())), kSection);
}

// Too long a working directory must make the registration fail and leave no file behind, not end
// up under a shortened path.
TEST(Registration, WorkingDirectoryBeyond255BytesFails) {
    TempDir d;
    std::string deep = d.path;
    // Each round adds 61 bytes. A start of 19 bytes passes through 263 and stops at 324, well past
    // the limit, while each single name stays at 60 and is accepted by mkdir.
    while (deep.size() <= 300) {
        deep += "/" + std::string(60, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    int r = unixRegister("/opt/ulx/mandarin.so", nullptr, moduleEntryProcs());
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(readFile(deep + "/ulx.ini"), "<none>");
}

// The second directory is usable, so its failure can come only from the error kept since the first
// call. This is why the test must not share a process with others that expect success.
TEST(Registration, FailedWriteLatchesForTheWholeLoad) {
    TempDir bad, good;
    // A directory where the file should be: every write fails.
    ASSERT_EQ(mkdir(bad.ini().c_str(), 0700), 0);
    EXPECT_EQ(unixRegister("/opt/ulx/mandarin.so", bad.path.c_str(), moduleEntryProcs()), -1);
    EXPECT_EQ(unixRegister("/opt/ulx/mandarin.so", good.path.c_str(), moduleEntryProcs()), -1);
    EXPECT_EQ(readFile(good.ini()), "<none>");
}

// The path has 300 characters. The stored name and the Path line must both hold the first 254, and
// the registration still counts as a success.
TEST(Registration, ModulePathIsCutTo254Characters) {
    TempDir d;
    std::string path = "/" + std::string(299, 'p');
    EXPECT_EQ(unixRegister(path.c_str(), d.path.c_str(), moduleEntryProcs()), 0);
    EXPECT_EQ(std::string(getFullPathName()), path.substr(0, 254));
    EXPECT_NE(readFile(d.ini()).find("Path=" + path.substr(0, 254) + "\n"), std::string::npos);
}

// Test-only registration procedures.
int raisesBeforeWriting(Rulix_This_Struct *self) {
    // Raised before any register call, so no section can have been started.
    rulixRaiseError(self, "registration rule error");
}

// Registers a language without voices or phonemes, which lets a test compare the complete file.
// Any result but 0 from registerLanguage is turned into 94, so the failure reaches unixRegister.
int languageOnly(Rulix_This_Struct *self, int16_t language) {
    VarStruct v[6] = {};
    // Language, dialect 0, version 5 and 1, then 1 and 0, which come out as Version=5.1 and
    // Concatenative=1.0.
    const int16_t values[6] = {language, 0, 5, 1, 1, 0};
    for (int i = 0; i < 6; i++) {
        v[i].kind = VK_SHORT;
        v[i].sval = values[i];
    }
    return registerLanguage(self, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 0 ? 0 : 94;
}

// The table is zeroed and given just the one entry, so the error raised there is what makes the
// call fail. The missing file shows that nothing was written before it.
TEST(Registration, RuleErrorBeforeWritingFails) {
    TempDir d;
    EngineEntryProcs procs{};
    procs.register_languages = raisesBeforeWriting;
    EXPECT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), &procs), -1);
    EXPECT_EQ(readFile(d.ini()), "<none>");
    // No registration procedure at all is a failure too.
    EXPECT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), nullptr), -1);
}

// Of the four languages tried, 6 and 11 get 0x33f, while 7 and 12 get 0x3f.
TEST(Registration, CallbackFlagByLanguage) {
    struct Case {
        // A plain function pointer, so the lambdas can capture nothing and each has its language
        // number written in.
        RuleProcedure proc;
        const char *expect;
    };
    const Case cases[] = {
        {[](Rulix_This_Struct *s) { return languageOnly(s, 6); },
         "[6.0]\nPath=m.so\nVersion=5.1\nConcatenative=1.0\nCallbackFlag=0x33f\n"},
        {[](Rulix_This_Struct *s) { return languageOnly(s, 7); },
         "[7.0]\nPath=m.so\nVersion=5.1\nConcatenative=1.0\nCallbackFlag=0x3f\n"},
        {[](Rulix_This_Struct *s) { return languageOnly(s, 11); },
         "[11.0]\nPath=m.so\nVersion=5.1\nConcatenative=1.0\nCallbackFlag=0x33f\n"},
        {[](Rulix_This_Struct *s) { return languageOnly(s, 12); },
         "[12.0]\nPath=m.so\nVersion=5.1\nConcatenative=1.0\nCallbackFlag=0x3f\n"},
    };
    for (const Case &c : cases) {
        // A new directory per case, because the comparison is with the whole file and an earlier
        // section would spoil it.
        TempDir d;
        EngineEntryProcs procs{};
        procs.register_languages = c.proc;
        EXPECT_EQ(unixRegister("m.so", d.path.c_str(), &procs), 0);
        EXPECT_EQ(readFile(d.ini()), c.expect);
    }
}

// Runs the constants procedure in a real instance and reads the globals back. It checks the stored
// order, where head size 86 is fifth, and not the order of a written voice line, where it is
// second.
TEST(Registration, VoiceGroupsAreSetInTheirStoredOrder) {
    Rulix_This_Struct *rx = rulix_new();
    ASSERT_NE(rx, nullptr);
    engsynStart(rx);  // the run time is set up whatever the start procedure does
    // The procedure goes through the engine's entry call, as it needs a running instance behind
    // it.
    EXPECT_EQ(engineRunEntry(rx, set_voice_param_constants), 0);
    RuleGlobals *g = ruleGlobals(rx);
    // vocal tract, pitch baseline, speed, volume, head size, fluctuation,
    // roughness, breathiness
    const int16_t four[8] = {0, 56, 50, 93, 86, 47, 0, 0};
    for (int i = 0; i < 8; i++) EXPECT_EQ(g->voice_group_4[i].sval, four[i]) << i;
    const int16_t zembrel[4] = {80, 50, 92, 30};
    for (int i = 0; i < 4; i++) EXPECT_EQ(g->zembrel_voice_group[i].sval, zembrel[i]) << i;
    rulix_delete(rx);
}

}  // namespace

namespace {

// Success is 1 here, while unixRegister reports 0. The heading is searched for and the file not
// compared whole, so the check holds whether the file is left without the section or is gone.
TEST(Registration, UnregisterDeletesTheSection) {
    TempDir d;
    ASSERT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), moduleEntryProcs()), 0);
    EXPECT_EQ(unreg(d.path.c_str(), moduleEntryProcs()), 1);
    EXPECT_EQ(readFile(d.ini()).find("[6.0]"), std::string::npos) << readFile(d.ini());
    // From then on a registration only learns the language.
    EXPECT_EQ(unixRegister("/opt/ulx/mandarin.so", d.path.c_str(), moduleEntryProcs()), 0);
    EXPECT_EQ(readFile(d.ini()).find("[6.0]"), std::string::npos);
}

}  // namespace
