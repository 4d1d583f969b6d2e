/*
 * Both appends go through reserve, which grows the one malloc'd block before any byte is written,
 * so a failed realloc leaves the old text whole.
 */
#include "outputbuffer.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

OutputBuffer::OutputBuffer()
    : m_text(static_cast<char *>(malloc(InitialCapacity))), m_length(0), m_capacity(0) {
    if (m_text) {
        m_text[0] = 0;
        m_capacity = InitialCapacity;
    }
}

OutputBuffer::~OutputBuffer() {
    free(m_text);
}

void OutputBuffer::clear() {
    m_length = 0;
    if (m_text) m_text[0] = 0;
}

void OutputBuffer::truncate(size_t n) {
    if (n >= m_length || !m_text) return;
    m_length = n;
    m_text[n] = 0;
}

bool OutputBuffer::reserve(size_t n) {
    // A failed first allocation leaves capacity 0, which doubling could never raise.
    if (!m_text) return false;
    // Keeps both the sum below and the doubling from wrapping.
    if (n > SIZE_MAX / 4 - m_length) return false;
    // With 4095 bytes held, one more needs 4097 with the NUL, so 4096 becomes 8192.
    size_t need = m_length + n + 1;
    if (need <= m_capacity) return true;
    return doubleBuffer(need);
}

// Doubling keeps the number of moves logarithmic in the text's length.
bool OutputBuffer::doubleBuffer(size_t need) {
    size_t capacity = m_capacity;
    while (capacity < need) capacity *= 2;
    char *text = static_cast<char *>(realloc(m_text, capacity));
    if (!text) return false;
    m_text = text;
    m_capacity = capacity;
    return true;
}

bool OutputBuffer::append(const char *bytes, size_t n) {
    if (!reserve(n)) return false;
    // The source must not lie in this buffer, as reserve may have moved it.
    memcpy(m_text + m_length, bytes, n);
    m_length += n;
    m_text[m_length] = 0;
    return true;
}

bool OutputBuffer::append(const char *text) {
    return append(text, strlen(text));
}
