/*
 * Checks the list by direct calls on keys, translations and entries, by byte-exact comparison of
 * its files, and by loading damaged ones. FileSpec, build and the record helpers compose a file
 * without SkipList::save, so the two forms can be held against each other, and LevelScript
 * replaces random levels where exact bytes are expected. insertEntry, find and walk wrap the calls
 * that take raw pointers. Files live in a TempDir that goes away with the test. The random
 * generators have fixed seeds, so keys repeat from run to run, while node levels there come from
 * the list itself.
 */
#include <vukdev/skiplist.h>

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// Gives a test its own directory and deletes it with the plain files inside; a subdirectory would
// not be removed, since unlink and rmdir work on one flat level.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/fbskipXXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs a writable array and
        // not a literal.
        path = mkdtemp(name) ? name : "";
    }
    ~TempDir() {
        DIR *d = opendir(path.c_str());
        if (d) {
            while (struct dirent *e = readdir(d)) {
                if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                    unlink((path + "/" + e->d_name).c_str());
            }
            closedir(d);
        }
        rmdir(path.c_str());
    }
    std::string file(const char *name) const { return path + "/" + name; }
    int entries() const {
        int n = 0;
        DIR *d = opendir(path.c_str());
        while (d && readdir(d)) ++n;
        if (d) closedir(d);
        // The two subtracted are . and .., so a directory with one file gives 1; tests use this to
        // notice leftover temporary files.
        return n - 2;
    }
    std::string path;
};

