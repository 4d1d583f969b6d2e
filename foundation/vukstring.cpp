/*
 * Supplies C-style helpers for text, file names, paths, error messages and traced allocation. The
 * file searches build candidate paths on the heap and hand the answer to copyPath, which writes
 * into a caller's array of PATH_MAX bytes or refuses. The extension functions instead take a limit
 * n, share appendBounded and need n + 1 bytes for the result. vukStrDup and vukCurrentDir return
 * heap memory that the caller releases with free.
 */
#include <vukdev/vukstring.h>

#include <ctype.h>
#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------- strings

int vukStrCaseCmp(const char *a, const char *b) {
    // A null pointer sorts before a string, even an empty one, and two nulls are equal.
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    // Characters compare as unsigned bytes, as the C library's version does.
    for (;; ++a, ++b) {
        // tolower is defined only for unsigned char values and EOF, so a plain char that is
        // negative must be converted first. Byte 0xE4 thus counts as 228 and sorts after "a",
        // which is 97.
        int ca = tolower(static_cast<unsigned char>(*a));
        int cb = tolower(static_cast<unsigned char>(*b));
        // These end tests are what stops the loop when the strings agree so far: "abc" against
        // "ABCD" runs out at the fourth step and gives -1.
        if (*a == '\0') return *b == '\0' ? 0 : -1;
        if (*b == '\0') return 1;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

char *vukStrDup(const char *s) {
    if (s == nullptr) return nullptr;
    size_t n = strlen(s) + 1;
    char *copy = static_cast<char *>(malloc(n));
    if (copy != nullptr) memcpy(copy, s, n);
    return copy;
}

// C linkage gives this definition the standard symbol, so callers bound to it get exactly -1, 0 or
// 1, not just a sign.
extern "C" int strcasecmp(const char *a, const char *b) noexcept {
    return vukStrCaseCmp(a, b);
}

extern "C" char *strdup(const char *s) noexcept {
    return vukStrDup(s);
}

// Returns 1 when the whole text is a decimal number, else 0. White space may follow the minus sign
// or the digits, or lead an unsigned number: " 7 " gives 7 and "-  12" gives -12, but "  -12"
// fails because a minus is looked for only at the very start. Use *value only after a result of 1;
// "12a" has already stored 12 when it is refused.
int atoiOK(const char *text, int *value) {
    if (text == nullptr || value == nullptr) return 0;
    const char *p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (!isdigit(static_cast<unsigned char>(*p))) return 0;
    long long v = 0;
    while (isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p - '0');
        // Testing after each digit keeps v small enough that the next multiplication by ten cannot
        // overflow. The limit applies to the magnitude, so -2147483648 is refused as well.
        if (v > 2147483647LL) return 0;
        *value = static_cast<int>(v);
        ++p;
    }
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p != '\0') return 0;
    *value = static_cast<int>(negative ? -v : v);
    return 1;
}

// Unescapes in place and returns the number of characters written, or -1 with the text untouched
// when it is null or lacks the required opening quote. The write position never overtakes the read
// position, since each character produced uses up at least one read. An octal escape can produce a
// zero byte, so the count, not strlen, gives the length.
int cleanLiteral(char *text, char openQuote, char endChar) {
    if (text == nullptr) return -1;
    const char *src = text;
    if (openQuote != '\0') {
        if (*src != openQuote) return -1;
        ++src;
    }
    char *dst = text;
    int produced = 0;
    // An escaped end character does not stop the loop, because the body consumes it together with
    // its backslash. With endChar zero only the end of the text stops it.
    while (*src != '\0' && *src != endChar) {
        char c = *src++;
        if (c == '\\') {
            if (*src == '\0') break;
            char e = *src++;
            switch (e) {
            case 'b':
                c = 8;
                break;
            case 'f':
                c = 12;
                break;
            case 'n':
                c = 10;
                break;
            case 'r':
                c = 13;
                break;
            case 't':
                c = 9;
                break;
            default:
                if (e >= '0' && e <= '7') {
                    int v = e - '0';
                    // At most two more octal digits follow the first: for \1012 v goes 1, 8, 65,
                    // giving "A", and the 2 stays an ordinary character.
                    for (int i = 0; i < 2 && *src >= '0' && *src <= '7'; ++i)
                        v = v * 8 + (*src++ - '0');
                    c = static_cast<char>(v & 0xFF);
                } else {
                    // Other characters stand for themselves, which is how an escaped quote or
                    // backslash gets through.
                    c = e;
                }
                break;
            }
        }
        *dst++ = c;
        ++produced;
    }
    *dst = '\0';
    return produced;
}

