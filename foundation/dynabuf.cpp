/*
 * Keeps an editable text in one heap block with a cursor, which marks where the next insert or
 * overwrite goes and also feeds sequential reads. The add functions reduce their input to a source
 * pointer and a byte count and end in putChars, which grows the block if needed, edits it and
 * steps the cursor past the new text. Between calls cursor <= length < capacity holds and
 * text[length] is NUL, so the unsigned length - cursor cannot wrap. Growth may move the block, so
 * a pointer from dynaBufContents holds only until the next add.
 */
#include <vukdev/dynabuf.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Smallest multiple of 16 above n; 0 when that does not fit the field.
unsigned int capacityFor(uint64_t n) {
    // Strictly above n, which leaves a byte for the NUL: 15 gives 16, but 16 gives 32.
    uint64_t cap = (n / 16 + 1) * 16;
    return cap > UINT32_MAX ? 0 : static_cast<unsigned int>(cap);
}

// Makes room for a text of newLength characters plus the NUL.
bool ensureRoom(DynaBuf *buf, uint64_t newLength) {
    if (newLength + 1 <= buf->capacity) return true;
    unsigned int cap = capacityFor(newLength);
    if (cap == 0) return false;
    // The old block stays valid when realloc fails, so the result goes to a local first.
    char *text = static_cast<char *>(realloc(buf->text, cap));
    if (text == nullptr) return false;
    buf->text = text;
    buf->capacity = cap;
    return true;
}

// Returns 1 on success, 0 for a null buffer or when room cannot be made. With insert 0 the
// characters after the cursor are replaced, and only the part running past the end adds length:
// "abc" at cursor 1 with 3 new characters has tail 2, so extra is 1, and length and cursor both
// end at 4.
int putChars(DynaBuf *buf, const char *src, unsigned int k, int insert) {
    if (buf == nullptr) return 0;
    if (k == 0) return 1;
    // A source inside our own text would move under us when it grows.
    char *copy = nullptr;
    uintptr_t at = reinterpret_cast<uintptr_t>(src);
    uintptr_t start = reinterpret_cast<uintptr_t>(buf->text);
    if (at >= start && at < start + buf->capacity) {
        copy = static_cast<char *>(malloc(k));
        if (copy == nullptr) return 0;
        memcpy(copy, src, k);
        src = copy;
    }
    unsigned int tail = buf->length - buf->cursor;
    uint64_t extra = insert ? k : (k > tail ? k - tail : 0);
    if (extra > 0) {
        // Room comes before any change to the characters or the cursor, so a failed add leaves the
        // text as it was.
        if (!ensureRoom(buf, buf->length + extra)) {
            free(copy);
            return 0;
        }
        // The tail can overlap its new place, hence memmove. Its NUL is not moved but written
        // again at the new length.
        if (insert) memmove(buf->text + buf->cursor + k, buf->text + buf->cursor, tail);
        buf->length += static_cast<unsigned int>(extra);
        buf->text[buf->length] = '\0';
    }
    memcpy(buf->text + buf->cursor, src, k);
    buf->cursor += k;
    free(copy);
    return 1;
}

}  // namespace

DynaBuf *dynaBufNew(int n) {
    unsigned int cap = capacityFor(n > 0 ? static_cast<uint64_t>(n) : 0);
    if (cap == 0) return nullptr;
    DynaBuf *buf = static_cast<DynaBuf *>(malloc(sizeof(DynaBuf)));
    if (buf == nullptr) return nullptr;
    buf->text = static_cast<char *>(malloc(cap));
    if (buf->text == nullptr) {
        free(buf);
        return nullptr;
    }
    buf->text[0] = '\0';
    buf->capacity = cap;
    buf->length = 0;
    buf->cursor = 0;
    return buf;
}

int dynaBufDelete(DynaBuf *buf) {
    if (buf != nullptr) {
        free(buf->text);
        free(buf);
    }
    return 0;
}

DynaBuf *dynaBufReset(DynaBuf *buf) {
    if (buf != nullptr) {
        buf->length = 0;
        buf->cursor = 0;
        buf->text[0] = '\0';
    }
    return buf;
}

