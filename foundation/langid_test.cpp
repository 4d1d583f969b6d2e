// Language identifiers and the configured-language list.
#include <vukdev/langid.h>

#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The state expected of one identifier: its packed value, its text form, and the language and
// region codes.
struct Expect {
    ULXLanguageDialect packed;
    const char *text;
    const char *major;
    const char *minor;
};

// Also requires the availability flag to be 0, so it suits identifiers on which nobody has set the
// flag. The what text names the table row in a failure message.
void expectId(const LanguageId &id, const Expect &e, const std::string &what) {
    EXPECT_EQ(id.getPackedInt(), e.packed) << what;
    EXPECT_STREQ(id.getString(), e.text) << what;
    EXPECT_STREQ(id.getMajorString(), e.major) << what;
    EXPECT_STREQ(id.getMinorString(), e.minor) << what;
    EXPECT_EQ(id.getIsLanguageAvailable(), 0) << what;
}

// Each row goes through the code-pair constructor and back out through setString, so the codes
// that come out can differ from those put in: "Gr" returns as "De", and "En" with "AU" returns as
// En/GB.
TEST(LanguageId, FromCodes) {
    const struct {
        const char *lang, *region;
        Expect e;
    } cases[] = {
        {"En", "GB", {0x10001, "1.1", "En", "GB"}},
        {"En", "AU", {0x10001, "1.1", "En", "GB"}},
        {"En", "CA", {0x10001, "1.1", "En", "GB"}},
        {"En", "US", {0x10000, "1.0", "En", "US"}},
        {"En", "FR", {0x10000, "1.0", "En", "US"}},
        {"En", "gb", {0x10000, "1.0", "En", "US"}},  // exact comparison
        {"Es", "MX", {0x20001, "2.1", "Es", "MX"}},
        {"Es", "ES", {0x20000, "2.0", "Es", "ES"}},
        {"Fr", "CA", {0x30001, "3.1", "Fr", "CA"}},
        {"Gr", "DE", {0x40000, "4.0", "De", "DE"}},
        {"Zh", "TW", {0x60001, "6.1", "Zh", "TW"}},
        {"Zh", "HK", {0xB0001, "11.1", "Zh", "HK"}},
        {"Zh", "CN", {0x60000, "6.0", "Zh", "CN"}},
        {"Ct", "HK", {0xB0000, "11.0", "Ct", "CN"}},
        {"Ct", "anything", {0xB0000, "11.0", "Ct", "CN"}},
        {"Fi", "FN", {0x90000, "9.0", "Fn", "FN"}},
        {"Fn", "FN", {0x00000, "0.0", "", ""}},  // only "Fi" is read
        {"Da", "DK", {0xF0000, "15.0", "Da", "DK"}},
        {"en", "GB", {0x00000, "0.0", "", ""}},
        {"", "", {0x00000, "0.0", "", ""}},
    };
    // Passes the pair as a temporary. The row label joins both codes, as several rows share a
    // language.
    for (const auto &c : cases)
        expectId(LanguageId(c.lang, c.region), c.e, std::string(c.lang) + "/" + c.region);
    // A missing code: packed 0 and not even a text form.
    expectId(LanguageId(nullptr, "GB"), {0, "", "", ""}, "null language");
    expectId(LanguageId("En", nullptr), {0, "", "", ""}, "null region");
}