// Needs room for n + 1 bytes in dst, because n counts characters without the terminator.
char *strncpyWithEllipsis(char *dst, const char *src, unsigned n) {
    if (dst == nullptr) return nullptr;
    if (src == nullptr) {
        dst[0] = '\0';
        return dst;
    }
    size_t limit = n;
    // Looking one character past the limit is enough to tell a text that just fits from one that
    // is cut, without scanning a long source to its end.
    size_t len = strnlen(src, limit + 1);
    size_t k = len < limit ? len : limit;
    memcpy(dst, src, k);
    dst[k] = '\0';
    // The dots replace the last three copied characters: "abcdefgh" with n = 6 becomes "abc...".
    // With fewer than three characters there is room for dots alone, so n = 2 gives "..".
    if (len > limit)
        for (size_t i = k >= 3 ? k - 3 : 0; i < k; ++i) dst[i] = '.';
    return dst;
}

// ------------------------------------------------------------- file names

namespace {

// Copies text into a PATH_MAX array; 0 (nothing written) when it would not
// fit.
int copyPath(char *out, const char *text, size_t len) {
    // The longest text accepted is PATH_MAX - 1 characters, which leaves one byte for the
    // terminator.
    if (len >= PATH_MAX) return 0;
    memcpy(out, text, len);
    out[len] = '\0';
    return 1;
}

// malloc'd "dir/name"; null when out of memory.
char *joinPath(const char *dir, size_t dirLen, const char *name) {
    size_t nameLen = strlen(name);
    char *p = static_cast<char *>(malloc(dirLen + nameLen + 2));
    if (p == nullptr) return nullptr;
    memcpy(p, dir, dirLen);
    p[dirLen] = '/';
    memcpy(p + dirLen + 1, name, nameLen + 1);
    return p;
}

}  // namespace

// Doubles the buffer from 256 bytes until the directory name fits. The caller frees the result;
// null means failure.
char *vukCurrentDir() {
    size_t size = 256;
    for (;;) {
        char *buf = static_cast<char *>(malloc(size));
        if (buf == nullptr) return nullptr;
        if (getcwd(buf, size) != nullptr) return buf;
        // Saved before free, which may change errno.
        int err = errno;
        free(buf);
        // Only ERANGE means the buffer was too small; other errors would recur at any size. The
        // size test keeps the doubling from wrapping round.
        if (err != ERANGE || size > (SIZE_MAX / 2)) return nullptr;
        size *= 2;
    }
}

int fileExists(const char *name) {
    struct stat st;
    return name != nullptr && name[0] != '\0' && stat(name, &st) == 0;
}

// Tries the name as given first, then the PATH entries in order, and checks existence only, not
// permission to execute. Pass null for found to ask only whether the file exists; on a result of 0
// found is left unchanged.
int fileFindInPath(const char *name, char *found) {
    if (name == nullptr || name[0] == '\0') return 0;
    if (fileExists(name)) return found == nullptr || copyPath(found, name, strlen(name));
    const char *env = getenv("PATH");
    if (env == nullptr || env[0] == '\0') return 0;
    // Private copy, split without hidden state so that concurrent callers
    // and the caller's own strtok loop are not disturbed.
    char *path = vukStrDup(env);
    if (path == nullptr) return 0;
    int result = 0;
    const char *p = path;
    while (*p != '\0' && result == 0) {
        size_t len = strcspn(p, ":");
        // Empty entries are skipped; the current directory was already covered by trying the name
        // as given.
        if (len > 0) {
            char *candidate = joinPath(p, len, name);
            if (candidate == nullptr) break;
            // A match too long for found does not end the search, so a later entry can still
            // succeed.
            if (fileExists(candidate) &&
                (found == nullptr || copyPath(found, candidate, strlen(candidate))))
                result = 1;
            free(candidate);
        }
        p += len;
        if (*p == ':') ++p;
    }
    free(path);
    return result;
}

