// String, file-name and path helpers, error callbacks and allocation
// wrappers of libvukdev.
//
// Path contract: every function here that writes a path or file name into
// a caller's array without being told its size (fileFindInPath,
// fileFindProgDir, stripFileName, rel2AbsPath) assumes that the array holds
// PATH_MAX bytes. A result that would not fit is not written: the function
// gives its failure result (0 or null), and stripFileName, which has no
// result, writes an empty string.
#ifndef VUKDEV_VUKSTRING_H
#define VUKDEV_VUKSTRING_H

#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <time.h>

#include <vukdev/vukexport.h>

// libvukdev's own case-insensitive comparison and copy. They are exported
// under the C library's names, with the C library's declarations, so that
// every file linked against libvukdev binds to them. Sanitizer runtimes
// intercept these names, so the library itself calls vukStrCaseCmp and
// vukStrDup, which the exported functions forward to.
extern "C" VUK_EXPORT int strcasecmp(const char *, const char *) noexcept;
extern "C" VUK_EXPORT char *strdup(const char *) noexcept;

// -1, 0 or 1 (never a difference): 0 when both texts end together, -1 when
// the first ends first or its first differing character (after tolower)
// is smaller, 1 otherwise. A null text sorts before any text.
VUK_EXPORT int vukStrCaseCmp(const char *a, const char *b);
// malloc copy; null for a null text or when out of memory.
VUK_EXPORT char *vukStrDup(const char *s);

// Strict decimal parse: optional "-" as the very first character, optional
// white space, digits, optional white space, end. 1 on success.
VUK_EXPORT int atoiOK(const char *text, int *value);
// Unescapes a quoted literal in place; returns the number of characters
// produced, -1 when an opening quote is required and missing.
VUK_EXPORT int cleanLiteral(char *text, char openQuote, char endChar);
// Copies at most n characters and a NUL (dst holds n + 1); a truncated
// copy ends in up to three dots. Returns dst.
VUK_EXPORT char *strncpyWithEllipsis(char *dst, const char *src, unsigned n);

// File names.
VUK_EXPORT int fileExists(const char *name);
VUK_EXPORT int fileFindInPath(const char *name, char *found);
VUK_EXPORT int fileFindProgDir(char *prog, char *dir);
VUK_EXPORT const char *stripPath(const char *name);
VUK_EXPORT void stripFileName(const char *name, char *dir);
VUK_EXPORT int hasExtension(const char *name, const char *ext);
VUK_EXPORT char *changeExtension(const char *name, char *out, int n, const char *ext);
VUK_EXPORT char *changeMatchingExt(const char *name, const char *oldExt, char *out, int n,
                                   const char *newExt);
VUK_EXPORT char *bareFilename(const char *name, char *out, int n);
VUK_EXPORT time_t filenameModTime(const char *name);
VUK_EXPORT time_t fileModTime(FILE *file);

// Paths.
// The current directory, however long, in a malloc'd string the caller
// frees; null when it cannot be determined or memory runs out.
VUK_EXPORT char *vukCurrentDir();
VUK_EXPORT int isAbsPath(const char *path);
VUK_EXPORT char *rel2AbsPath(const char *path, char *out);
// Cuts a directory string at its last "/" and returns that position; null
// (nothing cut) when the string holds no "/".
VUK_EXPORT char *doCD(char *dir);

// Error-report callbacks.
VUK_EXPORT int errorIgnore(...);
VUK_EXPORT int errorStd(int owner, const char *title, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// Allocation wrappers with the caller's source position (debugging aid).
VUK_EXPORT void *vukmalloc(size_t size, const char *file, int line);
VUK_EXPORT void *vukcalloc(size_t count, size_t size, const char *file, int line);
VUK_EXPORT void *vukrealloc(void *p, size_t size, const char *file, int line);
VUK_EXPORT void vukfree(void *p, const char *file, int line);

#endif
