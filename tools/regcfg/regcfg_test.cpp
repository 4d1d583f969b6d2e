// regcfg: golden command-line cases with test libraries of its own.
#include "tooltest.h"

#include <libgen.h>

namespace {

using tooltest::Case;
using tooltest::kNoFile;
using tooltest::kSame;

const std::string kVerify = "Error! please verify path, and filename...\n";

void copyFile(const std::string &from, const std::string &to) {
    fd::writeFile(to, fd::readFile(from));
}

// $D/lib/m.so (registers), $D/lib/noreg.so (no UnixReg), $D/_m.so (a
// name rel2AbsPath cannot resolve), $D/bad.so (no library at all).
void modules(const std::string &dir) {
    mkdir((dir + "/lib").c_str(), 0755);
    copyFile(REGMOD_PATH, dir + "/lib/m.so");
    copyFile(REGNOREG_PATH, dir + "/lib/noreg.so");
    copyFile(REGMOD_PATH, dir + "/_m.so");
    fd::writeFile(dir + "/bad.so", std::string(100, 'x'));
}

TEST(Regcfg, Cases) {
    const std::string registered = "[Test]\nPath=$D/lib/m.so\nDirectory=$D\n";
    const Case cases[] = {
        {"no argument: usage with the program's name",
         {},
         {},
         kNoFile,
         kNoFile,
         "Usage: " TOOL_PATH " <absolute path of shared object> <path to ini>\n",
         "",
         255},
        {"relative path reaches UnixReg made absolute",
         {"lib/m.so"},
         {},
         kNoFile,
         registered,
         "",
         "",
         0},
        {"dot path", {"./lib/m.so"}, {{"REGMOD_RESULT", "0"}}, kNoFile, registered, "", "", 0},
        {"parent path and a directory argument",
         {"../lib/m.so", "$D", "ignored"},
         {},
         kNoFile,
         registered,
         "",
         "",
         0,
         "sub"},
        {"absolute path",
         {"$D/lib/m.so"},
         {},
         "[1.0]\nA=1\n",
         "[1.0]\nA=1\n\n" + registered,
         "",
         "",
         0},
        {"UnixReg's result 1 stays 1",
         {"lib/m.so"},
         {{"REGMOD_RESULT", "1"}},
         kNoFile,
         registered,
         "",
         "",
         1},
        {"UnixReg's result -1",
         {"lib/m.so"},
         {{"REGMOD_RESULT", "-1"}},
         kNoFile,
         registered,
         "",
         "",
         255},
        {"UnixReg's result 7",
         {"lib/m.so"},
         {{"REGMOD_RESULT", "7"}},
         kNoFile,
         registered,
         "",
         "",
         7},
        {"missing file", {"lib/none.so"}, {}, kNoFile, kNoFile, kVerify, "", 255},
        {"name rel2AbsPath cannot resolve", {"_m.so"}, {}, kNoFile, kNoFile, kVerify, "", 255},
        {"library without UnixReg: silent", {"lib/noreg.so"}, {}, kNoFile, kNoFile, "", "", 255},
        {"not a library",
         {"bad.so"},
         {},
         kNoFile,
         kNoFile,
         "Language Library not opened: $D/bad.so: invalid ELF header\n",
         "",
         255},
    };
    for (const Case &c : cases) tooltest::check(TOOL_PATH, c, modules);
}

// A name that is no file here is refused before anything is loaded, even
// where the loader's search path holds a library of that name.
TEST(Regcfg, NothingLoadedForAMissingFile) {
    fd::TempDir marks;
    std::string libDir = REGMOD_PATH, libName = REGMOD_PATH;
    libDir = dirname(&libDir[0]);
    libName = basename(&libName[0]);
    const std::string mark = marks / "loaded";
    Case c = {"name in the loader's search path",
              {libName},
              {{"LD_LIBRARY_PATH", libDir}, {"REGMOD_MARK", mark}},
              kNoFile,
              kNoFile,
              kVerify,
              "",
              255};
    tooltest::check(TOOL_PATH, c, modules);
    EXPECT_FALSE(fd::exists(mark)) << "the module was loaded";
    // The mark does show a load.
    c.what = "the same library by its path";
    c.args = {libDir + "/" + libName, "$D"};
    c.after = "[Test]\nPath=" + libDir + "/" + libName + "\nDirectory=$D\n";
    c.out = "";
    c.status = 0;
    tooltest::check(TOOL_PATH, c, modules);
    EXPECT_TRUE(fd::exists(mark));
}

// A bare name is the file in the current directory, the one UnixReg is
// given, not a library of that name in the loader's search path (here
// one without UnixReg).
TEST(Regcfg, BareNameLoadsTheFileNamed) {
    fd::TempDir search;
    copyFile(REGNOREG_PATH, search / "m.so");
    Case c = {"bare name",
              {"m.so"},
              {{"LD_LIBRARY_PATH", search.path()}},
              kNoFile,
              "[Test]\nPath=$D/m.so\nDirectory=$D\n",
              "",
              "",
              0};
    tooltest::check(TOOL_PATH, c, [](const std::string &dir) {
        modules(dir);
        copyFile(REGMOD_PATH, dir + "/m.so");
    });
}

}  // namespace
