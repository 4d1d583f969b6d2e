// sd_ulx's module (see module.h).
#include "module.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>

namespace sdulx {

namespace {

// UTF-8 (already valid) to zero-ended UCS-2; characters beyond the first
// plane become U+FFFD.
std::vector<UInt16> toUcs2(const std::string &utf8) {
    std::vector<UInt16> out;
    out.reserve(utf8.size() + 1);
    for (size_t i = 0; i < utf8.size();) {
        size_t n = utf8Length(utf8, i);
        const unsigned u = n >= 1 && n <= 3 ? codePoint(utf8, i, n) : 0xFFFD;
        if (n == 0) n = 1;
        // A NUL would end the text early.
        out.push_back(static_cast<UInt16>(u ? u : ' '));
        i += n;
    }
    out.push_back(0);
    return out;
}

// A text of the instance's UCS-2 units (at most n), ASCII kept.
std::string fromUnits(const void *name, size_t n) {
    std::string out;
    const unsigned char *b = static_cast<const unsigned char *>(name);
    for (size_t i = 0; i < n; ++i) {
        unsigned u = b[2 * i] | b[2 * i + 1] << 8;
        if (!u) break;
        out += u < 0x80 ? static_cast<char>(u) : '?';
    }
    return out;
}

int clampTo(double v, int lo, int hi) {
    long r = lround(v);
    return static_cast<int>(r < lo ? lo : r > hi ? hi : r);
}

// Words per minute of an internal speed value (libulx's table) and back.
double wordsPerMinute(double v) {
    return 70.25 + 1.406 * v + 0.014 * v * v;
}
double speedOf(double wpm) {
    if (wpm <= 70.25) return 0;
    return (-1.406 + sqrt(1.406 * 1.406 + 4 * 0.014 * (wpm - 70.25))) / (2 * 0.014);
}

// A level -100..100 moved from the voice's own value v0 toward the end of
// the range [lo, hi]: 100 reaches hi, -100 reaches lo.
int toward(int v0, int level, int lo, int hi) {
    return clampTo(
        level >= 0 ? v0 + (hi - v0) * level / 100.0 : v0 + (v0 - lo) * level / 100.0, lo, hi);
}

bool isCapital(const std::string &c) {
    return c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z';
}

}  // namespace

std::string xmlText(const std::string &s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

Module::Module(int out, const Config &config)
    : out_(out), config_(config), traceAll_(getenv("SD_ULX_TRACE") != nullptr) {
    settings_.voice = config.defaultVoice;
    if (!config.logFile.empty()) {
        log_ = fopen(config.logFile.c_str(), "a");
        if (!log_)
            log(1, "LogFile " + config.logFile + ": " + strerror(errno) + ", standard error used");
    }
    for (const std::string &w : config.warnings) log(2, w);
}

Module::~Module() {
    if (h_) {
        if (speaking()) ulxStop(h_);
        ulxDelete(h_);
    }
    if (log_) fclose(log_);
}

void Module::log(int level, const std::string &what) {
    if (level > logLevel_) return;
    FILE *f = log_ ? log_ : stderr;
    fprintf(f, "sd_ulx: %s\n", what.c_str());
    fflush(f);
}

void Module::write(const std::string &s) {
    size_t done = 0;
    while (!broken_ && done < s.size()) {
        ssize_t n = ::write(out_, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            broken_ = true;
            log(1, std::string("output: ") + strerror(errno));
            break;
        }
        done += static_cast<size_t>(n);
    }
}

bool Module::input(const char *bytes, size_t n) {
    events_.clear();
    parser_.feed(bytes, n, events_);
    for (const Event &e : events_) {
        handle(e);
        if (quit_ || broken_) return false;
    }
    return true;
}

void Module::inputClosed() {
    if (parser_.midMessage()) log(2, "input ended inside a command");
    if (h_ && speaking()) ulxStop(h_);
    state_ = State::idle;
}

void Module::handle(const Event &e) {
    if (trace())
        log(0,
            (e.kind == Event::data ? "data of " : "") + e.command.substr(0, 80) +
                (e.kind == Event::data ? ": " + e.text.substr(0, 200) : std::string()));
    if (e.kind == Event::start) return startBlock(e);
    if (e.kind == Event::data) return finishBlock(e);
    const std::string &c = e.command;
    if (c == "INIT") {
        std::string error;
        if (init(&error)) {
            write("299-ulx: initialized, " + std::to_string(voiceNames_.size()) +
                  " voices.\n299 OK LOADED SUCCESSFULLY\n");
        } else {
            write("399-ulx: " + error + "\n399 ERR CANT INIT MODULE\n");
        }
    } else if (c == "STOP") {
        stop();
    } else if (c == "PAUSE") {
        if (state_ == State::speaking) state_ = State::pausing;
    } else if (c == "LIST VOICES") {
        listVoices();
    } else if (c == "QUIT") {
        if (h_ && speaking()) ulxStop(h_);
        state_ = State::idle;
        write("210 OK QUIT\n");
        quit_ = true;
    } else {
        log(2, "unknown command: " + c.substr(0, 80));
        write("300 ERR UNKNOWN COMMAND\n");
    }
}

void Module::startBlock(const Event &e) {
    switch (e.block) {
    case Block::message:
    case Block::oneLine:
        write("202 OK RECEIVING MESSAGE\n");
        break;
    case Block::settings:
        if (e.command == "AUDIO")
            write("207 OK RECEIVING AUDIO SETTINGS\n");
        else if (e.command == "LOGLEVEL")
            write("207 OK RECEIVING LOGLEVEL SETTINGS\n");
        else
            write("203 OK RECEIVING SETTINGS\n");
        break;
    case Block::none:
        break;
    }
}

void Module::finishBlock(const Event &e) {
    const std::string &c = e.command;
    if (e.block == Block::settings) {
        if (c == "SET") {
            // Answered as received whatever it holds: the server drops the
            // message a refused SET belongs to, and its client never hears
            // the end. A refused line keeps its setting.
            std::string bad;
            if (e.truncated)
                log(2, "SET over the size limit: settings kept");
            else if (!applySettings(e.text, voiceNames_, settings_, &bad))
                log(2, "SET line left out: " + bad.substr(0, 80));
            settingsSent_ = false;
            write("203 OK SETTINGS RECEIVED\n");
        } else if (e.truncated) {
            write("303 ERROR INVALID PARAMETER OR VALUE\n");
        } else if (c == "AUDIO") {
            // The audio goes through the server whatever it names: the
            // module has no device of its own.
            write("203 OK AUDIO INITIALIZED\n");
        } else {
            int level = -1;
            const std::string &t = e.text;
            if (t.compare(0, 10, "log_level=") == 0 && t.size() > 10 && t.size() <= 12 &&
                t.find_first_not_of("0123456789", 10) == std::string::npos)
                level = atoi(t.c_str() + 10);
            if (level >= 0 && level <= 10) {
                logLevel_ = level;
                write("203 OK LOGLEVEL SET\n");
            } else {
                write("303 ERROR INVALID PARAMETER OR VALUE\n");
            }
        }
        return;
    }
    if (e.truncated) {
        write("301 ERROR CANT SPEAK\n");
        return;
    }
    if (e.block == Block::oneLine && e.lines != 1) {
        write("305 DATA MORE THAN ONE LINE\n");
        return;
    }
    if (!h_) {
        write("401 ERROR NOT INITIALIZED\n");
        return;
    }
    if (speaking()) {
        write("301 ERROR CANT SPEAK\n");
        return;
    }
    const std::string text = validUtf8(e.text);
    if (c == "SOUND_ICON") {
        // The server plays its own sound icons.
        std::string name;
        for (char ch : text)
            if (static_cast<unsigned char>(ch) > ' ') name += ch;
        if (name.empty()) {
            write("301 ERROR CANT SPEAK\n");
            return;
        }
        write("200 OK SPEAKING\n701 BEGIN\n706-" + name + "\n706 ICON\n702 END\n");
        return;
    }
    std::vector<Part> parts;
    KeyText key;
    if (c == "SPEAK") {
        parts.push_back({ssmlOfMessage(text), false});
    } else if ((c == "CHAR" && text == "space") ||
               (c == "KEY" && keyText(text, settings_.reading, &key))) {
        if (c == "CHAR") keyText(text, settings_.reading, &key);
        if (!key.words.empty())
            parts.push_back({"<speak>" + xmlText(key.words) + "</speak>", false});
        if (!key.spell.empty()) addSpelt(key.spell, &parts);
    } else if (c == "CHAR" && !text.empty()) {
        // One character, or what the server sent as one: spelt.
        addSpelt(text, &parts);
    }
    if (parts.empty() && c != "SPEAK") {
        // The server ends a key or character message only on its end
        // event: one with nothing to read still gets it.
        log(2, c + ": nothing to speak in: " + text.substr(0, 80));
        write("200 OK SPEAKING\n701 BEGIN\n702 END\n");
        return;
    }
    if (parts.empty()) {
        log(2, c + ": nothing to speak in: " + text.substr(0, 80));
        write("301 ERROR CANT SPEAK\n");
        return;
    }
    speak(parts);
}

bool Module::init(std::string *error) {
    if (h_) return true;
    if (!config_.ulxIni.empty()) setenv("ULXINI", config_.ulxIni.c_str(), 0);
    h_ = ulxNewEx(kLanguage);
    if (!h_) {
        *error = "no speech instance (ULXINI " +
                 std::string(getenv("ULXINI") ? getenv("ULXINI") : "not set") + ")";
        return false;
    }
    buffer_.assign(4096, 0);
    ulxRegisterCallback(h_, &Module::callback, this);
    const bool ok = ulxSetParam(h_, ulxRealWorldUnits, 0) >= 0 &&
                    ulxSetParam(h_, ulxSampleRate, 2) >= 0 &&
                    ulxSetOutputBuffer(h_, static_cast<int>(buffer_.size()), buffer_.data());
    if (!ok) {
        char message[ULX_ERROR_MESSAGE_SIZE * 2] = {};
        ulxErrorMessage(h_, message);
        *error =
            std::string("instance set-up failed: ") + fromUnits(message, ULX_ERROR_MESSAGE_SIZE);
        ulxDelete(h_);
        h_ = NULL_ULX_HAND;
        return false;
    }
    voiceNames_.clear();
    for (int v = 1; v <= 8; ++v) {
        unsigned char name[ULX_VOICE_NAME_SIZE * 2 + 2] = {};
        std::string n =
            ulxGetVoiceName(h_, v, name) ? fromUnits(name, ULX_VOICE_NAME_SIZE) : std::string();
        voiceNames_.push_back(n.empty() ? "Voice " + std::to_string(v) : n);
    }
    return true;
}

void Module::listVoices() {
    if (!h_) {
        write("401 ERROR NOT INITIALIZED\n");
        return;
    }
    // The variant: the symbolic voice that chooses it (the eighth has none).
    static const char *const kVariant[8] = {
        "male1", "female1", "child_female", "male2", "male3", "female2", "female3", "none"};
    // Each voice speaks both languages (the engine reads the English
    // words and sentences with its English rules, in General American):
    // listed once for each, so that a client choosing English finds it.
    std::string out;
    for (const char *language : {"zh", "en-US"})
        for (size_t v = 0; v < voiceNames_.size() && v < 8; ++v)
            out += "200-" + voiceNames_[v] + "\t" + language + "\t" + kVariant[v] + "\n";
    write(out + "200 OK VOICE LIST SENT\n");
}

bool Module::applyVoice() {
    int voice = settings_.voice;
    if (!settings_.synthesisVoice.empty())
        for (size_t v = 0; v < voiceNames_.size(); ++v)
            if (strcasecmp(voiceNames_[v].c_str(), settings_.synthesisVoice.c_str()) == 0)
                voice = static_cast<int>(v) + 1;
    if (!ulxCopyVoice(h_, voice, 0)) return false;
    if (settings_.childMale && settings_.synthesisVoice.empty())
        ulxSetVoiceParam(h_, 0, ulxGender, 0);
    const int speed = ulxGetVoiceParam(h_, 0, ulxSpeed);
    const int pitch = ulxGetVoiceParam(h_, 0, ulxPitchBaseline);
    const int range = ulxGetVoiceParam(h_, 0, ulxPitchFluctuation);
    const int volume = ulxGetVoiceParam(h_, 0, ulxVolume);
    // Rate: up to three times the voice's words per minute, down to half.
    const double wpm =
        wordsPerMinute(speed) * pow(settings_.rate >= 0 ? 3.0 : 2.0, settings_.rate / 100.0);
    // Pitch: the baseline an octave either way (15.86 steps make one); the
    // heard pitch moves less, its intonation riding on more than the baseline.
    const double octave = 1.0 / 0.06306456;
    return ulxSetVoiceParam(h_, 0, ulxSpeed, clampTo(speedOf(wpm), 0, 250)) >= 0 &&
           ulxSetVoiceParam(h_,
                            0,
                            ulxPitchBaseline,
                            clampTo(pitch + octave * settings_.pitch / 100.0, 0, 100)) >= 0 &&
           ulxSetVoiceParam(
               h_, 0, ulxPitchFluctuation, toward(range, settings_.pitchRange, 0, 100)) >= 0 &&
           ulxSetVoiceParam(h_, 0, ulxVolume, toward(volume, settings_.volume, 0, 100)) >= 0 &&
           ulxSetParam(h_, ulxTextMode, settings_.spelling ? 2 : 0) >= 0;
}

// A character read by its name: the engine's spell-out mode (text mode 2)
// for its part of the text, "capital" before a capital letter or its pitch
// raised when asked.
void Module::addSpelt(const std::string &character, std::vector<Part> *parts) const {
    const bool capital = isCapital(character);
    std::string say = xmlText(character);
    if (capital && settings_.capitals == CapitalLetters::spell)
        parts->push_back({settings_.reading == Reading::chinese ? "<speak>大写</speak>"
                                                                : "<speak>capital</speak>",
                          false});
    if (capital && settings_.capitals == CapitalLetters::icon)
        say = "<prosody pitch=\"+30%\">" + say + "</prosody>";
    parts->push_back({"<speak>" + say + "</speak>", true});
}

// The message as the server sent it, the punctuation that the mode reads
// put into the engine's spell-out annotation (outside tags; a reference
// counts as its character). Text without a
// speak element is made one.
std::string Module::ssmlOfMessage(const std::string &text) const {
    std::string in = text;
    if (in.find("<speak") == std::string::npos) in = "<speak>" + xmlText(in) + "</speak>";
    // Spelling reads the punctuation already.
    if (settings_.punctuation == Punctuation::none || settings_.spelling) return in;
    const std::string &listed = settings_.punctuation == Punctuation::some
                                    ? settings_.punctuationSome
                                    : settings_.punctuationMost;
    std::string out;
    out.reserve(in.size() * 2);
    bool tag = false;
    for (size_t i = 0; i < in.size();) {
        size_t n = std::max<size_t>(1, utf8Length(in, i));
        const char c = in[i];
        if (tag || c == '<') {
            out.append(in, i, n);
            tag = c != '>';
            i += n;
            continue;
        }
        unsigned u = codePoint(in, i, n);
        if (c == '&') {
            // A reference stands for its character.
            static const struct {
                const char *ref;
                unsigned u;
            } kRefs[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            for (const auto &r : kRefs)
                if (in.compare(i, strlen(r.ref), r.ref) == 0) n = strlen(r.ref), u = r.u;
        }
        // "some" and "most" read the listed ASCII marks ("most" also the
        // wide ones but the pauses of a sentence), "all" every mark named.
        const char *name = symbolName(u, settings_.reading);
        bool read = false;
        if (name && settings_.punctuation == Punctuation::all)
            read = true;
        else if (name && u < 0x80)
            read = listed.find(static_cast<char>(u)) != std::string::npos;
        else if (name && settings_.punctuation == Punctuation::most)
            read = u != 0x3001 && u != 0x3002 && u != 0xFF0C;
        if (read)
            out += std::string(" ") + name + " ";
        else
            out.append(in, i, n);
        i += n;
    }
    return out;
}

// Starts the message: each part an SSML document of its own, in the text
// mode it asks for.
void Module::speak(const std::vector<Part> &parts) {
    if (!settingsSent_) {
        if (!applyVoice()) log(2, "voice settings refused");
        settingsSent_ = true;
    }
    silenced_ = false;
    write("200 OK SPEAKING\n701 BEGIN\n");
    state_ = State::speaking;
    bool ok = true;
    for (const Part &p : parts) {
        std::vector<UInt16> units = toUcs2(p.ssml);
        ok = ok && ulxSetParam(h_, ulxTextMode, p.spell || settings_.spelling ? 2 : 0) >= 0 &&
             ulxAddText(h_, units.data());
    }
    ulxSetParam(h_, ulxTextMode, settings_.spelling ? 2 : 0);
    if (!ok || !ulxSynthesize(h_)) {
        log(1, "the instance refused the text");
        ulxStop(h_);
        finish("703 STOP\n");
    }
}

void Module::stop() {
    if (!h_ || !speaking()) return;
    ulxStop(h_);
    // The next message sends every setting afresh.
    settingsSent_ = false;
    finish("703 STOP\n");
}

void Module::finish(const char *event) {
    if (trace()) log(0, std::string("final event ") + event);
    state_ = State::idle;
    silenced_ = false;
    write(event);
}

void Module::pump() {
    if (!h_ || !speaking()) return;
    const bool more = ulxSpeaking(h_) != 0;
    if (silenced_) {
        // Paused at a mark: the instance is stopped and the rest dropped.
        ulxStop(h_);
        settingsSent_ = false;
        finish("704 PAUSE\n");
    } else if (!more) {
        finish("702 END\n");
    }
}

int32_t Module::callback(ULXHand, int32_t message, intptr_t param, void *data) {
    return static_cast<Module *>(data)->onMessage(message, param);
}

int32_t Module::onMessage(int32_t message, intptr_t param) {
    if (silenced_ || !speaking()) return silenced_ ? ulxAbortSynthesis : ulxProcessed;
    if (message == ulxSampleMessage) {
        if (param > 0 && static_cast<size_t>(param) <= buffer_.size())
            write(audioEvent(buffer_.data(), static_cast<size_t>(param), kSampleRate));
    } else if (message == ulxStringIndexMessage && param) {
        // The name of an SSML mark, as bytes.
        const char *text = reinterpret_cast<const char *>(param);
        std::string name = validUtf8(std::string(text, strnlen(text, 1024)));
        for (char &ch : name)
            if (ch == '\n' || ch == '\r') ch = ' ';
        write("700-" + name + "\n700 INDEX MARK\n");
        // Paused at the next of the server's own marks: it holds its queue
        // there and resends the message from it.
        if (state_ == State::pausing && name.compare(0, 6, "__spd_") == 0) {
            silenced_ = true;
            return ulxAbortSynthesis;
        }
    }
    return ulxProcessed;
}

}  // namespace sdulx