Bytes readFile(const std::string &name) {
    Bytes out;
    FILE *f = fopen(name.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    fclose(f);
    return out;
}

void writeFile(const std::string &name, const Bytes &bytes) {
    FILE *f = fopen(name.c_str(), "wb");
    // The assertion returns from this helper only, which is why it has to be a void function; the
    // calling test goes on.
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool insertEntry(SkipList &list, const std::string &key, const std::string &a, const std::string &b,
                 const std::string &c, int pos) {
    Key k(const_cast<char *>(key.data()), static_cast<int>(key.size()));
    Translation t(a.c_str(), static_cast<int>(a.size()), b.c_str(), c.c_str(), pos);
    return list.insert(&k, &t) == 0;
}

Translation *find(SkipList &list, const std::string &key) {
    Key k(const_cast<char *>(key.data()), static_cast<int>(key.size()));
    return list.search(&k);
}

// Entries in walk order as key -> first text.
std::vector<std::pair<std::string, std::string>> walk(SkipList &list) {
    std::vector<std::pair<std::string, std::string>> out;
    Key *k;
    Translation *t;
    for (int more = list.getFirst(&k, &t); more; more = list.getNext(&k, &t))
        out.emplace_back(std::string(k->bytes ? k->bytes : "", k->length),
                         std::string(t->first ? t->first : "", t->firstLength));
    return out;
}

// Levels handed out in order by the test seam.
struct LevelScript {
    std::vector<int> levels;
    size_t next = 0;
    // Static, because setLevelSource takes a plain function with a context pointer; the script
    // itself travels as that context. Once the levels are used up, each further node gets level 0.
    static int draw(void *self) {
        LevelScript *s = static_cast<LevelScript *>(self);
        return s->next < s->levels.size() ? s->levels[s->next++] : 0;
    }
};

// Store file builder: little-endian int32 fields.
struct Record {
    // Kept apart from the key text, as pointers is from indices, so that a test can write a field
    // that contradicts the data.
    int keyLength;
    std::string key;
    std::vector<std::pair<int, std::string>> texts;  // length field, bytes
    int pos;
    int pointers;
    std::vector<int> indices;
};

struct FileSpec {
    int count;
    int level;
    std::vector<Record> records;
    Bytes trailer;
};

// Low byte first: 300 becomes 2c 01 00 00. The unsigned copy makes the shifts well defined for
// negative values too.
void put32(Bytes &out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

// Writes every field as given, with no check, since damaged files are made by the same path.
Bytes build(const FileSpec &spec) {
    Bytes out;
    put32(out, spec.count);
    put32(out, spec.level);
    for (const Record &r : spec.records) {
        put32(out, r.keyLength);
        out.insert(out.end(), r.key.begin(), r.key.end());
        for (const auto &t : r.texts) {
            put32(out, t.first);
            out.insert(out.end(), t.second.begin(), t.second.end());
        }
        put32(out, r.pos);
        put32(out, r.pointers);
        for (int i : r.indices) put32(out, i);
    }
    out.insert(out.end(), spec.trailer.begin(), spec.trailer.end());
    return out;
}

Record headerRecord(std::vector<int> firstIndices) {
    // Levels not given get 0, the end mark: {1, 1} means that levels 0 and 1 start at entry 1 and
    // the other 15 are empty.
    firstIndices.resize(17, 0);
    return Record{0, "", {{0, ""}, {0, ""}, {0, ""}}, 1, 17, firstIndices};
}

// Derives the lengths and the pointer count from its arguments, so the record is consistent until
// a test alters it. {2, 3} makes an entry with two pointers.
Record entryRecord(const std::string &key, const std::string &a, const std::string &b,
                   const std::string &c, int pos, std::vector<int> indices) {
    return Record{static_cast<int>(key.size()),
                  key,
                  {{static_cast<int>(a.size()), a},
                   {static_cast<int>(b.size()), b},
                   {static_cast<int>(c.size()), c}},
                  pos,
                  static_cast<int>(indices.size()),
                  indices};
}

// "aa" (level 1), "ab" (level 0), "b" (level 1): list level 1.
FileSpec threeEntries() {
    // Positions count from the header at 0. From aa, level 0 leads to ab at 2 and level 1 skips it
    // for b at 3; the file comes to 8 + 92 + 40 + 36 + 38 = 214 bytes.
    return FileSpec{4,
                    1,
                    {headerRecord({1, 1}),
                     entryRecord("aa", "x1", "aa", "x1", 3, {2, 3}),
                     entryRecord("ab", "x2", "ab", "x2", 4, {3}),
                     entryRecord("b", "x3", "b", "x3", 5, {0, 0})},
                    {}};
}

// Looks at all header pointers, not just level 0, because a stale pointer higher up would be
// picked up by the first insertion that reaches that level.
void expectEmpty(SkipList &list) {
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getLevel(), 0);
    Key *k;
    Translation *t;
    EXPECT_EQ(list.getFirst(&k, &t), 0);
    for (int i = 0; i < SkipList::HeaderPointers; ++i)
        EXPECT_EQ(list.getHead()->forward[i], nullptr);
}

// ------------------------------------------------------------- key order

TEST(Key, OrderIsBytesOverTheShorterLengthThenLength) {
    struct Case {
        const char *a;
        int alen;
        const char *b;
        int blen;
        int n;
        int less;
        int match;
    } cases[] = {
        {"ab", 2, "abc", 3, 0, 1, 0},  // prefix sorts first
        {"abc", 3, "ab", 2, 0, 0, 0},
        {"abd", 3, "abc", 3, 0, 0, 0},
        {"abc", 3, "abd", 3, 0, 1, 0},
        {"abc", 3, "abc", 3, 0, 0, 1},
        {"ab", 2, "abcd", 4, 2, 0, 1},  // against the first 2 bytes only
        {"abc", 3, "abcd", 4, 2, 0, 0},
        {"aa", 2, "abcd", 4, 2, 1, 0},
        {"\xe4\xb8", 2, "a", 1, 0, 0, 0},  // bytes compare unsigned
        {"", 0, "a", 1, 0, 1, 0},
        {"", 0, "", 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " n " << c.n);
        Key a(const_cast<char *>(c.a), c.alen), b(const_cast<char *>(c.b), c.blen);
        EXPECT_EQ(a.lessthan(&b, c.n), c.less);
        EXPECT_EQ(a.match(&b, c.n), c.match);
    }
}

TEST(Key, CopyStopsAtZeroByteAndEmptyKeysHaveNoBytes) {
    // The literal is cut at its inner zero byte, yet the length stays 5. The memcmp covers 6
    // bytes: the five of the key and the terminator.
    Key k(const_cast<char *>("ab\0cd"), 5);
    ASSERT_NE(k.bytes, nullptr);
    EXPECT_EQ(k.length, 5);
    EXPECT_EQ(memcmp(k.bytes, "ab\0\0\0\0", 6), 0);

    Key empty(const_cast<char *>("abc"), 0), negative(const_cast<char *>("abc"), -4),
        null(nullptr, 3);
    EXPECT_EQ(empty.bytes, nullptr);
    EXPECT_EQ(negative.bytes, nullptr);
    EXPECT_EQ(negative.length, 0);
    EXPECT_EQ(null.bytes, nullptr);

    Key copy;
    copy = k;
    // Self-assignment has to keep the bytes, although assignment normally frees them first.
    copy = copy;
    EXPECT_TRUE(copy.match(&k, 0));
}

TEST(Key, RecordRoundTripAndLengthBeyondTheFile) {
    FILE *f = tmpfile();
    ASSERT_NE(f, nullptr);
    Key k(const_cast<char *>("\xb0\xa1xy"), 4);
    Translation t("one", 3, "two", "three", 12);
    ASSERT_EQ(k.save(f), 1);
    ASSERT_EQ(t.save(f), 1);
    // Repositioning is required between writing and reading one stream, and it flushes, so the
    // file size seen by load is complete.
    rewind(f);
    Key k2;
    Translation t2;
    ASSERT_EQ(k2.load(f), 1);
    ASSERT_EQ(t2.load(f), 1);
    EXPECT_TRUE(k2.match(&k, 0));
    EXPECT_EQ(std::string(t2.third), "three");
    EXPECT_EQ(t2.partOfSpeech, 12);
    EXPECT_EQ(t2.valid, 1);

    // A length that claims more bytes than the file holds is refused
    // without allocating it.
    rewind(f);
    // Length 0x7fffffff and one byte, written over the start of the 35 bytes already there. After
    // the length field 31 remain, so the claim cannot be met.
    unsigned char big[] = {0xff, 0xff, 0xff, 0x7f, 'a'};
    fwrite(big, 1, sizeof big, f);
    rewind(f);
    EXPECT_EQ(k2.load(f), 0);
    fclose(f);
}

TEST(Translation, ValidOnlyWithAllThreeTexts) {
    Translation full("abc", 3, "de", "f", 7);
    EXPECT_EQ(full.valid, 1);
    EXPECT_EQ(full.partOfSpeech, 7);
    EXPECT_EQ(std::string(full.second), "de");
    EXPECT_EQ(full.thirdLength, 1);

    // Copying stops at the first empty text; the part of speech is not taken.
    Translation partial("abc", 3, "", "f", 7);
    EXPECT_EQ(partial.valid, 0);
    EXPECT_EQ(std::string(partial.first), "abc");
    EXPECT_EQ(partial.second, nullptr);
    EXPECT_EQ(partial.third, nullptr);
    EXPECT_EQ(partial.partOfSpeech, 1);

    Translation copy;
    copy = full;
    EXPECT_EQ(copy.valid, 1);
    EXPECT_EQ(copy.partOfSpeech, 7);
    copy = partial;
    EXPECT_EQ(copy.valid, 0);
    EXPECT_EQ(copy.second, nullptr);

    char *s = Translation::set("xyz", 2);
    EXPECT_EQ(std::string(s), "xy");
    free(s);
    EXPECT_EQ(Translation::set("xyz", 0), nullptr);
}

// ------------------------------------------------------- list operations

TEST(SkipList, InsertSearchReplaceRemove) {
    SkipList list;
    ASSERT_NE(list.getHead(), nullptr);
    expectEmpty(list);
    // The keys arrive out of order and some are prefixes of others, where only the length decides.
    for (const char *key : {"b", "ab", "a", "abc", "aa"})
        ASSERT_TRUE(insertEntry(list, key, std::string("t-") + key, key, "x", 2));
    EXPECT_EQ(list.getCount(), 6);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "t-a"}, {"aa", "t-aa"}, {"ab", "t-ab"}, {"abc", "t-abc"}, {"b", "t-b"}};
    EXPECT_EQ(walk(list), expected);

    // An equal key keeps its node and takes only the new translation.
    ASSERT_TRUE(insertEntry(list, "ab", "new", "ab", "y", 9));
    EXPECT_EQ(list.getCount(), 6);
    Translation *t = find(list, "ab");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->first), "new");
    EXPECT_EQ(t->partOfSpeech, 9);
    // abcd extends the stored abc, and c lies behind the last entry; neither may answer with a
    // neighbour.
    EXPECT_EQ(find(list, "abcd"), nullptr);
    EXPECT_EQ(find(list, "c"), nullptr);

    Key missing(const_cast<char *>("zz"), 2), present(const_cast<char *>("aa"), 2);
    EXPECT_EQ(list.remove(&missing), 0);
    EXPECT_EQ(list.remove(&present), -1);
    EXPECT_EQ(list.remove(&present), 0);
    EXPECT_EQ(list.getCount(), 5);
    EXPECT_EQ(find(list, "aa"), nullptr);
    EXPECT_NE(find(list, "a"), nullptr);
}

