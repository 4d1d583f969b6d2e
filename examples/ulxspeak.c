/* ulxspeak: speaks a UTF-8 text through libulx, into a sound file or the
 * sound device. An example program over ulx.h alone (C99): see
 * examples/README.md or `ulxspeak --help`.
 *
 * The text goes to the library in a UCS-2 code set (8 unless -l says
 * otherwise), so every string the instance takes and gives (text, file
 * name, messages, voice names, phoneme text) is 16-bit units; this program
 * converts from and to UTF-8 at the edges. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <ulx.h>

#include "inicheck.h"
#include "textin.h"
#include "ucs2.h"

/* Where the library looks last for ulx.ini (the build may move it). */
#ifndef ULX_CONFIG_DIR
#define ULX_CONFIG_DIR "/var/opt/NUV/vorlix/cfg/"
#endif

#define EXIT_FAILED 1
#define EXIT_USAGE 2
#define MAX_LANGUAGES 64

static const char kUsage[] =
    "usage: ulxspeak [OPTION]... [TEXT]...\n"
    "Speaks TEXT (UTF-8; else the file of -f, else standard input) into a sound\n"
    "file or the sound device. Options may stand anywhere before \"--\".\n"
    "\n"
    "  -o FILE               write a sound file; its extension gives the type:\n"
    "                        wav, au, snd, ral (A-law) or rau (mu-law); an\n"
    "                        existing FILE is replaced\n"
    "  -f FILE               read the text from FILE (\"-\": standard input)\n"
    "  -l LANG               language.dialect[.code set] (code set 8 when left\n"
    "                        out), zh (6.0.8) or pinyin (6.0.1, annotated pinyin\n"
    "                        such as \"ni3 hao3.\"); default: the first language\n"
    "                        configured, in code set 8\n"
    "  -v N|NAME             standard voice 1 to 8, by number or name\n"
    "  --voices              list the standard voices and exit\n"
    "  -r WPM                speed in words per minute\n"
    "  -p HZ                 pitch baseline in Hz\n"
    "  -a N                  volume on the voices' scale, 0 (quietest) to 100\n"
    "                        (loudest); the standard voices speak at 90 to 100\n"
    "  --sample-rate RATE    8000, 11025 or 22050 samples per second; au, snd,\n"
    "                        ral and rau files hold 8000 or 11025 only (22050 is\n"
    "                        refused), the sound device plays 22050 at 11025\n"
    "  -x                    write the phoneme text to standard output instead\n"
    "                        of speaking\n"
    "  -h, --help            this text\n"
    "  --version             the library's version\n"
    "\n"
    "Without -o, speech goes to the sound device (/dev/dsp); where there is none,\n"
    "ULX_AUDIO_EMULATION=speed=100 gives an emulated one. The configuration is\n"
    "the file ULXINI names, else ./ulx.ini, else " ULX_CONFIG_DIR
    "ulx.ini.\n"
    "Exit status: 0 done, 1 failed (one line on standard error says why),\n"
    "2 bad usage.\n";

typedef struct Options {
    const char *file;     /* -o */
    const char *input;    /* -f */
    const char *language; /* -l */
    const char *voice;    /* -v */
    long rate, pitch, volume, sampleRate;
    int hasRate, hasPitch, hasVolume, phonemes, listVoices;
    char **words;
    int wordCount;
} Options;

/* Bytes read whole, with a NUL after them. */
typedef struct Bytes {
    char *data;
    size_t size;
} Bytes;

/* The instance and what this program knows about it. */
typedef struct Speaker {
    ULXHand h;
    int ucs;               /* the instance's strings are 16-bit units */
    const char *file;      /* -o, or null for the device */
    char languageName[32]; /* "6.0" */
} Speaker;

static int usage(const char *what, const char *arg) {
    fprintf(stderr,
            "ulxspeak: %s%s%s\nTry 'ulxspeak --help'.\n",
            what,
            arg ? ": " : "",
            arg ? arg : "");
    return EXIT_USAGE;
}

/* ---- text conversion (ucs2.c) ---- */

/* A string of the instance (bytes or UCS-2 units) as UTF-8 into out,
 * always ended, empty when the instance gave nothing. */
static void instanceText(const Speaker *s, const void *text, char *out, size_t room) {
    if (!s->ucs) {
        snprintf(out, room, "%s", (const char *)text);
        return;
    }
    out[0] = 0;
    {
        /* fmemopen(..., "w") leaves an unwritten buffer as it was. */
        FILE *f = fmemopen(out, room, "w");
        long end;
        if (!f) return;
        ucs2PutUtf8(f, (const UInt16 *)text, -1);
        end = ftell(f);
        fclose(f);
        out[end > 0 && (size_t)end < room ? (size_t)end : end > 0 ? room - 1 : 0] = 0;
    }
}

/* ---- what failed ---- */

static int fileExists(const char *path) {
    struct stat st;
    return path && stat(path, &st) == 0;
}

/* The configuration file the library reads, or null. */
static const char *configFile(void) {
    const char *env = getenv("ULXINI");
    if (env && fileExists(env)) return env;
    if (fileExists("ulx.ini")) return "./ulx.ini";
    if (fileExists(ULX_CONFIG_DIR "ulx.ini")) return ULX_CONFIG_DIR "ulx.ini";
    return NULL;
}

static int noConfiguration(void) {
    const char *env = getenv("ULXINI");
    fprintf(
        stderr,
        "ulxspeak: starting: no configuration file: ULXINI %s%s%s, no ./ulx.ini, no " ULX_CONFIG_DIR
        "ulx.ini\n",
        env ? "names \"" : "is not set",
        env ? env : "",
        env ? "\", which does not exist" : "");
    return EXIT_FAILED;
}

