/*
 * Checks the link and dialog file classes and initializeIO. The file class tests call the
 * functions directly on a hand-filled class record, so they need no started engine. Host text goes
 * in through ulxLinkDataFromULX and comes back as lines; written text gathers in the link's output
 * until ulxLinkDataToULX drains it. The initializeIO tests go through a real instance and its
 * logical files instead, and also check who frees the links.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <mandarin/engine_instance.h>
#include <mandarin/engine_link.h>
#include <rulix/chart.h>
#include <rulix/rulix_logio.h>
#include <rulix/rulix_start.h>

namespace {

std::string text(DynaBuf *b) {
    return std::string(dynaBufContents(b), dynaBufLength(b));
}

// The link is set as the handle by hand, in place of the binding initializeIO makes. Closing a
// link file frees nothing, so the destructor deletes the link itself.
struct LinkFile {
    UlxLink *link = ulxLinkNew();
    PhysicalFileClassStruct cls = ulxLinkFileClass_glob;
    DynaBuf *line = dynaBufNew(0);
    LinkFile() { cls.handle = link; }
    ~LinkFile() {
        ulxLinkDelete(link);
        dynaBufDelete(line);
    }
    // The next line as the logical file receives it, or "<eof>".
    std::string read() {
        dynaBufReset(line);
        return ulxLinkFileRead(&cls, line, nullptr) ? text(line) : "<eof>";
    }
};

// A started instance, or null in rx when the start fails, so a test must check rx before using it.
// Clearing rx after the failed start keeps the destructor from deleting the instance twice.
struct Started {
    Rulix_This_Struct *rx = rulix_new();
    Started() {
        if (rx && vukwinMainDLL(rx, 0, nullptr) != 1) {
            rulix_delete(rx);
            rx = nullptr;
        }
    }
    ~Started() { rulix_delete(rx); }
};

int outputRecords(Rulix_This_Struct *rx) {
    int n = 0;
    for (OutputFileRecord *r = rx->logio->outputs; r; r = r->next) n++;
    return n;
}

}  // namespace

TEST(LinkFile, ReadsLinesWithATrailingSpaceThenEnds) {
    const struct {
        const char *input;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\ncd", {"ab \n", "cd \n"}},
        {"ab \n", {"ab \n"}},
        {"\nx", {" \n", "x \n"}},
    };
    // In "\nx" the newline is at position 0, so the first line is just the added space and
    // newline. "ab \n" must come back with one space, not two, and "cd" has no newline and ends
    // with the text.
    for (const auto &c : cases) {
        LinkFile f;
        ASSERT_EQ(ulxLinkDataFromULX(f.link, c.input), 1);
        for (const std::string &want : c.lines) {
            EXPECT_EQ(ulxLinkFileEof(&f.cls), 0) << c.input;
            EXPECT_EQ(f.read(), want) << c.input;
        }
        EXPECT_EQ(ulxLinkFileEof(&f.cls), 1) << c.input;
        EXPECT_EQ(f.read(), "<eof>") << c.input;
        // Lines that were read are removed from the buffer, not merely passed over.
        EXPECT_EQ(dynaBufLength(f.link->input), 0) << c.input;
    }
}

TEST(LinkFile, TextIsAppendedBehindUnreadLines) {
    LinkFile f;
    ulxLinkDataFromULX(f.link, "one\ntw");
    EXPECT_EQ(f.read(), "one \n");
    // Null text is refused with 0 length added: "tw" must still be waiting for its other half.
    ulxLinkDataFromULX(f.link, nullptr);
    // The buffer holds "tw" here, so the append makes "two\nthree\n", and reading resumes at the
    // "t".
    ulxLinkDataFromULX(f.link, "o\nthree\n");
    EXPECT_EQ(f.read(), "two \n");
    EXPECT_EQ(f.read(), "three \n");
    EXPECT_EQ(f.read(), "<eof>");
    EXPECT_EQ(ulxLinkDataFromULX(nullptr, "x"), 1);
}

// A read of size characters fills them all and writes nothing past its
// room (the host's buffer holds size bytes); a short one ends in a zero.
// A reader that stops at a short read loses nothing.
TEST(LinkFile, WritesAppendAndDrainingMovesUpToSizeCharacters) {
    LinkFile f;
    // Empty text succeeds before the link is even looked at.
    EXPECT_EQ(ulxLinkFileWrite(&f.cls, "", 0), 1);
    EXPECT_EQ(dynaBufLength(f.link->output), 0);
    ASSERT_EQ(ulxLinkFileWrite(&f.cls, "abcde", 0), 1);
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    int count = -1;
    // Of "abcde" three characters fit. The filler left at buf[3] shows that no closing zero is
    // written when the read is full.
    ASSERT_EQ(ulxLinkDataToULX(f.link, buf, 3, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::string(buf, sizeof buf), "abc#####");
    EXPECT_EQ(text(f.link->output), "de");
    ulxLinkFileWrite(&f.cls, "f", 0);
    EXPECT_EQ(text(f.link->output), "def");
    // Size 0 writes nothing.
    std::memset(buf, '#', sizeof buf);
    ASSERT_EQ(ulxLinkDataToULX(f.link, buf, 0, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::string(buf, sizeof buf), "########");
    EXPECT_EQ(text(f.link->output), "def");
    // Three characters are fewer than 7, so this time the zero goes to buf[3] and the buffer is a
    // C string.
    ASSERT_EQ(ulxLinkDataToULX(f.link, buf, 7, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(buf, "def");
    EXPECT_EQ(ulxLinkDataToULX(nullptr, buf, 7, &count), 0);
}

TEST(LinkFile, NoLinkMeansNoInputAndNoOutput) {
    PhysicalFileClassStruct cls = ulxLinkFileClass_glob;
    DynaBuf *line = dynaBufNew(0);
    EXPECT_EQ(ulxLinkFileOpen(nullptr, &cls, LF_MODE_INPUT), 0);
    EXPECT_EQ(ulxLinkFileRead(&cls, line, nullptr), 0);
    EXPECT_EQ(ulxLinkFileWrite(&cls, "x", 0), 0);
    EXPECT_EQ(ulxLinkFileEof(&cls), 1);
    dynaBufDelete(line);
}

TEST(DialogFile, CompleteLinesAreDropped) {
    PhysicalFileClassStruct cls = dialogFileClass_glob;
    EXPECT_EQ(dialogFileWrite(&cls, "x", 0), 0);
    EXPECT_EQ(dialogFileEof(&cls), 1);
    ASSERT_EQ(dialogFileOpen(nullptr, &cls, LF_MODE_OUTPUT), 1);
    ASSERT_EQ(dialogFileOpen(nullptr, &cls, LF_MODE_OUTPUT), 1);  // reopened: one buffer
    // Fetched only after the second open, because reopening deletes the buffer of the first.
    auto *buf = static_cast<DynaBuf *>(cls.handle);
    EXPECT_EQ(dialogFileWrite(&cls, "abc", 0), 1);
    EXPECT_EQ(text(buf), "abc");
    EXPECT_EQ(dialogFileWrite(&cls, "def\n", 0), 1);
    // "abc" and "def\n" join to a text that ends in a newline, which empties the buffer.
    EXPECT_EQ(dynaBufLength(buf), 0);
    DynaBuf *line = dynaBufNew(0);
    EXPECT_EQ(dialogFileRead(&cls, line, nullptr), 1);
    EXPECT_EQ(text(line), "\n");
    dynaBufDelete(line);
    EXPECT_EQ(dialogFileClose(&cls), 1);
    EXPECT_EQ(cls.handle, nullptr);
}

TEST(InitializeIO, BindsTheEngineFilesToTheirLinksOnce) {
    Started s;
    Rulix_This_Struct *rx = s.rx;
    ASSERT_NE(rx, nullptr);
    // A file named debug in the working directory would bind cmdout to the dialog class, and the
    // nullFileOpen check below would fail.
    ASSERT_EQ(showDialogs(), 0) << "a debug file in the test's directory";
    ASSERT_EQ(initializeIO(rx), 0);
    EngineLinkState *st = rx->link;
    ASSERT_TRUE(st->main_link && st->error_link && st->con_link);
    EXPECT_EQ(st->io_set_up, 1);
    EXPECT_EQ(rx->chart->seqcheck_mode, 0);
    EXPECT_EQ(rx->ccode->nonseq_mode, 1);
    OutputFileRecord *cmd = findOutputFile(rx, "Vellacord output");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->cls.open, nullFileOpen);

    // Each output goes to its own link, and wordsin reads the host's text.
    ASSERT_EQ(vf_puts(rx, vffind_lf(rx, "sprout"), "s1", 0), 1);
    ASSERT_EQ(vf_puts(rx, vffind_lf(rx, "errorout"), "e1", 0), 1);
    ASSERT_EQ(vf_puts(rx, vffind_lf(rx, "consprout"), "c1", 0), 1);
    EXPECT_EQ(text(st->main_link->output), "s1");
    EXPECT_EQ(text(st->error_link->output), "e1");
    EXPECT_EQ(text(st->con_link->output), "c1");
    ulxLinkDataFromULX(st->main_link, "hi\n");
    int in = vffind_lf(rx, "wordsin");
    ASSERT_EQ(vf_gets(rx, in, nullptr), 1);
    EXPECT_EQ(text(logicalFileInputBuffer(rx, in)), "hi \n");

    // A second call binds and opens nothing and keeps the links.
    UlxLink *main = st->main_link;
    int records = outputRecords(rx);
    // With io_set_up at 1 the binding and opening are skipped; only the chart settings are applied
    // again.
    EXPECT_EQ(initializeIO(rx), 0);
    EXPECT_EQ(outputRecords(rx), records);
    EXPECT_EQ(st->main_link, main);
    EXPECT_EQ(text(st->main_link->output), "s1");

    EXPECT_EQ(closeIO(rx), 0);
    EXPECT_EQ(st->main_link, nullptr);
    EXPECT_EQ(st->error_link, nullptr);
    EXPECT_EQ(st->con_link, nullptr);
}

TEST(InitializeIO, FailsWithoutAChartAndLinksGoWithTheInstance) {
    Rulix_This_Struct *rx = rulix_new();  // never started: no logical files
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(initializeIO(rx), 1);
    // The early return for a missing chart leaves this flag alone, so a later step failed. The
    // flag is set even then, and another call would not try the binding again.
    EXPECT_EQ(rx->link->io_set_up, 1);
    rulix_delete(rx);
    // Started but never closed: the links are freed with the instance.
    Started s;
    ASSERT_NE(s.rx, nullptr);
    ASSERT_EQ(initializeIO(s.rx), 0);
    ulxLinkDataFromULX(s.rx->link->main_link, "left over");
}
