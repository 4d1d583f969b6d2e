/* A C host: loads the engine module and drives its object through the
 * virtual slots by number, as a host without C++ sees them. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Opens the module named on the command line, gets an object from it and calls its methods through
   slot numbers and hand-written function types. Reference counts are checked first, then the error
   state around start and flush, closing, release and finally registration. The order matters, as
   later checks expect the counts and state left by earlier ones. An Obj is taken to begin with the
   pointer to its slot table. CHECK prints and counts a failure without stopping, and the exit code
   tells whether there was one. */
typedef struct Obj {
    void **slots;
} Obj;
typedef int (*GetObjectFn)(unsigned long id, Obj **out);
/* The object is passed explicitly as the first argument, as C has no implicit one. */
typedef int (*Query)(Obj *, unsigned long, void **);
typedef int (*Call0)(Obj *);
typedef int (*Call1)(Obj *, int);
typedef int (*CallText)(Obj *, const char *);
typedef int (*CallErr)(Obj *, int *, int *);
typedef int (*CallRead)(Obj *, char *, int, int *);
typedef int (*RegFn)(const char *, const char *);

/* Positions in the object's table: a virtual method inserted or moved in the engine shifts them.
   SLOT_COUNT is one past the highest number used. */
enum {
    QUERY = 0,
    ADDREF = 1,
    RELEASE = 2,
    START = 3,
    PROCESS_SENTENCES = 5,
    GET_LAST_ERROR = 7,
    READ_PHONEMES = 9,
    FLUSH = 11,
    CLOSE = 26,
    READ_CON_SPRS = 41,
    SLOT_COUNT = 42
};

static int failures = 0;
#define CHECK(cond)                                                    \
    do {                                                               \
        if (!(cond)) {                                                 \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
            failures++;                                                \
        }                                                              \
    } while (0)

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    void *lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    GetObjectFn getObject = (GetObjectFn)dlsym(lib, "getObject");
    CHECK(getObject != NULL);
    /* CHECK does not leave main, so the null pointer needs its own exit before the calls. */
    if (!getObject) return 1;
    /* A non-null start value shows that getObject itself writes NULL when it refuses an id. */
    Obj *o = (Obj *)1;
    CHECK(getObject(0, &o) == 0 && o == NULL);
    o = (Obj *)1;
    CHECK(getObject(7, &o) == 0 && o == NULL);
    CHECK(getObject(2, &o) == 1 && o != NULL);
    for (int i = 0; i < SLOT_COUNT; i++) CHECK(o->slots[i] != NULL);

    void *same = NULL, *none = (void *)1;
    CHECK(((Query)o->slots[QUERY])(o, 1, &same) == 1 && same == o);
    CHECK(((Query)o->slots[QUERY])(o, 3, &none) == 0 && none == NULL);
    /* getObject gave one reference and the successful query a second, so this answers 3 and the
       release 2. The two left are given back at the end. */
    CHECK(((Call0)o->slots[ADDREF])(o) == 3);
    CHECK(((Call0)o->slots[RELEASE])(o) == 2);

    /* Without a start procedure in the module's table, start fails and
     * latches. */
    int s = -1, e = -1;
    if (((Call0)o->slots[START])(o) == 1) {
        CHECK(((CallErr)o->slots[GET_LAST_ERROR])(o, &s, &e) == 1);
        /* flush answers the engine (the start's code stays); aborted, the
         * object answers success; flush(0) restarts and clears the latch. */
        CHECK(((Call1)o->slots[FLUSH])(o, 1) == 1);
        CHECK(((CallText)o->slots[PROCESS_SENTENCES])(o, "a\n") == 0);
        CHECK(((CallErr)o->slots[GET_LAST_ERROR])(o, &s, &e) == 0);
        ((Call1)o->slots[FLUSH])(o, 0);
        CHECK(((CallErr)o->slots[GET_LAST_ERROR])(o, &s, &e) == -3 && s == 0 && e == 0);
        /* With a room of 0 neither read may write, not even a closing zero; the first '#' has to
           survive both calls. */
        char buf[4] = "###";
        int n = -1;
        CHECK(((CallRead)o->slots[READ_CON_SPRS])(o, buf, 0, &n) == 1); /* the -3 stays */
        CHECK(((CallRead)o->slots[READ_PHONEMES])(o, buf, 0, &n) == 1); /* latched */
        CHECK(buf[0] == '#');
    }
    CHECK(((Call0)o->slots[CLOSE])(o) == 0);
    /* Two references are still held, so the closed object can be called; it now answers 1 to text. */
    CHECK(((CallText)o->slots[PROCESS_SENTENCES])(o, "a\n") == 1);
    CHECK(((Call0)o->slots[RELEASE])(o) == 1);
    CHECK(((Call0)o->slots[RELEASE])(o) == 0);

    /* Registration writes the module's section into the given directory. */
    RegFn unixReg = (RegFn)dlsym(lib, "UnixReg");
    CHECK(unixReg != NULL);
    /* An array and not a pointer to a literal, since mkdtemp writes the final name into it. */
    char dir[] = "/tmp/ulx_hostreg_XXXXXX";
    if (unixReg && mkdtemp(dir)) {
        CHECK(unixReg(argv[1], dir) == 0);
        char name[64], text[1024] = "";
        snprintf(name, sizeof name, "%s/ulx.ini", dir);
        FILE *f = fopen(name, "r");
        CHECK(f != NULL);
        if (f) {
            /* fread's count is the index of the closing zero; reading one byte less than the array
               holds leaves room for it. */
            text[fread(text, 1, sizeof text - 1, f)] = 0;
            fclose(f);
        }
        /* Equality with text demands the section at the very start of the file. The newlines
           around the voice line below make it match as a whole line. */
        CHECK(strstr(text, "[6.0]\n") == text);
        CHECK(strstr(text, "\nVoice4=0 86 56 47 0 0 50 93\n") != NULL);
        /* The file goes first, as remove fails on a directory that is not empty. */
        remove(name);
        remove(dir);
    }
    /* Unloaded only after the last release, because the object's methods are code inside the
       module. */
    dlclose(lib);
    return failures ? 1 : 0;
}