static int hasSoundDevice(void) {
    return fileExists("/dev/dsp") || fileExists("/dev/dsp1") || fileExists("/dev/dsp2") ||
           getenv("ULX_AUDIO_EMULATION") != NULL;
}

/* One line: the step, then the library's message, or what this program
 * finds itself (cause, or its own guess when that is null) where the
 * library has only its general one. */
/* The library's message, in UTF-8. */
static void libraryMessage(const Speaker *s, char *message, size_t size) {
    union { /* one unit more than the library fills: always ended */
        char bytes[ULX_ERROR_MESSAGE_SIZE * 2 + 2];
        UInt16 units[ULX_ERROR_MESSAGE_SIZE + 1];
    } buffer;
    memset(&buffer, 0, sizeof buffer);
    ulxErrorMessage(s->h, &buffer);
    instanceText(s, &buffer, message, size);
}

static const char *badModule(const char *section, char *out, size_t room);

static int failBecause(const Speaker *s, const char *step, const char *cause) {
    char message[ULX_ERROR_MESSAGE_SIZE * 3];
    char module[1400];
    const char *ini = configFile();
    libraryMessage(s, message, sizeof message);
    if (message[0] != 0 && strcmp(message, "System resources are low.") != 0)
        fprintf(stderr, "ulxspeak: %s: %s\n", step, message);
    else if (!s->file && !hasSoundDevice())
        fprintf(
            stderr,
            "ulxspeak: %s: there is no sound device (/dev/dsp, /dev/dsp1 or /dev/dsp2): write "
            "a file with -o FILE, or set ULX_AUDIO_EMULATION=speed=100 for an emulated device\n",
            step);
    else if (cause)
        fprintf(stderr, "ulxspeak: %s: %s\n", step, cause);
    else if (!s->h && badModule(s->languageName, module, sizeof module))
        fprintf(stderr, "ulxspeak: %s: %s\n", step, module);
    else
        fprintf(stderr,
                "ulxspeak: %s: the engine or romanizer of language %s that %s names "
                "could not be loaded: a module file is damaged, or built for another "
                "system\n",
                step,
                s->languageName,
                ini ? ini : "ulx.ini");
    return EXIT_FAILED;
}

static int fail(const Speaker *s, const char *step) {
    return failBecause(s, step, NULL);
}

/* ---- the options ---- */

static int number(const char *text, long *out) {
    char *end = NULL;
    errno = 0;
    *out = strtol(text, &end, 10);
    return text[0] != 0 && *end == 0 && errno == 0;
}

static int parse(int argc, char **argv, Options *o) {
    int i, texts = 1;
    memset(o, 0, sizeof *o);
    o->words = (char **)calloc((size_t)argc + 1, sizeof(char *));
    if (!o->words) return usage("out of memory", NULL);
    for (i = 1; i < argc; ++i) {
        const char *a = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : NULL;
        long *target = NULL;
        int *flag = NULL;
        if (!texts || a[0] != '-' || a[1] == 0) {
            o->words[o->wordCount++] = argv[i];
            continue;
        }
        if (strcmp(a, "--") == 0) {
            texts = 0;
            continue;
        }
        if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
            fputs(kUsage, stdout);
            return -1;
        }
        if (strcmp(a, "--version") == 0) {
            char version[64];
            ulxVersion(version);
            printf("ulxspeak (libulx %s)\n", version);
            return -1;
        }
        if (strcmp(a, "-x") == 0) {
            o->phonemes = 1;
            continue;
        }
        if (strcmp(a, "--voices") == 0) {
            o->listVoices = 1;
            continue;
        }
        if (strcmp(a, "-o") && strcmp(a, "-f") && strcmp(a, "-l") && strcmp(a, "-v") &&
            strcmp(a, "-r") && strcmp(a, "-p") && strcmp(a, "-a") && strcmp(a, "--sample-rate"))
            return usage("unknown option", a);
        if (!value) return usage("a value is missing after", a);
        ++i;
        if (strcmp(a, "-o") == 0)
            o->file = value;
        else if (strcmp(a, "-f") == 0)
            o->input = value;
        else if (strcmp(a, "-l") == 0)
            o->language = value;
        else if (strcmp(a, "-v") == 0)
            o->voice = value;
        else if (strcmp(a, "-r") == 0)
            target = &o->rate, flag = &o->hasRate;
        else if (strcmp(a, "-p") == 0)
            target = &o->pitch, flag = &o->hasPitch;
        else if (strcmp(a, "-a") == 0)
            target = &o->volume, flag = &o->hasVolume;
        else
            target = &o->sampleRate;
        if (target && !number(value, target)) return usage("not a number", value);
        if (flag) *flag = 1;
    }
    if (o->sampleRate && o->sampleRate != 8000 && o->sampleRate != 11025 && o->sampleRate != 22050)
        return usage("the sample rate is 8000, 11025 or 22050", NULL);
    if (o->input && o->wordCount > 0)
        return usage("give the text either as arguments or with -f", NULL);
    if (o->file) {
        static const char *const kTypes[] = {"wav", "au", "snd", "ral", "rau"};
        const char *dot = strrchr(o->file, '.');
        size_t k;
        int known = 0;
        for (k = 0; k < sizeof kTypes / sizeof kTypes[0]; ++k)
            if (dot && strchr(dot, '/') == NULL && strcasecmp(dot + 1, kTypes[k]) == 0) known = 1;
        if (!known) {
            fprintf(stderr,
                    "ulxspeak: %s: the extension gives the sound file's type: wav, au, "
                    "snd, ral or rau\n",
                    o->file);
            return EXIT_USAGE;
        }
        if (o->sampleRate == 22050 && strcasecmp(dot + 1, "wav") != 0) {
            fprintf(stderr,
                    "ulxspeak: %s: %s files hold 8000 or 11025 samples per second, not "
                    "22050 (a wav file holds 22050)\n",
                    o->file,
                    dot + 1);
            return EXIT_USAGE;
        }
    }
    return 0;
}

