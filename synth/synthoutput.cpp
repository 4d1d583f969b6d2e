// The output of an instance (synthoutput.h): its choice among device or
// file, sample buffer and phoneme buffer, and the delivery of what the
// engine makes.
#include <ulxsynth/synthoutput.h>

#include <stdlib.h>
#include <string.h>

#include <new>

#include <ulxsynth/soundmanager.h>
#include <ulxsynth/soundthread.h>
#include <ulxsynth/synththread.h>
#include <vukdev/ulxlog.h>

namespace {
const char kOutputLog[] = "ulxdesk";
const char kFormantOutput[] = "`espr0 `esp1";
const char kConcatOutput[] = "`esp2";
const char kPhonemeOutput[] = "`espr1 `esp0";

// Index callbacks on after a buffer's set-up, the library's with the
// engine's: user indices, or characters while a dataset speaks, and the
// synthesis breaks.
void bufferCallbacksOn(SynthThread &thread) {
    thread.indexCallbacksOn();
    // User indices win: with both flags set 4 is registered and 1 is not.
    if (thread.callbackFlags() & kCallbackUserIndex)
        thread.callbacks().registerConcat(4);
    else if ((thread.callbackFlags() & kCallbackWord) &&
             thread.getConcatMngr()->usingConcatenativeEngine())
        thread.callbacks().registerConcat(1);
    thread.callbacks().registerConcat(5);
}
}  // namespace

SynthOutput::SynthOutput(SynthThread &thread)
    : m_thread(thread),
      m_pAudioFormat(nullptr),
      m_sampleFormat{2, 11025, 16},
      m_pSoundThread(nullptr),
      m_pSampleBuffer(nullptr),
      m_sampleBufferSize(0),
      m_samplesInBuffer(0),
      m_pPhonemeBuffer(nullptr),
      m_pPhonemeText(nullptr),
      m_phonemeLimit(0),
      m_phonemeCount(0) {}

void SynthOutput::deleteConverter() {
    m_gatherer.deleteConverter();
}

// The sample and phoneme buffers belong to the application and are just forgotten; the phoneme
// staging text was made here with new[] and is deleted.
void SynthOutput::forgetBuffers() {
    m_pSampleBuffer = nullptr;
    m_sampleBufferSize = 0;
    m_samplesInBuffer = 0;
    delete[] m_pPhonemeText;
    m_pPhonemeText = nullptr;
    m_pPhonemeBuffer = nullptr;
    m_phonemeLimit = 0;
    m_phonemeCount = 0;
}

int32_t SynthOutput::createAudioConverter(int32_t from, int32_t to) {
    return m_gatherer.createConverter(from, to);
}

// With corpora version 0 a rate of 22050 sends the same annotation as 11025; the callers then set
// up a converter from 11025 to 22050 to make up the difference.
int32_t SynthOutput::setEngineSampleRate(int32_t rate) {
    const char *annotation;
    if (rate == 8000)
        annotation = "`esr0";
    else if (rate == 11025 || m_thread.GetCorporaVersion() == 0)
        annotation = "`esr1";
    else
        annotation = "`esr2";
    return m_thread.sendEngineAnnotation(annotation);
}

