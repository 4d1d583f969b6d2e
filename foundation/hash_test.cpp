/*
 * Checks the hash table with int and string keys, its iterator and the pointer stack. Bucket
 * choice and chain order count as results in their own right: entries are visited bucket by
 * bucket, each chain from its head, and the move tests pin where an entry ends up. Many values are
 * small integers turned into pointers by tag, while the ownership test stores heap strings and
 * lets the table free them. A test built only under ULX_PLAIN_BUILD makes the allocation of the
 * bucket array fail.
 */
#include <vukdev/hash.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Makes a distinct value without an allocation. It must not be dereferenced or freed, so a table
// holding such values is deleted with freeValues 0.
void *tag(intptr_t v) {
    return reinterpret_cast<void *>(v);
}

std::vector<int> intKeysInOrder(Hash *h) {
    std::vector<int> keys;
    HashIter it;
    for (int ok = hashIterConstruct(&it, h); ok; ok = hashIterNext(&it))
        keys.push_back(hashIterInt(&it));
    return keys;
}

}  // namespace

TEST(Hash, BucketCountTable) {
    // For a prime count an even size first goes up by one, then steps by two: 24 tries 25 and 27
    // and stops at 29. 7920 starts at 7921, which is 89 * 89, so the trial division must include
    // the square root itself. Size 1 stays 1, and a size of 0 or less gives 211 with or without
    // the prime flag.
    const struct {
        int size, prime, want;
    } cases[] = {{0, 1, 211},
                 {0, 0, 211},
                 {-5, 1, 211},
                 {8, 1, 11},
                 {8, 0, 8},
                 {1, 1, 1},
                 {2, 1, 3},
                 {3, 1, 3},
                 {9, 1, 11},
                 {24, 1, 29},
                 {100, 1, 101},
                 {211, 1, 211},
                 {212, 1, 223},
                 {1000, 0, 1000},
                 {7920, 1, 7927}};
    for (const auto &c : cases) {
        Hash *h = hashNew(c.size, 0, c.prime);
        ASSERT_NE(nullptr, h);
        EXPECT_EQ(c.want, h->size) << c.size << (c.prime ? " prime" : "");
        for (int b = 0; b < h->size; ++b) ASSERT_EQ(nullptr, h->buckets[b]);
        hashDelete(h, 0, 0);
    }
}

TEST(Hash, IntegerHashFoldsHighHalf) {
    // Keys 65536 and 1 both give 1 before the modulo.
    EXPECT_EQ(hashIntBucket(1, 211), hashIntBucket(65536, 211));
    EXPECT_EQ(1u, hashIntBucket(65536, 211));
    EXPECT_EQ(0u, hashIntBucket(0x10001, 211));
    // Bits 10 to 13 are folded into the low bits.
    EXPECT_EQ(static_cast<unsigned>((0x0400 ^ 1) % 211), hashIntBucket(0x0400, 211));
    // Negative keys are taken as 32-bit unsigned: 0xFFFF ^ 0xFFFF = 0.
    EXPECT_EQ(0u, hashIntBucket(-1, 211));

    Hash *h = hashNew(211, 0, 0);
    ASSERT_EQ(1, hashInsertInt(h, 1, tag(10)));
    ASSERT_EQ(1, hashInsertInt(h, 65536, tag(20)));
    EXPECT_EQ(tag(10), hashLookupInt(h, 1));
    EXPECT_EQ(tag(20), hashLookupInt(h, 65536));
    EXPECT_EQ(nullptr, hashLookupInt(h, 2));
    hashDelete(h, 0, 0);
}