// Many entries with the list's own level generator, against a std::map.
TEST(SkipList, AgreesWithAnOrderedMapUnderRandomChanges) {
    SkipList list;
    std::map<std::string, std::string> model;
    std::mt19937 rng(12345);
    for (int step = 0; step < 6000; ++step) {
        std::string key;
        // Keys of 1 to 4 letters out of six give 6 + 36 + 216 + 1296 = 1554 possibilities, so 6000
        // steps hit stored keys often and also test replacement and removal.
        int len = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < len; ++i) key += static_cast<char>('a' + rng() % 6);
        if (rng() % 3 == 0) {
            Key k(const_cast<char *>(key.data()), len);
            EXPECT_EQ(list.remove(&k), model.erase(key) ? -1 : 0);
        } else {
            std::string value = "v" + std::to_string(step);
            ASSERT_TRUE(insertEntry(list, key, value, key, "z", 1));
            model[key] = value;
        }
    }
    EXPECT_EQ(list.getCount(), static_cast<int>(model.size()) + 1);
    // A std::map of strings sorts by unsigned bytes and puts a prefix first, the same order as
    // Key::lessthan for these keys.
    std::vector<std::pair<std::string, std::string>> expected(model.begin(), model.end());
    EXPECT_EQ(walk(list), expected);
    // Each insertion reaches level 1 with a chance of 1/4, so among this many a list still at
    // level 0 would point to a broken generator.
    EXPECT_GT(list.getLevel(), 0);
    EXPECT_LE(list.getLevel(), SkipList::MaxLevel);
    // No header pointer above the list level.
    for (int i = list.getLevel() + 1; i < SkipList::HeaderPointers; ++i)
        EXPECT_EQ(list.getHead()->forward[i], nullptr);
}