/* "6.0", "6.0.8", "zh", "pinyin" as a packed value; the code set is 8
 * when left out. */
static int parseLanguage(const char *text, ULXLanguageDialect *out) {
    unsigned language = 0, dialect = 0, codeSet = 8;
    char rest = 0;
    int n;
    if (strcmp(text, "zh") == 0) text = "6.0.8";
    if (strcmp(text, "pinyin") == 0) text = "6.0.1";
    n = sscanf(text, "%u.%u.%u%c", &language, &dialect, &codeSet, &rest);
    if (n < 2 || n > 3 || language > 255 || dialect > 255 || codeSet > 255) return 0;
    if (n == 2 && sscanf(text, "%u.%u%c", &language, &dialect, &rest) == 3) return 0;
    *out = (ULXLanguageDialect)(language << 16 | codeSet << 8 | dialect);
    return 1;
}

static int readSome(FILE *f, Bytes *b, size_t most);

/* The largest configuration file the diagnosis reads. */
#define MAX_INI_BYTES (16L << 20)

/* The file ini whole into b, as the library reads it: only a regular
 * file (opened without waiting, so that a FIFO cannot hang), and no more
 * than MAX_INI_BYTES. 0 with the reason in why. */
static int readIni(const char *ini, Bytes *b, char *why, size_t room) {
    struct stat st;
    FILE *f;
    int fd = open(ini, O_RDONLY | O_NONBLOCK);
    int ok;
    if (fd < 0 || fstat(fd, &st) != 0) {
        snprintf(why, room, "cannot be read: %s", strerror(errno));
        if (fd >= 0) close(fd);
        return 0;
    }
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
        snprintf(why,
                 room,
                 "cannot be read: %s",
                 S_ISDIR(st.st_mode) ? strerror(EISDIR) : "it is not a regular file");
        close(fd);
        return 0;
    }
    if (st.st_size > MAX_INI_BYTES) {
        snprintf(why,
                 room,
                 "cannot be read: it holds %lld bytes, more than a configuration file "
                 "(%ld)",
                 (long long)st.st_size,
                 MAX_INI_BYTES);
        close(fd);
        return 0;
    }
    f = fdopen(fd, "rb");
    if (!f) {
        snprintf(why, room, "cannot be read: %s", strerror(errno));
        close(fd);
        return 0;
    }
    ok = readSome(f, b, (size_t)MAX_INI_BYTES + 1);
    if (ok && (ferror(f) || b->size > (size_t)MAX_INI_BYTES)) {
        snprintf(why,
                 room,
                 "cannot be read: %s",
                 ferror(f) ? strerror(errno) : "it grew while it was read");
        free(b->data);
        ok = 0;
    } else if (!ok) {
        snprintf(why, room, "cannot be read: %s", strerror(ENOMEM));
    }
    fclose(f);
    return ok;
}

/* What keeps the library from finding a language in the file ini. */
static int noLanguage(const char *ini) {
    Bytes b;
    char why[512];
    if (!readIni(ini, &b, why, sizeof why)) {
        fprintf(stderr, "ulxspeak: starting: %s %s\n", ini, why);
        return EXIT_FAILED;
    }
    if (iniWhyNoLanguage(b.data, b.size, why, sizeof why))
        fprintf(stderr, "ulxspeak: starting: %s configures no language: %s\n", ini, why);
    else
        fprintf(stderr, "ulxspeak: starting: %s configures no language\n", ini);
    free(b.data);
    return EXIT_FAILED;
}

/* The lines of the language's section that the library refuses or
 * misreads (a voice out of its range, a section cut short): one line
 * naming the file and the line, exit 1. */
static int badSection(const char *section) {
    Bytes b;
    char why[512];
    const char *ini = configFile();
    int line;
    if (!ini || !readIni(ini, &b, why, sizeof why)) return 0; /* the library read it */
    line = iniBadLine(b.data, b.size, section, why, sizeof why);
    if (line == 0) {
        /* Not an error, but not what a user who left them out expects. */
        char value[64], key[24];
        int k, voices = 0;
        for (k = 1; k <= 8 && !voices; ++k) {
            snprintf(key, sizeof key, "Voice%d", k);
            voices = iniKeyLine(b.data, b.size, section, key, value, sizeof value) != 0;
        }
        if (!voices)
            fprintf(stderr,
                    "ulxspeak: warning: %s: section [%s] has no Voice1 to Voice8 lines: its "
                    "voices are the library's built-in ones, not the standard voices (they speak "
                    "more slowly)\n",
                    ini,
                    section);
    }
    free(b.data);
    if (line == 0) return 0;
    fprintf(stderr, "ulxspeak: starting: %s: %s\n", ini, why);
    return EXIT_FAILED;
}

/* Whether the shared library file f is shorter than its own headers say
 * (the section headers lie at its end): a file cut short. */
static int cutShort(FILE *f) {
    unsigned char h[64];
    unsigned long long table = 0, entry, count, size;
    int k, wide;
    if (fseek(f, 0, SEEK_SET) != 0 || fread(h, 1, sizeof h, f) < 52 || h[5] != 1) return 0;
    wide = h[4] == 2;
    for (k = wide ? 7 : 3; k >= 0; --k) table = table << 8 | h[(wide ? 0x28 : 0x20) + k];
    entry = (unsigned long long)(h[wide ? 0x3A : 0x2E] | h[wide ? 0x3B : 0x2F] << 8);
    count = (unsigned long long)(h[wide ? 0x3C : 0x30] | h[wide ? 0x3D : 0x31] << 8);
    if (fseek(f, 0, SEEK_END) != 0) return 0;
    size = (unsigned long long)ftell(f);
    return table + entry * count > size;
}

