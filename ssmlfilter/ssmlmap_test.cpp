// Value mapping: attribute values to annotations and numbers.
#include <ssmlcore/ssmlmap.h>

#include <limits.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// Pins down how SSML attribute values turn into annotations, numbers, voice indexes and language
// codes. Most tests run a table of rows through one mapper and compare the return value, the text
// left in the output buffer, or both. The input is streamed into the failure message so that a
// failing row can be found. Where it matters whether a mapper wrote to its output, the buffer or
// variable starts with a marker value. Pitch, range and rate have mappers of one signature and
// share a helper.
TEST(SsmlMap, GetNumberReadsSignDigitsAndRoundingFraction) {
    struct Case {
        const char *text;
        int value;
        char sign;
        int consumed;
    } cases[] = {
        {"250ms", 250, 0, 3},
        {"+1.5st", 2, '+', 4},
        {".4", 0, 0, 2},
        {"x", -1, 0, 0},
        {"-7%", 7, '-', 2},
        {"3.49", 3, 0, 4},
        {"+.", -1, '+', 0},
        {"", -1, 0, 0},
        {"12.", 12, 0, 3},
        // A digit run of any length saturates instead of overflowing.
        {"99999999999999999999s", INT_MAX, 0, 20},
        {"2147483647.9", INT_MAX, 0, 12},
    };
    for (const Case &c : cases) {
        // No row expects 'q', so a row with sign 0 passes only if getNumber wrote the zero itself.
        char sign = 'q';
        int consumed = -5;
        EXPECT_EQ(c.value, getNumber(c.text, &sign, &consumed)) << c.text;
        EXPECT_EQ(c.sign, sign) << c.text;
        // A value of -1 means that no number was found. Those rows carry a 0 for consumed that is
        // not compared, but their sign is: "+." still reports '+'.
        if (c.value >= 0) {
            EXPECT_EQ(c.consumed, consumed) << c.text;
        }
    }
}

TEST(SsmlMap, BreakTimes) {
    // Seconds are rounded to a whole number before they become milliseconds, so "1.5s" gives 2000
    // and "0.4s" gives 0. Results stop at 300000: "400s" would otherwise be 400000. A sign, a
    // space, an unknown unit or a missing number gives empty text.
    struct Case {
        const char *value;
        const char *out;
    } cases[] = {
        {"none", " `p0"},
        {"x-small", " `p1"},
        {"X-LARGE", " `p1500"},
        {"x-large", " `p1500"},
        {"Medium", " `p500"},
        {"500ms", " `p500"},
        {"1.5s", " `p2000"},
        {"0.4s", " `p0"},
        {"400s", " `p300000"},
        {"300001ms", " `p300000"},
        {"99999999999s", " `p300000"},
        {"+500ms", ""},
        {"5 s", ""},
        {" 5s", ""},
        {"5sec", ""},
        {"ms", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        char out[64];
        // With the buffer full of 'Z', the rows that expect an empty string prove that the mapper
        // terminates the buffer even when it rejects the value.
        memset(out, 'Z', sizeof out);
        mapToNUVtime(c.value, out, sizeof out);
        EXPECT_STREQ(c.out, out) << c.value;
    }
}

TEST(SsmlMap, OutputThatDoesNotFitIsNotWritten) {
    char out[6];
    mapToNUVtime("400s", out, sizeof out);  // " `p300000" needs 10 bytes
    EXPECT_STREQ("", out);
    EXPECT_EQ(-1, mapToNUVvukPitch("x-high", out, sizeof out));
    EXPECT_STREQ("", out);
    // Even a one-digit volume would not fit: " `vv0 " is six characters and needs a seventh byte
    // for its NUL.
    EXPECT_EQ(-1, mapToNUVvukVolume("50", out, sizeof out, 92));
    // " `vbmed " and its NUL: nine bytes fit, eight do not.
    char exact[9];
    // The size argument sets the limit, not the real array, so the same nine-byte buffer serves
    // both sides of the boundary.
    EXPECT_EQ(-1, mapToNUVvukPitch("medium", exact, 8));
    EXPECT_EQ(0, mapToNUVvukPitch("medium", exact, 9));
    EXPECT_STREQ(" `vbmed ", exact);
}

TEST(SsmlMap, EmphasisAndPhoneticNotation) {
    // Case does not matter for the level. An unknown level returns -1 and leaves the buffer as it
    // was, hence "keep", whereas mapToNUVtime empties it.
    struct Case {
        const char *level;
        int result;
        const char *out;
    } cases[] = {{"strong", 0, " `4 "},
                 {"MODERATE", 0, " `2 "},
                 {"none", 0, " `0 "},
                 {"reduced", 0, " `00 "},
                 {"loud", -1, "keep"}};
    for (const Case &c : cases) {
        char out[16] = "keep";
        EXPECT_EQ(c.result, mapToNUVlevel(c.level, out, sizeof out)) << c.level;
        EXPECT_STREQ(c.out, out) << c.level;
    }
    char out[16] = "keep";
    mapToNUVph("hElo", out, sizeof out);
    EXPECT_STREQ(" `[hElo]", out);
    strcpy(out, "keep");
    // A null phoneme string must leave the buffer untouched.
    mapToNUVph(nullptr, out, sizeof out);
    EXPECT_STREQ("keep", out);
}

// The expected text counts only when result is 0; rows with -1 leave it empty.
struct TextCase {
    const char *value;
    int result;
    const char *out;
};

// Takes the mapper as a function pointer, so one loop serves each mapper that needs no more than
// value, buffer and size. What a rejected value leaves in the buffer is not checked here.
void expectTexts(int (*map)(const char *, char *, size_t), const TextCase *cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char out[64] = "";
        EXPECT_EQ(cases[i].result, map(cases[i].value, out, sizeof out)) << cases[i].value;
        if (cases[i].result == 0) {
            EXPECT_STREQ(cases[i].out, out) << cases[i].value;
        }
    }
}

