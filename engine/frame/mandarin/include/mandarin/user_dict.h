// User dictionaries: a set of three volumes, each a table from key text to
// translation text, loaded from and saved to text files (a key, a tab, the
// translation on each line). The application changes a set on its thread
// while the rules look it up on the synthesis thread: every operation of a
// set takes the set's lock, and only inside the operation.
#ifndef MANDARIN_USER_DICT_H
#define MANDARIN_USER_DICT_H

#include <mutex>
#include <string>

#include <rulix/rulix.h>
#include <vukdev/hash.h>

// Result codes of the dictionary operations.
enum UserDictResult {
    UDICT_OK = 0,
    UDICT_NO_FILE = 1,
    UDICT_NO_MEMORY = 2,
    UDICT_BAD_ARGUMENT = 3,
    UDICT_NO_ENTRY = 4,
    UDICT_NOT_FOUND = 5,
};

constexpr int kUserDictKeyMax = 128;
constexpr int kUserDictTranslationMax = 512;
constexpr int kUserDictLookupMax = 79;  // characters of a chart range looked up
// The largest dictionary file loaded (some two million entries); a larger
// one is refused with UDICT_NO_MEMORY before anything is allocated for it.
constexpr long long kUserDictFileMax = 64LL << 20;
// The first block of a file, which must be text (no zero byte).
constexpr size_t kUserDictHeaderBytes = 4096;

// One volume. Not locked itself: its set is.
class UserDict {
public:
    UserDict() = default;
    explicit UserDict(int buckets);
    ~UserDict();
    UserDict(const UserDict &) = delete;
    UserDict &operator=(const UserDict &) = delete;

    // The instance's user-dictionary input stream decides which characters
    // a file may hold. Only a regular file whose first block is text (no
    // zero byte) loads: anything else answers UDICT_NO_FILE, a file over
    // kUserDictFileMax UDICT_NO_MEMORY, both before the table is sized.
    int loadDictionary(Rulix_This_Struct *self, const char *name);
    int saveDictionary(const char *name) const;
    int update(const char *key, const char *translation);
    int findFirst(const char **key, const char **translation);
    int findNext(const char **key, const char **translation);
    const char *lookup(const char *key) const;
    int lookupAndTranslate(Rulix_This_Struct *self, RObj left, RObj right);
    int lookupUndo(Rulix_This_Struct *self, RObj left, RObj right);

private:
    bool buildHashTable(int buckets);
    int addOneEntry(const std::string &key, const std::string &translation);
    bool removeEntry(const char *key);

    Hash *m_table = nullptr;
    HashIter m_iter{};
    bool m_iterValid = false;
    // The last range looked up from the chart: its first 79 characters
    // (the key looked up) and the whole text, which an undo puts back.
    std::string m_lastKey;
    std::string m_lastRange;
    bool m_hasLast = false;
};

class DictionarySet {
public:
    explicit DictionarySet(Rulix_This_Struct *self);
    DictionarySet(Rulix_This_Struct *self, const char *names[3]);
    DictionarySet(Rulix_This_Struct *self, const int sizes[3]);
    // No longer current when it was.
    ~DictionarySet();
    DictionarySet(const DictionarySet &) = delete;
    DictionarySet &operator=(const DictionarySet &) = delete;

    int error() const { return m_error; }
    int load(int volume, const char *name);
    int save(int volume, const char *name);
    int updateEntry(int volume, const char *key, const char *translation);
    int findFirst(int volume, const char **key, const char **translation);
    int findNext(int volume, const char **key, const char **translation);
    const char *lookup(int volume, const char *key);
    int lookupAndTranslate(int volume, RObj left, RObj right);
    int lookupUndo(int volume, RObj left, RObj right);

private:
    UserDict *volume(int v);

    UserDict *m_volumes[3] = {};
    Rulix_This_Struct *m_instance;
    int m_error = 0;
    std::mutex m_lock;
};

// 3 when the name is null, empty or no stream's; else the stream is set and
// the answer is 0 for a single-letter stream, 3 for any other.
int setUserDictInputStream(Rulix_This_Struct *self, const char *stream);
DictionarySet *getCurrentUserDict(Rulix_This_Struct *self);
int setCurrentUserDict(Rulix_This_Struct *self, DictionarySet *set);

// Rule-callable.
// Selects inp as the lookup stream and writes the volume numbers 0, 1, 2.
int init_user_dicts(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *c);
// Rule tests: 0 when the current set translated (or restored) the range.
int callUserDictLookup(Rulix_This_Struct *self, VarStruct *volume, VarStruct *left,
                       VarStruct *right);
int callInsertLastDictString(Rulix_This_Struct *self, VarStruct *volume, VarStruct *left,
                             VarStruct *right);

#endif
