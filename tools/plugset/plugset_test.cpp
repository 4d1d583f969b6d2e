// plugset: golden command-line cases.
#include "tooltest.h"

#include <vukdev/inifile.h>

namespace {

using tooltest::Case;
using tooltest::kDirectory;
using tooltest::kNoFile;
using tooltest::kSame;

// The same text as usage() in plugset.cpp prints, spelling and trailing blanks included, joined
// into one string. The two must be changed together. It is expected on standard output because
// usage() uses printf.
const std::string kUsage =
    "Usage:\n\n"
    "plugset [-ul] /filter:[filterNum] /path:[filterPath] /autoload:[y/n] /lang:[lang] "
    "/name:[filterDescription] /ULXINI:[IniPath] \n"
    "\n"
    "\t-u\t\tDisable specified filter\n"
    "\t-l\t\tDisplay statistics about specified filter\n"
    "\tfilter\t\tFilter number\n"
    "\tpath\t\tFully qualified filename of filter\n"
    "\tautoload\tFilter is automatically loaded when language selected\n"
    "\t\t\tValid values are:\n"
    "\t\t\t\tn   Filter is not automatically loaded\n"
    "\t\t\t\ty   Filter is automatically loaded\n"
    "\tlang\t\tLanguage/Dialect for the filter\n"
    "\tname\t\tMeaningful description of filter\n"
    "\tULXINI\t\tPath to ULXINI file (not used on Windows platforms)\n"
    "\t\t\tULXINI environment variable used on other platforms \n"
    "\t\t\tif ommitted\n"
    "\n"
    "NOTE: If -u is specified, only the language, filter and INI file may be specified\n"
    "Specify /lang:all to register a language independent filter\n";

// main prints this error with printf and then calls usage(), so both arrive on standard output in
// this order. The definition has to stay below kUsage: strings in one file are constructed in
// order of definition, and above it this would read one not yet constructed.
const std::string kNoLang = "Error:  A language/dialect must be specified.\n" + kUsage;
const std::string kWriteFailed = "Error: unable to update TTS configuration file.\n";
// main prints this warning and carries on, so it can stand in front of a later error, as in the
// row with /autoload:y and no filter.
const std::string kWarnFilter0 = "Warning: The filter number will default to 0.\n";

const std::string kLi = "[LanguageIndependent]\nLogLevel=1\n";
// Filter 1 is registered here while autoLoadFilter names 2. Displaying filter 1 thus finds a path
// and a name but must still report that it is not auto-loaded.
const std::string kFilter6 = "[6.0]\nPath_Filter1=/m/f.so\nDesc_Filter1=SSML\nautoLoadFilter=2\n";
// main accepts ULXINI only if stat finds the file, but takes /ULXINI: unchecked. Rows that start
// from kNoFile and are meant to succeed therefore pass /ULXINI:; with this environment they would
// end in "was not found".
const std::map<std::string, std::string> kEnv = {{"ULXINI", "$D/ulx.ini"}};

void run(const Case &c) {
    tooltest::check(TOOL_PATH, c);
}

// main checks the number of arguments, their form, the language, the filter number, the missing
// path and then autoload. The first failure ends the run before a configuration file is looked up,
// so ulx.ini stays the same. The expected 255 is the low eight bits of main's -1.
TEST(Plugset, ArgumentsAndWrites) {
    // argc counts the program name, so seven arguments make 8, which is over the limit of 7, while
    // the six of the "later option" row pass. New keys follow the order in which update() queues
    // them, autoLoadFilter, description, path, so Desc_Filter2 stands before Path_Filter2 although
    // /path: came first. Among the languages, 256.0 fails the limit v < 256, 06.0 has a leading
    // zero, and "6", "All" and the empty text have no dot.
    const Case cases[] = {
        {"no argument: usage, 0", {}, kEnv, kLi, kSame, kUsage, "", 0},
        {"seven arguments: usage before any check",
         {"-u", "-l", "/lang:6.0", "/filter:1", "/path:/x", "/name:n", "/autoload:y"},
         kEnv,
         kLi,
         kSame,
         kUsage,
         "",
         255},
        {"unknown argument", {"/lang:6.0", "-L"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"prefix is case-sensitive", {"/LANG:6.0"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"path without filter: warning, Path_Filter0",
         {"/lang:6.0", "/path:/m/f.so", "/ULXINI:$D/ulx.ini"},
         {},
         kLi,
         kLi + "\n[6.0]\nPath_Filter0=/m/f.so\n",
         kWarnFilter0,
         "",
         0},
        {"all: filter 2 with path and name in LanguageIndependent",
         {"/lang:all", "/filter:2", "/path:/m/ssml.so", "/name:SSML filter"},
         kEnv,
         kLi + "\n[6.0]\nPath_Filter1=/m/f.so\n",
         "[LanguageIndependent]\nLogLevel=1\nDesc_Filter2=SSML filter\n"
         "Path_Filter2=/m/ssml.so\n\n[6.0]\nPath_Filter1=/m/f.so\n",
         "",
         "",
         0},
        {"value is everything after the first colon",
         {"/lang:6.0", "/filter:3", "/path:/m/a:b.so", "/name:x:y", "/ULXINI:$D/ulx.ini"},
         {},
         kNoFile,
         "[6.0]\nDesc_Filter3=x:y\nPath_Filter3=/m/a:b.so\n",
         "",
         "",
         0},
        {"later option replaces the earlier one",
         {"/lang:1.0", "/filter:1", "/path:/a", "/lang:6.0", "/path:/b", "/ULXINI:$D/ulx.ini"},
         {},
         kNoFile,
         "[6.0]\nPath_Filter1=/b\n",
         "",
         "",
         0},
        {"autoload Y refused",
         {"/lang:6.0", "/filter:1", "/path:/m/f.so", "/autoload:Y"},
         kEnv,
         kLi,
         kSame,
         "Error: szAutoLoad can have values of 'y' or 'n' only.\n" + kUsage,
         "",
         255},
        {"autoload without filter",
         {"/lang:6.0", "/path:/m/f.so", "/autoload:y"},
         kEnv,
         kLi,
         kSame,
         kWarnFilter0 + "Error: A filter number must be provided if autoload specified.\n" + kUsage,
         "",
         255},
        {"filter 01 autoload y writes the text itself",
         {"/lang:6.0", "/filter:01", "/path:/m/f.so", "/autoload:y", "/ULXINI:$D/ulx.ini"},
         {},
         kNoFile,
         "[6.0]\nautoLoadFilter=01\nPath_Filter01=/m/f.so\n",
         "",
         "",
         0},
        {"autoload n empties autoLoadFilter",
         {"/lang:6.0", "/filter:1", "/path:/m/g.so", "/autoload:n"},
         kEnv,
         kFilter6,
         "[6.0]\nPath_Filter1=/m/g.so\nDesc_Filter1=SSML\nautoLoadFilter=\n",
         "",
         "",
         0},
        {"filter without path",
         {"/lang:6.0", "/filter:1"},
         kEnv,
         kLi,
         kSame,
         "Error: A filter path must be specified.\n" + kUsage,
         "",
         255},
        {"no language", {"/filter:1", "/path:/m/f.so"}, kEnv, kLi, kSame, kNoLang, "", 255},
        {"language without dialect", {"/lang:6", "/path:/x"}, kEnv, kLi, kSame, kNoLang, "", 255},
        {"language 256", {"/lang:256.0", "/path:/x"}, kEnv, kLi, kSame, kNoLang, "", 255},
        {"language with leading zero",
         {"/lang:06.0", "/path:/x"},
         kEnv,
         kLi,
         kSame,
         kNoLang,
         "",
         255},
        {"language All", {"/lang:All", "/path:/x"}, kEnv, kLi, kSame, kNoLang, "", 255},
        {"empty language", {"/lang:", "/path:/x"}, kEnv, kLi, kSame, kNoLang, "", 255},
        {"filter x", {"/lang:6.0", "/filter:x", "/path:/x"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"empty filter", {"/lang:6.0", "/filter:", "/path:/x"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"filter 1a", {"/lang:6.0", "/filter:1a", "/path:/x"}, kEnv, kLi, kSame, kUsage, "", 255},
        {"INI path without a slash: the current directory",
         {"/lang:6.0", "/filter:1", "/path:/m/f.so", "/ULXINI:ulx.ini"},
         {},
         kLi,
         kLi + "\n[6.0]\nPath_Filter1=/m/f.so\n",
         "",
         "",
         0},
        {"write failure: message, 255, nothing written",
         {"/lang:6.0", "/filter:1", "/path:/m/f.so", "/ULXINI:$D/ulx.ini"},
         {},
         kDirectory,
         kDirectory,
         "",
         kWriteFailed,
         255},
    };
    for (const Case &c : cases) run(c);
}

// update() commits the change before it displays, so -ul shows the state after disabling. A
// deleted key keeps its name with an empty value, and display() then reports the path as not
// installed.
TEST(Plugset, DisableAndDisplay) {
    // In the first row readNumber turns both "01" and "1" into 1, so the filter counts as
    // auto-loaded, but the path is looked up by the text Path_Filter1 and only Path_Filter01
    // exists. Without /filter: the number is "0". The last line ends in a line break only when no
    // autoLoadFilter value is found. For a missing section nothing is queued, so the commit
    // succeeds and neither changes nor creates a file.
    const Case cases[] = {
        {"display compares numerically, path of filter 1 not installed",
         {"-l", "/lang:6.0", "/filter:1"},
         kEnv,
         "[6.0]\nautoLoadFilter=01\nPath_Filter01=/m/f.so\n",
         kSame,
         "Filter:\t1\nPath:\tnot installed\nFilter is auto-loaded.",
         "",
         0},
        {"display with description, autoload of another filter",
         {"/lang:6.0", "-l", "/filter:1"},
         kEnv,
         kFilter6,
         kSame,
         "Filter:\t1\nPath:\t/m/f.so\nFilter:\t1\nName:\tSSML\nFilter is not auto-loaded.",
         "",
         0},
        {"display without autoLoadFilter",
         {"-l", "/lang:all"},
         kEnv,
         kLi,
         kSame,
         "Filter:\t0\nPath:\tnot installed\nFilter is not auto-loaded.\n",
         "",
         0},
        {"disable empties the three keys, autoLoadFilter naming another filter",
         {"-u", "/lang:6.0", "/filter:1"},
         kEnv,
         kFilter6 + "Path_Filter2=/m/g.so\n",
         "[6.0]\nPath_Filter1=\nDesc_Filter1=\nautoLoadFilter=\nPath_Filter2=/m/g.so\n",
         "",
         "",
         0},
        {"disable and display",
         {"-ul", "/lang:6.0", "/filter:1"},
         kEnv,
         kFilter6,
         "[6.0]\nPath_Filter1=\nDesc_Filter1=\nautoLoadFilter=\n",
         "Filter:\t1\nPath:\tnot installed\nFilter is not auto-loaded.\n",
         "",
         0},
        {"disable of a missing section leaves the file untouched",
         {"-lu", "/lang:6.0", "/filter:1"},
         kEnv,
         kLi,
         kSame,
         "Filter:\t1\nPath:\tnot installed\nFilter is not auto-loaded.\n",
         "",
         0},
        {"disable of a missing file creates none",
         {"-u", "/lang:6.0", "/filter:1", "/ULXINI:$D/ulx.ini"},
         {},
         kNoFile,
         kNoFile,
         "",
         "",
         0},
        {"disable fails to write",
         {"-u", "/lang:6.0", "/filter:1"},
         kEnv,
         kFilter6,
         kSame,
         "",
         kWriteFailed,
         255},
    };
    // The condition i + 1 < count stops before the last row, which is run separately below with
    // the backup blocked. That row must stay last: a new one added after it would get the blocked
    // backup, and the failure row would run without it.
    for (size_t i = 0; i + 1 < sizeof cases / sizeof cases[0]; ++i) run(cases[i]);
    // A read-only ulx.ini.bak stand-in cannot be made as root; a backup
    // that cannot be written (a directory in its place) fails the rewrite.
    tooltest::check(TOOL_PATH,
                    cases[sizeof cases / sizeof cases[0] - 1],
                    [](const std::string &dir) { mkdir((dir + "/ulx.ini.bak").c_str(), 0755); });
}

// After a write with /ULXINI:, -l reports that file, not the one the
// library's own lookup would find (here ./ulx.ini in the current
// directory, and ULXINI).
TEST(Plugset, DisplayShowsTheFileWritten) {
    // A decoy with the same section and key as the right file. If display() read it, the output
    // would show /wrong.so, which cannot be mistaken for a filter that is not installed.
    const std::string wrong = "[6.0]\nPath_Filter1=/wrong.so\n";
    // Creates the subdirectory first, since the decoy is written into it. The text is captured by
    // reference, so it must outlive both checks below.
    auto other = [&](const std::string &dir) {
        mkdir((dir + "/sub").c_str(), 0755);
        fd::writeFile(dir + "/sub/ulx.ini", wrong);
    };
    // The last field, "sub", is the working directory of the run. Both ./ulx.ini and ULXINI then
    // lead to the decoy, and only /ULXINI:, which main prefers to the environment, leads to
    // $D/ulx.ini.
    Case c = {"written file shown",
              {"/lang:6.0", "/filter:1", "/path:/right.so", "-l", "/ULXINI:$D/ulx.ini"},
              {{"ULXINI", "$D/sub/ulx.ini"}},
              kLi,
              kLi + "\n[6.0]\nPath_Filter1=/right.so\n",
              "Filter:\t1\nPath:\t/right.so\nFilter is not auto-loaded.\n",
              "",
              0,
              "sub"};
    tooltest::check(TOOL_PATH, c, other);
    // The second run reuses the starting file, the working directory and the expected texts.
    // Without /ULXINI: main falls back to the environment, which now names $D/ulx.ini, so
    // ./ulx.ini is the remaining decoy.
    c.what = "ULXINI's directory shown, not ./ulx.ini";
    c.args = {"/lang:6.0", "/filter:1", "/path:/right.so", "-l"};
    c.env = kEnv;
    tooltest::check(TOOL_PATH, c, other);
}

// With no /ULXINI: argument, main tries ULXINI and then the fixed path, and takes either only if
// it exists. If both fail, the error goes to standard error without the usage text.
TEST(Plugset, MissingConfigurationFile) {
    // The two macros are string literals joined by the compiler, so the directory has to bring its
    // own trailing slash. If the file existed, main would choose it and try to register the filter
    // there, so the test must be skipped before any run.
    if (fd::exists(ULX_CONFIG_DIR ULX_CONFIG_NAME)) GTEST_SKIP() << "the fixed file exists here";
    const std::string err = "Error: the configuration file, ulx.ini, was not found.\n";
    // The warning about filter 0 is printed while the arguments are checked, before the file is
    // looked up, so the first row expects it although nothing is written. The second row names
    // filter 1 and expects no output besides the error.
    const Case cases[] = {
        {"no ULXINI, no fixed file",
         {"/lang:6.0", "/path:/x"},
         {},
         kNoFile,
         kNoFile,
         kWarnFilter0,
         err,
         255},
        {"ULXINI naming no file (./ulx.ini is not looked at)",
         {"/lang:6.0", "/filter:1", "/path:/x"},
         {{"ULXINI", "$D/missing.ini"}},
         kLi,
         kSame,
         "",
         err,
         255},
    };
    for (const Case &c : cases) run(c);
}

}  // namespace