// A prog that contains a slash is split without checking that it exists; a bare name is looked up
// through fileFindInPath.
int fileFindProgDir(char *prog, char *dir) {
    if (prog == nullptr || prog[0] == '\0' || dir == nullptr) return 0;
    const char *source = prog;
    char *found = nullptr;
    if (strchr(prog, '/') == nullptr) {
        found = static_cast<char *>(malloc(PATH_MAX));
        if (found == nullptr || !fileFindInPath(prog, found)) {
            free(found);
            return 0;
        }
        source = found;
    }
    const char *slash = strrchr(source, '/');
    int ok;
    if (slash == nullptr)
        ok = copyPath(dir, ".", 1);  // found in the current directory
    else if (slash == source)
        ok = copyPath(dir, "/", 1);  // a program in the root directory
    else
        ok = copyPath(dir, source, static_cast<size_t>(slash - source));
    // source may point into found, so this must wait until dir has been filled.
    free(found);
    return ok;
}

const char *stripPath(const char *name) {
    if (name == nullptr) return nullptr;
    const char *slash = strrchr(name, '/');
    return slash != nullptr ? slash + 1 : name;
}

// dir is emptied before name is read, so the two must not share storage. Both "c.wav" and "/c.wav"
// give the empty string, unlike fileFindProgDir, which reports "/" for the latter.
void stripFileName(const char *name, char *dir) {
    if (dir == nullptr) return;
    dir[0] = '\0';
    if (name == nullptr) return;
    const char *slash = strrchr(name, '/');
    if (slash != nullptr) copyPath(dir, name, static_cast<size_t>(slash - name));
}

// The extension begins after the first dot, so "a.b.c" has "b.c" and not "c". A null ext means the
// empty one, which matches both "abc" and "a.".
int hasExtension(const char *name, const char *ext) {
    if (name == nullptr) return 0;
    const char *dot = strchr(name, '.');
    if (dot == nullptr) return ext == nullptr || ext[0] == '\0';
    return strcmp(dot + 1, ext != nullptr ? ext : "") == 0;
}

namespace {

// Writes up to n characters of text at out[k..]; returns the new k.
size_t appendBounded(char *out, size_t k, size_t n, const char *text, size_t len) {
    size_t room = n > k ? n - k : 0;
    if (len > room) len = room;
    memcpy(out + k, text, len);
    return k + len;
}

// The dot counts towards n: "abc" with n = 5 and "wav" becomes "abc.w", and with n = 3 not even
// the dot is added.
size_t appendExtension(char *out, size_t k, size_t n, const char *ext) {
    if (k < n && ext != nullptr && ext[0] != '\0') {
        out[k++] = '.';
        k = appendBounded(out, k, n, ext, strlen(ext));
    }
    return k;
}

}  // namespace

char *changeExtension(const char *name, char *out, int n, const char *ext) {
    if (out == nullptr) return nullptr;
    size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    size_t k = 0;
    if (name != nullptr) {
        k = appendBounded(out, 0, limit, name, strcspn(name, "."));
        k = appendExtension(out, k, limit, ext);
    }
    out[k] = '\0';
    return out;
}

char *changeMatchingExt(const char *name, const char *oldExt, char *out, int n,
                        const char *newExt) {
    if (out == nullptr) return nullptr;
    // A name without the old extension keeps what it has and gains the new one: "x.snd" with "raw"
    // and "wav" gives "x.snd.wav".
    if (name != nullptr && hasExtension(name, oldExt)) return changeExtension(name, out, n, newExt);
    size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    size_t k = 0;
    if (name != nullptr) {
        k = appendBounded(out, 0, limit, name, strlen(name));
        k = appendExtension(out, k, limit, newExt);
    }
    out[k] = '\0';
    return out;
}

char *bareFilename(const char *name, char *out, int n) {
    if (out == nullptr) return nullptr;
    size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    size_t k = 0;
    if (name != nullptr) {
        // The directory goes first so that a dot in it cannot end the name: "dir.d/file" gives
        // "file".
        const char *base = stripPath(name);
        k = appendBounded(out, 0, limit, base, strcspn(base, "."));
    }
    out[k] = '\0';
    return out;
}

time_t filenameModTime(const char *name) {
    struct stat st;
    if (name == nullptr || stat(name, &st) != 0) return 0;
    return st.st_mtime;
}

time_t fileModTime(FILE *file) {
    struct stat st;
    if (file == nullptr || fstat(fileno(file), &st) != 0) return 0;
    return st.st_mtime;
}

// ------------------------------------------------------------------ paths

int isAbsPath(const char *path) {
    return path != nullptr && path[0] == '/';
}

// Cuts the last component off in place and returns where its slash stood, or null with dir
// unchanged when there is none. "/usr/local" becomes "/usr", then the empty string.
char *doCD(char *dir) {
    if (dir == nullptr) return nullptr;
    char *slash = strrchr(dir, '/');
    if (slash != nullptr) *slash = '\0';
    return slash;
}