TEST(SsmlMap, PitchAndRange) {
    // Unsigned Hz values are held between 40 and 422: "500Hz" gives 422 and "30Hz" gives 40. A
    // signed one is a change and keeps its sign, as in "+10Hz". Semitones need a sign, so "2st" is
    // rejected, while "20%" without one counts as +20. A bare number is rejected.
    const TextCase pitch[] = {
        {"x-high", 0, " `vbst+12 "},
        {"Low", 0, " `vbst-6 "},
        {"default", 0, " `vbmed "},
        {"500Hz", 0, " `vbhz422 "},
        {"30Hz", 0, " `vbhz40 "},
        {"200hz", 0, " `vbhz200 "},
        {"+10Hz", 0, " `vbhz+10 "},
        {"-2st", 0, " `vbst-2 "},
        {"2st", -1, ""},
        {"-20%", 0, " `vb%-20 "},
        {"20%", 0, " `vb%+20 "},
        {"20", -1, ""},
        {"20 Hz", -1, ""},
        {"loudish", -1, ""},
    };
    expectTexts(mapToNUVvukPitch, pitch, sizeof pitch / sizeof pitch[0]);
    // The pitch limits do not apply to the range: "500Hz" and "10Hz" both pass through unchanged.
    const TextCase range[] = {
        {"x-low", 0, " `vfst-12 "},
        {"medium", 0, " `vfmed "},
        {"500Hz", 0, " `vfhz500 "},
        {"10Hz", 0, " `vfhz10 "},
        {"-3st", 0, " `vfst-3 "},
        {"+5%", 0, " `vf%+5 "},
    };
    expectTexts(mapToNUVvukRange, range, sizeof range / sizeof range[0]);
}

TEST(SsmlMap, Rate) {
    // A bare number is an absolute rate put on a scale that ends at 0 and 250: "150" gives 40,
    // "50" gives 0 and "2000" gives 250. With a sign it becomes a change in words per minute, yet
    // the written unit "wpm" is rejected.
    const TextCase rate[] = {
        {"150", 0, " `vs40 "},
        {"50", 0, " `vs0 "},
        {"2000", 0, " `vs250 "},
        {"+20", 0, " `vswpm+20 "},
        {"-20", 0, " `vswpm-20 "},
        {"x-fast", 0, " `vs%+50 "},
        {"slow", 0, " `vs%-25 "},
        {"medium", 0, " `vsmed "},
        {"30%", 0, " `vs%+30 "},
        {"-30%", 0, " `vs%-30 "},
        {"150wpm", -1, ""},
        {"fastest", -1, ""},
    };
    expectTexts(mapToNUVvukSpeed, rate, sizeof rate / sizeof rate[0]);
}

