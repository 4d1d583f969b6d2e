// The protocol alone: the parser's events, the 705 escaping, SET and the
// key names.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol.h"

using namespace sdulx;

namespace {

// Events as short strings: "line CMD", "start CMD", "data CMD|text|lines".
std::vector<std::string> events(const std::string &in, size_t maxData = 1024, size_t step = 0) {
    // The command-line limit of 32 bytes leaves room for the commands used in these tests, so only
    // the row of 100 bytes runs past it.
    Parser p(maxData, 32);
    std::vector<Event> out;
    // Step 0 stands for one feed of the whole input; it needs its own branch because a loop
    // advancing by 0 would never end.
    if (step == 0) {
        p.feed(in.data(), in.size(), out);
    } else {
        // The same parser takes piece after piece, so a half-read line or an open block has to
        // survive from one feed to the next. The last piece is cut to what is left.
        for (size_t i = 0; i < in.size(); i += step)
            p.feed(in.data() + i, std::min(step, in.size() - i), out);
    }
    std::vector<std::string> s;
    // The suffix for truncation appears only when the flag is set, so an expected string without
    // it also asserts that the block was kept whole. The `block` field is not part of the string
    // and goes unchecked here.
    for (const Event &e : out) {
        if (e.kind == Event::line)
            s.push_back("line " + e.command);
        else if (e.kind == Event::start)
            s.push_back("start " + e.command);
        else
            s.push_back("data " + e.command + "|" + e.text + "|" + std::to_string(e.lines) +
                        (e.truncated ? "|truncated" : ""));
    }
    return s;
}

using V = std::vector<std::string>;

}  // namespace

TEST(Parser, CutsCommandsAndBlocks) {
    const struct {
        const char *in;
        V want;
    } rows[] = {
        {"INIT\nLIST VOICES\nQUIT\n", {"line INIT", "line LIST VOICES", "line QUIT"}},
        {"SPEAK\n<speak>\na\n</speak>\n.\n", {"start SPEAK", "data SPEAK|<speak>\na\n</speak>|3"}},
        // The doubled dot of a message line is undone; a SET line is kept.
        {"SPEAK\n..\n...x\n.\n", {"start SPEAK", "data SPEAK|.\n..x|2"}},
        {"SET\nrate=1\n..\n.\n", {"start SET", "data SET|rate=1\n..|2"}},
        {"CHAR\na\n.\nKEY\nshift_a\n.\n",
         {"start CHAR", "data CHAR|a|1", "start KEY", "data KEY|shift_a|1"}},
        {"SPEAK\n.\n", {"start SPEAK", "data SPEAK||0"}},
        // CR before LF is dropped; an empty line is a command of its own.
        {"STOP\r\n\nPAUSE\n", {"line STOP", "line ", "line PAUSE"}},
        // Commands are not read inside a block.
        {"SPEAK\nQUIT\n.\nQUIT\n", {"start SPEAK", "data SPEAK|QUIT|1", "line QUIT"}},
    };
    // Each row must give the same events whole, byte by byte and in threes. Single bytes put a
    // feed boundary inside CR LF, inside a doubled dot and between the closing dot and its LF.
    for (const auto &row : rows) {
        EXPECT_EQ(row.want, events(row.in)) << row.in;
        EXPECT_EQ(row.want, events(row.in, 1024, 1)) << row.in;
        EXPECT_EQ(row.want, events(row.in, 1024, 3)) << row.in;
    }
    // A command line past its limit is refused as a whole, once.
    EXPECT_EQ((V{"line ", "line INIT"}), events(std::string(100, 'x') + "\nINIT\n", 1024, 7));
}

