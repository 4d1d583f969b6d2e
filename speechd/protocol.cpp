// The output-module protocol as bytes (see protocol.h).
#include "protocol.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>

namespace sdulx {

namespace {

// One row of the key table. keyText finds rows by binary search on key, so keynames.inc must stay
// sorted by key in byte order; a row out of place can make lookups miss.
struct KeyName {
    const char *key, *chinese, *english;
};
const KeyName kKeys[] = {
#include "keynames.inc"
};

// One row of the symbol table, which symbolName searches the same way: symbols.inc must ascend by
// codePoint.
struct SymbolName {
    unsigned codePoint;
    const char *chinese, *english;
};
const SymbolName kSymbols[] = {
#include "symbols.inc"
};

// A string shorter than the prefix compares unequal, so no length check is needed first.
bool startsWith(const std::string &s, const char *prefix) {
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// Folds ASCII letters alone, whatever the locale, so the bytes of UTF-8 characters pass through
// unchanged.
std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A whole number in -100..100, nothing else on the line.
bool parseLevel(const std::string &value, int *out) {
    // Without the check for an empty value, strtol would report 0 with no error. On any refusal
    // *out keeps its old value, which applySettings relies on to leave a setting alone.
    if (value.empty() || value.size() > 8) return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(value.c_str(), &end, 10);
    // A non-zero *end means something followed the digits: "50x" is refused, as is 101 for its
    // range.
    if (errno || *end || end == value.c_str() || v < -100 || v > 100) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

// The match is exact and case-sensitive: "speak" or "SPEAK " with a trailing blank opens no block
// and goes out as a plain command.
Block blockOf(const std::string &command) {
    if (command == "SPEAK") return Block::message;
    if (command == "CHAR" || command == "KEY" || command == "SOUND_ICON") return Block::oneLine;
    if (command == "SET" || command == "AUDIO" || command == "LOGLEVEL") return Block::settings;
    return Block::none;
}

// Input may be cut anywhere. A partial line waits in line_ for the next call, and one call may
// carry several lines, so room is worked out anew for each: takeLine can open or close a block
// between them.
void Parser::feed(const char *bytes, size_t n, std::vector<Event> &out) {
    for (size_t i = 0; i < n;) {
        const char *lf = static_cast<const char *>(memchr(bytes + i, '\n', n - i));
        size_t end = lf ? static_cast<size_t>(lf - bytes) : n;
        // A command line past its limit is read to its end and then
        // refused; block lines count against the block's limit instead.
        size_t room = block_ == Block::none ? maxLine_ : maxData_ + 2;
        // Takes what still fits and drops the rest. With room 10 and 8 bytes held, a piece of 5
        // adds 2 and sets lineTooLong_; later pieces of that line add nothing. The flag lasts
        // until takeLine reads it at the LF.
        size_t take = end - i;
        if (line_.size() + take > room) {
            take = line_.size() < room ? room - line_.size() : 0;
            lineTooLong_ = true;
        }
        line_.append(bytes + i, take);
        i = end;
        if (!lf) break;
        ++i;
        takeLine(out);
    }
}

// Handles one complete line. Outside a block it is a command, and one that opens a block emits a
// start event at once; inside, lines gather in pending_ until a lone "." emits them as the data
// event.
void Parser::takeLine(std::vector<Event> &out) {
    std::string line;
    // The swap also leaves line_ empty for the next line.
    line.swap(line_);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool tooLong = lineTooLong_;
    lineTooLong_ = false;
    if (block_ == Block::none) {
        Event e;
        // An overlong command still yields an event, with an empty command and no block, so the
        // receiver has something to answer and the cut text is not taken for a command.
        e.command = tooLong ? std::string() : line;
        e.block = tooLong ? Block::none : blockOf(line);
        if (e.block == Block::none) {
            out.push_back(e);
            return;
        }
        e.kind = Event::start;
        out.push_back(e);
        // The data event starts as a copy of the start event, so it carries the same command and
        // block kind.
        pending_ = e;
        pending_.kind = Event::data;
        block_ = e.block;
        return;
    }
    if (line == "." && !tooLong) {
        out.push_back(pending_);
        pending_ = Event();
        block_ = Block::none;
        return;
    }
    // In a message a leading dot arrives doubled, so that a text line "." cannot end the block:
    // ".." becomes "." and "..a" becomes ".a". This must come after the test for the end, or an
    // escaped dot would close the message. Other blocks keep their dots.
    if (block_ == Block::message && startsWith(line, "..")) line.erase(0, 1);
    ++pending_.lines;
    // After truncation the lines are still counted and read up to the closing ".", so the
    // remaining text is not mistaken for commands.
    if (pending_.truncated) return;
    // The 1 stands for a line feed and is counted for the first line too. With a limit of 10 and 4
    // bytes held, a line of 5 fits and one of 6 truncates. The text gathered so far is dropped as
    // well, not kept in part.
    if (tooLong || pending_.text.size() + line.size() + 1 > maxData_) {
        pending_.truncated = true;
        pending_.text.clear();
        pending_.text.shrink_to_fit();
        return;
    }
    // Tests the line count and not whether the text is empty, so an empty first line keeps its
    // break: "" then "a" gives "\na".
    if (pending_.lines > 1) pending_.text += '\n';
    pending_.text += line;
}

// Appends to out. A raw line feed in the samples would end the protocol line early, so it becomes
// 7D 2A, and the marker 7D itself becomes 7D 5D. Other bytes, zero included, pass unchanged.
void escapeAudio(const uint8_t *bytes, size_t n, std::string &out) {
    out.reserve(out.size() + n + n / 64);
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        if (b == '\n' || b == 0x7D) {
            out += static_cast<char>(0x7D);
            out += static_cast<char>(b ^ 0x20);
        } else {
            out += static_cast<char>(b);
        }
    }
}

// Reverses escapeAudio but replaces out, so in and out must be different strings. A marker with no
// byte after it returns false, with the bytes decoded so far left in out.
bool unescapeAudio(const std::string &in, std::string &out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == static_cast<char>(0x7D)) {
            if (++i == in.size()) return false;
            c = static_cast<char>(in[i] ^ 0x20);
        }
        out += c;
    }
    return true;
}

// Builds the whole event: parameter lines, the escaped samples, and the "705 AUDIO" line whose
// blank in fourth place ends it. num_samples counts samples before escaping, so it does not give
// the length of the data line.
std::string audioEvent(const int16_t *samples, size_t count, int rate) {
    std::string e = "705-bits=16\n705-num_channels=1\n705-sample_rate=" + std::to_string(rate) +
                    "\n705-num_samples=" + std::to_string(count) + "\n705-big_endian=0\n705-AUDIO";
    // The zero byte parts the header from the data. It is added as a char because a zero inside
    // the literal would end the string there.
    e += '\0';
    uint8_t pair[2];
    std::string raw;
    raw.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Shifts put the low byte first on any host, as big_endian=0 announces: -2 is 0xFFFE and
        // goes out as FE FF.
        uint16_t u = static_cast<uint16_t>(samples[i]);
        pair[0] = static_cast<uint8_t>(u & 0xff);
        pair[1] = static_cast<uint8_t>(u >> 8);
        raw.append(reinterpret_cast<const char *>(pair), 2);
    }
    escapeAudio(reinterpret_cast<const uint8_t *>(raw.data()), raw.size(), e);
    e += "\n705 AUDIO\n";
    return e;
}

