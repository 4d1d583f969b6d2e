/*
 * Handles the input side of a converter and its user dictionary calls. ConverterInterface::addText
 * passes text to InputManager, which keeps one pending piece by pointer, while index marks and
 * parameters go into a queue with the text offset at which they belong. getText joins the pending
 * piece to what was left unread, and outputIndexOrParam writes the marks whose offset has been
 * reached. initBase has to run before these calls, as they rely on m_param. Dictionary changes
 * raise a generation count in the user dictionary state.
 */
#include "converter.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <new>

#include <vukdev/skiplist.h>
#include <vukdev/vukstring.h>
#include <vukdev/vukthread.h>

#include <romcore/codepage.h>
#include "outputbuffer.h"
#include "romtrace.h"

namespace {
const char kIndexAnnotation[] = "`ui";
// Handed out for texts a dictionary entry lacks (a file may hold empty ones).
const char kEmptyText[1] = {0};
}  // namespace

int QElementIndex::getData(const char **out) const {
    *out = kIndexAnnotation;
    return 3;
}

QElementParam::~QElementParam() {
    free(m_text);
}

int QElementParam::getData(const char **out) const {
    *out = m_text;
    return m_length;
}

// ---------------------------------------------------------------------------
// InputManager

InputManager::InputManager(RomInstParam *param)
    : m_queue(new (std::nothrow) VUKqueue(128)),
      m_param(param),
      m_current(nullptr),
      m_pendingCodeSet(0),
      m_pendingText(nullptr),
      m_pendingLength(0),
      m_joined(nullptr),
      m_joinedCapacity(0) {
    if (!ok()) m_param->setError(RomErrMemory);
}

InputManager::~InputManager() {
    if (m_queue) {
        while (hasMoreElement()) removeElement();
        delete m_queue;
    }
    free(m_joined);
}

bool InputManager::ok() const {
    return m_queue && m_queue->isOk();
}

// Keeps the pointer, not a copy, so the text must stay valid until getText has taken it. There is
// room for one piece: another call before that replaces it. Null or empty text changes nothing and
// still returns 1.
int InputManager::addText(const char *text, int length, ULXLanguageDialect codeSet) {
    if (text && length > 0) {
        m_pendingText = text;
        m_pendingLength = static_cast<unsigned long>(length);
        m_pendingCodeSet = codeSet;
    }
    return 1;
}

// Returns 0 when *out holds text, 1 when there is neither text nor a mark, 2 when only marks are
// queued, 4 when the code set changes and -1 when memory fails. The pending piece is cleared only
// once it has been handed out, so after 4 or -1 a later call can still deliver it.
int InputManager::getText(char **out, unsigned long *outLength, const char *remainder,
                          unsigned long remainderLength) {
    *out = remainderLength ? const_cast<char *>(remainder) : nullptr;
    *outLength = remainderLength;
    if (m_pendingLength == 0) {
        if (remainderLength) return 0;
        return hasMoreElement() ? 2 : 1;
    }
    if (m_pendingCodeSet != m_param->getCodeSet()) {
        // Bytes of two code sets must not be joined, so the remainder goes back alone and has to
        // be used up first. A later call without a remainder then passes the new set to the param.
        if (remainderLength) return 4;
        m_param->setParam(2, static_cast<int>(m_pendingCodeSet));
    }
    if (!remainderLength) {
        *out = const_cast<char *>(m_pendingText);
        *outLength = m_pendingLength;
    } else {
        if (m_pendingLength > ULONG_MAX - 1 - remainderLength) {
            m_param->setError(RomErrMemory);
            return -1;
        }
        unsigned long joined = remainderLength + m_pendingLength;
        char *buffer = m_joined;
        if (!buffer || m_joinedCapacity < joined + 1) {
            buffer = static_cast<char *>(malloc(joined + 1));
            if (!buffer) {
                m_param->setError(RomErrMemory);
                *out = const_cast<char *>(remainder);
                return -1;
            }
        }
        // The remainder may lie in the old joined buffer: move, not copy.
        if (buffer != remainder) memmove(buffer, remainder, remainderLength);
        memcpy(buffer + remainderLength, m_pendingText, m_pendingLength);
        buffer[joined] = 0;
        if (buffer != m_joined) {
            // Freed only now, because the remainder copied above may have pointed into it.
            free(m_joined);
            m_joined = buffer;
            m_joinedCapacity = joined + 1;
        }
        *out = buffer;
        *outLength = joined;
    }
    m_pendingText = nullptr;
    m_pendingLength = 0;
    return 0;
}

