/* Why a configuration file gives no language: the mistakes that hide a
 * language's section from the library's reader, said in one line. */
#ifndef ULX_EXAMPLES_INICHECK_H
#define ULX_EXAMPLES_INICHECK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The reason for the file's text[0..size) into out (one line, no line
 * end, cut to room), such as: line 1, "[6.0] ", has blanks in or around
 * the header. Returns 1 when it found one, 0 when the file holds a
 * language section as the reader reads it (out then says which). */
int iniWhyNoLanguage(const char *text, size_t size, char *out, size_t room);

/* The first line of the file's text[0..size) that the library refuses or
 * misreads in the language section named section (such as "6.0"): a
 * voice whose value does not begin with eight numbers within their
 * ranges (a dataset's library version and path may follow), a section
 * that ends the file without a line feed (which hides all of it). Returns
 * the line's number with the reason in out (as above), 0 when none. */
int iniBadLine(const char *text, size_t size, const char *section, char *out, size_t room);

/* The line of the first non-empty entry key in that section, its value
 * into value (cut to room); 0 when there is none. */
int iniKeyLine(const char *text, size_t size, const char *section, const char *key, char *value,
               size_t room);

#ifdef __cplusplus
}
#endif

#endif
