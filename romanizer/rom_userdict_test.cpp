/*
 * Tests the user dictionary calls of a RomInstance: updating, removing, looking up, walking,
 * saving, loading and selecting. The fixture gives each test its own directory, instance and
 * dictionary; entries go in through update and are read back through walk or a lookup, often after
 * a trip through a file. Damaged files are made by editing the bytes of a properly saved one. The
 * expected results are 0 for success, 5 for no entry or the end of a walk, -1 for a null
 * dictionary or a path that cannot be written, -2 for a damaged file and -3 for a missing or empty
 * one.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vukdev/skiplist.h>

#include "romanizer.h"
#include "rominstance.h"
#include "rommodule.h"

namespace {

// Four bytes, two for each character, so a key length of 2 covers just the first character.
const char kZhongguo[] = "\xD6\xD0\xB9\xFA";  // 中国 in GB18030

// A file that cannot be opened reads as an empty string, so callers check the size before relying
// on the bytes.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes by the string's length, NUL bytes included. The stream closes on return, so the bytes are
// in the file before a loadDict that follows.
void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class RomUserDictTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/rom_userdict_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
        ASSERT_EQ(1, romGetObject(2, &rom, nullptr, nullptr));
        dict = rom->newDict();
        ASSERT_NE(nullptr, dict);
    }
    // Also runs when SetUp stopped early, hence the test for a null instance. The dictionary is
    // deleted through the instance, so that has to come before the release.
    void TearDown() override {
        if (rom) {
            rom->deleteDict(dict);
            EXPECT_EQ(0, rom->release());
        }
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }
    // Lengths come from strlen, so a key or translation ends at its first NUL. A null translation
    // is passed on with length 0, which asks for removal.
    int update(void *d, const char *key, const char *tr, int pos, ULXLanguageDialect cs = 0x60000) {
        return rom->updateDictExt(d,
                                  3,
                                  const_cast<char *>(key),
                                  (int32_t)strlen(key),
                                  const_cast<char *>(tr),
                                  tr ? (int32_t)strlen(tr) : 0,
                                  pos,
                                  cs);
    }
    // Key text, translation text and part of speech of every entry, in order.
    std::vector<std::string> walk(void *d) {
        // An entry for "nh" with translation "ni3" and part of speech 1 becomes "nh=ni3/1". The
        // loop stops at any non-zero result, and the checks after it insist that this was 5 with
        // the translation outputs cleared.
        std::vector<std::string> all;
        void *key = nullptr, *tr = nullptr;
        int32_t keyLength = 0, trLength = 0;
        ULXPartOfSpeech pos = 0;
        int rc = rom->findFirstDictEntryExt(d, 3, &key, &keyLength, &tr, &trLength, &pos, 0x60000);
        while (rc == 0) {
            all.push_back(std::string(static_cast<char *>(key), keyLength) + "=" +
                          std::string(static_cast<char *>(tr), trLength) + "/" +
                          std::to_string(pos));
            rc = rom->findNextDictEntryExt(d, 3, &key, &keyLength, &tr, &trLength, &pos, 0x60000);
        }
        EXPECT_EQ(5, rc);
        EXPECT_EQ(nullptr, tr);
        EXPECT_EQ(0, trLength);
        EXPECT_EQ(0, pos);
        return all;
    }
    // Uses a dictionary of its own, so the fixture's one stays untouched. Every entry gets part of
    // speech 1, and a second call in the same test overwrites saved.dic.
    std::string savedFile(const std::vector<std::pair<const char *, const char *>> &entries) {
        void *d = rom->newDict();
        for (auto &e : entries) EXPECT_EQ(0, update(d, e.first, e.second, 1));
        std::string path = dir + "/saved.dic";
        EXPECT_EQ(0, rom->saveDict(d, 3, path.c_str()));
        rom->deleteDict(d);
        return readFile(path);
    }

    std::string dir;
    RomInstance *rom = nullptr;
    void *dict = nullptr;
};

TEST_F(RomUserDictTest, UpdateSaveLoadWalkLookup) {
    ASSERT_EQ(0, update(dict, kZhongguo, "zhong1guo2", 3));
    ASSERT_EQ(0, update(dict, "ab", "first", 1));
    ASSERT_EQ(0, update(dict, "ab", "a1b1", 2));  // replaces translation and part of speech
    std::string path = dir + "/user.dic";
    ASSERT_EQ(0, rom->saveDict(dict, 3, path.c_str()));

    void *fresh = rom->newDict();
    ASSERT_EQ(0, rom->loadDict(fresh, 3, path.c_str()));
    // The walk follows key bytes, not insertion: "ab" went in second but comes first, as 0x61 is
    // below 0xD6.
    std::vector<std::string> want = {"ab=a1b1/2", std::string(kZhongguo) + "=zhong1guo2/3"};
    EXPECT_EQ(want, walk(fresh));

    void *tr = nullptr;
    // Starting at -1 shows that the lookup really sets the length and part of speech.
    int32_t trLength = -1;
    ULXPartOfSpeech pos = -1;
    EXPECT_EQ(0,
              rom->lookupDictExt(
                  fresh, 3, const_cast<char *>(kZhongguo), 4, &tr, &trLength, &pos, 0x60000));
    EXPECT_EQ("zhong1guo2", std::string(static_cast<char *>(tr), trLength));
    EXPECT_EQ(3, pos);
    // Only the given key length counts: "中" alone is not an entry.
    EXPECT_EQ(5,
              rom->lookupDictExt(
                  fresh, 3, const_cast<char *>(kZhongguo), 2, &tr, &trLength, &pos, 0x60000));
    EXPECT_EQ(nullptr, tr);
    EXPECT_EQ(0, trLength);
    EXPECT_EQ(0, pos);

    // A null translation removes; removing a missing key changes nothing.
    EXPECT_EQ(0, update(fresh, "ab", nullptr, 0));
    EXPECT_EQ(0, update(fresh, "zz", nullptr, 0));
    EXPECT_EQ(1u, walk(fresh).size());
    rom->deleteDict(fresh);

    void *empty = rom->newDict();
    EXPECT_TRUE(walk(empty).empty());
    EXPECT_EQ(0, rom->saveDict(empty, 3, (dir + "/empty.dic").c_str()));
    rom->deleteDict(empty);
    EXPECT_EQ(-1, rom->saveDict(dict, 3, (dir + "/no/such/dir.dic").c_str()));
}

TEST_F(RomUserDictTest, TranslationIsReadOnlyToItsLength) {
    // No NUL after the translation's bytes: nothing past them may be read.
    char *tr = static_cast<char *>(malloc(6));
    memcpy(tr, "ni3hao", 6);
    ASSERT_EQ(0, rom->updateDictExt(dict, 3, const_cast<char *>("nh"), 2, tr, 3, 1, 0x60000));
    // Freed before the walk, so the dictionary must have made its own copy. Of the six bytes only
    // the three covered by the length, "ni3", may show up.
    free(tr);
    EXPECT_EQ(std::vector<std::string>{"nh=ni3/1"}, walk(dict));
}

TEST_F(RomUserDictTest, UnknownCodeSetMakesTheKeyEmpty) {
    ASSERT_EQ(0, update(dict, "ab", "a1b1", 1));
    // Under code set 0x60200 both the insertion and the removal report 0 yet change nothing, so
    // "ab" is still there and "cd" is not.
    EXPECT_EQ(0, update(dict, "cd", "c1d1", 1, 0x60200));
    EXPECT_EQ(0, update(dict, "ab", nullptr, 1, 0x60200));
    EXPECT_EQ(std::vector<std::string>{"ab=a1b1/1"}, walk(dict));
    // The outputs start out set, so the checks below prove that a failed lookup clears them.
    void *tr = reinterpret_cast<void *>(1);
    int32_t trLength = 9;
    ULXPartOfSpeech pos = 9;
    EXPECT_EQ(
        5, rom->lookupDictExt(dict, 3, const_cast<char *>("ab"), 2, &tr, &trLength, &pos, 0x60200));
    EXPECT_EQ(nullptr, tr);
    EXPECT_EQ(0, trLength);
    EXPECT_EQ(0, pos);
    EXPECT_EQ(0, rom->lookupDictExt(dict, 3, const_cast<char *>("ab"), 2, &tr, &trLength, &pos, 0));
}

TEST_F(RomUserDictTest, EntryWithoutTextsIsHandedOutEmpty) {
    // A file may hold an entry whose texts are empty.
    SkipList list;
    char key[] = "ab";
    Key k(key, 2);
    Translation none;
    ASSERT_EQ(0, list.insert(&k, &none));
    std::string path = dir + "/bare.dic";
    ASSERT_GT(list.save(path.c_str()), 0);
    ASSERT_EQ(0, rom->loadDict(dict, 3, path.c_str()));
    EXPECT_EQ(std::vector<std::string>{"ab=/1"}, walk(dict));
    void *tr = nullptr;
    int32_t trLength = -1;
    ULXPartOfSpeech pos = -1;
    ASSERT_EQ(0, rom->lookupDictExt(dict, 3, key, 2, &tr, &trLength, &pos, 0x60000));
    // An entry with no text yields an empty string, not null; null is what a lookup gives when the
    // key is not found.
    ASSERT_NE(nullptr, tr);
    EXPECT_STREQ("", static_cast<char *>(tr));
    EXPECT_EQ(0, trLength);
}

TEST_F(RomUserDictTest, FilesThatAreMissingEmptyOrDamaged) {
    EXPECT_EQ(-3, rom->loadDict(dict, 3, (dir + "/missing.dic").c_str()));
    EXPECT_EQ(-3, rom->loadDict(dict, 3, "rom_no_such_dictionary.dic"));
    writeFile(dir + "/empty.dic", "");
    EXPECT_EQ(-3, rom->loadDict(dict, 3, (dir + "/empty.dic").c_str()));

    std::string good = savedFile({{"a1", "x1"}, {"b2", "y2"}, {"c3", "z3"}});
    ASSERT_GT(good.size(), 16u);
    std::string swapped = good;
    // Both keys are two bytes long, so swapping them keeps the file's size and layout and spoils
    // only the order: c3, b2, a1.
    size_t a = swapped.find("a1"), c = swapped.find("c3");
    ASSERT_NE(std::string::npos, a);
    ASSERT_NE(std::string::npos, c);
    swapped.replace(a, 2, "c3");
    swapped.replace(c, 2, "a1");
    std::string wrongCount = good;
    wrongCount[0] = static_cast<char>(wrongCount[0] + 1);
    struct {
        const char *what;
        std::string bytes;
    } damaged[] = {
        {"truncated", good.substr(0, good.size() - 3)},
        {"keys out of order", swapped},
        {"wrong count", wrongCount},
        {"trailing bytes", good + "x"},
    };
    for (const auto &d : damaged) {
        std::string path = dir + "/damaged.dic";
        writeFile(path, d.bytes);
        // Put in before each load, so the empty walk afterwards proves that a refused file also
        // drops the earlier entries.
        ASSERT_EQ(0, update(dict, "kept", "no", 1));
        EXPECT_EQ(-2, rom->loadDict(dict, 3, path.c_str())) << d.what;
        EXPECT_TRUE(walk(dict).empty()) << d.what;
    }
    writeFile(dir + "/good.dic", good);
    // The same dictionary must still accept a good file after all the refusals.
    EXPECT_EQ(0, rom->loadDict(dict, 3, (dir + "/good.dic").c_str()));
    EXPECT_EQ(3u, walk(dict).size());
}

TEST_F(RomUserDictTest, BareNameIsFoundAlongPath) {
    std::string good = savedFile({{"ab", "a1b1"}});
    writeFile(dir + "/rom_path_only.dic", good);
    const char *old = getenv("PATH");
    // Copied because setenv may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    // The first directory does not exist, so the search has to carry on to the second.
    setenv("PATH", ("/nonexistent:" + dir).c_str(), 1);
    int rc = rom->loadDict(dict, 3, "rom_path_only.dic");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(0, rc);
    EXPECT_EQ(std::vector<std::string>{"ab=a1b1/1"}, walk(dict));
    // saveDict never searches PATH.
    EXPECT_EQ(0, rom->saveDict(dict, 3, (dir + "/again.dic").c_str()));
}

TEST_F(RomUserDictTest, SelectionAndDeletion) {
    // The selection has no getter in the calls used here, so it is read from the converter's own
    // state.
    RomUserDict *ud = static_cast<RomInstanceImpl *>(rom)->converter()->userDict();
    void *other = rom->newDict();
    rom->setDict(dict);
    EXPECT_EQ(dict, ud->selected);
    // The selected dictionary itself stays alive, which is why it can be selected again below.
    rom->deleteDict(other);  // deleting any dictionary clears the selection
    EXPECT_EQ(nullptr, ud->selected);
    rom->setDict(dict);
    rom->setDict(nullptr);
    EXPECT_EQ(nullptr, ud->selected);
    rom->deleteDict(nullptr);
    // Null dictionaries are refused, not followed.
    EXPECT_EQ(-1, rom->loadDict(nullptr, 3, "x"));
    EXPECT_EQ(-1, rom->saveDict(nullptr, 3, "x"));
    EXPECT_EQ(-1, update(nullptr, "ab", "a1", 1));
    void *tr = nullptr;
    int32_t len = 0;
    ULXPartOfSpeech pos = 0;
    EXPECT_EQ(5, rom->lookupDictExt(nullptr, 3, const_cast<char *>("ab"), 2, &tr, &len, &pos, 0));
    // The key outputs are null too, so the null dictionary has to be noticed before anything is
    // written to them.
    EXPECT_EQ(5, rom->findFirstDictEntryExt(nullptr, 3, nullptr, nullptr, &tr, &len, &pos, 0));
}

}  // namespace
