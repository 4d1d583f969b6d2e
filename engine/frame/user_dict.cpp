// User dictionaries.
#include <sys/stat.h>

#include <array>
#include <bitset>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <klatt/synth_driver.h>
#include <mandarin/engine_calls.h>
#include <mandarin/user_dict.h>
#include <rulix/chart.h>
#include <rulix/chart_access.h>
#include <rulix/chart_schema.h>
#include <rulix/unaligned.h>
#include <vukdev/vukstring.h>

namespace {

using CharSet = std::bitset<256>;

// Characters that name a value of each stream's key field (one-character
// names only: a stream of longer names accepts none).
const CharSet &keyChars(int s) {
    // The sets are built once, on the first call; C++ makes the initialisation of a local static
    // safe against two threads arriving together. Later calls just index the array, so testing a
    // character costs one bit lookup.
    static const std::array<CharSet, stm::kCount> sets = [] {
        std::array<CharSet, stm::kCount> out{};
        for (int i = 0; i < stm::kCount; i++) {
            const FieldDescStruct &key = vstmtbl[i].fields[0];
            if (!key.values) continue;
            for (int v = 0; v < key.nvalues; v++) {
                const char *name = key.values[v];
                // The second test drops empty names and the third drops longer ones. The cast
                // keeps the bit number within 0 to 255 where plain char is signed.
                if (name && name[0] && !name[1]) out[i].set(static_cast<unsigned char>(name[0]));
            }
        }
        return out;
    }();
    static const CharSet none;
    // A stream number out of range gets the empty set, so callers see each character refused
    // instead of reading past the array.
    return s >= 0 && s < stm::kCount ? sets[s] : none;
}

// Without an instance or a synth the answer is 255. The callers do not test for that value: they
// compare the number with stm::kCount or hand it to keyChars, which checks its range.
int inputStream(Rulix_This_Struct *self) {
    return self && self->synth ? self->synth->userDictInputStream : 255;
}

bool proofCharacter(int s, char c) {
    return keyChars(s).test(static_cast<unsigned char>(c));
}

// An empty text passes. replaceRange relies on that, since replacing a range by nothing is a plain
// deletion.
bool proofText(int s, const std::string &text) {
    for (char c : text)
        if (!proofCharacter(s, c)) return false;
    return true;
}

// The cast matters: isspace is undefined for a negative value, which a signed char above 127 would
// give.
bool isWhite(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One line of a dictionary file; false when it gives no entry.
bool parseNextLine(int s, const std::string &line, std::string &key, std::string &translation) {
    // As an example, "  k2 \tv 2\tx  " has its leading spaces skipped, "k2 " cut at the first tab
    // and trimmed to "k2", and the rest turned into "v 2 x".
    size_t i = 0, n = line.size();
    while (i < n && isWhite(line[i])) i++;
    if (i == n) return false;
    // The search starts after the leading white space, so a tab at the very start of the line does
    // not count as the separator. With no tab the key takes the whole rest of the line, and the
    // test for a translation below then fails.
    size_t tab = line.find('\t', i);
    if (tab == std::string::npos) tab = n;
    key.assign(line, i, tab - i);
    // This runs before the key is cut and trimmed, so a bad character beyond the kept length, or
    // in the blanks before the tab, still refuses the line.
    if (!proofText(s, key)) return false;
    // Cut as stored, then trimmed: what is saved reads back the same.
    if (key.size() > static_cast<size_t>(kUserDictKeyMax)) key.resize(kUserDictKeyMax);
    while (!key.empty() && isWhite(key.back())) key.pop_back();
    i = tab;
    while (i < n && isWhite(line[i])) i++;
    if (i == n) return false;
    translation.clear();
    // White characters are replaced one for one, not collapsed: two tabs in a row give two spaces.
    // Tabs after the first are thus part of the translation.
    for (; i < n; i++) {
        char c = line[i];
        if (isWhite(c))
            translation += ' ';
        else if (proofCharacter(s, c))
            translation += c;
        else
            return false;
    }
    if (translation.size() > static_cast<size_t>(kUserDictTranslationMax))
        translation.resize(kUserDictTranslationMax);
    while (!translation.empty() && translation.back() == ' ') translation.pop_back();
    return !key.empty() && !translation.empty();
}

// The file as named, else the first directory of PATH that holds it. Only
// a regular file is a dictionary: a directory, a device (/dev/zero,
// /dev/null) or a pipe is not, and opening a pipe could wait for ever.
bool findDictFile(const char *name, std::string &path) {
    char found[PATH_MAX];
    if (!fileFindInPath(name, found)) return false;
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted. Testing before the
    // open is what keeps fopen from blocking on a pipe; loadDictionary tests again on the open
    // file, since the path may have come to name something else in between.
    if (stat(found, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    path = found;
    return true;
}

// A dictionary is text: its first block holds no zero byte.
bool textHeader(FILE *f) {
    char head[kUserDictHeaderBytes];
    // A file shorter than the block gives fewer bytes, and just those are searched; the rest of
    // head is uninitialised.
    size_t got = std::fread(head, 1, sizeof head, f);
    if (std::ferror(f) || std::memchr(head, 0, got)) return false;
    // The caller reads lines from the same FILE, so the first block has to be read again from its
    // start.
    std::rewind(f);
    return true;
}

// Copies at most max characters and adds the terminator: 130 characters with a max of 128 take 129
// bytes. The result comes from malloc, so it must be released with free, not delete; it is null
// when memory runs out.
char *copyText(const std::string &text, size_t max) {
    size_t n = text.size() < max ? text.size() : max;
    char *p = static_cast<char *>(std::malloc(n + 1));
    if (!p) return nullptr;
    std::memcpy(p, text.data(), n);
    p[n] = 0;
    return p;
}

// The names of the stream's tokens between two syncs, in order; false
// when the syncs are not in order or a token has no one-character name.
bool rangeText(Rulix_This_Struct *self, int s, RObj left, RObj right, std::string &text) {
    const FieldDescStruct &key = vstmtbl[s].fields[0];
    text.clear();
    RObj cur = left;
    // Each turn goes from one sync to the next, passing over at most one token. When left and
    // right are the same sync the loop does not run, and the result is true with an empty text.
    while (cur != right) {
        RObj o = rxRightOf(self, cur, s);
        // Running out of objects before reaching right means the syncs were given in the wrong
        // order. The text may be partly filled by then, so a caller must not use it after false.
        if (!o) return false;
        if (!rxIsSync(o)) {
            const unsigned char *p = TFLDS(o) + key.offset;
            int index = p[0];
            // The key field holds an index into the table of names, one or two bytes wide. The
            // two-byte form goes through rulix::load because the field may lie at an odd address.
            if (key.kind == VK_SYM16) {
                uint16_t v = rulix::load<uint16_t>(p);
                index = v;
            } else if (key.kind != VK_SYM8) {
                return false;
            }
            // The index is held against the table's size before use, so a value outside it ends in
            // false and not in a read past the names.
            const char *name = index < key.nvalues && key.values ? key.values[index] : nullptr;
            if (!name || !name[0] || name[1]) return false;
            text += name[0];
            o = rxRightOf(self, o, s);
            if (!o) return false;
        }
        cur = o;
    }
    return true;
}

// Puts text in place of the tokens between the syncs. Every character is
// checked before anything is deleted, so a failure leaves the chart as it
// was.
int replaceRange(Rulix_This_Struct *self, int s, RObj left, RObj right, const std::string &text) {
    if (!proofText(s, text)) return UDICT_BAD_ARGUMENT;
    try {
        if (!del_two_point(self, s, left, right)) return UDICT_BAD_ARGUMENT;
        // New tokens go in against the right sync, which is still there after the deletion. An
        // empty text skips the insertion and leaves the range empty, as when an undo restores a
        // range that held nothing.
        if (!text.empty() && insert_string(self, s, right, text.c_str()) != 1)
            return UDICT_BAD_ARGUMENT;
    } catch (const RulixError &) {
        // Chart errors arrive as exceptions; they are turned into a result code here, so callers
        // have one way of failing to handle.
        catchRulixError(self);
        return UDICT_BAD_ARGUMENT;
    }
    return UDICT_OK;
}

// The null test comes first, so sync_in_stm is not called for a variable that holds no sync.
bool onStream(Rulix_This_Struct *self, int s, RObj x) {
    return x && sync_in_stm(self, s, x);
}

}  // namespace

// ---- UserDict -------------------------------------------------------------

UserDict::UserDict(int buckets) {
    // A failed allocation is not reported here: m_table stays null, lookups then find nothing, and
    // loadDictionary and update try to build the table again.
    buildHashTable(buckets);
}

UserDict::~UserDict() {
    hashDelete(m_table, 1, 1);
}

// A table that exists is kept with its entries, whatever size is asked for. Zero or a negative
// count means 256 buckets, which covers a file of under 15 bytes, where the size divided by 15 is
// 0.
bool UserDict::buildHashTable(int buckets) {
    if (m_table) return true;
    m_table = hashNew(buckets > 0 ? buckets : 256, 1, 1);
    return m_table != nullptr;
}

// Needs m_table to exist. It does not look for an equal key, so a file with "k\ta" and then "k\tb"
// leaves two entries, of which lookup finds the later; update removes the old one first to avoid
// that.
int UserDict::addOneEntry(const std::string &key, const std::string &translation) {
    char *k = copyText(key, kUserDictKeyMax);
    char *t = copyText(translation, kUserDictTranslationMax);
    // The copies are freed here if either could not be made or the insertion failed. Freeing a
    // null pointer does nothing, so one branch serves all three cases.
    if (!k || !t || !hashInsertString(m_table, k, t)) {
        std::free(k);
        std::free(t);
        return UDICT_NO_MEMORY;
    }
    // The walk's iterator points into the table as it was, so a change marks it unusable and
    // findNext then reports the end.
    m_iterValid = false;
    return UDICT_OK;
}

// The lookup comes first so that removing an absent key changes nothing and leaves a walk in
// progress valid.
bool UserDict::removeEntry(const char *key) {
    if (!hashLookupString(m_table, key)) return false;
    hashDeleteString(m_table, key, 1, 1);
    m_iterValid = false;
    return true;
}

// Adds the file's entries to those the volume already holds. Lines that give no entry are skipped
// without an error; if memory runs out midway, the entries stored up to then stay.
int UserDict::loadDictionary(Rulix_This_Struct *self, const char *name) {
    if (!name) return UDICT_BAD_ARGUMENT;
    std::string path;
    if (!findDictFile(name, path)) return UDICT_NO_FILE;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return UDICT_NO_FILE;
    // What was opened is checked again, then its size and its first block,
    // before anything is sized from the file.
    struct stat st;
    int refused = UDICT_OK;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
        refused = UDICT_NO_FILE;
    else if (st.st_size > kUserDictFileMax)
        refused = UDICT_NO_MEMORY;
    else if (st.st_size > 0 && !textHeader(f))
        refused = UDICT_NO_FILE;
    // An empty file is a valid dictionary without entries, so it ends here with UDICT_OK.
    if (refused != UDICT_OK || st.st_size == 0) {
        std::fclose(f);
        return refused;
    }
    // This reckons one bucket for each 15 bytes, so 4500 bytes ask for 300. The size counts just
    // when the volume has no table yet.
    if (!buildHashTable(static_cast<int>(st.st_size / 15))) {
        std::fclose(f);
        return UDICT_NO_MEMORY;
    }
    // The lookup stream in force now decides which characters the lines may hold, so it has to be
    // chosen before loading. Changing it later does not recheck stored entries; replaceRange
    // checks a translation again when it is used.
    int s = inputStream(self);
    // A line is read whole, however long: its key and translation are cut
    // when stored, the rest of it never becomes a line of its own.  LF, CR
    // LF and a CR alone all end a line, so no file's line ends reach a
    // translation.
    std::string line, key, translation;
    int result = UDICT_OK;
    // An int, not a char, so that EOF stays distinct from a byte of value 255. The loop tests it
    // after the line has been handled, which is how a last line without a line end still gets
    // stored.
    int c = 0;
    while (c != EOF && result == UDICT_OK) {
        line.clear();
        while ((c = std::getc(f)) != EOF && c != '\n' && c != '\r') line += static_cast<char>(c);
        if (c == '\r') {
            // Looks one character past a CR: an LF belongs to the same line end and is dropped,
            // anything else starts the next line and is put back. EOF stays in c and ends the
            // outer loop.
            c = std::getc(f);
            if (c != '\n' && c != EOF) std::ungetc(c, f);
        }
        if (!line.empty() && parseNextLine(s, line, key, translation))
            result = addOneEntry(key, translation);
    }
    std::fclose(f);
    return result;
}

// A volume without a table writes an empty file and succeeds. An existing file is emptied by the
// open, before anything is written.
int UserDict::saveDictionary(const char *name) const {
    if (!name) return UDICT_BAD_ARGUMENT;
    FILE *f = std::fopen(name, "w");
    if (!f) return UDICT_NO_FILE;
    bool ok = true;
    if (m_table) {
        // Bucket by bucket, each chain oldest first: a key listed twice is
        // read back with the same entry winning.
        std::vector<const HashEntry *> chain;
        for (int b = 0; b < m_table->size && ok; b++) {
            chain.clear();
            for (const HashEntry *e = m_table->buckets[b]; e; e = e->next) chain.push_back(e);
            for (auto it = chain.rbegin(); it != chain.rend() && ok; ++it)
                ok = std::fprintf(
                         f, "%s\t%s\n", (*it)->key.s, static_cast<const char *>((*it)->value)) >= 0;
        }
    }
    // Buffered text may reach the disk only at the close, so a full disk can show up here after
    // each fprintf succeeded.
    if (std::fclose(f) != 0) ok = false;
    return ok ? UDICT_OK : UDICT_NO_FILE;
}

// A null translation deletes the key, and the result is UDICT_OK whether or not it was there.
// Characters are not checked here; replaceRange refuses a translation that the stream cannot hold.
int UserDict::update(const char *key, const char *translation) {
    if (!key) return UDICT_BAD_ARGUMENT;
    if (!buildHashTable(256)) return UDICT_NO_MEMORY;
    removeEntry(key);
    if (!translation) return UDICT_OK;
    return addOneEntry(key, translation);
}

// Either output pointer may be null. When there is no entry, the outputs are left as they were.
int UserDict::findFirst(const char **key, const char **translation) {
    if (!m_table || !hashIterConstruct(&m_iter, m_table)) {
        m_iterValid = false;
        return UDICT_NO_ENTRY;
    }
    m_iterValid = true;
    if (key) *key = hashIterString(&m_iter);
    if (translation) *translation = static_cast<const char *>(hashIterRef(&m_iter));
    return UDICT_OK;
}

// m_iterValid is tested before hashIterNext, so an iterator over a changed table is not advanced.
// Once ended, the walk stays ended until findFirst starts another.
int UserDict::findNext(const char **key, const char **translation) {
    // A change since the last step ends the walk.
    if (!m_table || !m_iterValid || !hashIterNext(&m_iter)) {
        m_iterValid = false;
        return UDICT_NO_ENTRY;
    }
    if (key) *key = hashIterString(&m_iter);
    if (translation) *translation = static_cast<const char *>(hashIterRef(&m_iter));
    return UDICT_OK;
}

const char *UserDict::lookup(const char *key) const {
    if (!key || !key[0] || !m_table) return nullptr;
    // Stored keys are at most 128 characters: a longer one is looked up by
    // as much of it as was kept.
    if (std::strlen(key) > static_cast<size_t>(kUserDictKeyMax)) {
        std::string cut(key, kUserDictKeyMax);
        return static_cast<const char *>(hashLookupString(m_table, cut.c_str()));
    }
    return static_cast<const char *>(hashLookupString(m_table, key));
}

// Reads the chart range, remembers it for lookupUndo, then replaces it if its beginning is a key.
// UDICT_NOT_FOUND leaves the chart alone.
int UserDict::lookupAndTranslate(Rulix_This_Struct *self, RObj left, RObj right) {
    if (!m_table) return UDICT_NO_MEMORY;
    int s = inputStream(self);
    // The stream number is checked first because onStream needs a valid one. A refusal here keeps
    // what an earlier lookup remembered.
    if (s >= stm::kCount || !onStream(self, s, left) || !onStream(self, s, right))
        return UDICT_BAD_ARGUMENT;
    std::string text;
    bool read;
    try {
        read = rangeText(self, s, left, right, text);
    } catch (const RulixError &) {
        catchRulixError(self);
        read = false;
    }
    // Set as soon as the range is read, even if no entry matches. A failed read clears the memory,
    // so an undo cannot bring back the text of some older range.
    m_hasLast = read;
    if (!read) {
        m_lastKey.clear();
        m_lastRange.clear();
        return UDICT_BAD_ARGUMENT;
    }
    m_lastRange = text;
    // A range of 100 characters is looked up by its first 79, while m_lastRange keeps the full 100
    // for the undo.
    m_lastKey = text.substr(0, kUserDictLookupMax);
    const char *translation = lookup(m_lastKey.c_str());
    if (!translation) return UDICT_NOT_FOUND;
    return replaceRange(self, s, left, right, translation);
}

// The syncs come from the caller and are not remembered, so they must enclose the same range as in
// the lookup. m_hasLast is a separate flag because an empty m_lastRange is a legitimate text to
// restore.
int UserDict::lookupUndo(Rulix_This_Struct *self, RObj left, RObj right) {
    if (!m_hasLast) return UDICT_NOT_FOUND;
    int s = inputStream(self);
    if (s >= stm::kCount || !onStream(self, s, left) || !onStream(self, s, right))
        return UDICT_BAD_ARGUMENT;
    // The whole range the lookup read, not only the part it looked up.
    return replaceRange(self, s, left, right, m_lastRange);
}

// ---- DictionarySet ----------------------------------------------------------

DictionarySet::DictionarySet(Rulix_This_Struct *self) : m_instance(self) {
    // With nothrow a failed allocation leaves a null volume and sets m_error, which the locked
    // methods test before they touch a volume.
    for (UserDict *&v : m_volumes) {
        v = new (std::nothrow) UserDict();
        if (!v) m_error = UDICT_NO_MEMORY;
    }
}

// The delegated constructor makes the volumes first. Load results are not kept: a name that cannot
// be loaded leaves its volume empty and the set usable. Null names are skipped.
DictionarySet::DictionarySet(Rulix_This_Struct *self, const char *names[3]) : DictionarySet(self) {
    for (int i = 0; i < 3 && !m_error; i++)
        if (names && names[i]) m_volumes[i]->loadDictionary(self, names[i]);
}

DictionarySet::DictionarySet(Rulix_This_Struct *self, const int sizes[3]) : m_instance(self) {
    for (int i = 0; i < 3; i++) {
        m_volumes[i] = new (std::nothrow) UserDict(sizes ? sizes[i] : 0);
        if (!m_volumes[i]) m_error = UDICT_NO_MEMORY;
    }
}

DictionarySet::~DictionarySet() {
    // Clears the instance's pointer before the set goes away, but leaves it when another set is
    // current. The instance is read here, so it must outlive its sets.
    if (getCurrentUserDict(m_instance) == this) setCurrentUserDict(m_instance, nullptr);
    for (UserDict *v : m_volumes) delete v;
}

UserDict *DictionarySet::volume(int v) {
    return v >= 0 && v < 3 ? m_volumes[v] : nullptr;
}

using SetGuard = std::lock_guard<std::mutex>;

// The pattern of the locked methods: take the lock for the whole call, report a construction
// error, then pass the work to the volume. UserDict has no lock of its own, and std::mutex is not
// recursive, so these methods must not call one another.
int DictionarySet::load(int v, const char *name) {
    SetGuard g(m_lock);
    if (m_error) return m_error;
    UserDict *d = volume(v);
    return d ? d->loadDictionary(m_instance, name) : UDICT_BAD_ARGUMENT;
}

int DictionarySet::save(int v, const char *name) {
    SetGuard g(m_lock);
    if (m_error) return m_error;
    UserDict *d = volume(v);
    return d ? d->saveDictionary(name) : UDICT_BAD_ARGUMENT;
}

int DictionarySet::updateEntry(int v, const char *key, const char *translation) {
    SetGuard g(m_lock);
    if (m_error) return m_error;
    UserDict *d = volume(v);
    return d ? d->update(key, translation) : UDICT_BAD_ARGUMENT;
}

int DictionarySet::findFirst(int v, const char **key, const char **translation) {
    SetGuard g(m_lock);
    if (m_error) return m_error;
    UserDict *d = volume(v);
    return d ? d->findFirst(key, translation) : UDICT_BAD_ARGUMENT;
}

int DictionarySet::findNext(int v, const char **key, const char **translation) {
    SetGuard g(m_lock);
    if (m_error) return m_error;
    UserDict *d = volume(v);
    return d ? d->findNext(key, translation) : UDICT_BAD_ARGUMENT;
}

// Null stands for a failed construction, a volume number outside 0 to 2 and a key that is not
// there alike.
const char *DictionarySet::lookup(int v, const char *key) {
    SetGuard g(m_lock);
    if (m_error) return nullptr;
    UserDict *d = volume(v);
    return d ? d->lookup(key) : nullptr;
}

// The lock covers the chart replacement as well as the search, so no other thread can change the
// entry or the remembered range in between.
int DictionarySet::lookupAndTranslate(int v, RObj left, RObj right) {
    SetGuard g(m_lock);
    if (m_error) return m_error;
    UserDict *d = volume(v);
    return d ? d->lookupAndTranslate(m_instance, left, right) : UDICT_BAD_ARGUMENT;
}

int DictionarySet::lookupUndo(int v, RObj left, RObj right) {
    SetGuard g(m_lock);
    if (m_error) return m_error;
    UserDict *d = volume(v);
    return d ? d->lookupUndo(m_instance, left, right) : UDICT_BAD_ARGUMENT;
}

// ---- the instance's current set and lookup stream ----------------------------

int setUserDictInputStream(Rulix_This_Struct *self, const char *stream) {
    if (!self || !self->synth || !stream || !stream[0]) return UDICT_BAD_ARGUMENT;
    for (int i = 0; i < stm::kCount; i++) {
        const char *name = stream_name(i);
        if (name && std::strcmp(name, stream) == 0) {
            // The stream is stored before its names are judged: a stream of longer names gives
            // UDICT_BAD_ARGUMENT and is selected all the same.
            self->synth->userDictInputStream = static_cast<uint8_t>(i);
            return single_letter_stream(i) ? UDICT_OK : UDICT_BAD_ARGUMENT;
        }
    }
    return UDICT_BAD_ARGUMENT;
}

DictionarySet *getCurrentUserDict(Rulix_This_Struct *self) {
    return self && self->synth ? static_cast<DictionarySet *>(self->synth->userDictSet) : nullptr;
}

// Stores the pointer without taking ownership; the previous set is not deleted, and null leaves
// the instance without one.
int setCurrentUserDict(Rulix_This_Struct *self, DictionarySet *set) {
    if (!self || !self->synth) return UDICT_BAD_ARGUMENT;
    self->synth->userDictSet = set;
    return UDICT_OK;
}

// Gives the rules' variables the volume numbers 0, 1 and 2, which they later pass as the volume of
// a lookup. A null variable is skipped.
int init_user_dicts(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *c) {
    setUserDictInputStream(self, "inp");
    VarStruct *vars[3] = {a, b, c};
    for (int16_t i = 0; i < 3; i++)
        if (vars[i]) vars[i]->sval = i;
    return 0;
}

namespace {

RObj syncOf(const VarStruct *v) {
    return v ? reinterpret_cast<RObj>(v->value.p) : nullptr;
}

}  // namespace

// The rules get 0 for a replacement made and 1 for anything else, so a key not found and a bad
// argument look the same to them.
int callUserDictLookup(Rulix_This_Struct *self, VarStruct *volume, VarStruct *left,
                       VarStruct *right) {
    DictionarySet *set = getCurrentUserDict(self);
    if (!set) return 1;
    return set->lookupAndTranslate(ruleArgValue(volume), syncOf(left), syncOf(right)) == UDICT_OK
               ? 0
               : 1;
}

// Each volume remembers its own last range, so this needs the volume number that the lookup was
// given.
int callInsertLastDictString(Rulix_This_Struct *self, VarStruct *volume, VarStruct *left,
                             VarStruct *right) {
    DictionarySet *set = getCurrentUserDict(self);
    if (!set) return 1;
    return set->lookupUndo(ruleArgValue(volume), syncOf(left), syncOf(right)) == UDICT_OK ? 0 : 1;
}