int32_t SynthOutput::registerSampleBuffer(short *buffer, int32_t size, ULXsampleFormat *format) {
    ULX_LOG_DEBUG(kOutputLog, "executing: buffer=%p size=%d", (void *)buffer, size);
    // Held until the return, so the checks below still hold while the output is changed. The three
    // outputs exclude each other: -10, -11 and -12 tell which other one is in the way.
    SynthRequests::Lock lock(m_thread.requests());
    if (m_thread.requests().synthesizing()) return -9;
    if (m_pAudioFormat != nullptr) return -10;
    if (m_pPhonemeBuffer != nullptr) return -12;
    // A null buffer unregisters. The size may stay, because it is the pointer that the delivery
    // tests.
    if (buffer == nullptr) {
        m_pSampleBuffer = nullptr;
        m_samplesInBuffer = 0;
        return 0;
    }
    // Below two bytes no whole sample fits; a negative size would never
    // fill and let the delivery write past the buffer.
    if (size < 2 || (size & 1) != 0) return -3;
    if (format == nullptr) return -5;
    // Zero fields are filled in within the caller's own structure, so the caller can read there
    // which format is in use.
    if (format->encoding == 0) format->encoding = 2;
    if (format->bitsPerSample == 0) format->bitsPerSample = 16;
    if (format->sampleRate == 0) format->sampleRate = 11025;
    if (format->encoding != 2 || format->bitsPerSample != 16 ||
        (format->sampleRate != 8000 && format->sampleRate != 11025 && format->sampleRate != 22050))
        return -5;
    EngineWrapper *engine = m_thread.getCurrentEngine();
    ConcatenationManager *concatManager = m_thread.getConcatMngr();
    int32_t result = 0;
    // Index callbacks stay off while set-up annotations go through the engine. Both branches below
    // run on to bufferCallbacksOn, so a failure cannot leave them off.
    m_thread.indexCallbacksOff();
    if (setEngineSampleRate(format->sampleRate) != 0) {
        ULX_LOG_WARNING(kOutputLog, "NewAudioFormat failed");
        result = -15;
    } else {
        // A failure from here on is recorded, not returned at once, so that the callbacks are
        // still turned on again at the end.
        if (concatManager->setParam(17, format->sampleRate, 0) == -1) result = -15;
        // A voice with a dataset at this rate goes on speaking from the
        // library: the engine writes enhanced phonetic text for it.
        const bool concat = concatManager->usingConcatenativeEngine() != 0;
        {
            SynthCallbacks::InternalAnnotation own(m_thread.callbacks());
            if (engine == nullptr) {
                result = -15;
            } else if (concat) {
                m_thread.callbacks().registerConcat(0);
                m_thread.callbacks().registerConcat(3);
                if (engine->processRemaining(kConcatOutput) != 0) m_thread.postEngineError();
                m_thread.getRomMngr()->setParam(1000, 1);
                m_thread.getRomMngr()->setParam(1003, format->sampleRate);
            } else if (engine->setSynthToCallback(SynthThread::staticSynthCallback, &m_thread) !=
                           0 ||
                       engine->processRemaining(kFormantOutput) != 0) {
                result = -15;
            } else {
                m_thread.getRomMngr()->setParam(1000, 0);
            }
        }
        // The converter is needed at 22050 alone, and then only if the source is slower: the voice
        // answers for the dataset, the corpora version for the engine. In the other cases one left
        // from an earlier format must go, or it would still convert.
        if (format->sampleRate != 22050) {
            deleteConverter();
        } else if (concat ? concatManager->voiceNeedsUpsampled() != 0
                          : m_thread.GetCorporaVersion() == 0) {
            int32_t r = createAudioConverter(11025, 22050);
            // The converter's -4 is passed on as -5, this method's code for a format it cannot
            // use. An error found earlier is kept.
            if (r == -4) r = -5;
            if (result == 0) result = r;
        } else {
            deleteConverter();
        }
        // Refused: nothing is registered, so that the caller that goes back
        // to its old output never has this buffer written behind its back.
        if (result == 0) {
            try {
                // Sized in samples, two bytes each: a size of 4000 gives 2000 entries. This comes
                // before the members are set, so running out of memory registers nothing.
                m_stage.assign(static_cast<size_t>(size / 2), 0);
            } catch (const std::bad_alloc &) {
                result = -2;
            }
        }
        if (result == 0) {
            m_pSampleBuffer = buffer;
            m_sampleBufferSize = size;
            m_samplesInBuffer = 0;
            m_sampleFormat = *format;
        }
    }
    bufferCallbacksOn(m_thread);
    ULX_LOG_DEBUG(kOutputLog, "returning: %d", result);
    return result;
}