// Removing the entry a walk stands on lets the walk go on.
TEST(SkipList, WalkSurvivesRemovingItsCurrentEntry) {
    SkipList list;
    for (const char *key : {"a", "b", "c", "d"}) insertEntry(list, key, key, key, key, 1);
    Key *k;
    Translation *t;
    std::string seen;
    for (int more = list.getFirst(&k, &t); more; more = list.getNext(&k, &t)) {
        seen += k->bytes;
        if (seen.back() == 'b' || seen.back() == 'c') {
            // k points into the node that is about to be deleted, so the walk's key is copied
            // first.
            Key copy = *k;
            EXPECT_EQ(list.remove(&copy), -1);
        }
    }
    // After b is removed the cursor stands on a again and moves to c; after c it returns to a and
    // moves to d, so nothing is skipped or seen twice.
    EXPECT_EQ(seen, "abcd");
    EXPECT_EQ(list.getCount(), 3);
}

TEST(SkipList, MultiSearchFindsEveryTwoByteCharacterPrefix) {
    SkipList list;
    // Neighbours that sort between the prefixes, so the resumed search has
    // to move forward.
    for (const char *key : {"AA", "AABB", "AAB", "AABBCC", "AABBCD", "AAC", "A", "B"})
        insertEntry(list, key, std::string("t") + key, key, "x", 4);
    char text[] = "AABBCC";
    // Six bytes make three slots, for AA, AABB and AABBCC; keys such as AAB or AAC must not show
    // up in them.
    Key k(text, 6);
    Translation *found = list.multiSearch(&k);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found[0].first), "tAA");
    EXPECT_EQ(std::string(found[1].first), "tAABB");
    EXPECT_EQ(std::string(found[2].first), "tAABBCC");
    EXPECT_EQ(found[2].partOfSpeech, 4);
    delete[] found;

    SkipList sparse;
    insertEntry(sparse, "AA", "one", "AA", "x", 2);
    insertEntry(sparse, "AABBCC", "three", "AABBCC", "x", 2);
    found = sparse.multiSearch(&k);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found[0].first), "one");
    // AABB is missing here: its slot keeps the default values, and the search for the longer
    // prefix still goes on.
    EXPECT_EQ(found[1].first, nullptr);
    EXPECT_EQ(found[1].valid, 0);
    EXPECT_EQ(found[1].partOfSpeech, 1);
    EXPECT_EQ(std::string(found[2].first), "three");
    delete[] found;

    // An odd length counts whole characters only.
    char odd[] = "AABBC";
    // 5 / 2 = 2 slots, for AA and AABB; the last byte is ignored.
    Key k5(odd, 5);
    found = sparse.multiSearch(&k5);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found[0].first), "one");
    EXPECT_EQ(found[1].first, nullptr);
    delete[] found;
}

