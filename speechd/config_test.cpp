// ulx.conf's reader: what each kind of line gives, and that a bad line is
// named in a warning and leaves what was read before it.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "config.h"

using sdulx::Config;

namespace {

struct Case {
    std::string text;
    const char *ulxIni;
    const char *logFile;
    int voice;
    const char *warning;  // the first warning, "" none
};

TEST(Config, Lines) {
    const Case cases[] = {
        {"UlxIni \"/a b/ulx.ini\"\nDefaultVoice 4\nLogFile /tmp/l\n",
         "/a b/ulx.ini",
         "/tmp/l",
         4,
         ""},
        // Blanks and line ends of other systems around names and values.
        {"  UlxIni\t/x \t\r\nDefaultVoice\tFEMALE2\r\n", "/x", "", 6, ""},
        {"# UlxIni /x\n\n\t\nDefaultVoice child_male", "", "", 3, ""},
        // A setting sd_ulx does not know (misspelt, or of a later
        // version): left out and named.
        {"# UlxIni /x\nDebug 1\nDefaultVoice child_male",
         "",
         "",
         3,
         "c:2: unknown setting \"Debug\" (sd_ulx reads UlxIni, LogFile and DefaultVoice), line "
         "ignored"},
        {"UlxINI /u\nUlx_Ini /v\n",
         "/u",
         "",
         1,
         "c:2: unknown setting \"Ulx_Ini\" (sd_ulx reads UlxIni, LogFile and DefaultVoice), line "
         "ignored"},
        // A name without a value: the line is left out and named.
        {"LogFile /l\nLogFile\t\n", "", "/l", 1, "c:2: LogFile has no value, line ignored"},
        {"UlxIni", "", "", 1, "c:1: UlxIni has no value, line ignored"},
        {"DefaultVoice 5\ndefaultvoice 9\n",
         "",
         "",
         5,
         "c:2: DefaultVoice \"9\" names no voice, line ignored"},
        {"DefaultVoice loud\n",
         "",
         "",
         1,
         "c:1: DefaultVoice \"loud\" names no voice, line ignored"},
        {std::string("LogFile a\0b\nUlxIni /u\n", 22),
         "/u",
         "",
         1,
         "c:1: a NUL byte, line ignored"},
        {"LogFile \"\"\n", "", "", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Config config;
        config.parse(c.text, "c");
        EXPECT_EQ(c.ulxIni, config.ulxIni);
        EXPECT_EQ(c.logFile, config.logFile);
        EXPECT_EQ(c.voice, config.defaultVoice);
        EXPECT_EQ(c.warning, config.warnings.empty() ? std::string() : config.warnings[0]);
    }
}

// A NUL in the middle of the file and a line longer than any buffer are
// read as the lines they are.
TEST(Config, ReadsTheWholeFile) {
    char path[] = "/tmp/config_test_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string longValue(10000, 'v');
    const std::string text =
        std::string("LogFile a\0b\n", 12) + "UlxIni /" + longValue + "\nDefaultVoice 2\n";
    ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
    close(fd);
    Config config;
    std::string error;
    EXPECT_TRUE(config.read(path, &error));
    unlink(path);
    EXPECT_EQ("/" + longValue, config.ulxIni);
    EXPECT_EQ("", config.logFile);
    EXPECT_EQ(2, config.defaultVoice);
    ASSERT_EQ(1u, config.warnings.size());
    EXPECT_EQ(std::string(path) + ":1: a NUL byte, line ignored", config.warnings[0]);

    // Not read beyond its first megabyte (a device never ends).
    Config zeros;
    EXPECT_TRUE(zeros.read("/dev/zero", &error));
    ASSERT_EQ(1u, zeros.warnings.size());
    EXPECT_EQ("/dev/zero: longer than 1048576 bytes, the rest ignored", zeros.warnings[0]);

    Config missing;
    EXPECT_FALSE(missing.read(path, &error));
    EXPECT_NE(std::string::npos, error.find(path));
}

}  // namespace