TEST(Hash, StringHashReadsSignedChars) {
    // One byte 0xE4 is -28: h = 0xFFFFFFE4, folded to 0x0FFFFF14.
    EXPECT_EQ(0x0FFFFF14u % 211, hashStringBucket("\xE4", 211));
    // In the fold g is 0xF0000000: xor with g >> 24 turns the low byte E4 into 14, and xor with g
    // clears the top four bits. The remainder of 0x0FFFFF14 is 176.
    EXPECT_EQ(176u, hashStringBucket("\xE4", 211));
    EXPECT_EQ(10u, hashStringBucket("\xC4\xE3\xBA\xC3", 211));
    EXPECT_EQ(133u, hashStringBucket("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 211));
    EXPECT_EQ(0x6783u % 211, hashStringBucket("abc", 211));
    EXPECT_EQ(89u, hashStringBucket("hello world, this is long", 211));
    EXPECT_EQ(0u, hashStringBucket("", 211));

    // The entry really lives in that bucket.
    Hash *h = hashNew(0, 1, 1);
    char key[] = "\xE4";
    ASSERT_EQ(1, hashInsertString(h, key, tag(1)));
    HashIter it;
    ASSERT_EQ(1, hashIterConstruct(&it, h));
    EXPECT_EQ(176, it.bucket);
    // This compares pointers: the table keeps the caller's key, not a copy, so the key must
    // outlive the entry.
    EXPECT_EQ(key, hashIterString(&it));
    hashDelete(h, 0, 0);
}

TEST(Hash, LatestInsertWinsAndDeletesPeelOff) {
    Hash *h = hashNew(7, 0, 0);
    ASSERT_EQ(1, hashInsertInt(h, 5, tag(1)));
    // A repeated key is neither refused nor replaced; the new entry goes to the head of the chain
    // and hides the old one until it is deleted.
    ASSERT_EQ(1, hashInsertInt(h, 5, tag(2)));
    EXPECT_EQ(tag(2), hashLookupInt(h, 5));
    EXPECT_EQ(1, hashDeleteInt(h, 5, 0));
    EXPECT_EQ(tag(1), hashLookupInt(h, 5));
    EXPECT_EQ(1, hashDeleteInt(h, 5, 0));
    EXPECT_EQ(nullptr, hashLookupInt(h, 5));
    EXPECT_EQ(0, hashDeleteInt(h, 5, 0));
    EXPECT_EQ(0, hashDeleteInt(h, 3, 0));  // empty bucket
    // 12 % 7 = 5, so the bucket is not empty and the key comparison has to reject the entry.
    ASSERT_EQ(1, hashInsertInt(h, 12, tag(3)));
    EXPECT_EQ(0, hashDeleteInt(h, 5, 0));  // same bucket, other key
    hashDelete(h, 0, 0);
}

TEST(Hash, IterationOrderIsBucketsThenNewestFirst) {
    Hash *h = hashNew(7, 0, 0);
    EXPECT_TRUE(intKeysInOrder(h).empty());
    HashIter it;
    EXPECT_EQ(0, hashIterConstruct(&it, h));

    for (int k : {3, 10, 1, 17})  // 3, 10 and 17 share bucket 3
        ASSERT_EQ(1, hashInsertInt(h, k, tag(k)));
    EXPECT_EQ((std::vector<int>{1, 17, 10, 3}), intKeysInOrder(h));

    ASSERT_EQ(1, hashIterConstruct(&it, h));
    int n = 1;
    while (hashIterNext(&it)) ++n;
    EXPECT_EQ(4, n);
    // Rewound at the end.
    EXPECT_EQ(0, it.bucket);
    EXPECT_EQ(nullptr, it.entry);
    EXPECT_EQ(nullptr, hashIterRef(&it));
    // A finished iterator stays finished: entry is null, so the call does not start over at bucket
    // 0.
    EXPECT_EQ(0, hashIterNext(&it));
    hashDelete(h, 0, 0);
}

TEST(Hash, MoveIntKeepsOrMovesChainPosition) {
    Hash *h = hashNew(211, 0, 0);
    ASSERT_EQ(1, hashInsertInt(h, 1, tag(100)));
    ASSERT_EQ(1, hashInsertInt(h, 65536, tag(200)));  // same bucket, head
    ASSERT_EQ(1, hashInsertInt(h, 5, tag(300)));
    ASSERT_EQ((std::vector<int>{65536, 1, 5}), intKeysInOrder(h));

    // 0x20003 hashes to bucket 1 as well: the entry keeps its place.
    EXPECT_EQ(tag(100), hashMoveInt(h, 1, 0x20003));
    EXPECT_EQ((std::vector<int>{65536, 0x20003, 5}), intKeysInOrder(h));
    EXPECT_EQ(nullptr, hashLookupInt(h, 1));
    EXPECT_EQ(tag(100), hashLookupInt(h, 0x20003));

    // To another bucket (0x10004 hashes to 5): it becomes the head there.
    EXPECT_EQ(tag(200), hashMoveInt(h, 65536, 0x10004));
    EXPECT_EQ((std::vector<int>{0x20003, 0x10004, 5}), intKeysInOrder(h));
    EXPECT_EQ(tag(200), hashLookupInt(h, 0x10004));

    EXPECT_EQ(nullptr, hashMoveInt(h, 999, 1));
    hashDelete(h, 0, 0);
}

// Single-character keys hash to their code: in 7 buckets a and h share
// bucket 6, b and i bucket 0.
TEST(Hash, MoveStringKeepsOrMovesChainPosition) {
    // The table stores these pointers, so the arrays must live as long as the entries, and
    // hashDelete is told not to free them.
    char a[] = "a", b[] = "b", h[] = "h", o[] = "o", i[] = "i";
    Hash *t = hashNew(7, 1, 0);
    ASSERT_EQ(1, hashInsertString(t, a, tag(1)));
    ASSERT_EQ(1, hashInsertString(t, h, tag(2)));
    ASSERT_EQ(1, hashInsertString(t, b, tag(3)));
    auto keys = [t] {
        std::vector<std::string> k;
        HashIter it;
        for (int ok = hashIterConstruct(&it, t); ok; ok = hashIterNext(&it))
            k.push_back(hashIterString(&it));
        return k;
    };
    // b is 98 and 98 % 7 = 0; a is 97 and h is 104, both in bucket 6, with h newer and so first.
    ASSERT_EQ((std::vector<std::string>{"b", "h", "a"}), keys());
    EXPECT_EQ(tag(1), hashMoveString(t, "a", o));  // same bucket: stays
    EXPECT_EQ((std::vector<std::string>{"b", "h", "o"}), keys());
    EXPECT_EQ(tag(2), hashMoveString(t, "h", i));  // bucket 0: its new head
    EXPECT_EQ((std::vector<std::string>{"i", "b", "o"}), keys());
    EXPECT_EQ(tag(2), hashLookupString(t, "i"));
    EXPECT_EQ(nullptr, hashLookupString(t, "h"));
    EXPECT_EQ(1, hashDeleteString(t, "i", 0, 0));
    EXPECT_EQ((std::vector<std::string>{"b", "o"}), keys());
    hashDelete(t, 0, 0);
}

TEST(Hash, StringTableOwnsWhatItIsTold) {
    Hash *h = hashNew(1, 1, 1);  // one bucket: every key collides
    ASSERT_EQ(1, h->size);
    ASSERT_EQ(1, hashInsertString(h, strdup("ni"), strdup("you")));
    ASSERT_EQ(1, hashInsertString(h, strdup("hao"), strdup("good")));
    ASSERT_EQ(1, hashInsertString(h, strdup("ni"), strdup("mud")));
    ASSERT_EQ(1, hashInsertString(h, strdup("empty"), nullptr));
    EXPECT_STREQ("mud", static_cast<char *>(hashLookupString(h, "ni")));
    EXPECT_STREQ("good", static_cast<char *>(hashLookupString(h, "hao")));
    EXPECT_EQ(nullptr, hashLookupString(h, "n"));

    // Removes the newer "ni" with its key and value; the older entry has its own strdup copies and
    // comes back into view.
    EXPECT_EQ(1, hashDeleteString(h, "ni", 1, 1));
    EXPECT_STREQ("you", static_cast<char *>(hashLookupString(h, "ni")));
    EXPECT_EQ(1, hashDeleteString(h, "empty", 1, 1));  // null value skipped
    EXPECT_EQ(0, hashDeleteString(h, "empty", 1, 1));

    // The new key pointer replaces the old one, which the caller frees.
    HashIter it;
    char *oldKey = nullptr;
    for (int ok = hashIterConstruct(&it, h); ok; ok = hashIterNext(&it))
        if (strcmp(hashIterString(&it), "hao") == 0) oldKey = hashIterString(&it);
    ASSERT_NE(nullptr, oldKey);
    char *newKey = strdup("hao3");
    EXPECT_STREQ("good", static_cast<char *>(hashMoveString(h, "hao", newKey)));
    // Not before the move, since the search for "hao" compares against this very string.
    free(oldKey);
    EXPECT_EQ(nullptr, hashLookupString(h, "hao"));
    EXPECT_STREQ("good", static_cast<char *>(hashLookupString(h, "hao3")));
    // The search fails before newKey is used, so the table still holds that pointer just once and
    // the final delete frees it once.
    EXPECT_EQ(nullptr, hashMoveString(h, "absent", newKey));
    EXPECT_EQ(nullptr, hashMoveString(h, "hao3", nullptr));

    hashDelete(h, 1, 1);  // frees the remaining keys and values
}

TEST(Hash, WrongKeyKindAndNullsAreRefused) {
    Hash *ints = hashNew(0, 0, 0);
    Hash *strs = hashNew(0, 1, 0);
    char key[] = "k";
    EXPECT_EQ(0, hashInsertString(ints, key, tag(1)));
    EXPECT_EQ(0, hashInsertInt(strs, 1, tag(1)));
    EXPECT_EQ(0, hashInsertString(strs, nullptr, tag(1)));
    EXPECT_EQ(nullptr, hashLookupString(strs, nullptr));
    EXPECT_EQ(nullptr, hashLookupInt(strs, 1));
    EXPECT_EQ(0, hashInsertInt(nullptr, 1, tag(1)));
    EXPECT_EQ(nullptr, hashLookupInt(nullptr, 1));
    EXPECT_EQ(0, hashDelete(nullptr, 1, 1));
    HashIter it;
    EXPECT_EQ(0, hashIterConstruct(&it, nullptr));
    // Construction set hash and entry to null before it returned 0, so asking for the next entry
    // reads no stale fields.
    EXPECT_EQ(0, hashIterNext(&it));
    hashDelete(ints, 0, 0);
    // The inserts into this table were all refused, so no tagged value can reach free here.
    hashDelete(strs, 1, 1);
}

TEST(Hash, PointerStack) {
    PointerStack *s = stackNew();
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(stackEmpty(s));
    EXPECT_EQ(nullptr, stackPop(s));
    EXPECT_EQ(nullptr, stackPeek(s));
    ASSERT_EQ(1, stackPush(s, tag(1)));
    ASSERT_EQ(1, stackPush(s, tag(2)));
    EXPECT_FALSE(stackEmpty(s));
    EXPECT_EQ(tag(2), stackPeek(s));
    EXPECT_EQ(tag(2), stackPop(s));
    EXPECT_EQ(tag(1), stackPop(s));
    EXPECT_TRUE(stackEmpty(s));
    ASSERT_EQ(1, stackPush(s, malloc(8)));
    // A null value in the middle must not end stackDelete, whose loop tests the top node and not
    // the popped value.
    ASSERT_EQ(1, stackPush(s, nullptr));
    ASSERT_EQ(1, stackPush(s, malloc(8)));
    EXPECT_EQ(0, stackDelete(s, 1));  // frees the two values
    EXPECT_EQ(0, stackDelete(nullptr, 1));
    EXPECT_EQ(0, stackPush(nullptr, tag(1)));
}

#ifdef ULX_PLAIN_BUILD
#include <sys/resource.h>
#include <unistd.h>

// A bucket array that cannot be allocated gives null (plain build only:
// the address-space cap would starve sanitizer runtimes).
TEST(Hash, NewFailsCleanlyWhenOutOfMemory) {
    struct rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_AS, &old));
    long pages = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(1, fscanf(f, "%ld", &pages));
    fclose(f);
    struct rlimit cap = old;
    // The limit is the address space in use, read as pages from statm, plus 16 MiB. With 8-byte
    // pointers the array asked for below takes 800 MB.
    cap.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (16 << 20);
    ASSERT_EQ(0, setrlimit(RLIMIT_AS, &cap));
    Hash *h = hashNew(100000000, 1, 0);
    // Put back before the check, whose failure message needs memory. The hard limit was not
    // lowered, so the soft one may rise again.
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(nullptr, h);
    hashDelete(h, 1, 1);
}
#endif