// --------------------------------------------------------------- the file

TEST(SkipListFile, EmptyListIsEightBytes) {
    TempDir dir;
    SkipList list;
    std::string name = dir.file("empty.dic");
    EXPECT_EQ(list.save(name.c_str()), 0);
    // Count 1 for the header alone and level 0, with no header record after them.
    EXPECT_EQ(readFile(name), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));

    // Loading it into a list with entries leaves the list empty.
    SkipList other;
    insertEntry(other, "k", "a", "b", "c", 1);
    // 0 and not the stored count of 1, since the count is reported only for a list with entries.
    EXPECT_EQ(other.load(name.c_str()), 0);
    expectEmpty(other);
}

TEST(SkipListFile, OneEntryFileByteForByte) {
    TempDir dir;
    SkipList list;
    LevelScript script{{0}};
    list.setLevelSource(LevelScript::draw, &script);
    ASSERT_TRUE(insertEntry(list, "KEY4", "abc", "defgh", "i", 6));
    std::string name = dir.file("one.dic");
    EXPECT_EQ(list.save(name.c_str()), 2);

    FileSpec spec{2, 0, {headerRecord({1}), entryRecord("KEY4", "abc", "defgh", "i", 6, {0})}, {}};
    Bytes expected = build(spec);
    // 8 for count and level, 92 for the header record and 41 for the entry: seven fields of 4
    // bytes plus 4 + 3 + 5 + 1 bytes of text.
    ASSERT_EQ(expected.size(), 141u);
    EXPECT_EQ(readFile(name), expected);

    SkipList loaded;
    EXPECT_EQ(loaded.load(name.c_str()), 2);
    Translation *t = find(loaded, "KEY4");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->first), "abc");
    EXPECT_EQ(std::string(t->second), "defgh");
    EXPECT_EQ(std::string(t->third), "i");
    EXPECT_EQ(t->partOfSpeech, 6);
    EXPECT_EQ(t->valid, 1);
}

