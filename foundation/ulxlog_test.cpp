// The shared log and the trace, observed through fdlogchild runs: the
// settings are read once per process, so each configuration gets a child
// process with its own ULXINI and working directory.
#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <vukdev/ulxsem.h>
#include "testdata/fd/fdspawn.h"

namespace {

using fd::TempDir;

// A process or thread id as the log prints it ("% 5d").
std::string field5(long id) {
    // The space flag puts a blank before a positive number and the width pads to five: 42 gives "
    // 42" and 12345 gives " 12345". A log line therefore shows two blanks before a five-digit id,
    // one from the separator and one from the field.
    char buf[32];
    snprintf(buf, sizeof buf, "% 5d", (int)id);
    return buf;
}

// ------------------------------------------------------------ settings

struct SettingsCase {
    // Label for SCOPED_TRACE, so that a failure inside the loop names its case.
    const char *name;
    // Settings in Name=value form, passed unchanged to fd::iniText.
    std::vector<std::string> entries;
    // Highest level that any setting asks for. "LogLevel=2" with "sound:4" gives 4, and
    // "sem:4,sem:2" also gives 4 although sem ends at 2, so a later, lower entry does not bring it
    // down again.
    int enabled;
    // Level of a component that has no entry of its own. LogComp leaves it alone: with "sound:4"
    // it stays 2 or 1, whatever LogLevel gave.
    int base;
    // Bit mask of the line's fields. The cases fix D as 0x01, P and T together as 0x06 and all
    // seven letters as 0x7f. The default 0x19 is D plus the bits of C and F, which matches the
    // default header in FieldSelectionTable.
    int filter;
    // Names to look up after the settings are read. In these cases a name finds an entry when one
    // is the start of the other: "sounder" finds "sound", and "sou" finds "soundx". The name sem
    // has a built-in entry at 1, so LogLevel=3 moves ulxdesk to 3 but not sem.
    std::vector<std::pair<std::string, int>> levels;  // component, level
};

// Each case runs one child with "show" and one "level <name>" pair for each component, then
// compares the printed values as text. The list cases show that entries read before a malformed
// one stay in force while the rest of the list is dropped: "aaa:2,bbb:1234567890,ccc:3" keeps aaa
// at 2 and leaves bbb and ccc at the base level 1.
TEST(UlxLogSettings, LevelsFilterAndComponentsFromTheIni) {
    const std::vector<SettingsCase> cases = {
        {"no settings", {}, 1, 1, 0x19, {{"ulxdesk", 1}, {"sem", 1}}},
        {"LogLevel 3", {"LogLevel=3"}, 3, 3, 0x19, {{"ulxdesk", 3}, {"sem", 1}}},
        {"LogLevel 0 is off", {"LogLevel=0"}, 0, 0, 0x19, {{"ulxdesk", 0}}},
        {"LogLevel not a number", {"LogLevel=abc"}, 1, 1, 0x19, {}},
        {"LogLevel 2abc reads 2", {"LogLevel=2abc"}, 2, 2, 0x19, {}},
        {"component raises the enabled level",
         {"LogLevel=2", "LogComp=sound:4"},
         4,
         2,
         0x19,
         {{"sound", 4}, {"sounder", 4}, {"ulxdesk", 2}, {"sem", 1}}},
        {"sem entry is replaced, not added",
         {"LogComp=sem:4,sem:2"},
         4,
         1,
         0x19,
         {{"sem", 2}, {"semaphore", 2}}},
        {"built-in sem entry does not raise the level", {"LogLevel=0"}, 0, 0, 0x19, {{"sem", 1}}},
        {"blanks around names and after levels",
         {"LogComp= sound :3 ,  abc:2 "},
         3,
         1,
         0x19,
         {{"sound", 3}, {"abc", 2}}},
        {"blank after the colon ends the list",
         {"LogComp=sound:3,abc: 2,def:4"},
         3,
         1,
         0x19,
         {{"sound", 3}, {"abc", 1}, {"def", 1}}},
        {"ten digits end the list",
         {"LogComp=aaa:2,bbb:1234567890,ccc:3"},
         2,
         1,
         0x19,
         {{"aaa", 2}, {"bbb", 1}, {"ccc", 1}}},
        {"nine digits are a level",
         {"LogComp=aaa:123456789"},
         123456789,
         1,
         0x19,
         {{"aaa", 123456789}}},
        {"other separator ends the list",
         {"LogComp=sound:4;abc:3"},
         4,
         1,
         0x19,
         {{"sound", 4}, {"abc", 1}}},
        {"no colon ends the list", {"LogComp=sound,abc:3"}, 1, 1, 0x19, {{"sound", 1}, {"abc", 1}}},
        {"digit in a name ends the list", {"LogComp=so1:3"}, 1, 1, 0x19, {{"so1", 1}}},
        {"first of two agreeing entries wins (newest first)",
         {"LogComp=sound:2,soundx:4"},
         4,
         1,
         0x19,
         {{"sou", 4}}},
        {"filter pt", {"LogFilter=pt"}, 1, 1, 0x06, {}},
        {"filter all letters, either case", {"LogFilter=dCpTfIl"}, 1, 1, 0x7f, {}},
        {"filter ignores other characters", {"LogFilter=x-D?"}, 1, 1, 0x01, {}},
        {"filter without letters selects nothing", {"LogFilter=xyz"}, 1, 1, 0x00, {}},
        {"empty filter is absent", {"LogFilter="}, 1, 1, 0x19, {}},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so neither the ini nor a log of the previous case can
        // influence this one.
        TempDir dir;
        fd::writeFile(dir / "ulx.ini", fd::iniText(c.entries));
        // For the first case the arguments become: show, level, ulxdesk, level, sem.
        std::vector<std::string> args = {"show"};
        for (const auto &l : c.levels) {
            args.push_back("level");
            args.push_back(l.first);
        }
        fd::Result r = fd::run(dir.path(), dir / "ulx.ini", args);
        // ASSERT leaves the whole test, so a child that fails here also stops the cases after it;
        // the EXPECT checks below let the loop go on.
        ASSERT_EQ(r.status, 0) << r.err;
        auto v = r.values();
        EXPECT_EQ(v["enabled"], std::to_string(c.enabled));
        EXPECT_EQ(v["base"], std::to_string(c.base));
        // The child prints the mask in decimal: 0x19 is compared as "25" and 0x7f as "127".
        EXPECT_EQ(v["filter"], std::to_string(c.filter));
        for (const auto &l : c.levels)
            EXPECT_EQ(v["level." + l.first], std::to_string(l.second)) << l.first;
    }
}

TEST(UlxLogSettings, FileNameAndSharedNameFollowTheIni) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogPath=/some/where"}));
    auto v = fd::run(dir.path(), dir / "ulx.ini", {"show"}).values();
    EXPECT_EQ(v["file"], "/some/where/tts.log");
    EXPECT_EQ(v["semname"], dir / "ulx.ini");