int32_t SynthOutput::newAudioFormat(ULXaudioFormat *format) {
    SynthRequests::Lock lock(m_thread.requests());
    if (m_thread.requests().synthesizing()) return -9;
    if (m_pSampleBuffer != nullptr) return -11;
    if (m_pPhonemeBuffer != nullptr) return -12;
    if (m_thread.soundManager() == nullptr) return -2;
    ULXaudioFormat fallback = SoundManager::defaultFormat();
    // From here format may point to the local fallback, so the pointer must not be kept beyond
    // this call.
    if (format == nullptr) format = &fallback;
    m_thread.soundManager()->replaceDefaultFieldsWithValues(format);
    // Compared after the default fields are filled in. An equal format keeps the present output
    // untouched, with no new request and no engine set-up.
    if (m_pAudioFormat != nullptr && m_pAudioFormat->equals(format)) return 0;
    // deleteAudioFormat takes the request lock again while this method holds it, so that lock has
    // to admit the same thread twice.
    if (m_pAudioFormat != nullptr) deleteAudioFormat();
    AudioFormat *made = nullptr;
    int32_t result = m_thread.soundManager()->requestAudioFormat(format, &made);
    if (result != 0) return result;
    // The format is set first without its sound thread; the thread follows in the last setOutput,
    // when the engine has been set up.
    setOutput(made, false);
    const int32_t rate = format->sampleRate;
    m_thread.indexCallbacksOff();
    if (setEngineSampleRate(rate) != 0) {
        // The member is cleared before the format is given back, so that holdOutput cannot pick up
        // one already removed. The method then runs on to its end to restore the callbacks.
        setOutput(nullptr);
        m_thread.soundManager()->removeAudioFormat(made);
        result = -15;
    }
    m_thread.indexCallbacksOn();
    // Characters are reported only when user indices are not. The two bytes taken from the packed
    // language are its third and its lowest: 0x30000 gives 3 and 0.
    if (!(m_thread.callbackFlags() & kCallbackUserIndex) &&
        (m_thread.callbackFlags() & kCallbackWord)) {
        const uint32_t language = m_thread.packedLanguage();
        if (m_thread.getConcatMngr()->engineSupportsConcatenative(
                static_cast<unsigned char>(language >> 16 & 0xff),
                static_cast<unsigned char>(language & 0xff)))
            m_thread.callbacks().registerConcat(1);
    }
    m_thread.callbacks().registerConcat(5);
    if (m_thread.getConcatMngr()->setParam(17, rate, 0) == -1) result = -15;
    const bool concat = m_thread.getConcatMngr()->usingConcatenativeEngine() != 0;
    // After an error no converter is kept, whatever the rate.
    if (result != 0 || rate != 22050) {
        deleteConverter();
    } else if (concat) {
        if (m_thread.getConcatMngr()->voiceNeedsUpsampled())
            result = createAudioConverter(11025, 22050);
        else
            deleteConverter();
        m_thread.getRomMngr()->setParam(1000, 1);
    } else {
        if (m_thread.GetCorporaVersion() == 0) result = createAudioConverter(11025, 22050);
        m_thread.getRomMngr()->setParam(1000, 0);
    }
    if (concat) {
        SynthCallbacks &callbacks = m_thread.callbacks();
        callbacks.registerConcat(0);
        if (m_thread.callbackFlags() & kCallbackUserIndex) callbacks.registerConcat(4);
        callbacks.registerConcat(3);
        // A refused annotation is posted as an engine error and does not change the result, unlike
        // a refused sample rate above.
        if (m_thread.sendEngineAnnotation(kConcatOutput) != 0) m_thread.postEngineError();
        if (m_thread.callbackFlags() & kCallbackWord) callbacks.registerConcat(1);
        callbacks.registerConcat(5);
    } else if (m_thread.sendEngineAnnotation(kFormantOutput) != 0) {
        m_thread.postEngineError();
    }
    // Now the sound thread is set as well. If the rate was refused, m_pAudioFormat is null here
    // and the thread stays null with it.
    setOutput(m_pAudioFormat);
    ULX_LOG_DEBUG(kOutputLog, "returning: %d", result);
    return result;
}

