// sd_ulx run as a child with pipes: fixture conversations for every
// command and every bad input, replies and events checked line by line,
// the audio of 705 events decoded and compared with what libulx gives for
// the same text in this process.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include <system_speaker.h>

#include "module.h"
#include "modulechild.h"

using namespace sdulx;

namespace {

const char kSettings[] =
    "SET\nrate=0\npitch=0\npitch_range=0\nvolume=0\npunctuation_mode=none\nspelling_mode=off\n"
    "cap_let_recogn=none\nlanguage=zh\nvoice=male1\nsynthesis_voice=NULL\n.\n";

// What one spoken message gave.
struct Spoken {
    std::vector<std::string> events;  // codes and mark names: "701", "700 __spd_1", "705", "702"
    size_t samples = 0;
    std::vector<size_t> samplesBeforeMark;  // audio sent before each mark
    std::vector<std::string> marks;
    std::string final;  // 702, 703 or 704 ("" none)
    int rate = 0;
    // Loudness and brightness: the mean absolute sample and the share of
    // sign changes (the synthesis has noise sources, so the same text
    // never gives the very same samples twice).
    double absolute = 0, crossings = 0;
    int16_t previous = 0;
    void add(const Reply &r) {
        samples += r.samples.size();
        rate = r.rate;
        for (int16_t v : r.samples) {
            absolute += v < 0 ? -v : v;
            crossings += (v < 0) != (previous < 0);
            previous = v;
        }
    }
    double loudness() const { return samples ? absolute / samples : 0; }
    double brightness() const { return samples ? crossings / samples : 0; }
};

class Child {
public:
    explicit Child(bool init = true) : m({SD_ULX}) {
        if (!init) return;
        EXPECT_EQ("299", ask("INIT\n").code());
        EXPECT_EQ("207", ask("AUDIO\n").code());
        EXPECT_EQ("203", ask("audio_output_method=server\n.\n").code());
        EXPECT_EQ("203", ask(kSettings, 2).code());
    }
    // Sends bytes; the reply (the last of `replies` when more than one).
    Reply ask(const std::string &bytes, int replies = 1) {
        m.send(bytes);
        Reply r;
        for (int i = 0; i < replies; ++i) r = m.reply();
        return r;
    }
    // Reads events to the final one (or a timeout).
    void collect(Spoken *s, int ms = 20000) {
        for (;;) {
            Reply r = m.reply(ms);
            if (r.timedOut) return;
            const std::string code = r.code();
            if (code == "705") {
                s->add(r);
                EXPECT_EQ(r.samples.size(), numSamples(r));
                if (s->events.empty() || s->events.back() != "705") s->events.push_back("705");
            } else if (code == "700") {
                const std::string name = r.lines.front().substr(4);
                s->marks.push_back(name);
                s->samplesBeforeMark.push_back(s->samples);
                s->events.push_back("700 " + name);
            } else {
                s->events.push_back(code);
            }
            if (code == "702" || code == "703" || code == "704") {
                s->final = code;
                return;
            }
        }
    }
    // A message command and its data; the events up to the final one.
    Spoken speak(const std::string &command, const std::string &text) {
        Spoken s;
        EXPECT_EQ("202", ask(command + "\n").code());
        Reply r = ask(text + "\n.\n");
        EXPECT_EQ("200 OK SPEAKING", r.lines.empty() ? "" : r.last());
        if (r.code() == "200") collect(&s);
        return s;
    }
    static size_t numSamples(const Reply &r) {
        for (const std::string &l : r.lines)
            if (l.compare(0, 16, "705-num_samples=") == 0)
                return strtoul(l.c_str() + 16, nullptr, 10);
        return 0;
    }
    ModuleChild m;
};

// libulx in this process, set up as the module sets its instance up.
struct Reference : system_speaker::Speaker {
    Reference() {
        EXPECT_TRUE(useBuffer(4096));
        ulxSetParam(h, ulxSampleRate, 2);
        ulxCopyVoice(h, 1, 0);
    }
    size_t samplesOf(const std::string &ssml) {
        EXPECT_TRUE(speak(ssml));
        return samples().size();
    }
};

const char kMarked[] =
    "<speak>你好<mark name=\"__spd_1\"/>，今天天气很好。<mark name=\"__spd_2\"/>我们去公园"
    "散步吧。<mark name=\"__spd_3\"/>Hello world。</speak>";

// Sentences, each followed by a mark __spd_1 ... __spd_n.
std::string longText(int sentences) {
    const char *const phrases[] = {
        "今天天气很好，", "我们去公园散步吧。", "这里有很多人。", "他们在唱歌，", "孩子们在玩。"};
    std::string s = "<speak>";
    for (int i = 0; i < sentences; ++i)
        s += std::string(phrases[i % 5]) + "<mark name=\"__spd_" + std::to_string(i + 1) + "\"/>";
    return s + "</speak>";
}

}  // namespace

