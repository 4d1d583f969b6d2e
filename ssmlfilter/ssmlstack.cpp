// The filter state's stacks.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include <ssmlcore/ssmlstate.h>
#include <vukdev/vukstring.h>

namespace {

// Keeps the nested values that the filter state saves and restores, in two kinds of stack. The run
// stack stores equal neighbours once with a count, so deep nesting of one value takes a single
// slot. The string stack holds its own copies and hands ownership to the caller on pop. Both
// double their arrays when full, and a failed allocation is reported through the return value with
// the contents intact.
const int kInitialCapacity = 20;

// What a refused pop or peek gives, and when two values share a run.
int refused(const int *) {
    return -1;
}
bool same(int a, int b) {
    return a == b;
}
// The pointer argument is never read; its type alone picks the overload, so the template can ask
// for a refusal value of either element type.
LanguageId refused(const LanguageId *) {
    return LanguageId();
}
bool same(const LanguageId &a, const LanguageId &b) {
    return a.equals(&b) != 0;
}

}  // namespace

template <typename T>
SSMLRunStack<T>::SSMLRunStack()
    : m_top(0), m_capacity(kInitialCapacity), m_size(0), m_values(nullptr), m_counts(nullptr) {
    m_values = new (std::nothrow) T[kInitialCapacity];
    m_counts = new (std::nothrow) int[kInitialCapacity];
    if (!m_values || !m_counts) {
        delete[] m_values;
        delete[] m_counts;
        m_values = nullptr;
        m_counts = nullptr;
        m_capacity = 0;  // invalid: every push is refused
    }
}

template <typename T>
SSMLRunStack<T>::~SSMLRunStack() {
    delete[] m_values;
    delete[] m_counts;
}

// The old arrays are released only after both new ones exist, so a failure leaves the stack
// usable.
template <typename T>
bool SSMLRunStack<T>::grow() {
    if (m_capacity > INT_MAX / 2) return false;
    const int capacity = m_capacity * 2;
    T *values = new (std::nothrow) T[capacity];
    int *counts = new (std::nothrow) int[capacity];
    if (!values || !counts) {
        delete[] values;
        delete[] counts;
        return false;
    }
    for (int i = 0; i <= m_top; ++i) {
        values[i] = m_values[i];
        counts[i] = m_counts[i];
    }
    delete[] m_values;
    delete[] m_counts;
    m_values = values;
    m_counts = counts;
    m_capacity = capacity;
    return true;
}

template <typename T>
bool SSMLRunStack<T>::push(const T &value) {
    if (!isValid() || m_size == INT_MAX) return false;
    // m_top stays 0 when the stack empties, so slot 0 is overwritten here instead of being
    // compared with a stale value.
    if (m_size == 0) {
        m_top = 0;
        m_values[0] = value;
        m_counts[0] = 1;
    } else if (same(m_values[m_top], value)) {
        ++m_counts[m_top];
    } else {
        if (m_top + 1 == m_capacity && !grow()) return false;
        ++m_top;
        m_values[m_top] = value;
        m_counts[m_top] = 1;
    }
    // m_size counts the values and m_top the runs: pushing 1, 1, 2 gives a size of 3 with m_top at
    // 1.
    ++m_size;
    return true;
}

template <typename T>
T SSMLRunStack<T>::pop() {
    if (!isValid() || isEmpty()) return refused(static_cast<const T *>(nullptr));
    T value = m_values[m_top];
    --m_size;
    if (--m_counts[m_top] == 0 && m_top > 0) --m_top;
    return value;
}

template <typename T>
T SSMLRunStack<T>::peek() const {
    if (!isValid() || isEmpty()) return refused(static_cast<const T *>(nullptr));
    return m_values[m_top];
}

// The member definitions live in this source file, so other sources can link only against the
// element types instantiated here.
template class SSMLRunStack<int>;
template class SSMLRunStack<LanguageId>;

SSMLStrStack::SSMLStrStack()
    : m_count(0),
      m_capacity(kInitialCapacity),
      m_items(static_cast<char **>(malloc(kInitialCapacity * sizeof(char *)))) {
    if (!m_items) m_capacity = 0;
}

SSMLStrStack::~SSMLStrStack() {
    for (int i = 0; i < m_count; ++i) free(m_items[i]);
    free(m_items);
}

// Returns the new depth, or -1 on failure. Null is stored as an empty string, so a null from pop
// means refusal.
int SSMLStrStack::push(const char *s) {
    if (!isValid()) return -1;
    if (m_count == m_capacity) {
        if (m_capacity > INT_MAX / 2) return -1;
        const int capacity = m_capacity > 0 ? m_capacity * 2 : kInitialCapacity;
        char **items = static_cast<char **>(realloc(m_items, capacity * sizeof(char *)));
        if (!items) return -1;
        m_items = items;
        m_capacity = capacity;
    }
    char *copy = vukStrDup(s ? s : "");
    if (!copy) return -1;
    m_items[m_count++] = copy;
    return m_count;
}

// The string now belongs to the caller, who must free() it. One returned by peek still belongs to
// the stack.
char *SSMLStrStack::pop() {
    if (!isValid() || isEmpty()) return nullptr;
    return m_items[--m_count];
}

char *SSMLStrStack::peek() const {
    if (!isValid() || isEmpty()) return nullptr;
    return m_items[m_count - 1];
}

// Index 1 is the bottom and m_count the top; outside that range the answer is null.
char *SSMLStrStack::peek(int index) const {
    if (index < 1 || index > m_count) return nullptr;
    return m_items[index - 1];
}
