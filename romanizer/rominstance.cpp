/*
 * Wraps one converter and its parameter block behind a reference-counted interface and forwards
 * calls to them. The constructor builds the parameters first and the converter on top of them;
 * queryInterface then hands the object out only if both exist, the converter is whole and no
 * memory error is recorded, so the other methods use both pointers without a null check. Text goes
 * in through addText and comes out of processSentence, both under m_lock, as are parameter changes
 * and dictionary loads, saves, lookups and updates.
 */
#include "rominstance.h"

#include <new>

#include "romanizer.h"
#include "romtrace.h"

using Guard = Mutex::Lock;

// A constructor cannot return a failure, so it leaves signs for queryInterface to read: a null
// m_param or m_converter, or the RomErrMemory bit. The count starts at 0 because queryInterface
// grants the first reference.
RomInstanceImpl::RomInstanceImpl(const char *moduleDirectory)
    : m_refCount(0), m_param(nullptr), m_converter(nullptr), m_lock(0) {
    m_param = new (std::nothrow) RomInstParam(moduleDirectory);
    if (m_param && !(m_param->getErrors() & RomErrMemory)) {
        m_converter = new (std::nothrow) Romanizer(m_param);
        if (!m_converter) m_param->setError(RomErrMemory);
    }
}

RomInstanceImpl::~RomInstanceImpl() {
    // The converter was given m_param, so it goes first and the parameters outlive it.
    delete m_converter;
    delete m_param;
}

// Deletes whatever the count is; it is still 0 when queryInterface has refused a new object.
void RomInstanceImpl::destroy() {
    delete this;
}

int RomInstanceImpl::queryInterface(unsigned long id, void **out) {
    if (!out) return 0;
    *out = nullptr;
    // Ids 1 and 2 get the same pointer, with one reference that the caller must give back through
    // release. A refusal leaves *out null and the count unchanged.
    if ((id == 1 || id == 2) && m_param && m_converter && m_converter->isWhole() &&
        !(m_param->getErrors() & RomErrMemory)) {
        *out = static_cast<RomInstance *>(this);
        addRef();
    }
    return *out != nullptr;
}

int RomInstanceImpl::addRef() {
    return m_refCount.fetch_add(1) + 1;
}

int RomInstanceImpl::release() {
    // The new count comes from the atomic result and is not read again, so when two threads
    // release from 2, one gets 1 and the other gets 0 and deletes.
    int count = m_refCount.fetch_sub(1) - 1;
    if (count <= 0) {
        delete this;
        return 0;
    }
    return count;
}

int RomInstanceImpl::addText(const char *text, int length, int annotationsInText) {
    Guard guard(m_lock);
    return m_converter->addText(text, length, annotationsInText);
}

int RomInstanceImpl::insertIndex() {
    Guard guard(m_lock);
    return m_converter->insertIndex();
}

// Holds the lock for the whole call, so a setParam or dictionary load from another thread takes
// effect between calls, not inside one.
int RomInstanceImpl::processSentence(char **out, int flush) {
    Guard guard(m_lock);
    return m_converter->processSentence(out, flush);
}

int RomInstanceImpl::stop() {
    romTrace("RomInstance::stop");
    return m_converter->stop();
}

int RomInstanceImpl::resume() {
    Guard guard(m_lock);
    romTrace("RomInstance::resume");
    return m_converter->resume();
}

int RomInstanceImpl::UCS2ToMBCS(const unsigned short *text, char **out, int flag) {
    Guard guard(m_lock);
    return m_converter->UCS2ToMBCS(text, out, flag);
}

int RomInstanceImpl::MBCSToUCS2(const char *text, unsigned short **out) {
    Guard guard(m_lock);
    return m_converter->MBCSToUCS2(text, out);
}

