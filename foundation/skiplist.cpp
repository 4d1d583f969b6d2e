/*
 * Keeps byte-string keys with three-text translations in an ordered skip list and stores the list
 * in a little-endian binary file. Insertion, lookup of one key and removal start from
 * findPredecessors, which collects the last node before the key on each level; links are then
 * changed at those nodes. m_count includes the header, so an empty list counts 1, and m_level is
 * the highest level searched. getFirst and getNext share the cursor m_walk, which remove steps
 * back and freeEntries clears. save turns links into positions in key order, and load checks those
 * positions before turning them back into pointers.
 */
#include <vukdev/skiplist.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>
#include <utility>

namespace {

// Smallest records on file: an entry with an empty key and texts and one
// pointer, and the header with its 17 pointers.
const int64_t MinEntryRecord = 7 * 4;
// The six fields are the key length, three text lengths, part of speech and pointer count: 24 + 17
// * 4 = 92 bytes.
const int64_t HeaderRecord = 6 * 4 + SkipList::HeaderPointers * 4;

// Shifts fix the byte order whatever the host uses: 258 goes out as 02 01 00 00, and -1 as four ff
// bytes.
int writeInt32(FILE *file, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    unsigned char b[4] = {static_cast<unsigned char>(v),
                          static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16),
                          static_cast<unsigned char>(v >> 24)};
    return fwrite(b, 1, 4, file) == 4;
}

// left is the byte budget that successive reads share. It shrinks only on success, and a failed
// read leaves *value unset.
int readInt32(FILE *file, int64_t &left, int32_t *value) {
    unsigned char b[4];
    if (left < 4 || fread(b, 1, 4, file) != 4) return 0;
    left -= 4;
    *value =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    return 1;
}

// Bytes from the current position to the end of a regular file; a bound
// that cannot be learned is taken as unlimited (allocation then limits).
int64_t bytesLeft(FILE *file) {
    struct stat st;
    long pos = ftell(file);
    if (pos < 0 || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return INT64_MAX;
    return st.st_size > pos ? st.st_size - pos : 0;
}

// Reads a length-prefixed text; null for length 0.
int readText(FILE *file, int64_t &left, char **text, int *length) {
    int32_t n;
    *text = nullptr;
    *length = 0;
    // The length is checked against the remaining bytes before it is used for an allocation: a
    // claim of 2147483647 in a file with 31 bytes left fails here.
    if (!readInt32(file, left, &n) || n < 0 || n > left) return 0;
    if (n == 0) return 1;
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
    if (!copy) return 0;
    if (fread(copy, 1, n, file) != static_cast<size_t>(n)) {
        free(copy);
        return 0;
    }
    left -= n;
    copy[n] = 0;
    *text = copy;
    *length = n;
    return 1;
}

int writeText(FILE *file, const char *text, int length) {
    if (!text || length < 1) return writeInt32(file, 0);
    return writeInt32(file, length) && fwrite(text, 1, length, file) == static_cast<size_t>(length);
}

const char *orEmpty(const char *s) {
    return s ? s : "";
}

void swapTranslations(Translation &a, Translation &b) {
    std::swap(a.first, b.first);
    std::swap(a.firstLength, b.firstLength);
    std::swap(a.second, b.second);
    std::swap(a.secondLength, b.secondLength);
    std::swap(a.third, b.third);
    std::swap(a.thirdLength, b.thirdLength);
    std::swap(a.partOfSpeech, b.partOfSpeech);
    std::swap(a.valid, b.valid);
}

// Hands over the buffer without an allocation. from must be emptied, or both destructors would
// free the same bytes; the two must be different keys.
void moveKey(Key &to, Key &from) {
    free(to.bytes);
    to.bytes = from.bytes;
    to.length = from.length;
    from.bytes = nullptr;
    from.length = 0;
}

std::atomic<uint64_t> listSerial(0);

}  // namespace

// ---------------------------------------------------------------------- Key

Key::Key() : bytes(nullptr), length(0) {}

// length keeps the given n even if a zero byte ends the copy early: five bytes a, b, 0, c, d give
// length 5 and ab followed by zeros. If memory runs out the key stays empty.
Key::Key(char *src, int n) : bytes(nullptr), length(0) {
    // A negative length is stored as 0: no comparison or record may see it.
    if (n < 1 || !src) return;
    char *copy = static_cast<char *>(calloc(static_cast<size_t>(n) + 1, 1));
    if (!copy) return;
    // Copying stops at a zero byte; calloc already zero-filled the rest.
    for (int i = 0; i < n && src[i]; ++i) copy[i] = src[i];
    bytes = copy;
    length = n;
}

