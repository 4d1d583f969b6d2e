// What the filter mended in a document instead of dropping text: a count
// of repairs and the earliest of them, kept as a short text and its
// position, for the message the holder shows ("SSML: <what> at byte N").
#ifndef SSMLCORE_SSMLREPAIR_H
#define SSMLCORE_SSMLREPAIR_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

struct SSMLRepairs {
    static constexpr size_t kNone = SIZE_MAX;

    size_t count = 0;
    size_t firstAt = kNone;  // where the earliest repair stands
    char first[112] = "";    // what it was

    void reset() {
        count = 0;
        firstAt = kNone;
        first[0] = '\0';
    }
    // Counts a repair at position at; the earliest one keeps its text.
    void note(size_t at, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void vnote(size_t at, const char *format, va_list args) __attribute__((format(printf, 3, 0)));
};

// "SSML: " the text of the earliest repair " at byte " its position, into
// out (size bytes); the empty text when nothing was repaired.
void SSMLRepairMessage(const SSMLRepairs &repairs, size_t at, char *out, size_t size);

#endif
