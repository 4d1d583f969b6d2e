/*
 * Checks the string, path, lookup, error and allocation helpers, largely through tables of inputs
 * and expected results. The fixtures at the top change process-wide state, namely the working
 * directory and PATH, and undo it in their destructors. Their order within a test therefore
 * matters: a scratch directory is declared before the object that enters it, so it is left before
 * it is deleted. Output buffers are often filled beforehand with a marker, which shows whether a
 * call wrote too much or wrote at all.
 */
#include <vukdev/vukstring.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <string>

namespace {

// A private scratch directory, removed afterwards.
class TempDir {
public:
    // mkdtemp fills in the X characters in place and returns null on failure, which leaves path_
    // empty. A test that builds paths from it should check for that first.
    TempDir() {
        char tmpl[] = "/tmp/vukstr_XXXXXX";
        const char *d = mkdtemp(tmpl);
        path_ = d != nullptr ? d : "";
        // Resolve symbolic links so getcwd-based results compare equal.
        if (!path_.empty()) path_ = std::filesystem::canonical(path_).string();
    }
    // The error_code form reports failure without throwing, which a destructor must not do.
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string &path() const { return path_; }
    // Creates missing parent directories, so rel may contain slashes as in "d2/prog". The path is
    // returned even when the file could not be opened.
    std::string file(const std::string &rel, const char *content = "x") const {
        std::string p = path_ + "/" + rel;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        FILE *f = fopen(p.c_str(), "w");
        if (f != nullptr) {
            fputs(content, f);
            fclose(f);
        }
        return p;
    }

private:
    std::string path_;
};

// Changes the working directory for one test.
class ScopedChdir {
public:
    // getcwd with a null buffer allocates the result itself, hence the free. If it fails, the
    // destructor goes to the root directory instead.
    explicit ScopedChdir(const std::string &dir) {
        char *old = getcwd(nullptr, 0);
        old_ = old != nullptr ? old : "/";
        free(old);
        EXPECT_EQ(0, chdir(dir.c_str()));
    }
    ~ScopedChdir() { (void)chdir(old_.c_str()); }

private:
    std::string old_;
};

// Sets PATH for one test.
class ScopedPath {
public:
    // A null value removes PATH for the duration of the test, which is a different case from
    // setting it to the empty string.
    explicit ScopedPath(const char *value) {
        const char *old = getenv("PATH");
        had_ = old != nullptr;
        // Copied before setenv runs, as the pointer from getenv may not survive it.
        if (had_) old_ = old;
        if (value != nullptr)
            setenv("PATH", value, 1);
        else
            unsetenv("PATH");
    }
    ~ScopedPath() {
        if (had_)
            setenv("PATH", old_.c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    // Tells an unset PATH from an empty one, so the destructor can restore either.
    bool had_;
    std::string old_;
};

}  // namespace

// The expected values are exact, not just signs. The 0xE4 rows fail if bytes are compared as
// signed characters, because the byte would then be negative and sort before "a".
TEST(VukString, CaseCompareAnswersMinusOneZeroOne) {
    const struct {
        const char *a, *b;
        int want;
    } cases[] = {{"abc", "ABCD", -1},
                 {"B", "a", 1},
                 {"ABC", "abc", 0},
                 {"", "", 0},
                 {"", "a", -1},
                 {"a", "", 1},
                 {"abd", "ABC", 1},
                 {"Zeta", "alpha", 1},
                 {"speak", "SPEAK", 0},
                 {"a", "\xE4", -1},
                 {"\xE4", "a", 1},
                 {nullptr, "a", -1},
                 {"a", nullptr, 1},
                 {nullptr, nullptr, 0}};
    for (const auto &c : cases) {
        // Streaming a null char pointer is not allowed, so the message replaces it with a text.
        EXPECT_EQ(c.want, vukStrCaseCmp(c.a, c.b))
            << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
    }
}

#ifdef ULX_PLAIN_BUILD
// Sanitizer runtimes replace these names, so only the plain build can see
// which definition the process binds to.
TEST(VukString, ExportedStandardNamesWinInTheProcess) {
    // RTLD_DEFAULT follows the normal symbol search order, so this is the definition that the
    // process itself would bind to. dladdr then names the library that holds it.
    void *sym = dlsym(RTLD_DEFAULT, "strcasecmp");
    ASSERT_NE(nullptr, sym);
    Dl_info info;
    ASSERT_NE(0, dladdr(sym, &info));
    EXPECT_NE(nullptr, strstr(info.dli_fname, "libvukdev")) << info.dli_fname;

    auto cmp = reinterpret_cast<int (*)(const char *, const char *)>(sym);
    EXPECT_EQ(-1, cmp("abc", "ABCD"));
    EXPECT_EQ(1, cmp("B", "a"));
    // Compilers know strcasecmp as a standard function; the volatile pointer makes them call
    // through the stored address and not work out the result themselves.
    int (*volatile direct)(const char *, const char *) = strcasecmp;
    EXPECT_EQ(-1, direct("abc", "ABCD"));

    void *dup = dlsym(RTLD_DEFAULT, "strdup");
    ASSERT_NE(nullptr, dup);
    ASSERT_NE(0, dladdr(dup, &info));
    EXPECT_NE(nullptr, strstr(info.dli_fname, "libvukdev")) << info.dli_fname;
}
#endif

TEST(VukString, StrDupCopies) {
    const char *text = "voice";
    char *copy = vukStrDup(text);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(text, copy);
    EXPECT_STREQ(text, copy);
    free(copy);
    EXPECT_EQ(nullptr, vukStrDup(nullptr));
    // The standard name must also return memory that free accepts.
    char *viaStd = strdup("abc");
    EXPECT_STREQ("abc", viaStd);
    free(viaStd);
}

// The largest magnitude is the same for both signs, so -2147483647 passes and -2147483648 does
// not. Spaces are accepted after a minus but not before it.
TEST(VukString, AtoiOKIsStrict) {
    const struct {
        const char *text;
        int ok;
        int value;
    } cases[] = {{"12", 1, 12},
                 {"-  12", 1, -12},
                 {"-12", 1, -12},
                 {" 7 ", 1, 7},
                 {"\t3\n", 1, 3},
                 {"0", 1, 0},
                 {"-0", 1, 0},
                 {"2147483647", 1, 2147483647},
                 {"-2147483647", 1, -2147483647},
                 {"  -12", 0, 0},
                 {"", 0, 0},
                 {"12a", 0, 0},
                 {"2147483648", 0, 0},
                 {"-2147483648", 0, 0},
                 {"99999999999999999999", 0, 0},
                 {"-", 0, 0},
                 {"- ", 0, 0},
                 {"+5", 0, 0},
                 {"1 2", 0, 0},
                 {"--1", 0, 0},
                 {"1-", 0, 0}};
    for (const auto &c : cases) {
        // No row expects 12345, so an accepted text whose value was never stored would be noticed.
        int v = 12345;
        EXPECT_EQ(c.ok, atoiOK(c.text, &v)) << '"' << c.text << '"';
        // The value is not compared for refused text, since atoiOK may have stored the digits it
        // read before failing.
        if (c.ok) {
            EXPECT_EQ(c.value, v) << '"' << c.text << '"';
        }
    }
    int v;
    EXPECT_EQ(0, atoiOK(nullptr, &v));
    EXPECT_EQ(0, atoiOK("1", nullptr));
}

// The C++ literals double the backslashes: the first row holds a\101\tb, where octal 101 is 64 + 1
// = 65, or "A", so four characters come out. In the third row the escaped quote is kept and the
// next plain one ends the text before "rest".
TEST(VukString, CleanLiteralUnescapes) {
    const struct {
        const char *in;
        char quote, end;
        int result;
        std::string out;
    } cases[] = {{"a\\101\\tb", 0, 0, 4, "aA\tb"},
                 {"a\\101\\tb", '"', 0, -1, ""},
                 {"\"ab\\\"c\"rest", '"', '"', 4, "ab\"c"},
                 {"\\b\\f\\n\\r\\t", 0, 0, 5, "\b\f\n\r\t"},
                 {"\\1012", 0, 0, 2, "A2"},  // at most three octal digits
                 {"\\7", 0, 0, 1, "\7"},
                 {"\\777", 0, 0, 1, "\xFF"},  // kept to 8 bits
                 {"\\8\\q\\\\", 0, 0, 3, "8q\\"},
                 {"ab\\", 0, 0, 2, "ab"},  // a final backslash ends the text
                 {"ab'cd", 0, '\'', 2, "ab"},
                 {"", 0, 0, 0, ""},
                 {"\"", '"', '"', 0, ""}};
    for (const auto &c : cases) {
        char buf[64];
        // cleanLiteral writes into its argument, so the literal has to be copied into a writable
        // buffer first.
        strcpy(buf, c.in);
        int r = cleanLiteral(buf, c.quote, c.end);
        EXPECT_EQ(c.result, r) << c.in;
        if (r >= 0) {
            // The string is built from the returned count, so the comparison does not depend on
            // where the first zero byte lies.
            EXPECT_EQ(c.out, std::string(buf, static_cast<size_t>(r))) << c.in;
            EXPECT_EQ('\0', buf[r]) << c.in;
        }
    }
    EXPECT_EQ(-1, cleanLiteral(nullptr, 0, 0));
}

// The rows cover both sides of the limit: "abcdef" with n = 6 fits and stays whole, while
// "abcdefgh" loses its last three kept characters to dots.
TEST(VukString, StrncpyWithEllipsisShowsTruncation) {
    const struct {
        const char *src;
        unsigned n;
        const char *want;
    } cases[] = {{"abcdefgh", 6, "abc..."},
                 {"abcdef", 6, "abcdef"},
                 {"abc", 6, "abc"},
                 {"abcd", 2, ".."},
                 {"abcdefg", 3, "..."},
                 {"abcdefg", 0, ""},
                 {"abcd", 4, "abcd"},
                 {"", 3, ""}};
    for (const auto &c : cases) {
        char buf[16];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(buf, strncpyWithEllipsis(buf, c.src, c.n));
        EXPECT_STREQ(c.want, buf) << c.src << " n=" << c.n;
        // The terminator may occupy index n at most, so the marker at n + 1 must survive. The
        // largest n here is 6, well inside the buffer.
        EXPECT_EQ('#', buf[c.n + 1]) << "wrote past n + 1";
    }
}

TEST(VukString, FileNameHelpers) {
    // An extension runs from the first dot to the end and is compared with case, so "c" does not
    // match "a.b.c" and "WAV" does not match "x.wav".
    const struct {
        const char *name, *ext;
        int want;
    } ext[] = {{"a.b.c", "b.c", 1},
               {"a.b.c", "c", 0},
               {"abc", "", 1},
               {"abc", nullptr, 1},
               {"a.b", "", 0},
               {"a.", "", 1},
               {"x.wav", "wav", 1},
               {"x.wav", "WAV", 0},
               {nullptr, "a", 0}};
    for (const auto &c : ext)
        EXPECT_EQ(c.want, hasExtension(c.name, c.ext))
            << (c.name ? c.name : "(null)") << " " << (c.ext ? c.ext : "(null)");

    // The limit covers stem, dot and extension together. With n = 5, "abc.txt" yields three
    // letters, the dot and one letter of "wav"; with n = 4, "abcdef.txt" is cut within its stem.
    // Zero and negative limits both give the empty string.
    const struct {
        const char *name;
        int n;
        const char *ext, *want;
    } chg[] = {{"abc.txt", 20, "wav", "abc.wav"},
               {"abc", 20, "wav", "abc.wav"},
               {"abc.txt", 20, "", "abc"},
               {"abc.txt", 20, nullptr, "abc"},
               {"abc.txt", 5, "wav", "abc.w"},
               {"abc.txt", 3, "wav", "abc"},
               {"abcdef.txt", 4, "wav", "abcd"},
               {"a.b.c", 20, "d", "a.d"},
               {"abc", 0, "wav", ""},
               {"abc", -1, "wav", ""}};
    for (const auto &c : chg) {
        char out[32];
        // With the marker in place the comparison also fails if the terminator is missing.
        memset(out, '#', sizeof out);
        EXPECT_STREQ(c.want, changeExtension(c.name, out, c.n, c.ext)) << c.name << " n=" << c.n;
    }

    // A matching extension is replaced, any other is kept and followed by the new one. For "x.snd"
    // with n = 7, five characters and the dot leave room for just the "w".
    const struct {
        const char *name, *oldExt;
        int n;
        const char *newExt, *want;
    } match[] = {{"x.raw", "raw", 20, "wav", "x.wav"},
                 {"x.snd", "raw", 20, "wav", "x.snd.wav"},
                 {"x.snd", "raw", 7, "wav", "x.snd.w"},
                 {"x", "", 20, "wav", "x.wav"},
                 {"long.snd", "raw", 4, "wav", "long"}};
    for (const auto &c : match) {
        char out[32];
        EXPECT_STREQ(c.want, changeMatchingExt(c.name, c.oldExt, out, c.n, c.newExt)) << c.name;
    }

    // The name ends at its first dot, so "voice.dat.gz" gives "voice", and a path ending in a
    // slash has an empty name.
    const struct {
        const char *name;
        int n;
        const char *want;
    } bare[] = {{"/usr/share/voice.dat.gz", 20, "voice"},
                {"voice", 20, "voice"},
                {"dir.d/file", 20, "file"},
                {"/a/voice.dat", 3, "voi"},
                {"/a/", 20, ""}};
    for (const auto &c : bare) {
        char out[32];
        EXPECT_STREQ(c.want, bareFilename(c.name, out, c.n)) << c.name;
    }

    EXPECT_STREQ("c.wav", stripPath("/a/b/c.wav"));
    EXPECT_STREQ("c.wav", stripPath("c.wav"));
    EXPECT_STREQ("", stripPath("/a/"));
    EXPECT_EQ(nullptr, stripPath(nullptr));

    char dir[PATH_MAX];
    stripFileName("/a/b/c.wav", dir);
    EXPECT_STREQ("/a/b", dir);
    stripFileName("c.wav", dir);
    // dir still held "/a/b" from the call before, so this also shows that old content is cleared.
    EXPECT_STREQ("", dir);
    stripFileName("/c.wav", dir);
    EXPECT_STREQ("", dir);
    // A directory part that would not fit gives the empty string.
    std::string tooLong(PATH_MAX + 10, 'd');
    tooLong += "/f";
    strcpy(dir, "untouched");
    stripFileName(tooLong.c_str(), dir);
    EXPECT_STREQ("", dir);
    // PATH_MAX - 1 characters and the terminator fill dir exactly, the longest directory part that
    // can be returned.
    std::string fits(PATH_MAX - 1, 'd');
    fits += "/f";
    stripFileName(fits.c_str(), dir);
    EXPECT_EQ(std::string(PATH_MAX - 1, 'd'), dir);
}

TEST(VukString, Rel2AbsPathTable) {
    TempDir tmp;
    // Must stop the test here: with an empty path the next line would name /usr/local itself.
    ASSERT_FALSE(tmp.path().empty());
    std::filesystem::create_directories(tmp.path() + "/usr/local");
    // Declared after tmp so that it is destroyed first and the working directory is left before it
    // is removed.
    ScopedChdir cd(tmp.path() + "/usr/local");
    const std::string t = tmp.path();
    const std::string cwd = t + "/usr/local";

    // With the working directory two levels below t, "../lib" drops "local" and "../../x" drops
    // both levels. Dots that begin a longer name are part of it, as in "..x" and ".hidden", and
    // three dots alone are a name too.
    const struct {
        const char *in;
        std::string want;
    } cases[] = {{"../lib", t + "/usr/lib"},
                 {"./x", cwd + "/x"},
                 {"x", cwd + "/x"},
                 {"Zed/y", cwd + "/Zed/y"},
                 {"../../x", t + "/x"},
                 {"..//x", t + "/usr/x"},
                 {".hidden", cwd + "/.hidden"},  // the name keeps its dot
                 {"./.hidden", cwd + "/.hidden"},
                 {".libs/x.so", cwd + "/.libs/x.so"},
                 {"../.cfg", t + "/usr/.cfg"},
                 {"..x", cwd + "/..x"},
                 {".../x", cwd + "/.../x"},
                 {".", cwd},  // dots only: the directory
                 {"./", cwd},
                 {"./.", cwd},
                 {"..", t + "/usr"},
                 {"../", t + "/usr"},
                 {"../..", t},
                 {"../../", t},
                 {"/abs/path", "/abs/path"},
                 {"/", "/"}};
    for (const auto &c : cases) {
        char out[PATH_MAX];
        memset(out, '#', sizeof out);
        EXPECT_EQ(out, rel2AbsPath(c.in, out)) << c.in;
        EXPECT_EQ(c.want, out) << c.in;
    }

    // These begin with neither a slash, a dot nor a letter. They are refused before anything is
    // written, so the small buffer is enough.
    for (const char *bad : {"1abc", "", "_x", "~/x", "-"}) {
        char out[8] = "keep";
        EXPECT_EQ(nullptr, rel2AbsPath(bad, out)) << bad;
        EXPECT_STREQ("keep", out) << bad;
    }
    char out[PATH_MAX];
    EXPECT_EQ(nullptr, rel2AbsPath(nullptr, out));
    EXPECT_EQ(nullptr, rel2AbsPath("x", nullptr));
}

TEST(VukString, Rel2AbsPathAtTheRootAndTooLong) {
    {
        // getcwd answers "/" here, which rel2AbsPath reduces to an empty base. The results must
        // have a single leading slash, and ".." must not climb above the root.
        ScopedChdir cd("/");
        char out[PATH_MAX];
        EXPECT_STREQ("/x", rel2AbsPath("x", out));
        EXPECT_STREQ("/", rel2AbsPath("..", out));
        EXPECT_STREQ("/x", rel2AbsPath("../../x", out));
        EXPECT_STREQ("/", rel2AbsPath(".", out));
    }

    TempDir tmp;
    ScopedChdir cd(tmp.path());
    char out[PATH_MAX];
    strcpy(out, "keep");
    std::string absLong = "/" + std::string(PATH_MAX, 'a');
    EXPECT_EQ(nullptr, rel2AbsPath(absLong.c_str(), out));
    // Relative names whose absolute form would not fit.
    std::string relLong(PATH_MAX - tmp.path().size() - 1, 'b');
    // Directory, slash and name add up to exactly PATH_MAX characters, one too many once the
    // terminator is counted.
    EXPECT_EQ(nullptr, rel2AbsPath(relLong.c_str(), out));
    // Sends the same name through the branch that strips leading dot steps, where the length limit
    // must hold as well.
    std::string dotLong = "./" + relLong;
    EXPECT_EQ(nullptr, rel2AbsPath(dotLong.c_str(), out));
    // The three refusals above must have left out as it was.
    EXPECT_STREQ("keep", out);
    // One character less fits exactly.
    relLong.pop_back();
    ASSERT_EQ(out, rel2AbsPath(relLong.c_str(), out));
    EXPECT_EQ(static_cast<size_t>(PATH_MAX - 1), strlen(out));
}

TEST(VukString, DoCDAndIsAbsPath) {
    char dir[] = "/usr/local";
    // Index 4 is the second slash, the place where doCD put the terminator.
    EXPECT_EQ(dir + 4, doCD(dir));
    EXPECT_STREQ("/usr", dir);
    // The only slash left is the first character, so the result is dir itself, and not null,
    // although the string is now empty.
    EXPECT_EQ(dir, doCD(dir));
    EXPECT_STREQ("", dir);
    char rel[] = "abc";
    EXPECT_EQ(nullptr, doCD(rel));
    EXPECT_STREQ("abc", rel);
    EXPECT_EQ(nullptr, doCD(nullptr));

    EXPECT_TRUE(isAbsPath("/x"));
    EXPECT_FALSE(isAbsPath("x/"));
    EXPECT_FALSE(isAbsPath(""));
    EXPECT_FALSE(isAbsPath(nullptr));
}

TEST(VukString, FileExistsAndModTimes) {
    TempDir tmp;
    std::string f = tmp.file("a.txt");
    EXPECT_TRUE(fileExists(f.c_str()));
    EXPECT_TRUE(fileExists(tmp.path().c_str()));
    EXPECT_FALSE(fileExists((tmp.path() + "/missing").c_str()));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileExists(nullptr));

