// DynaBuf: growable NUL-terminated text buffer with a cursor.
#ifndef VUKDEV_DYNABUF_H
#define VUKDEV_DYNABUF_H

#include <vukdev/vukexport.h>

struct DynaBuf {
    char *text;             // always NUL-terminated at length
    unsigned int capacity;  // multiple of 16, at least length + 1
    unsigned int length;
    unsigned int cursor;  // 0 .. length
};

// Empty buffer with room for n characters; null when out of memory.
VUK_EXPORT DynaBuf *dynaBufNew(int n);
VUK_EXPORT int dynaBufDelete(DynaBuf *buf);
VUK_EXPORT DynaBuf *dynaBufReset(DynaBuf *buf);

// Put characters at the cursor, inserting (insert nonzero) or overwriting
// (extending past the end as needed); the cursor ends after them. 1, or 0
// with the buffer unchanged when growing fails.
VUK_EXPORT int dynaBufAddChar(DynaBuf *buf, char c, int insert);
VUK_EXPORT int dynaBufAddString(DynaBuf *buf, const char *s, int insert);
VUK_EXPORT int dynaBufAddInt(DynaBuf *buf, int value, int insert);
VUK_EXPORT int dynaBufAddDynaBuf(DynaBuf *buf, DynaBuf *other, int insert);

// Removes n characters at the cursor; the cursor stays.
VUK_EXPORT void dynaBufDeleteChars(DynaBuf *buf, int n);
VUK_EXPORT int dynaBufLength(DynaBuf *buf);
// Cursor moves, clamped to 0 .. length; a negative absolute position means
// the end. Both return the new cursor.
VUK_EXPORT int dynaBufMoveRel(DynaBuf *buf, int distance);
VUK_EXPORT int dynaBufMoveAbs(DynaBuf *buf, int position);
VUK_EXPORT int dynaBufAtEnd(DynaBuf *buf);
// Character (as a signed char) at a position; 0 outside 0 .. length - 1.
VUK_EXPORT int dynaBufChar(DynaBuf *buf, int position);
// Character at the cursor (0 at the end); advance nonzero steps the cursor
// on unless it is at the end.
VUK_EXPORT int dynaBufCurrentChar(DynaBuf *buf, int advance);
// The text, owned by the buffer, valid until the next growth.
VUK_EXPORT char *dynaBufContents(DynaBuf *buf);
// Copies at most n characters from a position into out (which holds
// n + 1), NUL-terminated; null for a position outside 0 .. length.
VUK_EXPORT char *dynaBufExtract(DynaBuf *buf, int position, char *out, int n);

#endif