TEST(SsmlMap, VolumeAgainstTheCurrentVolume) {
    // The result is both the return value and the number in the annotation. A plain change is held
    // to 0..100: 92 + 10 gives 100. A percentage is not: 50% of 92 is 46, so "+50%" gives 138 and
    // "-150%" gives 92 - 138 = -46. The first huge row saturates the number at 2147483647; 92% of
    // that is 1975684955, and adding 92 gives 1975685047.
    struct Case {
        const char *value;
        int current;
        int result;
    } cases[] = {
        {"+10", 92, 100},
        {"-100", 92, 0},
        {"+50%", 92, 138},
        {"-150%", 92, -46},
        {"50%", 92, 138},
        {"150", 92, 100},
        {"silent", 92, 0},
        {"x-loud", 92, 100},
        {"default", 50, 92},
        {"-10", 92, 82},
        {"loudest", 92, -1},
        {"10dB", 92, -1},
        // Huge numbers saturate: no overflow in the product or the sum.
        {"+99999999999%", 92, 1975685047},
        {"+99999999999%", 1000, INT_MAX},
        {"-99999999999%", 1000, INT_MIN},
        {"+99999999999", 92, 100},
        {"-99999999999", INT_MIN, 0},
    };
    for (const Case &c : cases) {
        char out[64] = "";
        EXPECT_EQ(c.result, mapToNUVvukVolume(c.value, out, sizeof out, c.current)) << c.value;
        // Rows with -1 are rejected values and have no annotation to compare.
        if (c.result != -1) {
            EXPECT_EQ(" `vv" + std::to_string(c.result) + " ", out) << c.value;
        }
    }
}

TEST(SsmlMap, VoiceAttributes) {
    EXPECT_EQ(0, mapToNUVgender("Male"));
    EXPECT_EQ(1, mapToNUVgender("female"));
    EXPECT_EQ(-1, mapToNUVgender("neutral"));

    // Gender is 0 for male and 1 for female, as mapToNUVgender returns it. Ages below 15 give
    // voice 3 and ages from 60 give 8 or 7 by gender; 15 and 59 show the edges of the band
    // between. An empty age gives the child's voice 3, but "6a" is rejected.
    struct {
        const char *age;
        int gender, voice;
    } ages[] = {{"14", 0, 3},
                {"15", 0, 1},
                {"60", 1, 7},
                {"6a", 0, -1},
                {"59", 1, 2},
                {"60", 0, 8},
                {"", 0, 3},
                {"99999999999", 1, 7}};
    for (const auto &c : ages) EXPECT_EQ(c.voice, mapToNUVage(c.age, c.gender)) << c.age;

    // The rows fit a count through the other voices of the same group, leaving out the current
    // one. From voice 1 in the group 1, 4, 5, variant "2" gives 5; from voice 5 it gives 4. With 2
    // and 6 as a pair, variant "2" from voice 2 finds nothing and keeps 2. An unreadable variant
    // also keeps the voice.
    struct {
        const char *variant;
        int voice, result;
    } variants[] = {{"2", 1, 5},
                    {"2", 2, 2},
                    {"x", 4, 4},
                    {"1", 4, 1},
                    {"2", 5, 4},
                    {"1", 2, 6},
                    {"1", 6, 2},
                    {"1", 3, 3},
                    {"1", -1, -1},
                    {"3", 1, 1}};
    for (const auto &c : variants)
        EXPECT_EQ(c.result, mapToNUVvariant(c.variant, c.voice)) << c.variant << " " << c.voice;

    // Voices 7 and 8 change into each other, so the older speaker stays older. Voice 6 goes to 1
    // and voice 4 to 2. A voice that already has the gender stays, and an unknown voice or gender
    // gives -1.
    struct {
        int voice, gender, result;
    } genders[] = {{8, 1, 7}, {3, 0, 3}, {9, 0, -1}, {1, -1, -1}, {6, 0, 1}, {4, 1, 2}, {7, 0, 8}};
    for (const auto &c : genders)
        EXPECT_EQ(c.result, mapGenderToVoice(c.voice, c.gender)) << c.voice << " " << c.gender;

    const int female[] = {-1, 0, 1, 0, 0, 0, 1, 1, 0, -1};  // voices 0..9
    for (int v = 0; v <= 9; ++v) EXPECT_EQ(female[v], getVoiceGender(v)) << v;
}

TEST(SsmlMap, Dates) {
    char out[32] = "keep";
    EXPECT_EQ(0, mapToNUVdate("DMY", out, sizeof out));
    EXPECT_STREQ(" `datedmy[", out);
    strcpy(out, "keep");
    // An unknown format is refused without touching the buffer.
    EXPECT_EQ(-1, mapToNUVdate("yy", out, sizeof out));
    EXPECT_STREQ("keep", out);

    // Question marks stand for missing parts, and the annotation changes with the parts present. A
    // month alone returns 1 with plain "03" and no annotation; a year and day without a month are
    // rejected. Leading spaces count in length but not towards the eight characters of the date,
    // so "  2004031" with length 9 has only seven and fails.
    struct Case {
        const char *text;
        int length;
        int result;
        const char *out;
    } cases[] = {
        {"20040315", 8, 0, " `datemdy[03/15/2004]"},
        {"????0315", 8, 0, " `datemd[03/15]"},
        {"200403??", 8, 0, " `datemy[03/2004]"},
        {"????03??", 8, 1, "03"},
        {"  20040315", 10, 0, " `datemdy[03/15/2004]"},
        {"20040315", 7, -1, ""},
        {"2004??15", 8, -1, ""},
        {"  2004031", 9, -1, ""},
        {"2004031599999", 13, -1, ""},
    };
    for (const Case &c : cases) {
        char o[64] = "";
        EXPECT_EQ(c.result, mapToNUVvxmldate(c.text, o, c.length, sizeof o)) << c.text;
        if (c.result >= 0) {
            EXPECT_STREQ(c.out, o) << c.text;
        }
    }
}