    // Without LogPath the name is relative: the directory is the one the
    // process is in at its first line.
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogLevel=1"}));
    // The folder must exist before the child starts, because the child itself changes into it.
    mkdir((dir / "sub").c_str(), 0755);
    // The order of the commands matters: show runs before chdir and prints the bare name, then the
    // log line comes after chdir. The file must appear in sub, which proves that the relative name
    // is resolved at the first line and not at start-up.
    fd::Result r = fd::run(dir.path(),
                           dir / "ulx.ini",
                           {"show", "chdir", "sub", "log", "1", "ulx", "f", "s", "1", "1", "here"});
    EXPECT_EQ(r.values()["file"], "tts.log");
    EXPECT_FALSE(fd::exists(dir / "tts.log"));
    EXPECT_NE(fd::readFile(dir / "sub/tts.log").find("here"), std::string::npos);
}

TEST(UlxLogSettings, SharedNameSearchSkipsTheCurrentDirectory) {
    // The folder does hold an ulx.ini, and it is the child's working directory, so a search that
    // looked there would have a file to find.
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({}));
    // ULXINI names a missing file: the lock does not try ./ulx.ini (the
    // reader does), it falls back to the relative name.
    if (fd::exists("/var/opt/NUV/vorlix/cfg/ulx.ini"))
        GTEST_SKIP() << "a system configuration exists";
    auto v = fd::run(dir.path(), dir / "missing.ini", {"show"}).values();
    EXPECT_EQ(v["semname"], "ulx.ini");
    v = fd::run(dir.path(), "", {"show"}).values();
    EXPECT_EQ(v["semname"], "ulx.ini");
}

// --------------------------------------------------------------- lines

