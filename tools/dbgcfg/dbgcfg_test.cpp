// dbgcfg: golden command-line cases.
#include "tooltest.h"

#include <vukdev/inifile.h>

namespace {

using tooltest::Case;
using tooltest::kDirectory;
using tooltest::kNoFile;
using tooltest::kSame;

// Character for character what usage() in dbgcfg.cpp prints, so a change to the wording there
// needs the same change here.
const std::string kUsage =
    "Usage:\n\n"
    "dbgcfg level [file] [INI]\n"
    "\n"
    "\tlevel\tTracing level [0 = off, 1 = on]\n"
    "\tfile\tName of trace file\n"
    "\t\tDo not specify trace file if level is 0\n"
    "\tINI\tPath to ULXINI file (not used on Windows platforms)\n"
    "\t\tULXINI environment variable used on other platforms if ommitted\n"
    "\nNOTE: Paths that include spaces much be enclosed in double-quotes.\n"
    "\n";

const std::string kWriteFailed = "Error: unable to update TTS configuration file.\n";
// A file that already holds a key the tool does not write. The cases that switch tracing on expect
// kLi plus the two trace keys, so they also show that LogLevel survives the rewrite and keeps its
// place.
const std::string kLi = "[LanguageIndependent]\nLogLevel=1\n";
const std::string kTracing = "[LanguageIndependent]\nTraceLevel=1\nPath_Trace=/tmp/t.dbg\n";
// Deleting a key is expected to leave its line with an empty value, not to remove the line. The
// same text is expected where the keys were missing beforehand.
const std::string kOff = "[LanguageIndependent]\nTraceLevel=\nPath_Trace=\n";
// The cases that use this pass no INI argument, so a run that gets as far as choosing a file takes
// it from ULXINI.
const std::map<std::string, std::string> kEnv = {{"ULXINI", "$D/ulx.ini"}};

TEST(Dbgcfg, Cases) {
    // The fields are the name, the arguments, the environment, ulx.ini before and after the run,
    // standard output, standard error and the exit status. A failing run shows 255 because main()
    // returns -1 and the system keeps the low eight bits of it.
    const Case cases[] = {
        {"no argument: usage, 0", {}, kEnv, kLi, kSame, kUsage, "", 0},
        {"on with a trace file",
         {"1", "/tmp/t.dbg", "$D/ulx.ini"},
         {},
         kLi,
         kLi + "TraceLevel=1\nPath_Trace=/tmp/t.dbg\n",
         "",
         "",
         0},
        {"leading text after the number",
         {"1abc", "/tmp/t.dbg"},
         kEnv,
         kNoFile,
         kTracing,
         "",
         "",
         0},
        {"ULXINI is not tested for existence",
         {"1", "/tmp/t.dbg"},
         kEnv,
         kNoFile,
         kTracing,
         "",
         "",
         0},
        {"off with INI leaves both keys empty", {"0", "$D/ulx.ini"}, {}, kTracing, kOff, "", "", 0},
        {"off where the keys are missing", {"0"}, kEnv, "[LanguageIndependent]\n", kOff, "", "", 0},
        {"off ignores a trace file",
         {"0", "/tmp/t.dbg", "$D/ulx.ini"},
         {},
         kTracing,
         kOff,
         "",
         "",
         0},
        {"INI without a slash: the current directory",
         {"1", "/tmp/t.dbg", "ulx.ini"},
         {},
         kLi,
         kLi + "TraceLevel=1\nPath_Trace=/tmp/t.dbg\n",
         "",
         "",
         0},
        {"INI of another name: ulx.ini in its directory",
         {"0", "$D/other.ini"},
         {},
         kTracing,
         kOff,
         "",
         "",
         0},
        {"on without a trace file",
         {"1"},
         kEnv,
         kLi,
         kSame,
         "Error: Tracing enabled but no trace file specified.\n" + kUsage,
         "",
         255},
        {"level 2", {"2", "/tmp/t.dbg"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"not a number", {"on", "/tmp/t.dbg"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"empty level", {"", "/tmp/t.dbg"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"negative", {"-1", "/tmp/t.dbg"}, kEnv, kLi, kSame, kUsage, "", 255},
        // 2^32 + 1 would wrap to 1 in a 32-bit int.
        {"over-long number", {"4294967297", "/tmp/t.dbg"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"very long number",
         {std::string(400, '9'), "/tmp/t.dbg"},
         kEnv,
         kLi,
         kSame,
         kUsage,
         "",
         255},
        {"four arguments", {"1", "/tmp/t.dbg", "$D/ulx.ini", "x"}, {}, kLi, kSame, kUsage, "", 255},
        {"write failure",
         {"1", "/tmp/t.dbg", "$D/ulx.ini"},
         {},
         kDirectory,
         kDirectory,
         "",
         kWriteFailed,
         255},
        {"write failure, off", {"0"}, kEnv, kDirectory, kDirectory, "", kWriteFailed, 255},
    };
    for (const Case &c : cases) tooltest::check(TOOL_PATH, c);
    // A rewrite that fails leaves neither key.
    Case c = {
        "rewrite fails", {"1", "/tmp/t.dbg", "$D/ulx.ini"}, {}, kLi, kSame, "", kWriteFailed, 255};
    // With a directory at ulx.ini.bak the rewrite is expected to fail although ulx.ini itself is
    // an ordinary file. kSame then requires that file to be unchanged, with neither TraceLevel nor
    // Path_Trace added.
    tooltest::check(
        TOOL_PATH, c, [](const std::string &dir) { mkdir((dir + "/ulx.ini.bak").c_str(), 0755); });
}

// Covers the last fallback in main(): without an INI argument or ULXINI, the path is the one built
// in from ULX_CONFIG_DIR and ULX_CONFIG_NAME.
TEST(Dbgcfg, FixedFile) {
    struct stat st;
    // The expected write failure rests on this directory being absent. Where it exists, the run
    // could succeed and change the machine's real configuration, so the test is skipped.
    if (stat(ULX_CONFIG_DIR, &st) == 0) GTEST_SKIP() << "the fixed directory exists here";
    Case c = {"no INI, no ULXINI: the fixed file",
              {"1", "/tmp/t.dbg"},
              {},
              kLi,
              kSame,
              "",
              kWriteFailed,
              255};
    tooltest::check(TOOL_PATH, c);
}

}  // namespace
