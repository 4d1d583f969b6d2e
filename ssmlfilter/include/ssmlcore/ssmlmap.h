// SSML attribute values and say-as texts to the engine's annotations and
// numbers. Every function is pure; every word is compared ignoring case.
// Functions that write text get the size of their output buffer (NUL
// included): a text that does not fit is not written (the buffer is left
// empty) and the function reports failure.
#ifndef SSMLCORE_SSMLMAP_H
#define SSMLCORE_SSMLMAP_H

#include <stddef.h>

// An optional sign (stored in *sign, else 0; never applied), decimal digits
// and an optional fraction that only rounds (a first fraction digit of 5 to
// 9 adds one). The value saturates at INT_MAX. *consumed: the characters
// read. Returns the value, or -1 when text starts with no number.
int getNumber(const char *text, char *sign, int *consumed);

// The longest pause a break writes, in milliseconds.
constexpr int kSSMLMaxPause = 300000;
// Break strength or time to a pause annotation; the empty text when the
// value is none of them. True when the time was longer than kSSMLMaxPause
// and the pause clipped to it.
bool mapToNUVtime(const char *value, char *out, size_t outSize);
// The phonetic notation annotation " `[ph]"; nothing without both texts.
void mapToNUVph(const char *ph, char *out, size_t outSize);
// Emphasis level; 0, or -1 for an unknown level (nothing written).
int mapToNUVlevel(const char *level, char *out, size_t outSize);

// Prosody pitch, pitch range and rate to voice annotations; 0 or -1.
int mapToNUVvukPitch(const char *value, char *out, size_t outSize);
int mapToNUVvukRange(const char *value, char *out, size_t outSize);
int mapToNUVvukSpeed(const char *value, char *out, size_t outSize);
// Prosody volume against the volume now in force; the new volume (the
// relative and percentage forms saturate to the int range), or -1.
int mapToNUVvukVolume(const char *value, char *out, size_t outSize, int current);

// Voice attributes: genders 0 male, 1 female, -1 unknown; voice numbers 1
// to 8 (the standard voices), -1 for none.
int mapToNUVgender(const char *gender);
int mapToNUVage(const char *age, int gender);
int mapToNUVvariant(const char *variant, int voice);
int mapGenderToVoice(int voice, int gender);
int getVoiceGender(int voice);

// Say-as date format to its opening annotation; 0, or -1 (out untouched).
int mapToNUVdate(const char *format, char *out, size_t outSize);
// VoiceXML date (yyyymmdd, unknown parts written with other characters)
// of length bytes: 0 with a date annotation, 1 with the month alone, -1.
int mapToNUVvxmldate(const char *text, char *out, int length, size_t outSize);

// The value of a Roman digit, or -1.
int romanval(char c);
// Say-as number text of length bytes: 1 with the digits (trimmed), 0 with
// a Roman numeral's value in decimal (saturating at INT_MAX), -1 with the
// text copied unchanged.
int mapToNUVroman(const char *text, char *out, int length, size_t outSize);

// Steps over white space at both ends of text (length bytes): returns the
// first character kept and leaves the count kept in *length; the text is
// not changed.
char *stripspaces(char *text, int *length);
const char *stripspaces(const char *text, int *length);

// xml:lang code (length bytes) to a packed language value, or 0.
int mapToNUVlang(const char *code, int length);

// length bytes of text lower-cased into out and terminated; 0, or -1 when
// out cannot hold them (out left empty).
int tolowerstr(const char *text, char *out, int length, size_t outSize);

#endif