TEST(UlxLogLines, HeaderAndAllFieldsWithKernelThreadId) {
    TempDir dir;
    // Level 4 lets the child's first line, a level 4 one, through, and the seven letters turn on
    // every field, so the header and line below show the complete layout.
    fd::writeFile(dir / "ulx.ini",
                  fd::iniText({"LogLevel=4", "LogFilter=DCPTFIL", "LogPath=" + dir.path()}));
    // Each log command takes level, component, function, source file, line number, a flag and the
    // text. The flag is 1 here; LineWaitsForTheHeldLock uses 0 for its line that does not take the
    // lock.
    fd::Child c = fd::start(dir.path(),
                            dir / "ulx.ini",
                            {"log",
                             "4",
                             "sound",
                             "Snd::run",
                             "snd.cpp",
                             "12",
                             "1",
                             "hello world",
                             "log",
                             "2",
                             "ulxdesk",
                             "ulxNew",
                             "api.cpp",
                             "7",
                             "1",
                             "100% sure %d"});
    pid_t pid = c.pid;
    fd::Result r = fd::finish(c);
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
    // The header plus one line for each of the two log commands.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "S|------ Date-Time-----|Com|-PID-|-Thd-|-Function-|-FileName-|-Line#-|-Message--->");
    // The main thread's kernel id equals the process id.
    std::string first = "D %2/%2/%2-%2:%2:%2.%3 sou " + field5(pid) + " " + field5(pid) +
                        " Snd::run snd.cpp 12 hello world";
    // The pattern leaves only date and time open. The level shows as a letter, D for 4, and the
    // component is cut to three characters, so "sound" appears as "sou".
    EXPECT_TRUE(fd::matches(lines[1], first)) << lines[1];
    EXPECT_NE(lines[2].find(" ulx "), std::string::npos);
    EXPECT_EQ(lines[2].substr(0, 2), "W ");
    // The text holds a percent sign and a %d on purpose. They must come out unchanged, which shows
    // that the message is written as data and is not used as a format string.
    EXPECT_NE(lines[2].find(" ulxNew api.cpp 7 100% sure %d"), std::string::npos) << lines[2];

    struct stat st;
    ASSERT_EQ(stat((dir / "tts.log").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions to
    // compare.
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "only its owner writes the log";
}

// The letters only switch fields on: their order and case do not matter, and the fields keep one
// fixed order in header and line. The level letter and the message are there whatever the filter
// says, as the "x" case shows with "E msg text".
TEST(UlxLogLines, FieldSelectionTable) {
    struct Case {
        const char *filter;
        // Expected first line of the file. It starts with S where a message has its level letter,
        // and names exactly the fields that the filter selected.
        const char *header;
        const char *line;  // fd::matches pattern
    } cases[] = {
        {nullptr,
         "S|------ Date-Time-----|Com|-Function-|-Message--->",
         "E %2/%2/%2-%2:%2:%2.%3 abc fn msg text"},
        {"pt", "S|-PID-|-Thd-|-Message--->", "E %s%d %s%d msg text"},
        {"IL", "S|-FileName-|-Line#-|-Message--->", "E src.c 42 msg text"},
        {"c", "S|Com|-Message--->", "E abc msg text"},
        {"x", "S|-Message--->", "E msg text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter ? c.filter : "default");
        TempDir dir;
        std::vector<std::string> entries = {"LogLevel=1"};
        // A null filter leaves the setting out altogether, which gives the default fields; "x" is
        // a setting that is present but selects none.
        if (c.filter) entries.push_back(std::string("LogFilter=") + c.filter);
        fd::writeFile(dir / "ulx.ini", fd::iniText(entries));
        fd::Result r = fd::run(dir.path(),
                               dir / "ulx.ini",
                               {"log", "1", "abcdef", "fn", "src.c", "42", "1", "msg text"});
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.header);
        EXPECT_TRUE(fd::matches(lines[1], c.line)) << lines[1];
    }
}

TEST(UlxLogLines, LevelsPerComponent) {
    TempDir dir;
    // The filter C keeps only the component, so the expected lines carry no date or id and can be
    // compared literally.
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogLevel=2", "LogComp=sound:4", "LogFilter=C"}));
    // A line is written when its level is from 1 up to the level of its component. Here sound and
    // sounder have 4, ulxdesk and vukdev the base level 2, and sem its built-in 1. So desk debug
    // (4), desk trace (3) and sem trace (3) are dropped, and so is level zero, although 0 is below
    // every limit.
    fd::Result r = fd::run(
        dir.path(), dir / "ulx.ini", {"log", "4", "sound",   "f", "s", "1", "1", "sound debug",
                                      "log", "4", "sounder", "f", "s", "1", "1", "sounder debug",
                                      "log", "4", "ulxdesk", "f", "s", "1", "1", "desk debug",
                                      "log", "3", "ulxdesk", "f", "s", "1", "1", "desk trace",
                                      "log", "2", "ulxdesk", "f", "s", "1", "1", "desk warning",
                                      "log", "1", "vukdev",  "f", "s", "1", "1", "vuk error",
                                      "log", "0", "vukdev",  "f", "s", "1", "1", "level zero",
                                      "log", "3", "sem",     "f", "s", "1", "0", "sem trace"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
    std::vector<std::string> expected = {"S|Com|-Message--->",
                                         "D sou sound debug",
                                         "D sou sounder debug",
                                         "W ulx desk warning",
                                         "E vuk vuk error"};
    // Comparing the whole list checks the order and the absence of the dropped lines in one step.
    EXPECT_EQ(lines, expected);
}

// Without LogLevel the base level is 1, so the level 2 warning is dropped. As one string the
// comparison also covers the line ends and the absence of anything else in the file.
TEST(UlxLogLines, NoLogLevelWritesOnlyErrors) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=x"}));
    fd::run(dir.path(),
            dir / "ulx.ini",
            {"log",
             "2",
             "ulxdesk",
             "f",
             "s",
             "1",
             "1",
             "warning",
             "log",
             "1",
             "ulxdesk",
             "f",
             "s",
             "1",
             "1",
             "error"});
    EXPECT_EQ(fd::readFile(dir / "tts.log"), "S|-Message--->\nE error\n");
}

TEST(UlxLogLines, LongNamesAndMessagesDoNotOverflow) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=CFIL"}));
    // Lengths well past the limits: names of 3000 against a cut at 400, and a message of 20000
    // that does not fit in 8 KiB.
    std::string fn(3000, 'f'), src(3000, 's'), msg(20000, 'm');
    fd::Result r = fd::run(
        dir.path(), dir / "ulx.ini", {"log", "1", std::string(500, 'c'), fn, src, "99", "1", msg});
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
    // The long message must not be broken up: the file still has two lines, the header and this
    // one.
    ASSERT_EQ(lines.size(), 2u);
    // Names are cut to 400 bytes; every field and the whole message stay.
    EXPECT_EQ(lines[1],
              "E ccc " + std::string(400, 'f') + " " + std::string(400, 's') + " 99 " + msg);
}

TEST(UlxLogLines, ExistingFileGetsNoHeader) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=x"}));
    // The text is deliberately not a header. Whether a header is written depends on the file being
    // there already, not on what its first line says.
    fd::writeFile(dir / "tts.log", "old line\n");
    // Two runs in a row, so the second process must append after the first one's line and must not
    // add a header either.
    fd::run(dir.path(), dir / "ulx.ini", {"log", "1", "a", "f", "s", "1", "1", "one"});
    fd::run(dir.path(), dir / "ulx.ini", {"log", "1", "a", "f", "s", "1", "1", "two"});
    EXPECT_EQ(fd::readFile(dir / "tts.log"), "old line\nE one\nE two\n");
}

// Processes starting together on a missing file: one header, first.
TEST(UlxLogLines, OneHeaderWhenManyProcessesCreateTheFile) {
    // Which process creates the file depends on timing, so the race is run three times, each in a
    // new folder where tts.log does not exist yet.
    for (int round = 0; round < 3; ++round) {
        TempDir dir;
        fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=x"}));
        std::vector<fd::Child> children;
        for (int i = 0; i < 8; ++i)
            children.push_back(fd::start(dir.path(),
                                         dir / "ulx.ini",
                                         {"gate",
                                          dir / "go",
                                          "log",
                                          "1",
                                          "a",
                                          "f",
                                          "s",
                                          "1",
                                          "1",
                                          "line " + std::to_string(i)}));
        // The children wait at their gate for this file. Creating it after all eight have been
        // started lets them reach the missing log at about the same time.
        fd::writeFile(dir / "go", "");
        for (const fd::Child &c : children) ASSERT_EQ(fd::finish(c).status, 0);
        auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
        // One header and eight messages. A second header, a lost line or a file truncated by a
        // late creator would change the count.
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0], "S|-Message--->");
        // The seven characters "E line " are checked but not the number after them, because the
        // processes may write in any order.
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 7), "E line ");
    }
}

