/* A program outside the tree that speaks a Chinese sentence through an
 * installed libulx and the modules registered in the ulx.ini that ULXINI
 * names: speak FILE.wav */
#include <stdio.h>
#include <string.h>

#include <ulx.h>

/* Language 6.0 in code set 8: text and file name are UCS-2. */
#define CHINESE_UCS2 ((ULXLanguageDialect)(6 << 16 | 8 << 8 | 0))

static int fail(ULXHand h, const char *what) {
    char message[ULX_ERROR_MESSAGE_SIZE * 2];
    memset(message, 0, sizeof message);
    ulxErrorMessage(h, message);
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
    /* The test's paths are ASCII. */
    for (i = 0; i <= n; ++i) name[i] = (unsigned char)argv[1][i];
    h = ulxNewEx(CHINESE_UCS2);
    if (!h) return fail(NULL_ULX_HAND, "cannot start the speech system");
    if (!ulxSetOutputFilename(h, name)) status = fail(h, argv[1]);
    if (!status && (!ulxAddText(h, sentence) || !ulxSynthesize(h) || !ulxSynchronize(h)))
        status = fail(h, "speaking");
    /* A concatenative library that is not installed only sets its bit. */
    if (!status && (ulxProgStatus(h) & ~ULX_CANNOTLOADMODULE) != 0) status = fail(h, "speaking");
    ulxDelete(h);
    return status;
}