// Returns 0 for an unknown name, which applySettings takes as a refusal. Case is ignored.
int standardVoice(const std::string &name, bool *childMale) {
    // Adult Male 1, 2, 3 are voices 1, 4, 5; Adult Female 1, 2 are 2, 6
    // and Elderly Female 1 is 7; Child 1 (voice 3) serves both children.
    static const struct {
        const char *name;
        int voice;
    } kVoices[] = {{"male1", 1},
                   {"male2", 4},
                   {"male3", 5},
                   {"female1", 2},
                   {"female2", 6},
                   {"female3", 7},
                   {"child_male", 3},
                   {"child_female", 3}};
    const std::string l = lower(name);
    for (const auto &v : kVoices)
        if (l == v.name) {
            // Written on every match, so choosing an adult voice resets it to false; an unknown
            // name leaves it as it was.
            if (childMale) *childMale = l == "child_male";
            return v.voice;
        }
    return 0;
}

// Only the part before the first separator decides: "en_US" gives English, "zh-CN" Chinese. On
// false, *reading is untouched.
bool languageReading(const std::string &language, Reading *reading) {
    const std::string l = lower(language);
    if (l.empty() || l.size() > 35) return false;
    // A language tag: letters first, then letters, digits and separators.
    if (!(l[0] >= 'a' && l[0] <= 'z')) return false;
    for (size_t i = 0; i < l.size(); ++i) {
        const char c = l[i];
        const bool separator = c == '-' || c == '_';
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || separator)) return false;
        // Refuses a separator at the end or next to another, as in "en-" or "en--us".
        if (separator && (i + 1 == l.size() || l[i + 1] == '-' || l[i + 1] == '_')) return false;
    }
    const std::string base = l.substr(0, l.find_first_of("-_"));
    // English and its regions read keys and letters in English; Chinese
    // and every language the engine does not have (a client's locale such
    // as "c" or "de") in Chinese, the engine's own.
    *reading = base == "en" || base == "eng" ? Reading::english : Reading::chinese;
    return true;
}