/* What is wrong with the modules of the language's section: no engine
 * named, a file that is missing, no module at all or cut short. Null when
 * the files look whole. */
static const char *badModule(const char *section, char *out, size_t room) {
    static const char *const kKeys[] = {"Path", "Path_Rom"};
    static const char *const kWhat[] = {"engine", "romanizer"};
    Bytes b;
    char why[512];
    const char *ini = configFile();
    const char *found = NULL;
    size_t k;
    if (!ini || !readIni(ini, &b, why, sizeof why)) return NULL;
    for (k = 0; k < 2 && !found; ++k) {
        char path[1024];
        unsigned char head[4] = {0, 0, 0, 0};
        struct stat st;
        int line = iniKeyLine(b.data, b.size, section, kKeys[k], path, sizeof path);
        const char *damage = NULL;
        FILE *f;
        if (line == 0) {
            if (k == 0)
                snprintf(
                    out, room, "%s: section [%s] names no engine (no Path= line)", ini, section);
            found = k == 0 ? out : NULL;
            continue;
        }
        /* Looked at before it is opened: a FIFO would wait for a writer. */
        if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
            snprintf(out,
                     room,
                     "%s: line %d, \"%s=%.200s\", the %s: not a regular file",
                     ini,
                     line,
                     kKeys[k],
                     path,
                     kWhat[k]);
            found = out;
            continue;
        }
        f = fopen(path, "rb");
        if (!f)
            damage = strerror(errno);
        else if (fread(head, 1, 4, f) != 4 || memcmp(head, "\177ELF", 4) != 0)
            damage = "it is damaged: no module (no shared library)";
        else if (cutShort(f))
            damage = "it is damaged: cut short";
        if (f) fclose(f);
        if (damage) {
            snprintf(out,
                     room,
                     "%s: line %d, \"%s=%.200s\", the %s: %s",
                     ini,
                     line,
                     kKeys[k],
                     path,
                     kWhat[k],
                     damage);
            found = out;
        }
    }
    free(b.data);
    return found;
}

/* The language to start: -l, checked against the configured ones, or
 * the first of them in code set 8. */
static int chooseLanguage(const Options *o, ULXLanguageDialect *language, char *name, size_t room) {
    ULXLanguageDialect list[MAX_LANGUAGES];
    int count = MAX_LANGUAGES, k;
    if (ulxGetAvailableLanguages(list, &count) != 0) count = 0;
    if (count == 0) {
        const char *ini = configFile();
        if (!ini) return noConfiguration();
        return noLanguage(ini);
    }
    if (!o->language) {
        *language = list[0] | 8u << 8;
    } else if (!parseLanguage(o->language, language)) {
        return usage("not a language (language.dialect[.code set], zh or pinyin)", o->language);
    }
    snprintf(name, room, "%u.%u", (unsigned)(*language >> 16 & 0xff), (unsigned)(*language & 0xff));
    for (k = 0; k < count; ++k)
        if (list[k] == (*language & 0xff00ffu)) return badSection(name);
    fprintf(stderr,
            "ulxspeak: language %s is not configured in %s; configured:",
            name,
            configFile() ? configFile() : "ulx.ini");
    for (k = 0; k < count; ++k)
        fprintf(stderr, " %u.%u", (unsigned)(list[k] >> 16 & 0xff), (unsigned)(list[k] & 0xff));
    fputc('\n', stderr);
    return EXIT_FAILED;
}

/* ---- input ---- */

/* f whole into b, or its first most bytes and one more, which tells
 * that there is more. */
static int readSome(FILE *f, Bytes *b, size_t most) {
    size_t room = 4096;
    b->size = 0;
    b->data = (char *)malloc(room);
    if (!b->data) return 0;
    for (;;) {
        size_t want = room - b->size - 1;
        size_t got;
        if (want > most - b->size) want = most - b->size;
        got = want ? fread(b->data + b->size, 1, want, f) : 0;
        b->size += got;
        if (got == 0) break;
        if (b->size + 1 == room) {
            char *more = (char *)realloc(b->data, room * 2);
            if (!more) {
                free(b->data);
                return 0;
            }
            b->data = more;
            room *= 2;
        }
    }
    b->data[b->size] = 0;
    return 1;
}

/* f whole into b; a read that fails (a folder, an input error) is named
 * with source, not taken for the end of the text. */
static int readAll(FILE *f, Bytes *b, const char *source) {
    if (!readSome(f, b, (size_t)-1)) {
        fprintf(stderr, "ulxspeak: %s: out of memory\n", source);
        return 0;
    }
    if (ferror(f)) {
        fprintf(stderr, "ulxspeak: %s: %s\n", source, strerror(errno));
        free(b->data);
        b->data = NULL;
        return 0;
    }
    return 1;
}

/* The text's bytes as they come: the arguments joined by blanks, the file
 * of -f, or standard input; where in *source. */
static int readBytes(const Options *o, Bytes *b, const char **source) {
    if (o->wordCount > 0) {
        size_t length = 1;
        int k;
        *source = "the text";
        for (k = 0; k < o->wordCount; ++k) length += strlen(o->words[k]) + 1;
        b->data = (char *)malloc(length);
        if (!b->data) return 0;
        b->data[0] = 0;
        for (k = 0; k < o->wordCount; ++k) {
            if (k > 0) strcat(b->data, " ");
            strcat(b->data, o->words[k]);
        }
        b->size = strlen(b->data);
        return 1;
    }
    if (o->input && strcmp(o->input, "-") != 0) {
        FILE *f = fopen(o->input, "rb");
        int ok;
        *source = o->input;
        if (!f) {
            fprintf(stderr, "ulxspeak: %s: %s\n", o->input, strerror(errno));
            return 0;
        }
        ok = readAll(f, b, o->input);
        fclose(f);
        return ok;
    }
    *source = "standard input";
    return readAll(stdin, b, *source);
}

