// IPA pronunciations (UTF-8) to the engine's phonetic notation, and the
// UTF-8 conversions they and the filter's escaping use.
#ifndef SSMLCORE_IPACONV_H
#define SSMLCORE_IPACONV_H

#include <stddef.h>

// Result codes of the conversions.
enum {
    kIpaOk = 0,
    kIpaTruncated = -2,  // the input ends inside a character
    kIpaFull = -3,       // the output is full
    kIpaBadLead = -4,    // a byte that cannot start a character
    kIpaIllFormed = -5,  // an ill-formed sequence, a surrogate, or beyond U+10FFFF
    kIpaNoInput = -6
};

// Room a converter table needs in its symbol buffer: the longest symbol
// ("`p150") and its NUL.
constexpr size_t kIpaSymbolBufferSize = 6;

// One UTF-8 sequence of length 1 to 4 is well formed (lead byte, its
// length and every continuation byte; surrogates are not excluded here).
bool IsValidUTF8(const unsigned char *bytes, int length);

// Decodes length bytes into 32-bit units: one per character of the Basic
// Multilingual Plane, a UTF-16 surrogate pair per supplementary character.
// *count: in, the capacity in units; out, the units written (also on an
// error). Returns 0 or one of the codes above.
int ConvertUTF8toUCS32(const char *utf8, int length, unsigned int *units, unsigned int *count);

// Encodes count code points (up to 0x1FFFFF; larger ones as U+FFFD) without
// a terminator. *size: in, the capacity in bytes; out, the bytes written.
// Returns 0, or -3 when the next character would not fit.
int ConvertUCS32toUTF8(const unsigned int *codePoints, int count, char *utf8, unsigned int *size);

// Converter tables: set *consumedNext to 0; when (codePoint, next) is one of
// the table's pairs append its symbol and set *consumedNext to 1, else
// append the code point's own symbol. Returns 0, or -1 (nothing appended)
// for a code point the table does not know. next is -1 after the last code
// point. out must have room for kIpaSymbolBufferSize more bytes.
int UsEnIPAToSPRConverter(int codePoint, int next, char *out, int *consumedNext);
int UkEnIPAToSPRConverter(int codePoint, int next, char *out, int *consumedNext);
int FrFrIPAToSPRConverter(int codePoint, int next, char *out, int *consumedNext);
int GrGrIPAToSPRConverter(int codePoint, int next, char *out, int *consumedNext);
int JpJpIPAToSPRConverter(int codePoint, int next, char *out, int *consumedNext);
int KoKoIPAToSPRConverter(int codePoint, int next, char *out, int *consumedNext);

// The notation of one IPA word in the table that the packed language value
// (code set included) selects; code points the table does not know are
// dropped, a language without a table gives the empty notation.
// *size: in, the capacity of spr in bytes (NUL included); out, the bytes
// the notation needs, counted until that reached the capacity. Returns 0,
// -3 when the notation did not fit (spr then holds the symbols that did),
// -6 for no input, or the decoder's code (spr untouched).
int IPAToSPR(const char *ipa, int length, char *spr, unsigned int *size, int language);

#endif