TEST(SdUlx, InitAudioLogLevelListVoicesQuit) {
    Child c(false);
    Reply r = c.ask("INIT\n");
    ASSERT_EQ(2u, r.lines.size());
    EXPECT_EQ("299-", r.lines[0].substr(0, 4));
    EXPECT_EQ("299 OK LOADED SUCCESSFULLY", r.lines[1]);
    EXPECT_EQ("207 OK RECEIVING AUDIO SETTINGS", c.ask("AUDIO\n").last());
    EXPECT_EQ("203 OK AUDIO INITIALIZED",
              c.ask("audio_output_method=server\naudio_pulse_device=default\n.\n").last());
    EXPECT_EQ("207 OK RECEIVING LOGLEVEL SETTINGS", c.ask("LOGLEVEL\n").last());
    EXPECT_EQ("203 OK LOGLEVEL SET", c.ask("log_level=4\n.\n").last());
    r = c.ask("LIST VOICES\n");
    // Every voice for Chinese, then for English.
    ASSERT_EQ(17u, r.lines.size());
    EXPECT_EQ("200-Adult Male 1\tzh\tmale1", r.lines[0]);
    EXPECT_EQ("200-Child 1\tzh\tchild_female", r.lines[2]);
    EXPECT_EQ("200-Elderly Male 1\tzh\tnone", r.lines[7]);
    EXPECT_EQ("200-Adult Male 1\ten-US\tmale1", r.lines[8]);
    EXPECT_EQ("200-Elderly Male 1\ten-US\tnone", r.lines[15]);
    EXPECT_EQ("200 OK VOICE LIST SENT", r.lines[16]);
    EXPECT_EQ("203 OK RECEIVING SETTINGS", c.ask("SET\n").last());
    EXPECT_EQ("203 OK SETTINGS RECEIVED", c.ask(std::string(kSettings).substr(4)).last());
    EXPECT_EQ("210 OK QUIT", c.ask("QUIT\n").last());
    EXPECT_EQ(0, c.m.exitStatus(5000));
}

// The audio of a message is what libulx gives for the same text, in 705
// events of 16-bit mono at the module's rate; the marks come in order,
// each after the audio before it, and nothing after 702.
TEST(SdUlx, SpeakSendsTheAudioAndTheMarksInOrder) {
    Reference ref;
    const size_t want = ref.samplesOf(kMarked);
    std::vector<size_t> wantBefore;
    for (const auto &msg : ref.messages())
        if (msg.message == ulxStringIndexMessage)
            wantBefore.push_back(static_cast<size_t>(msg.samples));
    ASSERT_GT(want, 10000u);
    ASSERT_EQ(3u, wantBefore.size());

    Child c;
    Spoken s = c.speak("SPEAK", kMarked);
    EXPECT_EQ(want, s.samples);
    EXPECT_EQ(kSampleRate, s.rate);
    EXPECT_EQ((std::vector<std::string>{"__spd_1", "__spd_2", "__spd_3"}), s.marks);
    EXPECT_EQ(wantBefore, s.samplesBeforeMark);
    ASSERT_FALSE(s.events.empty());
    EXPECT_EQ("701", s.events.front());
    EXPECT_EQ("702", s.events.back());
    // Spoken again, the same.
    EXPECT_EQ(want, c.speak("SPEAK", kMarked).samples);
    // Nothing was left behind: the next reply is the next command's.
    EXPECT_EQ("200 OK VOICE LIST SENT", c.ask("LIST VOICES\n").last());
}