// A relative path must begin with an ASCII letter or a dot, else the result is null. Dot steps are
// resolved only at the front; those further in are copied as they stand. out is written only on
// success.
char *rel2AbsPath(const char *path, char *out) {
    if (path == nullptr || out == nullptr) return nullptr;
    if (path[0] == '/') return copyPath(out, path, strlen(path)) ? out : nullptr;
    char c = path[0];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != '.') return nullptr;

    char *base = vukCurrentDir();
    if (base == nullptr) return nullptr;
    // The base never ends in "/": the root directory is the empty string.
    size_t baseLen = strlen(base);
    while (baseLen > 0 && base[baseLen - 1] == '/') base[--baseLen] = '\0';

    const char *rest = path;
    if (!letter) {
        // Leading "." and ".." steps; the first segment that is anything
        // else (a name, even one that begins with dots) is the rest.
        const char *p = path;
        // Stays null when the path holds nothing but dot steps, and the result is then the
        // directory itself.
        rest = nullptr;
        for (;;) {
            const char *seg = p;
            while (*p == '.') ++p;
            if (*p != '/' && *p != '\0') {
                rest = seg;
                break;
            }
            size_t dots = static_cast<size_t>(p - seg);
            if (dots > 2) {
                rest = seg;
                break;
            }
            // At the root the base is empty, so doCD finds no slash and further ".." steps change
            // nothing.
            if (dots == 2) doCD(base);
            while (*p == '/') ++p;
            if (*p == '\0') break;
        }
        baseLen = strlen(base);
    }

    char *result = out;
    if (rest == nullptr) {
        if (baseLen == 0)
            result = copyPath(out, "/", 1) ? out : nullptr;
        else
            result = copyPath(out, base, baseLen) ? out : nullptr;
    } else {
        size_t restLen = strlen(rest);
        // The sum counts base, slash and rest; it must stay below PATH_MAX to leave room for the
        // terminator.
        if (baseLen + 1 + restLen >= PATH_MAX) {
            result = nullptr;
        } else {
            memcpy(out, base, baseLen);
            out[baseLen] = '/';
            memcpy(out + baseLen + 1, rest, restLen + 1);
        }
    }
    free(base);
    return result;
}

// -------------------------------------------------------- error callbacks

int errorIgnore(...) {
    return 0;
}

// Prints the title, the formatted message and a closing full stop, so a format should not end with
// its own. A null or empty title drops the prefix.
int errorStd(int owner, const char *title, const char *format, ...) {
    (void)owner;
    if (title != nullptr && title[0] != '\0') fprintf(stderr, "%s: ", title);
    if (format != nullptr) {
        va_list ap;
        va_start(ap, format);
        vfprintf(stderr, format, ap);
        va_end(ap);
    }
    fputs(".\n", stderr);
    return 0;
}

// ---------------------------------------------------- allocation wrappers

namespace {

// Receives the allocation trace; deliberately prints nothing.
__attribute__((format(printf, 1, 2))) void debugPrint(const char *format, ...) {
    (void)format;
}

unsigned long addressOf(const void *p) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

void *vukmalloc(size_t size, const char *file, int line) {
    void *p = malloc(size);
    debugPrint("malloc(%u) at %s line %i returns %lu",
               static_cast<unsigned>(size),
               file,
               line,
               addressOf(p));
    return p;
}

void *vukcalloc(size_t count, size_t size, const char *file, int line) {
    void *p = calloc(count, size);
    debugPrint("calloc(%u, %u) at %s line %i returns %lu",
               static_cast<unsigned>(count),
               static_cast<unsigned>(size),
               file,
               line,
               addressOf(p));
    return p;
}

// When realloc fails for a nonzero size, old stays allocated, so the caller must keep it until the
// result has been checked.
void *vukrealloc(void *old, size_t size, const char *file, int line) {
    void *p = realloc(old, size);
    debugPrint("realloc(%lu, %u) at %s line %i returns %lu",
               addressOf(old),
               static_cast<unsigned>(size),
               file,
               line,
               addressOf(p));
    return p;
}

void vukfree(void *p, const char *file, int line) {
    if (p == nullptr) {
        // Reported only; a library never terminates its process.
        debugPrint("Attempt to free(NULL) at %s line %i; terminating", file, line);
        return;
    }
    debugPrint("free(%lu) at %s line %i", addressOf(p), file, line);
    free(p);
}