// Covers the limits of the code table: language 0, the last row (15), the first number past it
// (16) and 257, whose low byte alone would look like English.
TEST(LanguageId, FromPackedValue) {
    const Expect cases[] = {
        {0x00000, "0.0", "", ""},
        {0x10000, "1.0", "En", "US"},
        {0x10001, "1.1", "En", "GB"},
        {0x10002, "1.2", "En", ""},    // two regions, dialect 2: none
        {0x10100, "1.0", "En", "US"},  // code set leaves codes alone
        {0x40007, "4.7", "De", "DE"},  // one region for every dialect
        {0x70003, "7.3", "Pt", "BR"},
        {0x60001, "6.1", "Zh", "TW"},
        {0xB0000, "11.0", "Ct", "CN"},
        {0xB0001, "11.1", "Zh", "HK"},
        {0xB0002, "11.2", "", ""},
        {0xF0001, "15.1", "Da", "DK"},
        {0x100000, "16.0", "", ""},
        {0x1010000, "1.0", "", ""},  // language 257 is not English
        {0xFF00FF, "255.255", "", ""},
    };
    for (const Expect &e : cases) {
        char what[32];
        snprintf(what, sizeof what, "0x%x", e.packed);
        expectId(LanguageId(e.packed), e, what);
        // Starts from a default object, so setLanguage must replace the "0.0" text and the empty
        // codes, and must end in the same state as the constructor.
        LanguageId viaSet;
        viaSet.setLanguage(e.packed);
        expectId(viaSet, e, std::string("setLanguage ") + what);
    }
    expectId(LanguageId(), {0, "0.0", "", ""}, "default");
}

// The parts land in separate bytes: 6 << 16, 8 << 8 and 1 make 0x60801.
TEST(LanguageId, FromParts) {
    LanguageId id(6, 1, 8);
    EXPECT_EQ(id.getPackedInt(), 0x60801u);
    EXPECT_EQ(id.getLanguage(), 6);
    EXPECT_EQ(id.getDialect(), 1);
    EXPECT_EQ(id.getCodeSet(), 8);
    EXPECT_STREQ(id.getString(), "6.1");  // no code set in the text form
    EXPECT_STREQ(id.getMajorString(), "Zh");
    EXPECT_STREQ(id.getMinorString(), "TW");
    // Reusing the object shows that the old code set 8 is replaced by 2, not merged with it, and
    // that the text is rebuilt.
    id.setLanguage(1, 0, 2);
    EXPECT_EQ(id.getPackedInt(), 0x10200u);
    EXPECT_STREQ(id.getString(), "1.0");
}

// The text is kept as written while the number is reduced: in "1.256" the dialect wraps to 0, yet
// the string still reads "1.256". The 16-digit row is cut to 12 characters before it is parsed, so
// its packed value comes from those 12 digits.
TEST(LanguageId, FromText) {
    const struct {
        const char *text;
        ULXLanguageDialect packed;
        const char *kept;
    } cases[] = {
        {"6.0", 0x60000, "6.0"},
        {"300.1", 0x2C0001, "300.1"},  // 300 wraps to 44
        {"1.256", 0x10000, "1.256"},
        {"12", 0xC0000, "12"},
        {".5", 0x5, ".5"},
        {"x", 0, "x"},
        {"", 0, ""},
        {"1.0.3", 0x10000, "1.0.3"},                     // no code set from text
        {"1234567890123456", 0x140000, "123456789012"},  // kept to 12
    };
    for (const auto &c : cases) {
        LanguageId id(c.text);
        EXPECT_EQ(id.getPackedInt(), c.packed) << c.text;
        EXPECT_STREQ(id.getString(), c.kept) << c.text;
        // This path stores text and number without looking up codes, so a new object has none even
        // for "6.0".
        EXPECT_STREQ(id.getMajorString(), "") << c.text;
        EXPECT_STREQ(id.getMinorString(), "") << c.text;
    }
    // setLanguage(text) leaves the codes of an existing object alone.
    LanguageId id(0x10001);
    EXPECT_EQ(id.setLanguage("6.0"), 1);
    EXPECT_EQ(id.getPackedInt(), 0x60000u);
    EXPECT_STREQ(id.getString(), "6.0");
    EXPECT_STREQ(id.getMajorString(), "En");
    EXPECT_STREQ(id.getMinorString(), "GB");
    // Null is refused with 0, and the two checks after it show that the previous value and text
    // remain.
    EXPECT_EQ(id.setLanguage(static_cast<const char *>(nullptr)), 0);
    EXPECT_EQ(id.getPackedInt(), 0x60000u);
    EXPECT_STREQ(id.getString(), "6.0");
    LanguageId none(static_cast<const char *>(nullptr));
    EXPECT_EQ(none.getPackedInt(), 0u);
}