int dynaBufAddChar(DynaBuf *buf, char c, int insert) {
    return putChars(buf, &c, 1, insert);
}

int dynaBufAddString(DynaBuf *buf, const char *s, int insert) {
    if (buf == nullptr) return 0;
    if (s == nullptr) return 1;  // nothing to add
    size_t len = strlen(s);
    if (len > UINT32_MAX) return 0;
    return putChars(buf, s, static_cast<unsigned int>(len), insert);
}

int dynaBufAddInt(DynaBuf *buf, int value, int insert) {
    // The longest int, -2147483648, takes 11 characters plus the NUL.
    char digits[16];
    snprintf(digits, sizeof digits, "%d", value);
    return dynaBufAddString(buf, digits, insert);
}

int dynaBufAddDynaBuf(DynaBuf *buf, DynaBuf *other, int insert) {
    if (buf == nullptr) return 0;
    if (other == nullptr) return 1;
    return putChars(buf, other->text, other->length, insert);
}

void dynaBufDeleteChars(DynaBuf *buf, int n) {
    if (buf == nullptr || n <= 0) return;
    unsigned int tail = buf->length - buf->cursor;
    if (static_cast<unsigned int>(n) >= tail) {
        buf->length = buf->cursor;
        buf->text[buf->length] = '\0';
        return;
    }
    // Move the rest down, the NUL included.
    memmove(buf->text + buf->cursor, buf->text + buf->cursor + n, tail - n + 1);
    buf->length -= static_cast<unsigned int>(n);
}

int dynaBufLength(DynaBuf *buf) {
    return buf != nullptr ? static_cast<int>(buf->length) : 0;
}

int dynaBufMoveRel(DynaBuf *buf, int distance) {
    if (buf == nullptr) return 0;
    // Widened to 64 bits so that the sum cannot overflow before it is clamped to 0..length.
    int64_t pos = static_cast<int64_t>(buf->cursor) + distance;
    if (pos < 0) pos = 0;
    if (pos > buf->length) pos = buf->length;
    buf->cursor = static_cast<unsigned int>(pos);
    return static_cast<int>(buf->cursor);
}

int dynaBufMoveAbs(DynaBuf *buf, int position) {
    if (buf == nullptr) return 0;
    // Clamped like dynaBufMoveRel: a cursor past the end would make the next
    // insert move "length - cursor" characters, which underflows.
    if (position < 0 || static_cast<unsigned int>(position) > buf->length)
        buf->cursor = buf->length;
    else
        buf->cursor = static_cast<unsigned int>(position);
    return static_cast<int>(buf->cursor);
}

int dynaBufAtEnd(DynaBuf *buf) {
    return buf == nullptr || buf->cursor == buf->length;
}

int dynaBufChar(DynaBuf *buf, int position) {
    if (buf == nullptr || position < 0 || static_cast<unsigned int>(position) >= buf->length)
        return 0;
    // The cast fixes the sign where plain char is unsigned: byte 0xE4 reads as -28.
    return static_cast<signed char>(buf->text[position]);
}

int dynaBufCurrentChar(DynaBuf *buf, int advance) {
    if (buf == nullptr || buf->cursor >= buf->length) return 0;
    int c = static_cast<signed char>(buf->text[buf->cursor]);
    if (advance) ++buf->cursor;
    return c;
}

char *dynaBufContents(DynaBuf *buf) {
    return buf != nullptr ? buf->text : nullptr;
}

// Copies at most n characters and a NUL, so out needs n + 1 bytes. A position equal to length
// yields an empty string; a larger one gives null and leaves out untouched.
char *dynaBufExtract(DynaBuf *buf, int position, char *out, int n) {
    if (buf == nullptr || out == nullptr || position < 0 ||
        static_cast<unsigned int>(position) > buf->length)
        return nullptr;
    unsigned int avail = buf->length - static_cast<unsigned int>(position);
    unsigned int k = n > 0 ? static_cast<unsigned int>(n) : 0;
    if (k > avail) k = avail;
    memcpy(out, buf->text + position, k);
    out[k] = '\0';
    return out;
}
