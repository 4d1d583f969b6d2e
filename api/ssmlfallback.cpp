// SSML without a filter to read it, and the filters' reports.
#include "ssmlfallback.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <ulxsynth/filtermanager.h>
#include <ulxsynth/romanizermanager.h>

#include <ulxsynth/textconvert.h>
#include "api.h"

namespace ulxapi {

namespace {

// Turns SSML into plain text when no filter can read it, and moves the filter manager's reports
// into the instance. ssmlWithoutFilter records the failure, has stripMarkup reduce tags to spaces
// and references to characters, then passes the UTF-8 result to inInstanceCodeSet, which converts
// it through the romanizer or to Windows-1252. The filter manager and the romanizer manager may
// each be null, and both cases are handled here.
const char kNoFilter[] = "SSML: no SSML filter could be loaded, the markup was removed";

bool startsWith(const char *s, const char *prefix) {
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

// After the markup that starts at s ("<"): the first byte past it.
const char *skipMarkup(const char *s) {
    const char *end = nullptr;
    if (startsWith(s, "<!--")) {
        end = strstr(s + 4, "-->");
        // An unclosed comment swallows the rest of the text.
        return end ? end + 3 : s + strlen(s);
    }
    if (startsWith(s, "<?")) {
        end = strstr(s + 2, "?>");
        // Without a closing "?>" the general scan below looks for a plain ">" instead.
        if (end) return end + 2;
    }
    // A declaration's internal subset and quoted values may hold ">".
    char quote = 0;
    int depth = 0;
    for (const char *p = s + 1; *p; ++p) {
        if (quote) {
            if (*p == quote) quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '[' && s[1] == '!') {
            // Brackets count only in "<!" markup: in <!DOCTYPE a [<!ENTITY b "c">]> the first ">"
            // is met at depth 1 and skipped, the last one at depth 0 ends it.
            ++depth;
        } else if (*p == ']' && depth > 0) {
            --depth;
        } else if (*p == '>' && depth == 0) {
            return p + 1;
        }
    }
    return s + strlen(s);
}

// A reference at s ("&"): its length and the character it gives (0 for
// none), or 0 when s starts none.
size_t reference(const char *s, char *c) {
    static const struct {
        const char *name;
        char c;
    } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    for (const auto &r : kNamed)
        if (startsWith(s, r.name)) {
            *c = r.c;
            return strlen(r.name);
        }
    const char *semicolon = strchr(s, ';');
    // A stray "&" in running text must not reach for a distant semicolon, so the name is kept
    // short and to name characters; "a & b;" fails on the space.
    if (!semicolon || semicolon - s > 12) return 0;
    for (const char *p = s + 1; p < semicolon; ++p)
        if (!(*p == '#' || *p == 'x' || *p == '.' || *p == '-' || *p == '_' || *p == ':' ||
              (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
            return 0;
    *c = 0;
    if (s[1] == '#') {
        const bool hex = s[2] == 'x';
        const long v = strtol(s + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
        // Only printable ASCII is given, so "&#x41;" yields "A" while "&#233;" is consumed and
        // yields nothing. The backquote is refused here because stripMarkup replaces it everywhere
        // else.
        if (v >= 0x20 && v < 0x7F && v != '`') *c = static_cast<char>(v);
    }
    return static_cast<size_t>(semicolon - s) + 1;
}

// UTF-8 to UCS-2 (the first plane; anything else is left out).
unsigned short *toUcs2(const char *text) {
    const size_t n = strlen(text);
    // Each UCS-2 unit takes at least one input byte, so n + 1 units always suffice. The caller
    // frees the result.
    unsigned short *out = static_cast<unsigned short *>(malloc((n + 1) * sizeof *out));
    if (!out) return nullptr;
    size_t o = 0;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    for (size_t i = 0; i < n;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            out[o++] = static_cast<unsigned short>(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
            // For example C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
            out[o++] = static_cast<unsigned short>((c & 0x1F) << 6 | (s[i + 1] & 0x3F));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n) {
            out[o++] = static_cast<unsigned short>((c & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 |
                                                   (s[i + 2] & 0x3F));
            i += 3;
        } else {
            // A four-byte character is dropped one byte at a time: its lead byte and then its
            // continuation bytes all end up here.
            ++i;
        }
    }
    out[o] = 0;
    return out;
}

}  // namespace

// Needs strlen(in) + 1 bytes at out, as no branch writes more than it reads: even the shortest
// markup, "<a", becomes one space. Returns the length without the terminator, and no backquote
// ever reaches out.
size_t stripMarkup(const char *in, char *out) {
    size_t o = 0;
    for (const char *p = in; *p;) {
        // Tested before general markup, which would discard the section's content; here it is
        // copied literally, with tags and references left unread. An unclosed section runs to the
        // end of the text.
        if (startsWith(p, "<![CDATA[")) {
            const char *end = strstr(p + 9, "]]>");
            const size_t n = end ? static_cast<size_t>(end - p - 9) : strlen(p + 9);
            for (size_t k = 0; k < n; ++k) out[o++] = p[9 + k] == '`' ? ' ' : p[9 + k];
            // A "<" before white space, another "<" or the end is kept as text, as in "a < b".
            p += 9 + n + (end ? 3 : 0);
        } else if (*p == '<' && p[1] && strchr(" \t\r\n<", p[1]) == nullptr) {
            p = skipMarkup(p);
            // The space keeps words apart that only a tag separated: "one<break/>two" becomes "one
            // two".
            out[o++] = ' ';
        } else if (*p == '&') {
            char c = 0;
            const size_t n = reference(p, &c);
            if (n == 0) {
                // Not a reference, so the "&" itself is text.
                out[o++] = *p++;
            } else {
                if (c) out[o++] = c;
                p += n;
            }
        } else {
            out[o++] = *p == '`' ? ' ' : *p;
            ++p;
        }
    }
    out[o] = 0;
    return o;
}

// Answers by actually trying to load the filter; a zero result alone is not enough, the handle
// must be set too.
bool ssmlFilterLoads(InstanceRecord *rec, int number) {
    void *handle = nullptr;
    return rec->filterManager && rec->filterManager->loadFilter(0, number, &handle) == 0 &&
           handle != nullptr;
}

// The failure is recorded before anything is allocated, so it stands even when the answer is null
// for lack of memory. The caller owns the returned text.
char *ssmlWithoutFilter(InstanceRecord *rec, const char *text) {
    if (rec->filterManager) {
        rec->filterManager->reports().note(FilterReports::kMarkup | FilterReports::kModule,
                                           kNoFilter);
        takeFilterReports(rec);
    } else {
        // Without a manager there is nowhere to note the message, so only the error codes are set.
        rec->setError(FilterReports::kModule);
        rec->setError(FilterReports::kMarkup);
    }
    char *stripped = static_cast<char *>(malloc(strlen(text) + 1));
    if (!stripped) return nullptr;
    stripMarkup(text, stripped);
    // The filter's text would have been UTF-8 turned into the language's
    // code set after it: so is this one.
    return inInstanceCodeSet(rec, stripped);
}

// Takes over text, which must come from malloc: it is either returned or freed and replaced, so
// callers go on with the returned pointer only. When memory or the conversion fails, the UTF-8
// text comes back unchanged.
char *inInstanceCodeSet(InstanceRecord *rec, char *text) {
    const uint32_t language = static_cast<uint32_t>(rec->environment.v[ulxLanguageDialect]);
    if (!rec->romanizerManager || !rec->romanizerManager->getRom(language)) {
        // No romanizer: the engine reads Windows-1252.
        char *cp1252 = static_cast<char *>(malloc(strlen(text) + 1));
        if (cp1252) {
            utf8ToCp1252(text, static_cast<uint32_t>(strlen(text)), cp1252);
            free(text);
            text = cp1252;
        }
        return text;
    }
    unsigned short *wide = toUcs2(text);
    char *converted = nullptr;
    // Success takes both a zero result and a buffer; the old text is freed only then.
    if (wide && rec->romanizerManager->UnicodeToMBCS(language | 0x800u, wide, &converted, 1) == 0 &&
        converted) {
        free(text);
        text = converted;
    } else {
        free(converted);
    }
    free(wide);
    return text;
}

// Adds the reported bits to those already in status, and leaves status and lastError alone when
// there are none.
void takeFilterReports(InstanceRecord *rec) {
    if (!rec->filterManager) return;
    if (const uint32_t bits = rec->filterManager->reports().take()) {
        rec->status.fetch_or(bits);
        rec->lastError.store(static_cast<int32_t>(FilterReports::kMarkup));
    }
}

// The message is emptied first, so an instance without a filter manager gives an empty string.
void filterReportMessage(InstanceRecord *rec, char *out, size_t size) {
    if (size > 0) out[0] = 0;
    if (rec->filterManager) rec->filterManager->reports().message(out, size);
}

void clearFilterReports(InstanceRecord *rec) {
    if (rec->filterManager) rec->filterManager->reports().clear();
}

}  // namespace ulxapi