TEST(UlxLogLines, UnopenableFileReportsOnStandardErrorOnce) {
    TempDir dir;
    // A missing directory: the file cannot be created.
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogPath=" + (dir / "nodir")}));
    // Two log commands in one process, so that a second report or a second attempt to open the
    // file would show up in the error output.
    fd::Result r = fd::run(
        dir.path(),
        dir / "ulx.ini",
        {"log", "1", "a", "f", "s", "1", "1", "one", "log", "1", "a", "f", "s", "1", "1", "two"});
    // A log that cannot be opened must not make the program using it fail: the child still ends
    // with 0.
    EXPECT_EQ(r.status, 0);
    std::string expected =
        "Error.  Unable to open log file: No such file or directory\n"
        "Log file name: " +
        (dir / "nodir/tts.log") + "\n";
    // Once for the process, not once a message: the failed open is not
    // tried again.
    EXPECT_EQ(r.err, expected);

    // A LogPath that is a file: even the probe fails.
    fd::writeFile(dir / "plain", "");
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogPath=" + (dir / "plain")}));
    // Here a component of the path is a file, so even opening it for reading fails, with "Not a
    // directory". That is why the expected text says "read only", unlike the one above, where only
    // creating the file failed.
    r = fd::run(dir.path(), dir / "ulx.ini", {"log", "1", "a", "f", "s", "1", "1", "one"});
    EXPECT_EQ(r.err,
              "Error.  Unable to open log file read only: Not a directory\n"
              "Log file name: " +
                  (dir / "plain/tts.log") + "\n");

    // A LogPath too long for any path name.
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogPath=/" + std::string(5000, 'd')}));
    // 5000 characters exceed the system's limit for a path, so the open itself fails with "File
    // name too long".
    r = fd::run(dir.path(), dir / "ulx.ini", {"log", "1", "a", "f", "s", "1", "1", "one"});
    EXPECT_EQ(r.status, 0);
    // Only the start is compared, up to the first letters of the very long name: find must return
    // 0, meaning that the output begins with this text.
    EXPECT_EQ(
        r.err.find("Error.  Unable to open log file: File name too long\nLog file name: /ddd"), 0u)
        << r.err;
}

