/* Runs one ulx case in a process of its own (a test that needs another
 * ulx.ini runs this with its own ULXINI) and prints name=value lines. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <ulx.h>

/* apichild_work.cpp: the bytes the configuration lookups scanned. */
unsigned long apiChildIniBytesSearched(void);

/* The first argument picks the case, and each case returns on its own. No argument counts as the
   empty name, and a case that needs a second argument but lacks it falls through to the
   unknown-case message and status 2 as well. */
int main(int argc, char **argv) {
    const char *what = argc > 1 ? argv[1] : "";
    if (strcmp(what, "voices") == 0) {
        /* With a second argument the program names its ini itself before
         * its first instance. */
        ULXHand h;
        int v, p;
        /* Has to come before ulxNew: the voice tables are filled once per process from the ini
           located at the first need, so a later change of ULXINI would not reach them. */
        if (argc > 2) setenv("ULXINI", argv[2], 1);
        h = ulxNew();
        printf("created=%d\n", h != NULL_ULX_HAND);
        if (!h) return 0;
        /* Voices count from 1 and parameters from 0, which gives 64 lines, voice1.0 to voice8.7. */
        for (v = 1; v <= 8; ++v)
            for (p = 0; p < 8; ++p) printf("voice%d.%d=%d\n", v, p, ulxGetVoiceParam(h, v, (ULXVoiceParam)p));
        printf("progstatus=%d\n", ulxProgStatus(h));
        /* Read after the 64 lookups above, so that what they cost is in the number. */
        printf("inibytes=%lu\n", apiChildIniBytesSearched());
        ulxDelete(h);
        return 0;
    }
    if (strcmp(what, "newex0") == 0 || strcmp(what, "new") == 0) {
        ULXHand h = strcmp(what, "new") == 0 ? ulxNew() : ulxNewEx(0);
        printf("created=%d\n", h != NULL_ULX_HAND);
        if (h) {
            /* The # flag puts 0x before any value but zero: 0x60000 prints as such, zero as a bare
               0. */
            printf("language=%#x\n", (unsigned)ulxGetParam(h, ulxLanguageDialect));
            ulxDelete(h);
        }
        return 0;
    }
    if (strcmp(what, "new2") == 0) {
        /* Starts as null so that the test before ulxDelete2 holds even if the call fails without
           storing a handle. */
        ULXhand h = NULL;
        printf("result=%d\n", (int)ulxNew2(&h, 0));
        if (h) ulxDelete2(h);
        return 0;
    }
    if (strcmp(what, "defaultlanguage") == 0) {
        printf("language=%#x\n", (unsigned)ulxGetDefaultParam(ulxLanguageDialect));
        return 0;
    }
    if (strcmp(what, "dictgroups") == 0 && argc > 2) {
        /* 8.0 offers volume 3 only; 1.0 volumes 0 to 2, edited and saved
         * into the file named by argv[2]. */
        ULXHand b = ulxNewEx(0x80000);
        ULXDictHand bd = b ? ulxNewDict(b) : NULL_DICT_HAND;
        int v;
        /* Both start out non-null, so the nulls that nextnull tests for further down must have
           been stored by a call. */
        const void *key = "k";
        const void *translation = "t";
        printf("b.created=%d\n", bd != NULL_DICT_HAND);
        /* One volume past the 0 to 2 of the other language is included, so the accepted and the
           refused ones show side by side, three results each. */
        for (v = 0; v <= 3; ++v) {
            printf("b.update%d=%d\n", v, (int)ulxUpdateDict(b, bd, v, "k", "v"));
            printf("b.load%d=%d\n", v, (int)ulxLoadDict(b, bd, v, "/nonexistent/f"));
            printf("b.lookupA%d=%d\n", v, (int)ulxDictLookupA(b, bd, v, "k", &translation, NULL));
        }
        /* The dictionary goes before the instance it was made with, whose handle this call still
           needs. */
        ulxDeleteDict(b, bd);
        ulxDelete(b);

        ULXHand h = ulxNewEx(0x10000);
        ULXDictHand d = h ? ulxNewDict(h) : NULL_DICT_HAND;
        printf("created=%d\n", d != NULL_DICT_HAND);
        printf("load3=%d\n", (int)ulxLoadDict(h, d, 3, "f"));
        printf("update3=%d\n", (int)ulxUpdateDict(h, d, 3, "k", "v"));
        printf("lookup3null=%d\n", ulxDictLookup(h, d, 3, "k") == NULL);
        printf("update4=%d\n", (int)ulxUpdateDict(h, d, 4, "k", "v"));
        printf("updateabc=%d\n", (int)ulxUpdateDict(h, d, 0, "abc", "xyz"));
        translation = ulxDictLookup(h, d, 0, "abc");
        printf("lookupabc=%s\n", translation ? (const char *)translation : "(null)");
        /* Saved before the removal below, while abc is still in the volume. */
        printf("save0=%d\n", (int)ulxSaveDict(h, d, 0, argv[2]));
        /* abc is the one entry this case puts into volume 0, so the walk is one step to it and a
           second step off the end. */
        printf("first=%d\n", (int)ulxDictFindFirst(h, d, 0, &key, &translation));
        printf("firstkey=%s\n", key ? (const char *)key : "(null)");
        printf("next=%d\n", (int)ulxDictFindNext(h, d, 0, &key, &translation));
        printf("nextnull=%d\n", key == NULL && translation == NULL);
        /* A null translation asks for the entry to be taken out; the lookup that follows prints 1
           once it is gone. */
        printf("remove=%d\n", (int)ulxUpdateDict(h, d, 0, "abc", NULL));
        printf("removednull=%d\n", ulxDictLookup(h, d, 0, "abc") == NULL);
        printf("setnull=%d\n", (int)ulxSetDict(h, NULL_DICT_HAND));
        ulxDeleteDict(h, d);
        ulxDelete(h);
        return 0;
    }
    if (strcmp(what, "exitlive") == 0 && argc > 2) {
        /* Returns from main while the instance speaks. */
        ULXHand h = ulxNew();
        long ms = atol(argv[2]);
        struct timespec pause;
        if (!h) return 3;
        ulxAddText(h, "abcdefghij klmnopqrst. uvwxyz abcdefghij. klmnopqrst uvwxyz.");
        ulxSynthesize(h);
        /* Split because tv_nsec has to stay below one second: 1500 ms become 1 s and 500000000 ns. */
        pause.tv_sec = ms / 1000;
        pause.tv_nsec = (ms % 1000) * 1000000L;
        nanosleep(&pause, NULL);
        /* The handle is neither synchronized nor deleted, so the process's exit handling runs with
           the instance still alive. */
        return 0;
    }
    if (strcmp(what, "textlog") == 0) {
        /* Text in manual and automatic mode, and both one-shot calls in a
         * language that has no section; then the log, one line each. */
        ULXHand h = ulxNewEx(0x60000);
        char line[1024];
        FILE *log;
        printf("created=%d\n", h != NULL_ULX_HAND);
        if (h) {
            ulxSetParam(h, ulxSynthMode, 1);
            ulxAddText(h, "queued.");
            ulxClearInput(h);
            ulxSetParam(h, ulxSynthMode, 0);
            ulxAddText(h, "sent.");
            ulxStop(h);
            ulxDelete(h);
        }
        /* Made after the instance is gone, so neither call can lean on it. */
        ulxSpeakText("x.", 0);
        ulxSpeakTextEx("x.", 0, 0x70000);
        /* Opened relative to the working directory, so the caller has to start the child where the
           log is written. Without a log the loop prints nothing and the close is skipped. */
        log = fopen("tts.log", "r");
        while (log && fgets(line, sizeof line, log)) printf("log=%s", line);
        if (log) fclose(log);
        return 0;
    }
    fprintf(stderr, "unknown case %s\n", what);
    return 2;
}
