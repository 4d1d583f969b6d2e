// The output-module protocol as bytes: the parser that cuts standard input
// into commands and their data blocks, the escaping of 705 AUDIO payloads,
// and the settings of SET with their checks. No synthesis here: the fuzz
// target and the tests drive it alone.
#ifndef SPEECHD_PROTOCOL_H
#define SPEECHD_PROTOCOL_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace sdulx {

// Commands that a data block follows, up to a line holding a single dot.
enum class Block { none, message, oneLine, settings };

// What the parser hands on. A block command comes twice: `start` when its
// line has arrived (the module answers at once, before the data is sent),
// then `data` with the block (lines joined by LF, the doubled dot of the
// message blocks undone). `line` is a command without a block.
struct Event {
    enum Kind { line, start, data } kind = line;
    std::string command;  // the command line, without its LF
    Block block = Block::none;
    std::string text;        // the block (kind data)
    size_t lines = 0;        // lines in the block
    bool truncated = false;  // the block was longer than the limit: text dropped
};

// The block that a command line opens.
Block blockOf(const std::string &command);

class Parser {
public:
    // maxData: the longest block kept; a longer one is read to its end and
    // handed on empty and truncated. maxLine: the longest command line.
    explicit Parser(size_t maxData = 64u << 20, size_t maxLine = 4096)
        : maxData_(maxData), maxLine_(maxLine) {}
    // Cuts bytes into events, in order, appended to out.
    void feed(const char *bytes, size_t n, std::vector<Event> &out);
    // Input ended in the middle of a line or of a block.
    bool midMessage() const { return !line_.empty() || block_ != Block::none; }

private:
    void takeLine(std::vector<Event> &out);
    size_t maxData_, maxLine_;
    std::string line_;
    bool lineTooLong_ = false;
    Block block_ = Block::none;
    Event pending_;
};

// 705 payload: bytes LF and 0x7D become 0x7D followed by the byte with
// bit 5 inverted.
void escapeAudio(const uint8_t *bytes, size_t n, std::string &out);
// The inverse; false for an escape at the end.
bool unescapeAudio(const std::string &in, std::string &out);

// A 705 AUDIO event for 16-bit mono little-endian samples.
std::string audioEvent(const int16_t *samples, size_t count, int rate);

enum class Punctuation { none, some, most, all };
enum class CapitalLetters { none, spell, icon };
enum class Reading { chinese, english };

// The settings of SET. Numbers -100..100, 0 the voice's own.
struct Settings {
    int rate = 0, pitch = 0, pitchRange = 0, volume = 0;
    int voice = 1;               // standard voice 1..8
    bool childMale = false;      // CHILD_MALE: the child voice, male
    std::string synthesisVoice;  // by name; empty: the one of `voice`
    Reading reading = Reading::chinese;
    Punctuation punctuation = Punctuation::none;
    bool spelling = false;
    CapitalLetters capitals = CapitalLetters::none;
    std::string punctuationSome = "#$%&*+/<=>@\\^_|~";
    std::string punctuationMost = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
};

// Applies the block of a SET (name=value lines) to s, line by line: a line
// of an unknown name or a value out of range leaves its setting as it was,
// except that a synthesis_voice of none of voiceNames (matched without
// regard to case) goes back to the language's own voice. False when a line
// was refused; error receives the first.
bool applySettings(const std::string &block, const std::vector<std::string> &voiceNames,
                   Settings &s, std::string *error = nullptr);

// The standard voice for a symbolic SSIP voice (MALE1 ... CHILD_FEMALE, any
// case): 1..8, 0 when unknown; childMale set for CHILD_MALE.
int standardVoice(const std::string &name, bool *childMale);

// How a language is read: en, en-US and their neighbours in English; zh,
// zh-CN, cmn and any other well-formed tag in Chinese (the engine's
// language, which reads the English words inside). False when the value
// is not a language tag.
bool languageReading(const std::string &language, Reading *reading);

// The text that reads an SSIP key name (shift_a, space, kp-enter, a) in
// the given reading: modifier names first, the key last; a single
// character is given back in `spell` for the caller to have spelt, a name
// of no table is read as its words (kp-foo as "kp foo"), only its first
// kMaxKeyName bytes (whole characters) when it is longer. False only when
// nothing is left to read.
struct KeyText {
    std::string words;  // names of modifiers and of a named key
    std::string spell;  // a character to spell after the words ("" none)
};
constexpr size_t kMaxKeyName = 64;
bool keyText(const std::string &key, Reading reading, KeyText *out);

// The name of a punctuation mark or symbol (a code point) in the reading;
// null when it has none.
const char *symbolName(unsigned codePoint, Reading reading);

// UTF-8 helpers: the code point of the valid sequence of n bytes at s[i];
// the length of the valid sequence at s[i] (0 when broken); the text with
// every broken sequence replaced by U+FFFD.
unsigned codePoint(const std::string &s, size_t i, size_t n);
size_t utf8Length(const std::string &s, size_t i);
std::string validUtf8(const std::string &s);

}  // namespace sdulx

#endif
