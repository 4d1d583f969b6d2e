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
        "\a\a",                   // no digits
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
    char out[8] = "keep";
    size_t length = 5;
    EXPECT_EQ(0, Sbcs2Mbcs(nullptr, out, &length));
    EXPECT_STREQ("keep", out);
    EXPECT_EQ(0u, length);
}

TEST(SSMLEscape, IllFormedSequencesStopTheEscaping) {
    const struct {
        const char *input;
        const char *escaped;
    } cases[] = {
        {"ab\xc3", "ab"},            // the input ends inside a character
        {"a\x80z", "a"},             // a continuation byte
        {"a\xc3<b", "a"},            // a lead byte before "<": no "<" hidden in an escape
        {"a\xe2\x82`", "a"},         // nor a backquote
        {"a\xc0\xaf", "a"},          // overlong
        {"a\xed\xa0\x80", "a"},      // surrogate
        {"a\xf4\x90\x80\x80", "a"},  // beyond U+10FFFF
        {"a\xff", "a"},
    };
    for (const auto &c : cases) {
        int result = 0;
        EXPECT_EQ(c.escaped, escape(c.input, &result)) << c.input;
        EXPECT_EQ(kEscapeIllFormed, result) << c.input;
    }
    int result = 0;
    EXPECT_EQ("x", escape("x\ay", &result));
    EXPECT_EQ(kEscapeHeldBel, result);
    EXPECT_EQ("x", escape("x&#7;y", &result));
    EXPECT_EQ(kEscapeHeldBel, result);
    EXPECT_EQ("", escape("", &result));
    EXPECT_EQ(kEscapeDone, result);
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
         " `aud\"BEGIN_AUDIO:a\" b\" x `aud\"CLOSE_AUDIO:a\" b\" ", 0},
        {"&#38;lt;", "&lt;", 0},
        {"<!-- &#45;&#45;&#62; -->z", "z", 0},
        {"&#9;&#10;&#32;", "\t\n ", 0},
        // Anything else after "&#" is copied as written.
        {"&#X41;", "&#X41;", 0},
        {"&#;", "&#;", 0},
        {"&#65", "&#65", 0},
        {"&#x;", "&#x;", 0},
        {"&#1abc;", "&#1abc;", 0},
        {"&#0;", "&#0;", 0},
        {"&#4294967356;", "&#4294967356;", 0},  // 2^32 + 60, never narrowed to "<"
        {"&#99999999999999999999999;", "&#99999999999999999999999;", 0},
        {"&#xD800;&#57343;", "&#xD800;&#57343;", 0},
        {"&#1114111;", "\xf4\x8f\xbf\xbf", 0},
        {"&#1114112;", "&#1114112;", 0},
        {"&#&#65;", "&#A", 0},
        // A BEL, raw or referenced, cannot come back: a copy of the input.
        {"x\ay", "x\ay", 3},
        {"a\a", "a\a", 3},
        {"&#7;<b>x</b>", "&#7;<b>x</b>", 3},
        // Input ending inside a character: the text before it, status 3.
        {"<s>ab\xc3", "ab `p500", 3},
        {"ab\xe4\xb8<b>x</b>", "ab", 3},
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
        // Unclosed elements are closed at the end: all of the text was read.
        {"<speak><p>Hello", "Hello `p500", 0},
        {"<speak>x</speak></speak>y", "x", 3},
        // Mismatched tags, attribute errors, input ending inside markup:
        // the text up to there, status 3.
        {"<speak><s>x</p>y</speak>", "x", 3},
        {"a<audio src>b</audio>", "a", 3},
        {"a<break time=\"3s", "a", 3},
        {"a<!-- never closed", "a", 3},
        {"a<!DOCTYPE", "a", 3},
        {"a<?xml", "a", 3},
        // Nesting at and beyond the limit.
        {deep + "x", "x", 0},
        {deepest + "x", "", 3},
        // A value longer than the scanner holds.
        {"before<audio src=\"" + value + "\">x</audio>", "before", 3},
        // Entities are not expanded; declarations end at their first ">".
        {"<!DOCTYPE s [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><s>&b;</s>", "]>&b;", 0},
        // Markup inside a value stays in the value.
        {"<audio src=\"<speak>x</speak>\">y</audio>",
         " `aud\"BEGIN_AUDIO:<speak>x</speak>\" y `aud\"CLOSE_AUDIO:<speak>x</speak>\" ", 0},
        {"<mark name=\"&lt;b&gt;\"/>z", " `ui\"&lt;b&gt;\" z", 0},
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

TEST_F(SSMLFilterText, OutputBelongsToTheFilterUntilItsNextCall) {
    char *first = nullptr;
    ASSERT_EQ(0, m_filter->filterText("<s>one</s>", &first, false));
    EXPECT_STREQ("one `p500", first);
    char *second = nullptr;
    ASSERT_EQ(0, m_filter->filterText("two", &second, false));
    EXPECT_STREQ("two", second);
    // No markup state survives from one call to the next.
    std::string out;
    EXPECT_EQ(3, filter("<s>x</p>", &out));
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
    } cases[] = {{&text, 0},   {&adjacent, 0}, {&references, 0}, {&quotes, 0},
                 {&values, 0}, {&unclosed, 3}, {&opens, 0}};
    for (const auto &c : cases) {
        std::string out;
        EXPECT_EQ(c.status, filter(*c.input, &out)) << c.input->substr(0, 20);
        EXPECT_LE(out.size(), c.input->size());
    }
}

}  // namespace
