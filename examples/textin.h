/* What the example programs read as text: the bytes of a file, standard
 * input or the arguments, made UTF-8 where they are plainly another Unicode
 * form, and named where they are a code set that needs its own option. */
#ifndef ULX_EXAMPLES_TEXTIN_H
#define ULX_EXAMPLES_TEXTIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum TextForm {
    TEXT_UTF8,    /* UTF-8, with or without a byte-order mark */
    TEXT_UTF16LE, /* UTF-16, little-endian (mark or not) */
    TEXT_UTF16BE, /* UTF-16, big-endian */
    TEXT_GB18030  /* not UTF-8, but whole GB18030 characters throughout */
} TextForm;

typedef struct TextCheck {
    TextForm form;
    int mark;            /* it began with a byte-order mark */
    size_t invalid;      /* bytes (UTF-16: units) that are no character: U+FFFD */
    size_t firstInvalid; /* the byte offset of the first */
    size_t nuls;         /* NUL characters: read as blanks */
    size_t firstNul;
    int cut;      /* UTF-8 whose last character the end cut short: one U+FFFD */
    size_t cutAt; /* the byte offset where that character begins */
} TextCheck;

/* bytes[0..size) as NUL-terminated UTF-8 on the heap (free it): a mark
 * dropped, UTF-16 converted, what is no character U+FFFD, a NUL a blank.
 * GB18030 is only named: the result is null with form TEXT_GB18030. Null
 * otherwise only when out of memory. */
char *textToUtf8(const char *bytes, size_t size, TextCheck *check);

/* The form's name for messages: "UTF-8", "UTF-16LE", ... */
const char *textFormName(TextForm form);

#ifdef __cplusplus
}
#endif

#endif
