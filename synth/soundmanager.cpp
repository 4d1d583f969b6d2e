// Audio formats and the sound manager.
#include <ulxsynth/soundmanager.h>

#include <stdlib.h>
#include <string.h>

#include <new>

#include "pointerarray.h"

namespace {

// Hands out audio formats on request, each owning a sound thread, with one timer thread shared
// among them. A request is copied, its gaps are filled, and setup on the new sound thread decides
// whether it is accepted; the values setup settled on then go back to the caller. Accepted formats
// sit in a dense array in which each one's index is its slot, guarded by the manager's lock. The
// last reference should go through removeAudioFormat, which also frees the slot.
const char kDefaultOutputName[] = "audio.au";

// A Sun audio file in the current directory at the format's defaults
// (8000 Hz mu-law), ten device blocks of 2200 bytes, no preroll.
const ULXaudioFormat kDefaultFormat = {0, 0, 0, kDefaultOutputName, 10, 2200, 0, 2200};

}  // namespace

// ------------------------------------------------------------------ AudioFormat

AudioFormat::AudioFormat(uint32_t index, const ULXaudioFormat *format, TimerThread *timer)
    : m_refCount(0), m_soundThread(nullptr), m_index(index), m_format(), m_name(nullptr) {
    if (format != nullptr) m_format = *format;
    m_format.outputName = nullptr;
    if (format != nullptr && format->outputName != nullptr) {
        m_name = strdup(format->outputName);
        // Without a sound thread isSupported answers 0, so a failed name copy ends in a refusal.
        if (m_name == nullptr) return;
        m_format.outputName = m_name;
    }
    m_soundThread = new (std::nothrow) SoundThread(timer);
}

AudioFormat::~AudioFormat() {
    // The sound file points at the name: the thread goes first.
    delete m_soundThread;
    m_soundThread = nullptr;
    free(m_name);
}

// Setup replaces sample rate, width and encoding in m_format with the effective values, so a rate
// of 0 for a wav file becomes 11025. Only an answer of 1 counts as support; 4 (a stop) and 5
// (refused) do not.
int AudioFormat::isSupported() {
    if (m_soundThread == nullptr) return 0;
    return m_soundThread->setup(m_name,
                                &m_format.sampleRate,
                                &m_format.bitsPerSample,
                                &m_format.encoding,
                                &m_format.numDeviceBlocks,
                                &m_format.sizeDeviceBlocks,
                                &m_format.numPrerollDeviceBlocks,
                                &m_format.sizePrerollDeviceBlocks) == 1;
}

int32_t AudioFormat::addRef() {
    return ++m_refCount;
}

int32_t AudioFormat::release() {
    if (--m_refCount > 0) return m_refCount;
    // The close is queued behind writes already waiting, whereas deleting the thread first would
    // drop them.
    if (m_soundThread != nullptr) m_soundThread->close();
    delete this;
    return 0;
}

// Compares with the effective values, so a request still holding zeros differs from the format it
// produced until the values are written back. Names match by text, and two null names are equal.
int AudioFormat::equals(const ULXaudioFormat *f) const {
    if (f == nullptr) return 0;
    const char *a = m_format.outputName;
    const char *b = f->outputName;
    if ((a == nullptr) != (b == nullptr)) return 0;
    if (a != nullptr && strcmp(a, b) != 0) return 0;
    return m_format.encoding == f->encoding && m_format.sampleRate == f->sampleRate &&
           m_format.bitsPerSample == f->bitsPerSample &&
           m_format.numDeviceBlocks == f->numDeviceBlocks &&
           m_format.sizeDeviceBlocks == f->sizeDeviceBlocks &&
           m_format.numPrerollDeviceBlocks == f->numPrerollDeviceBlocks &&
           m_format.sizePrerollDeviceBlocks == f->sizePrerollDeviceBlocks;
}

// ------------------------------------------------------------------ SoundManager

SoundManager::SoundManager() : m_formats(nullptr), m_count(0), m_capacity(0) {}

