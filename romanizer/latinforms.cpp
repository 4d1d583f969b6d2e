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
    {"\x81\x30\x84\x36", "\xA5"},  // yen sign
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
    {"\xA1\xAA", ","},             // em dash: a pause between clauses
    {"\xA1\xAD", "..."},           // ellipsis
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

int titleAbbreviation(const char *word, int len) {
    for (const auto &t : kTitles)
        if (static_cast<int>(strlen(t.title)) == len &&
            memcmp(t.title, word, static_cast<size_t>(len)) == 0)
            return t.street ? 2 : 1;
    return 0;
}

}  // namespace romanizer
