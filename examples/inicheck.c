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

/* Whether a voice's value begins with eight decimal numbers within their
 * ranges (voice parameters 0 to 7: 0 or 1, five of 0 to 100, speed 0 to
 * 250, volume 0 to 100), blanks between; the reason when not. What
 * follows them after a blank (a dataset's library version and path) is
 * not the voice's. */
static const char *badVoice(const char *v, size_t n) {
    static const long kMax[8] = {1, 100, 100, 100, 100, 100, 250, 100};
    size_t i = 0;
    int k;
    for (k = 0; k < 8; ++k) {
        long value = 0;
        while (i < n && (v[i] == ' ' || v[i] == '\t')) ++i;
        if (i == n) return "holds fewer than eight numbers";
        if (v[i] == '-' && i + 1 < n && v[i + 1] >= '0' && v[i + 1] <= '9')
            return "has a value out of its range";
        if (v[i] < '0' || v[i] > '9') return "holds something that is no number";
        for (; i < n && v[i] >= '0' && v[i] <= '9'; ++i)
            if ((value = value * 10 + (v[i] - '0')) > kMax[k])
                return "has a value out of its range";
        if (i < n && v[i] != ' ' && v[i] != '\t') return "holds something that is no number";
    }
    return NULL;
}

/* Whether the line is a voice's entry: "Voice" N "=" or "Voice" N
 * "Dataset" L "." D "." R "=" with N of 1 to 8; its value in *value. */
static int voiceEntry(Line l, Line *value) {
    const char *eq = (const char *)memchr(l.p, '=', l.n);
    size_t k = 6;
    if (!eq || l.n < 7 || memcmp(l.p, "Voice", 5) != 0 || l.p[5] < '1' || l.p[5] > '8') return 0;
    if (eq != l.p + 6) {
        if ((size_t)(eq - l.p) < 13 || memcmp(l.p + 6, "Dataset", 7) != 0) return 0;
        for (k = 13; l.p + k < eq; ++k)
            if ((l.p[k] < '0' || l.p[k] > '9') && l.p[k] != '.') return 0;
    }
    value->p = eq + 1;
    value->n = l.n - (size_t)(eq + 1 - l.p);
    value->number = l.number;
    return 1;
}

/* The lines of one section, as the reader's lookup finds it: from the
 * first header "[" section "]" to the empty line that ends it. */
typedef struct Scan {
    const char *p, *end, *section;
    size_t number;
    int inSection, found;
} Scan;

static void startScan(Scan *sc, const char *text, size_t size, const char *section) {
    const char *ff = (const char *)memchr(text, 0xFF, size);
    const char *nul = (const char *)memchr(text, 0, size);
    sc->p = text;
    sc->end = text + size;
    if (ff && ff < sc->end) sc->end = ff;
    if (nul && nul < sc->end) sc->end = nul;
    while (sc->end - sc->p >= 3 && memcmp(sc->p, "\xEF\xBB\xBF", 3) == 0) sc->p += 3;
    sc->section = section;
    sc->number = 0;
    sc->inSection = sc->found = 0;
}

/* The next line of the section into *l; 0 at its end. *ended: the line
 * ends with a line feed. */
static int nextLine(Scan *sc, Line *l, int *ended) {
    size_t nameLength = strlen(sc->section);
    while (sc->p < sc->end) {
        const char *lf = (const char *)memchr(sc->p, '\n', (size_t)(sc->end - sc->p));
        l->p = sc->p;
        l->n = (size_t)((lf ? lf : sc->end) - sc->p);
        l->number = ++sc->number;
        sc->p = lf ? lf + 1 : sc->end;
        *ended = lf != NULL;
        while (l->n > 0 && l->p[l->n - 1] == '\r') --l->n;
        if (!sc->inSection) {
            sc->inSection = !sc->found && l->n == nameLength + 2 && l->p[0] == '[' &&
                            memcmp(l->p + 1, sc->section, nameLength) == 0 && l->p[l->n - 1] == ']';
            sc->found |= sc->inSection;
            continue;
        }
        if (l->n == 0) {
            sc->p = sc->end;
            return 0;
        }
        return 1;
    }
    return 0;
}

int iniBadLine(const char *text, size_t size, const char *section, char *out, size_t room) {
    Scan sc;
    Line l, value;
    int ended;
    if (room == 0) return 0;
    startScan(&sc, text, size, section);
    while (nextLine(&sc, &l, &ended)) {
        const char *why;
        if (!ended) {
            lineReason(l,
                       "ends the file without a line feed, so the library reads nothing of "
                       "its section (the file is damaged or cut short)",
                       out,
                       room);
            return (int)l.number;
        }
        if (voiceEntry(l, &value) && (why = badVoice(value.p, value.n)) != NULL) {
            char what[200];
            snprintf(what,
                     sizeof what,
                     "%s: a voice is eight numbers, 0 or 1, five of 0 to 100, the speed 0 "
                     "to 250 and the volume 0 to 100",
                     why);
            lineReason(l, what, out, room);
            return (int)l.number;
        }
    }
    return 0;
}

int iniKeyLine(const char *text, size_t size, const char *section, const char *key, char *value,
               size_t room) {
    Scan sc;
    Line l;
    int ended;
    size_t keyLength = strlen(key);
    startScan(&sc, text, size, section);
    while (nextLine(&sc, &l, &ended))
        if (l.n > keyLength + 1 && memcmp(l.p, key, keyLength) == 0 && l.p[keyLength] == '=') {
            snprintf(value, room, "%.*s", (int)(l.n - keyLength - 1), l.p + keyLength + 1);
            return (int)l.number;
        }
    return 0;
}