SoundManager::~SoundManager() {
    // Callers remove their formats first.  One left behind would keep a
    // sound thread whose poll timer lives in the timer thread below.
    for (uint32_t i = 0; i < m_count; i++) {
        AudioFormat *f = m_formats[i];
        if (f == nullptr) continue;
        if (f->getSoundThread() != nullptr) f->getSoundThread()->close();
        delete f;
    }
    free(m_formats);
}

const ULXaudioFormat &SoundManager::defaultFormat() {
    return kDefaultFormat;
}

// The default encoding, rate and width are themselves 0, so a 0 stays and setup picks the value
// that suits the file. Block counts and sizes are left alone, as 0 is kept there.
void SoundManager::replaceDefaultFieldsWithValues(ULXaudioFormat *f) {
    if (f == nullptr) return;
    if (f->encoding == 0) f->encoding = kDefaultFormat.encoding;
    if (f->sampleRate == 0) f->sampleRate = kDefaultFormat.sampleRate;
    if (f->bitsPerSample == 0) f->bitsPerSample = kDefaultFormat.bitsPerSample;
    if (f->outputName == nullptr || f->outputName[0] == '\0') f->outputName = kDefaultOutputName;
}

int SoundManager::ensureArraySize() {
    return ensurePointerArraySize(m_formats, m_count, m_capacity);
}

int32_t SoundManager::requestAudioFormat(ULXaudioFormat *format, AudioFormat **result) {
    Mutex::Lock lock(m_lock);
    if (result == nullptr) return -3;
    *result = nullptr;
    // Worked on a copy: the caller's name stays as it was given.
    ULXaudioFormat request = format != nullptr ? *format : kDefaultFormat;
    replaceDefaultFieldsWithValues(&request);

    // The lock is held from here to the registration, so m_count is still the right index when the
    // slot is filled.
    AudioFormat *created = new (std::nothrow) AudioFormat(m_count, &request, &m_timerThread);
    if (created == nullptr) return -2;
    if (!created->isSupported()) {
        delete created;  // nothing was opened
        return -4;
    }
    // Raised before the array is sized, because the new slot is m_count - 1; undone if the array
    // cannot grow.
    m_count++;
    if (!ensureArraySize()) {
        delete created;
        m_count--;
        return -2;
    }
    m_formats[m_count - 1] = created;
    // This one reference belongs to the manager; the pointer handed out is not counted separately.
    created->addRef();
    *result = created;

    if (format != nullptr) {
        const ULXaudioFormat *effective = created->getULXaudioFormat();
        format->encoding = effective->encoding;
        format->sampleRate = effective->sampleRate;
        format->bitsPerSample = effective->bitsPerSample;
        format->numDeviceBlocks = effective->numDeviceBlocks;
        format->sizeDeviceBlocks = effective->sizeDeviceBlocks;
        format->numPrerollDeviceBlocks = effective->numPrerollDeviceBlocks;
        format->sizePrerollDeviceBlocks = effective->sizePrerollDeviceBlocks;
    }
    return 0;
}

void SoundManager::holdAudioFormat(AudioFormat *format) {
    Mutex::Lock lock(m_lock);
    if (format != nullptr) format->addRef();
}

// Drops one reference and keeps the slot while others remain. With three formats, removing index 0
// moves the one at 2 into slot 0, gives it index 0 and leaves a count of 2.
void SoundManager::removeAudioFormat(AudioFormat *format) {
    Mutex::Lock lock(m_lock);
    if (format == nullptr) return;
    uint32_t i = format->getIndex();
    if (i >= m_count || m_formats[i] != format) return;  // not registered here
    if (format->release() != 0) return;
    m_formats[i] = nullptr;
    if (i != m_count - 1) {
        m_formats[i] = m_formats[m_count - 1];
        m_formats[i]->setIndex(i);
        m_formats[m_count - 1] = nullptr;
    }
    m_count--;
}

uint32_t SoundManager::formatCount() {
    Mutex::Lock lock(m_lock);
    return m_count;
}

// Adds no reference, so the pointer lasts only until the final removal, and a removal can change
// which format an index names.
AudioFormat *SoundManager::formatAt(uint32_t index) {
    Mutex::Lock lock(m_lock);
    return index < m_count ? m_formats[index] : nullptr;
}