// Takes ownership in every case: an element that cannot be pushed is deleted here. A null element
// means the caller's allocation failed, so it is reported as a memory error too.
int InputManager::queue(RomQueueElement *element) {
    if (!element || !m_queue || !m_queue->push(element)) {
        delete element;
        m_param->setError(RomErrMemory);
        return 0;
    }
    return 1;
}

// The mark gets the owner's current offset, or 0 without an owner. A failed push shows in the
// error set by queue, not in the return value.
int InputManager::insertIndex() {
    ConverterInterface *owner = m_param->owner();
    queue(new (std::nothrow) QElementIndex(owner ? owner->getOffset() : 0));
    return 1;
}

int InputManager::addParam(const char *text, int length) {
    if (!text || length <= 0) return 1;
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (!copy) {
        m_param->setError(RomErrMemory);
        return 0;
    }
    memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    ConverterInterface *owner = m_param->owner();
    QElementParam *element =
        new (std::nothrow) QElementParam(owner ? owner->getOffset() : 0, copy, length);
    // Without an element nothing owns the copy yet. Once the element exists its destructor frees
    // the copy, also when queue rejects it.
    if (!element) free(copy);
    return queue(element);
}

int InputManager::hasMoreElement() {
    return m_queue && !m_queue->isEmpty();
}

RomQueueElement *InputManager::getNextElement() {
    void *head = nullptr;
    if (!m_queue || !m_queue->peekHead(&head)) head = nullptr;
    m_current = static_cast<RomQueueElement *>(head);
    return m_current;
}

int InputManager::getNextOffset() {
    RomQueueElement *head = getNextElement();
    return head ? head->offset : -100;
}

// A parameter's text lies in the queued element, so the pointer is good only until removeElement.
// That is why outputIndexOrParam appends the data before it removes the element.
int InputManager::getNextData(const char **out) {
    RomQueueElement *head = getNextElement();
    if (!head) {
        *out = nullptr;
        return 0;
    }
    return head->getData(out);
}

void InputManager::removeElement() {
    void *head = nullptr;
    if (m_queue && m_queue->pop(&head)) delete static_cast<RomQueueElement *>(head);
    m_current = nullptr;
}

void InputManager::remove() {
    while (hasMoreElement()) removeElement();
    m_pendingText = nullptr;
    m_pendingLength = 0;
}

RomUserDict::~RomUserDict() {
    delete[] results;
}

// ---------------------------------------------------------------------------
// ConverterInterface

ConverterInterface::ConverterInterface()
    : m_param(nullptr), m_input(nullptr), m_stop(0), m_workBuffer(nullptr), m_userDict(nullptr) {}

ConverterInterface::~ConverterInterface() {
    closeBase();
}

// param is not owned, but closeBase still reads it, so it must outlive this object. Setting the
// owner lets InputManager ask for the offset of each mark.
void ConverterInterface::initBase(RomInstParam *param) {
    m_param = param;
    param->setOwner(this);
    m_input = new (std::nothrow) InputManager(param);
    if (!m_input) param->setError(RomErrMemory);
    m_stop.store(0);
    m_workBuffer = nullptr;
    m_userDict = nullptr;
}

// May run a second time from the destructor, which is why the freed pointers are set to null. The
// owner is cleared only if it is still this converter, so another one that has taken over the
// param stays registered.
void ConverterInterface::closeBase() {
    free(m_workBuffer);
    m_workBuffer = nullptr;
    m_codeSetConverters.clear();
    delete m_input;
    m_input = nullptr;
    if (m_param && m_param->owner() == this) m_param->setOwner(nullptr);
}