/* One warning line: how many of what, where the first is, how it is read. */
static void warnOf(const char *source, size_t count, const char *what, size_t first,
                   const char *readAs) {
    fprintf(stderr,
            "ulxspeak: warning: %s: %lu %s (the first at byte %lu), read as %s\n",
            source,
            (unsigned long)count,
            what,
            (unsigned long)first,
            readAs);
}

/* Whether text for code set 0, which takes GB18030 bytes, is not plainly
 * Unicode: UTF-16 or marked UTF-8 is refused with the option that reads
 * it, UTF-8 with more than ASCII in it gets a warning (GB18030 text seldom
 * forms UTF-8 throughout). */
static int plainGb18030(const Bytes *b, const char *source, const char *languageName) {
    TextCheck check;
    char *utf8 = textToUtf8(b->data, b->size, &check);
    size_t k;
    int high = 0;
    free(utf8);
    for (k = 0; k < b->size && !high; ++k) high = (unsigned char)b->data[k] >= 0x80;
    if (check.form == TEXT_UTF16LE || check.form == TEXT_UTF16BE || check.mark) {
        fprintf(stderr,
                "ulxspeak: %s: the text is %s%s, and code set 0 takes GB18030: -l %s reads it\n",
                source,
                textFormName(check.form),
                check.mark ? " with a byte-order mark" : "",
                languageName);
        return 0;
    }
    if (check.form == TEXT_UTF8 && check.invalid == 0 && high)
        fprintf(stderr,
                "ulxspeak: warning: %s: the text reads as UTF-8, and code set 0 takes it as "
                "GB18030: -l %s reads UTF-8\n",
                source,
                languageName);
    return 1;
}

/* Annotated pinyin (code set 1) is ASCII with tone numbers: ü (as the
 * demo and many users write it) becomes v in place (lü4 is lv4); a vowel
 * with a tone mark, precomposed or followed by a combining mark, and any
 * other character outside ASCII (Chinese characters among them) would be
 * read as letters or byte names: said with what reads it, and 0. */
static int pinyinText(Bytes *b, const char *source) {
    /* a e i o u ü with the four marks, capitals too, in UTF-8 */
    static const char *const kMarked[] = {
        "ā", "á", "ǎ", "à", "ē", "é", "ě", "è", "ī", "í", "ǐ", "ì", "ō", "ó", "ǒ", "ò", "ū", "ú",
        "ǔ", "ù", "ǖ", "ǘ", "ǚ", "ǜ", "Ā", "Á", "Ǎ", "À", "Ē", "É", "Ě", "È", "Ī", "Í", "Ǐ", "Ì",
        "Ō", "Ó", "Ǒ", "Ò", "Ū", "Ú", "Ǔ", "Ù", "Ǖ", "Ǘ", "Ǚ", "Ǜ", "ń", "ň", "ǹ", "ḿ"};
    size_t i, k, out = 0;
    for (i = 0; i < b->size;) {
        const unsigned char c = (unsigned char)b->data[i];
        const unsigned char next = i + 1 < b->size ? (unsigned char)b->data[i + 1] : 0;
        const char *marked = NULL;
        if (c < 0x80) {
            b->data[out++] = b->data[i++];
            continue;
        }
        if (c == 0xC3 && (next == 0xBC || next == 0x9C)) { /* ü, Ü */
            b->data[out++] = next == 0xBC ? 'v' : 'V';
            i += 2;
            continue;
        }
        for (k = 0; k < sizeof kMarked / sizeof kMarked[0] && !marked; ++k) {
            size_t n = strlen(kMarked[k]);
            if (i + n <= b->size && memcmp(b->data + i, kMarked[k], n) == 0) marked = kMarked[k];
        }
        /* Combining grave, acute, macron, diaeresis and caron after a letter. */
        if (!marked && c == 0xCC &&
            (next == 0x80 || next == 0x81 || next == 0x84 || next == 0x88 || next == 0x8C))
            marked = "a combining tone mark";
        if (marked) {
            fprintf(stderr,
                    "ulxspeak: %s: \"%s\" (at byte %lu): annotated pinyin takes tone numbers "
                    "after the syllable, such as \"ni3 hao3.\" for \"n\xc7\x90 h\xc7\x8eo.\" "
                    "(lv4 or l\xc3\xbc"
                    "4 for l\xc7\x9c)\n",
                    source,
                    marked,
                    (unsigned long)i);
        } else {
            fprintf(stderr,
                    "ulxspeak: %s: a character outside ASCII (at byte %lu): annotated pinyin "
                    "is letters and tone numbers; Chinese characters are read with -l zh\n",
                    source,
                    (unsigned long)i);
        }
        return 0;
    }
    b->size = out;
    b->data[out] = 0;
    return 1;
}

/* Whether a Chinese text (not -l pinyin) holds pinyin with tone marks,
 * which the engine reads as English letters: a warning with what reads
 * it. */
