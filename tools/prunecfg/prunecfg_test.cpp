// prunecfg: golden command-line cases, run by a build of the program whose
// fixed file lies in the build tree (scratch/ulx.ini, scratch/ pointing at
// each case's own directory).
#include "tooltest.h"

#include <libgen.h>
#include <sys/file.h>

namespace {

using tooltest::Case;
using tooltest::kDirectory;
using tooltest::kNoFile;
using tooltest::kSame;

const std::string kFile = PRUNE_FILE;
// Both messages end with the path and no line feed, as the program prints them, so kFile must
// spell the path exactly as the tested build does.
const std::string kInputFailed = "Unable to open input file:\n" + kFile;
const std::string kOutputFailed = "Unable to open output file:\n" + kFile;

std::string scratchLink() {
    // dirname may write into its argument and return a pointer into it, so it gets a copy, and the
    // result becomes a string before that copy goes away. A file x/scratch/ulx.ini gives
    // x/scratch.
    std::string copy = kFile;
    return dirname(&copy[0]);
}

// The fixed file is shared by every run of the test build: the tests of
// this program, run in parallel processes, take turns.
class FixedFileLock {
public:
    // The lock file lies beside the link, not behind it, because the link moves to another
    // directory with each case while the lock must stay the same file for every process.
    FixedFileLock() : m_fd(open((scratchLink() + ".lock").c_str(), O_RDWR | O_CREAT, 0644)) {
        if (m_fd >= 0) flock(m_fd, LOCK_EX);
    }
    ~FixedFileLock() {
        // Closing the descriptor gives up the lock; the lock file itself stays for the next
        // process.
        if (m_fd >= 0) close(m_fd);
    }

private:
    int m_fd;
};

void pointScratchAt(const std::string &dir) {
    // symlink fails if the name exists, so the old link goes first. The result is ignored because
    // the first case may find no link.
    unlink(scratchLink().c_str());
    ASSERT_EQ(symlink(dir.c_str(), scratchLink().c_str()), 0);
}

void run(const Case &c, const std::function<void(const std::string &)> &more = nullptr) {
    // tooltest::check calls this setup after writing ulx.ini and before it records the inode,
    // mode, owner and backup and starts the program. The link is thus in place in time, and
    // whatever more changes counts as the state before the run.
    tooltest::check(PRUNE_PROGRAM, c, [&](const std::string &dir) {
        pointScratchAt(dir);
        if (more) more(dir);
    });
}

// Spelled out instead of built from kModuleDir, so a change of that constant makes these cases
// fail.
const std::string kLib = "Path=/opt/NUV/vorlix/lib/";
// The closing blank line belongs to the section, since a section reaches to the next header, and
// so it goes or stays with it.
const std::string kSection10 = "[1.0]\n" + kLib + "libother.so\nVoice=1\n\n";
const std::string kSection60 = "[6.0]\n" + kLib + "libmandarin.so\nDesc=m\n\n";

TEST(Prunecfg, Cases) {
    // Declared first and so destroyed last: the lock covers every run and the removal of the link
    // at the end.
    FixedFileLock lock;
    const std::string longName = std::string(84, 'm') + ".so.1";  // 90 characters
    // Each row gives the name, arguments, environment, file before, file after, output, error
    // output and status. In the Path_Cat case Path_Catalog goes because only the prefix counts,
    // XPath_Cat stays because the prefix must begin the line, and the section holding the
    // library's own Path line stays because that module removes no sections.
    const Case cases[] = {
        {"no argument", {}, {}, kSection10, kSame, "ERROR: Missing first parameter\n", "", 1},
        {"only the section holding the pattern goes",
         {"libmandarin.so"},
         {},
         kSection10 + kSection60,
         kSection10,
         "",
         "",
         0},
        {"further arguments are ignored",
         {"libmandarin.so", "x"},
         {},
         kSection60 + kSection10,
         kSection10,
         "",
         "",
         0},
        {"CR LF keeps the section",
         {"libmandarin.so"},
         {},
         "[6.0]\r\n" + kLib + "libmandarin.so\r\nDesc=m\r\n",
         kSame,
         "",
         "",
         0},
        {"trailing spaces keep the section",
         {"libmandarin.so"},
         {},
         "[6.0]\n" + kLib + "libmandarin.so  \n",
         kSame,
         "",
         "",
         0},
        {"the whole line must match",
         {"libmandarin.so"},
         {},
         "[6.0]\n" + kLib + "libmandarin.so.1\n\n[7.0]\n" + kLib + "x/libmandarin.so\n\n[8.0]\n" +
             " " + kLib + "libmandarin.so\n",
         kSame,
         "",
         "",
         0},
        {"Path_Cat lines of every section",
         {"libzembrel.so"},
         {},
         "[LanguageIndependent]\nPath_Cat0=/a\nLogLevel=1\n\n[6.0]\nPath_Cat1=/b\n" + kLib +
             "libzembrel.so\nPath_Catalog=/c\nXPath_Cat=d\n\n",
         "[LanguageIndependent]\nLogLevel=1\n\n[6.0]\n" + kLib + "libzembrel.so\nXPath_Cat=d\n\n",
         "",
         "",
         0},
        {"Path_Cat last line without a line feed",
         {"libzembrel.so"},
         {},
         "[6.0]\nX=1\nPath_Cat9=/z",
         "[6.0]\nX=1\n",
         "",
         "",
         0},
        {"module registered in two sections",
         {"libmandarin.so"},
         {},
         kSection60 + kSection10 + "[6.1]\nDesc=n\n" + kLib + "libmandarin.so\n",
         kSection10,
         "",
         "",
         0},
        {"90-character module name",
         {longName},
         {},
         kSection10 + "[6.0]\n" + kLib + longName + "\n\n[7.0]\nA=" + std::string(300, 'a') + "\n",
         kSection10 + "[7.0]\nA=" + std::string(300, 'a') + "\n",
         "",
         "",
         0},
        {"last line without a line feed stays",
         {"libmandarin.so"},
         {},
         kSection10 + kSection60 + "[7.0]\nC=3",
         kSection10 + "[7.0]\nC=3",
         "",
         "",
         0},
        {"lines before the first header stay",
         {"libmandarin.so"},
         {},
         "x=1\n;note\n\n" + kSection60 + kSection10,
         "x=1\n;note\n\n" + kSection10,
         "",
         "",
         0},
        {"nothing to remove", {"libmandarin.so"}, {}, kSection10, kSame, "", "", 0},
        {"empty file", {"libmandarin.so"}, {}, "", kSame, "", "", 0},
        {"missing file", {"libmandarin.so"}, {}, kNoFile, kNoFile, kInputFailed, "", 1},
        {"ulx.ini is a directory",
         {"libmandarin.so"},
         {},
         kDirectory,
         kDirectory,
         kInputFailed,
         "",
         1},
    };
    for (const Case &c : cases) run(c);

    // Owner and mode stay (checked by the table run); here a file that is
    // not root's and not 0644.
    run({"owner and mode kept",
         {"libmandarin.so"},
         {},
         kSection60 + kSection10,
         kSection10,
         "",
         "",
         0},
        [](const std::string &dir) {
            // The mode is changed before tooltest::check records it, so 0600 is what the file must
            // still have after the rewrite.
            ASSERT_EQ(chmod((dir + "/ulx.ini").c_str(), 0600), 0);
            // Only root can give a file away; for other users the case covers the mode alone.
            if (geteuid() == 0) {
                ASSERT_EQ(chown((dir + "/ulx.ini").c_str(), 65534, 65534), 0);
            }
        });
    // The rewrite fails (the backup cannot be made): the file as it was.
    run({"failed rewrite",
         {"libmandarin.so"},
         {},
         kSection10 + kSection60,
         kSame,
         kOutputFailed,
         "",
         1},
        [](const std::string &dir) { mkdir((dir + "/ulx.ini.bak").c_str(), 0755); });
    // Still under the lock, so this cannot remove a link that another process has just set.
    unlink(scratchLink().c_str());
}

}  // namespace