TEST(Parser, LongBlockIsReadToItsEndAndDropped) {
    // Joined by one LF the two lines make 600 + 1 + 600 = 1201 bytes. A limit of 1000 is passed
    // inside the second line, yet both lines are counted and QUIT is still seen as a command; a
    // limit of 1201 is met exactly and keeps the block.
    std::string in =
        "SPEAK\n" + std::string(600, 'a') + "\n" + std::string(600, 'b') + "\n.\nQUIT\n";
    EXPECT_EQ((V{"start SPEAK", "data SPEAK||2|truncated", "line QUIT"}), events(in, 1000));
    EXPECT_EQ((V{"start SPEAK", "data SPEAK||2|truncated", "line QUIT"}), events(in, 1000, 5));
    EXPECT_EQ(V({"start SPEAK",
                 "data SPEAK|" + std::string(600, 'a') + "\n" + std::string(600, 'b') + "|2",
                 "line QUIT"}),
              events(in, 1201));
}

TEST(Parser, KnowsWhenInputEndsInsideAMessage) {
    // The inputs reach the two halves of midMessage separately: "SET" with its LF leaves no
    // partial line but an open block, "INI" a partial line and no block, and the first input
    // leaves both.
    for (const char *in : {"SPEAK\n<speak>", "SET\n", "INI"}) {
        Parser p;
        std::vector<Event> out;
        p.feed(in, strlen(in), out);
        EXPECT_TRUE(p.midMessage()) << in;
    }
    Parser p;
    std::vector<Event> out;
    // The 13 bytes are 4 for SET, 7 for the rate line and 2 for the closing dot, each with its LF;
    // a smaller count would leave the block open.
    p.feed("SET\nrate=1\n.\n", 13, out);
    EXPECT_FALSE(p.midMessage());
}

TEST(Audio, EscapingOfLfAndTheEscapeByte) {
    // Three of the seven bytes need escaping, which gives ten. The plain 0x2A and 0x5D are the
    // values that escaped LF and 0x7D turn into: they must pass unchanged, and be restored only
    // after a 0x7D.
    const uint8_t bytes[] = {0x0A, 0x7D, 0x00, 0x41, 0x2A, 0x5D, 0x0A};
    std::string e;
    escapeAudio(bytes, sizeof bytes, e);
    // The length is given because the payload holds a zero byte, where a string built from the
    // bare literal would end.
    EXPECT_EQ(std::string("\x7D\x2A\x7D\x5D\x00\x41\x2A\x5D\x7D\x2A", 10), e);
    std::string back;
    ASSERT_TRUE(unescapeAudio(e, back));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes), sizeof bytes), back);
    EXPECT_FALSE(unescapeAudio("ab\x7D", back));
    // Samples little-endian, the count and format in the head lines.
    const int16_t samples[] = {0x0A7D, -1};
    // Sample 0x0A7D is stored low byte first as 7D 0A, and both bytes are escaped, to 7D 5D 7D 2A;
    // -1 gives FF FF unescaped. The head counts 2 samples, not the 6 bytes sent. A zero byte parts
    // the AUDIO head from the payload.
    const char want[] =
        "705-bits=16\n705-num_channels=1\n705-sample_rate=22050\n705-num_samples=2\n"
        "705-big_endian=0\n705-AUDIO\0\x7D\x5D\x7D\x2A\xFF\xFF\n705 AUDIO\n";
    // Taking one off the size drops only the literal's terminator and keeps the zero byte after
    // AUDIO.
    EXPECT_EQ(std::string(want, sizeof want - 1), audioEvent(samples, 2, 22050));
}