static void warnOfMarkedPinyin(const char *text, const char *source) {
    static const char *const kMarked[] = {"ā", "á", "ǎ", "à", "ē", "é", "ě",        "è",       "ī",
                                          "í", "ǐ", "ì", "ō", "ó", "ǒ", "ò",        "ū",       "ú",
                                          "ǔ", "ù", "ǖ", "ǘ", "ǚ", "ǜ", "\xcc\x84", "\xcc\x8c"};
    const char *first = NULL;
    size_t k;
    for (k = 0; k < sizeof kMarked / sizeof kMarked[0]; ++k) {
        const char *at = strstr(text, kMarked[k]);
        if (at && (!first || at < first)) first = at;
    }
    if (first)
        fprintf(stderr,
                "ulxspeak: warning: %s: pinyin with tone marks (at byte %lu) is read as "
                "English letters: -l pinyin reads pinyin with tone numbers (ni3 hao3.)\n",
                source,
                (unsigned long)(first - text));
}

/* The text for an instance of the given code set: UTF-8 for the UCS-2
 * code sets (a byte-order mark dropped, UTF-16 converted, GB18030
 * refused with the option that reads it), the bytes as they are for the
 * others. A NUL never ends the text early: it is read as a blank. */
static char *readText(const Options *o, int codeSet, const char *languageName) {
    Bytes b;
    const char *source = NULL;
    TextCheck check;
    char *text = NULL;
    int ucs = codeSet >= 8 && codeSet <= 10;
    if (!readBytes(o, &b, &source)) return NULL;
    if (codeSet == 0 && !plainGb18030(&b, source, languageName)) {
        free(b.data);
        return NULL;
    }
    if (codeSet == 1 && !pinyinText(&b, source)) {
        free(b.data);
        return NULL;
    }
    if (!ucs) {
        size_t k;
        memset(&check, 0, sizeof check);
        for (k = 0; k < b.size; ++k)
            if (b.data[k] == 0) {
                if (check.nuls++ == 0) check.firstNul = k;
                b.data[k] = ' ';
            }
        text = b.data;
    } else {
        text = textToUtf8(b.data, b.size, &check);
        free(b.data);
        if (!text) {
            if (check.form == TEXT_GB18030)
                fprintf(stderr,
                        "ulxspeak: %s: the text is GB18030, not UTF-8: -l %s.0 reads it\n",
                        source,
                        languageName);
            return NULL;
        }
        if (check.invalid > 0) {
            char what[64];
            snprintf(what,
                     sizeof what,
                     "%s%s not %s",
                     check.form == TEXT_UTF8 ? "byte" : "unit",
                     check.invalid == 1 ? " is" : "s are",
                     textFormName(check.form));
            warnOf(source, check.invalid, what, check.firstInvalid, "U+FFFD");
        }
        if (check.cut)
            fprintf(stderr,
                    "ulxspeak: warning: %s: the text ends inside a character (its last, at byte "
                    "%lu, is cut short), read as U+FFFD\n",
                    source,
                    (unsigned long)check.cutAt);
        warnOfMarkedPinyin(text, source);
    }
    if (check.nuls > 0)
        warnOf(source,
               check.nuls,
               check.nuls == 1 ? "NUL character" : "NUL characters",
               check.firstNul,
               check.nuls == 1 ? "a blank" : "blanks");
    return text;
}

/* ---- speaking ---- */

/* A string for the instance: UCS-2 units or the bytes themselves. */
static int withText(const Speaker *s, const char *text, ULXBoolean (*use)(ULXHand, const void *)) {
    if (s->ucs) {
        UInt16 *units = ucs2FromUtf8(text);
        int ok = units && use(s->h, units);
        free(units);
        return ok;
    }
    return use(s->h, text) != 0;
}

static ULXBoolean addText(ULXHand h, const void *text) {
    return ulxAddText(h, text);
}

static ULXBoolean setOutputFile(ULXHand h, const void *name) {
    return ulxSetOutputFilename(h, name);
}

static int voiceName(const Speaker *s, int voice, char *out, size_t room) {
    union { /* one unit more than the library fills: always ended */
        char bytes[ULX_VOICE_NAME_SIZE * 2 + 2];
        UInt16 units[ULX_VOICE_NAME_SIZE + 1];
    } name;
    memset(&name, 0, sizeof name);
    if (!ulxGetVoiceName(s->h, voice, &name)) return 0;
    instanceText(s, &name, out, room);
    return 1;
}

static int chooseVoice(const Speaker *s, const char *voice) {
    long n = 0;
    char name[ULX_VOICE_NAME_SIZE * 3];
    if (!number(voice, &n)) {
        for (n = 1; n <= 8; ++n)
            if (voiceName(s, (int)n, name, sizeof name) && strcmp(name, voice) == 0) break;
        if (n > 8) {
            fprintf(stderr,
                    "ulxspeak: voice \"%s\" is not a standard voice: see ulxspeak --voices\n",
                    voice);
            return EXIT_FAILED;
        }
    }
    if (n < 1 || n > 8 || !ulxCopyVoice(s->h, (int)n, 0)) {
        fprintf(stderr, "ulxspeak: voice %s: the standard voices are 1 to 8\n", voice);
        return EXIT_FAILED;
    }
    return 0;
}

/* Speed and pitch in real-world units; the volume on the voices' own
 * scale (its real-world units are a linear gain of 1 to 65535). */
static int setVoiceParam(const Speaker *s, ULXVoiceParam param, long value, const char *what) {
    char step[64];
    ulxSetParam(s->h, ulxRealWorldUnits, param == ulxVolume ? 0 : 1);
    if (value >= -2147483647L && value <= 2147483647L &&
        ulxSetVoiceParam(s->h, 0, param, (int)value) >= 0)
        return 0;
    snprintf(step, sizeof step, "%s %ld", what, value);
    return failBecause(s, step, "the value is out of range");
}

/* Read with its text kept; the user learns what the markup lost, with
 * phoneme text as with sound. */
