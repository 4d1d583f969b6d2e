#include <vukdev/hash.h>

#include <stdlib.h>
#include <string.h>

namespace {

bool isPrime(int64_t n) {
    // Trial division, as the bucket rule asks; stopping at the square root
    // gives the same answer. 1 counts as prime here (it has no divisor
    // between 2 and itself minus 1).
    for (int64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

int bucketCount(int size, int prime) {
    if (size <= 0) return 211;
    if (!prime) return size;
    int64_t n = size;
    if (n % 2 == 0) ++n;
    while (!isPrime(n) && n <= 2147483645) n += 2;
    return static_cast<int>(n);
}

HashEntry **chainOfInt(Hash *hash, int key) {
    return &hash->buckets[hashIntBucket(key, hash->size)];
}

HashEntry **chainOfString(Hash *hash, const char *key) {
    return &hash->buckets[hashStringBucket(key, hash->size)];
}

// Address of the link that points at the first entry with the key, or null.
HashEntry **findInt(Hash *hash, int key) {
    for (HashEntry **link = chainOfInt(hash, key); *link != nullptr; link = &(*link)->next)
        if ((*link)->key.i == key) return link;
    return nullptr;
}

HashEntry **findString(Hash *hash, const char *key) {
    for (HashEntry **link = chainOfString(hash, key); *link != nullptr; link = &(*link)->next)
        if (strcmp((*link)->key.s, key) == 0) return link;
    return nullptr;
}

bool usableInt(Hash *hash) {
    return hash != nullptr && !hash->stringKeys;
}

bool usableString(Hash *hash, const char *key) {
    return hash != nullptr && hash->stringKeys && key != nullptr;
}

void pushEntry(HashEntry **chain, HashEntry *entry) {
    entry->next = *chain;
    *chain = entry;
}

// A new entry with its value, key left to the caller; null when out of
// memory (the table is then untouched).
HashEntry *newEntry(void *value) {
    HashEntry *e = static_cast<HashEntry *>(malloc(sizeof(HashEntry)));
    if (e != nullptr) e->value = value;
    return e;
}

// Unlinks the entry *link points at and frees it (its key and value as
// asked; values only when not null). Null link: absent, 0.
int removeEntry(HashEntry **link, bool freeKey, bool freeValue) {
    if (link == nullptr) return 0;
    HashEntry *e = *link;
    *link = e->next;
    if (freeKey) free(e->key.s);
    if (freeValue && e->value != nullptr) free(e->value);
    free(e);
    return 1;
}

// Moves the entry *link points at (already given its new key) to the head
// of newChain; it stays in place when the chain does not change.
void *relinkEntry(HashEntry **link, HashEntry **oldChain, HashEntry **newChain) {
    HashEntry *e = *link;
    if (newChain != oldChain) {
        *link = e->next;
        pushEntry(newChain, e);
    }
    return e->value;
}

}  // namespace

unsigned int hashIntBucket(int key, int size) {
    uint32_t k = static_cast<uint32_t>(key);
    uint32_t x = (k & 0xFFFFu) ^ (k >> 16);
    x ^= (x & 0x3C00u) >> 10;
    return size > 0 ? x % static_cast<uint32_t>(size) : 0;
}

unsigned int hashStringBucket(const char *key, int size) {
    // Bytes are read as signed chars and the sum wraps at 32 bits: bucket
    // order is visible to callers (user dictionaries are saved bucket by
    // bucket), so this must not change.
    uint32_t h = 0;
    for (const char *p = key; p != nullptr && *p != '\0'; ++p) {
        int32_t c = static_cast<signed char>(*p);
        h = (h << 4) + static_cast<uint32_t>(c);
        uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    return size > 0 ? h % static_cast<uint32_t>(size) : 0;
}

Hash *hashNew(int size, int stringKeys, int prime) {
    int n = bucketCount(size, prime);
    Hash *hash = static_cast<Hash *>(malloc(sizeof(Hash)));
    if (hash == nullptr) return nullptr;
    hash->buckets = static_cast<HashEntry **>(calloc(static_cast<size_t>(n), sizeof(HashEntry *)));
    if (hash->buckets == nullptr) {
        free(hash);
        return nullptr;
    }
    hash->size = n;
    hash->stringKeys = stringKeys != 0;
    return hash;
}

int hashDelete(Hash *hash, int freeKeys, int freeValues) {
    if (hash == nullptr) return 0;
    for (int b = 0; b < hash->size; ++b) {
        while (hash->buckets[b] != nullptr)
            removeEntry(&hash->buckets[b], freeKeys && hash->stringKeys, freeValues != 0);
    }
    free(hash->buckets);
    free(hash);
    return 0;
}

int hashInsertInt(Hash *hash, int key, void *value) {
    if (!usableInt(hash)) return 0;
    HashEntry *e = newEntry(value);
    if (e == nullptr) return 0;
    e->key.i = key;
    pushEntry(chainOfInt(hash, key), e);
    return 1;
}

void *hashLookupInt(Hash *hash, int key) {
    if (!usableInt(hash)) return nullptr;
    HashEntry **link = findInt(hash, key);
    return link != nullptr ? (*link)->value : nullptr;
}

int hashDeleteInt(Hash *hash, int key, int freeValue) {
    if (!usableInt(hash)) return 0;
    return removeEntry(findInt(hash, key), false, freeValue != 0);
}

void *hashMoveInt(Hash *hash, int oldKey, int newKey) {
    if (!usableInt(hash)) return nullptr;
    HashEntry **link = findInt(hash, oldKey);
    if (link == nullptr) return nullptr;
    (*link)->key.i = newKey;
    return relinkEntry(link, chainOfInt(hash, oldKey), chainOfInt(hash, newKey));
}

int hashInsertString(Hash *hash, char *key, void *value) {
    if (!usableString(hash, key)) return 0;
    HashEntry *e = newEntry(value);
    if (e == nullptr) return 0;
    e->key.s = key;
    pushEntry(chainOfString(hash, key), e);
    return 1;
}

void *hashLookupString(Hash *hash, const char *key) {
    if (!usableString(hash, key)) return nullptr;
    HashEntry **link = findString(hash, key);
    return link != nullptr ? (*link)->value : nullptr;
}

int hashDeleteString(Hash *hash, const char *key, int freeKey, int freeValue) {
    if (!usableString(hash, key)) return 0;
    return removeEntry(findString(hash, key), freeKey != 0, freeValue != 0);
}

void *hashMoveString(Hash *hash, const char *oldKey, char *newKey) {
    if (!usableString(hash, oldKey) || newKey == nullptr) return nullptr;
    HashEntry **link = findString(hash, oldKey);
    if (link == nullptr) return nullptr;
    // The old chain is found by the old key before the entry forgets it.
    HashEntry **oldChain = chainOfString(hash, oldKey);
    (*link)->key.s = newKey;
    return relinkEntry(link, oldChain, chainOfString(hash, newKey));
}

int hashIterConstruct(HashIter *it, Hash *hash) {
    if (it == nullptr) return 0;
    it->hash = hash;
    it->bucket = 0;
    it->entry = nullptr;
    if (hash == nullptr) return 0;
    for (int b = 0; b < hash->size; ++b)
        if (hash->buckets[b] != nullptr) {
            it->bucket = b;
            it->entry = hash->buckets[b];
            return 1;
        }
    return 0;
}

int hashIterNext(HashIter *it) {
    if (it == nullptr || it->hash == nullptr || it->entry == nullptr) return 0;
    if (it->entry->next != nullptr) {
        it->entry = it->entry->next;
        return 1;
    }
    for (int b = it->bucket + 1; b < it->hash->size; ++b)
        if (it->hash->buckets[b] != nullptr) {
            it->bucket = b;
            it->entry = it->hash->buckets[b];
            return 1;
        }
    it->bucket = 0;
    it->entry = nullptr;
    return 0;
}

int hashIterInt(HashIter *it) {
    return it != nullptr && it->entry != nullptr ? it->entry->key.i : 0;
}

char *hashIterString(HashIter *it) {
    return it != nullptr && it->entry != nullptr && it->hash->stringKeys ? it->entry->key.s
                                                                         : nullptr;
}

void *hashIterRef(HashIter *it) {
    return it != nullptr && it->entry != nullptr ? it->entry->value : nullptr;
}

PointerStack *stackNew() {
    PointerStack *stack = static_cast<PointerStack *>(malloc(sizeof(PointerStack)));
    if (stack != nullptr) stack->top = nullptr;
    return stack;
}

int stackPush(PointerStack *stack, void *value) {
    if (stack == nullptr) return 0;
    PointerStackNode *node = static_cast<PointerStackNode *>(malloc(sizeof(PointerStackNode)));
    if (node == nullptr) return 0;
    node->value = value;
    node->next = stack->top;
    stack->top = node;
    return 1;
}

void *stackPop(PointerStack *stack) {
    if (stack == nullptr || stack->top == nullptr) return nullptr;
    PointerStackNode *node = stack->top;
    void *value = node->value;
    stack->top = node->next;
    free(node);
    return value;
}

void *stackPeek(PointerStack *stack) {
    return stack != nullptr && stack->top != nullptr ? stack->top->value : nullptr;
}

int stackEmpty(PointerStack *stack) {
    return stack == nullptr || stack->top == nullptr;
}

int stackDelete(PointerStack *stack, int freeValues) {
    if (stack == nullptr) return 0;
    while (stack->top != nullptr) {
        void *value = stackPop(stack);
        if (freeValues && value != nullptr) free(value);
    }
    free(stack);
    return 0;
}
