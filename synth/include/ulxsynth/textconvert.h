// UTF-8 text of the SSML filter converted for the engine (Windows-1252)
// or for a romanizer (UCS-2).
#ifndef ULXSYNTH_TEXTCONVERT_H
#define ULXSYNTH_TEXTCONVERT_H

#include <stdint.h>

// Converts length bytes into out, which has room for length + 1 bytes and
// is terminated.  1 converted; 0 the text is not valid UTF-8 and out holds
// a byte-for-byte copy of it.
int utf8ToCp1252(const char *text, uint32_t length, char *out);

// Converts length bytes into out, which has room for length + 1 units and
// is terminated; one unit per character, the low 16 bits of its code
// point.  A sequence cut off by the end of the text ends the conversion.
// The number of units written.
uint32_t utf8ToUcs2(const char *text, uint32_t length, unsigned short *out);

#endif
