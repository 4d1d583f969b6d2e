// jotcfg: golden command-line cases.
#include "tooltest.h"

#include <vukdev/inifile.h>

namespace {

using tooltest::Case;
using tooltest::kDirectory;
using tooltest::kNoFile;
using tooltest::kSame;

// Each row of ArgumentErrors expects this text in full on standard output, blanks included: one
// stands before the line break of the first example and another after the closing quotes of the
// note. A change to the tool's help text has to be made here too.
const std::string kUsage =
    "Usage: jotcfg -d\n"
    "       jotcfg [-f <filter>] [-l <level>] [-p <path>] [-c <comps>] [-i <ini>]\n"
    "where:\n"
    "  -d displays current settings (any other options will be ignored)\n"
    "  -f <filter> is the filter mask:\n"
    "     D = Data and Time (Default)  |  F = Function/Method name (Default)\n"
    "     P = Process ID               |  I = Source file name\n"
    "     T = Thread ID                |  L = Source Line number\n"
    "     C = Component name (Default) |\n"
    "  -l <level> is the logging level:\n"
    "     0 = No logging               |  3 = Trace + Warning + Error\n"
    "     1 = Error only (Default)     |  4 = Debug + Trace + Warning + Error\n"
    "     2 = Warning + Error          |\n"
    "  -p <path> fully qualified (absolute) path to the desired location of tts.log.\n"
    "  -c <comps> is a list of components and levels to be logged.\n"
    "  -i <ini> is the path to ULXINI file (not used on Windows platforms)\n"
    "  Examples:\n"
    "    jotcfg -p /var/opt/NUV/vorlix/log \n"
    "    jotcfg -l 2 -f DCF\n"
    "    jotcfg -c ulx:4,cmm:2,zem:2\n"
    "  Note: to reset filter (-f) or component (-c) to undefined.  Specify: \"\" \n";

// A starting file with a single key, so that a row can show either an existing key being replaced
// (-l 4 gives LogLevel=4) or a new one being added behind it (-c ulx:4 adds LogComp=ulx:4 below
// LogLevel=1).
const std::string kLi = "[LanguageIndependent]\nLogLevel=1\n";
// A starting file with all four keys set, so that a row can show that changing one leaves the
// others and their order alone: an empty -f turns LogFilter=DCF into LogFilter= and nothing else.
const std::string kFull =
    "[LanguageIndependent]\nLogPath=/var/log\nLogLevel=2\nLogFilter=DCF\nLogComp=ulx:4\n";

// Builds file text from key lines, and each line must bring its own line break. li("LogLevel=1\n")
// is the same text as kLi.
std::string li(const std::string &lines) {
    return "[LanguageIndependent]\n" + lines;
}

// The error for a relative path, the same for -p and -i. The path appears as it was typed: "rel/x"
// gives "Error: invalid path: rel/x", then the hint, then an empty line.
std::string badPath(const std::string &p) {
    return "Error: invalid path: " + p + "\nPath must be fully qualified (absolute).\n\n";
}

// The message for a ulx.ini that cannot be written. The directory is expected as it was given,
// with no slash tidied away: "$D/" gives "$D//ulx.ini.", where the last dot ends the sentence and
// is not part of the name.
std::string writeFailed(const std::string &dir) {
    return "Error: unable to update TTS configuration file.\n"
           "       Check permissions of file " +
           dir + "/ulx.ini.\n";
}

// Runs a row that needs nothing beyond its own fields. A case that needs something else in the
// directory calls tooltest::check itself with a function as third argument, as WriteFailures does.
void run(const Case &c) {
    tooltest::check(TOOL_PATH, c);
}

// Command lines that are refused, with status 255. The unchanged file is part of the point: "-i $D
// -l 2 -f" holds a valid level before the faulty -f, yet LogLevel must still be 1 afterwards.
TEST(Jotcfg, ArgumentErrors) {
    // A row holds its name, the arguments, the environment, ulx.ini before and after the run,
    // standard output, standard error and the exit status. $D stands for the directory of the
    // case. The components "ulx" are refused here, while "x" and an empty list are accepted in
    // Writes, so a change to that check must keep both sides.
    const Case cases[] = {
        {"no argument: usage only", {}, {}, kLi, kSame, kUsage, "", 255},
        {"level of two characters",
         {"-l", "10", "-i", "$D"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: invalid level: 10\n",
         255},
        {"level letter",
         {"-lx", "-i", "$D"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: invalid level: x\n",
         255},
        {"empty level",
         {"-l", "", "-i", "$D"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: invalid level: \n",
         255},
        {"components ulx",
         {"-c", "ulx", "-i", "$D"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: invalid components list: ulx\n",
         255},
        {"relative log path",
         {"-p", "rel/x", "-i", "$D"},
         {},
         kLi,
         kSame,
         kUsage,
         badPath("rel/x"),
         255},
        {"relative ini path",
         {"-l", "2", "-i", "rel"},
         {},
         kLi,
         kSame,
         kUsage,
         badPath("rel"),
         255},
        {"not an option",
         {"-l", "2", "x"},
         {},
         kLi,
         kSame,
         kUsage,
         "ERROR: invalid parameter: x\n\n",
         255},
        {"unknown letter",
         {"-z2"},
         {},
         kLi,
         kSame,
         kUsage,
         "ERROR: invalid parameter: -z2\n\n",
         255},
        {"dash alone", {"-"}, {}, kLi, kSame, kUsage, "ERROR: invalid parameter: -\n\n", 255},
        {"text after -d",
         {"-dx"},
         {},
         kLi,
         kSame,
         kUsage,
         "ERROR: invalid character after -d.n",
         255},
        {"missing -l value",
         {"-l"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: missing parameter after -l.\n",
         255},
        {"missing -c value",
         {"-c"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: missing parameter after -c.\n",
         255},
        {"missing -i value",
         {"-i"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: missing parameter after -i.\n",
         255},
        {"missing -p value",
         {"-l", "2", "-p"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: missing parameter after -p.\n",
         255},
        {"-d with an invalid other option fails first",
         {"-d", "-l", "10"},
         {{"ULXINI", "$D/ulx.ini"}},
         kFull,
         kSame,
         kUsage,
         "Error: invalid level: 10\n",
         255},
        // -f as the last argument has no value: nothing of the run is written.
        {"-f without value",
         {"-i", "$D", "-l", "2", "-f"},
         {},
         kLi,
         kSame,
         kUsage,
         "Error: no filter value specified.\n",
         255},
    };
    for (const Case &c : cases) run(c);
}

// Runs that end with status 0, including those that only display or have nothing to write. A value
// may be attached or separate, and the last one counts: "-l 2 -l4" leaves LogLevel=4. -i takes
// either the directory or ulx.ini inside it.
TEST(Jotcfg, Writes) {
    // New keys are added in the order LogPath, LogLevel, LogFilter, LogComp, whatever the order of
    // the options; the row with -c, -f, -l, -p on an empty file shows it. An empty string as the
    // starting file means an existing empty file, kNoFile means none. Clearing keeps the key with
    // an empty value, and -d reports such a key as "Not defined."
    const Case cases[] = {
        {"components with a colon",
         {"-c", "ulx:4", "-i", "$D"},
         {},
         kLi,
         li("LogLevel=1\nLogComp=ulx:4\n"),
         "",
         "",
         0},
        {"one-character components",
         {"-cx", "-i$D"},
         {},
         kLi,
         li("LogLevel=1\nLogComp=x\n"),
         "",
         "",
         0},
        {"empty filter clears the setting",
         {"-f", "", "-i", "$D"},
         {},
         kFull,
         li("LogPath=/var/log\nLogLevel=2\nLogFilter=\nLogComp=ulx:4\n"),
         "",
         "",
         0},
        {"empty components clear the setting",
         {"-c", "", "-i", "$D/ulx.ini"},
         {},
         kFull,
         li("LogPath=/var/log\nLogLevel=2\nLogFilter=DCF\nLogComp=\n"),
         "",
         "",
         0},
        {"all four, in the order of the keys",
         {"-c", "ulx:4,cmm:2", "-f", "DCF", "-l", "3", "-p", "/tmp"},
         {{"ULXINI", "$D/ulx.ini"}},
         "",
         li("LogPath=/tmp\nLogLevel=3\nLogFilter=DCF\nLogComp=ulx:4,cmm:2\n"),
         "",
         "",
         0},
        {"later option replaces the earlier one",
         {"-l", "2", "-l4", "-i", "$D"},
         {},
         kLi,
         li("LogLevel=4\n"),
         "",
         "",
         0},
        {"log path that does not exist: warnings, written",
         {"-p", "$D/no/log", "-i", "$D"},
         {},
         kNoFile,
         li("LogPath=$D/no/log\n"),
         "",
         "Warning: directory and/or file '$D/no/log' does not exist.\n"
         "Create the directory before using or respecify.\n",
         0},
        {"file in an existing directory",
         {"-l", "0", "-i", "$D/ulx.ini"},
         {},
         kNoFile,
         li("LogLevel=0\n"),
         "",
         "",
         0},
        {"ULXINI's directory",
         {"-l", "4"},
         {{"ULXINI", "$D/ulx.ini"}},
         kLi,
         li("LogLevel=4\n"),
         "",
         "",
         0},
        {"-d only displays",
         {"-l", "4", "-d"},
         {{"ULXINI", "$D/ulx.ini"}},
         kFull,
         kSame,
         "LogPath \t: /var/log\nLogLevel \t: 2\nLogFilter \t: DCF\nLogComp \t: ulx:4\n",
         "",
         0},
        {"-d shows what is not defined",
         {"-d"},
         {{"ULXINI", "$D/ulx.ini"}},
         li("LogFilter=\n"),
         kSame,
         "LogPath \t: Not defined.\nLogLevel \t: Not defined.\nLogFilter \t: Not defined.\n"
         "LogComp \t: Not defined.\n",
         "",
         0},
        // -d reads what the library reads: ./ulx.ini here, not -i.
        {"-d by the library's lookup",
         {"-d", "-i", "/nowhere"},
         {},
         kFull,
         kSame,
         "LogPath \t: /var/log\nLogLevel \t: 2\nLogFilter \t: DCF\nLogComp \t: ulx:4\n",
         "",
         0},
        {"nothing to write", {"-i", "$D"}, {}, kNoFile, kNoFile, "", "", 0},
    };
    for (const Case &c : cases) run(c);
}

// Failures that come after the arguments have been accepted. Standard output is therefore empty,
// without the usage text, and only the message and status 255 tell of the failure.
TEST(Jotcfg, WriteFailures) {
    // In the first row a directory sits where ulx.ini belongs and must still be there afterwards.
    // In the second, $D/no/such does not exist, so x cannot be a file in an existing directory,
    // and the message takes the whole path as the directory: $D/no/such/x/ulx.ini.
    const Case cases[] = {
        {"ulx.ini is a directory",
         {"-l", "2", "-c", "ulx:4", "-i", "$D"},
         {},
         kDirectory,
         kDirectory,
         "",
         writeFailed("$D"),
         255},
        {"location neither a directory nor a file in one",
         {"-l", "2", "-i", "$D/no/such/x"},
         {},
         kLi,
         kSame,
         "",
         writeFailed("$D/no/such/x"),
         255},
    };
    for (const Case &c : cases) run(c);
    // The second key cannot be written either when the rewrite fails: the
    // run leaves none of its keys.
    Case c = {"rewrite fails: none of the run's keys",
              {"-l", "2", "-f", "DT", "-i", "$D/"},
              {},
              kFull,
              kSame,
              "",
              writeFailed("$D/"),
              255};
    // A directory named ulx.ini.bak blocks the backup, so the rewrite fails although ulx.ini
    // itself is an ordinary file. kFull already has LogLevel=2, so LogFilter is the key that would
    // reveal a partial write: it must stay DCF and not become DT.
    tooltest::check(
        TOOL_PATH, c, [](const std::string &dir) { mkdir((dir + "/ulx.ini.bak").c_str(), 0755); });
}

// Covers a write with no -i and no usable ULXINI. The ulx.ini of the case must stay as it is: a
// write does not fall back to ./ulx.ini, although -d reads it.
TEST(Jotcfg, FixedDirectory) {
    struct stat st;
    // If the directory existed, the run could change the configuration of the machine and would
    // not give the expected error, so this check has to come before the run.
    if (stat(ULX_CONFIG_DIR, &st) == 0) GTEST_SKIP() << "the fixed directory exists here";
    // ULXINI naming no file: the fixed directory, which is missing here.
    Case c = {"fixed directory missing",
              {"-l", "2"},
              {{"ULXINI", "$D/missing.ini"}},
              kLi,
              kSame,
              "",
              writeFailed(ULX_CONFIG_DIR),
              255};
    run(c);
}

}  // namespace
