/* Why a configuration file gives no language (see inicheck.h). The
 * library's reader takes a header only as "[" name "]" alone on its line,
 * with nothing trimmed, at the start of the file or after an empty line,
 * and a language section's name begins with its number. Like the reader,
 * this drops a byte-order mark at the start and the CRs before a line end. */
#include "inicheck.h"

#include <stdio.h>
#include <string.h>

typedef struct Line {
    const char *p;
    size_t n;
    size_t number;
} Line;

static int isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

/* The line trimmed of blanks at both ends. */
static Line trimmed(Line l) {
    while (l.n > 0 && isBlank(l.p[0])) ++l.p, --l.n;
    while (l.n > 0 && isBlank(l.p[l.n - 1])) --l.n;
    return l;
}

/* Whether the trimmed line is a header of a language: "[" name "]", the
 * name (blanks aside) beginning with a digit. */
static int languageHeader(Line t) {
    size_t i = 1;
    if (t.n < 3 || t.p[0] != '[' || t.p[t.n - 1] != ']') return 0;
    while (i < t.n - 1 && isBlank(t.p[i])) ++i;
    return t.p[i] >= '0' && t.p[i] <= '9';
}

/* The line as text for a message: quoted, a CR shown as \r, other bytes
 * below 32 as '?', at most 40 bytes. */
static void quote(Line l, char *out, size_t room) {
    size_t i, o = 0;
    if (room < 8) {
        if (room) out[0] = 0;
        return;
    }
    out[o++] = '"';
    for (i = 0; i < l.n && i < 40 && o + 4 < room; ++i) {
        unsigned char c = (unsigned char)l.p[i];
        if (c == '\r') {
            out[o++] = '\\';
            out[o++] = 'r';
        } else {
            out[o++] = c < 32 ? '?' : (char)c;
        }
    }
    if (i < l.n && o + 4 < room) out[o++] = '.', out[o++] = '.', out[o++] = '.';
    out[o++] = '"';
    out[o] = 0;
}

/* "line N, "TEXT", " and what is wrong with it. */
static void lineReason(Line l, const char *what, char *out, size_t room) {
    char line[64];
    quote(l, line, sizeof line);
    snprintf(out, room, "line %lu, %s, %s", (unsigned long)l.number, line, what);
}

int iniWhyNoLanguage(const char *text, size_t size, char *out, size_t room) {
    const char *end;
    const char *p = text;
    size_t number = 0, sections = 0, shown = 0;
    int inSection = 0;
    Line blankHeader = {0, 0, 0}, joinedHeader = {0, 0, 0};
    char names[160] = "";
    if (room == 0) return 0;
    /* The reader's text ends at a 0xFF or NUL byte. */
    end = text + size;
    {
        const char *ff = (const char *)memchr(text, 0xFF, size);
        const char *nul = (const char *)memchr(text, 0, size);
        if (ff && ff < end) end = ff;
        if (nul && nul < end) end = nul;
    }
    while (end - p >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    if (end == p) {
        snprintf(out, room, "it is empty");
        return 1;
    }
    while (p < end) {
        const char *lf = (const char *)memchr(p, '\n', (size_t)(end - p));
        Line l, t;
        l.p = p;
        l.n = (size_t)((lf ? lf : end) - p);
        l.number = ++number;
        p = lf ? lf + 1 : end;
        while (l.n > 0 && l.p[l.n - 1] == '\r') --l.n;
        t = trimmed(l);
        if (l.n == 0) { /* the empty line that ends a section */
            inSection = 0;
            continue;
        }
        if (t.n >= 2 && t.p[0] == '[' && t.p[t.n - 1] == ']') {
            int exact = t.p == l.p && t.n == l.n;
            int language = languageHeader(t);
            if (exact && !inSection) {
                /* A header the reader enumerates. */
                inSection = 1;
                ++sections;
                if (language && l.p[1] >= '0' && l.p[1] <= '9') {
                    lineReason(l, "is a language's section", out, room);
                    return 0;
                }
                if (language && !blankHeader.p) blankHeader = l;
                if (!language && shown < 4) {
                    size_t used = strlen(names);
                    snprintf(names + used,
                             sizeof names - used,
                             "%s%.*s",
                             shown ? ", " : "",
                             (int)(l.n > 30 ? 30 : l.n),
                             l.p);
                }
                shown += !language;
            } else if (exact) {
                if (language && !joinedHeader.p) joinedHeader = l;
            } else if (language && !blankHeader.p) {
                blankHeader = l;
            }
        }
    }
    if (blankHeader.p) {
        lineReason(blankHeader,
                   "has blanks in or around the header: a header is \"[\", the name and "
                   "\"]\" alone on its line",
                   out,
                   room);
    } else if (joinedHeader.p) {
        lineReason(joinedHeader,
                   "follows the line before it without an empty line: a section starts "
                   "only at the top of the file or after one",
                   out,
                   room);
    } else if (sections > 0) {
        snprintf(out,
                 room,
                 "no section is a language's (%s%s): a language's section is named by "
                 "its number, such as [6.0]",
                 names,
                 shown > 4 ? ", ..." : "");
    } else {
        snprintf(out,
                 room,
                 "it has no section: a language's section begins with its number in "
                 "brackets, such as [6.0], alone on its line");
    }
    return 1;
}