static void warnOfMarkup(const Speaker *s) {
    if (ulxProgStatus(s->h) & ULX_MARKUPERROR) {
        char message[ULX_ERROR_MESSAGE_SIZE * 3];
        libraryMessage(s, message, sizeof message);
        fprintf(stderr, "ulxspeak: warning: %s\n", message);
    }
}

/* Phoneme text from the library: written out as it comes. */
typedef struct Phonemes {
    const Speaker *speaker;
    void *buffer;
} Phonemes;

static int32_t phonemeCallback(ULXHand h, int32_t message, intptr_t param, void *data) {
    Phonemes *p = (Phonemes *)data;
    (void)h;
    if (message == ulxPhonemeMessage && param > 0) {
        if (p->speaker->ucs)
            ucs2PutUtf8(stdout, (const UInt16 *)p->buffer, (long)param);
        else
            fwrite(p->buffer, 1, (size_t)param, stdout);
    }
    return ulxProcessed;
}

#define PHONEME_BUFFER_UNITS 4096

static int writePhonemes(const Speaker *s, const char *text) {
    static UInt16 buffer[PHONEME_BUFFER_UNITS];
    static short samples[1024];
    Phonemes p;
    p.speaker = s;
    p.buffer = buffer;
    ulxRegisterCallback(s->h, phonemeCallback, &p);
    /* No sound is made: the output a buffer, so that no device is needed
     * before or after. */
    if (!ulxSetOutputBuffer(s->h, (int)(sizeof samples / sizeof samples[0]), samples) ||
        ulxSetParam(s->h, ulxSynthMode, 1) < 0 || !withText(s, text, addText) ||
        !ulxGeneratePhonemes(s->h, s->ucs ? PHONEME_BUFFER_UNITS : (int)sizeof buffer, buffer))
        return fail(s, "phonemes");
    fputc('\n', stdout);
    warnOfMarkup(s);
    return 0;
}

/* Whether the file system of path has no room left (a write of the sound
 * failed for it, which the library reports as an audio error). */
static int diskFull(const char *path) {
    struct statvfs fs;
    return statvfs(path, &fs) == 0 && fs.f_bavail == 0;
}

static int speak(const Options *o, Speaker *s, const char *text) {
    static const int kRateCodes[3][2] = {{8000, 0}, {11025, 1}, {22050, 2}};
    int k, status;
    if (o->listVoices) {
        char name[ULX_VOICE_NAME_SIZE * 3];
        for (k = 1; k <= 8; ++k)
            if (voiceName(s, k, name, sizeof name)) printf("%d %s\n", k, name);
        return 0;
    }
    for (k = 0; k < 3; ++k)
        if (o->sampleRate == kRateCodes[k][0] &&
            ulxSetParam(s->h, ulxSampleRate, kRateCodes[k][1]) < 0)
            return fail(s, "sample rate");
    if (o->voice && (status = chooseVoice(s, o->voice)) != 0) return status;
    if (o->hasRate && (status = setVoiceParam(s, ulxSpeed, o->rate, "speed")) != 0) return status;
    if (o->hasPitch && (status = setVoiceParam(s, ulxPitchBaseline, o->pitch, "pitch")) != 0)
        return status;
    if (o->hasVolume && (status = setVoiceParam(s, ulxVolume, o->volume, "volume")) != 0)
        return status;
    if (o->phonemes) return writePhonemes(s, text);
    if (s->file && !withText(s, s->file, setOutputFile)) return fail(s, s->file);
    if (!withText(s, text, addText) || !ulxSynthesize(s->h) || !ulxSynchronize(s->h) ||
        (ulxProgStatus(s->h) & (ULX_SYSTEMERROR | ULX_NORESOURCES | ULX_ENGINEERROR |
                                ULX_AUDIOERROR | ULX_PARAMETERERROR | ULX_ROMANIZERERROR)))
        return s->file && diskFull(s->file) ? failBecause(s, o->file, strerror(ENOSPC))
                                            : fail(s, "speaking");
    warnOfMarkup(s);
    return 0;
}

/* Whether -o names a FIFO or a device (not through a link): the library
 * writes a sound file by seeking back to its header, so the sound is made
 * in a scratch folder and then written into it whole, in order; the FIFO
 * stays where it was. */
