#include "latinforms.h"

#include <string.h>

namespace romanizer {
namespace {

// GB18030 bytes, then what the engine's English is given: Latin-1 for
// the signs it reads there, the euro at 0x80 (the byte the normaliser
// also takes for it), plain ASCII for typographic quotes and dashes.
const struct {
    const char *gb;
    const char *engine;
} kSigns[] = {
    {"\xA1\xE3", "\xB0"},  // degree sign
    {"\xA1\xE6",
     "\xB0"  // degrees Celsius
     "C"},
    {"\xA8\x48",
     "\xB0"  // degrees Fahrenheit
     "F"},
    {"\x81\x30\x84\x35", "\xA3"},  // pound sign
    {"\xA1\xEA", "\xA3"},          // full-width pound sign
    {"\xA2\xE3", "\x80"},          // euro sign
    {"\x80", "\x80"},              // euro sign (single byte)
    {"\x81\x30\x84\x34", "\xA2"},  // cent sign
    {"\xA1\xE9", "\xA2"},          // full-width cent sign
    {"\x81\x30\x86\x34", "\xBC"},  // one quarter
    {"\x81\x30\x86\x35", "\xBD"},  // one half
    {"\x81\x30\x86\x36", "\xBE"},  // three quarters
    {"\xA1\xAE", "'"},             // left single quotation mark
    {"\xA1\xAF", "'"},             // right single quotation mark
    {"\xA1\xB0", "\""},            // left double quotation mark
    {"\xA1\xB1", "\""},            // right double quotation mark
    {"\xA8\x43", "-"},             // en dash
    {"\xA1\xAA", " , "},           // em dash: a pause between clauses
    {"\xA1\xAD", "..."},           // ellipsis
    {"\xA1\xC1", "\xD7"},          // multiplication sign: times
    {"\xA1\xC2", "\xF7"},          // division sign: divided by
    {"\xA1\xC0", "\xB1"},          // plus-minus sign
    {"\xA1\xEC", "\xA7"},          // section sign
    // The per mille sign has no byte of the engine's code: its words.
    {"\xA1\xEB", " per mille "},
    // Currency signs whose name follows the amount (see kAfterAmount); alone,
    // the name.
    {"\x81\x30\x84\x36", " yen "},     // yen sign
    {"\x81\x36\xB2\x39", " won "},     // won sign
    {"\x81\x36\xB4\x34", " rupees "},  // Indian rupee sign
    // The letters of the engine's code (Windows-1252) outside ASCII: café,
    // naïve, Müller are English words with their own vowels.
    {"\x81\x30\x86\x38", "\xC0"},  // À
    {"\x81\x30\x86\x39", "\xC1"},  // Á
    {"\x81\x30\x87\x30", "\xC2"},  // Â
    {"\x81\x30\x87\x31", "\xC3"},  // Ã
    {"\x81\x30\x87\x32", "\xC4"},  // Ä
    {"\x81\x30\x87\x33", "\xC5"},  // Å
    {"\x81\x30\x87\x34", "\xC6"},  // Æ
    {"\x81\x30\x87\x35", "\xC7"},  // Ç
    {"\x81\x30\x87\x36", "\xC8"},  // È
    {"\x81\x30\x87\x37", "\xC9"},  // É
    {"\x81\x30\x87\x38", "\xCA"},  // Ê
    {"\x81\x30\x87\x39", "\xCB"},  // Ë
    {"\x81\x30\x88\x30", "\xCC"},  // Ì
    {"\x81\x30\x88\x31", "\xCD"},  // Í
    {"\x81\x30\x88\x32", "\xCE"},  // Î
    {"\x81\x30\x88\x33", "\xCF"},  // Ï
    {"\x81\x30\x88\x34", "\xD0"},  // Ð
    {"\x81\x30\x88\x35", "\xD1"},  // Ñ
    {"\x81\x30\x88\x36", "\xD2"},  // Ò
    {"\x81\x30\x88\x37", "\xD3"},  // Ó
    {"\x81\x30\x88\x38", "\xD4"},  // Ô
    {"\x81\x30\x88\x39", "\xD5"},  // Õ
    {"\x81\x30\x89\x30", "\xD6"},  // Ö
    {"\x81\x30\x89\x31", "\xD8"},  // Ø
    {"\x81\x30\x89\x32", "\xD9"},  // Ù
    {"\x81\x30\x89\x33", "\xDA"},  // Ú
    {"\x81\x30\x89\x34", "\xDB"},  // Û
    {"\x81\x30\x89\x35", "\xDC"},  // Ü
    {"\x81\x30\x89\x36", "\xDD"},  // Ý
    {"\x81\x30\x89\x37", "\xDE"},  // Þ
    {"\x81\x30\x89\x38", "\xDF"},  // ß
    {"\xA8\xA4", "\xE0"},          // à
    {"\xA8\xA2", "\xE1"},          // á
    {"\x81\x30\x89\x39", "\xE2"},  // â
    {"\x81\x30\x8A\x30", "\xE3"},  // ã
    {"\x81\x30\x8A\x31", "\xE4"},  // ä
    {"\x81\x30\x8A\x32", "\xE5"},  // å
    {"\x81\x30\x8A\x33", "\xE6"},  // æ
    {"\x81\x30\x8A\x34", "\xE7"},  // ç
    {"\xA8\xA8", "\xE8"},          // è
    {"\xA8\xA6", "\xE9"},          // é
    {"\xA8\xBA", "\xEA"},          // ê
    {"\x81\x30\x8A\x35", "\xEB"},  // ë
    {"\xA8\xAC", "\xEC"},          // ì
    {"\xA8\xAA", "\xED"},          // í
    {"\x81\x30\x8A\x36", "\xEE"},  // î
    {"\x81\x30\x8A\x37", "\xEF"},  // ï
    {"\x81\x30\x8A\x38", "\xF0"},  // ð
    {"\x81\x30\x8A\x39", "\xF1"},  // ñ
    {"\xA8\xB0", "\xF2"},          // ò
    {"\xA8\xAE", "\xF3"},          // ó
    {"\x81\x30\x8B\x30", "\xF4"},  // ô
    {"\x81\x30\x8B\x31", "\xF5"},  // õ
    {"\x81\x30\x8B\x32", "\xF6"},  // ö
    {"\x81\x30\x8B\x33", "\xF8"},  // ø
    {"\xA8\xB4", "\xF9"},          // ù
    {"\xA8\xB2", "\xFA"},          // ú
    {"\x81\x30\x8B\x34", "\xFB"},  // û
    {"\xA8\xB9", "\xFC"},          // ü
    {"\x81\x30\x8B\x35", "\xFD"},  // ý
    {"\x81\x30\x8B\x36", "\xFE"},  // þ
    {"\x81\x30\x8B\x37", "\xFF"},  // ÿ
    {"\x81\x30\x93\x33", "\x8C"},  // Œ
    {"\x81\x30\x93\x34", "\x9C"},  // œ
    {"\x81\x30\x94\x37", "\x8A"},  // Š
    {"\x81\x30\x94\x38", "\x9A"},  // š
    {"\x81\x30\x97\x30", "\x9F"},  // Ÿ
};

// Currency signs read after their amount (¥800 is eight hundred yen), in
// the singular for an amount of one.
const struct {
    const char *gb;
    const char *one;
    const char *many;
} kAfterAmount[] = {
    {"\x81\x30\x84\x36", "yen", "yen"},
    {"\x81\x36\xB2\x39", "won", "won"},
    {"\x81\x36\xB4\x34", "rupee", "rupees"},
};

// Faces drawn of marks (:-) ;) ^_^): nothing a listener wants named. Each
// counts only as a word of its own.
const char *const kEmoticons[] = {
#include "emoticons.inc"
};

const struct {
    const char *title;
    bool street;  // also a street name's end (Main St.)
} kTitles[] = {
#include "titles.inc"
};

}  // namespace

const char *latinSign(const char *p, int n, int *len) {
    if (!p || n <= 0 || static_cast<unsigned char>(*p) < 0x80) return nullptr;
    for (const auto &s : kSigns) {
        int l = static_cast<int>(strlen(s.gb));
        if (l <= n && memcmp(p, s.gb, static_cast<size_t>(l)) == 0) {
            *len = l;
            return s.engine;
        }
    }
    return nullptr;
}

bool latinLetter(const char *p, int n, int *len) {
    const char *engine = latinSign(p, n, len);
    if (!engine || strlen(engine) != 1) return false;
    const unsigned char b = static_cast<unsigned char>(engine[0]);
    return (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C || b == 0x9A ||
           b == 0x9C || b == 0x9F;
}

const char *currencyAfterAmount(const char *p, int n, int *len, bool one) {
    if (!p || n <= 0) return nullptr;
    for (const auto &c : kAfterAmount) {
        int l = static_cast<int>(strlen(c.gb));
        if (l <= n && memcmp(p, c.gb, static_cast<size_t>(l)) == 0) {
            *len = l;
            return one ? c.one : c.many;
        }
    }
    return nullptr;
}

int emoticonAt(const char *p, int n) {
    if (!p || n <= 0) return 0;
    int best = 0;
    for (const char *e : kEmoticons) {
        int l = static_cast<int>(strlen(e));
        if (l > best && l <= n && memcmp(p, e, static_cast<size_t>(l)) == 0) best = l;
    }
    if (!best || best == n) return best;
    // A word of its own: a blank, a line end or a sentence's mark after it.
    const char after = p[best];
    return strchr(" \t\r\n.,!?;", after) ? best : 0;
}

int titleAbbreviation(const char *word, int len) {
    for (const auto &t : kTitles)
        if (static_cast<int>(strlen(t.title)) == len &&
            memcmp(t.title, word, static_cast<size_t>(len)) == 0)
            return t.street ? 2 : 1;
    return 0;
}

}  // namespace romanizer