// The held format and (with thread) its sound thread, changed under
// m_outputLock, where stop and pause take their reference.
void SynthOutput::setOutput(AudioFormat *format, bool thread) {
    std::lock_guard<std::mutex> hold(m_outputLock);
    m_pAudioFormat = format;
    if (thread || format == nullptr)
        m_pSoundThread = format != nullptr ? format->getSoundThread() : nullptr;
}

// The hold is taken under the lock that setOutput uses, so the format cannot be exchanged between
// the null test and the hold. Gives null when there is no device or file.
AudioFormat *SynthOutput::holdOutput() {
    std::lock_guard<std::mutex> hold(m_outputLock);
    if (m_pAudioFormat != nullptr) m_thread.soundManager()->holdAudioFormat(m_pAudioFormat);
    return m_pAudioFormat;
}

int32_t SynthOutput::deleteAudioFormat() {
    SynthRequests::Lock lock(m_thread.requests());
    if (m_thread.requests().synthesizing()) return -9;
    if (m_pAudioFormat != nullptr) {
        AudioFormat *format = m_pAudioFormat;
        setOutput(nullptr);
        m_thread.soundManager()->removeAudioFormat(format);
    }
    // Clearing the error lets startUpSound try again; until then it answers -16.
    m_soundError = 0;
    return 0;
}

int32_t SynthOutput::registerPhonemeBuffer(void *buffer, int32_t size) {
    if (m_thread.getCurrentEngine() == nullptr)
        ULX_LOG_WARNING(kOutputLog, "m_thread.m_hCurrentEngine is NULL");
    SynthRequests::Lock lock(m_thread.requests());
    if (m_thread.requests().synthesizing()) return -9;
    if (m_pAudioFormat != nullptr) return -10;
    if (m_pSampleBuffer != nullptr) return -11;
    // Two bytes are the least that hold one character and its terminator.
    if (buffer != nullptr && size < 2) return -3;
    int32_t result = 0;
    char *staging = nullptr;
    if (buffer != nullptr) {
        // The size is widened before it is multiplied, so a large one does not overflow an int.
        // Allocating before the engine is touched means that -2 leaves the old state whole.
        staging = new (std::nothrow) char[static_cast<size_t>(size) * 4 + 4];
        if (staging == nullptr) return -2;
    }
    m_thread.indexCallbacksOff();
    // A null buffer unregisters: the engine is sent back to the formant output.
    if (m_thread.sendEngineAnnotation(buffer != nullptr ? kPhonemeOutput : kFormantOutput) != 0) {
        ULX_LOG_WARNING(kOutputLog, "registerPhonemeBuffer failed.");
        result = -15;
    } else if (buffer != nullptr) {
        m_thread.getULXstate()->phonemesOn();
        m_thread.getRomMngr()->setParam(1001, 1);
    } else {
        m_thread.getULXstate()->phonemesOff();
        m_thread.getRomMngr()->setParam(1001, 0);
    }
    bufferCallbacksOn(m_thread);
    // On failure the new staging goes and an earlier buffer stays registered with its own.
    if (result != 0) {
        delete[] staging;
        return result;
    }
    m_pPhonemeBuffer = buffer;
    delete[] m_pPhonemeText;
    m_pPhonemeText = staging;
    // One byte is set aside for the terminator: a size of 10 gives a limit of 9.
    m_phonemeLimit = buffer != nullptr ? size - 1 : 0;
    m_phonemeCount = 0;
    return 0;
}