static int specialFile(const char *file) {
    struct stat st;
    return lstat(file, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

/* The sound for -o FILE is made in a new file beside it (created here, so
 * that no link planted at either name is written through), renamed over
 * FILE once whole: a link at FILE is replaced, what it names untouched.
 * The name, of FILE's extension (the library picks the type by it), in
 * path; 0 with the reason on standard error. */
static int newFileBeside(const char *file, char *path, size_t room) {
    const char *slash = strrchr(file, '/');
    const int dir = slash ? (int)(slash - file) + 1 : 0;
    const char *ext = strrchr(file, '.');
    int k, fd = -1;
    for (k = 0; k < 100 && fd < 0; ++k) {
        if (snprintf(path, room, "%.*s.ulxspeak-%ld-%d%s", dir, file, (long)getpid(), k, ext) >=
            (int)room) {
            errno = ENAMETOOLONG;
            break;
        }
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        fprintf(stderr, "ulxspeak: %s: %s\n", file, strerror(errno));
        return 0;
    }
    close(fd);
    return 1;
}

static int fileSize(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 ? (int)(st.st_size > 0) : -1;
}

/* The scratch folder (dir, at least 64 bytes) and the sound file in it, of
 * the extension of file. 0 with the reason on standard error. */
static int scratchFile(const char *file, char *dir, size_t dirRoom, char *path, size_t room) {
    const char *tmp = getenv("TMPDIR");
    snprintf(dir, dirRoom, "%s/ulxspeak.XXXXXX", tmp && tmp[0] ? tmp : "/tmp");
    if (!mkdtemp(dir)) {
        fprintf(
            stderr, "ulxspeak: %s: no scratch folder for the sound: %s\n", file, strerror(errno));
        return 0;
    }
    snprintf(path, room, "%s/sound%s", dir, strrchr(file, '.'));
    return 1;
}

/* The sound made in path, written into file (a FIFO waits for its reader). */
static int copyInto(const char *path, const char *file) {
    char block[65536];
    size_t n;
    int ok = 1;
    FILE *in = fopen(path, "rb");
    /* Never through a link: the name was looked at as no link. */
    int fd = in ? open(file, O_WRONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    FILE *out = fd >= 0 ? fdopen(fd, "wb") : NULL;
    if (fd >= 0 && !out) close(fd);
    if (!in || !out) {
        fprintf(stderr, "ulxspeak: %s: %s\n", in ? file : path, strerror(errno));
        if (in) fclose(in);
        return EXIT_FAILED;
    }
    while (ok && (n = fread(block, 1, sizeof block, in)) > 0) ok = fwrite(block, 1, n, out) == n;
    if (fclose(out) != 0 || ferror(in)) ok = 0;
    if (!ok) fprintf(stderr, "ulxspeak: %s: %s\n", file, strerror(errno));
    fclose(in);
    return ok ? 0 : EXIT_FAILED;
}

static void put32(unsigned char *p, unsigned long v, int bigEndian) {
    int k;
    for (k = 0; k < 4; ++k) p[bigEndian ? 3 - k : k] = (unsigned char)(v >> 8 * k);
}

/* A text that makes no sound leaves no file behind: an empty one of the
 * type asked for stands in, as the library would have begun it (wav:
 * 16-bit linear; au and snd: mu-law; ral and rau: no header at all). */
static int writeEmptyFile(const Options *o, const char *file) {
    const char *type = strrchr(file, '.') + 1;
    unsigned long rate = o->sampleRate == 8000 ? 8000 : o->sampleRate == 22050 ? 22050 : 11025;
    unsigned char header[44];
    size_t size = 0;
    FILE *f;
    memset(header, 0, sizeof header);
    if (strcasecmp(type, "wav") == 0) {
        memcpy(header, "RIFF", 4);
        put32(header + 4, 36, 0);
        memcpy(header + 8, "WAVEfmt ", 8);
        put32(header + 16, 16, 0);
        put32(header + 20, 1 | 1ul << 16, 0); /* PCM, one channel */
        put32(header + 24, rate, 0);
        put32(header + 28, rate * 2, 0);
        put32(header + 32, 2 | 16ul << 16, 0); /* two bytes a frame, 16 bits */
        memcpy(header + 36, "data", 4);
        size = 44;
    } else if (strcasecmp(type, "au") == 0 || strcasecmp(type, "snd") == 0) {
        memcpy(header, ".snd", 4);
        put32(header + 4, 24, 1);
        put32(header + 12, 1, 1); /* mu-law */
        put32(header + 16, rate == 22050 ? 8000 : rate, 1);
        put32(header + 20, 1, 1);
        size = 24;
    }
    f = fopen(file, "wb");
    if (!f || fwrite(header, 1, size, f) != size) {
        fprintf(stderr, "ulxspeak: %s: %s\n", file, strerror(errno));
        if (f) fclose(f);
        return EXIT_FAILED;
    }
    return fclose(f) == 0 ? 0 : EXIT_FAILED;
}

int main(int argc, char **argv) {
    Options o;
    Speaker s;
    ULXLanguageDialect language = 0;
    char *text = NULL;
    char scratchDir[1024], scratch[1100];
    int status = parse(argc, argv, &o);
    if (status != 0) {
        free(o.words);
        return status < 0 ? 0 : status;
    }
    memset(&s, 0, sizeof s);
    s.file = o.file;
    scratchDir[0] = 0;
    if (o.file && !o.phonemes && !o.listVoices) {
        if (specialFile(o.file)) {
            if (!scratchFile(o.file, scratchDir, sizeof scratchDir, scratch, sizeof scratch)) {
                free(o.words);
                return EXIT_FAILED;
            }
            signal(SIGPIPE, SIG_IGN); /* a reader that goes away is an error */
        } else if (!newFileBeside(o.file, scratch, sizeof scratch)) {
            free(o.words);
            return EXIT_FAILED;
        }
        s.file = scratch;
    }
    status = chooseLanguage(&o, &language, s.languageName, sizeof s.languageName);
    if (status != 0) goto done;
    text = o.listVoices ? NULL : readText(&o, (int)(language >> 8 & 0xff), s.languageName);
    if (!o.listVoices && !text) {
        status = EXIT_FAILED;
        goto done;
    }
    s.h = ulxNewEx(language);
    if (!s.h) {
        status = fail(&s, "starting");
    } else {
        unsigned codeSet = (unsigned)ulxGetParam(s.h, ulxLanguageDialect) >> 8 & 0xff;
        s.ucs = codeSet >= 8 && codeSet <= 10;
        status = speak(&o, &s, text ? text : "");
        /* Closes the output: the sound file is complete. */
        ulxDelete(s.h);
        if (status == 0 && s.file == scratch && fileSize(scratch) <= 0)
            status = writeEmptyFile(&o, scratch);
        if (status == 0 && s.file == scratch) {
            if (scratchDir[0])
                status = copyInto(scratch, o.file);
            else if (rename(scratch, o.file) != 0) {
                fprintf(stderr, "ulxspeak: %s: %s\n", o.file, strerror(errno));
                status = EXIT_FAILED;
            }
        }
    }
done:
    if (s.file == scratch) {
        remove(scratch);
        if (scratchDir[0]) rmdir(scratchDir);
    }
    free(text);
    free(o.words);
    return status;
}