// Applies the block line by line to s. A false result means at least one line was refused, not
// that nothing changed: the good lines before and after it are in effect.
bool applySettings(const std::string &block, const std::vector<std::string> &voiceNames,
                   Settings &s, std::string *error) {
    // The server has told its client the message is accepted before it
    // sends the settings: a refused SET would drop the message with no
    // end. So each line is taken or left alone.
    bool all = true;
    size_t from = 0;
    while (from <= block.size()) {
        size_t lf = block.find('\n', from);
        if (lf == std::string::npos) lf = block.size();
        const std::string line = block.substr(from, lf - from);
        from = lf + 1;
        if (line.empty()) {
            if (lf == block.size()) break;
            continue;
        }
        const size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? line : line.substr(0, eq);
        // Splits at the first "=", so a punctuation list may itself contain that sign.
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        // NULL, in capitals, is accepted and keeps the present value, except for synthesis_voice,
        // which it clears.
        const bool null = value == "NULL";
        bool ok = eq != std::string::npos;
        if (!ok) {
        } else if (name == "rate") {
            ok = null || parseLevel(value, &s.rate);
        } else if (name == "pitch") {
            ok = null || parseLevel(value, &s.pitch);
        } else if (name == "pitch_range") {
            ok = null || parseLevel(value, &s.pitchRange);
        } else if (name == "volume") {
            ok = null || parseLevel(value, &s.volume);
        } else if (name == "voice") {
            if (!null) {
                int v = standardVoice(value, &s.childMale);
                ok = v != 0;
                if (ok) s.voice = v;
            }
        } else if (name == "synthesis_voice") {
            if (null || value.empty()) {
                s.synthesisVoice.clear();
            } else {
                // The name is matched without regard to case but stored as the client wrote it, so
                // it can differ in case from the entry in voiceNames.
                const bool known =
                    std::any_of(voiceNames.begin(), voiceNames.end(), [&](const std::string &v) {
                        return strcasecmp(v.c_str(), value.c_str()) == 0;
                    });
                // A name of another module's voices (a client keeps the one
                // it chose there): the language's own voice.
                if (known)
                    s.synthesisVoice = value;
                else
                    s.synthesisVoice.clear();
                // An unknown voice is the one refused value that still changes its setting: the
                // old name is cleared and the line reported.
                ok = known;
            }
        } else if (name == "language") {
            ok = null || languageReading(value, &s.reading);
        } else if (name == "punctuation_mode") {
            const std::string l = lower(value);
            if (l == "none")
                s.punctuation = Punctuation::none;
            else if (l == "some")
                s.punctuation = Punctuation::some;
            else if (l == "most")
                s.punctuation = Punctuation::most;
            else if (l == "all")
                s.punctuation = Punctuation::all;
            else
                ok = null;
        } else if (name == "spelling_mode") {
            const std::string l = lower(value);
            if (l == "on")
                s.spelling = true;
            else if (l == "off")
                s.spelling = false;
            else
                ok = null;
        } else if (name == "cap_let_recogn") {
            const std::string l = lower(value);
            if (l == "none")
                s.capitals = CapitalLetters::none;
            else if (l == "spell")
                s.capitals = CapitalLetters::spell;
            else if (l == "icon")
                s.capitals = CapitalLetters::icon;
            else
                ok = null;
        } else if (name == "punctuation_some") {
            if (!null) s.punctuationSome = value;
        } else if (name == "punctuation_most") {
            if (!null) s.punctuationMost = value;
        } else {
            ok = false;
        }
        if (!ok) {
            // Keeps the first refused line; later ones do not overwrite it.
            if (error && all) *error = line;
            all = false;
        }
        if (lf == block.size()) break;
    }
    return all;
}

