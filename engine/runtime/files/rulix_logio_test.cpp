// Logical files, physical file classes and the token reader over them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <rulix/chart_text.h>
#include <rulix/rulix_io.h>
#include "rulix_io_test_util.h"

namespace {

// mkdtemp replaces the XXXXXX in place, so the template has to be a writable array. If no
// directory can be made, the tests fall back to /tmp itself. Callers remove their files before
// rmdir, which only takes an empty directory.
std::string tempDir() {
    char tmpl[] = "/tmp/rulix_logio_XXXXXX";
    char *d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

// Binary mode keeps line feeds as given. The stream is closed when it goes out of scope, so the
// file is complete on disk by the time the function returns.
void writeFile(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// The line that the last vf_gets left in the input buffer of the logical file. The length comes
// from the buffer, so zero bytes would be kept too.
std::string lineOf(IoChart &c, int lf) {
    DynaBuf *b = logicalFileInputBuffer(c.rx, lf);
    return std::string(b->text, b->length);
}

// A token variable of a stream, with room for the field area.
struct TokVar {
    // Aligned for the VarStruct header that is laid over these bytes; the extra space behind it
    // holds the fields that read_tvar fills in.
    alignas(8) unsigned char raw[sizeof(VarStruct) + 2 * sizeof(RWord) + 64];
    VarStruct *v() { return reinterpret_cast<VarStruct *>(raw); }
    explicit TokVar(int s) {
        std::memset(raw, 0, sizeof raw);
        // kind carries the stream number, and key() uses it to choose the field layout, so it must
        // be set before the first read.
        v()->kind = static_cast<int16_t>(s);
        v()->sval = -1;
    }
    // Field 0 of the token just read, given as a value number such as val::inp_name::a.
    int key() { return rulixGetField(v()->kind, 0, rxTokenVarArea(v())); }
};

}  // namespace

TEST(LogicalFiles, BuiltInsAndProgramFilesAfterStart) {
    IoChart c;
    EXPECT_EQ(builtInLogicalFiles(c.rx), 6);
    EXPECT_EQ(vffind_lf(c.rx, "pgmin"), 0);
    EXPECT_EQ(vffind_lf(c.rx, "prmout"), 5);
    EXPECT_EQ(vffind_lf(c.rx, "errorout"), 11);
    EXPECT_EQ(vffind_lf(c.rx, ""), -1);
    EXPECT_EQ(vffind_lf(c.rx, nullptr), -1);
    // The table has slots 0 to 15, so 16 is the first number outside it and has no name.
    EXPECT_EQ(logicalFileName(c.rx, 16), nullptr);
    // pgmout is open on the null class: writing succeeds and goes nowhere.
    EXPECT_EQ(vf_puts(c.rx, vffind_lf(c.rx, "pgmout"), "x", 1), 1);
    // The null class gives empty lines for ever.
    int pgmin = vffind_lf(c.rx, "pgmin");
    // Each round expects exactly one line feed, although nullFileRead appends to the buffer:
    // vf_gets has to start every line afresh. The end of file answer stays 0, so a loop that waits
    // for it on this class would not finish.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(vf_gets(c.rx, pgmin, ""), 1);
        EXPECT_EQ(lineOf(c, pgmin), "\n");
        EXPECT_EQ(vf_eof(c.rx, pgmin), 0);
    }
    EXPECT_TRUE(IoChart::reports().empty());
}

TEST(LogicalFiles, DefiningNamesAndTableFull) {
    IoChart c;
    // Start-up has already defined wordsin. A duplicate name is refused with -1 and one report,
    // and takes no slot.
    EXPECT_EQ(addLogicalFile(c.rx, "wordsin"), -1);
    ASSERT_EQ(IoChart::reports().size(), 1u);
    EXPECT_EQ(IoChart::reports()[0], "LFILE: wordsin is already defined");
    int lf = addLogicalFile(c.rx, "abcdefghijklmnopqrst");  // 20 characters
    ASSERT_GE(lf, 0);
    // Names are cut to 19 characters, so the final t of the 20 is dropped.
    EXPECT_STREQ(logicalFileName(c.rx, lf), "abcdefghijklmnopqrs");
    // Slots 12..15 exist; three are left.
    EXPECT_GE(addLogicalFile(c.rx, "b"), 0);
    EXPECT_GE(addLogicalFile(c.rx, "c"), 0);
    EXPECT_GE(addLogicalFile(c.rx, "d"), 0);
    // Slots 12 to 15 now hold the long name, b, c and d, so a fifth name finds no room.
    EXPECT_EQ(vfdef_lf(c.rx, "e"), -1);
    EXPECT_NE(IoChart::reports().back().find("LOGIO: There are too many interactive lfiles"),
              std::string::npos);
    vfundef_lf(c.rx, lf);
    EXPECT_EQ(addLogicalFile(c.rx, "e"), lf);  // the freed slot is reused
}

TEST(LogicalFiles, OpenTwiceAndConflictingModes) {
    IoChart c;
    int pgmout = vffind_lf(c.rx, "pgmout");
    // Opening a file again in a mode that fits its current one answers 1 and changes nothing
    // visible; a conflicting mode answers 7 and is reported with the mode in force.
    EXPECT_EQ(logicalFileOpen(c.rx, "pgmout", LF_MODE_OUTPUT), 1);
    EXPECT_EQ(logicalFileOpen(c.rx, "pgmout", LF_MODE_APPEND), 1);
    EXPECT_EQ(logicalFileOpen(c.rx, "pgmout", LF_MODE_INPUT), 7);
    EXPECT_EQ(IoChart::reports().back(),
              "LFILE OPEN: The file pgmout is currently opened for OUTPUT");
    EXPECT_EQ(logicalFileOpen(c.rx, "pgmin", LF_MODE_OUTPUT), 7);
    EXPECT_EQ(IoChart::reports().back(),
              "LFILE OPEN: The file pgmin is currently opened for INPUT");
    // Append is accepted even on a file open for input, while output was refused just above. Only
    // the plain opposite mode counts as a conflict here.
    EXPECT_EQ(logicalFileOpen(c.rx, "pgmin", LF_MODE_APPEND), 1);
    // The rule statement answers 1 for a second open of an output file.
    EXPECT_EQ(open_output(c.rx, pgmout), 1);
}

TEST(LogicalFiles, NotOpenForOutputReportedOnceUntilReopened) {
    IoChart c;
    DynaBuf *out;
    int lf = c.output("listing", &out);
    vfclose_lf(c.rx, lf);
    // Clears whatever setting up has reported, so that the counts below cover only the writes to
    // the closed file.
    IoChart::reports().clear();
    // The first write to the closed file answers 0 and reports. Later ones, vf_printf included,
    // answer 1 and stay silent, which keeps a loop of prints from flooding the reports.
    EXPECT_EQ(vf_puts(c.rx, lf, "a", 1), 0);
    EXPECT_EQ(vf_puts(c.rx, lf, "b", 1), 1);
    EXPECT_EQ(vf_printf(c.rx, lf, 1, "%d", 3), 1);
    ASSERT_EQ(IoChart::reports().size(), 1u);
    EXPECT_EQ(IoChart::reports()[0], "LOGIO: Logical file listing is not open for output");
    // A successful open arms the report again, so the next write after closing is reported once
    // more.
    EXPECT_EQ(logicalFileOpen(c.rx, "listing", LF_MODE_APPEND), 1);
    vfclose_lf(c.rx, lf);
    // As the first failing call, vf_printf answers 7 where vf_puts answered 0, and its message
    // starts with LFILE instead of LOGIO.
    EXPECT_EQ(vf_printf(c.rx, lf, 1, "%d", 3), 7);
    EXPECT_EQ(IoChart::reports().back(), "LFILE: Logical file listing is not open for output");
    EXPECT_EQ(IoChart::reports().size(), 2u);
}

TEST(LogicalFiles, SharedOutputFileStaysOpenUntilBothClose) {
    std::string dir = tempDir();
    std::string path = dir + "/shared.txt";
    IoChart c;
    int a = addLogicalFile(c.rx, "a"), b = addLogicalFile(c.rx, "b");
    // The disk class from the engine's own class table. No handle is passed with it, since
    // diskFileOpen makes one from the path.
    const PhysicalFileClassStruct *disk = &rxLogio(c.rx)->classes[PFC_DISK];
    ASSERT_EQ(logicalFileAddPhysical(c.rx, a, path.c_str(), disk, nullptr, LF_MODE_OUTPUT), 1);
    ASSERT_EQ(logicalFileAddPhysical(c.rx, b, path.c_str(), disk, nullptr, LF_MODE_OUTPUT), 1);
    // Both logical files lead to one output record, found by its path. element_count tells how
    // many are attached, open_count how many have it open.
    OutputFileRecord *file = findOutputFile(c.rx, path.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->element_count, 2);
    ASSERT_EQ(logicalFileOpen(c.rx, "a", LF_MODE_OUTPUT), 1);
    // The second open must reuse the existing handle: opening the path again for writing would
    // truncate the file.
    ASSERT_EQ(logicalFileOpen(c.rx, "b", LF_MODE_OUTPUT), 1);
    EXPECT_EQ(file->open_count, 2);
    // Written without a flush, so the text may still sit in the stdio buffer when a is closed.
    // Because b writes through the same handle, the order is kept.
    vf_puts(c.rx, a, "one ", 0);
    vfclose_lf(c.rx, a);
    EXPECT_NE(file->cls.handle, nullptr);  // still open for b
    vf_puts(c.rx, b, "two\n", 1);
    vfclose_lf(c.rx, b);
    // Only the last close brings open_count to zero and really closes the file. From here on the
    // buffered text can be read back from disk.
    EXPECT_EQ(file->cls.handle, nullptr);
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "one two\n");
    // Status listing of one of them.
    DynaBuf *out;
    int st = c.output("status", &out);
    EXPECT_EQ(vfstat(c.rx, a, st), 1);
    EXPECT_EQ(IoChart::str(out), "  a (closed)\n    output files:\n      " + path + "\n");
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

TEST(LogicalFiles, InputChainsAndDiskLineFixUp) {
    std::string dir = tempDir();
    std::string p1 = dir + "/one.txt", p2 = dir + "/two.txt";
    // Longer than the 64 byte piece in diskFileRead: 200 letters and a line feed arrive as 63 + 63
    // + 63 + 12 bytes and must be joined into one line.
    std::string longLine(200, 'q');
    writeFile(p1, "abc\nxy \n\n" + longLine + "\n");
    writeFile(p2, "last");
    IoChart c;
    int lf = addLogicalFile(c.rx, "chain");
    const PhysicalFileClassStruct *disk = &rxLogio(c.rx)->classes[PFC_DISK];
    ASSERT_EQ(logicalFileAddPhysical(c.rx, lf, p1.c_str(), disk, nullptr, LF_MODE_INPUT), 1);
    ASSERT_EQ(logicalFileAddPhysical(c.rx, lf, p2.c_str(), disk, nullptr, LF_MODE_INPUT), 1);
    ASSERT_EQ(logicalFileOpen(c.rx, "chain", LF_MODE_INPUT), 1);
    // A blank is put before each line feed unless one is there already, as in "xy ". An empty line
    // becomes a blank and a line feed. The last line has no line feed in the file and gets
    // neither.
    const std::string expected[] = {"abc \n", "xy \n", " \n", longLine + " \n", "last"};
    for (const std::string &e : expected) {
        // Reading passes from the first file to the second without the caller noticing; the end is
        // answered only after both are used up.
        ASSERT_EQ(vf_gets(c.rx, lf, ""), 1);
        EXPECT_EQ(lineOf(c, lf), e);
    }
    EXPECT_EQ(vf_gets(c.rx, lf, ""), 0);
    EXPECT_EQ(vf_getc(c.rx, lf), -1);
    vfclose_lf(c.rx, lf);
    std::remove(p1.c_str());
    std::remove(p2.c_str());
    rmdir(dir.c_str());
}

TEST(LogicalFiles, InterruptEndsDiskInputAndIsCleared) {
    std::string dir = tempDir();
    std::string p = dir + "/in.txt";
    writeFile(p, "a\nb\n");
    IoChart c;
    int lf = addLogicalFile(c.rx, "in");
    ASSERT_EQ(
        logicalFileAddPhysical(c.rx, lf, p.c_str(), &diskFileClass_glob, nullptr, LF_MODE_INPUT),
        1);
    ASSERT_EQ(logicalFileOpen(c.rx, "in", LF_MODE_INPUT), 1);
    setInterrupt(c.rx, 1);
    // The interrupt makes the end of file test answer 1 although nothing has been read, and the
    // same call clears it. The next test sees the file as it is, with both lines still to come.
    EXPECT_EQ(vf_eof(c.rx, lf), 1);
    EXPECT_EQ(checkInterrupt(c.rx), 0);
    EXPECT_EQ(vf_eof(c.rx, lf), 0);
    vfclose_lf(c.rx, lf);
    std::remove(p.c_str());
    rmdir(dir.c_str());
}

TEST(LogicalFiles, ReadErrorsAndRemoval) {
    IoChart c;
    int lf = addLogicalFile(c.rx, "x");
    // The logical file is defined but was never opened, which is an error (7) and not an end of
    // file (0).
    EXPECT_EQ(vf_gets(c.rx, lf, ""), 7);
    EXPECT_EQ(IoChart::reports().back(), "LOGIO: Logical file x is not open for input");
    EXPECT_EQ(logicalFileOpen(c.rx, "no_such_file_here", LF_MODE_INPUT), 7);
    EXPECT_EQ(IoChart::reports().back(),
              "LFILE OPEN: Opening file no_such_file_here with no input file attached");
    // The last argument picks the side: 1 looks among the input files, 0 among the output files.
    // Each has its own message.
    EXPECT_EQ(logicalFileRemovePhysical(c.rx, lf, "p", 1), 7);
    EXPECT_EQ(IoChart::reports().back(), "LFILE REMOVE: The input file p is not assigned to x");
    EXPECT_EQ(logicalFileRemovePhysical(c.rx, lf, "p", 0), 7);
    EXPECT_EQ(IoChart::reports().back(), "LFILE REMOVE: The output physical file p is not defined");
    DynaBuf *b;
    // Creates an output record y.buf that belongs to y. Removing it from x now fails because it is
    // not assigned to x, no longer because it is unknown.
    c.output("y", &b);
    EXPECT_EQ(logicalFileRemovePhysical(c.rx, lf, "y.buf", 0), 7);
    EXPECT_EQ(IoChart::reports().back(),
              "LFILE REMOVE: The output file y.buf is not assigned to x");
    EXPECT_EQ(logicalFileFindPhysical(c.rx, vffind_lf(c.rx, "y"), "y.buf", 0, 0), 1);
    // y was the only logical file attached, so removing the file from it also deletes the output
    // record.
    EXPECT_EQ(logicalFileRemovePhysical(c.rx, vffind_lf(c.rx, "y"), "y.buf", 0), 1);
    EXPECT_EQ(findOutputFile(c.rx, "y.buf"), nullptr);
}

TEST(LogicalFiles, GetcAnswersHighBytesAsThemselves) {
    IoChart c;
    // The literal is split because b is a hex digit too and would otherwise be taken into the \xff
    // escape.
    int lf = c.input("t",
                     std::string("a\xff"
                                 "b"));
    EXPECT_EQ(vf_getc(c.rx, lf), 'a');
    // The byte must come back as 255. As a signed char it would be -1, the same as the end of file
    // answer.
    EXPECT_EQ(vf_getc(c.rx, lf), 0xFF);
    EXPECT_EQ(vf_getc(c.rx, lf), 'b');
    // The blank and the line feed are not in the text; they are added when the line is read.
    EXPECT_EQ(vf_getc(c.rx, lf), ' ');
    EXPECT_EQ(vf_getc(c.rx, lf), '\n');
    EXPECT_EQ(vf_getc(c.rx, lf), -1);
}

TEST(TokenReading, ReadTvarOverTextBufferWithEscapes) {
    IoChart c;
    // The text is a\|b. Without the backslash the bar would open a quoted name, as in the "|ab|"
    // case further down; escaped, it is an ordinary character.
    int lf = c.input("t", "a\\|b");
    TokVar v(stm::inp);
    const int expected[] = {
        val::inp_name::a, val::inp_name::x7C, val::inp_name::b, val::inp_name::blank};
    for (int e : expected) {
        ASSERT_EQ(read_tvar(c.rx, lf, v.v()), 0);
        EXPECT_EQ(v.key(), e);
    }
    EXPECT_EQ(read_tvar(c.rx, lf, v.v()), 1);  // end of text
}

// The engine's input link: a backslash escapes exactly the next byte, so
// "C:\new" keeps its letter n and is not cut by a line end; other files
// keep the C escapes.
TEST(TokenReading, LiteralEscapesTakeTheNextByteAsItIs) {
    struct Case {
        const char *text;
        bool literal;
        std::vector<int> keys;
    };
    namespace n = val::inp_name;
    // With literal escapes \t, \1 and \x give t, 1 and x, and a double backslash gives one.
    // Without them \n is a line end and \x41 is A. The closing blank comes from the line read.
    const Case cases[] = {
        {"C:\\new", true, {n::C, n::x3A, n::n, n::e, n::w, n::blank}},
        {"\\t\\1\\x\\\\", true, {n::t, n::d1, n::x, n::escape, n::blank}},
        {"\\n\\x41", false, {n::end_of_line, n::A, n::blank}},
    };
    for (const Case &k : cases) {
        IoChart c;
        int lf = c.input("t", k.text);
        // The setting belongs to the logical file and is made before the first token is read.
        vfset_literal_escapes(c.rx, lf, k.literal);
        EXPECT_EQ(vf_literal_escapes(c.rx, lf), k.literal ? 1 : 0);
        TokVar v(stm::inp);
        for (int e : k.keys) {
            ASSERT_EQ(read_tvar(c.rx, lf, v.v()), 0) << k.text;
            EXPECT_EQ(v.key(), e) << k.text;
        }
        EXPECT_EQ(read_tvar(c.rx, lf, v.v()), 1) << k.text;
    }
}

TEST(TokenReading, HighByteIsACharacterNotTheEnd) {
    IoChart c;
    int lf = c.input("t",
                     std::string("a\xff"
                                 "b"));
    TokVar v(stm::inp);
    // 0xFF must give its own token; taken for -1 it would end the text and b would be lost.
    const int expected[] = {val::inp_name::a, val::inp_name::xFF, val::inp_name::b};
    for (int e : expected) {
        ASSERT_EQ(read_tvar(c.rx, lf, v.v()), 0);
        EXPECT_EQ(v.key(), e);
    }
}

TEST(TokenReading, NamesQuotesAndEscapes) {
    // On the word stream blanks only separate, so two in a row give no empty name, while on inp
    // each blank is a name itself. An unknown escape such as \q gives the letter. In the long runs
    // only the low byte counts: hex ...CC41 keeps 41, and octal ...7101 keeps 101, both A.
    struct Case {
        int stream;
        std::string line;
        std::vector<std::string> names;
    } cases[] = {
        {stm::word, "a b  c", {"a", "b", "c"}},
        {stm::inp, "a b", {"a", " ", "b", " "}},
        {stm::phone, "'a b'", {"a b", " "}},
        {stm::inp, "|ab|", {"ab", " "}},
        {stm::word, "\\x41 \\101 \\q", {"A", "A", "q"}},
        // Long runs of digits keep their low byte (and never overflow).
        {stm::word, "\\xCCCCCCCCCCCC41 \\7777777777777101", {"A", "A"}},
    };
    for (const Case &cs : cases) {
        IoChart c;
        int lf = c.input("t", cs.line);
        std::vector<std::string> got;
        char buf[RULIX_NAME_MAX];
        // Ends on any status other than a name, or after the name closed by the line feed, so that
        // nothing past the single line is asked for. The length is taken from the token, not from
        // a terminator.
        for (;;) {
            RulixTok t = rulixReadName(c.rx, cs.stream, lf, buf, sizeof buf);
            if (t.status != RT_NAME) break;
            got.push_back(std::string(buf, t.len));
            if (t.term == '\n') break;
        }
        EXPECT_EQ(got, cs.names) << cs.line;
    }
}

TEST(TokenReading, OverLongNameIsABadName) {
    IoChart c;
    int lf = c.input("t", std::string(300, 'x') + " y");
    char buf[RULIX_NAME_MAX];
    RulixTok t = rulixReadName(c.rx, stm::word, lf, buf, sizeof buf);
    // A name that does not fit is refused instead of being cut silently, yet the buffer still
    // holds a terminated string within its size.
    EXPECT_EQ(t.status, RT_BAD);
    EXPECT_LT(static_cast<int>(std::strlen(buf)), RULIX_NAME_MAX);
    // The rest of the long name was skipped as well: the next read gives y and not the remaining x
    // letters.
    t = rulixReadName(c.rx, stm::word, lf, buf, sizeof buf);
    EXPECT_EQ(t.status, RT_NAME);
    EXPECT_STREQ(buf, "y");
}

TEST(TokenReading, BadNumberReportedAndFailsOnAFile) {
    IoChart c;
    DynaBuf *out;
    c.output("pgmout", &out);  // reports go to pgmout
    int lf = c.input("t", "12x");
    VarStruct v{VK_SHORT, 5, {0}};
    // The token is judged as a whole, so 12x is not read as 12. On failure the variable keeps its
    // old value, 5.
    EXPECT_EQ(vrd_nvar(c.rx, lf, &v), 1);
    EXPECT_EQ(v.sval, 5);
    EXPECT_NE(IoChart::str(out).find("Error: RULIXIO: \"12x\" is not an integer"),
              std::string::npos);
    int lf2 = c.input("u", "-42 7.5");
    // The two reads share one line: the first takes -42, the second goes on at 7.5. The kind of
    // the variable decides how the text is converted.
    EXPECT_EQ(vrd_nvar(c.rx, lf2, &v), 0);
    EXPECT_EQ(v.sval, -42);
    VarStruct d{VK_DOUBLE, 0, {0}};
    EXPECT_EQ(vrd_nvar(c.rx, lf2, &d), 0);
    EXPECT_DOUBLE_EQ(d.value.d, 7.5);
}

TEST(TokenReading, ReadSequenceIntoRangeInReadingOrder) {
    IoChart c;
    int lf = c.input("t", "h e l");
    auto syncs = c.fill(stm::word, {5});
    c.rx->lpta = c.plain(c.L());
    c.rx->rpta = c.plain(c.R());
    // The tops of both working stacks are noted here; the read must give back all it used, whether
    // it fails or succeeds.
    unsigned char *top = c.rx->chart->stack_top;
    void *vbot = getRulixStackVBot(c.rx);
    ASSERT_EQ(read_2pt(c.rx, lf, stm::word, 0), 1);  // "h" is no word number
    EXPECT_EQ(c.rx->chart->stack_top, top);
    EXPECT_EQ(getRulixStackVBot(c.rx), vbot);
    int lf2 = c.input("u", "1 22 333");
    ASSERT_EQ(read_2pt(c.rx, lf2, stm::word, 0), 0);
    // The old word 5 is gone and the new words stand in the order in which they were read.
    EXPECT_EQ(c.text(stm::word), "1 22 333");
    EXPECT_EQ(c.rx->chart->stack_top, top);
    EXPECT_EQ(getRulixStackVBot(c.rx), vbot);
    EXPECT_EQ(c.check(), "ok");
    // An empty line empties the range.
    int lf3 = c.input("v", "\n");
    c.rx->lpta = c.plain(c.L());
    c.rx->rpta = c.plain(c.R());
    ASSERT_EQ(read_2pt(c.rx, lf3, stm::word, 0), 0);
    // With no words left, the right end directly follows the left one on this stream.
    EXPECT_EQ(rxRightOf(c.rx, c.L(), stm::word), c.R());
}

TEST(Printing, VariablesIncludingHugeDouble) {
    IoChart c;
    DynaBuf *out;
    int lf = c.output("o", &out);
    VarStruct p{VK_POINTER, 0, {0}};
    print_var(c.rx, lf, &p);
    VarStruct d{VK_DOUBLE, 0, {0}};
    // Printed in full this is 301 digits and ".000000", 308 characters, so a small fixed buffer
    // would not hold it. NULL stands directly before its first digit, as print_var adds no
    // separator.
    d.value.d = 1e300;
    print_var(c.rx, lf, &d);
    std::string text = IoChart::str(out);
    ASSERT_GT(text.size(), 300u);
    EXPECT_EQ(text.substr(0, 5), "NULL1");
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

TEST(TokenReading, InteractiveFileAsksForReentry) {
    IoChart c;
    DynaBuf *out;
    c.output("pgmout", &out);
    DynaBuf *in = c.buffer("12x\n34\n");
    int lf = addLogicalFile(c.rx, "dialog");
    ASSERT_EQ(logicalFileAddPhysical(c.rx, lf, "cmdwin", &dynaBufFileClass_glob, in, LF_MODE_INPUT),
              1);
    ASSERT_EQ(logicalFileOpen(c.rx, "dialog", LF_MODE_INPUT), 1);
    VarStruct v{VK_SHORT, 0, {0}};
    // The read succeeds on the second line: a bad entry is reported, a new one is asked for, and
    // only the good value reaches the variable.
    ASSERT_EQ(vrd_nvar(c.rx, lf, &v), 0);
    EXPECT_EQ(v.sval, 34);
    // The two messages run together because the first has no line end. The line is quoted with the
    // blank that reading added, but without its line feed.
    EXPECT_EQ(IoChart::str(out),
              "Error: RULIXIO: \"12x\" is not an integerError in <12x >, re-enter:\n");
    // In a token sequence a bad name drops the names read on that line.
    DynaBuf *in2 = c.buffer("1 x 2\n3 4\n");
    int lf2 = addLogicalFile(c.rx, "dialog2");
    ASSERT_EQ(
        logicalFileAddPhysical(c.rx, lf2, "pgmwin", &dynaBufFileClass_glob, in2, LF_MODE_INPUT), 1);
    ASSERT_EQ(logicalFileOpen(c.rx, "dialog2", LF_MODE_INPUT), 1);
    c.rx->lpta = c.plain(c.L());
    c.rx->rpta = c.plain(c.R());
    ASSERT_EQ(read_2pt(c.rx, lf2, stm::word, 0), 0);
    // The 1 before the bad name was valid, yet it is dropped too, since re-entry replaces the
    // whole line.
    EXPECT_EQ(c.text(stm::word), "3 4");
}

TEST(LogicalFiles, UndefiningOneSharerKeepsTheFileOpenForTheOther) {
    IoChart c;
    DynaBuf *b = c.buffer();
    int x = addLogicalFile(c.rx, "x"), y = addLogicalFile(c.rx, "y");
    ASSERT_EQ(logicalFileAddPhysical(c.rx, x, "shared", &dynaBufFileClass_glob, b, LF_MODE_OUTPUT),
              1);
    ASSERT_EQ(logicalFileAddPhysical(c.rx, y, "shared", &dynaBufFileClass_glob, b, LF_MODE_OUTPUT),
              1);
    ASSERT_EQ(logicalFileOpen(c.rx, "y", LF_MODE_OUTPUT), 1);
    // Undefining x lowers element_count from 2 to 1 but must leave open_count alone, or the file
    // would be closed under y.
    vfundef_lf(c.rx, x);  // x was never opened
    OutputFileRecord *f = findOutputFile(c.rx, "shared");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->open_count, 1);
    EXPECT_EQ(f->element_count, 1);
    EXPECT_EQ(vf_puts(c.rx, y, "ok", 1), 1);
    EXPECT_EQ(IoChart::str(b), "ok");
    // y still has the file open; undefining the last sharer removes the record all the same.
    vfundef_lf(c.rx, y);
    EXPECT_EQ(findOutputFile(c.rx, "shared"), nullptr);
}

TEST(TokenReading, RangeThatCannotBePreparedLeavesNoRecords) {
    IoChart c;
    int lf = c.input("t", "1 2");
    c.rx->lpta = c.plain(c.L());
    c.rx->rpta = c.plain(c.L());  // equal positions: no range in mode 0
    unsigned char *top = c.rx->chart->stack_top;
    void *vbot = getRulixStackVBot(c.rx);
    EXPECT_EQ(read_2pt(c.rx, lf, stm::word, 0), 1);
    EXPECT_EQ(c.rx->chart->stack_top, top);
    EXPECT_EQ(getRulixStackVBot(c.rx), vbot);
    // The failed read put nothing between the two ends.
    EXPECT_EQ(rxRightOf(c.rx, c.L(), stm::word), c.R());
}
