/* A program outside the tree, written from the installed ulx.h alone: it
 * speaks a Chinese sentence through libulx and the modules of the ulx.ini
 * the library finds (ULXINI, ./ulx.ini, or the installed one):
 * speak FILE.wav */
#include <stdio.h>
#include <string.h>

#include <ulx.h>

/* Language 6.0 (Mandarin) in code set 8: every string the instance takes
 * and gives is UCS-2, the file name and the messages too. */
#define CHINESE_UCS2 ((ULXLanguageDialect)(6 << 16 | 8 << 8 | 0))

/* The failures among the status bits (the others are states). */
#define FAILURES                                                                       \
    (ULX_SYSTEMERROR | ULX_NORESOURCES | ULX_ENGINEERROR | ULX_AUDIOERROR |            \
     ULX_PARAMETERERROR | ULX_REENTERED | ULX_ROMANIZERERROR)

static int fail(ULXHand h, const char *what) {
    UInt16 units[ULX_ERROR_MESSAGE_SIZE];
    char message[ULX_ERROR_MESSAGE_SIZE + 1];
    int i;
    memset(units, 0, sizeof units);
    ulxErrorMessage(h, units);
    if (h == NULL_ULX_HAND) {
        /* Without an instance the message is bytes. */
        memcpy(message, units, ULX_ERROR_MESSAGE_SIZE);
        message[ULX_ERROR_MESSAGE_SIZE] = 0;
    } else {
        /* The library's own messages are ASCII. */
        for (i = 0; i < ULX_ERROR_MESSAGE_SIZE && units[i] != 0; ++i)
            message[i] = units[i] < 0x80 ? (char)units[i] : '?';
        message[i] = 0;
    }
    fprintf(stderr, "speak: %s: %s (status 0x%x)\n", what, message, ulxProgStatus(h));
    return 1;
}

int main(int argc, char **argv) {
    /* 你好，世界。今天是2026年12月17日。 */
    static const UInt16 sentence[] = {0x4F60, 0x597D, 0xFF0C, 0x4E16, 0x754C, 0x3002, 0x4ECA,
                                      0x5929, 0x662F, '2',    '0',    '2',    '6',    0x5E74,
                                      '1',    '2',    0x6708, '1',    '7',    0x65E5, 0x3002,
                                      0};
    UInt16 name[1024];
    size_t i, n;
    ULXHand h;
    int status = 0;

    if (argc != 2 || (n = strlen(argv[1])) >= sizeof name / sizeof name[0]) {
        fprintf(stderr, "usage: speak FILE.wav\n");
        return 2;
    }
    /* The file name as UCS-2 (the test's paths are ASCII). The library
     * appends to a file that exists: the caller gives a new one. */
    for (i = 0; i <= n; ++i) name[i] = (unsigned char)argv[1][i];
    h = ulxNewEx(CHINESE_UCS2);
    if (!h) return fail(NULL_ULX_HAND, "cannot start the speech system");
    if (!ulxSetOutputFilename(h, name)) status = fail(h, argv[1]);
    if (!status && (!ulxAddText(h, sentence) || !ulxSynthesize(h) || !ulxSynchronize(h)))
        status = fail(h, "speaking");
    if (!status && (ulxProgStatus(h) & FAILURES) != 0) status = fail(h, "speaking");
    /* Completes the sound file. */
    ulxDelete(h);
    return status;
}