// Every user may write to the log's folder, so what stands at the log's
// name is not trusted: a link, a FIFO, and for a process of root a file
// another user owns, has linked or can replace, are never written.
TEST(UlxLogLines, WritesOnlyARegularFileThatCannotBeTurnedAgainstIt) {
    const unsigned kOther = 4242;  // a user id that owns nothing here
    // Only root can give files to another user with chown, and the ownership rules are expected of
    // a process of root only. Run as an ordinary user, the test covers the remaining cases.
    bool root = geteuid() == 0;
    struct Case {
        const char *name;
        bool rootOnly;  // needs a process of root
        // Runs after the shared folder, the file "secret" and the ini exist, and puts the obstacle
        // in place just before the child starts.
        std::function<void(const TempDir &, const std::string &)> prepare;  // the folder, tts.log
        const char *reason;  // null: the line is written
    } cases[] = {
        {"symbolic link to another file",
         false,
         [](const TempDir &d, const std::string &log) {
             // The target exists, so a log that followed the link would append its line to
             // "secret"; the loop compares that file's content after every case.
             ASSERT_EQ(symlink((d / "secret").c_str(), log.c_str()), 0);
         },
         "it is a symbolic link"},
        {"dangling symbolic link",
         false,
         [](const TempDir &d, const std::string &log) {
             // The target does not exist. Opening with creation through such a link would make the
             // file "made", so the loop checks that it never appears.
             ASSERT_EQ(symlink((d / "made").c_str(), log.c_str()), 0);
         },
         "it is a symbolic link"},
        {"FIFO",
         false,
         [](const TempDir &, const std::string &log) { ASSERT_EQ(mkfifo(log.c_str(), 0666), 0); },
         "it is not a regular file"},
        {"folder",
         false,
         [](const TempDir &, const std::string &log) { ASSERT_EQ(mkdir(log.c_str(), 0777), 0); },
         "it is not a regular file"},
        {"file of another user",
         true,
         [=](const TempDir &, const std::string &log) {
             // The content is a marker: it must still be exactly "theirs" after the child has
             // refused the file.
             fd::writeFile(log, "theirs\n");
             ASSERT_EQ(chown(log.c_str(), kOther, kOther), 0);
         },
         "it belongs to user 4242, and a process of root writes only to its own files"},
        {"second name of another file",
         true,
         [](const TempDir &d, const std::string &log) {
             // A hard link is a regular file and no link check detects it; what gives it away is
             // the link count of 2. Writing to it would change "secret".
             ASSERT_EQ(link((d / "secret").c_str(), log.c_str()), 0);
         },
         "it has 2 names (hard links)"},
        {"folder of another user",
         true,
         [=](const TempDir &d, const std::string &) {
             // The owner of a folder can rename or delete the entries in it, even those of others.
             // Although mode 0755 keeps everyone else out, user 4242 could therefore still swap
             // the log for something else.
             ASSERT_EQ(chown((d / "logs").c_str(), kOther, kOther), 0);
             ASSERT_EQ(chmod((d / "logs").c_str(), 0755), 0);
         },
         "its folder lets another user replace it"},
        {"folder every user may change without the sticky bit",
         true,
         [](const TempDir &d, const std::string &) {
             // This takes away the sticky bit set in the loop. With it, only the owner of a file,
             // the owner of the folder or root may rename or delete the file; without it, everyone
             // who can write in the folder can.
             ASSERT_EQ(chmod((d / "logs").c_str(), 0777), 0);
         },
         "its folder lets another user replace it"},
        {"missing file in the shared folder",
         false,
         [](const TempDir &, const std::string &) {},
         nullptr},
        {"own file in the shared folder",
         false,
         [](const TempDir &, const std::string &log) { fd::writeFile(log, "S|-Message--->\n"); },
         nullptr},
    };
    for (const Case &c : cases) {
        if (c.rootOnly && !root) continue;  // only a process of root is held to these
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string logs = dir / "logs", log = logs + "/tts.log";
        // The mode given to mkdir is reduced by the umask, for example 0777 to 0755 with umask
        // 022, and so the chmod that follows sets the exact mode, sticky bit included.
        ASSERT_EQ(mkdir(logs.c_str(), 0777), 0);
        ASSERT_EQ(chmod(logs.c_str(), 01777), 0);  // a folder every user may write in
        fd::writeFile(dir / "secret", "secret\n");
        fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=x", "LogPath=" + logs}));
        c.prepare(dir, log);
        // The child is described field by field here because it needs the inChild hook, which the
        // short form of fd::run used elsewhere does not take.
        fd::Spawn s;
        s.program = fd::childPath();
        s.args = {"log", "1", "a", "f", "s", "1", "1", "one"};
        s.cwd = dir.path();
        s.set["ULXINI"] = dir / "ulx.ini";
        // Opening a FIFO for writing blocks until a reader appears, and there is none. The alarm's
        // signal would end the child after 30 seconds, and the status check would then fail
        // instead of the test hanging.
        s.inChild = [] { alarm(30); };  // a FIFO must not hold the child
        fd::Result r = fd::run(s);
        EXPECT_EQ(r.status, 0) << r.err;
        // Checked in every case, also the accepted ones: neither the linked file nor the target of
        // the dangling link may be touched.
        EXPECT_EQ(fd::readFile(dir / "secret"), "secret\n");
        EXPECT_FALSE(fd::exists(dir / "made"));
        // Both accepted cases end with the same content by different ways: the missing file gets
        // its header from the child, while the existing one already has it and only gains the new
        // line.
        if (!c.reason) {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(fd::readFile(log), "S|-Message--->\nE one\n");
            continue;
        }
        EXPECT_EQ(r.err,
                  std::string("Error.  Unable to open log file: ") + c.reason +
                      "\nLog file name: " + log + "\n");
        struct stat st;
        // lstat looks at the name itself and does not follow a link. The condition leaves the case
        // with another user's file; links, the FIFO and the folder are not regular files, the hard
        // link has two names, and in the two folder cases no log was created at all.
        if (lstat(log.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
            EXPECT_EQ(fd::readFile(log), "theirs\n");
        }
    }
}

TEST(UlxLogLines, LockErrorsAreLoggedWhenTheConfigurationIsMissing) {
    TempDir dir;
    // No ULXINI, no ./ulx.ini: the lock's key cannot be made; the line is
    // still written, after the lock's own error.
    fd::Result r = fd::run(dir.path(), "", {"log", "1", "abc", "f", "s", "1", "1", "still here"});
    // The missing lock is not fatal: the child ends normally and its message is still written.
    ASSERT_EQ(r.status, 0) << r.err;
    if (fd::exists("/var/opt/NUV/vorlix/cfg/ulx.ini"))
        GTEST_SKIP() << "a system configuration exists";
    auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
    // Header, the lock's own error, then the message. The error is written at level 1 under the
    // component sem, which the built-in level 1 of sem lets through.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("E "), std::string::npos);
    EXPECT_NE(lines[1].find(" sem "), std::string::npos);
    EXPECT_NE(lines[1].find("ftok failed.  name = \"ulx.ini\".  id = 322."), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("still here"), std::string::npos);
}

// ------------------------------------------------- two processes, one log

// Each line is longer than 8 KiB, so it takes several writes: only the
// cross-process lock keeps the lines whole.
TEST(UlxLogProcesses, LongLinesOfTwoProcessesStayWhole) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=P"}));
    const int count = 300, len = 9000;
    // The key is made from the same file and the same word as in the children, so this process can
    // look for their lock. The ini has to be written first, since ftok needs an existing file.
    key_t key = UlxSemaphoreBase::makeKey((dir / "ulx.ini").c_str(), "log");
    ASSERT_NE(key, (key_t)-1);
    // No lock with this key may be left from elsewhere, or the checks that it appears and
    // disappears would prove nothing.
    EXPECT_FALSE(fd::ipcsListsKey(key));

    std::vector<fd::Child> children;
    // Each child waits for "go", writes its 300 lines, leaves a mark and then waits for "finish".
    // The last gate keeps both alive, and with them the lock, until its presence has been checked.
    for (char letter : {'A', 'B'}) {
        std::string l(1, letter);
        children.push_back(fd::start(dir.path(),
                                     dir / "ulx.ini",
                                     {"gate",
                                      dir / "go",
                                      "flood",
                                      std::to_string(count),
                                      std::to_string(len),
                                      l,
                                      "touch",
                                      dir / ("done" + l),
                                      "gate",
                                      dir / "finish"}));
    }
    fd::writeFile(dir / "go", "");
    for (const char *done : {"doneA", "doneB"}) {
        // Polls about once a millisecond, up to 30000 times, so a child that hangs makes the test
        // fail after some 30 seconds or a little more.
        for (int i = 0; i < 30000 && !fd::exists(dir / done); ++i) usleep(1000);
        ASSERT_TRUE(fd::exists(dir / done));
    }
    // Both processes still run: the lock is there.
    EXPECT_TRUE(fd::ipcsListsKey(key));
    fd::writeFile(dir / "finish", "");
    // The children were started in the order A, B, so index 0 belongs to letter A.
    std::map<char, pid_t> pids = {{'A', children[0].pid}, {'B', children[1].pid}};
    for (const fd::Child &c : children) ASSERT_EQ(fd::finish(c).status, 0);
    // Its creator removed it when it ended.
    EXPECT_FALSE(fd::ipcsListsKey(key));

    auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
    // 1 + 2 * 300 = 601 lines. A line torn by the other process or lost would usually change this
    // already; the loop below finds the exact place.
    ASSERT_EQ(lines.size(), 1u + 2 * count);
    EXPECT_EQ(lines[0], "S|-PID-|-Message--->");
    std::map<char, int> next = {{'A', 0}, {'B', 0}};
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        ASSERT_GT(line.size(), 10u);
        size_t hash = line.find('#');
        ASSERT_NE(hash, std::string::npos) << "line " << i;
        // The filter P puts only the process id before the text "A#0:AAA...:end", so the character
        // in front of the first # tells which child wrote the line.
        char letter = line[hash - 1];
        ASSERT_TRUE(letter == 'A' || letter == 'B') << "line " << i;
        // Built in full from the writer's own counter. The lines of A and B may alternate in any
        // way, but those of one process must come in order, and each must carry the id of the
        // process that wrote it.
        std::string expected = "E " + field5(pids[letter]) + " " + std::string(1, letter) + "#" +
                               std::to_string(next[letter]) + ":" + std::string(len, letter) +
                               ":end";
        ASSERT_EQ(line, expected) << "line " << i << " is not whole";
        ++next[letter];
    }
    EXPECT_EQ(next['A'], count);
    EXPECT_EQ(next['B'], count);
}