TEST(SsmlMap, RomanNumerals) {
    // Result 0 means a Roman numeral was converted, 1 that the text was already a decimal number
    // and was only trimmed, and -1 that it is neither and was copied with its spaces. The order of
    // letters is not policed: "IIII" gives 4 and "IC" gives 99. Blank text gives "0", but empty
    // text stays empty.
    struct Case {
        const char *text;
        int result;
        const char *out;
    } cases[] = {
        {"XIV", 0, "14"},
        {" 42 ", 1, "42"},
        {"12a", -1, "12a"},
        {"XIZ", -1, "XIZ"},
        {"IIII", 0, "4"},
        {"IC", 0, "99"},
        {"mcmxcix", 0, "1999"},
        {" \t\n", 0, "0"},
        {" 1 2 ", -1, " 1 2 "},
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        char out[64] = "keep";
        EXPECT_EQ(c.result,
                  mapToNUVroman(c.text, out, static_cast<int>(strlen(c.text)), sizeof out))
            << c.text;
        EXPECT_STREQ(c.out, out) << c.text;
    }
    // A long run of M saturates the sum.
    std::string ms(3000000, 'M');
    // Three million times 1000 is 3000000000, which is above INT_MAX, so the expected text is
    // 2147483647.
    std::string out(ms.size() * 4 + 1, '\0');
    EXPECT_EQ(0, mapToNUVroman(ms.c_str(), &out[0], static_cast<int>(ms.size()), out.size()));
    EXPECT_STREQ("2147483647", out.c_str());
    // The copy of an unknown text is refused, not cut, when it does not fit.
    char small[4] = "zzz";
    // "12ab" needs five bytes with its NUL, and small has four.
    EXPECT_EQ(-1, mapToNUVroman("12ab", small, 4, sizeof small));
    EXPECT_STREQ("", small);
}

TEST(SsmlMap, LanguageCodes) {
    // The upper 16 bits hold the language and the lower 16 the dialect: "en-gb" is language 1,
    // dialect 1. "zh-hk" has a language number of its own, 0xb, instead of the 6 of "zh-TW". An
    // unlisted region falls back to dialect 0, as "de-at" shows, and 0 is the answer for an
    // unknown language or an underscore as separator.
    struct Case {
        const char *code;
        int value;
    } cases[] = {
        {"en-gb", 0x10001},
        {"EN-US", 0x10000},
        {"en_GB", 0},
        {"zh-hk", 0xb0001},
        {"pt-BR", 0x70000},
        {"", 0},
        {"-", 0},
        {"fr-ca", 0x30001},
        {"es-MX", 0x20001},
        {"zh-TW", 0x60001},
        {"th", 0x110000},
        {"en-au-x", 0x10001},
        {"en-", 0x10000},
        {"eng", 0},
        {"de-at", 0x40000},
        {"xx-gb", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, mapToNUVlang(c.code, static_cast<int>(strlen(c.code)))) << c.code;
    // Only length bytes are read.
    EXPECT_EQ(0x10000, mapToNUVlang("en-gb", 2));
}

TEST(SsmlMap, StripSpacesAndLowerCase) {
    // stripspaces copies nothing: it returns a pointer into the text and shortens the length.
    // Three blanks are skipped in front, and the length becomes 4 because the inner space stays.
    const char text[] = " \t ab c\r\n ";
    int length = static_cast<int>(strlen(text));
    const char *p = stripspaces(text, &length);
    EXPECT_EQ(text + 3, p);
    EXPECT_EQ("ab c", std::string(p, length));
    // The first three characters are all blank, so the pointer stops at their end with nothing
    // left.
    length = 3;
    EXPECT_EQ(text + 3, stripspaces(text, &length));
    EXPECT_EQ(0, length);

    char out[8];
    EXPECT_EQ(0, tolowerstr("TrUe!", out, 5, sizeof out));
    EXPECT_STREQ("true!", out);
    EXPECT_EQ(0, tolowerstr("ABCDEF", out, 3, sizeof out));
    EXPECT_STREQ("abc", out);
    // Eight letters need nine bytes with the NUL. The refusal empties the buffer, which still held
    // "abc".
    EXPECT_EQ(-1, tolowerstr("ABCDEFGH", out, 8, sizeof out));
    EXPECT_STREQ("", out);
}

}  // namespace
