/* ulxspeak: speaks its arguments, or standard input, through libulx.
 *
 *   ulxspeak [-o FILE] [-r RATE] [-v VOICE] [-l LANG] [TEXT...]
 *
 * -o FILE   write the speech into a sound file (wav, au, snd, ral, rau by
 *           its extension) instead of the sound device
 * -r RATE   speaking rate in words per minute
 * -v VOICE  standard voice 1 to 8
 * -l LANG   language.dialect[.code set], for example 6.0 or 6.0.8
 *
 * Text is UTF-8; in a UCS-2 code set (8, 9, 10) it is handed on as UCS-2. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ulx.h>

static int fail(ULXHand h, const char *what) {
    char message[ULX_ERROR_MESSAGE_SIZE * 2];
    memset(message, 0, sizeof message);
    ulxErrorMessage(h, message);
    fprintf(stderr, "ulxspeak: %s: %s\n", what, message);
    return 1;
}

static int usage(void) {
    fprintf(stderr, "usage: ulxspeak [-o FILE] [-r RATE] [-v VOICE] [-l LANG] [TEXT...]\n");
    return 2;
}

/* UTF-8 to UCS-2 (characters beyond the first plane become U+FFFD). */
static UInt16 *toUcs2(const char *text) {
    size_t n = strlen(text), i = 0, o = 0;
    UInt16 *out = (UInt16 *)malloc((n + 1) * sizeof(UInt16));
    if (!out) return NULL;
    while (i < n) {
        unsigned char c = (unsigned char)text[i];
        unsigned long u = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            u = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
            u = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n) {
            u = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        out[o++] = (UInt16)u;
        i += len;
    }
    out[o] = 0;
    return out;
}

static char *readAll(FILE *f) {
    size_t size = 0, room = 4096;
    char *text = (char *)malloc(room);
    if (!text) return NULL;
    for (;;) {
        size_t got = fread(text + size, 1, room - size - 1, f);
        size += got;
        if (got == 0) break;
        if (size + 1 == room) {
            char *more = (char *)realloc(text, room * 2);
            if (!more) break;
            text = more;
            room *= 2;
        }
    }
    text[size] = 0;
    return text;
}

static int parseLanguage(const char *text, ULXLanguageDialect *out) {
    unsigned language = 0, dialect = 0, codeSet = 0;
    int n = sscanf(text, "%u.%u.%u", &language, &dialect, &codeSet);
    if (n < 2 || language > 255 || dialect > 255 || codeSet > 255) return 0;
    *out = (ULXLanguageDialect)(language << 16 | codeSet << 8 | dialect);
    return 1;
}

int main(int argc, char **argv) {
    const char *file = NULL;
    int rate = -1, voice = 0, i;
    ULXLanguageDialect language = 0;
    char *text = NULL;
    size_t length = 0;
    ULXHand h;
    int status = 0, ucs;

    for (i = 1; i < argc && argv[i][0] == '-' && argv[i][1] != 0; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 >= argc) return usage();
        if (strcmp(argv[i], "-o") == 0) {
            file = argv[++i];
        } else if (strcmp(argv[i], "-r") == 0) {
            rate = atoi(argv[++i]);
        } else if (strcmp(argv[i], "-v") == 0) {
            voice = atoi(argv[++i]);
        } else if (strcmp(argv[i], "-l") == 0) {
            if (!parseLanguage(argv[++i], &language)) return usage();
        } else {
            return usage();
        }
    }
    if (i < argc) {
        int k;
        for (k = i; k < argc; ++k) length += strlen(argv[k]) + 1;
        text = (char *)malloc(length + 1);
        if (!text) return 1;
        text[0] = 0;
        for (k = i; k < argc; ++k) {
            if (k > i) strcat(text, " ");
            strcat(text, argv[k]);
        }
    } else {
        text = readAll(stdin);
        if (!text) return 1;
    }

    h = ulxNewEx(language);
    if (!h) {
        free(text);
        return fail(NULL_ULX_HAND, "cannot start the speech system");
    }
    /* In a UCS-2 code set every string the library takes is UCS-2, the
     * file name too. */
    ucs = (ulxGetParam(h, ulxLanguageDialect) >> 8 & 0xff) >= 8 &&
          (ulxGetParam(h, ulxLanguageDialect) >> 8 & 0xff) <= 10;
    if (file) {
        UInt16 *name = ucs ? toUcs2(file) : NULL;
        if ((ucs && !name) || !ulxSetOutputFilename(h, ucs ? (const void *)name : file))
            status = fail(h, file);
        free(name);
    }
    if (!status && voice && !ulxCopyVoice(h, voice, 0)) status = fail(h, "voice");
    if (!status && rate >= 0) {
        ulxSetParam(h, ulxRealWorldUnits, 1);
        if (ulxSetVoiceParam(h, 0, ulxSpeed, rate) < 0) status = fail(h, "rate");
    }
    if (!status) {
        int ok;
        if (ucs) {
            UInt16 *units = toUcs2(text);
            ok = units && ulxAddText(h, units);
            free(units);
        } else {
            ok = ulxAddText(h, text);
        }
        if (!ok || !ulxSynthesize(h) || !ulxSynchronize(h)) status = fail(h, "speaking");
    }
    if (!status && (ulxProgStatus(h) & ~ULX_CANNOTLOADMODULE) != 0) status = fail(h, "speaking");
    /* Closes the output: the sound file is complete. */
    ulxDelete(h);
    free(text);
    return status;
}