// The creator of the lock ends first; the other process re-creates it at
// its next line and keeps logging.
TEST(UlxLogProcesses, LockIsRecreatedAfterItsCreatorEnds) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=x"}));
    key_t key = UlxSemaphoreBase::makeKey((dir / "ulx.ini").c_str(), "log");
    // Writes a line, which creates the lock, signals with "firstready" and then stays alive until
    // "firstgo". Its end is thereby under the test's control.
    fd::Child first = fd::start(dir.path(),
                                dir / "ulx.ini",
                                {"log",
                                 "1",
                                 "a",
                                 "f",
                                 "s",
                                 "1",
                                 "1",
                                 "first creates",
                                 "touch",
                                 dir / "firstready",
                                 "gate",
                                 dir / "firstgo"});
    // Starts logging only after "firstready", so it finds the lock already made and attaches to
    // it. Its later gates put one line before the first process ends and one after.
    fd::Child second = fd::start(dir.path(), dir / "ulx.ini", {"gate",  dir / "firstready",
                                                               "log",   "1",
                                                               "a",     "f",
                                                               "s",     "1",
                                                               "1",     "second attaches",
                                                               "touch", dir / "secondready",
                                                               "gate",  dir / "secondgo",
                                                               "log",   "1",
                                                               "a",     "f",
                                                               "s",     "1",
                                                               "1",     "second recreates",
                                                               "touch", dir / "secondlogged",
                                                               "gate",  dir / "secondend"});
    // Both processes have used the lock once this mark exists; only then may the first one be let
    // go.
    for (int i = 0; i < 30000 && !fd::exists(dir / "secondready"); ++i) usleep(1000);
    EXPECT_TRUE(fd::ipcsListsKey(key));
    fd::writeFile(dir / "firstgo", "");
    ASSERT_EQ(fd::finish(first).status, 0);
    EXPECT_FALSE(fd::ipcsListsKey(key)) << "the creator removes the lock when it ends";
    // The lock that the second process attached to is gone by now, so its next line can only be
    // locked after making a new one. Opening this gate before the first child has been finished
    // would not test that.
    fd::writeFile(dir / "secondgo", "");
    for (int i = 0; i < 30000 && !fd::exists(dir / "secondlogged"); ++i) usleep(1000);
    EXPECT_TRUE(fd::ipcsListsKey(key)) << "re-created by the second process";
    fd::writeFile(dir / "secondend", "");
    ASSERT_EQ(fd::finish(second).status, 0);
    // Having re-created the lock, the second process is now its creator and removes it in turn.
    EXPECT_FALSE(fd::ipcsListsKey(key));
    // The gates force this order, so the text can be compared exactly. There is one header,
    // because the file already existed for the later lines.
    EXPECT_EQ(fd::readFile(dir / "tts.log"),
              "S|-Message--->\nE first creates\nE second attaches\nE second recreates\n");
}

