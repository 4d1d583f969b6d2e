// The romanizer's growable output text: NUL-terminated, 4096 bytes at
// creation, doubled whenever a write would not fit, never shrunk.
#ifndef ROM_OUTPUTBUFFER_H
#define ROM_OUTPUTBUFFER_H

#include <stddef.h>

class OutputBuffer {
public:
    enum { InitialCapacity = 4096 };

    OutputBuffer();
    ~OutputBuffer();

    bool ok() const { return m_text != nullptr; }
    char *text() { return m_text; }
    size_t length() const { return m_length; }
    size_t capacity() const { return m_capacity; }

    void clear();
    // Cuts the text to n bytes (no-op when it is shorter).
    void truncate(size_t n);
    // Appends n bytes: false, with the text unchanged, when growing fails.
    bool append(const char *bytes, size_t n);
    bool append(const char *text);
    // Room for n more bytes and the NUL.
    bool reserve(size_t n);

private:
    // Grows the capacity by doubling until need bytes fit.
    bool doubleBuffer(size_t need);
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

    char *m_text;
    size_t m_length;
    size_t m_capacity;
};

#endif