Key::Key(const Key &other) : bytes(nullptr), length(0) {
    *this = other;
}

Key::~Key() {
    free(bytes);
}

// Has no way to report a failed allocation except by ending with length 0, which insert detects by
// comparing lengths.
Key &Key::operator=(const Key &other) {
    if (this == &other) return *this;
    free(bytes);
    bytes = nullptr;
    length = 0;
    if (other.bytes && other.length > 0) {
        char *copy = static_cast<char *>(malloc(static_cast<size_t>(other.length) + 1));
        if (copy) {
            memcpy(copy, other.bytes, other.length);
            copy[other.length] = 0;
            bytes = copy;
            length = other.length;
        }
    }
    return *this;
}

// Orders this whole key against the first n bytes of other, with 0 standing for all of it. The
// common part decides first, then the shorter length: ab sorts before abc, but is not less than
// abcd with n = 2, since both sides are then ab.
int Key::lessthan(const Key *other, int n) const {
    if (!other) return 0;
    if (n == 0 || n > other->length) n = other->length;
    if (n < 0) n = 0;
    int common = length < n ? length : n;
    int c = common > 0 ? strncmp(orEmpty(bytes), orEmpty(other->bytes), common) : 0;
    return c < 0 || (c == 0 && length < n);
}

// Tests whether this whole key equals the first n bytes of other: AA matches AABB with n = 2, but
// not with n = 0, where the lengths 2 and 4 differ. Unlike in lessthan, an n beyond the other key
// is a mismatch.
int Key::match(const Key *other, int n) const {
    if (!other) return 0;
    if (n == 0) n = other->length;
    if (n < 0 || n > other->length || length != n) return 0;
    return n == 0 || strncmp(orEmpty(bytes), orEmpty(other->bytes), n) == 0;
}

int Key::save(FILE *file) const {
    if (!file) return 0;
    return writeText(file, bytes, length);
}

int Key::load(FILE *file) {
    if (!file) return 0;
    int64_t left = bytesLeft(file);
    return load(file, left);
}

// The old bytes are replaced only after a successful read, so a failed load leaves the key as it
// was, though the file position and left may have moved.
int Key::load(FILE *file, int64_t &left) {
    char *text;
    int n;
    if (!readText(file, left, &text, &n)) return 0;
    // Same form as the constructor gives: zero bytes after the first zero.
    if (text) {
        size_t used = strnlen(text, n);
        memset(text + used, 0, n - used);
    }
    free(bytes);
    bytes = text;
    length = n;
    return 1;
}

void Key::dump() const {
    printf("Key: ");
    if (bytes) fwrite(bytes, 1, length, stdout);
}

// -------------------------------------------------------------- Translation

Translation::Translation()
    : first(nullptr),
      firstLength(0),
      second(nullptr),
      secondLength(0),
      third(nullptr),
      thirdLength(0),
      partOfSpeech(1),
      valid(0) {}

Translation::Translation(char const *firstText, int firstLen, char const *secondText,
                         char const *thirdText, ULXPartOfSpeech pos)
    : Translation() {
    Translation given;
    // Borrow the caller's texts to share the copy rule of assign().
    given.first = const_cast<char *>(firstText);
    given.firstLength = firstText ? firstLen : 0;
    given.second = const_cast<char *>(secondText);
    given.secondLength = secondText ? static_cast<int>(strlen(secondText)) : 0;
    given.third = const_cast<char *>(thirdText);
    given.thirdLength = thirdText ? static_cast<int>(strlen(thirdText)) : 0;
    given.partOfSpeech = pos;
    assign(given);
    // The borrowed pointers are dropped before given is destroyed, as its destructor would free
    // the caller's texts.
    given.first = given.second = given.third = nullptr;
}

Translation::Translation(const Translation &other) : Translation() {
    assign(other);
}

Translation::~Translation() {
    clear();
}

Translation &Translation::operator=(const Translation &other) {
    if (this != &other) assign(other);
    return *this;
}