// *opened becomes 1 only if this very call opened the device, so the caller can tell that from one
// already open. An instance without a sound thread succeeds with 0, as buffers need no device.
int32_t SynthOutput::startUpSound(int *opened) {
    if (opened != nullptr) *opened = 0;
    if (m_pSoundThread == nullptr) return 0;
    if (m_soundError.load()) return -16;
    // Status, open and registration in one round trip to the sound thread.
    int32_t started = 0;
    int32_t status =
        m_pSoundThread->startUp(SynthCallbacks::staticDeviceIndexCallback, &m_thread, &started);
    // The status is the one found before opening: closed with started at 1 means that it has just
    // been opened, closed without it that the opening failed.
    if (status == SOUND_STATUS_CLOSED) {
        if (started != 1) return -2;
        if (opened != nullptr) *opened = 1;
        return 0;
    }
    return status == 5 ? -2 : 0;
}

// After this m_soundError keeps deliverBlock, markerAfterSamples and startUpSound away from the
// device until deleteAudioFormat clears it.
void SynthOutput::postSoundError() {
    SynthRequests::Lock lock(m_thread.requests());
    m_thread.tellApplication(ULXMSG_SOUND_ERROR, 0);
    if (m_pSoundThread != nullptr) m_pSoundThread->close();
    m_soundError = 1;
}

// The instance goes: its device or file, converter and buffers with it.
void SynthOutput::closeAll() {
    if (m_pAudioFormat != nullptr) {
        AudioFormat *format = m_pAudioFormat;
        setOutput(nullptr);
        m_thread.soundManager()->removeAudioFormat(format);
    }
    deleteConverter();
    forgetBuffers();
}

// Gathered samples are written first, so that the marker falls behind them. True means that the
// sound thread took the index; on false the partly filled buffers have been sent instead, and the
// marker is left to the caller.
bool SynthOutput::markerAfterSamples(int index) {
    writeGathered();
    if (m_pSoundThread != nullptr && !m_soundError.load()) {
        if (m_pSoundThread->insertIndex(index) != 0) return true;
        postSoundError();
    }
    sendRemaining();
    return false;
}

void SynthOutput::sendRemaining() {
    if (m_pSampleBuffer != nullptr) sendRemainingSamplesToUser();
    if (m_pPhonemeBuffer != nullptr) sendRemainingPhonemesToUser();
}

void SynthOutput::writeGathered() {
    m_gatherer.flush([this](int32_t *block, int32_t n) { deliverBlock(block, n); });
}

void SynthOutput::deliverBlock(int32_t *samples, int32_t count) {
    ULX_LOG_DEBUG(kOutputLog,
                  "executing: iSampleCount = %d, pSamples=%p",
                  count,
                  static_cast<void *>(samples));
    // A result of 0 from writeBlock is the failure. It is posted once, since m_soundError then
    // bars further writes.
    if (m_pSoundThread != nullptr && !m_soundError.load() &&
        m_pSoundThread->writeBlock(samples, static_cast<uint32_t>(count)) == 0)
        postSoundError();
    if (m_pSampleBuffer != nullptr) sendSamplesToUser(count, samples);
}

// Splits the samples over as many blocks as they need. With a size of 2000 the capacity is 1000;
// if 900 are staged and 250 arrive, 100 complete the block, it is posted, and 150 start the next.
// A full block is posted at once, so there is always room on entry and each pass moves at least
// one sample.
void SynthOutput::sendSamplesToUser(int count, const int32_t *samples) {
    const int32_t capacity = m_sampleBufferSize / 2;
    int i = 0;
    while (i < count) {
        int n = count - i;
        if (n > capacity - m_samplesInBuffer) n = capacity - m_samplesInBuffer;
        narrowTo16(samples + i, m_stage.data() + m_samplesInBuffer, static_cast<uint32_t>(n));
        m_samplesInBuffer += n;
        i += n;
        if (m_samplesInBuffer >= capacity) postStaged();
    }
}