int ConverterInterface::isValidUserDictEntry(const char *, int32_t, int32_t) {
    return 1;
}

int ConverterInterface::mbcs2Rom(const char *, char **out) {
    if (out) *out = nullptr;
    return 1;
}

int ConverterInterface::rom2Mbcs(const char *, char **out) {
    if (out) *out = nullptr;
    return 1;
}

// Converts nothing here: the result is the caller's own memory, so the text given to addText must
// outlive that call. For an unknown code set *out is not written; callers set it to null
// beforehand and take 0 as no text.
int ConverterInterface::trans2defaultCodeset(const void *text, int length,
                                             ULXLanguageDialect codeSet, char **out) {
    if (!RomInstParam::checkCodeSet(codeSet)) return 0;
    *out = static_cast<char *>(const_cast<void *>(text));
    return length;
}

int ConverterInterface::addText(const char *text, int length, int annotationsInText) {
    romTrace(
        "ConverterInterface::addText, length = %d, annotations = %d", length, annotationsInText);
    if (!text || length <= 0) return 1;
    m_param->setInputType(annotationsInText);
    ULXLanguageDialect codeSet = m_param->getCodeSet();
    char *converted = nullptr;
    int n = trans2defaultCodeset(text, length, codeSet, &converted);
    if (n <= 0 || !converted || !m_input) return 0;
    return m_input->addText(converted, n, codeSet);
}

int ConverterInterface::insertIndex() {
    romTrace("ConverterInterface::insertIndex, offset = %d", getOffset());
    return m_input ? m_input->insertIndex() : 1;
}

int ConverterInterface::addParam(const char *text, int length) {
    romTrace("ConverterInterface::addParam, length = %d", length);
    if (!m_input) {
        m_param->setError(RomErrMemory);
        return 0;
    }
    return m_input->addParam(text, length);
}

// Writes the queued marks whose offset is at most position, each after a space. Returns 0 when the
// queue is empty, 1 when later marks remain and -1 when the output cannot grow. With marks at 0, 5
// and 9 and position 5, two are written and 1 is returned. A mark leaves the queue once written,
// so a call after -1 does not repeat it.
int ConverterInterface::outputIndexOrParam(OutputBuffer &out, int position) {
    if (!m_input || !m_input->hasMoreElement()) return 0;
    if (position < m_input->getNextOffset()) return 1;
    for (;;) {
        const char *data = nullptr;
        int n = m_input->getNextData(&data);
        // Grow first: a mark that does not fit stays queued.
        if (!out.reserve(static_cast<size_t>(n) + 1)) {
            m_param->setError(RomErrMemory);
            return -1;
        }
        out.append(" ", 1);
        if (n > 0) out.append(data, static_cast<size_t>(n));
        m_input->removeElement();
        if (!m_input->hasMoreElement()) return 0;
        if (m_input->getNextOffset() > position) return 1;
    }
}

// Each thread gets its own converter, because a converter returns text in a buffer it reuses, and
// another thread's call would overwrite it. The map can throw when it grows, which becomes a null
// result; a slot that stayed empty is erased.
UnicodeConverter *ConverterInterface::codeSetConverter() {
    try {
        std::unique_ptr<UnicodeConverter> &slot = m_codeSetConverters[std::this_thread::get_id()];
        if (!slot) slot.reset(new (std::nothrow) UnicodeConverter());
        if (!slot)
            m_codeSetConverters.erase(std::this_thread::get_id());
        else
            return slot.get();
    } catch (const std::bad_alloc &) {}
    return nullptr;
}

// Returns 1 when this thread has no converter, while 32 from the converter itself means that its
// buffer could not grow.
int ConverterInterface::UCS2ToMBCS(const unsigned short *text, char **out, int flag) {
    UnicodeConverter *converter = codeSetConverter();
    if (!converter) {
        if (out) *out = nullptr;
        m_param->setError(RomErrMemory);
        return 1;
    }
    return converter->UCS2ToMBCS(text, out, flag);
}