char *Translation::set(const char *text, int n) {
    if (!text || n < 1) return nullptr;
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
    if (!copy) return nullptr;
    memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

// partOfSpeech is left as it was; insert relies on this when an incomplete translation replaces
// another.
void Translation::clear() {
    free(first);
    free(second);
    free(third);
    first = second = third = nullptr;
    firstLength = secondLength = thirdLength = 0;
    valid = 0;
}

// False means only that memory ran out. An incomplete source is a success: with texts abc, empty,
// f just abc is taken, valid stays 0 and partOfSpeech is untouched.
bool Translation::assign(const Translation &other) {
    if (this == &other) return true;
    clear();
    // Texts are copied in order up to the first empty one; only a complete
    // translation is valid and carries its part of speech.
    if (!other.first || other.firstLength < 1) return true;
    if (!(first = set(other.first, other.firstLength))) goto noMemory;
    firstLength = other.firstLength;
    if (!other.second || other.secondLength < 1) return true;
    if (!(second = set(other.second, other.secondLength))) goto noMemory;
    secondLength = other.secondLength;
    if (!other.third || other.thirdLength < 1) return true;
    if (!(third = set(other.third, other.thirdLength))) goto noMemory;
    thirdLength = other.thirdLength;
    partOfSpeech = other.partOfSpeech;
    valid = 1;
    return true;
noMemory:
    clear();
    return false;
}

int Translation::save(FILE *file) const {
    if (!file) return 0;
    return writeText(file, first, firstLength) && writeText(file, second, secondLength) &&
           writeText(file, third, thirdLength) && writeInt32(file, partOfSpeech);
}

int Translation::load(FILE *file) {
    if (!file) return 0;
    int64_t left = bytesLeft(file);
    return load(file, left);
}

int Translation::load(FILE *file, int64_t &left) {
    // Frees the old texts first, as readText overwrites the pointers without looking at them.
    clear();
    int32_t pos;
    if (!readText(file, left, &first, &firstLength) ||
        !readText(file, left, &second, &secondLength) ||
        !readText(file, left, &third, &thirdLength) || !readInt32(file, left, &pos)) {
        clear();
        return 0;
    }
    partOfSpeech = pos;
    valid = first && second && third;
    return 1;
}

void Translation::dump() const {
    printf("Translation: %s %s %s", orEmpty(first), orEmpty(second), orEmpty(third));
    printf("\nPart of speech: %d\n", partOfSpeech);
}

// -------------------------------------------------------------------- nodes

ListNode::ListNode() {}

ListNode::~ListNode() {}

void ListNode::dump() const {
    key.dump();
    translation.dump();
}

// level in a node is its number of forward pointers, one more than its highest level: a node
// inserted at level 0 has level 1. It stays 0 when the array could not be allocated, which callers
// see by the null forward.
SkipListNode::SkipListNode(int levelCount) : level(0), forward(nullptr) {
    if (levelCount < 1) return;
    forward = static_cast<SkipListNode **>(calloc(levelCount, sizeof(SkipListNode *)));
    if (forward) level = levelCount;
}

SkipListNode::~SkipListNode() {
    free(forward);
}

ArrayListNode::ArrayListNode(int count) : pointerCount(0), indices(nullptr) {
    if (count < 1) return;
    indices = static_cast<int *>(calloc(count, sizeof(int)));
    if (indices) pointerCount = count;
}

ArrayListNode::~ArrayListNode() {
    free(indices);
}

void ArrayListNode::dump() const {
    ListNode::dump();
    printf("Number of pointers: %d\n", pointerCount);
    for (int i = 0; i < pointerCount; ++i) printf("%d ", indices[i]);
    printf("\n");
}

// ----------------------------------------------------------------- SkipList

SkipList::SkipList()
    : m_count(1),
      m_header(nullptr),
      m_walk(nullptr),
      m_level(0),
      m_randomBitsLeft(0),
      m_randomBits(0),
      m_randomState(0),
      m_levelSource(nullptr),
      m_levelContext(nullptr) {
    m_header = new (std::nothrow) SkipListNode(HeaderPointers);
    if (m_header && !m_header->forward) {
        delete m_header;
        m_header = nullptr;
    }
    // A generator of its own: reseeding the process-wide rand() would
    // disturb the application.  Lists made in the same second still differ.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    m_randomState = static_cast<uint64_t>(now.tv_sec) * 1000000007ULL ^
                    static_cast<uint64_t>(now.tv_nsec) ^ reinterpret_cast<uintptr_t>(this) ^
                    (listSerial.fetch_add(1) << 32);
    m_randomBits = nextRandom();
    m_randomBitsLeft = 16;
}

SkipList::~SkipList() {
    freeEntries();
    delete m_header;
}

uint32_t SkipList::nextRandom() {
    // splitmix64
    uint64_t z = (m_randomState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

void SkipList::setLevelSource(int (*source)(void *), void *context) {
    m_levelSource = source;
    m_levelContext = context;
}

int SkipList::randomLevel() {
    if (m_levelSource) {
        int level = m_levelSource(m_levelContext);
        return level < 0 ? 0 : level > MaxLevel ? MaxLevel : level;
    }
    // Each further level with probability 1/4: count the 00 two-bit groups.
    int level = 0;
    // Groups are taken from the low end: with m_randomBits at 0x10 they read 00, 00, 01, giving
    // level 2 and using up three groups. The group that ends the run is consumed as well.
    while (level < MaxLevel) {
        if (m_randomBitsLeft == 0) {
            m_randomBits = nextRandom();
            m_randomBitsLeft = 16;
        }
        unsigned group = m_randomBits & 3;
        m_randomBits >>= 2;
        --m_randomBitsLeft;
        if (group != 0) break;
        ++level;
    }
    return level;
}

// Walks right while the next key is smaller and drops a level where it is not, carrying x down.
// With a on level 0 and c on levels 0 and 1, looking for b gives update[1] = header and update[0]
// = a. Since the test is strict, update[0]->forward[0] is the one place an equal key can be.
// update needs MaxLevel + 1 slots.
void SkipList::findPredecessors(const Key *key, int n, SkipListNode **update) {
    SkipListNode *x = m_header;
    // Levels not in use yet get the header, so insert can link a node one level higher.
    for (int i = MaxLevel; i > m_level; --i) update[i] = m_header;
    for (int i = m_level; i >= 0; --i) {
        while (x->forward[i] && x->forward[i]->key.lessthan(key, n)) x = x->forward[i];
        update[i] = x;
    }
}

void SkipList::freeEntries() {
    m_walk = nullptr;
    if (!m_header) return;
    SkipListNode *x = m_header->forward[0];
    while (x) {
        SkipListNode *next = x->forward[0];
        delete x;
        x = next;
    }
    for (int i = 0; i < HeaderPointers; ++i) m_header->forward[i] = nullptr;
    m_count = 1;
    m_level = 0;
}

int SkipList::insert(Key *key, Translation *translation) {
    if (!m_header || !key || !translation) return -1;
    SkipListNode *update[HeaderPointers];
    findPredecessors(key, 0, update);
    SkipListNode *next = update[0]->forward[0];
    if (next && next->key.match(key, 0)) {
        // Copy first, so that running out of memory changes nothing.
        Translation copy;
        // assign takes the part of speech only from a complete translation, so the old one is kept
        // for an incomplete one.
        copy.partOfSpeech = next->translation.partOfSpeech;
        if (!copy.assign(*translation)) return -1;
        // copy now holds the old texts and frees them when the block ends, so text pointers taken
        // from an earlier search become invalid.
        swapTranslations(next->translation, copy);
        return 0;
    }
    if (m_count == INT_MAX) return -1;
    int level = randomLevel();
    // The list grows by one level at a time: a draw of 5 with m_level 1 gives level 2.
    if (level > m_level) level = m_level + 1;
    SkipListNode *node = new (std::nothrow) SkipListNode(level + 1);
    if (!node) return -1;
    node->key = *key;
    // Key assignment reports no failure, so a length that differs from the source reveals a copy
    // that did not get its memory.
    if (!node->forward || node->key.length != key->length ||
        !node->translation.assign(*translation)) {
        delete node;
        return -1;
    }
    // The list is touched only from here on, after all allocations have succeeded.
    if (level > m_level) m_level = level;
    for (int i = 0; i <= level; ++i) {
        // The node takes over the successor before its predecessor is redirected; the other order
        // would lose the rest of the level.
        node->forward[i] = update[i]->forward[i];
        update[i]->forward[i] = node;
    }
    ++m_count;
    return 0;
}

// The list still owns the returned translation, which lives until the entry is removed or the list
// is reloaded or destroyed.
Translation *SkipList::search(Key *key) {
    if (!m_header || !key) return nullptr;
    SkipListNode *update[HeaderPointers];
    findPredecessors(key, 0, update);
    SkipListNode *next = update[0]->forward[0];
    return next && next->key.match(key, 0) ? &next->translation : nullptr;
}

// Looks up the prefixes of 2, 4, 6 and more bytes and returns a new array, to be released with
// delete[], in which slot k - 1 belongs to the first 2 * k bytes. AABBCC gives three slots; a
// prefix that is not in the list leaves its slot with valid 0.
Translation *SkipList::multiSearch(Key *key) {
    if (!m_header || !key) return nullptr;
    int n = key->length / 2;
    Translation *result = new (std::nothrow) Translation[n];
    if (!result) return nullptr;
    // Prefixes grow, so each level's predecessor only moves forward: every
    // search resumes where the one for the shorter prefix stopped.
    SkipListNode *last[HeaderPointers];
    for (int i = 0; i < HeaderPointers; ++i) last[i] = m_header;
    for (int k = 1; k <= n; ++k) {
        SkipListNode *x = m_header;
        for (int i = m_level; i >= 0; --i) {
            // Starts from whichever lies further on: the node reached on the level above or the
            // one kept from the shorter prefix. The header has no real key and is told apart by
            // its address.
            if (last[i] != m_header && (x == m_header || x->key.lessthan(&last[i]->key, 0)))
                x = last[i];
            while (x->forward[i] && x->forward[i]->key.lessthan(key, 2 * k)) x = x->forward[i];
            last[i] = x;
        }
        SkipListNode *candidate = x->forward[0];
        if (candidate && candidate->key.match(key, 2 * k) &&
            !result[k - 1].assign(candidate->translation)) {
            delete[] result;
            return nullptr;
        }
    }
    return result;
}

int SkipList::remove(Key *key) {
    if (!m_header || !key) return 0;
    SkipListNode *update[HeaderPointers];
    findPredecessors(key, 0, update);
    SkipListNode *x = update[0]->forward[0];
    if (!x || !x->key.match(key, 0)) return 0;
    for (int i = 0; i <= m_level; ++i) {
        // On levels that x does not reach, the predecessor points elsewhere; the comparison keeps
        // x->forward from being read beyond its array.
        if (update[i]->forward[i] == x) update[i]->forward[i] = x->forward[i];
    }
    // A walk standing on the removed entry goes on from its predecessor.
    if (m_walk == x) m_walk = update[0];
    delete x;
    --m_count;
    while (m_level > 0 && !m_header->forward[m_level]) --m_level;
    return -1;
}

// Nonzero (-1) means an entry was found, so the result can drive a loop. Either output may be
// null, and when there is no entry both are left alone. The pointers lead into the node itself:
// changing the key through them would break the order.
int SkipList::getFirst(Key **key, Translation **translation) {
    m_walk = nullptr;
    if (!m_header || !m_header->forward[0]) return 0;
    m_walk = m_header->forward[0];
    if (key) *key = &m_walk->key;
    if (translation) *translation = &m_walk->translation;
    return -1;
}

// At the last entry the cursor stays where it is, so an entry later inserted behind it is still
// reached by another call.
int SkipList::getNext(Key **key, Translation **translation) {
    if (!m_walk || !m_walk->forward[0]) return 0;
    m_walk = m_walk->forward[0];
    if (key) *key = &m_walk->key;
    if (translation) *translation = &m_walk->translation;
    return -1;
}

SkipListNode *SkipList::getHead() {
    return m_header;
}

// Answers the count with the header (2 for one entry), 0 for an empty list, -1 when memory or
// writing fails and -2 when there is no name or no file could be opened.
int SkipList::save(const char *fileName) {
    if (!fileName) return -2;
    if (!m_header) return -1;

    // Positions in key order and every node's forward positions.  Each level
    // links exactly the nodes that reach it, in key order.
    SkipListNode **nodes = static_cast<SkipListNode **>(malloc(sizeof(SkipListNode *) * m_count));
    int32_t *indices = nullptr;
    size_t *offsets = static_cast<size_t *>(malloc(sizeof(size_t) * m_count));
    if (!nodes || !offsets) {
        free(nodes);
        free(offsets);
        return -1;
    }
    size_t total = 0;
    int n = 0;
    for (SkipListNode *x = m_header; x && n < m_count; x = x->forward[0]) {
        nodes[n] = x;
        // Each node's links form a run in one flat array: a header with 17 pointers and nodes with
        // 2 and 1 start at 0, 17 and 19, with 20 in total.
        offsets[n] = total;
        total += x->level;
        ++n;
    }
    // Zero marks the end of a level; the header at position 0 is never a link's target, so the
    // value is free. A chain shorter than m_count leaves indices null and the save is refused.
    if (n == m_count) indices = static_cast<int32_t *>(calloc(total, sizeof(int32_t)));
    if (!indices) {
        free(nodes);
        free(offsets);
        return -1;
    }
    for (int i = 0; i < HeaderPointers; ++i) {
        int previous = -1;
        for (int p = 0; p < n; ++p) {
            if (nodes[p]->level <= i) continue;
            if (previous >= 0) indices[offsets[previous] + i] = p;
            previous = p;
        }
    }

    // Write a new file beside the old one and put it in place only when it
    // is complete: a failed save keeps the previous dictionary.  Something
    // that is not a regular file (a device, a pipe) is written directly.
    std::string target = fileName;
    struct stat st;
    bool exists = stat(fileName, &st) == 0;
    bool inPlace = exists && !S_ISREG(st.st_mode);
    if (exists && !inPlace) {
        // rename would replace a symbolic link itself, so the path is resolved and the file behind
        // the link is replaced.
        char *real = realpath(fileName, nullptr);
        if (real) {
            target = real;
            free(real);
        }
    }
    std::string temp;
    FILE *file = nullptr;
    if (!inPlace) {
        static std::atomic<unsigned> serial(0);
        for (int attempt = 0; attempt < 100 && !file; ++attempt) {
            temp = target + ".tmp" + std::to_string(getpid()) + "." +
                   std::to_string(serial.fetch_add(1));
            int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                break;
            }
            if (exists) {
                // The new file takes the old one's mode and, where we may
                // give it away, its owner; otherwise it stays ours.
                if (fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
                // Comes after fchown, because a change of owner can clear the set-user-ID and
                // set-group-ID bits.
                fchmod(fd, st.st_mode & 07777);
            }
            file = fdopen(fd, "wb");
            if (!file) {
                close(fd);
                unlink(temp.c_str());
            }
        }
        // A directory that takes no new file, holding a file that may be
        // written: write that file itself.
        if (!file && exists) inPlace = true;
    }
    if (inPlace) {
        // An empty temp marks direct writing: the steps below then skip fsync, rename and unlink.
        // Opening with wb empties the file at once, so here a failed save does not keep the old
        // content.
        temp.clear();
        file = fopen(fileName, "wb");
    }
    if (!file) {
        free(nodes);
        free(offsets);
        free(indices);
        return -2;
    }

    int ok = writeInt32(file, m_count) && writeInt32(file, m_level);
    if (m_count > 1) {
        for (int p = 0; ok && p < n; ++p) {
            SkipListNode *x = nodes[p];
            ok = x->key.save(file) && x->translation.save(file) && writeInt32(file, x->level);
            for (int i = 0; ok && i < x->level; ++i) ok = writeInt32(file, indices[offsets[p] + i]);
        }
    }
    free(nodes);
    free(offsets);
    free(indices);
    // Earlier successes may have reached only the stream's buffer, so write errors can first
    // appear here.
    if (ok && fflush(file) != 0) ok = 0;
    // The data must be on disk before the rename, or a crash could leave the name on an incomplete
    // file.
    if (ok && !temp.empty() && fsync(fileno(file)) != 0) ok = 0;
    if (fclose(file) != 0) ok = 0;
    if (ok && !temp.empty() && rename(temp.c_str(), target.c_str()) != 0) ok = 0;
    if (!ok) {
        if (!temp.empty()) unlink(temp.c_str());
        return -1;
    }
    return m_count > 1 ? m_count : 0;
}

// Answers the count with the header, 0 for a file with an empty list, -1 for a refused file, which
// leaves the list empty, and -2 when nothing could be opened, which leaves it unchanged.
int SkipList::load(const char *fileName) {
    if (!fileName) return -2;
    FILE *file = fopen(fileName, "rb");
    if (!file) return -2;
    if (!m_header) {
        fclose(file);
        return -1;
    }
    // The list takes the file's entries only: the old ones go first.
    freeEntries();

    struct stat st;
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(file);
        return -1;
    }
    int64_t left = st.st_size;
    int32_t count, level;
    if (!readInt32(file, left, &count)) {
        fclose(file);
        return -1;
    }
    if (count == 1) {
        fclose(file);
        return 0;
    }
    // Nothing is allocated for the nodes before the count fits the file.
    if (count < 1 || !readInt32(file, left, &level) || level < 0 || level > MaxLevel ||
        HeaderRecord + (static_cast<int64_t>(count) - 1) * MinEntryRecord > left) {
        fclose(file);
        return -1;
    }
    // For count 4 the check above demands 92 + 3 * 28 = 176 bytes after the level field.
    SkipListNode **nodes = static_cast<SkipListNode **>(calloc(count, sizeof(SkipListNode *)));
    if (!nodes) {
        fclose(file);
        return -1;
    }
    nodes[0] = m_header;
    int read = 1;
    bool ok = true;

    // Forward positions are kept in the pointer slots until all are read; a
    // slot is written only from a position read.
    auto readForward = [&](SkipListNode *node, int pointers) {
        for (int i = 0; i < pointers; ++i) {
            int32_t index = 0;
            if (!readInt32(file, left, &index)) return false;
            // The sign is kept, so a stored -1 cannot pass for a valid position later. Until the
            // last loop these slots are numbers and must not be followed.
            node->forward[i] = reinterpret_cast<SkipListNode *>(static_cast<intptr_t>(index));
        }
        return true;
    };
    {
        Key key;
        Translation translation;
        int32_t pointers;
        ok = key.load(file, left) && key.length == 0 && translation.load(file, left) &&
             readInt32(file, left, &pointers) && pointers == HeaderPointers &&
             readForward(m_header, HeaderPointers);
    }
    while (ok && read < count) {
        Key key;
        Translation translation;
        int32_t pointers;
        ok = key.load(file, left) && translation.load(file, left) &&
             readInt32(file, left, &pointers) && pointers >= 1 && pointers <= level + 1;
        // Keys strictly increase along the file.
        if (ok && read > 1) ok = nodes[read - 1]->key.lessthan(&key, 0);
        if (!ok) break;
        SkipListNode *node = new (std::nothrow) SkipListNode(pointers);
        if (!node || !node->forward) {
            delete node;
            ok = false;
            break;
        }
        moveKey(node->key, key);
        swapTranslations(node->translation, translation);
        // Entered before its links are read, so the cleanup below also frees a node whose links
        // are cut short.
        nodes[read++] = node;
        ok = readForward(node, pointers);
    }
    if (ok && left != 0) ok = false;  // bytes beyond the last record: the count is wrong

    // Each level must link exactly the nodes that reach it, in file order:
    // this rules out loops, positions out of range and levels a node lacks.
    if (ok) {
        // nextAt[i] is the position of the nearest later node that reaches level i, 0 for none.
        // With links {1, 1}, {2, 3}, {3}, {0, 0} the walk from the back sees nextAt go from {0, 0}
        // to {3, 3}, {2, 3} and {1, 1}, matching each node just before it is entered.
        intptr_t nextAt[HeaderPointers] = {0};
        for (int p = count - 1; ok && p >= 0; --p) {
            SkipListNode *x = nodes[p];
            for (int i = 0; i < x->level; ++i) {
                if (reinterpret_cast<intptr_t>(x->forward[i]) != nextAt[i]) {
                    ok = false;
                    break;
                }
                nextAt[i] = p;
            }
        }
    }
    fclose(file);

    if (!ok) {
        for (int p = 1; p < read; ++p) delete nodes[p];
        free(nodes);
        // These slots may hold position numbers, which must not stay behind as pointers.
        for (int i = 0; i < HeaderPointers; ++i) m_header->forward[i] = nullptr;
        m_count = 1;
        m_level = 0;
        return -1;
    }
    for (int p = 0; p < count; ++p) {
        SkipListNode *x = nodes[p];
        for (int i = 0; i < x->level; ++i) {
            intptr_t index = reinterpret_cast<intptr_t>(x->forward[i]);
            // Position 0 ends a level; the check above has shown that any other is the number of a
            // later node.
            x->forward[i] = index ? nodes[index] : nullptr;
        }
    }
    free(nodes);
    m_count = count;
    m_level = level;
    return count;
}
