// ulx.ini reader and writer: byte-level behaviour.
//
// The reader locates its file through ULXINI and the current directory,
// both process-wide, so every reader runs in a forked child with its own
// environment and working directory; the parent only compares results.
#include <vukdev/inifile.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// mkdtemp fills in the X's in place, so the template has to be a writable array and not a string
// literal. It creates the directory with mode 0700, which is what lets a ulx.ini in a test's
// current directory count as private by default. On failure the path comes back empty, and
// removeTree then has nothing to do.
std::string makeTempDir() {
    char tmpl[] = "/tmp/fc_ini_XXXXXX";
    char *d = mkdtemp(tmpl);
    return d ? std::string(d) : std::string();
}

// The path goes to a shell between single quotes, so it must not hold a quote itself; the paths
// from makeTempDir's template do not.
void removeTree(const std::string &dir) {
    if (dir.empty()) return;
    std::string cmd = "rm -rf '" + dir + "'";
    // The empty branch uses up the result of system: a directory that cannot be removed does not
    // fail a test.
    if (system(cmd.c_str()) != 0) {}
}

// Binary mode and an explicit length carry CR, NUL and 0xFF bytes to the disk unchanged, which the
// byte-level cases depend on. Truncating an existing file keeps its inode and its mode.
void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns false and leaves *bytes alone when the file cannot be opened; checkGolden relies on this
// to tell a case without an .out file from one whose .out is empty.
bool readFile(const std::string &path, std::string *bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    // For an empty file this sets the fail bit of s, as no character was inserted, but s.str() is
    // still the empty string, so an empty file reads as success with no bytes.
    s << f.rdbuf();
    *bytes = s.str();
    return true;
}