int ConverterInterface::MBCSToUCS2(const char *text, unsigned short **out) {
    UnicodeConverter *converter = codeSetConverter();
    if (!converter) {
        if (out) *out = nullptr;
        m_param->setError(RomErrMemory);
        return 1;
    }
    return converter->MBCSToUCS2(text, out);
}

int ConverterInterface::stop() {
    m_stop.store(1);
    return 1;
}

int ConverterInterface::resume() {
    // The reset comes while the stop flag is still set, so the flag never reads as cleared before
    // the reset is done.
    ResetBuffer();
    m_stop.store(0);
    return 1;
}

// ---------------------------------------------------------------------------
// User dictionaries

void *ConverterInterface::newDict() {
    SkipList *list = new (std::nothrow) SkipList();
    if (list && !list->getHead()) {
        delete list;
        list = nullptr;
    }
    if (!list) m_param->setError(RomErrMemory);
    romTrace("ConverterInterface::newDict, dict = %p", static_cast<void *>(list));
    return list;
}

void ConverterInterface::deleteDict(void *dict) {
    romTrace("ConverterInterface::deleteDict, dict = %p", dict);
    delete static_cast<SkipList *>(dict);
    // The selection is dropped whichever dictionary was deleted, so it cannot point at the freed
    // list. The new generation lets holders of earlier lookups notice the change.
    if (m_userDict) {
        m_userDict->selected = nullptr;
        ++m_userDict->generation;
    }
}

void ConverterInterface::setDict(void *dict) {
    if (m_userDict) {
        m_userDict->selected = static_cast<SkipList *>(dict);
        ++m_userDict->generation;
    }
}

// The generation rises before the file is looked for, so a failed load counts as a change as well.
// A missing or empty file gives -3. The list's own codes are renumbered: its -1 becomes -2 and its
// -2 becomes -1.
int ConverterInterface::loadDict(void *dict, int32_t, const char *fileName) {
    romTrace("ConverterInterface::loadDict, file = %s", fileName ? fileName : "(null)");
    if (!dict) return -1;
    if (m_userDict) ++m_userDict->generation;
    char found[PATH_MAX];
    struct stat st;
    if (!fileFindInPath(fileName, found) || stat(found, &st) != 0 || st.st_size == 0) return -3;
    int rc = static_cast<SkipList *>(dict)->load(found);
    if (rc >= 0) return 0;
    if (rc == -1) return -2;
    if (rc == -2) return -1;
    return -3;
}

int ConverterInterface::saveDict(void *dict, int32_t, const char *fileName) {
    romTrace("ConverterInterface::saveDict, file = %s", fileName ? fileName : "(null)");
    if (!dict || !fileName || !*fileName) return -1;
    int rc = static_cast<SkipList *>(dict)->save(fileName);
    if (rc >= 0) return 0;
    return rc == -2 ? -1 : -2;
}

int ConverterInterface::lookupDictExt(void *dict, int32_t, void *key, int32_t keyLength,
                                      void **translation, int32_t *translationLength,
                                      ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet) {
    if (translation) *translation = nullptr;
    if (translationLength) *translationLength = 0;
    if (partOfSpeech) *partOfSpeech = 0;
    char *bytes = nullptr;
    // An unknown code set leaves the key empty: nothing is found.
    int n = key ? trans2defaultCodeset(key, keyLength, codeSet, &bytes) : 0;
    if (!dict || n <= 0 || !bytes) return 5;
    Key k(bytes, n);
    if (!k.bytes) {
        m_param->setError(RomErrMemory);
        return -2;
    }
    Translation *t = static_cast<SkipList *>(dict)->search(&k);
    if (!t) return 5;
    // Hands out the entry's own text, not a copy, so the caller must not free it or use it after
    // deleteDict. A text the entry lacks becomes an empty string, which keeps null for not found.
    if (translation) *translation = const_cast<char *>(t->third ? t->third : kEmptyText);
    if (translationLength) *translationLength = t->third ? t->thirdLength : 0;
    if (partOfSpeech) *partOfSpeech = t->partOfSpeech;
    return 0;
}