// The three values are 0x10100, 0x10000 and 0x10101: a and b differ in code set alone, a and c in
// dialect alone.
TEST(LanguageId, Comparisons) {
    LanguageId a(1, 0, 1), b(1, 0, 0), c(1, 1, 1);
    EXPECT_EQ(a.equals(&b), 1);
    EXPECT_EQ(a.codeSetEquals(&b), 0);
    EXPECT_EQ(a.codeSetEquals(&a), 1);
    EXPECT_EQ(a.equals(&c), 0);
    EXPECT_EQ(a.equals(nullptr), 0);
    EXPECT_EQ(a.codeSetEquals(nullptr), 0);
    // compareLanguage takes the code set into account, so the value without it does not match.
    EXPECT_EQ(a.compareLanguage(0x10100), 1);
    EXPECT_EQ(a.compareLanguage(0x10000), 0);
    // Plain copy, availability set only by the caller.
    a.setIsLanguageAvailable(1);
    LanguageId copy = a;
    EXPECT_EQ(copy.getIsLanguageAvailable(), 1);
    EXPECT_EQ(copy.getPackedInt(), 0x10100u);
    EXPECT_STREQ(copy.getString(), "1.0");
    // Different addresses prove that the copy holds its own text buffer and does not point into a.
    EXPECT_NE(copy.getString(), a.getString());
}

TEST(SplitLanguageString, Table) {
    const struct {
        const char *text;
        int count;
        unsigned char language, dialect, codeSet;
    } cases[] = {
        {"1.0", 3, 1, 0, 0},
        {"1.0.2", 5, 1, 0, 2},
        {"6.1", 3, 6, 1, 0},
        {"11.1", 4, 11, 1, 0},
        {"LanguageIndependent", 0, 0, 0, 0},
        {".5", 2, 0, 5, 0},
        {"1.", 2, 1, 0, 0},
        {"12", 2, 12, 0, 0},
        {"1x", 1, 1, 0, 0},
        {"300.257", 7, 44, 1, 0},
        {"1.2.3.4", 5, 1, 2, 3},
        {"", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Starting at 99 shows that language and dialect are written even when nothing was parsed.
        // The code set must start at 0, because the parser keeps the incoming value if the text
        // has no third part.
        unsigned char l = 99, d = 99, cs = 0;
        EXPECT_EQ(splitLanguageString(c.text, &l, &d, &cs), c.count) << c.text;
        EXPECT_EQ(l, c.language) << c.text;
        EXPECT_EQ(d, c.dialect) << c.text;
        EXPECT_EQ(cs, c.codeSet) << c.text;
    }
    // The code set output is not reset by the parser.
    unsigned char l, d, cs = 7;
    EXPECT_EQ(splitLanguageString("1.0", &l, &d, &cs), 3);
    EXPECT_EQ(cs, 7);
    // Null text is accepted and counts 0 characters.
    EXPECT_EQ(splitLanguageString(nullptr, &l, &d, &cs), 0);
    // Each output pointer may be null, and the count stays the same.
    EXPECT_EQ(splitLanguageString("1.0", nullptr, nullptr, nullptr), 3);
}

// ulxGetAvailableLanguages2 reads the configuration found through ULXINI,
// so each call runs in a child with its own environment. The child sends
// the result, the count and the entries.
std::vector<long long> available(const std::string &ini, bool withList, int count,
                                 bool nullCount = false) {
    int fds[2];
    if (pipe(fds) != 0) return {-1};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Set after the fork, so the variable changes in the child and the test process keeps its
        // own environment.
        setenv("ULXINI", ini.c_str(), 1);
        // Room for eight entries, so a caller that passes withList must not ask for a count above
        // 8.
        ULXLanguageDialect list[8];
        for (ULXLanguageDialect &x : list) x = 0xDEAD;
        int n = count;
        int r = ulxGetAvailableLanguages2(withList ? list : nullptr, nullCount ? nullptr : &n);
        // The layout the callers index: result, count, then the eight entries. With nullCount, n
        // is not handed over and keeps the count argument.
        long long out[10] = {r, n};
        for (int i = 0; i < 8; ++i) out[2 + i] = list[i];
        // _exit skips the exit handlers and the flushing of stdio buffers copied from the test
        // process, which could otherwise print its output twice.
        if (write(fds[1], out, sizeof out) != sizeof out) _exit(4);
        _exit(0);
    }
    // The parent must drop its own write end. Otherwise read would wait forever if the child died
    // before writing, instead of seeing the end of the pipe.
    close(fds[1]);
    long long in[10];
    ssize_t got = read(fds[0], in, sizeof in);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A short read means that the child did not deliver its report. The single -2 cannot equal a
    // ten-element expectation.
    if (got != sizeof in) return {-2};
    return std::vector<long long>(in, in + 10);
}