// The staged block goes to the application's buffer as its message runs;
// the synthesis thread goes on meanwhile (VUKappMessageQueue::postSamples).
void SynthOutput::postStaged() {
    if (m_thread.isCallbackRegistered())
        m_thread.appQueue()->postSamples(m_stage.data(), m_samplesInBuffer, m_pSampleBuffer);
    // Reset even when no callback is registered: the samples are then dropped, and the stage
    // cannot fill up.
    m_samplesInBuffer = 0;
}

// Sends the tail that did not fill a block; with nothing staged no message is posted.
void SynthOutput::sendRemainingSamplesToUser() {
    writeGathered();
    if (m_samplesInBuffer >= 1) postStaged();
}

// Characters per message: in 16-bit mode the characters and a 16-bit
// terminator fit in the registered size.
int32_t SynthOutput::phonemeReadLimit() const {
    // For a size of 10 the limit is 9 and (9 - 1) / 2 gives 4 characters: 8 bytes and 2 for the
    // terminator. A size of 2 gives 0, and sendPhonemesToUser then does nothing.
    if (m_thread.packedLanguage() & 0x800u)
        return m_phonemeLimit >= 1 ? (m_phonemeLimit - 1) / 2 : 0;
    return m_phonemeLimit;
}

void SynthOutput::copyPhonemes(int32_t limit) {
    if (m_thread.packedLanguage() & 0x800u) {
        unsigned short *to = static_cast<unsigned short *>(m_pPhonemeBuffer);
        // Clearing the space first supplies the terminator and removes what a longer earlier
        // message left behind.
        memset(to, 0, static_cast<size_t>(limit) * 2 + 2);
        // Through unsigned char, so that a character from 0x80 up is not sign-extended into 16
        // bits.
        for (int32_t i = 0; i < m_phonemeCount && i < limit; ++i)
            to[i] = static_cast<unsigned char>(m_pPhonemeText[i]);
    } else {
        char *to = static_cast<char *>(m_pPhonemeBuffer);
        memset(to, 0, static_cast<size_t>(m_phonemeLimit) + 1);
        int32_t n = m_phonemeCount < m_phonemeLimit ? m_phonemeCount : m_phonemeLimit;
        memcpy(to, m_pPhonemeText, static_cast<size_t>(n));
    }
}

// Reads until the engine gives less than fills a message. With a limit of 9 and 20 phonemes
// waiting, two messages of 9 go out and 2 stay staged for the next call or for
// sendRemainingPhonemesToUser.
void SynthOutput::sendPhonemesToUser() {
    const int32_t limit = phonemeReadLimit();
    EngineWrapper *engine = m_thread.getCurrentEngine();
    // A buffer too small for one character would give empty messages for ever.
    if (limit <= 0 || m_pPhonemeText == nullptr || engine == nullptr) return;
    for (;;) {
        int read = 0;
        if (engine->readPhonemes(m_pPhonemeText + m_phonemeCount, limit - m_phonemeCount, &read) !=
            0) {
            m_thread.postEngineError();
            break;
        }
        // The count is held between 0 and the room left, so that m_phonemeCount never passes the
        // limit whatever the engine reports.
        if (read < 0) read = 0;
        if (read > limit - m_phonemeCount) read = limit - m_phonemeCount;
        m_phonemeCount += read;
        if (m_phonemeCount < limit) break;
        // Without a callback the characters are discarded, but the loop goes on, so the engine is
        // still emptied.
        if (m_thread.isCallbackRegistered()) {
            copyPhonemes(limit);
            m_thread.appQueue()->sendUser(ULXMSG_PHONEMES, m_phonemeCount);
        }
        m_phonemeCount = 0;
    }
}

void SynthOutput::sendRemainingPhonemesToUser() {
    // Full messages go out first; what is left is shorter than the limit and makes the last one.
    sendPhonemesToUser();
    if (m_phonemeCount >= 1) {
        if (m_thread.isCallbackRegistered()) {
            copyPhonemes(phonemeReadLimit());
            m_thread.appQueue()->sendUser(ULXMSG_PHONEMES, m_phonemeCount);
        }
        m_phonemeCount = 0;
    }
}