// STOP: 703 at once and no audio after it; a STOP with nothing spoken
// gives nothing; the next message is spoken whole.
TEST(SdUlx, StopEndsTheAudioAndTheNextMessageIsWhole) {
    Reference ref;
    const size_t want = ref.samplesOf(kMarked);
    Child c;
    EXPECT_EQ("202", c.ask("SPEAK\n").code());
    EXPECT_EQ("200", c.ask(longText(40) + "\n.\n").code());
    EXPECT_EQ("701", c.m.reply().code());
    EXPECT_EQ("705", c.m.reply().code());
    c.m.send("STOP\n");
    Spoken s;
    c.collect(&s);
    EXPECT_EQ("703", s.final);
    c.m.send("STOP\n");  // nothing to stop: no reply
    EXPECT_EQ("200 OK VOICE LIST SENT", c.ask("LIST VOICES\n").last());
    Spoken next = c.speak("SPEAK", kMarked);
    EXPECT_EQ(want, next.samples);
    EXPECT_EQ("702", next.final);
}

// PAUSE stops at the next __spd_ mark: the mark is sent, then 704, and the
// audio sent is exactly what comes before that mark.
TEST(SdUlx, PauseStopsAtTheNextMark) {
    const std::string text = longText(12);
    Reference ref;
    ref.samplesOf(text);
    std::vector<size_t> before;
    for (const auto &msg : ref.messages())
        if (msg.message == ulxStringIndexMessage)
            before.push_back(static_cast<size_t>(msg.samples));
    ASSERT_EQ(12u, before.size());

    Child c;
    EXPECT_EQ("202", c.ask("SPEAK\n").code());
    EXPECT_EQ("200", c.ask(text + "\n.\n").code());
    EXPECT_EQ("701", c.m.reply().code());
    Spoken s;
    Reply first = c.m.reply();
    EXPECT_EQ("705", first.code());
    s.add(first);
    c.m.send("PAUSE\n");
    c.collect(&s);
    EXPECT_EQ("704", s.final);
    ASSERT_FALSE(s.marks.empty());
    ASSERT_LT(s.marks.size(), 12u);
    EXPECT_EQ("700 " + s.marks.back(), s.events[s.events.size() - 2]);
    EXPECT_EQ(before[s.marks.size() - 1], s.samples);
    EXPECT_EQ("200 OK VOICE LIST SENT", c.ask("LIST VOICES\n").last());
}