TEST(SkipListFile, LevelsAndPositionsAreWrittenAndReadBack) {
    TempDir dir;
    SkipList list;
    // Levels are drawn in the order of insertion, so aa gets 1, b gets 0 and ab gets 1. Level 1
    // therefore runs header, aa, ab, and both pointers of aa lead to position 2.
    LevelScript script{{1, 0, 1}};
    list.setLevelSource(LevelScript::draw, &script);
    // Inserted out of order: the file follows key order.
    ASSERT_TRUE(insertEntry(list, "aa", "x1", "aa", "x1", 3));
    ASSERT_TRUE(insertEntry(list, "b", "x3", "b", "x3", 5));
    ASSERT_TRUE(insertEntry(list, "ab", "x2", "ab", "x2", 4));
    // "b" asked for level 0 and got 0, "ab" asked for 1.
    FileSpec spec{4,
                  1,
                  {headerRecord({1, 1}),
                   entryRecord("aa", "x1", "aa", "x1", 3, {2, 2}),
                   entryRecord("ab", "x2", "ab", "x2", 4, {3, 0}),
                   entryRecord("b", "x3", "b", "x3", 5, {0})},
                  {}};
    std::string name = dir.file("three.dic");
    EXPECT_EQ(list.save(name.c_str()), 4);
    EXPECT_EQ(readFile(name), build(spec));

    SkipList loaded;
    EXPECT_EQ(loaded.load(name.c_str()), 4);
    EXPECT_EQ(loaded.getLevel(), 1);
    EXPECT_EQ(walk(loaded), walk(list));
    // The loaded list keeps working and saves the same bytes.
    std::string again = dir.file("again.dic");
    // Equal bytes prove that the levels were restored as well, which a walk along level 0 cannot
    // show.
    EXPECT_EQ(loaded.save(again.c_str()), 4);
    EXPECT_EQ(readFile(again), readFile(name));
    ASSERT_TRUE(insertEntry(loaded, "ac", "x4", "ac", "x4", 1));
    Key aa(const_cast<char *>("aa"), 2);
    EXPECT_EQ(loaded.remove(&aa), -1);
    EXPECT_EQ(walk(loaded).size(), 3u);
}

TEST(SkipListFile, LargeRandomListRoundTrips) {
    TempDir dir;
    SkipList list;
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string key = std::to_string(rng());
        insertEntry(list, key, "t" + key, key, "u", static_cast<int>(rng() % 50));
    }
    std::string name = dir.file("big.dic");
    int count = list.save(name.c_str());
    // Compared with getCount instead of 3001, as equal random keys would share one entry.
    EXPECT_EQ(count, list.getCount());
    SkipList loaded;
    insertEntry(loaded, "stale", "s", "s", "s", 1);  // freed by the load
    EXPECT_EQ(loaded.load(name.c_str()), count);
    EXPECT_EQ(walk(loaded), walk(list));
    EXPECT_EQ(find(loaded, "stale"), nullptr);
    std::string again = dir.file("again.dic");
    EXPECT_EQ(loaded.save(again.c_str()), count);
    EXPECT_EQ(readFile(again), readFile(name));
}

TEST(SkipListFile, OpenFailuresAnswerMinusTwo) {
    TempDir dir;
    SkipList list;
    insertEntry(list, "k", "a", "b", "c", 1);
    EXPECT_EQ(list.save(dir.file("no/such/dir.dic").c_str()), -2);
    EXPECT_EQ(list.load(dir.file("missing.dic").c_str()), -2);
    EXPECT_EQ(list.save(nullptr), -2);
    EXPECT_EQ(list.load(nullptr), -2);
    // A load that could not open the file leaves the entries alone.
    EXPECT_NE(find(list, "k"), nullptr);
}

