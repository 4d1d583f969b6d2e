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
    case NO_MEMORY:
        return "NO_MEMORY";
    case TAG_MISMATCH:
        return "TAG_MISMATCH";
    default:
        return "OTHER";
    }
}

// The stream and, after "#", the number of repairs the tokenizer noted.
std::string tokens(const std::string &text, std::string *first = nullptr) {
    Recorder r;
    SSMLState state;
    const int end = SSMLRunTokens(text.data(), text.size(), &state, kRecorder, &r);
    r.add(outcome(end));
    if (first) *first = state.repairs().first;
    return r.events + " #" + std::to_string(state.repairs().count);
}

struct Case {
    const char *input;
    const char *stream;
};

TEST(SSMLTokens, StreamsOfTheMarkup) {
    const Case cases[] = {
        {"", "END #0"},
        {"<speak>Hello</speak>", "<speak> | 'Hello' | </speak> | END #0"},
        {"<break time=\"3s\"/>", "<break time=3s> | </break> | END #0"},
        {"<Speak>x</SPEAK>", "<Speak> | 'x' | </SPEAK> | END #0"},
        // White space before an end tag's ">" belongs to the tag.
        {"<speak>a</speak >", "<speak> | 'a' | </speak> | END #0"},
        // "<" and "&" that start no markup are text (each a repair).
        {"a< b<c>d", "'a< b' | <c> | 'd' | </c> | END #2"},
        {"AT&T", "'AT&T' | END #1"},
        // Named references, alone and between double quotes; other entity
        // references are never expanded: dropped.
        {"&lt;x&gt;&amp;&apos;&quot;", "'<x>&'\"' | END #0"},
        {"a\"&gt;\"b \"&amp;\" &nbsp;.", "'a>b & .' | END #1"},
        {"&lt;b&gt;", "'<b>' | END #0"},
        // Single- and double-quoted values; white space around "=".
        {"<audio src='x.wav' title=\"t\">y</audio>",
         "<audio src=x.wav title=t> | 'y' | </audio> | END #0"},
        {"<voice gender = \"female\">v</voice>",
         "<voice gender =female> | 'v' | </voice> | END #0"},
        {"<a b='it\"s'>", "<a b=it\"s> | </a> | END #1"},
        // Values run to their closing quote; no white space after one, an
        // unquoted value and one never closed are mended.
        {"<a x=\"1\"y=\"2\">", "<a x=1 y=2> | </a> | END #2"},
        {"<break time=1s/>", "<break time=1s> | </break> | END #1"},
        {"<s a=\"b>x</s>", "<s a=b> | 'x' | </s> | END #1"},
        // An attribute without value and a stray character are ignored.
        {"<speak><p><audio src>x</audio></p></speak>",
         "<speak> | <p> | <audio> | 'x' | </audio> | </p> | </speak> | END #1"},
        {"<p ; x=\"1\">t</p>", "<p x=1> | 't' | </p> | END #1"},
        // A mismatched end tag closes up to the element it names, or is
        // ignored when none does.
        {"<speak><s>x</p>y</speak>", "<speak> | <s> | 'x' | 'y' | </s> | </speak> | END #2"},
        {"<speak><p><s>x</speak>y",
         "<speak> | <p> | <s> | 'x' | </s> | </p> | </speak> | 'y' | END #1"},
        {"</speak>", "END #1"},
        {"x</speak>", "'x' | END #1"},
        {"<s>x</s y", "<s> | 'x' | </s> | ' y' | END #1"},
        // Input ending inside a start tag or a value: the tag as it stands,
        // the open elements closed.
        {"<speak><s", "<speak> | <s> | </s> | </speak> | END #3"},
        {"<speak><break time=\"3", "<speak> | <break time=3> | </break> | </speak> | END #4"},
        // A tag broken off by text.
        {"<s x=\"1\" \a228\a</s>", "<s x=1> | '\a228\a' | </s> | END #1"},
        // Comments, instructions and declarations never closed: the opener
        // ignored, the rest read again.
        {"<speak>a<!-- open", "<speak> | 'a' | ' open' | </speak> | END #2"},
        {"a<?pi", "'a' | (nul 0) | 'pi' | END #1"},
        {"<speak>Hi", "<speak> | 'Hi' | </speak> | END #1"},
        // A comment right after a tag: a run holding only the tag's strings.
        {"<speak><!-- c -->Hi</speak>", "<speak> | (nul 6) | 'Hi' | </speak> | END #0"},
        {"a<!-- <b> -- -->b", "'a' | 'b' | END #0"},
        {"<?xml version=\"1.0\"?><!DOCTYPE speak><speak>x</speak>",
         "(nul 0) | (nul 0) | <speak> | 'x' | </speak> | END #0"},
        // A declaration's internal subset, quotes and comments included.
        {"<!DOCTYPE speak [<!ENTITY e \"a>b\"><!-- ] > -->]><speak>&e;x</speak>",
         "(nul 0) | <speak> | 'x' | </speak> | END #1"},
        // CDATA is text, joined to the run around it; unclosed, it runs to the end.
        {"a<![CDATA[<b>&amp;]]>x", "'a<b>&amp;x' | END #0"},
        {"<s><![CDATA[y</s>", "<s> | 'y</s>' | </s> | END #2"},
        {"<?>x", "<?> | 'x' | </?> | END #1"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.stream, tokens(c.input)) << c.input;
}

TEST(SSMLTokens, TheFirstRepairIsNamed) {
    std::string first;
    tokens("<speak><s>a</p>b</speak>", &first);
    EXPECT_EQ("mismatched end tag </p>", first);
    tokens("<speak><break time/>&foo;", &first);
    EXPECT_EQ("attribute time without value ignored", first);
}

TEST(SSMLTokens, NulAndControlBytesAreText) {
    using namespace std::string_literals;
    EXPECT_EQ("<s> | 'a\0b\x01\x7f' | </s> | (nul 1) | END #0"s, tokens("<s>a\0b\x01\x7f</s>\0"s));
    // In a tag they are no attribute characters.
    EXPECT_EQ("<s> | </s> | END #2", tokens("<s\0>"s));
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
    EXPECT_EQ(expected + "> | </voice> | END #0", tokens(doc));
}

size_t count(const std::string &events, const std::string &what) {
    size_t n = 0;
    for (size_t at = events.find(what); at != std::string::npos; at = events.find(what, at + 1))
        ++n;
    return n;
}

TEST(SSMLTokens, ElementsPastTheNestingLimitKeepTheirText) {
    auto nested = [](int depth) {
        std::string doc;
        for (int i = 0; i < depth; ++i) doc += "<p>";
        doc += "x<q a=\"1\"/>y";
        for (int i = 0; i < depth; ++i) doc += "</p>";
        return doc + "z";
    };
    const std::string ok = nested(kSSMLMaxOpen - 1);
    const std::string okEvents = tokens(ok);
    EXPECT_NE(std::string::npos, okEvents.find("'x' | <q a=1> | </q> | 'y'"));
    EXPECT_NE(std::string::npos, okEvents.find("'z' | END #0"));
    // Two more: the deepest <p> and the <q> have their markup ignored, and
    // their ends too; every other element pairs, and all text is read.
    const std::string deep = tokens(nested(kSSMLMaxOpen + 1));
    EXPECT_NE(std::string::npos, deep.find("'x' | 'y'")) << deep.substr(deep.size() - 200);
    EXPECT_EQ(static_cast<size_t>(kSSMLMaxOpen), count(deep, "<p>"));
    EXPECT_EQ(static_cast<size_t>(kSSMLMaxOpen), count(deep, "</p>"));
    EXPECT_EQ(0u, count(deep, "<q"));
    EXPECT_NE(std::string::npos, deep.find("'z' | END #2"));
}

TEST(SSMLTokens, OverlongNamesAndValuesAreIgnoredNotTheText) {
    const size_t max = kSSMLMaxMatch;
    struct Long {
        std::string doc;
        std::string stream;  // empty: the longest name
    };
    const std::string n(max + 1, 'n');
    const std::string m(max, 'm');
    const Long cases[] = {
        {"<" + m + ">t</" + m + ">", ""},
        {"<" + n + " a=\"1\">t</" + n + ">", "'t' | END #2"},
        {"<a " + n + "=\"v\" b=\"w\">t</a>", "<a b=w> | 't' | </a> | END #1"},
        {"<a b=\"" + std::string(max, 'v') + "\">t</a>",
         "<a b=" + std::string(max, 'v') + "> | 't' | </a> | END #0"},
        {"<a b=\"" + std::string(max + 1, 'v') + "\" c=\"w\">t</a>",
         "<a c=w> | 't' | </a> | END #1"},
        // Text, comments and declarations have no such limit.
        {"<!--" + std::string(3 * max, 'c') + "-->t", "(nul 0) | 't' | END #0"},
        {"<!" + std::string(3 * max, 'd') + ">t", "(nul 0) | 't' | END #0"},
    };
    for (const Long &c : cases) {
        const std::string events = tokens(c.doc);
        const std::string expected =
            c.stream.empty() ? "<" + m + "> | 't' | </" + m + "> | END #0" : c.stream;
        EXPECT_EQ(expected, events) << c.doc.substr(0, 8) << "... (" << c.doc.size() << " bytes)";
    }
    EXPECT_EQ("'" + std::string(3 * max, 't') + "' | END #0", tokens(std::string(3 * max, 't')));
}

// A handler that raises the state's syntax flag stops the loop before the
// next token.
void raiseSyntax(void *data, const char *, const char **) {
    static_cast<SSMLState *>(data)->setErrorSyntax();
}

TEST(SSMLTokens, TheStateErrorStopsTheLoop) {
    SSMLState state;
    static const SSMLHandlers handlers = {
        raiseSyntax, [](void *, const char *) {}, [](void *, char *, size_t) { FAIL(); }};
    const std::string doc = "<a>text";
    EXPECT_EQ(kLoopStateError, SSMLRunTokens(doc.data(), doc.size(), &state, handlers, &state));
}

}  // namespace