// CHAR, KEY and SOUND_ICON speak (or hand the icon to the server) with the
// events of a message.
TEST(SdUlx, CharKeyAndSoundIcon) {
    Child c;
    const struct {
        const char *command, *data;
        bool audio;  // a lone Latin letter is read by the letter rules
    } rows[] = {{"CHAR", "中", true},
                {"CHAR", "a", true},
                {"CHAR", "space", true},
                {"CHAR", "&", true},
                {"CHAR", "，", true},
                {"KEY", "shift_a", true},
                {"KEY", "control_alt_delete", true},
                {"KEY", "underscore", true},
                {"KEY", "kp-enter", true},
                {"KEY", "ú", false},
                {"KEY", "_", true},
                {"KEY", "shift_中", true},
                // Every key and character message ends (the server
                // waits for its end): names of no table are read as
                // their words, one with nothing to read still ends.
                {"KEY", "ctrl_a", true},
                {"KEY", "alt_f4", true},
                {"KEY", "kp-insert", true},
                {"KEY", "nosuchkey", true},
                {"KEY", "__", false},
                {"CHAR", "ab", true},
                {"CHAR", "", false},
                {"CHAR", " ", false}};
    for (const auto &row : rows) {
        Spoken s = c.speak(row.command, row.data);
        EXPECT_EQ("702", s.final) << row.command << " " << row.data;
        EXPECT_EQ(row.audio, s.samples > 1000u)
            << row.command << " " << row.data << " " << s.samples;
    }
    // A key name of thousands of letters (a client's garbage) is read as
    // far as a key's name can go, and ends.
    const Spoken longest = c.speak("KEY", std::string(64, 'k'));
    const Spoken garbage = c.speak("KEY", std::string(5000, 'k'));
    EXPECT_EQ("702", garbage.final);
    EXPECT_EQ(longest.samples, garbage.samples);
    // A capital letter announced: more sound than the letter alone.
    EXPECT_EQ("203", c.ask("SET\ncap_let_recogn=spell\n.\n", 2).code());
    EXPECT_GT(c.speak("CHAR", "A").samples, c.speak("CHAR", "a").samples);
    EXPECT_GT(c.speak("CHAR", "a").samples, 1000u);
    EXPECT_EQ("203", c.ask("SET\ncap_let_recogn=none\n.\n", 2).code());
    // The key named in English reads otherwise than in Chinese.
    const size_t zh = c.speak("KEY", "backspace").samples;
    EXPECT_EQ("203", c.ask("SET\nlanguage=en-US\n.\n", 2).code());
    EXPECT_NE(zh, c.speak("KEY", "backspace").samples);
    EXPECT_EQ("202", c.ask("SOUND_ICON\n").code());
    Reply r = c.ask("bell\n.\n");
    EXPECT_EQ("200 OK SPEAKING", r.last());
    EXPECT_EQ("701 BEGIN", c.m.reply().last());
    r = c.m.reply();
    ASSERT_EQ(2u, r.lines.size());
    EXPECT_EQ("706-bell", r.lines[0]);
    EXPECT_EQ("706 ICON", r.lines[1]);
    EXPECT_EQ("702 END", c.m.reply().last());
}

// SET: each setting changes the speech the way the mapping says; a bad
// line changes nothing but is answered.
TEST(SdUlx, SetChangesTheSpeech) {
    const std::string text = "<speak>今天天气很好，我们去公园散步吧。</speak>";
    Child c;
    const Spoken plain = c.speak("SPEAK", text);
    auto with = [&](const std::string &setting) {
        EXPECT_EQ("203 OK SETTINGS RECEIVED", c.ask("SET\n" + setting + "\n.\n", 2).last())
            << setting;
        Spoken s = c.speak("SPEAK", text);
        c.ask(kSettings, 2);
        return s;
    };
    EXPECT_LT(with("rate=100").samples, plain.samples * 6 / 10);
    EXPECT_GT(with("rate=-100").samples, plain.samples * 14 / 10);
    EXPECT_LT(with("rate=50").samples, plain.samples);
    EXPECT_GT(with("spelling_mode=on").samples, plain.samples);
    EXPECT_LT(with("volume=-50").loudness(), plain.loudness() * 0.7);
    EXPECT_GT(with("volume=100").loudness(), plain.loudness());
    EXPECT_GT(with("pitch=100").brightness(), plain.brightness());
    EXPECT_LT(with("pitch=-100").brightness(), plain.brightness());
    // Another voice sounds otherwise.
    auto differs = [&](const Spoken &s) {
        return fabs(s.loudness() / plain.loudness() - 1) > 0.05 ||
               fabs(s.brightness() / plain.brightness() - 1) > 0.02;
    };
    for (const char *other : {"voice=female1",
                              "voice=child_female",
                              "voice=child_male",
                              "pitch_range=100",
                              "synthesis_voice=Elderly Male 1"})
        EXPECT_TRUE(differs(with(other))) << other;
    const Spoken same = with("pitch=0\nvolume=0\nlanguage=cmn\nvoice=MALE1");
    EXPECT_EQ(plain.samples, same.samples);
    // A bad line is left out alone: the SET is answered, the good line
    // before it taken, the message after it spoken (the server drops a
    // message whose SET is refused, and its client waits for ever).
    const Spoken fast = with("rate=100");
    const Spoken elderly = with("synthesis_voice=Elderly Male 1");
    const std::string longValue(300, 'x');
    const std::string bad[] = {"rate=101",
                               "rate=-101",
                               "rate=fast",
                               "rate=",
                               "pitch=1.5",
                               "volume=1000000000000",
                               "voice=robot",
                               "language=de DE",
                               "punctuation_mode=loud",
                               "nosuch=1",
                               "rate",
                               "language=" + longValue,
                               "voice=" + longValue,
                               std::string(5000, 'k') + "=1"};
    for (const std::string &b : bad) {
        EXPECT_EQ(fast.samples, with("rate=100\n" + b).samples) << b.substr(0, 40);
    }
    // A voice of no list (a client's choice for another module) is the
    // language's own voice again.
    EXPECT_EQ("203 OK SETTINGS RECEIVED",
              c.ask("SET\nsynthesis_voice=Elderly Male 1\n.\n", 2).last());
    EXPECT_EQ(elderly.samples, c.speak("SPEAK", text).samples);
    EXPECT_EQ("203 OK SETTINGS RECEIVED", c.ask("SET\nsynthesis_voice=nonexistent\n.\n", 2).last());
    const Spoken back = c.speak("SPEAK", text);
    EXPECT_EQ(plain.samples, back.samples);
    EXPECT_FALSE(differs(back));
}