const char *symbolName(unsigned u, Reading reading) {
    const SymbolName *end = kSymbols + sizeof kSymbols / sizeof kSymbols[0];
    const SymbolName *s = std::lower_bound(
        kSymbols, end, u, [](const SymbolName &a, unsigned b) { return a.codePoint < b; });
    // The search stops at the first row not below u, which may be a different symbol, hence the
    // equality test. Callers must expect null for a character without a name.
    if (s == end || s->codePoint != u) return nullptr;
    return reading == Reading::chinese ? s->chinese : s->english;
}

// Expects n from utf8Length at the same i, as it checks nothing itself. The mask strips the length
// bits from the first byte, then each further byte adds six bits: E4 B8 AD gives 4, 0x138, 0x4E2D.
unsigned codePoint(const std::string &s, size_t i, size_t n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (n <= 1) return c;
    unsigned u = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) u = u << 6 | (s[i + k] & 0x3F);
    return u;
}

// Returns the byte length of the character at i, or 0 if the bytes there are not valid UTF-8.
size_t utf8Length(const std::string &s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned min;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0)
        n = 2, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        n = 3, min = 0x800;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
        n = 4, min = 0x10000;
    else
        return 0;
    if (i + n > s.size()) return 0;
    unsigned u = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        u = u << 6 | (d & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the Unicode range. C0 AF decodes to 0x2F,
    // below the two-byte minimum of 0x80, and so gives 0.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return n;
}

std::string validUtf8(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by a single byte, so a valid character right after a broken one survives:
            // E4 B8 41 becomes two replacement characters and "A".
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

// Splits a key name into words to read and, for a single character without a table entry, a
// character to spell. Both can be set, when modifiers precede the character. False means there is
// nothing to say.
bool keyText(const std::string &key, Reading reading, KeyText *out) {
    *out = KeyText();
    auto named = [&](const std::string &name) -> const KeyName * {
        const KeyName *end = kKeys + sizeof kKeys / sizeof kKeys[0];
        const KeyName *k = std::lower_bound(
            kKeys, end, name, [](const KeyName &a, const std::string &b) { return a.key < b; });
        return k != end && name == k->key ? k : nullptr;
    };
    auto word = [&](const KeyName *k) {
        return reading == Reading::chinese ? k->chinese : k->english;
    };
    // Modifiers and their underscores first; the last part is the key (an
    // underscore key itself is named "underscore").
    // No key has a longer name: a client's garbage is not read for
    // minutes (nor each of its letters spelt).
    size_t cut = std::min(key.size(), kMaxKeyName);
    // key[cut] is the first byte dropped. While it is a continuation byte the cut lies inside a
    // character, so it moves back to that character's start.
    while (cut < key.size() && cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80)
        --cut;
    std::string rest = key.substr(0, cut);
    for (;;) {
        size_t us = rest.find('_');
        // Stops when the underscore is first or last in what remains. For a known modifier m,
        // "m__" leaves "_", the underscore key, instead of an empty rest.
        if (us == std::string::npos || us == 0 || us + 1 == rest.size()) break;
        const KeyName *m = named(rest.substr(0, us));
        // An unknown part ends the splitting with its underscore still in place, so a table key
        // whose own name contains one can be found whole below.
        if (!m) break;
        if (!out->words.empty()) out->words += ' ';
        out->words += word(m);
        rest.erase(0, us + 1);
    }
    if (rest.empty()) return false;
    if (rest == "_") rest = "underscore";
    if (const KeyName *k = named(rest)) {
        if (!out->words.empty()) out->words += ' ';
        out->words += word(k);
        return true;
    }
    // True when the rest is exactly one valid character; invalid bytes give 0, which cannot equal
    // the size of a non-empty rest.
    if (utf8Length(rest, 0) == rest.size()) {
        out->spell = rest;
        return true;
    }
    // A name of no table (a key of a keyboard we do not know, a name the
    // server passes on as it came) is read as its words: the server waits
    // for the end of every message, and a key left unread would keep a
    // screen reader's user waiting.
    std::string name;
    for (char ch : rest) {
        const bool cut = ch == '_' || ch == '-' || static_cast<unsigned char>(ch) <= ' ';
        // Drops leading separators and collapses runs, so "foo__bar" reads as "foo bar".
        if (cut && (name.empty() || name.back() == ' ')) continue;
        name += cut ? ' ' : ch;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The rest held nothing but separators, as in "--": it succeeds only if modifiers already gave
    // words.
    if (name.empty()) return !out->words.empty();
    if (!out->words.empty()) out->words += ' ';
    out->words += name;
    return true;
}

}  // namespace sdulx