TEST(Settings, AppliedLineByLine) {
    const std::vector<std::string> names = {"Adult Male 1", "Elderly Male 1"};
    // One Settings object runs through the whole test, so each later block is checked against what
    // the earlier ones left.
    Settings s;
    ASSERT_TRUE(
        applySettings("rate=20\npitch=-10\npitch_range=50\nvolume=100\nvoice=FEMALE2\n"
                      "language=en-GB\npunctuation_mode=most\nspelling_mode=on\n"
                      "cap_let_recogn=spell\nsynthesis_voice=elderly male 1\n"
                      "punctuation_some=NULL\npunctuation_most=,.",
                      names,
                      s));
    EXPECT_EQ(20, s.rate);
    EXPECT_EQ(-10, s.pitch);
    EXPECT_EQ(50, s.pitchRange);
    EXPECT_EQ(100, s.volume);
    EXPECT_EQ(6, s.voice);
    EXPECT_EQ(Reading::english, s.reading);
    EXPECT_EQ(Punctuation::most, s.punctuation);
    EXPECT_TRUE(s.spelling);
    EXPECT_EQ(CapitalLetters::spell, s.capitals);
    // The name is kept as the client spelt it, not as the list has it, so later lookups must
    // ignore case too.
    EXPECT_EQ("elderly male 1", s.synthesisVoice);
    EXPECT_EQ(",.", s.punctuationMost);
    // NULL keeps what is set (synthesis_voice: back to the symbolic voice).
    ASSERT_TRUE(
        applySettings("rate=NULL\nvoice=NULL\nsynthesis_voice=NULL\nlanguage=NULL", names, s));
    EXPECT_EQ(20, s.rate);
    EXPECT_EQ(6, s.voice);
    EXPECT_EQ("", s.synthesisVoice);
    // A refused line keeps its own setting and no other: the lines around
    // it are taken.
    std::string bad;
    // The space makes this no language tag. The rate going from 20 to 0 and the pitch from -10 to
    // 7 show that the lines on both sides were applied.
    EXPECT_FALSE(applySettings("rate=0\nlanguage=fr FR\npitch=7", names, s, &bad));
    EXPECT_EQ("language=fr FR", bad);
    EXPECT_EQ(0, s.rate);
    EXPECT_EQ(7, s.pitch);
    EXPECT_EQ(Reading::english, s.reading);
    // What the server passes on from a client: each case refuses its line
    // alone, and a voice of no list goes back to the language's own.
    const std::string longValue(300, 'x');
    struct Case {
        std::string line;
        bool taken;
    } cases[] = {
        {"synthesis_voice=nonexistent", false},
        {"language=" + longValue, false},
        {"rate=" + longValue, false},
        {"voice=" + longValue, false},
        {"punctuation_some=" + longValue, true},
        {std::string(5000, 'k') + "=1", false},
        {"no equals sign", false},
        {"rate=101", false},
    };
    // Each case stands between a volume line and a rate line.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        s.synthesisVoice = "Adult Male 1";
        EXPECT_EQ(c.taken, applySettings("volume=33\n" + c.line + "\nrate=44", names, s));
        EXPECT_EQ(33, s.volume);
        EXPECT_EQ(44, s.rate);
        EXPECT_EQ(Reading::english, s.reading);
        // A refused synthesis voice is the one refusal that changes its setting: the name set
        // before the call is cleared, while the other cases leave it alone.
        EXPECT_EQ(c.line == "synthesis_voice=nonexistent" ? "" : "Adult Male 1", s.synthesisVoice);
        // Both are reset so that the next round's 33 and 44 can only come from its own block.
        s.volume = 0;
        s.rate = 0;
    }
}

TEST(Settings, VoicesAndLanguages) {
    bool child = false;
    EXPECT_EQ(1, standardVoice("MALE1", &child));
    EXPECT_EQ(2, standardVoice("female1", &child));
    EXPECT_EQ(3, standardVoice("child_male", &child));
    EXPECT_TRUE(child);
    // Both child voices are number 3 and only the flag tells them apart. It is still true from the
    // call before, so this call has to clear it.
    EXPECT_EQ(3, standardVoice("CHILD_FEMALE", &child));
    EXPECT_FALSE(child);
    EXPECT_EQ(0, standardVoice("male4", &child));
    Reading r;
    for (const char *zh : {"zh", "zh-CN", "ZH_cn", "cmn", "cmn-Hans-CN", "zh-TW", "c", "de"}) {
        EXPECT_TRUE(languageReading(zh, &r)) << zh;
        EXPECT_EQ(Reading::chinese, r) << zh;
    }
    for (const char *en : {"en", "en-US", "en-GB", "eng"}) {
        EXPECT_TRUE(languageReading(en, &r)) << en;
        EXPECT_EQ(Reading::english, r) << en;
    }
    // Refused are an empty value, an empty part at the start, middle or end, a blank, a leading
    // digit and a trailing LF.
    for (const char *other : {"", "zh-", "zh--cn", "en US", "-en", "1en", "zh\n"})
        EXPECT_FALSE(languageReading(other, &r)) << other;
}