// Punctuation read by name where the mode asks: more is read in "all"
// than in "none" or "some". ("some" against "none" is no fixed order: a
// name read between letters also changes how the letters are read, "b"
// and "c" as English letter names in "a+b=c" without names.)
TEST(SdUlx, PunctuationModes) {
    const std::string text = "<speak>你好，世界！a+b=c @ home</speak>";
    Child c;
    size_t samples[3] = {};
    const char *const modes[] = {"none", "some", "all"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ("203",
                  c.ask(std::string("SET\npunctuation_mode=") + modes[i] + "\n.\n", 2).code());
        samples[i] = c.speak("SPEAK", text).samples;
        EXPECT_GT(samples[i], 0u) << modes[i];
    }
    EXPECT_GT(samples[2], samples[0]);
    EXPECT_GT(samples[2], samples[1]);
}

// Bad input gets its error reply and the module goes on.
TEST(SdUlx, BadInputGetsAnErrorAndTheModuleGoesOn) {
    Child c;
    EXPECT_EQ("300 ERR UNKNOWN COMMAND", c.ask("FOO\n").last());
    EXPECT_EQ("300 ERR UNKNOWN COMMAND", c.ask(std::string(100000, 'x') + "\n").last());
    EXPECT_EQ("300 ERR UNKNOWN COMMAND", c.ask("\n").last());
    EXPECT_EQ("303", c.ask("LOGLEVEL\nlog_level=loud\n.\n", 2).code());
    // CHAR of two lines.
    EXPECT_EQ("202", c.ask("CHAR\n").code());
    EXPECT_EQ("305 DATA MORE THAN ONE LINE", c.ask("a\nb\n.\n").last());
    // SPEAK while speaking: refused, the message spoken goes on to its end.
    EXPECT_EQ("202", c.ask("SPEAK\n").code());
    EXPECT_EQ("200", c.ask(longText(3) + "\n.\n").code());
    EXPECT_EQ("701", c.m.reply().code());
    c.m.send("SPEAK\n" + std::string(kMarked) + "\n.\n");
    Spoken s;
    std::vector<std::string> replies;
    for (;;) {
        Reply r = c.m.reply();
        if (r.timedOut) break;
        if (r.code() == "202" || r.code() == "301") replies.push_back(r.code());
        if (r.code() == "702" || r.code() == "703") {
            s.final = r.code();
            break;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"202", "301"}), replies);
    EXPECT_EQ("702", s.final);
    // Invalid UTF-8 and broken SSML: the text around is still spoken.
    for (const char *text : {"<speak>你好\xff\xfe\x80世界</speak>",
                             "<speak>你好<mark 世界",
                             "<speak>你好</voice>世界。</speak>",
                             "你好世界",
                             "你好\xc3"}) {
        Spoken t = c.speak("SPEAK", text);
        EXPECT_EQ("702", t.final) << text;
        EXPECT_GT(t.samples, 1000u) << text;
    }
    // A line of a single dot inside the text is sent doubled.
    Spoken dot = c.speak("SPEAK", "<speak>你好\n..\n世界</speak>");
    EXPECT_EQ("702", dot.final);
    EXPECT_EQ("210 OK QUIT", c.ask("QUIT\n").last());
    EXPECT_EQ(0, c.m.exitStatus(5000));
}