TEST(SkipListFile, FailedWriteAnswersMinusOneAndKeepsTheOldFile) {
    // A device that takes no data: the write (or the flush) fails.
    if (access("/dev/full", W_OK) == 0) {
        SkipList list;
        insertEntry(list, "k", "a", "b", "c", 1);
        // The device is not a regular file, so save writes to it directly and no temporary file
        // appears in /dev.
        EXPECT_EQ(list.save("/dev/full"), -1);
    }

    // A regular file: run out of file size half-way in a child process.
    TempDir dir;
    std::string name = dir.file("dict.dic");
    Bytes old = {1, 0, 0, 0, 0, 0, 0, 0};
    writeFile(name, old);
    // A child process, because the file size limit would otherwise stay in force for the rest of
    // the tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SkipList list;
        for (int i = 0; i < 500; ++i) {
            std::string key = "key" + std::to_string(i);
            insertEntry(list, key, "translation", key, "x", 1);
        }
        // By default this signal ends the process; ignored, the write past the limit fails with an
        // error that save can report.
        signal(SIGXFSZ, SIG_IGN);
        // 500 entries take at least 48 bytes each, some 24000 in all, well past 4096.
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit leaves without running exit handlers or test reporting in the child; the verdict
        // travels in the exit status.
        _exit(list.save(name.c_str()) == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(name), old);
    EXPECT_EQ(dir.entries(), 1);  // no half-written file left behind
}

TEST(SkipListFile, SaveReplacesAnExistingFileKeepingItsMode) {
    TempDir dir;
    std::string name = dir.file("dict.dic");
    // 300 bytes are more than the 132 of the new file, so leftovers of the old content would make
    // the load fail.
    writeFile(name, Bytes(300, 'x'));
    // Unlike 0644, which a new file gets under the common umask 022, so a mode that was not
    // carried over shows.
    chmod(name.c_str(), 0640);
    SkipList list;
    insertEntry(list, "k", "a", "b", "c", 1);
    EXPECT_EQ(list.save(name.c_str()), 2);
    SkipList loaded;
    EXPECT_EQ(loaded.load(name.c_str()), 2);
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.entries(), 1);
}