// A line waits for the lock that another process holds: it is written
// only after the holder has marked its release.
TEST(UlxLogProcesses, LineWaitsForTheHeldLock) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=x"}));
    fd::Child holder =
        fd::start(dir.path(), dir / "ulx.ini", {"semhold", dir / "ulx.ini", "600", dir / "held"});
    // The writer may start only when the holder really has the lock; otherwise its first line
    // could get in before the holder and would not have to wait.
    for (int i = 0; i < 30000 && !fd::exists(dir / "held"); ++i) usleep(1000);
    ASSERT_TRUE(fd::exists(dir / "held"));
    // The exists command runs between the two lines and reports whether the holder's release mark
    // is there. If the first line had not waited, the mark would still be missing and the answer
    // would be 0. The last line has the flag 0 and is written without the lock.
    fd::Result r = fd::run(dir.path(),
                           dir / "ulx.ini",
                           {"log",
                            "1",
                            "a",
                            "f",
                            "s",
                            "1",
                            "1",
                            "waited",
                            "exists",
                            dir / "held.released",
                            "log",
                            "1",
                            "a",
                            "f",
                            "s",
                            "1",
                            "0",
                            "unlocked"});
    fd::Result h = fd::finish(holder);
    ASSERT_EQ(h.status, 0);
    // Both calls of the holder must have returned 0 for success, or the wait seen in the other
    // process would not be due to this lock.
    EXPECT_EQ(h.values()["hold.wait"], "0");
    EXPECT_EQ(h.values()["hold.release"], "0");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.values()["exists"], "1") << "the first line did not wait for the lock";
    EXPECT_EQ(fd::readFile(dir / "tts.log"), "S|-Message--->\nE waited\nE unlocked\n");
}

// --------------------------------------------------------------- trace

