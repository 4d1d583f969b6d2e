// Code pages: stepping through multibyte text character by character, and
// the UCS-2 <-> GB18030 converter.
#ifndef ROM_CODEPAGE_H
#define ROM_CODEPAGE_H

#include <stddef.h>

// Selects a code page of the built-in table (1252, 18030, 950): 0, or -1
// with the selection unchanged. The selection is process-wide.
int setmcp(int codePage);
// The current code page, 1252 when none is selected.
int getmcp();
// Byte length of the character at p in the current code page: 1, 2 or 4.
// In GB18030 a lead byte followed by a byte that is no trail is one byte,
// so a stray lead byte never swallows a line feed or a separator.
int mclen(const char *p);
int mstrlen(const char *s);
// First character of s equal to code (its bytes packed big-endian), or null.
char *mstrchr(char *s, unsigned int code);
// First character start in s at which pattern's bytes follow, or null.
char *mstrstr(char *s, const char *pattern);

// Converts between UCS-2 and GB18030. The result buffers are reused: a
// result stays valid until the next conversion in the same direction.
// Not thread-safe.
class UnicodeConverter {
public:
    UnicodeConverter();
    ~UnicodeConverter();

    // 0 (null text: *out null), or 32 when the buffer cannot be allocated
    // (*out untouched). The third argument is not used.
    int UCS2ToMBCS(const unsigned short *text, char **out, int unused);
    int MBCSToUCS2(const char *text, unsigned short **out);

private:
    UnicodeConverter(const UnicodeConverter &) = delete;
    UnicodeConverter &operator=(const UnicodeConverter &) = delete;

    char *m_mb;
    int m_mbCapacity;  // bytes
    unsigned short *m_wide;
    int m_wideCapacity;  // 16-bit units
};

#endif