TEST(SkipListFile, DamagedFilesAreRefused) {
    // Each case breaks one rule in an otherwise sound file. A count of 5, for example, gets past
    // the size check, as 92 + 4 * 28 = 204 is within the 206 bytes after the level field, and
    // fails when a fourth entry cannot be read.
    struct Case {
        const char *what;
        std::function<void(FileSpec &)> damage;
    } cases[] = {
        {"huge count", [](FileSpec &s) { s.count = 0x7fffffff; }},
        {"zero count", [](FileSpec &s) { s.count = 0; }},
        {"negative count", [](FileSpec &s) { s.count = -3; }},
        {"count one short", [](FileSpec &s) { s.count = 3; }},
        {"count one long", [](FileSpec &s) { s.count = 5; }},
        {"level 17", [](FileSpec &s) { s.level = 17; }},
        {"negative level", [](FileSpec &s) { s.level = -1; }},
        {"level below a node's", [](FileSpec &s) { s.level = 0; }},
        {"header with a key",
         [](FileSpec &s) {
             // Length and text change together, so the rest of the file stays aligned and only the
             // rule of the empty header key is broken.
             s.records[0].keyLength = 1;
             s.records[0].key = "a";
         }},
        {"header with 16 pointers",
         [](FileSpec &s) {
             s.records[0].pointers = 16;
             s.records[0].indices.pop_back();
         }},
        {"header pointer above the level", [](FileSpec &s) { s.records[0].indices[5] = 1; }},
        {"header skips the first entry", [](FileSpec &s) { s.records[0].indices[0] = 2; }},
        {"entry without pointers",
         [](FileSpec &s) {
             s.records[2].pointers = 0;
             s.records[2].indices.clear();
         }},
        {"entry with 18 pointers",
         [](FileSpec &s) {
             // With list level 1 an entry may have at most 2 pointers.
             s.records[2].pointers = 18;
             s.records[2].indices.resize(18, 0);
         }},
        {"pointer to itself", [](FileSpec &s) { s.records[1].indices[0] = 1; }},
        {"pointer backwards", [](FileSpec &s) { s.records[3].indices[0] = 1; }},
        {"pointer beyond the count", [](FileSpec &s) { s.records[2].indices[0] = 9; }},
        {"negative pointer", [](FileSpec &s) { s.records[2].indices[0] = -1; }},
        {"level chain broken", [](FileSpec &s) { s.records[1].indices[1] = 0; }},
        {"level chain to a lower node", [](FileSpec &s) { s.records[1].indices[1] = 2; }},
        {"last entry points on", [](FileSpec &s) { s.records[3].indices[0] = 3; }},
        {"keys out of order",
         [](FileSpec &s) {
             // a would have to come before aa, the entry in front of it.
             s.records[2].key = "a";
             s.records[2].keyLength = 1;
         }},
        {"equal keys", [](FileSpec &s) { s.records[2].key = "aa"; }},
        {"negative key length",
         [](FileSpec &s) {
             s.records[2].keyLength = -1;
             s.records[2].key = "";
         }},
        {"key longer than the file", [](FileSpec &s) { s.records[3].keyLength = 100000; }},
        {"negative text length",
         [](FileSpec &s) {
             s.records[1].texts[1] = {-2, ""};
         }},
        {"text longer than the file",
         [](FileSpec &s) { s.records[3].texts[2].first = 0x7ffffff0; }},
        {"trailing byte", [](FileSpec &s) { s.trailer = {0}; }},
    };
    TempDir dir;
    std::string name = dir.file("damaged.dic");
    {
        // The undamaged base loads.
        writeFile(name, build(threeEntries()));
        SkipList list;
        EXPECT_EQ(list.load(name.c_str()), 4);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FileSpec spec = threeEntries();
        c.damage(spec);
        writeFile(name, build(spec));
        SkipList list;
        // An entry from before the load shows that a refused file also clears the old content.
        insertEntry(list, "old", "o", "o", "o", 1);
        EXPECT_EQ(list.load(name.c_str()), -1);
        expectEmpty(list);
        // Still a working list.
        EXPECT_TRUE(insertEntry(list, "n", "a", "b", "c", 1));
        EXPECT_NE(find(list, "n"), nullptr);
    }

    // Every truncation is refused too.
    Bytes whole = build(threeEntries());
    // Lengths 0 to 213 of the 214 bytes. A cut can fall inside a number, inside a text or between
    // two records.
    for (size_t len = 0; len < whole.size(); ++len) {
        SCOPED_TRACE(len);
        writeFile(name, Bytes(whole.begin(), whole.begin() + len));
        SkipList list;
        int result = list.load(name.c_str());
        EXPECT_EQ(result, -1);
        expectEmpty(list);
    }
}

// Random damage: never a crash or a hang; whatever loads is a sound list.
TEST(SkipListFile, RandomDamageNeverBreaksTheList) {
    TempDir dir;
    std::string name = dir.file("fuzz.dic");
    SkipList source;
    std::mt19937 rng(99);
    for (int i = 0; i < 40; ++i) {
        std::string key = std::to_string(rng() % 1000);
        insertEntry(source, key, "tt", key, "u", 1);
    }
    ASSERT_GT(source.save(name.c_str()), 0);
    Bytes whole = readFile(name);
    for (int round = 0; round < 1500; ++round) {
        Bytes damaged = whole;
        int flips = 1 + static_cast<int>(rng() % 3);
        // XOR with 1 to 255 always changes the byte it hits, though two hits on the same byte can
        // cancel out.
        for (int f = 0; f < flips; ++f)
            damaged[rng() % damaged.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
        writeFile(name, damaged);
        SkipList list;
        int result = list.load(name.c_str());
        // Both results are allowed: a file with only a text byte changed can still be valid.
        if (result < 0) {
            expectEmpty(list);
            continue;
        }
        // Accepted: the walk is in strictly increasing order and complete.
        auto entries = walk(list);
        EXPECT_EQ(static_cast<int>(entries.size()) + 1, list.getCount());
        for (size_t i = 1; i < entries.size(); ++i)
            EXPECT_LT(entries[i - 1].first, entries[i].first);
        // The walk uses level 0 only, whereas find descends from the top level, so this covers the
        // upper links too.
        for (const auto &e : entries) EXPECT_NE(find(list, e.first), nullptr);
    }
}

}  // namespace
