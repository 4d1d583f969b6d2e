/* Runs one ulx case in a process of its own (the standard voice tables
 * are read when libulx loads, so a test that needs another ulx.ini runs
 * this with its own ULXINI) and prints name=value lines. */
#include <stdio.h>
#include <string.h>

#include <ulx.h>

int main(int argc, char **argv) {
    const char *what = argc > 1 ? argv[1] : "";
    if (strcmp(what, "newex0") == 0 || strcmp(what, "new") == 0) {
        ULXHand h = strcmp(what, "new") == 0 ? ulxNew() : ulxNewEx(0);
        printf("created=%d\n", h != NULL_ULX_HAND);
        if (h) {
            printf("language=%#x\n", (unsigned)ulxGetParam(h, ulxLanguageDialect));
            ulxDelete(h);
        }
        return 0;
    }
    if (strcmp(what, "new2") == 0) {
        ULXhand h = NULL;
        printf("result=%d\n", (int)ulxNew2(&h, 0));
        if (h) ulxDelete2(h);
        return 0;
    }
    if (strcmp(what, "defaultlanguage") == 0) {
        printf("language=%#x\n", (unsigned)ulxGetDefaultParam(ulxLanguageDialect));
        return 0;
    }
    fprintf(stderr, "unknown case %s\n", what);
    return 2;
}