int ConverterInterface::updateDictExt(void *dict, int32_t, void *key, int32_t keyLength,
                                      void *translation, int32_t translationLength,
                                      ULXPartOfSpeech partOfSpeech, ULXLanguageDialect codeSet) {
    romTrace("ConverterInterface::updateDictExt, key length = %d, translation length = %d",
             keyLength,
             translationLength);
    if (!dict) return -1;
    if (m_userDict) ++m_userDict->generation;
    char *bytes = nullptr;
    int n = key ? trans2defaultCodeset(key, keyLength, codeSet, &bytes) : 0;
    if (n <= 0 || !bytes) return 0;  // an empty key changes nothing
    SkipList *list = static_cast<SkipList *>(dict);
    Key k(bytes, n);
    if (!k.bytes) {
        m_param->setError(RomErrMemory);
        return -2;
    }
    // Null removes the key, and the result is 0 whether or not it was present. A translation that
    // is given but has length 0 goes on to be stored as an empty one.
    if (!translation) {
        list->remove(&k);
        return 0;
    }
    // The translation is read up to its length, never past it.
    const char *given = static_cast<const char *>(translation);
    // A zero byte ends the text early: a length of 7 with a zero after the third byte gives 3.
    size_t length =
        translationLength > 0 ? strnlen(given, static_cast<size_t>(translationLength)) : 0;
    char *copy = static_cast<char *>(malloc(length + 1));
    if (!copy) {
        m_param->setError(RomErrMemory);
        return -2;
    }
    memcpy(copy, given, length);
    copy[length] = 0;
    Translation entry(copy, static_cast<int>(length), k.bytes, copy, partOfSpeech);
    // The entry must hold its own copies before copy is freed, so a null first means that copying
    // failed. With length 0 it is not taken as a failure.
    bool copied = length == 0 || entry.first;
    free(copy);
    if (!copied || list->insert(&k, &entry) != 0) {
        m_param->setError(RomErrMemory);
        return -2;
    }
    return 0;
}

// Shared by both walk calls. At the end of the walk it returns 5 and clears the translation
// outputs, but key and keyLength keep what they had. Otherwise the pointers lead into the entry
// and stay the dictionary's property.
int ConverterInterface::walkResult(int found, void *entryKey, void *entryTranslation, void **key,
                                   int32_t *keyLength, void **translation,
                                   int32_t *translationLength, ULXPartOfSpeech *partOfSpeech) {
    if (!found) {
        if (translation) *translation = nullptr;
        if (translationLength) *translationLength = 0;
        if (partOfSpeech) *partOfSpeech = 0;
        return 5;
    }
    Key *k = static_cast<Key *>(entryKey);
    Translation *t = static_cast<Translation *>(entryTranslation);
    if (key) *key = const_cast<char *>(k->bytes ? k->bytes : kEmptyText);
    if (keyLength) *keyLength = k->bytes ? k->length : 0;
    if (translation) *translation = const_cast<char *>(t->third ? t->third : kEmptyText);
    if (translationLength) *translationLength = t->third ? t->thirdLength : 0;
    if (partOfSpeech) *partOfSpeech = t->partOfSpeech;
    return 0;
}

int ConverterInterface::findFirstDictEntryExt(void *dict, int32_t, void **key, int32_t *keyLength,
                                              void **translation, int32_t *translationLength,
                                              ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect) {
    Key *k = nullptr;
    Translation *t = nullptr;
    int found = dict && static_cast<SkipList *>(dict)->getFirst(&k, &t) && k && t;
    return walkResult(found, k, t, key, keyLength, translation, translationLength, partOfSpeech);
}

// No cursor is passed in, so the list itself keeps the place, and two walks over the same
// dictionary share it. The code set is ignored: keys come back as they are stored.
int ConverterInterface::findNextDictEntryExt(void *dict, int32_t, void **key, int32_t *keyLength,
                                             void **translation, int32_t *translationLength,
                                             ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect) {
    Key *k = nullptr;
    Translation *t = nullptr;
    int found = dict && static_cast<SkipList *>(dict)->getNext(&k, &t) && k && t;
    return walkResult(found, k, t, key, keyLength, translation, translationLength, partOfSpeech);
}