// The value available() fills the list with before the call. Finding it afterwards shows that the
// function did not write past the entries it reported.
const long long D = 0xDEAD;  // untouched entry

TEST(UlxGetAvailableLanguages2, FixtureFile) {
    const std::string ini = std::string(TEST_SOURCE_DIR) + "/testdata/fc/languages.ini";
    // Sections LanguageIndependent, 6.0, 1.0.
    EXPECT_EQ(available(ini, true, 1),
              (std::vector<long long>{0, 1, 0x60000, D, D, D, D, D, D, D}));
    // Room for eight but two stored: LanguageIndependent is no number and is neither stored nor
    // counted.
    EXPECT_EQ(available(ini, true, 8),
              (std::vector<long long>{0, 2, 0x60000, 0x10000, D, D, D, D, D, D}));
    // A count of 0 asks for the total, so the list stays untouched although one was passed.
    EXPECT_EQ(available(ini, true, 0), (std::vector<long long>{0, 2, D, D, D, D, D, D, D, D}));
    EXPECT_EQ(available(ini, false, 0)[1], 2);

    // Names with code sets, leading points, wrapping numbers, trailing
    // text; a header not preceded by an empty line is not listed.
    const std::string odd = std::string(TEST_SOURCE_DIR) + "/testdata/fc/languages-odd.ini";
    // Entries come in file order and without a code set. 0x5 is language 0 with dialect 5, and
    // 0x2C0001 is language 44 with dialect 1.
    EXPECT_EQ(available(odd, true, 8),
              (std::vector<long long>{0, 5, 0x60000, 0x10000, 0x5, 0x2C0001, 0xB0001, D, D, D}));
    EXPECT_EQ(available(odd, false, 0)[1], 5);
}

// Covers each rejected combination: no count, a negative count, and room promised without a list.
// Where a count was passed, it must come back unchanged.
TEST(UlxGetAvailableLanguages2, BadArguments) {
    const std::string ini = std::string(TEST_SOURCE_DIR) + "/testdata/fc/languages.ini";
    EXPECT_EQ(available(ini, true, 0, true)[0], 128);
    std::vector<long long> r = available(ini, true, -1);
    EXPECT_EQ(r[0], 128);
    EXPECT_EQ(r[1], -1);
    r = available(ini, false, 3);
    EXPECT_EQ(r[0], 128);
    EXPECT_EQ(r[1], 3);
}

// A configuration without sections is not an error: the result is 0 and the count 0, both when
// filling and when counting.
TEST(UlxGetAvailableLanguages2, NoConfiguration) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/fc_lang_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    // An empty file stands in for a missing configuration: the fixed
    // directory may hold a real one on this machine.
    std::string empty = dir + "/empty.ini";
    FILE *f = fopen(empty.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Opening for writing and closing at once leaves a file of length zero.
    fclose(f);
    EXPECT_EQ(available(empty, true, 4), (std::vector<long long>{0, 0, D, D, D, D, D, D, D, D}));
    EXPECT_EQ(available(empty, false, 0)[1], 0);
    // The file goes first, as rmdir removes empty directories only.
    unlink(empty.c_str());
    rmdir(dir.c_str());
}

}  // namespace