// Makes bytes printable for messages and for results sent through the pipe: a CR LF becomes the
// four characters \r\n, and a byte such as 0xEF becomes \xef.
std::string visible(const std::string &s) {
    std::string out;
    // The loop variable has to be unsigned: where char is signed, 0xEF would be negative and would
    // reach the %02x format sign-extended, as ffffffef.
    for (unsigned char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 32 || c >= 127) {
            char b[8];
            snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// Ties a scratch directory to a scope. Children started by the tests leave through _exit, which
// runs no destructors, so a directory made before a fork is removed by the parent alone. Hand it
// on by reference or by path: a copy would remove the same directory a second time.
class TempDir {
public:
    TempDir() : m_path(makeTempDir()) {}
    ~TempDir() { removeTree(m_path); }
    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Where a child process looks for its configuration.
struct Setting {
    // When false, ULXINI is removed from the child's environment, so a value set in the shell that
    // runs the tests has no influence.
    bool setIni = false;
    std::string ulxini;
    std::string cwd;       // empty: a fresh empty directory
    std::string fallback;  // last-resort directory; empty: an empty one
};

// Runs fn in a child with the setting applied and returns its text.
std::string inChild(const Setting &s, const std::function<std::string(IniFileReader &)> &fn) {
    // Made before the fork so that parent and child agree on its path. It serves both as the
    // current directory and as the fallback when the setting leaves them empty, and the parent
    // removes it after the child has ended.
    TempDir empty;
    int fds[2];
    if (pipe(fds) != 0) return "<pipe failed>";
    pid_t pid = fork();
    if (pid < 0) return "<fork failed>";
    if (pid == 0) {
        // The child keeps just the writing end; its text is the one thing that reaches the parent,
        // since memory is no longer shared after the fork.
        close(fds[0]);
        if (s.setIni)
            setenv("ULXINI", s.ulxini.c_str(), 1);
        else
            unsetenv("ULXINI");
        std::string cwd = s.cwd.empty() ? empty.path() : s.cwd;
        if (chdir(cwd.c_str()) != 0) _exit(3);
        std::string fb = s.fallback.empty() ? empty.path() : s.fallback;
        // The text lives outside the inner block, so the reader is destroyed before anything is
        // sent. The _exit below would otherwise skip its destructor. For the same reason fn has to
        // copy strings out of the reader and not return pointers into it.
        std::string out;
        {
            IniFileReader reader(fb.c_str());
            out = fn(reader);
        }
        size_t done = 0;
        // A write to a pipe may take fewer bytes than asked, so the rest is sent in further
        // rounds. A result of 100,000 bytes is larger than a usual pipe buffer, and the child then
        // waits here until the parent has read some of it.
        while (done < out.size()) {
            ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(4);
            done += static_cast<size_t>(n);
        }
        close(fds[1]);
        // With _exit, buffered output inherited from the test runner is not flushed a second time
        // and the parent's TempDir objects are not destroyed in the child.
        _exit(0);
    }
    // The parent must give up its copy of the writing end before it reads: while one is open
    // anywhere, read does not report the end of the data and the loop below would not finish.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after the pipe has been read to its end. The other way round, a child blocked
    // on a full pipe and a parent blocked in waitpid would wait for each other.
    waitpid(pid, &status, 0);
    // Failures of the helper come back as marker strings, so they show up in the caller's
    // comparison as a text that does not match, and need no separate check there.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<child failed>";
    return out;
}

// Keeps a missing value apart from an empty one: a null pointer becomes "<null>", an empty string
// stays empty. The tables pass their expected value through the same function, so nullptr in a row
// means "no value".
std::string orNull(const char *s) {
    return s ? std::string(s) : "<null>";
}

// Reader over the given bytes (through ULXINI), answering one lookup.
std::string lookup(const std::string &bytes, const char *section, const char *key) {
    // The directory outlives the child, because inChild returns after it has waited. That is also
    // why the lambda may capture section and key by reference.
    TempDir d;
    writeFile(d.file("cfg.ini"), bytes);
    Setting s;
    s.setIni = true;
    s.ulxini = d.file("cfg.ini");
    return inChild(s, [&](IniFileReader &r) { return orNull(r.getString(section, key)); });
}

// Section headers enumerated, joined by "|", ending with "<end>".
std::string enumerate(const std::string &bytes) {
    TempDir d;
    writeFile(d.file("cfg.ini"), bytes);
    Setting s;
    s.setIni = true;
    s.ulxini = d.file("cfg.ini");
    return inChild(s, [](IniFileReader &r) {
        std::string out;
        // Stops after 100 headers, so an enumeration that fails to end shows up as a wrong text
        // and does not hang the test.
        int guard = 0;
        for (const char *h = r.getFirstSection(); h && guard < 100; h = r.getNextSection(), ++guard)
            out += visible(h) + "|";
        // The end marker makes "no sections" a visible result of its own. Each header passed
        // through visible first because it may span lines: "[1.0] x", LF, "[2.0]" is a single
        // header in the enumeration table.
        return out + "<end>";
    });
}

// The plain layout most lookups start from: an empty line closes the first section, and Path is a
// prefix of the key after it, so a lookup of either must compare the name up to its "=".
const std::string kTwoSections = "[1.0]\nPath=/a\nPath_Rom=/b\n\n[2.0]\nPath=/c\n";

// The text is a std::string and not a char pointer, since some rows hold a NUL byte and need their
// length given.
struct LookupCase {
    const char *what;
    std::string text;
    const char *section;
    const char *key;
    const char *expected;  // null: no value
};

TEST(IniFileReader, LookupTable) {
    // Declared ahead of the table because its row keeps a pointer into this string. The size is
    // far beyond the 4096-byte buffer in inChild, so the answer takes several reads.
    const std::string bigValue(100000, 'v');
    // The rows fix the matching rules byte by byte. A key match that breaks may restart on the
    // breaking byte: in "PaPath" the second P starts the name anew and the value is found, while
    // in "XPath" the X neither continues nor starts the name and the line is given up. A line
    // counts once a LF or NUL ends it, so "Path=/c" at the end of the file has no value. An empty
    // line closes the section, and a section or key that occurs twice is read at its first place.
    const LookupCase cases[] = {
        {"key in first section", kTwoSections, "1.0", "Path_Rom", "/b"},
        {"key in second section", kTwoSections, "2.0", "Path", "/c"},
        {"prefix of a later key", kTwoSections, "1.0", "Path", "/a"},
        {"missing key", kTwoSections, "1.0", "Voice", nullptr},
        {"missing section", kTwoSections, "3.0", "Path", nullptr},
        {"last section without final LF",
         "[1.0]\nPath=/a\n\n[2.0]\nPath=/c",
         "2.0",
         "Path",
         nullptr},
        {"earlier section, no final LF", "[1.0]\nPath=/a\n\n[2.0]\nPath=/c", "1.0", "Path", "/a"},
        {"header without empty line before",
         "[1.0]\nPath=/a\n[2.0]\nPath=/c\n",
         "2.0",
         "Path",
         "/c"},
        {"longer key first", "[1.0]\nPath_Rom=/b\nPath=/a\n", "1.0", "Path", "/a"},
        {"Voice1 against Voice10", "[1.0]\nVoice10=a\nVoice1=b\n", "1.0", "Voice1", "b"},
        {"Voice10 alone", "[1.0]\nVoice10=a\n", "1.0", "Voice1", nullptr},
        {"match restarts: PathPath", "[1.0]\nPathPath=x\n", "1.0", "Path", "x"},
        {"match restarts: PaPath", "[1.0]\nPaPath=x\n", "1.0", "Path", "x"},
        {"XPath is no match", "[1.0]\nXPath=x\n", "1.0", "Path", nullptr},
        {"blanks around =", "[1.0]\nPath = x\n", "1.0", "Path", nullptr},
        {"value holds =", "[1.0]\nDesc=a=b\n", "1.0", "Desc", "a=b"},
        {"value keeps blanks", "[1.0]\nDesc= a b \n", "1.0", "Desc", " a b "},
        {"empty value", "[1.0]\nKey=\n", "1.0", "Key", nullptr},
        {"CR LF reads as LF", "[1.0]\nPath=/a\r\n", "1.0", "Path", "/a"},
        {"CRLF header", "[1.0]\r\nPath=/a\r\n\r\n[2.0]\r\nPath=/c\r\n", "2.0", "Path", "/c"},
        {"CRLF empty line ends the section", "[1.0]\nA=1\n\r\nB=2\n", "1.0", "B", nullptr},
        {"lone CR stays in value", "[1.0]\nPath=/a\r\rx\n", "1.0", "Path", "/a\r\rx"},
        {"every CR before the LF goes", "[1.0]\nA=1\r\r\n\r\r\nB=2\n", "1.0", "A", "1"},
        {"CR CR LF is an empty line", "[1.0]\nA=1\r\r\n\r\r\nB=2\n", "1.0", "B", nullptr},
        {"CR at the end is no line end", "[1.0]\nA=1\n\n[2.0]\nB=2\r", "2.0", "B", nullptr},
        {"byte-order mark before the header", "\xEF\xBB\xBF[1.0]\nPath=/a\n", "1.0", "Path", "/a"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[1.0]\nPath=/a\n", "1.0", "Path", "/a"},
        {"byte-order mark only at the start",
         "[1.0]\n\xEF\xBB\xBFPath=/a\n",
         "1.0",
         "Path",
         nullptr},
        {"; line is an ordinary line", "[1.0]\n;Path=/z\nPath=/a\n", "1.0", "Path", "/a"},
        {"# line keeps section open", "[1.0]\nA=1\n# note\nB=2\n", "1.0", "B", "2"},
        {"; line as key name", "[1.0]\n;A=1\n", "1.0", ";A", "1"},
        {"header with trailing blank", "[1.0] \nPath=/a\n", "1.0", "Path", nullptr},
        {"case matters in section", "[1.0]\nPath=/a\n[Li]\nk=1\n", "li", "k", nullptr},
        {"case matters in key", "[1.0]\nPath=/a\n", "1.0", "path", nullptr},
        {"first duplicate key wins", "[1.0]\nPath=/a\nPath=/b\n", "1.0", "Path", "/a"},
        {"first duplicate section wins", "[1.0]\nA=1\n\n[1.0]\nA=2\nB=3\n", "1.0", "B", nullptr},
        {"lines after empty line are outside",
         "[1.0]\nA=1\n\nB=2\n[2.0]\nC=3\n",
         "1.0",
         "B",
         nullptr},
        {"0xFF ends the text", "[1.0]\nA=1\n\xff\n[2.0]\nB=2\n", "2.0", "B", nullptr},
        {"before 0xFF still read", "[1.0]\nA=1\n\xff\n[2.0]\nB=2\n", "1.0", "A", "1"},
        {"NUL acts as line end", std::string("[1.0]\nA=1\0B=2\n", 14), "1.0", "B", "2"},
        {"bare key line has no value", "[1.0]\nPath\nOther=1\n", "1.0", "Path", nullptr},
        {"empty file", "", "1.0", "Path", nullptr},
        {"empty key asked", "[1.0]\n=x\n", "1.0", "", nullptr},
        {"long value", "[1.0]\nBig=" + bigValue + "\n", "1.0", "Big", bigValue.c_str()},
    };
    for (const LookupCase &c : cases) {
        // The message is cut to 200 characters, as the long-value row would otherwise print
        // 100,000 of them on a failure.
        EXPECT_EQ(lookup(c.text, c.section, c.key), orNull(c.expected))
            << c.what << ": " << visible(c.text).substr(0, 200);
    }
}

// One reader asked many things in turn answers each as a fresh reader
// does: what it writes into its copy and what it keeps from earlier
// lookups must never change a later answer.
TEST(IniFileReader, ManyLookupsAnswerAsFreshReaders) {
    // The texts gather what could leave traces between lookups: bare keys, empty values, NUL bytes
    // in mid-text, a header with trailing text, duplicate sections, a last line without LF and a
    // part hidden behind 0xFF.
    const std::string texts[] = {
        "[1.0]\nPath=/a\nPath_Rom=/b\nKey=\nBare\nVoice10=x\nVoice1=y\n\n[2.0]\nPath=/c\n\n\n"
        "[3.0]\nA=1\n",
        std::string("[1.0]\nA=1\0B=2\n\n[2.0]\0C=3\n[2.0]\nD=4\n", 36),
        "[1.0]\nA=1\n[2.0] x\n[2.0]\nB=2\n\n[2.0]\nC=3\nA=5",
        "x=1\n[a]\n\n[b]\nk=\nk=2\n\r\nm=3\n\xff[c]\nk=4\n",
    };
    const char *sections[] = {"1.0", "2.0", "3.0", "a", "b", "c", "2.0] x"};
    const char *keys[] = {
        "Path", "Path_Rom", "Key", "Bare", "Voice1", "A", "B", "C", "D", "k", "m"};
    TempDir d;
    const std::string file = d.file("cfg.ini");
    for (const std::string &text : texts) {
        SCOPED_TRACE(visible(text));
        writeFile(file, text);
        std::vector<std::pair<const char *, const char *>> asks;
        // All pairs of the 7 section names and 11 keys, 77 questions for each text; many of them
        // have no answer, and a miss must not disturb later lookups either.
        for (const char *sec : sections)
            for (const char *key : keys) asks.emplace_back(sec, key);
        std::vector<std::string> fresh;
        for (const auto &a : asks) {
            // The reference answers: a reader built for a single question has no earlier lookup to
            // be influenced by. No child process is needed, as IniFilePath names the file outright
            // and neither ULXINI nor the current directory plays a part.
            IniFileReader one(IniFilePath{file.c_str()});
            fresh.push_back(orNull(one.getString(a.first, a.second)));
        }
        IniFileReader many(IniFilePath{file.c_str()});
        // Round 0 asks in order, round 1 from the last question to the first (n = 0 gives index
        // 76), and round 2 in order again but with full listings mixed in. An answer that depends
        // on what was asked before it differs in at least one of these orders from the fresh one.
        for (int round = 0; round < 3; ++round) {
            for (size_t n = 0; n < asks.size(); ++n) {
                // Forwards, backwards, and with the sections listed in between.
                size_t i = round == 1 ? asks.size() - 1 - n : n;
                // With 77 questions this lists the sections 16 times, before questions 0, 5 and so
                // on up to 75, because a listing moves through the same reader that answers
                // getString.
                if (round == 2 && n % 5 == 0) {
                    int listed = 0;
                    for (const char *h = many.getFirstSection(); h && listed < 100;
                         h = many.getNextSection())
                        ++listed;
                    // A listing that reaches the cap of 100 has not ended by itself; the assertion
                    // stops the test there.
                    ASSERT_LT(listed, 100);
                }
                EXPECT_EQ(orNull(many.getString(asks[i].first, asks[i].second)), fresh[i])
                    << asks[i].first << " / " << asks[i].second << " in round " << round;
            }
        }
    }
}

// Listing follows a stricter rule than looking up: the next header is searched for after an empty
// line, so "[2.0]" directly below "Path=/a" is not listed, although getString finds its keys in
// the lookup table. A header also needs the LF behind its "]", which is why a file of just "[a]"
// lists nothing.
TEST(IniFileReader, EnumerationTable) {
    const struct {
        const char *what;
        std::string text;
        const char *expected;
    } cases[] = {
        {"two sections", kTwoSections, "[1.0]|[2.0]|<end>"},
        {"no empty line between", "[1.0]\nPath=/a\n[2.0]\nPath=/c\n", "[1.0]|<end>"},
        {"last without final LF", "[1.0]\nA=1\n\n[2.0]\nB=2", "[1.0]|[2.0]|<end>"},
        {"stray lines and several empty lines",
         "x=1\n[a]\nk=1\n\n\njunk\n[b]\nk=2\n",
         "[a]|[b]|<end>"},
        {"duplicates both listed", "[a]\nk=1\n\n[a]\nk=2\n", "[a]|[a]|<end>"},
        {"empty section", "[a]\n\n[b]\nk=1\n", "[a]|[b]|<end>"},
        {"header at end without LF", "[a]", "<end>"},
        {"header runs to the first ]+LF", "[1.0] x\n[2.0]\nk=1\n", "[1.0] x\\n[2.0]|<end>"},
        {"no header", "k=1\n", "<end>"},
        {"empty", "", "<end>"},
        {"bracket not at line start", "k=[a]\n", "<end>"},
        {"CRLF headers", "[a]\r\nk=1\r\n\r\n[b]\r\n", "[a]|[b]|<end>"},
        {"CRLF empty line ends a section", "[a]\nk=1\n\r\n[b]\nk=2\n", "[a]|[b]|<end>"},
        {"byte-order mark", "\xEF\xBB\xBF[a]\nk=1\n\n[b]\n", "[a]|[b]|<end>"},
    };
    for (const auto &c : cases) EXPECT_EQ(enumerate(c.text), c.expected) << c.what;
}

// The line of a value, for messages: counted in the file as it is (CR LF,
// a mark, lines the reader ended with NUL), whatever was looked up first.
TEST(IniFileReader, LineOfAValue) {
    // Counted by LF the file reads: 1 the header with the mark, 2 Path, 3 Path_Rom, 4 the empty
    // line, 5 "[2.0]", 6 "k=v". The values are fetched from the last to the first before a line is
    // asked for, so the count has to hold up after the reader has altered its copy of the text.
    TempDir d;
    writeFile(d.file("cfg.ini"), "\xEF\xBB\xBF[1.0]\r\nPath=/a\r\nPath_Rom=/b\r\n\r\n[2.0]\nk=v\n");
    IniFileReader r(IniFilePath{d.file("cfg.ini").c_str()});
    const char *v = r.getString("2.0", "k");
    const char *rom = r.getString("1.0", "Path_Rom");
    const char *path = r.getString("1.0", "Path");
    EXPECT_EQ(6, r.lineOf(v));
    EXPECT_EQ(3, r.lineOf(rom));
    EXPECT_EQ(2, r.lineOf(path));
    // A pointer that does not lie in the reader's text, and a null one, give 0, which cannot be
    // mistaken for a line since counting starts at 1.
    EXPECT_EQ(0, r.lineOf("elsewhere"));
    EXPECT_EQ(0, r.lineOf(nullptr));
}

// Collects four pointers first and reads them afterwards. If the reader answered from one shared
// buffer, the last lookup would show through all of them and the result would be "/a/a/a/a".
TEST(IniFileReader, StringsStayValidAcrossLookups) {
    TempDir d;
    writeFile(d.file("cfg.ini"), kTwoSections);
    Setting s;
    s.setIni = true;
    s.ulxini = d.file("cfg.ini");
    std::string got = inChild(s, [](IniFileReader &r) {
        const char *a = r.getString("1.0", "Path");
        const char *b = r.getString("1.0", "Path_Rom");
        const char *c = r.getString("2.0", "Path");
        const char *a2 = r.getString("1.0", "Path");
        return orNull(a) + orNull(b) + orNull(c) + orNull(a2);
    });
    EXPECT_EQ(got, "/a/b/c/a");
}

// Each of the three places holds a different value for the same key, and the candidates are taken
// away one after another: ULXINI first, then the current directory, then the fallback directory.
// One Setting is changed from step to step, so the order of the blocks matters.
TEST(IniFileReader, LocationOrder) {
    TempDir envDir, cwdDir, fbDir;
    writeFile(envDir.file("env.ini"), "[where]\nk=env\n");
    writeFile(cwdDir.file("ulx.ini"), "[where]\nk=cwd\n");
    writeFile(fbDir.file("ulx.ini"), "[where]\nk=fixed\n");
    // Answers the value together with the path, so a reader that loads one file but reports
    // another is caught as well.
    auto where = [](IniFileReader &r) {
        return orNull(r.getString("where", "k")) + "@" + r.getPath();
    };

    Setting s;
    s.setIni = true;
    s.ulxini = envDir.file("env.ini");
    s.cwd = cwdDir.path();
    s.fallback = fbDir.path();
    EXPECT_EQ(inChild(s, where), "env@" + envDir.file("env.ini"));

    s.ulxini = envDir.file("missing.ini");  // ULXINI naming no file
    EXPECT_EQ(inChild(s, where), "cwd@" + cwdDir.file("ulx.ini"));

    s.setIni = false;
    EXPECT_EQ(inChild(s, where), "cwd@" + cwdDir.file("ulx.ini"));

    s.cwd.clear();  // empty current directory
    EXPECT_EQ(inChild(s, where), "fixed@" + fbDir.file("ulx.ini"));

    // With the fallback cleared, inChild puts an empty directory in its place. Nothing is loaded
    // then, and getPath answers an empty string, not null.
    s.fallback.clear();
    EXPECT_EQ(inChild(s, where), "<null>@");

    // ULXINI naming a directory: stat accepts it, so it is chosen, and it
    // cannot be read as a file: no configuration.
    s.setIni = true;
    s.ulxini = envDir.path();
    s.cwd = cwdDir.path();
    s.fallback = fbDir.path();
    // Unlike the missing file further up, a directory ends the search: the current directory and
    // the fallback both hold a usable ulx.ini here and neither is taken.
    EXPECT_EQ(inChild(s, where), "<null>@");
}

// The headers are found through an index built at load; these are the
// lines where the search's own rules decide (a restart at an inner "[",
// "=" after the header, a "]" inside the name), and the first header of a
// name wins however many follow.
TEST(IniFileReader, HeaderIndexAnswersAsTheSearch) {
    // In "[[6.0]" the second bracket restarts the match and the name fits. In "[x[6.0]" the x
    // breaks it and the later bracket no longer counts, so the value 2 comes from the plain header
    // further down. An index that simply stored the text between brackets would answer both
    // differently.
    const LookupCase cases[] = {
        {"restart at an inner [", "[[6.0]\nk=1\n", "6.0", "k", "1"},
        {"restart before a later plain header", "[[6.0]\nk=1\n\n[6.0]\nk=2\n", "6.0", "k", "1"},
        {"inner [ after another byte", "[x[6.0]\nk=1\n\n[6.0]\nk=2\n", "6.0", "k", "2"},
        {"header followed by =", "[6.0]=x\nk=1\n", "6.0", "k", "1"},
        {"] inside the name", "[a]]\nk=1\n", "a]", "k", "1"},
        {"shorter name refused after ]", "[a]]\nk=1\n", "a", "k", nullptr},
        {"name with [ takes the plain search", "[[a]\nk=1\n", "[a", "k", "1"},
        {"first of duplicates", "[6.0]\nk=1\n\n[6.0]\nk=2\nj=3\n", "6.0", "j", nullptr},
        {"header inside a value line", "[1.0]\nk=[6.0]\n\n[6.0]\nk=2\n", "6.0", "k", "2"},
        {"empty name", "[]\nk=1\n", "", "k", "1"},
    };
    for (const LookupCase &c : cases)
        EXPECT_EQ(lookup(c.text, c.section, c.key), orNull(c.expected))
            << c.what << ": " << visible(c.text);
}

// Every section and key of a file read: the bytes the lookups scan grow
// with the file, not with its square (a lookup that rescanned the file from
// the top made 10,000 sections 25 times the work of 2,000).
TEST(IniFileReader, TenThousandSectionsReadInLinearTime) {
    // Returns the number of sections, the values found and their sum, and hands the bytes searched
    // out through work. All four travel as one line of text, because the counter grows in the
    // child's memory and the parent cannot see it there.
    auto readAll = [](int sections, unsigned long *work) {
        std::string text;
        for (int i = 0; i < sections; ++i)
            text += "[" + std::to_string(i) + ".0]\nVoice1=" + std::to_string(i) + "\nPath=/p\n\n";
        TempDir d;
        writeFile(d.file("cfg.ini"), text);
        Setting s;
        s.setIni = true;
        s.ulxini = d.file("cfg.ini");
        std::string got = inChild(s, [&](IniFileReader &r) {
            // Taken after the reader has been constructed, so the difference at the end covers the
            // listing and the lookups and leaves out whatever loading added.
            const unsigned long before = IniFileReader::bytesSearched();
            std::vector<std::string> names;
            // Drops the two brackets: "[7.0]" has length 5, so 3 characters are taken from
            // position 1, giving "7.0".
            for (const char *h = r.getFirstSection(); h; h = r.getNextSection())
                names.push_back(std::string(h + 1, strlen(h) - 2));
            long sum = 0, found = 0;
            for (const std::string &n : names) {
                // Each section is asked 32 times. The first question finds Voice1; the other 31
                // ask for Voice2, which is in no section, so a miss has to be as cheap as a hit
                // for the total to stay in proportion.
                for (int k = 1; k <= 32; ++k) {
                    const char *v = r.getString(n.c_str(), k == 1 ? "Voice1" : "Voice2");
                    if (v) {
                        sum += atol(v);
                        ++found;
                    }
                }
            }
            return std::to_string(names.size()) + " " + std::to_string(found) + " " +
                   std::to_string(sum) + " " +
                   std::to_string(IniFileReader::bytesSearched() - before);
        });
        std::istringstream in(got);
        std::string counts[3];
        in >> counts[0] >> counts[1] >> counts[2] >> *work;
        return counts[0] + " " + counts[1] + " " + counts[2];
    };
    unsigned long small = 0, large = 0;
    // The values are the section numbers, so the sum is that of 0 to 1999, 1999 * 2000 / 2 =
    // 1999000. The next line expects 9999 * 10000 / 2 = 49995000 in the same way. A skipped or
    // repeated section would change it.
    EXPECT_EQ(readAll(2000, &small), "2000 2000 1999000");
    EXPECT_EQ(readAll(10000, &large), "10000 10000 49995000");
    // With a counter that stayed at 0 the comparison below would hold without showing anything.
    ASSERT_GT(small, 0u);
    // Five times the sections (and a little longer names): at most six
    // times the bytes scanned.
    EXPECT_LE(large, 6 * small) << "2,000 sections " << small << " bytes, 10,000 sections " << large
                                << " bytes";
}

// ./ulx.ini names modules to load: a file anyone else could have put or
// changed in the starting folder does not count.
TEST(IniFileReader, CurrentDirectoryFileOnlyWhenPrivate) {
    // The fallback's value is the sign that the current directory's file was passed over. ULXINI
    // stays unset, since a file named there would be taken before either.
    TempDir cwdDir, fbDir;
    writeFile(cwdDir.file("ulx.ini"), "[where]\nk=cwd\n");
    writeFile(fbDir.file("ulx.ini"), "[where]\nk=fixed\n");
    auto where = [](IniFileReader &r) { return orNull(r.getString("where", "k")); };
    Setting s;
    s.cwd = cwdDir.path();
    s.fallback = fbDir.path();
    // Folder and file are judged separately: one write bit for group or others on either is enough
    // to refuse. The sticky bit does not redeem a folder open to everyone, even with a file of
    // mode 0600 in it.
    const struct {
        const char *what;
        mode_t dir, file;
        const char *expected;
    } cases[] = {
        {"private folder and file", 0700, 0644, "cwd"},
        {"group-writable file", 0700, 0664, "fixed"},
        {"world-writable file", 0700, 0646, "fixed"},
        {"world-writable folder", 0777, 0644, "fixed"},
        {"sticky world-writable folder", 01777, 0600, "fixed"},
        {"group-writable folder", 0770, 0600, "fixed"},
    };
    for (const auto &c : cases) {
        // The modes are set with chmod and not at creation, so the umask of the test run has no
        // part in them.
        ASSERT_EQ(chmod(cwdDir.path().c_str(), c.dir), 0);
        ASSERT_EQ(chmod(cwdDir.file("ulx.ini").c_str(), c.file), 0);
        EXPECT_EQ(inChild(s, where), c.expected) << c.what;
    }
    chmod(cwdDir.path().c_str(), 0700);
}

// inChild cannot serve here, as it passes a fallback directory to the constructor; the fork and
// the pipe are therefore written out once more around the constructor without arguments.
TEST(IniFileReader, DefaultConstructorUsesFixedDirectory) {
    Setting s;  // no ULXINI, empty current directory
    TempDir empty;
    s.cwd = empty.path();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("ULXINI");
        if (chdir(empty.path().c_str()) != 0) _exit(3);
        IniFileReader r;
        std::string p = r.getPath();
        if (write(fds[1], p.data(), p.size()) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    char buf[512];
    // One read is enough: the path is short and sent by a single write. If the child leaves early,
    // the read meets the end of the pipe, and got becomes empty.
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    int status;
    waitpid(pid, &status, 0);
    std::string got(buf, n > 0 ? static_cast<size_t>(n) : 0);
    // The fixed directory belongs to the machine and not to the test, so the expected path depends
    // on whether a file is installed there: its full name if so, an empty string if not.
    struct stat st;
    const char *fixed = ULX_CONFIG_DIR ULX_CONFIG_NAME;
    if (stat(fixed, &st) == 0)
        EXPECT_EQ(got, fixed);
    else
        EXPECT_EQ(got, "");
}

TEST(IniFileReader, LongPathsDoNotOverflow) {
    TempDir d;
    // A current directory well beyond the old 254-character limit.
    std::string deep = d.path();
    // Eight levels of 61 characters on top of the 18 of the scratch path make 506. The levels are
    // created one by one, because mkdir does not create missing parents.
    for (int i = 0; i < 8; ++i) {
        deep += "/" + std::string(60, static_cast<char>('a' + i));
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    writeFile(deep + "/ulx.ini", "[s]\nk=deep\n");
    Setting s;
    s.cwd = deep;
    EXPECT_EQ(inChild(s, [](IniFileReader &r) { return orNull(r.getString("s", "k")); }), "deep");
    s.setIni = true;
    s.ulxini = deep + "/ulx.ini";
    // With the current directory back to an empty one, the file can be found through ULXINI alone,
    // so the long path is now tested as the variable's value.
    s.cwd.clear();
    EXPECT_EQ(inChild(s, [](IniFileReader &r) { return orNull(r.getString("s", "k")); }), "deep");
    // A section name and key far longer than any line buffer.
    std::string longName(5000, 'n'), longKey(5000, 'k');
    writeFile(d.file("long.ini"), "[" + longName + "]\n" + longKey + "=v\n");
    s.ulxini = d.file("long.ini");
    EXPECT_EQ(inChild(s,
                      [&](IniFileReader &r) {
                          return orNull(r.getString(longName.c_str(), longKey.c_str()));
                      }),
              "v");
}

// A null section or key is answered like a name that is not there. Both keys of the questions fit
// the file otherwise, so the null argument is what decides.
TEST(IniFileReader, NullArguments) {
    TempDir d;
    writeFile(d.file("cfg.ini"), kTwoSections);
    Setting s;
    s.setIni = true;
    s.ulxini = d.file("cfg.ini");
    EXPECT_EQ(inChild(s,
                      [](IniFileReader &r) {
                          return orNull(r.getString(nullptr, "Path")) +
                                 orNull(r.getString("1.0", nullptr));
                      }),
              "<null><null>");
}

// A file past the bound of a configuration (a log or an image named by
// mistake) is not read, whatever it holds; one at the bound is.
TEST(IniFileReader, FileBeyondTheBoundIsNotRead) {
    TempDir d;
    const std::string head = "[6.0]\nPath=engine.so\n";
    // The same entry stands at the top of both files and the rest is filled with line feeds, so
    // the single byte of difference in size is what turns the answer from "engine.so" to null.
    for (long size : {IniFileReader::kMaxBytes, IniFileReader::kMaxBytes + 1}) {
        SCOPED_TRACE(size);
        std::string text = head;
        text.resize(static_cast<size_t>(size), '\n');
        writeFile(d.file("big.ini"), text);
        IniFileReader r(IniFilePath{d.file("big.ini").c_str()});
        EXPECT_EQ(size <= IniFileReader::kMaxBytes ? "engine.so" : "<null>",
                  orNull(r.getString("6.0", "Path")));
    }
}

// ---------------------------------------------------------------- writer

enum Op { Write, DeleteKey, DeleteSection };

// One change to one input file. Key and value are null where the operation has no use for them;
// apply passes on just the arguments its operation takes.
struct GoldenCase {
    const char *name;  // testdata/fc/writer/<name>.in and .out
    Op op;
    const char *section;
    const char *key;
    const char *value;
    int result;  // no .out file: the file must stay as it was
};

// The names choose the input, so rows with equal arguments still test different files. Two rows
// expect 0, both about a section that runs into the end of the file without LF; deleting a section
// or key that is absent counts as success.
const GoldenCase kGolden[] = {
    {"empty_file", Write, "1.0", "Path", "/a", 1},
    {"append_section", Write, "2.0", "Path", "/c", 1},
    {"append_after_no_lf", Write, "2.0", "B", "2", 1},
    {"key_before_empty_line", Write, "1.0", "C", "3", 1},
    {"key_in_last_section", Write, "2.0", "C", "3", 1},
    {"key_before_several_empty_lines", Write, "1.0", "C", "3", 1},
    {"replace_value", Write, "1.0", "Path", "/n", 1},
    {"replace_value_with_equals", Write, "1.0", "Desc", "c=d=", 1},
    // A file with CR LF line ends or a byte-order mark is rewritten with LF
    // alone and without the mark.
    {"crlf_replace_value", Write, "1.0", "Path", "/z", 1},
    {"crlf_header_found", Write, "1.0", "A", "2", 1},
    {"crlf_empty_line_ends_section", Write, "1.0", "C", "3", 1},
    {"bom_dropped", Write, "1.0", "A", "2", 1},
    {"prefix_key_not_matched", Write, "1.0", "Path", "/a", 1},
    {"voice1_vs_voice10", Write, "1.0", "Voice1", "y", 1},
    {"restarted_match", Write, "1.0", "Path", "y", 1},
    {"blank_around_equals", Write, "1.0", "Path", "/a", 1},
    {"comment_lines_are_lines", Write, "1.0", "B", "2", 1},
    {"semicolon_key_line", Write, "1.0", "A", "5", 1},
    {"header_with_blank", Write, "1.0", "A", "2", 1},
    {"duplicate_key", Write, "1.0", "A", "9", 1},
    {"duplicate_section", Write, "1.0", "B", "3", 1},
    {"header_without_gap", Write, "2.0", "B", "7", 1},
    {"bare_key_line", Write, "1.0", "Path", "/a", 1},
    {"stray_lines_outside", Write, "2.0", "C", "3", 1},
    {"section_without_lf", Write, "2.0", "C", "3", 0},
    {"key_line_without_lf_in_open_section", Write, "1.0", "C", "3", 1},
    {"delete_key", DeleteKey, "1.0", "A", nullptr, 1},
    {"delete_missing_key", DeleteKey, "1.0", "B", nullptr, 1},
    {"delete_key_new_section", DeleteKey, "1.0", "B", nullptr, 1},
    {"delete_middle_section", DeleteSection, "2.0", nullptr, nullptr, 1},
    {"delete_first_section", DeleteSection, "1.0", nullptr, nullptr, 1},
    {"delete_last_section", DeleteSection, "2.0", nullptr, nullptr, 1},
    {"delete_section_keeps_gap_lines", DeleteSection, "1.0", nullptr, nullptr, 1},
    {"delete_section_without_lf", DeleteSection, "1.0", nullptr, nullptr, 0},
    {"delete_missing_section", DeleteSection, "9.0", nullptr, nullptr, 1},
};

// The switch has no default, so a compiler that checks enumerations can point out an operation
// added to Op but not handled here. The -1 at the end matches no expected result.
int apply(IniFileWriter &w, const GoldenCase &c) {
    switch (c.op) {
    case Write:
        return w.writeString(c.section, c.key, c.value);
    case DeleteKey:
        return w.deleteKeyFromSection(c.section, c.key);
    case DeleteSection:
        return w.deleteSection(c.section);
    }
    return -1;
}

// Applies change to a copy of <golden>/<name>.in and compares the result
// with <name>.out; without an .out file the file must stay as it was, not
// even rewritten. Either way it is changed in place and no backup is left.
void checkGolden(const std::string &golden, const std::string &name, int result,
                 const std::function<int(const char *directory)> &change) {
    // The function returns void because the ASSERT macros leave it with a plain return. They end
    // this case alone; the caller's loop goes on to the next one, and the trace names the case in
    // each message.
    SCOPED_TRACE(name);
    std::string in, out;
    ASSERT_TRUE(readFile(golden + name + ".in", &in));
    bool changes = readFile(golden + name + ".out", &out);
    // Without an .out file the input is its own expected output, so the comparison below serves
    // both kinds of case.
    if (!changes) out = in;
    TempDir d;
    writeFile(d.file("ulx.ini"), in);
    struct stat before, after;
    ASSERT_EQ(stat(d.file("ulx.ini").c_str(), &before), 0);
    if (!changes) usleep(20000);  // past the file clock's tick, so a rewrite shows
    EXPECT_EQ(change(d.path().c_str()), result);
    std::string now;
    ASSERT_TRUE(readFile(d.file("ulx.ini"), &now));
    EXPECT_EQ(visible(now), visible(out));
    ASSERT_EQ(stat(d.file("ulx.ini").c_str(), &after), 0);
    // The same inode before and after shows that the file was rewritten in place and not replaced
    // by a renamed copy, which would also lose its owner, mode and hard links.
    EXPECT_EQ(before.st_ino, after.st_ino);
    if (!changes) {
        // The change time moves with each write, even one that puts back identical bytes, so equal
        // times show that the file was not written at all. Comparing contents could not tell the
        // difference.
        EXPECT_EQ(before.st_ctim.tv_sec, after.st_ctim.tv_sec);
        EXPECT_EQ(before.st_ctim.tv_nsec, after.st_ctim.tv_nsec);
    }
    EXPECT_NE(access(d.file("ulx.ini.bak").c_str(), F_OK), 0);
}

TEST(IniFileWriter, GoldenFiles) {
    const std::string golden = std::string(TEST_SOURCE_DIR) + "/testdata/fc/writer/";
    for (const GoldenCase &c : kGolden) {
        checkGolden(golden, c.name, c.result, [&](const char *directory) {
            IniFileWriter w(directory);
            return apply(w, c);
        });
    }
}

// Starts from an empty directory, so the first call also creates the file. Setting Path of 1.0 a
// second time replaces the value where it stands, ahead of Path_Rom. Deleting the key of 6.0 keeps
// the line as "Path=", which the reader answers with null while still listing the section.
TEST(IniFileWriter, WriterOutputReadsBack) {
    TempDir d;
    IniFileWriter w(d.path().c_str());
    ASSERT_EQ(w.writeString("LanguageIndependent", "LogLevel", "3"), 1);
    ASSERT_EQ(w.writeString("1.0", "Path", "/usr/lib/eng.so"), 1);
    ASSERT_EQ(w.writeString("1.0", "Path_Rom", "/usr/lib/rom.so"), 1);
    ASSERT_EQ(w.writeString("6.0", "Path", "/x"), 1);
    ASSERT_EQ(w.writeString("1.0", "Path", "/y"), 1);
    ASSERT_EQ(w.deleteKeyFromSection("6.0", "Path"), 1);
    std::string text;
    ASSERT_TRUE(readFile(d.file("ulx.ini"), &text));
    EXPECT_EQ(text,
              "[LanguageIndependent]\nLogLevel=3\n\n"
              "[1.0]\nPath=/y\nPath_Rom=/usr/lib/rom.so\n\n"
              "[6.0]\nPath=\n");
    Setting s;
    s.setIni = true;
    s.ulxini = d.file("ulx.ini");
    EXPECT_EQ(inChild(s,
                      [](IniFileReader &r) {
                          std::string out;
                          for (const char *h = r.getFirstSection(); h; h = r.getNextSection())
                              out += std::string(h) + " ";
                          return out;
                      }),
              "[LanguageIndependent] [1.0] [6.0] ");
    EXPECT_EQ(inChild(s,
                      [](IniFileReader &r) {
                          return orNull(r.getString("1.0", "Path")) + " " +
                                 orNull(r.getString("1.0", "Path_Rom")) + " " +
                                 orNull(r.getString("6.0", "Path"));
                      }),
              "/y /usr/lib/rom.so <null>");
}

TEST(IniFileWriter, CreatesMissingFile) {
    TempDir d;
    IniFileWriter w(d.path().c_str());
    EXPECT_EQ(w.writeString("1.0", "Path", "/a"), 1);
    std::string text;
    ASSERT_TRUE(readFile(d.file("ulx.ini"), &text));
    EXPECT_EQ(text, "[1.0]\nPath=/a\n");
    // deleteSection does not create one.
    TempDir e;
    IniFileWriter w2(e.path().c_str());
    // Answers 0 here, while deleting an absent section from an existing file answers 1: without a
    // file the call has nothing to succeed on.
    EXPECT_EQ(w2.deleteSection("1.0"), 0);
    EXPECT_NE(access(e.file("ulx.ini").c_str(), F_OK), 0);
}

TEST(IniFileWriter, RefusesWhatWouldBreakTheFile) {
    TempDir d;
    const std::string original = "[1.0]\nA=1\n";
    writeFile(d.file("ulx.ini"), original);
    IniFileWriter w(d.path().c_str());
    // Written as it is, this value would end its own line, close the section with the empty line
    // and open a section of its own. Line feeds in a key or section name are refused below for the
    // same reason.
    EXPECT_EQ(w.writeString("1.0", "A", "x\n\n[evil]\nk=v"), 0);
    EXPECT_EQ(w.writeString("1.0", "A\nB", "x"), 0);
    EXPECT_EQ(w.writeString("1.0]\n[2.0", "A", "x"), 0);
    // 0xFF ends the text for the reader: such an entry could not be read back.
    EXPECT_EQ(w.writeString("1.0", "A", "x\xff"), 0);
    EXPECT_EQ(w.writeString("\xff", "A", "x"), 0);
    EXPECT_EQ(w.writeString("1.0", "\xff", "x"), 0);
    EXPECT_EQ(w.writeString("1.0", "", "x"), 0);
    // A CR before the value's line feed would read as a CR LF line end.
    EXPECT_EQ(w.writeString("1.0", "A", "x\r"), 0);
    EXPECT_EQ(w.writeString(nullptr, "A", "x"), 0);
    EXPECT_EQ(w.writeString("1.0", nullptr, "x"), 0);
    EXPECT_EQ(w.writeString("1.0", "A", nullptr), 0);
    EXPECT_EQ(w.deleteSection(nullptr), 0);
    std::string now;
    ASSERT_TRUE(readFile(d.file("ulx.ini"), &now));
    // One comparison after all the calls is enough, since a refused entry that had been written
    // anyway would still be in the file.
    EXPECT_EQ(now, original);

    // A NUL byte would cut the rest of the file off on rewrite.
    const std::string withNul("[1.0]\nA=1\n\0[2.0]\nB=2\n", 21);
    writeFile(d.file("ulx.ini"), withNul);
    EXPECT_EQ(w.writeString("1.0", "A", "2"), 0);
    EXPECT_EQ(w.deleteSection("1.0"), 0);
    ASSERT_TRUE(readFile(d.file("ulx.ini"), &now));
    EXPECT_EQ(now, withNul);

    // A writer without a directory can be constructed and used; its calls answer 0. A writer for a
    // directory that does not exist, below, does the same and creates no directories.
    IniFileWriter none(nullptr);
    EXPECT_EQ(none.writeString("1.0", "A", "1"), 0);
    EXPECT_EQ(none.deleteKeyFromSection("1.0", "A"), 0);
    EXPECT_EQ(none.deleteSection("1.0"), 0);

    IniFileWriter missingDir((d.path() + "/no/such/dir").c_str());
    EXPECT_EQ(missingDir.writeString("1.0", "A", "1"), 0);
}

// Runs as an unprivileged user when the tests run as root, for whom file
// modes do not bind.
const int kCannotDropPrivileges = 2;

// Runs body in a child process without root's rights over readOnlyFile
// and answers the child's exit status (kCannotDropPrivileges when it could
// not give them up).
int asUnprivileged(const std::string &readOnlyFile, const std::function<int()> &body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The group is given up before the user: after setuid the process would no longer have the
        // right to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(kCannotDropPrivileges);
        if (access(readOnlyFile.c_str(), W_OK) == 0)
            _exit(kCannotDropPrivileges);  // permissions not enforced here
        // The body's result becomes the exit status, so it has to fit into a byte and stay clear
        // of kCannotDropPrivileges; the one caller uses 0, 3, 4 and 5.
        _exit(body());
    }
    int status = 0;
    // A child ended by a signal has no exit status and is answered with -1, which the caller sees
    // neither as success nor as a reason to skip.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file that may be read but not written: every change is refused and
// leaves the file as it was, also where the directory would take a backup
// copy (none may be left behind).
TEST(IniFileWriter, ReadOnlyFile) {
    // The second mode lets the unprivileged child create files in the directory, so a backup could
    // be made before the write is refused. The first also opens the directory for reading: under
    // mkdtemp's 0700 another user could not reach the file at all.
    for (mode_t dirMode : {0755, 0777}) {
        TempDir d;
        const std::string original = "[1.0]\nA=1\n\n[2.0]\nB=2\n";
        writeFile(d.file("ulx.ini"), original);
        ASSERT_EQ(chmod(d.path().c_str(), dirMode), 0);
        ASSERT_EQ(chmod(d.file("ulx.ini").c_str(), 0444), 0);
        int status = asUnprivileged(d.file("ulx.ini"), [&] {
            IniFileWriter w(d.path().c_str());
            if (w.writeString("1.0", "A", "2") != 0) return 3;
            // Succeeds on a file that cannot be written, because an absent section leaves nothing
            // to change. The different return codes tell from the status which step went wrong.
            if (w.deleteSection("9.0") != 1)  // absent: nothing to write
                return 4;
            if (w.deleteSection("1.0") != 0) return 5;
            return 0;
        });
        if (status == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges";
        EXPECT_EQ(status, 0) << std::oct << dirMode;
        std::string now;
        ASSERT_TRUE(readFile(d.file("ulx.ini"), &now));
        EXPECT_EQ(now, original);
        struct stat st;
        EXPECT_NE(stat(d.file("ulx.ini.bak").c_str(), &st), 0) << std::oct << dirMode;
    }
}

TEST(IniFileWriter, LongDirectoryAndLongLines) {
    TempDir d;
    std::string dir = d.path();
    // Six levels of 71 characters and the scratch path's 18 make 444, which the assertion below
    // holds to more than 400.
    for (int i = 0; i < 6; ++i) {
        dir += "/" + std::string(70, static_cast<char>('a' + i));
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    }
    ASSERT_GT(dir.size(), 400u);
    IniFileWriter w(dir.c_str());
    const std::string big(300000, 'x');
    // The long line first has to be written, then carried through unchanged while Small is added,
    // and at last replaced by a short one. The final text shows that no piece of the 300,000
    // characters stayed behind.
    ASSERT_EQ(w.writeString("1.0", "Big", big.c_str()), 1);
    ASSERT_EQ(w.writeString("1.0", "Small", "s"), 1);
    ASSERT_EQ(w.writeString("1.0", "Big", "b"), 1);
    std::string text;
    ASSERT_TRUE(readFile(dir + "/ulx.ini", &text));
    EXPECT_EQ(text, "[1.0]\nBig=b\nSmall=s\n");
}

// Runs body in a child process whose files may not grow beyond limit
// bytes; answers body's result, -1 when the child did not get that far.
int withFileSizeLimit(rlim_t limit, const std::function<int()> &body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // write fail with an error, and that is the path the tests want to see handled.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl;
        // Set in the child, the limit ends with it; the parent must go on writing files without
        // one.
        rl.rlim_cur = rl.rlim_max = limit;
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(100);
        _exit(body());
    }
    int status = 0;
    // Status 100 is reserved for a limit that could not be set, so body must not return it.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 100)
        return -1;
    return WEXITSTATUS(status);
}

// A write that fails half-way (here: the file-size limit) leaves the
// original text in place.
TEST(IniFileWriter, FailedWriteRestoresOriginal) {
    TempDir d;
    const std::string original = "[1.0]\nA=1\n\n[2.0]\nB=2\n";
    writeFile(d.file("ulx.ini"), original);
    // The original has 21 bytes, so the limit is 25. The new line "Long=does not fit" with its LF
    // takes 18 more, 39 in all, and cannot be written in full, while the old text still fits for
    // the way back.
    EXPECT_EQ(withFileSizeLimit(original.size() + 4,
                                [&] {
                                    IniFileWriter w(d.path().c_str());
                                    return w.writeString("1.0", "Long", "does not fit");
                                }),
              0)
        << "the failed write was reported as success";
    std::string now;
    ASSERT_TRUE(readFile(d.file("ulx.ini"), &now));
    EXPECT_EQ(visible(now), visible(original));
    EXPECT_NE(access(d.file("ulx.ini.bak").c_str(), F_OK), 0);
}

// Two processes adding keys to one file at once lose none of them.
TEST(IniFileWriter, ConcurrentWritersKeepAllKeys) {
    // Adding a key rewrites the file from what was read before. If two writers overlapped between
    // reading and writing, the later one would put back a text without the other's key, and the
    // count at the end would fall short.
    TempDir d;
    writeFile(d.file("ulx.ini"), "[LanguageIndependent]\nLogLevel=1\n");
    const int kKeys = 60;
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            IniFileWriter w(d.path().c_str());
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "K" + std::to_string(p) + "_" + std::to_string(i);
                // Odd numbers go to 1.0, which the file does not have at first, so both processes
                // may try to create it. If it were added twice, the reader would see just the
                // first of the two and the keys in the second would be missing from the count.
                const char *section = (i % 2) ? "1.0" : "LanguageIndependent";
                if (w.writeString(section, key.c_str(), "v") != 1) _exit(6);
            }
            _exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Setting s;
    s.setIni = true;
    s.ulxini = d.file("ulx.ini");
    std::string got = inChild(s, [&](IniFileReader &r) {
        int found = 0;
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "K" + std::to_string(p) + "_" + std::to_string(i);
                const char *section = (i % 2) ? "1.0" : "LanguageIndependent";
                const char *v = r.getString(section, key.c_str());
                // Adds 1 when the key is there with its value and 0 otherwise; with nothing lost,
                // the two processes' 60 keys each make 120.
                found += v && strcmp(v, "v") == 0;
            }
        return std::to_string(found);
    });
    EXPECT_EQ(got, std::to_string(2 * kKeys));
}

// ---------------------------------------------------------------- one file

// The named-file reader ignores ULXINI and the current directory and reads
// a missing file as empty.
TEST(IniFileReader, NamedFileOnly) {
    TempDir envDir, cwdDir, named;
    writeFile(envDir.file("ulx.ini"), "[where]\nk=env\n");
    writeFile(cwdDir.file("ulx.ini"), "[where]\nk=cwd\n");
    // "[7.0]" follows without an empty line and must still be found by hasSection, as getString
    // would find it.
    writeFile(named.file("ulx.ini"), "[where]\nk=named\n\n[6.0]\nPath_Filter1=\n[7.0]\nx=1\n");
    Setting s;
    s.setIni = true;
    s.ulxini = envDir.file("ulx.ini");
    s.cwd = cwdDir.path();
    // Builds a function for inChild that ignores the reader it is given and opens one by name,
    // with ULXINI and a current directory that would both offer another file. The path is captured
    // by value because the function outlives this call. The letters after the blank tell which
    // sections exist: "67--" means 6.0 and 7.0 do, and 8.0 and "where]" do not.
    auto readNamed = [](const std::string &path) {
        return [path](IniFileReader &) {
            IniFileReader r(IniFilePath{path.c_str()});
            return orNull(r.getString("where", "k")) + "@" + r.getPath() + " " +
                   (r.hasSection("6.0") ? "6" : "-") + (r.hasSection("7.0") ? "7" : "-") +
                   (r.hasSection("8.0") ? "8" : "-") + (r.hasSection("where]") ? "w" : "-");
        };
    };
    EXPECT_EQ(inChild(s, readNamed(named.file("ulx.ini"))),
              "named@" + named.file("ulx.ini") + " 67--");
    EXPECT_EQ(inChild(s, readNamed(named.file("missing.ini"))), "<null>@ ----");
    EXPECT_EQ(inChild(s, readNamed(named.path())), "<null>@ ----");  // a directory
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here; the reader has to treat it like a missing file.
    ASSERT_EQ(mkfifo(named.file("fifo").c_str(), 0644), 0);
    EXPECT_EQ(inChild(s, readNamed(named.file("fifo"))), "<null>@ ----");  // no hang
    IniFileReader none(IniFilePath{nullptr});
    EXPECT_EQ(orNull(none.getString("where", "k")), "<null>");
    EXPECT_FALSE(none.hasSection("where"));
}

// ---------------------------------------------------------------- batch

struct BatchOp {
    Op op;
    const char *section;
    const char *key;
    const char *value;
};

struct BatchCase {
    const char *name;  // testdata/fc/batch/<name>.in and .out
    std::vector<BatchOp> ops;
    int result;  // no .out file: the file must stay as it was
};

// Hands on the change without looking at a result, so a refused argument has to show up in what
// commit answers.
void queue(IniFileBatch &b, const BatchOp &o) {
    switch (o.op) {
    case Write:
        b.writeString(o.section, o.key, o.value);
        break;
    case DeleteKey:
        b.deleteKeyFromSection(o.section, o.key);
        break;
    case DeleteSection:
        b.deleteSection(o.section);
        break;
    }
}

TEST(IniFileBatch, GoldenFiles) {
    const std::string golden = std::string(TEST_SOURCE_DIR) + "/testdata/fc/batch/";
    // Several rows share the input "nothing_changes", which has no .out file: checkGolden then
    // demands that the file is not written, both when a refused argument makes the commit fail and
    // when there is nothing to change and it succeeds.
    const BatchCase cases[] = {
        {"mixed",
         {{Write, "LanguageIndependent", "LogLevel", "4"},
          {Write, "LanguageIndependent", "LogComp", "ulx:4"},
          {DeleteSection, "1.0", nullptr, nullptr},
          {DeleteKey, "6.0", "Path_Filter1", nullptr},
          {DeleteKey, "6.0", "autoLoadFilter", nullptr},
          {DeleteKey, "6.0", "Desc_Filter1", nullptr},
          {Write, "2.0", "Path", "/c.so"}},
         1},
        // Each change sees the ones before it.
        {"later_sees_earlier",
         {{Write, "1.0", "A", "2"}, {Write, "9.0", "X", "y"}, {Write, "1.0", "A", "3"}},
         1},
        // The last change cannot be made (its section runs into an end
        // without LF): the earlier ones are dropped too.
        {"fails_midway",
         {{Write, "1.0", "A", "2"}, {DeleteKey, "1.0", "Z", nullptr}, {Write, "2.0", "B", "9"}},
         0},
        // A refused argument fails the batch before the file is read.
        {"nothing_changes", {{Write, "1.0", "A", "2"}, {Write, "1.0", "A", "x\n[e]"}}, 0},
        {"nothing_changes", {{Write, "1.0", "A", "2"}, {DeleteKey, "1.0", "", nullptr}}, 0},
        {"nothing_changes", {{Write, "1.0", "A", "2"}, {Write, "1.0", "A", "x\xff"}}, 0},
        {"nothing_changes",
         {{Write, "1.0", "A", "2"}, {DeleteSection, nullptr, nullptr, nullptr}},
         0},
        // Absent sections to delete, values already set: nothing to write.
        {"nothing_changes",
         {{DeleteSection, "9.0", nullptr, nullptr}, {Write, "2.0", "B", "2"}},
         1},
        {"nothing_changes", {}, 1},
    };
    for (const BatchCase &c : cases) {
        checkGolden(golden, c.name, c.result, [&](const char *directory) {
            IniFileBatch b(directory);
            for (const BatchOp &o : c.ops) queue(b, o);
            // Kept aside because the commit that follows answers 1 whatever this one did: a failed
            // batch is dropped as well and not tried again. As the file is compared after both,
            // the second commit must not touch it either.
            int result = b.commit();
            // The queue is emptied by commit: a second one has nothing to do.
            EXPECT_EQ(b.commit(), 1);
            return result;
        });
    }
}

TEST(IniFileBatch, MissingFile) {
    TempDir d;
    {
        IniFileBatch b(d.path().c_str());
        b.deleteSection("1.0");  // deleting alone never creates the file
        EXPECT_EQ(b.commit(), 0);
        EXPECT_NE(access(d.file("ulx.ini").c_str(), F_OK), 0);
        EXPECT_EQ(b.commit(), 1);  // empty
        EXPECT_NE(access(d.file("ulx.ini").c_str(), F_OK), 0);
        // One write among the changes is enough to create the file. The deletion after it adds
        // "B=", since deleting a key means giving it an empty value, even where the key was not
        // there.
        b.writeString("1.0", "A", "1");
        b.deleteKeyFromSection("1.0", "B");
        EXPECT_EQ(b.commit(), 1);
        std::string now;
        ASSERT_TRUE(readFile(d.file("ulx.ini"), &now));
        EXPECT_EQ(now, "[1.0]\nA=1\nB=\n");
    }
    IniFileBatch none(nullptr);
    none.writeString("1.0", "A", "1");
    EXPECT_EQ(none.commit(), 0);
    IniFileBatch nodir((d.path() + "/no/such").c_str());
    nodir.writeString("1.0", "A", "1");
    EXPECT_EQ(nodir.commit(), 0);
    // ulx.ini that is a directory is no file to change.
    TempDir e;
    ASSERT_EQ(mkdir(e.file("ulx.ini").c_str(), 0755), 0);
    // The mkdir above has put a directory where the file should be. The commit has to answer 0,
    // and the check at the end makes sure the directory was not replaced.
    IniFileBatch isDir(e.path().c_str());
    isDir.writeString("1.0", "A", "1");
    EXPECT_EQ(isDir.commit(), 0);
    struct stat st;
    ASSERT_EQ(stat(e.file("ulx.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A rewrite that fails half-way leaves the original text; a file the
// batch created for a failed commit is removed again.
TEST(IniFileBatch, FailedWriteLeavesFileAsItWas) {
    TempDir d, fresh;
    const std::string original = "[1.0]\nA=1\n\n[2.0]\nB=2\n";
    writeFile(d.file("ulx.ini"), original);
    // A mode that differs from the usual default, so a file recreated on the way back would be
    // noticed in the check further down.
    ASSERT_EQ(chmod(d.file("ulx.ini").c_str(), 0640), 0);
    struct stat before;
    ASSERT_EQ(stat(d.file("ulx.ini").c_str(), &before), 0);
    // Both changes belong to one rewrite: the new text would be 52 bytes against a limit of 25.
    // The change to A alone would have fitted, yet it must not survive.
    EXPECT_EQ(withFileSizeLimit(original.size() + 4,
                                [&] {
                                    IniFileBatch b(d.path().c_str());
                                    b.writeString("1.0", "A", "2");
                                    b.writeString("2.0", "Long", "a value that does not fit");
                                    return b.commit();
                                }),
              0)
        << "a failed commit was reported as success";
    // With a limit of 0 the file can still be created, but not one byte can be written to it, so
    // the commit fails after creation and has an empty file to take away again.
    EXPECT_EQ(withFileSizeLimit(0,
                                [&] {
                                    IniFileBatch c(fresh.path().c_str());
                                    c.writeString("1.0", "A", "1");
                                    return c.commit();
                                }),
              0);
    std::string now;
    ASSERT_TRUE(readFile(d.file("ulx.ini"), &now));
    EXPECT_EQ(visible(now), visible(original));
    struct stat after;
    ASSERT_EQ(stat(d.file("ulx.ini").c_str(), &after), 0);
    // Same inode and same mode: the original text was put back into the file itself, not into a
    // new one under its name.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(access(d.file("ulx.ini.bak").c_str(), F_OK), 0);
    EXPECT_NE(access(fresh.file("ulx.ini").c_str(), F_OK), 0);
}

}  // namespace
