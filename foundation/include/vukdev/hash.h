// Chained hash tables with integer or string keys, and a pointer stack.
#ifndef VUKDEV_HASH_H
#define VUKDEV_HASH_H

#include <stdint.h>

#include <vukdev/vukexport.h>

struct HashEntry {
    union {
        int i;
        char *s;  // caller's pointer, kept without copying
    } key;
    HashEntry *next;
    void *value;
};

struct Hash {
    int size;        // number of buckets
    int stringKeys;  // nonzero: keys are strings
    HashEntry **buckets;
};

struct HashIter {
    Hash *hash;
    int bucket;
    HashEntry *entry;  // null: rewound / past the end
};

// size <= 0 gives 211 buckets; with prime set the size is raised to the
// next odd prime (an even size first becomes odd). Null when out of memory.
VUK_EXPORT Hash *hashNew(int size, int stringKeys, int prime);
// Frees entries (string keys when freeKeys, non-null values when
// freeValues, both with free()), then the table. Null accepted; 0.
VUK_EXPORT int hashDelete(Hash *hash, int freeKeys, int freeValues);

// Inserts go to the head of the chain without a duplicate check, so the
// latest insert of a key is the one found. 1, or 0 when out of memory or
// when the key kind does not match the table.
VUK_EXPORT int hashInsertInt(Hash *hash, int key, void *value);
VUK_EXPORT void *hashLookupInt(Hash *hash, int key);
VUK_EXPORT int hashDeleteInt(Hash *hash, int key, int freeValue);
VUK_EXPORT void *hashMoveInt(Hash *hash, int oldKey, int newKey);

VUK_EXPORT int hashInsertString(Hash *hash, char *key, void *value);
VUK_EXPORT void *hashLookupString(Hash *hash, const char *key);
VUK_EXPORT int hashDeleteString(Hash *hash, const char *key, int freeKey, int freeValue);
VUK_EXPORT void *hashMoveString(Hash *hash, const char *oldKey, char *newKey);

// Bucket of a key in a table of the given size.
VUK_EXPORT unsigned int hashIntBucket(int key, int size);
VUK_EXPORT unsigned int hashStringBucket(const char *key, int size);

// Iteration in bucket order, each chain from its newest entry. Deleting
// the current entry invalidates the iterator: advance first.
VUK_EXPORT int hashIterConstruct(HashIter *it, Hash *hash);
VUK_EXPORT int hashIterNext(HashIter *it);
VUK_EXPORT int hashIterInt(HashIter *it);
VUK_EXPORT char *hashIterString(HashIter *it);
VUK_EXPORT void *hashIterRef(HashIter *it);

struct PointerStackNode {
    void *value;
    PointerStackNode *next;
};

struct PointerStack {
    PointerStackNode *top;  // null when empty
};

VUK_EXPORT PointerStack *stackNew();
VUK_EXPORT int stackPush(PointerStack *stack, void *value);
VUK_EXPORT void *stackPop(PointerStack *stack);
VUK_EXPORT void *stackPeek(PointerStack *stack);
VUK_EXPORT int stackEmpty(PointerStack *stack);
// Pops everything (free()ing non-null values when freeValues) and frees
// the stack. Null accepted; 0.
VUK_EXPORT int stackDelete(PointerStack *stack, int freeValues);

#endif