    // The fields are access time and then modification time. They differ so that returning the
    // wrong one would be caught.
    struct utimbuf times = {1000000000, 1234567890};
    ASSERT_EQ(0, utime(f.c_str(), &times));
    EXPECT_EQ(1234567890, filenameModTime(f.c_str()));
    FILE *fp = fopen(f.c_str(), "r");
    ASSERT_NE(nullptr, fp);
    EXPECT_EQ(1234567890, fileModTime(fp));
    fclose(fp);
    EXPECT_EQ(0, filenameModTime((tmp.path() + "/missing").c_str()));
    EXPECT_EQ(0, filenameModTime(nullptr));
    EXPECT_EQ(0, fileModTime(nullptr));
}

TEST(VukString, FileFindInPath) {
    TempDir tmp;
    const std::string d1 = tmp.path() + "/d1", d2 = tmp.path() + "/d2";
    std::filesystem::create_directories(d1);
    // Only d2 holds the program, so the search has to get past the entries listed before it,
    // including d1, which exists but is empty.
    std::string prog = tmp.file("d2/prog");
    // An empty entry and a directory name longer than 256 characters come
    // first; neither may stop the search or overflow anything.
    std::string longDir = tmp.path() + "/" + std::string(300, 'l');
    std::string path = longDir + "::" + d1 + ":" + d2;
    ScopedPath sp(path.c_str());

    char found[PATH_MAX];
    ASSERT_EQ(1, fileFindInPath("prog", found));
    EXPECT_EQ(prog, found);
    EXPECT_EQ(1, fileFindInPath("prog", nullptr));
    // The full path is found before PATH is consulted.
    ASSERT_EQ(1, fileFindInPath(prog.c_str(), found));  // exists as given
    EXPECT_EQ(prog, found);
    strcpy(found, "keep");
    EXPECT_EQ(0, fileFindInPath("missing", found));
    EXPECT_STREQ("keep", found);
    EXPECT_EQ(0, fileFindInPath("", found));
    EXPECT_EQ(0, fileFindInPath(nullptr, found));

    // The caller's own strtok loop keeps its place across the calls.
    char list[] = "one,prog,three";
    std::string seen;
    for (char *tok = strtok(list, ","); tok != nullptr; tok = strtok(nullptr, ",")) {
        // strtok keeps its position in hidden state between calls, so a strtok inside
        // fileFindInPath would make this loop lose its place.
        fileFindInPath(tok, found);
        seen += std::string(tok) + ";";
    }
    EXPECT_EQ("one;prog;three;", seen);

    char dir[PATH_MAX];
    // The parameter is not const, but fileFindProgDir only reads prog, so passing a literal does
    // no harm.
    ASSERT_EQ(1, fileFindProgDir(const_cast<char *>("prog"), dir));
    EXPECT_EQ(d2, dir);
    // This program need not exist, because a name with a slash is only split.
    char withSlash[] = "/opt/tts/bin/speak";
    ASSERT_EQ(1, fileFindProgDir(withSlash, dir));
    EXPECT_STREQ("/opt/tts/bin", dir);
    char atRoot[] = "/speak";
    ASSERT_EQ(1, fileFindProgDir(atRoot, dir));
    EXPECT_STREQ("/", dir);
    EXPECT_EQ(0, fileFindProgDir(const_cast<char *>("missing"), dir));
    // The directory part is PATH_MAX + 1 characters long, too long for dir, so the result is 0
    // even though no lookup takes place.
    std::string longProg = "/" + std::string(PATH_MAX, 'p') + "/prog";
    EXPECT_EQ(0, fileFindProgDir(&longProg[0], dir));
    EXPECT_EQ(0, fileFindProgDir(nullptr, dir));
}

TEST(VukString, FileFindInPathWithoutPath) {
    ScopedPath sp(nullptr);
    char found[PATH_MAX];
    EXPECT_EQ(0, fileFindInPath("surely-not-here-vuk", found));
    {
        // Created while PATH is unset, so its destructor unsets PATH again; the outer object then
        // restores the original value.
        ScopedPath empty("");
        EXPECT_EQ(0, fileFindInPath("surely-not-here-vuk", found));
    }
}

TEST(VukString, ErrorCallbacks) {
    EXPECT_EQ(0, errorIgnore());
    EXPECT_EQ(0, errorIgnore(nullptr, "title", "message"));

    // Captures the output of three calls in one text. An empty title and a null one must both drop
    // the prefix and its colon.
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, errorStd(0, "KlattOpen", "bad value %d", 5));
    EXPECT_EQ(0, errorStd(0, "", "no title"));
    EXPECT_EQ(0, errorStd(0, nullptr, "null title"));
    EXPECT_EQ("KlattOpen: bad value 5.\nno title.\nnull title.\n",
              testing::internal::GetCapturedStderr());
}

TEST(VukString, AllocationWrappers) {
    char *p = static_cast<char *>(vukmalloc(10, __FILE__, __LINE__));
    ASSERT_NE(nullptr, p);
    // Nine digits and the terminator use the ten bytes exactly; the text must still be there after
    // the block grows.
    strcpy(p, "123456789");
    p = static_cast<char *>(vukrealloc(p, 100, __FILE__, __LINE__));
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("123456789", p);
    vukfree(p, __FILE__, __LINE__);
    int *z = static_cast<int *>(vukcalloc(4, sizeof(int), __FILE__, __LINE__));
    ASSERT_NE(nullptr, z);
    // The combined value is zero only if the four elements are, as calloc promises.
    EXPECT_EQ(0, z[0] | z[1] | z[2] | z[3]);
    vukfree(z, __FILE__, __LINE__);
    vukfree(nullptr, __FILE__, __LINE__);  // reported, not fatal
}
