// Escaping and restoring, and what filterText makes of references, ill-
// formed input and every other kind of malformed document.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include <ssmlcore/ssmlescape.h>
#include <ssmlcore/ssmlfilter.h>

namespace {

class Environment : public ULXEnvironment {
public:
    int getVoiceParam(ULXVoiceParam parameter) override { return parameter == 7 ? 92 : -1; }
    int getParam(ULXParam parameter) override {
        return parameter == 9 ? 0x10000 : parameter == 17 ? 1 : -1;
    }
};

std::string escape(const std::string &in, int *result = nullptr) {
    std::string out(SSMLEscapedSize(in.size()), 'Z');
    size_t length = 99;
    const int r = Mbcs2Sbcs(in.c_str(), &out[0], &length);
    if (result) *result = r;
    EXPECT_EQ(strlen(out.c_str()), length);
    // Counting alone gives the same length and result.
    size_t counted = 0;
    EXPECT_EQ(r, Mbcs2Sbcs(in.c_str(), nullptr, &counted));
    EXPECT_EQ(length, counted);
    return out.substr(0, length);
}

TEST(SSMLEscape, MultiByteCharactersBecomeEscapesAndComeBack) {
    const std::string e = escape("\xc3\xa9");
    EXPECT_EQ("\a195\a\a169\a", e);
    EXPECT_EQ(10u, e.size());
    std::string back(e.size() + 1, 'Z');
    size_t length = 0;
    ASSERT_EQ(0, Sbcs2Mbcs(e.c_str(), &back[0], &length));
    EXPECT_EQ("\xc3\xa9", back.substr(0, length));

    // Every byte of the escaped form is below 0x80; the work size holds the
    // worst case (only four-byte characters, or references to them).
    const std::string worst = "\xf0\x9f\x98\x80&#65536;";
    const std::string w = escape(worst);
    for (char c : w) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_LE(w.size() + 1, SSMLEscapedSize(worst.size()));
    EXPECT_EQ(0u, SSMLEscapedSize(SIZE_MAX / 4));
    EXPECT_EQ(6u, SSMLEscapedSize(1));
}

TEST(SSMLEscape, RestoringRefusesWhatEscapingNeverWrites) {
    const char *const refused[] = {
        "a\a195",                 // no closing BEL
        "\a0\a",                  // NUL would cut the text
        "\a065\a",                // leading zero
        "\a256\a",                // beyond a byte
        "\a1950\a",               // four digits
        "\ax\a",                  // not a number
        "\a195\a",                // a lead byte alone: not UTF-8
        "\a169\a",                // a continuation byte alone
        "\a237\a\a160\a\a128\a",  // a surrogate
    };
    for (const char *e : refused) {
        char out[64];
        size_t length = 0;
        EXPECT_EQ(-1, Sbcs2Mbcs(e, out, &length)) << e + 1;
    }
    // The empty escape (a dropped byte's) restores to nothing.
    char empty[8];
    size_t restored = 9;
    EXPECT_EQ(0, Sbcs2Mbcs("a\a\ab", empty, &restored));
    EXPECT_STREQ("ab", empty);
    char out[8] = "keep";
    size_t length = 5;
    EXPECT_EQ(0, Sbcs2Mbcs(nullptr, out, &length));
    EXPECT_STREQ("keep", out);
    EXPECT_EQ(0u, length);
}

TEST(SSMLEscape, IllFormedBytesBecomeNothingAndTheTextGoesOn) {
    const struct {
        const char *input;
        const char *escaped;
        size_t dropped;
    } cases[] = {
        {"ab\xc3", "ab\a\a", 1},          // the input ends inside a character
        {"a\x80z", "a\a\az", 1},          // a continuation byte
        {"a\xc3<b", "a\a\a<b", 1},        // a lead byte before "<": no "<" hidden in an escape
        {"a\xe2\x82`", "a\a\a\a\a`", 2},  // nor a backquote
        {"a\xc0\xafz", "a\a\a\a\az", 2},  // overlong
        {"a\xed\xa0\x80z", "a\a\a\a\a\a\az", 3},          // surrogate
        {"a\xf4\x90\x80\x80z", "a\a\a\a\a\a\a\a\az", 4},  // beyond U+10FFFF
        {"a\xff\xfez", "a\a\a\a\az", 2},
        {"a\xf8\x88\x80\x80\x80z", "a\a\a\a\a\a\a\a\a\a\az", 5},  // a five-byte lead
        {"x\ay", "x\a\ay", 1},                                    // the escapes' delimiter
        {"x&#7;y&#0;&#x1F;&#127;&#x9F;z", "x\a\ay\a\a\a\a\a\a\a\az", 5},
        {"&#xD800;&#57343;&#xFFFE;&#1114112;&#99999999999999;", "\a\a\a\a\a\a\a\a\a\a", 5},
    };
    for (const auto &c : cases) {
        int result = 0;
        EXPECT_EQ(c.escaped, escape(c.input, &result)) << c.input;
        EXPECT_EQ(kEscapeIllFormed, result) << c.input;
        SSMLRepairs repairs;
        size_t length = 0;
        std::string out(SSMLEscapedSize(strlen(c.input)), '\0');
        Mbcs2Sbcs(c.input, &out[0], &length, &repairs);
        EXPECT_EQ(c.dropped, repairs.count) << c.input;
    }
    SSMLRepairs repairs;
    size_t length = 0;
    char out[64];
    Mbcs2Sbcs("\xe4\xbd\xa0\xff<b>", out, &length, &repairs);
    EXPECT_EQ(3u, repairs.firstAt);
    EXPECT_STREQ("ill-formed UTF-8 byte 0xFF dropped", repairs.first);
    int result = 0;
    EXPECT_EQ("", escape("", &result));
    EXPECT_EQ(kEscapeDone, result);
}

TEST(SSMLEscape, EscapedPositionsMapBackToTheInput) {
    // "<b>" stands at 17 in the escaped text (an escape of five bytes for
    // each of the character's three, the empty escape for the dropped byte).
    const char *input = "\xe4\xbd\xa0\xff<b>&#233;x";
    EXPECT_EQ(0u, SSMLInputOffset(input, 0));
    EXPECT_EQ(3u, SSMLInputOffset(input, 15));
    EXPECT_EQ(4u, SSMLInputOffset(input, 17));
    EXPECT_EQ(5u, SSMLInputOffset(input, 18));
    // After the reference (two escapes of five bytes): "x".
    EXPECT_EQ(13u, SSMLInputOffset(input, 30));
    EXPECT_EQ(strlen(input), SSMLInputOffset(input, 1000));
}

class SSMLFilterText : public ::testing::Test {
protected:
    SSMLFilterText() : m_filter(new SSMLFilter()) {
        m_filter->setEnvironment(&m_environment);
        m_filter->activateFilter();
    }
    ~SSMLFilterText() override { m_filter->deleteFilter(); }