int RomInstanceImpl::setParam(int32_t id, int value) {
    Guard guard(m_lock);
    int rc = m_param->setParam(id, value);
    romTrace("RomInstance::setParam, id = %d, value = %d, rc = %d", id, value, rc);
    return rc;
}

// Takes no lock: the value is a single atomic load, so this returns at once even while a
// conversion runs.
int RomInstanceImpl::getParam(int32_t id) {
    return m_param->getParam(id);
}

int RomInstanceImpl::reset() {
    return 1;
}

int RomInstanceImpl::clearInput() {
    return 1;
}

int RomInstanceImpl::pause(int) {
    return 1;
}

void RomInstanceImpl::clearErrors() {
    m_param->clearErrors();
}

int RomInstanceImpl::progStatus() {
    return m_param->getErrors();
}

void RomInstanceImpl::errorMessage(char *buffer) {
    m_param->getErrorMessage(buffer);
}

void *RomInstanceImpl::newDict() {
    Guard guard(m_lock);
    return m_converter->newDict();
}

void RomInstanceImpl::deleteDict(void *dict) {
    Guard guard(m_lock);
    m_converter->deleteDict(dict);
}

void RomInstanceImpl::setDict(void *dict) {
    Guard guard(m_lock);
    m_converter->setDict(dict);
}

// The file work runs under the lock, so a conversion on another thread waits until the load is
// over.
int RomInstanceImpl::loadDict(void *dict, int32_t volume, const char *fileName) {
    Guard guard(m_lock);
    return m_converter->loadDict(dict, volume, fileName);
}

int RomInstanceImpl::saveDict(void *dict, int32_t volume, const char *fileName) {
    Guard guard(m_lock);
    return m_converter->saveDict(dict, volume, fileName);
}

int RomInstanceImpl::lookupDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                                   void **translation, int32_t *translationLength,
                                   ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet) {
    Guard guard(m_lock);
    return m_converter->lookupDictExt(
        dict, volume, key, keyLength, translation, translationLength, partOfSpeech, codeSet);
}

int RomInstanceImpl::updateDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                                   void *translation, int32_t translationLength,
                                   ULXPartOfSpeech partOfSpeech, ULXLanguageDialect codeSet) {
    Guard guard(m_lock);
    return m_converter->updateDictExt(
        dict, volume, key, keyLength, translation, translationLength, partOfSpeech, codeSet);
}

int RomInstanceImpl::findFirstDictEntryExt(void *dict, int32_t volume, void **key,
                                           int32_t *keyLength, void **translation,
                                           int32_t *translationLength,
                                           ULXPartOfSpeech *partOfSpeech,
                                           ULXLanguageDialect codeSet) {
    Guard guard(m_lock);
    return m_converter->findFirstDictEntryExt(
        dict, volume, key, keyLength, translation, translationLength, partOfSpeech, codeSet);
}

// The lock is not kept between the find-first call and this one, so another thread may change the
// dictionary during a walk.
int RomInstanceImpl::findNextDictEntryExt(void *dict, int32_t volume, void **key,
                                          int32_t *keyLength, void **translation,
                                          int32_t *translationLength, ULXPartOfSpeech *partOfSpeech,
                                          ULXLanguageDialect codeSet) {
    Guard guard(m_lock);
    return m_converter->findNextDictEntryExt(
        dict, volume, key, keyLength, translation, translationLength, partOfSpeech, codeSet);
}

int RomInstanceImpl::addParam(const char *text, int length) {
    Guard guard(m_lock);
    return m_converter->addParam(text, length);
}

int RomInstanceImpl::isValidUserDictEntry(const char *text, int32_t a, int32_t b) {
    return m_converter->isValidUserDictEntry(text, a, b);
}

int RomInstanceImpl::mbcs2Rom(const char *text, char **out) {
    return m_converter->mbcs2Rom(text, out);
}

int RomInstanceImpl::rom2Mbcs(const char *text, char **out) {
    return m_converter->rom2Mbcs(text, out);
}