TEST(UlxTrace, StartTraceAndEndLines) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"Path_Trace=" + (dir / "t.dbg"), "TraceLevel=1"}));
    // Each command matches a group in the patterns below. The ulxlog kinds 0, 1 and 3 give the
    // words Trace, Error and Warn with the place, kind 2 gives the text alone, and a blank line
    // follows each. For tracetext, 0 prints the text as it is, 1 prints its bytes in hexadecimal,
    // so "ABCD" becomes "4142 4344", and 7 is reported as not supported.
    fd::Child c = fd::start(
        dir.path(),
        dir / "ulx.ini",
        {"show",   "trace", "one line",  "tracenull", "ulxlog",    "0", "here", "kind0",
         "ulxlog", "1",     "here",      "kind1",     "ulxlog",    "2", "here", "kind2",
         "ulxlog", "3",     "here",      "kind3",     "tracetext", "0", "raw",  "tracetext",
         "1",      "ABCD",  "tracetext", "7",         "x"});
    pid_t pid = c.pid;
    fd::Result r = fd::finish(c);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.values()["trace"], "1");
    auto lines = fd::splitLines(fd::readFile(dir / "t.dbg"));
    std::vector<std::string> patterns = {
        "CLCK THRD ---------------- START ------------------",
        "%d " + std::to_string(pid) + " one line",  // the main thread's kernel id
        "%d %d NULL FORMAT STRING",
        "%d %d Trace: here: kind0",
        "",
        "%d %d Error: here: kind1",
        "",
        "%d %d kind2",
        "",
        "%d %d Warn: here: kind3",
        "",
        "<msg>raw",
        "<msg> 4142 4344",
        "<msg>CODESET 7 NOT SUPPORTED",
        "%d %d ----------------  END  ------------------",
    };
    // The count must agree before the loop, which uses one index for both lists. On a difference
    // the whole trace is printed.
    ASSERT_EQ(lines.size(), patterns.size()) << fd::readFile(dir / "t.dbg");
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(fd::matches(lines[i], patterns[i])) << i << ": " << lines[i];
}

TEST(UlxTrace, TraceLevelDecidesOnce) {
    // The values are not simply read as numbers: "00" and "x" turn the trace on, while "0" and
    // "-1" leave it off.
    struct Case {
        const char *level;
        bool on;
    } cases[] = {{"1", true},
                 {"9", true},
                 {"x", true},
                 {"00", true},
                 {"0", false},
                 {"-1", false},
                 {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        TempDir dir;
        fd::writeFile(
            dir / "ulx.ini",
            fd::iniText({"Path_Trace=" + (dir / "t.dbg"), std::string("TraceLevel=") + c.level}));
        fd::Result r = fd::run(dir.path(), dir / "ulx.ini", {"show", "trace", "x"});
        EXPECT_EQ(r.values()["trace"], c.on ? "1" : "0");
        // The file appears only when the trace is on, so a trace that is off leaves nothing
        // behind, not even an empty file.
        EXPECT_EQ(fd::exists(dir / "t.dbg"), c.on);
        EXPECT_FALSE(fd::exists(dir / "ulx.dbg"));
    }
}

TEST(UlxTrace, ExistingUlxDbgInTheWorkingDirectory) {
    TempDir dir;
    // The settings name another file and switch the trace off with level 0. The existing ulx.dbg
    // must override both.
    fd::writeFile(dir / "ulx.ini", fd::iniText({"Path_Trace=" + (dir / "t.dbg"), "TraceLevel=0"}));
    fd::writeFile(dir / "ulx.dbg", "previous\n");
    mkdir((dir / "elsewhere").c_str(), 0755);
    // The file is fixed at load: a later chdir does not move the trace.
    fd::Result r =
        fd::run(dir.path(), dir / "ulx.ini", {"chdir", "elsewhere", "trace", "moved on"});
    ASSERT_EQ(r.status, 0);
    auto lines = fd::splitLines(fd::readFile(dir / "ulx.dbg"));
    // The old line stays, and START, the message and END are added after it: the file is appended
    // to, not truncated.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "previous");
    EXPECT_EQ(lines[1], "CLCK THRD ---------------- START ------------------");
    EXPECT_TRUE(fd::matches(lines[2], "%d %d moved on")) << lines[2];
    EXPECT_TRUE(fd::matches(lines[3], "%d %d ----------------  END  ------------------"))
        << lines[3];
    // With ulx.dbg in use, the file from Path_Trace is not created, and the chdir has not started
    // a second ulx.dbg in the new folder.
    EXPECT_FALSE(fd::exists(dir / "t.dbg"));
    EXPECT_FALSE(fd::exists(dir / "elsewhere/ulx.dbg"));
}

TEST(UlxTrace, NoTraceWithoutSettingsOrFile) {
    TempDir dir;
    // Neither Path_Trace nor TraceLevel is set and no ulx.dbg exists, so nothing asks for a trace.
    // The trace command must then do nothing, and above all must not create the file.
    fd::writeFile(dir / "ulx.ini", fd::iniText({}));
    fd::Result r = fd::run(dir.path(), dir / "ulx.ini", {"show", "trace", "x"});
    EXPECT_EQ(r.values()["trace"], "0");
    EXPECT_FALSE(fd::exists(dir / "ulx.dbg"));
}

TEST(UlxTrace, LinkAtTheTraceNameIsNotFollowed) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({}));
    fd::writeFile(dir / "secret", "secret\n");
    // The settings ask for no trace, so only a file named ulx.dbg could turn it on. The link leads
    // to an existing file, and a check that followed links would take it for one and add trace
    // lines to "secret".
    ASSERT_EQ(symlink((dir / "secret").c_str(), (dir / "ulx.dbg").c_str()), 0);
    fd::Result r = fd::run(dir.path(), dir / "ulx.ini", {"show", "trace", "x"});
    EXPECT_EQ(r.values()["trace"], "0");
    EXPECT_EQ(fd::readFile(dir / "secret"), "secret\n");
}

}  // namespace