TEST(Keys, NamesInBothReadings) {
    const struct {
        const char *key;
        Reading reading;
        const char *words, *spell;
    } rows[] = {
        {"a", Reading::chinese, "", "a"},
        {"shift_a", Reading::chinese, "上档", "a"},
        {"shift_A", Reading::english, "shift", "A"},
        {"control_alt_delete", Reading::english, "control alt delete", ""},
        {"control_alt_delete", Reading::chinese, "控制 Alt键 删除", ""},
        {"underscore", Reading::chinese, "下划线", ""},
        {"_", Reading::english, "underscore", ""},
        {"shift_kp-enter", Reading::english, "shift keypad enter", ""},
        {"ú", Reading::english, "", "ú"},
        {"control", Reading::english, "control", ""},
        {"ctrl_a", Reading::english, "control", "a"},
        {"alt_f4", Reading::chinese, "Alt键 F4", ""},
        {"kp-insert", Reading::english, "keypad insert", ""},
        {"double-quote", Reading::english, "double quote", ""},
        // Names of no table are read as their words, never left unread.
        {"shift_", Reading::english, "shift", ""},
        {"nosuchkey", Reading::english, "nosuchkey", ""},
        {"control_kp-foo_bar", Reading::english, "control kp foo bar", ""},
        {"__", Reading::english, "", ""},
    };
    for (const auto &row : rows) {
        KeyText k;
        bool ok = keyText(row.key, row.reading, &k);
        // A row with neither words nor a spelt character expects refusal, as "__" does, which
        // holds nothing but joiners. A lone "_" is a key of its own and is read by name.
        if (std::string(row.words).empty() && std::string(row.spell).empty()) {
            EXPECT_FALSE(ok) << row.key;
            continue;
        }
        ASSERT_TRUE(ok) << row.key;
        EXPECT_EQ(row.words, k.words) << row.key;
        EXPECT_EQ(row.spell, k.spell) << row.key;
    }
    EXPECT_STREQ("句号", symbolName(0x3002, Reading::chinese));
    EXPECT_STREQ("question mark", symbolName('?', Reading::english));
    EXPECT_STREQ("反斜杠", symbolName('\\', Reading::chinese));
    // A letter has no symbol name, which agrees with the rows above where "a" comes back to be
    // spelt.
    EXPECT_EQ(nullptr, symbolName('a', Reading::chinese));
    KeyText k;
    EXPECT_FALSE(keyText("", Reading::english, &k));
}

TEST(Utf8, BrokenSequencesBecomeTheReplacementCharacter) {
    // The literals are split before "b" because it is a hex digit and would otherwise be read as
    // part of the escape.
    EXPECT_EQ(
        "a\xEF\xBF\xBD"
        "b",
        validUtf8("a\xFF"
                  "b"));
    // Replacement goes byte by byte here, not once per sequence: two overlong bytes give two
    // marks, the three of a surrogate give three, and a character cut after two bytes gives two.
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", validUtf8("\xC0\xAF"));                  // overlong
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", validUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_EQ("中\xEF\xBF\xBD\xEF\xBF\xBD", validUtf8("中\xE4\xB8"));              // cut short
    EXPECT_EQ("中文", validUtf8("中文"));
}
