// The escaped form of a document: pure 7-bit text in which every byte of a
// multi-byte UTF-8 character is written BEL, its decimal value, BEL, so
// that the tokenizer and the element handlers can work byte by byte.
// Numeric character references are resolved here; one that names an ASCII
// character other than a letter, a digit or white space is written as an
// escape too, so that it stays text to the tokenizer (a reference never
// opens a tag, closes a value or ends a comment) and becomes its
// character when the escapes are restored.
#ifndef SSMLCORE_SSMLESCAPE_H
#define SSMLCORE_SSMLESCAPE_H

#include <stddef.h>

#include <ssmlcore/ssmlrepair.h>

// The escape delimiter.
constexpr char kSSMLEscape = '\a';

// Results of the conversions.
enum {
    kEscapeDone = 0,
    kEscapeIllFormed = -1,  // something was dropped (see Mbcs2Sbcs); the rest converted
    kEscapeHeldBel = -2     // no longer returned: a BEL is dropped like an ill-formed byte
};

// Length of the UTF-8 character whose lead byte p points to: 1, 2, 3 or
// 4, or -1 for a byte that cannot start one.
int getCharByteCount(const unsigned char *p);

// Room the escaped form of a text of length bytes may take, terminator
// included (5 bytes for every input byte, plus 1); 0 when that overflows.
size_t SSMLEscapedSize(size_t length);

// Writes the escaped form of input into escaped (SSMLEscapedSize of the
// input's length) and its length, terminator not counted, into *length.
// A reference is "&#" or "&#x", digits of that base and ";"; one naming a
// control (other than tab, line feed, carriage return), a surrogate,
// U+FFFE, U+FFFF or nothing beyond U+10FFFF is dropped, every other "&"
// is copied as written. A byte that cannot start a character, a sequence
// that is ill formed or a surrogate, and a BEL (the escapes' delimiter)
// become the empty escape (two BELs), which restores to nothing but keeps
// the text on either side apart: the text goes on after them. Returns kEscapeDone, or
// kEscapeIllFormed when anything was dropped; each drop is noted in
// repairs (when given) at its input position. A null input gives the empty
// text. With escaped null nothing is written: *length is the room the
// escaped form needs (less its NUL), and the result the same as with a
// buffer.
int Mbcs2Sbcs(const char *input, char *escaped, size_t *length, SSMLRepairs *repairs = nullptr);

// The position in input of the byte whose escaped form stands at
// escapedOffset of the escaped text (the input's length past its end).
size_t SSMLInputOffset(const char *input, size_t escapedOffset);

// Turns every escape of escaped back into its byte (the empty one into
// nothing), writing at most
// strlen(escaped) + 1 bytes into output, and the result's length into
// *length. Returns 0, or -1 when an escape is cut, holds anything but a
// value of 1 to 255 written without leading zeros, or the bytes restored
// are not well-formed UTF-8 (output is then unspecified). A null escaped
// text gives 0 and leaves output untouched.
int Sbcs2Mbcs(const char *escaped, char *output, size_t *length);

// Whether length bytes are well-formed UTF-8 without surrogates.
bool SSMLValidUTF8(const char *text, size_t length);

#endif
