// Ordered dictionary from byte-string keys to translations, kept as a skip
// list, with a binary store file (the romanizer's user dictionary file).
//
// Store file, all integers 32-bit little-endian signed:
//   node count (entries + 1), list level,
//   then, when there are entries, one record per node in key order, the
//   header first: key length, key bytes, three times (text length, text),
//   part of speech, pointer count P, P forward positions (0 for none).
#ifndef VUKDEV_SKIPLIST_H
#define VUKDEV_SKIPLIST_H

#include <stdint.h>
#include <stdio.h>

#include <vukdev/vukexport.h>

#ifndef ULX_PART_OF_SPEECH_DEFINED
#define ULX_PART_OF_SPEECH_DEFINED
typedef int ULXPartOfSpeech;
#endif

// A key: an owned, NUL-terminated copy of its bytes.
class VUK_EXPORT Key {
public:
    Key();
    // Copies n bytes; copying stops at a zero byte and the rest is zero-filled.
    // n below 1 (or null bytes) gives the empty key.
    Key(char *bytes, int length);
    Key(const Key &other);
    virtual ~Key();
    Key &operator=(const Key &other);

    // With n the other key's length when 0: whether this key sorts before the
    // other's first n bytes (bytes over the shorter length, then length).
    int lessthan(const Key *other, int n) const;
    // Whether this key has length n and equals the other's first n bytes.
    int match(const Key *other, int n) const;

    // Record form: length, then the bytes.  1 on success, 0 on failure.
    int save(FILE *file) const;
    // Reads the record form; refuses lengths that do not fit the file.
    int load(FILE *file);
    void dump() const;

    // Bounded read used by the store loader: left counts the file's bytes.
    int load(FILE *file, int64_t &left);

    char *bytes;  // null for the empty key
    int length;
};

// Three texts and a part of speech.  Valid only when all three texts are
// non-empty; copying stops at the first empty text.
class VUK_EXPORT Translation {
public:
    Translation();
    Translation(char const *first, int firstLength, char const *second, char const *third,
                ULXPartOfSpeech partOfSpeech);
    Translation(const Translation &other);
    ~Translation();
    Translation &operator=(const Translation &other);

    // A NUL-terminated copy of n bytes; null for n below 1 (or no memory).
    static char *set(const char *text, int n);

    // Copy that reports running out of memory (then this is left empty).
    bool assign(const Translation &other);
    void clear();

    int save(FILE *file) const;
    int load(FILE *file);
    int load(FILE *file, int64_t &left);
    void dump() const;

    char *first;
    int firstLength;
    char *second;
    int secondLength;
    char *third;
    int thirdLength;
    ULXPartOfSpeech partOfSpeech;
    int valid;
};

class VUK_EXPORT ListNode {
public:
    ListNode();
    virtual ~ListNode();
    void dump() const;

    Key key;
    Translation translation;
};

class VUK_EXPORT SkipListNode : public ListNode {
public:
    // A node with levelCount forward pointers, all null; check forward.
    explicit SkipListNode(int levelCount);
    ~SkipListNode() override;

    int level;               // number of forward pointers (node level + 1)
    SkipListNode **forward;  // null when it could not be allocated
};

// The on-file form of a SkipListNode: forward pointers as positions.
class VUK_EXPORT ArrayListNode : public ListNode {
public:
    explicit ArrayListNode(int pointerCount);
    ~ArrayListNode() override;
    void dump() const;

    int pointerCount;
    int *indices;  // null when it could not be allocated
};

class VUK_EXPORT SkipList {
public:
    enum { MaxLevel = 16, HeaderPointers = MaxLevel + 1 };

    // Empty list.  When the header cannot be allocated getHead() is null and
    // every operation fails.
    SkipList();
    virtual ~SkipList();

    // Adds a copy of the entry, or replaces the translation of an equal key.
    // 0, or -1 when out of memory (the list is then unchanged).
    int insert(Key *key, Translation *translation);
    Translation *search(Key *key);
    // One translation per two-byte prefix of the key (element k - 1 for the
    // first 2k bytes, empty when no entry has that key).  Allocated with
    // new[]; the caller frees it with delete[].  Null when out of memory.
    Translation *multiSearch(Key *key);
    // -1 when the entry was removed, 0 when there was none.
    int remove(Key *key);
    // Walk in key order: -1 with both outs set, or 0 at the end.
    int getFirst(Key **key, Translation **translation);
    int getNext(Key **key, Translation **translation);
    SkipListNode *getHead();

    // Writes the store file: 0 for an empty list, else the node count
    // (entries + 1).  -2 when the file cannot be created, -1 when out of
    // memory or a write fails.  The old file is replaced only once the new
    // one is complete.
    int save(const char *fileName);
    // Replaces the entries with those of the file: the node count, 0 for a
    // file without entries, -2 when the file does not open, -1 when it is
    // short, damaged or memory runs out (the list is then empty).
    int load(const char *fileName);

    // Number of nodes, the header included.
    int getCount() const { return m_count; }
    int getLevel() const { return m_level; }

    // Test seam: levels of new nodes come from this function instead of the
    // list's own generator (values are clamped to 0 .. MaxLevel); null
    // restores the generator.
    void setLevelSource(int (*source)(void *context), void *context);

private:
    SkipList(const SkipList &) = delete;
    SkipList &operator=(const SkipList &) = delete;

    int randomLevel();
    uint32_t nextRandom();
    void findPredecessors(const Key *key, int n, SkipListNode **update);
    void freeEntries();

    int m_count;
    SkipListNode *m_header;
    SkipListNode *m_walk;
    int m_level;
    int m_randomBitsLeft;
    uint32_t m_randomBits;
    uint64_t m_randomState;
    int (*m_levelSource)(void *);
    void *m_levelContext;
};

#endif