// Commands before INIT that need the instance are refused.
TEST(SdUlx, BeforeInit) {
    Child c(false);
    EXPECT_EQ("401", c.ask("LIST VOICES\n").code());
    EXPECT_EQ("202", c.ask("SPEAK\n").code());
    EXPECT_EQ("401", c.ask("<speak>你好</speak>\n.\n").code());
    c.m.send("STOP\nPAUSE\n");
    EXPECT_EQ("299", c.ask("INIT\n").code());
    EXPECT_EQ("299", c.ask("INIT\n").code());
}

// 10 MB of text: taken, spoken, stopped.
TEST(SdUlx, TenMegabytes) {
    std::string text = "<speak>";
    while (text.size() < (10u << 20)) text += "今天天气很好，我们去公园散步吧。\n";
    text += "</speak>";
    Child c;
    EXPECT_EQ("202", c.ask("SPEAK\n").code());
    EXPECT_EQ("200", c.ask(text + "\n.\n").code());
    EXPECT_EQ("701", c.m.reply().code());
    EXPECT_EQ("705", c.m.reply(60000).code());
    c.m.send("STOP\n");
    Spoken s;
    c.collect(&s);
    EXPECT_EQ("703", s.final);
    EXPECT_EQ("210 OK QUIT", c.ask("QUIT\n").last());
}

// Standard input closed in the middle of a message, or while speaking:
// the module exits cleanly.
TEST(SdUlx, InputClosedMidMessage) {
    for (const char *tail :
         {"SPEAK\n<speak>你好", "SET\nrate=1", "SPEAK\n<speak>你好</speak>\n.\n"}) {
        Child c;
        c.m.send(tail);
        c.m.closeInput();
        EXPECT_EQ(0, c.m.exitStatus(10000)) << tail;
    }
}

// A ulx.conf with bad lines (a name followed by a tab and no value, a
// voice that is none): the module starts, logs each bad line to the log
// file the good lines named, and speaks with the good lines' voice.
TEST(SdUlx, BadConfigurationLinesAreLoggedAndLeftOut) {
    char dir[] = "/tmp/sd_ulx_conf_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string conf = std::string(dir) + "/ulx.conf", logFile = std::string(dir) + "/log";
    FILE *f = fopen(conf.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fprintf(f, "LogFile %s\nDefaultVoice FEMALE1\nLogFile\t\nDefaultVoice 12\n", logFile.c_str());
    fclose(f);
    {
        ModuleChild m({SD_ULX, conf});
        m.send("INIT\n");
        EXPECT_EQ("299", m.reply().code());
        m.send("QUIT\n");
        EXPECT_EQ("210 OK QUIT", m.reply().last());
        EXPECT_EQ(0, m.exitStatus(5000));
    }
    std::string logged;
    if (FILE *l = fopen(logFile.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, l)) logged += line;
        fclose(l);
    }
    EXPECT_NE(std::string::npos,
              logged.find("sd_ulx: " + conf + ":3: LogFile has no value, line ignored\n"))
        << logged;
    EXPECT_NE(std::string::npos,
              logged.find(conf + ":4: DefaultVoice \"12\" names no voice, line ignored"))
        << logged;
    unlink(logFile.c_str());
    unlink(conf.c_str());
    rmdir(dir);
}