    int filter(const std::string &input, std::string *output) {
        char *out = nullptr;
        const int status = m_filter->filterText(input.c_str(), &out, false);
        *output = out ? out : "(null)";
        return status;
    }

    Environment m_environment;
    SSMLFilter *m_filter;
};

struct Filtered {
    std::string input;
    std::string output;
    int status;
};

TEST_F(SSMLFilterText, NumericReferences) {
    const Filtered cases[] = {
        {"&#233;", "\xc3\xa9", 0},
        {"&#x41;&#x4a;&#x4A;", "AJJ", 0},
        {"&#x1F600;", "\xf0\x9f\x98\x80", 0},
        // A reference to "<" is text: the tokenizer never sees markup.
        {"&#60;b&#62;", "<b>", 0},
        {"a&#60;/speak>b", "a</speak>b", 0},
        {"<speak>&#60;break/&#62;x</speak>", "<break/>x", 0},
        // Nor do other references to punctuation: a quote ends no value, a
        // "&" makes no named reference, "-->" ends no comment.
        {"<audio src=\"a&#34; b\">x</audio>",
         " `aud\"BEGIN_AUDIO:a\" b\" x `aud\"CLOSE_AUDIO:a\" b\" ",
         0},
        {"&#38;lt;", "&lt;", 0},
        {"<!-- &#45;&#45;&#62; -->z", "z", 0},
        {"&#9;&#10;&#32;", "\t\n ", 0},
        // Anything else after "&#" is copied as written: an "&" that is
        // text, a repair.
        {"&#X41;", "&#X41;", 1},
        {"&#;", "&#;", 1},
        {"&#65", "&#65", 1},
        {"&#x;", "&#x;", 1},
        {"&#1abc;", "&#1abc;", 1},
        {"&#&#65;", "&#A", 1},
        // References to no character a document may hold are dropped.
        {"&#0;", "", 1},
        {"&#4294967356;", "", 1},  // 2^32 + 60, never narrowed to "<"
        {"&#99999999999999999999999;", "", 1},
        {"&#xD800;&#57343;", "", 1},
        {"&#1114111;", "\xf4\x8f\xbf\xbf", 0},
        {"&#1114112;", "", 1},
        // A BEL, raw or referenced, is dropped; the markup is still read.
        {"x\ay", "xy", 1},
        {"a\a", "a", 1},
        {"a\a96\ab", "a96b", 1},  // digits between two BELs are text, no backquote
        {"&#7;<b>x</b>", "x", 1},
        // An ill-formed byte becomes nothing, the text after it is read.
        {"<s>ab\xc3", "ab `p500", 1},
        {"ab\xe4\xb8<b>x</b>", "abx", 1},
    };
    for (const Filtered &c : cases) {
        std::string out;
        EXPECT_EQ(c.status, filter(c.input, &out)) << c.input;
        EXPECT_EQ(c.output, out) << c.input;
    }
}

TEST_F(SSMLFilterText, MalformedDocuments) {
    std::string deep, deepest;
    for (int i = 0; i < 256; ++i) deep += "<p>";
    deepest = deep + "<p>";
    const std::string value(20000, 'v');
    const Filtered cases[] = {
        // Unclosed elements are closed at the end.
        {"<speak><p>Hello", "Hello `p500", 1},
        {"<speak>x</speak></speak>y", "xy", 1},
        // A mismatched end tag is ignored or closes up to its element; a bare
        // attribute is ignored; input ending inside markup keeps the rest.
        {"<speak><s>x</p>y</speak>", "xy `p500", 1},
        {"a<audio src>b</audio>", "ab", 1},
        {"a<break time=\"3s", "a `p3000", 1},
        {"a<!-- never closed", "a never closed", 1},
        {"a<!DOCTYPE", "aDOCTYPE", 1},
        {"a<?xml", "axml", 1},
        // Nesting at and beyond the limit.
        {deep + "x", "x", 1},
        {deepest + "x", "x", 1},
        // A value longer than the scanner holds is ignored.
        {"before<audio src=\"" + value + "\">x</audio>", "beforex", 1},
        // Entities are not expanded; a declaration's internal subset is
        // skipped whole.
        {"<!DOCTYPE s [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><s>&b;x</s>", "x", 1},
        // Markup in a value: a value holds no "<", the markup is read.
        {"<audio src=\"<speak>x</speak>\">y</audio>", "x\">y", 1},
        {"<mark name=\"&lt;b&gt;\"/>z", " `ui\"&lt;b&gt;\" z", 0},
        // A dropped byte joins nothing: no tag, no reference is made of it.
        {"<\xffsub>x", "<sub>x", 1},
        {"&l\xfft;", "&lt;", 1},
        // Single quotes and CDATA are well formed.
        {"<break time='2s'/>x", " `p2000x", 0},
        {"<s>a<![CDATA[<b>&]]>c</s>", "a<b>&c `p500", 0},
        // Control bytes are text.
        {"a\x01\x1f b", "a\x01\x1f b", 0},
        {"\xe4\xb8\xad\xe6\x96\x87<s>text</s>", "\xe4\xb8\xad\xe6\x96\x87text `p500", 0},
    };
    for (const Filtered &c : cases) {
        std::string out;
        EXPECT_EQ(c.status, filter(c.input, &out)) << c.input.substr(0, 60);
        EXPECT_EQ(c.output, out) << c.input.substr(0, 60);
    }
}

TEST_F(SSMLFilterText, TheReportNamesTheEarliestRepairAtItsInputByte) {
    const struct {
        const char *input;
        const char *report;
        size_t repairs;
    } cases[] = {
        {"<speak><s>\xe4\xbd\xa0\xe5\xa5\xbd</p>\xe4\xb8\x96</speak>",
         "SSML: mismatched end tag </p> at byte 16",
         2},
        {"<speak>\xe4\xbd\xa0\xff\xe5\xa5\xbd</p></speak>",
         "SSML: ill-formed UTF-8 byte 0xFF dropped at byte 10",
         2},
        {"<speak>a&#7;</p></speak>", "SSML: character reference &#7; dropped at byte 8", 2},
        {"<speak>\xe4\xbd\xa0<break time=\"400s\"/></speak>",
         "SSML: break time 400s clipped to 300000 ms at byte 10",
         1},
        {"<speak>&#233;<s xml:lang=\"fr-FR\">a</s></speak>",
         "SSML: xml:lang=\"fr-FR\" has no engine, read in the current language at byte 13",
         1},
        {"<speak>ok</speak>", "", 0},
    };
    for (const auto &c : cases) {
        std::string out;
        filter(c.input, &out);
        EXPECT_STREQ(c.report, m_filter->report()) << c.input;
        EXPECT_EQ(c.repairs, m_filter->repairCount()) << c.input;
    }
}

TEST_F(SSMLFilterText, OutputBelongsToTheFilterUntilItsNextCall) {
    char *first = nullptr;
    ASSERT_EQ(0, m_filter->filterText("<s>one</s>", &first, false));
    EXPECT_STREQ("one `p500", first);
    char *second = nullptr;
    ASSERT_EQ(0, m_filter->filterText("two", &second, false));
    EXPECT_STREQ("two", second);
    // No markup state survives from one call to the next.
    std::string out;
    EXPECT_EQ(1, filter("<s>x</p>", &out));
    EXPECT_EQ(0, filter("<p>y</p>", &out));
    EXPECT_EQ("y", out);
}

TEST_F(SSMLFilterText, LargeInputsStayBounded) {
    const size_t size = 10 * 1000 * 1000;
    std::string text;
    while (text.size() < size) text += "Plain words \xe4\xb8\xad\xe6\x96\x87 and more. ";
    std::string adjacent = "<speak>";
    while (adjacent.size() < size) adjacent += "<break/>";
    adjacent += "</speak>";
    std::string references;
    while (references.size() < size) references += "&#1&#x&#;&#65;&lt;";
    const std::string quotes(size, '"');
    const std::string values = "<a b=" + std::string(size, '"') + ">";
    const std::string unclosed = "<a b=\"" + std::string(size, 'v');
    const std::string opens(size, '<');

    const struct {
        const std::string *input;
        int status;
    } cases[] = {{&text, 0},
                 {&adjacent, 0},
                 {&references, 1},
                 {&quotes, 0},
                 {&values, 1},
                 {&unclosed, 1},
                 {&opens, 1}};
    for (const auto &c : cases) {
        std::string out;
        EXPECT_EQ(c.status, filter(*c.input, &out)) << c.input->substr(0, 20);
        EXPECT_LE(out.size(), c.input->size());
    }
}

}  // namespace
