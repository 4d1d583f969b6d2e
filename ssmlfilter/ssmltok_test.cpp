// The token loop's token stream, recorded through the handler seam.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include <ssmlcore/ssmlstate.h>
#include <ssmlcore/ssmltok.h>

namespace {

// "<name a=v>", "</name>", 'text', (nul N) for a run whose first byte is
// NUL, then the loop's outcome.
struct Recorder {
    std::string events;
    void add(const std::string &e) { events += (events.empty() ? "" : " | ") + e; }
};

void onStart(void *data, const char *name, const char **atts) {
    std::string e = std::string("<") + name;
    for (int i = 0; atts[i]; i += 2) e += std::string(" ") + atts[i] + "=" + atts[i + 1];
    static_cast<Recorder *>(data)->add(e + ">");
}

void onEnd(void *data, const char *name) {
    static_cast<Recorder *>(data)->add(std::string("</") + name + ">");
}

void onText(void *data, char *text, size_t length) {
    Recorder *r = static_cast<Recorder *>(data);
    if (length == 0 || text[0] == '\0')
        r->add("(nul " + std::to_string(length) + ")");
    else
        r->add("'" + std::string(text, length) + "'");
}

const SSMLHandlers kRecorder = {onStart, onEnd, onText};

const char *outcome(int end) {
    switch (end) {
    case END:
        return "END";
    case ATT_ERROR:
        return "ATT_ERROR";
    case NO_MEMORY:
        return "NO_MEMORY";
    case TAG_MISMATCH:
        return "TAG_MISMATCH";
    case TOO_LONG:
        return "TOO_LONG";
    case TOO_DEEP:
        return "TOO_DEEP";
    case kLoopUnfinished:
        return "UNFINISHED";
    default:
        return "OTHER";
    }
}

std::string tokens(const std::string &text) {
    Recorder r;
    const int end = SSMLRunTokens(text.data(), text.size(), nullptr, kRecorder, &r);
    r.add(outcome(end));
    return r.events;
}

struct Case {
    const char *input;
    const char *stream;
};

TEST(SSMLTokens, StreamsOfTheMarkup) {
    const Case cases[] = {
        {"", "END"},
        {"<speak>Hello</speak>", "<speak> | 'Hello' | </speak> | END"},
        {"<break time=\"3s\"/>", "<break time=3s> | </break> | END"},
        {"<Speak>x</SPEAK>", "<Speak> | 'x' | </SPEAK> | END"},
        // An end tag with white space before ">" is text; so is "<" and a space.
        {"<speak>a</speak >", "<speak> | 'a' | '</speak >' | </speak> | END"},
        {"a< b<c>d", "'a< b' | <c> | 'd' | </c> | END"},
        // Named references, alone and between double quotes; others kept.
        {"&lt;x&gt;&amp;&apos;&quot;", "'<x>&'\"' | END"},
        {"a\"&gt;\"b \"&amp;\" &nbsp; &#38;", "'a>b & &nbsp; &#38;' | END"},
        {"&lt;b&gt;", "'<b>' | END"},
        // A single-quoted value: characters skipped up to a double-quoted one.
        {"<audio src='x.wav' title=\"t\">y</audio>", "<audio src=t> | 'y' | </audio> | END"},
        {"<voice gender = \"female\">v</voice>", "<voice gender =female> | 'v' | </voice> | END"},
        // A quoted value followed directly by another character is no value.
        {"<prosody rate=\"a\"b\" pitch=\"c\">", "<prosody rate=b pitch=c> | </prosody> | END"},
        {"<a x=\"1\"y=\"2\">", "<a x=2> | </a> | END"},
        {"<mark name=\"<b>&lt;\"/>", "<mark name=<b>&lt;> | </mark> | END"},
        // A bare attribute name: the unfinished element and the outer ones
        // are closed, innermost first.
        {"<speak><p><audio src>x</audio></p></speak>",
         "<speak> | <p> | </audio> | </p> | </speak> | ATT_ERROR"},
        {"<speak><s>x</p>y</speak>", "<speak> | <s> | 'x' | </s> | </speak> | TAG_MISMATCH"},
        {"</speak>", "TAG_MISMATCH"},
        {"x</speak>", "'x' | TAG_MISMATCH"},
        // Input ending inside a start tag or a value.
        {"<speak><s", "<speak> | </s> | </speak> | UNFINISHED"},
        {"<speak><break time=\"3", "<speak> | </break> | </speak> | UNFINISHED"},
        {"<speak>a<!-- open", "<speak> | 'a' | </speak> | UNFINISHED"},
        {"a<?pi", "'a' | (nul 0) | UNFINISHED"},
        {"<speak>Hi", "<speak> | 'Hi' | </speak> | END"},
        // A comment right after a tag: a run holding only the tag's strings.
        {"<speak><!-- c -->Hi</speak>", "<speak> | (nul 6) | 'Hi' | </speak> | END"},
        {"a<!-- <b> -- -->b", "'a' | 'b' | END"},
        {"<?xml version=\"1.0\"?><!DOCTYPE speak><speak>x</speak>",
         "(nul 0) | (nul 0) | <speak> | 'x' | </speak> | END"},
        {"<![CDATA[<b>]]>x", "(nul 0) | ']]>x' | END"},
        {"<?>x", "<?> | 'x' | </?> | END"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.stream, tokens(c.input)) << c.input;
}

TEST(SSMLTokens, NulAndControlBytesAreText) {
    using namespace std::string_literals;
    EXPECT_EQ("<s> | 'a\0b\x01\x7f' | </s> | (nul 1) | END"s, tokens("<s>a\0b\x01\x7f</s>\0"s));
    // In a tag they are no attribute characters.
    EXPECT_EQ("</s> | ATT_ERROR", tokens("<s\0>"s));
}

TEST(SSMLTokens, AdjacentEmptyElementsStoreEveryNameTwice) {
    // Each "<break/>" stores "break" twice (12 bytes for 8): more than the
    // input holds, so the text store has to grow.
    std::string doc = "<speak>";
    for (int i = 0; i < 5000; ++i) doc += "<break/>";
    doc += "</speak>";
    Recorder r;
    EXPECT_EQ(END, SSMLRunTokens(doc.data(), doc.size(), nullptr, kRecorder, &r));
    EXPECT_EQ(0u, r.events.find("<speak> | <break> | </break> | <break>"));
    EXPECT_NE(std::string::npos, r.events.find("</break> | </speak>"));
}

TEST(SSMLTokens, AttributesSurviveTheStoreMoving) {
    // A tag whose strings outgrow the first text store while it is read.
    std::string doc = "<voice";
    std::string expected = "<voice";
    for (int i = 0; i < 200; ++i) {
        const std::string name = "attribute" + std::to_string(i);
        doc += " " + name + "=\"value" + std::to_string(i) + "\"";
        expected += " " + name + "=value" + std::to_string(i);
    }
    doc += "/>";
    EXPECT_EQ(expected + "> | </voice> | END", tokens(doc));
}

TEST(SSMLTokens, NestingStopsAtItsLimit) {
    auto nested = [](int depth) {
        std::string doc;
        for (int i = 0; i < depth; ++i) doc += "<p>";
        return doc + "x";
    };
    Recorder r;
    const std::string ok = nested(kSSMLMaxOpen);
    EXPECT_EQ(END, SSMLRunTokens(ok.data(), ok.size(), nullptr, kRecorder, &r));
    EXPECT_NE(std::string::npos, r.events.find("'x'"));
    const std::string deep = nested(kSSMLMaxOpen + 1);
    Recorder d;
    EXPECT_EQ(TOO_DEEP, SSMLRunTokens(deep.data(), deep.size(), nullptr, kRecorder, &d));
    // Every open element closed, the text after the limit dropped.
    size_t closes = 0;
    for (size_t at = d.events.find("</p>"); at != std::string::npos;
         at = d.events.find("</p>", at + 1))
        ++closes;
    EXPECT_EQ(static_cast<size_t>(kSSMLMaxOpen), closes);
    EXPECT_EQ(std::string::npos, d.events.find("'x'"));
}

TEST(SSMLTokens, MatchesStopAtTheBufferSize) {
    const size_t max = kSSMLMaxMatch;
    struct Long {
        std::string doc;
        int end;
    };
    const std::string tail = ">" + std::string(max, 't');
    const Long cases[] = {
        // "<" and the name: at most max bytes.
        {"<" + std::string(max - 1, 'n') + tail, END},
        {"<" + std::string(max, 'n') + tail, TOO_LONG},
        {"</" + std::string(max - 3, 'n') + tail, TAG_MISMATCH},
        {"</" + std::string(max - 2, 'n') + tail, TOO_LONG},
        // An attribute name with its "=".
        {"<a " + std::string(max - 1, 'n') + "=\"v\"" + tail, END},
        {"<a " + std::string(max, 'n') + "=\"v\"" + tail, TOO_LONG},
        // A quoted value with the character after it.
        {"<a b=\"" + std::string(max - 3, 'v') + "\"" + tail, END},
        {"<a b=\"" + std::string(max - 2, 'v') + "\"" + tail, TOO_LONG},
        {"<a b=\"" + std::string(max - 4, 'v') + "\"/" + tail, END},
        {"<a b=\"" + std::string(max - 3, 'v') + "\"/" + tail, TOO_LONG},
        // Text, comments and declarations have no such limit.
        {std::string(3 * max, 't'), END},
        {"<!--" + std::string(3 * max, 'c') + "-->", END},
        {"<!" + std::string(3 * max, 'd') + ">", END},
    };
    for (const Long &c : cases) {
        Recorder r;
        EXPECT_EQ(c.end, SSMLRunTokens(c.doc.data(), c.doc.size(), nullptr, kRecorder, &r))
            << c.doc.substr(0, 8) << "... (" << c.doc.size() << " bytes)";
    }
    // The text before a match that is too long still reaches the handlers.
    const std::string doc = "before<" + std::string(max + 1, 'n');
    EXPECT_EQ("'before' | TOO_LONG", tokens(doc));
}

// A handler that raises the state's syntax flag stops the loop before the
// next token.
void raiseSyntax(void *data, const char *, const char **) {
    static_cast<SSMLState *>(data)->setErrorSyntax();
}

TEST(SSMLTokens, TheStateErrorStopsTheLoop) {
    SSMLState state;
    static const SSMLHandlers handlers = {raiseSyntax, [](void *, const char *) {},
                                          [](void *, char *, size_t) { FAIL(); }};
    const std::string doc = "<a>text";
    EXPECT_EQ(kLoopStateError, SSMLRunTokens(doc.data(), doc.size(), &state, handlers, &state));
}

}  // namespace
