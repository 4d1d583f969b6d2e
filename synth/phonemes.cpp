// Phoneme tables read from the language sections of ulx.ini.
#include <ulxsynth/phonemes.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

namespace {

// Builds one sorted phoneme table per language and finds records by a four-byte key. Phonemes
// walks the language sections; for each one in range PhonemeData reads Phoneme0, Phoneme1 and so
// on through parseRecord, growing its array as it goes, and sorts the result. getPhoneme picks the
// language's table and runs a binary search, which relies on that sort and on search ordering keys
// as compare does.
inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%d" or "%ld" conversion as the C library makes it: white space, an
// optional sign, decimal digits; the value saturates at the 64-bit range
// and the caller keeps the bits its field holds. Null when there are no
// digits.
const char *readNumber(const char *p, int64_t *value) {
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return nullptr;
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        // The test comes before the multiplication, so v cannot overflow. For a positive number,
        // 922337203685477580 followed by 7 gives exactly INT64_MAX; followed by 8 it gives the
        // limit, and further digits leave it there.
        v = v > (limit - digit) / 10u ? limit : v * 10u + digit;
    }
    *value = negative ? (v == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(v))
                      : static_cast<int64_t>(v);
    return p;
}

}  // namespace

// Reads the four name bytes in native byte order as one signed number. Sorting by it is numeric,
// not alphabetical, and a key passed to findPhoneme must be packed the same way.
int32_t PhonemeRecord::key() const {
    int32_t k;
    memcpy(&k, name, sizeof k);
    return k;
}

// Fills four name bytes, three values and eight attributes in that order. The first missing number
// ends the reading and leaves the remaining fields untouched. The casts keep the low bits, so 353
// stores 97 in a name byte.
void PhonemeData::parseRecord(const char *text, PhonemeRecord *record) {
    const char *p = text;
    int64_t v = 0;
    for (int i = 0; i < 15 && p; ++i) {
        p = readNumber(p, &v);
        if (!p) break;
        if (i < 4)
            record->name[i] = static_cast<char>(v);
        else if (i < 7)
            record->values[i - 4] = static_cast<int16_t>(v);
        else
            record->attributes[i - 7] = static_cast<int32_t>(v);
    }
}

PhonemeData::PhonemeData(const LangIdentifier *language, IniFileReader &config, unsigned bound)
    : m_records(nullptr), m_capacity(0), m_count(0) {
    if (!language) return;
    if (bound > kMaxRecords) bound = kMaxRecords;
    const char *section = language->getString();
    const int32_t packed = static_cast<int32_t>(language->getPackedInt());
    for (unsigned n = 0;; ++n) {
        char key[32];
        snprintf(key, sizeof key, "Phoneme%u", n);
        const char *value = config.getString(section, key);
        if (!value) break;
        // A full table or a failed allocation ends the reading but keeps the records already
        // stored.
        if (!ensureArraySize(bound)) break;
        PhonemeRecord *record = &m_records[m_count];
        parseRecord(value, record);
        record->language = packed;
        ++m_count;
    }
    std::sort(m_records, m_records + m_count, [](const PhonemeRecord &a, const PhonemeRecord &b) {
        return compare(&a, &b) < 0;
    });
}

PhonemeData::~PhonemeData() {
    free(m_records);
}

int PhonemeData::ensureArraySize(unsigned bound) {
    if (m_count < m_capacity) return 1;
    if (m_capacity >= bound) return 0;
    // With a bound of 20 the capacities run 1, 3, 7, 15, 20. calloc zeroes the new slots, so
    // fields missing from a short entry read as 0.
    unsigned capacity = 2u * m_capacity + 1;
    if (capacity > bound) capacity = bound;
    PhonemeRecord *grown = static_cast<PhonemeRecord *>(calloc(capacity, sizeof(PhonemeRecord)));
    if (!grown) return 0;
    if (m_count) memcpy(grown, m_records, m_count * sizeof(PhonemeRecord));
    free(m_records);
    m_records = grown;
    m_capacity = static_cast<uint16_t>(capacity);
    return 1;
}

int PhonemeData::compare(const void *a, const void *b) {
    int32_t ka = static_cast<const PhonemeRecord *>(a)->key();
    int32_t kb = static_cast<const PhonemeRecord *>(b)->key();
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

const PhonemeRecord *PhonemeData::findPhoneme(int32_t name) const {
    if (m_count == 0) return nullptr;
    return search(name, 0, m_count - 1);
}

const PhonemeRecord *PhonemeData::search(int32_t name, int lo, int hi) const {
    while (lo <= hi) {
        int middle = lo + (hi - lo) / 2;
        int32_t k = m_records[middle].key();
        if (k == name) return &m_records[middle];
        if (k > name)
            hi = middle - 1;
        else
            lo = middle + 1;
    }
    return nullptr;
}

Phonemes::Phonemes() {
    LangIdentifier language;
    for (int more = getFirstLanguage(&language); more; more = getNextLanguage(&language)) {
        // A section out of range (such as LanguageIndependent) gets no table.
        if (!rangeCheck(&language)) continue;
        PhonemeData *data = new (std::nothrow) PhonemeData(&language, config());
        // A nonzero result from setData means the table has been taken over; otherwise it still
        // belongs to this loop.
        if (data && !setData(&language, data)) delete data;
    }
}

Phonemes::~Phonemes() {}

const PhonemeRecord *Phonemes::getPhoneme(const LangIdentifier *language, int32_t name) const {
    const PhonemeData *data = static_cast<const PhonemeData *>(getData(language));
    return data ? data->findPhoneme(name) : nullptr;
}
